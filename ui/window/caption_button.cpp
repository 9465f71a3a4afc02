#include "ui/window/caption_button.h"

#include "io/xml_item.h"
#include "ui/values/enum_names.h"
#include "ui/window/control.h"
#include "ui/window/std_metric.h"
#include "ui/window/style.h"

NuCaptionButton::NuCaptionButton(const NuString& id, bool save, uint8_t* bound, uint8_t initial) noexcept
    : id_(id), save_(save), storage_(initial), bound_(bound != nullptr ? bound : &storage_) {}

NuCaptionButton::NuCaptionButton(const NuString& id, const NuContentDataRef& content, bool save, uint8_t* bound,
                                 uint8_t initial) noexcept
    : NuCaptionButton(id, save, bound, initial) {
    content_ = content;
}

NuCaptionButton::~NuCaptionButton() {
    // The click event goes first, so no queued click reaches a half-gone
    // button.
    click.ClearQueue();
    attachedData_.Clear();
}

void NuCaptionButton::LoadState(const NuXMLItem& element) {
    if (!save_)
        return;
    const NuString text = element.GetAttribute(id_, NuString::FromInteger(GetValue()));
    const int32_t length = text.GetLength();
    int32_t i = 0;
    bool negative = false;
    if (i < length && text.GetChar(i) == u'-') {
        negative = true;
        ++i;
    }
    // Kept in 8 bits as it goes, so long digit strings cannot overflow.
    uint32_t value = 0;
    for (; i < length && text.GetChar(i) >= u'0' && text.GetChar(i) <= u'9'; ++i)
        value = (value * 10u + static_cast<uint32_t>(text.GetChar(i) - u'0')) & 0xFFu;
    if (negative)
        value = (0u - value) & 0xFFu;
    changed_ = 1;
    if (GetValue() != static_cast<uint8_t>(value))
        SetValue(static_cast<uint8_t>(value));
}

NuContentDataRef NuCaptionButton::MakeCaptionText(const NuString& text, uint8_t textLayoutFlags, NuControl& owner) {
    NuContentDataRef content = NuContentData::CreateFromString(text, textLayoutFlags);
    NuContentData& data = content.MakeUnique();
    data.SetFont(kStdFontSmall);
    NuStyle* style = owner.GetStyle();
    data.SetBorder(static_cast<int16_t>(style != nullptr ? style->GetMetric(NuStdMetric::XBorderInNuContent) : 0), 0);
    return content;
}
