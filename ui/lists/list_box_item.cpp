/*
 * Rows of the plain and the string list box turn what they store into the text and content a list
 * shows. The plain row can also load itself from XML: the content first, then the check state and
 * the flag bits. Each number falls back to the row's present value, so an element changes only
 * what it names.
 */
#include "ui/lists/list_box_item.h"

#include "core/exception.h"
#include "io/xml_item.h"
#include "ui/window/control.h"

// For kinds other than 2 the pointer is only dropped, and the object outlives the row.
NuListBoxItem::~NuListBoxItem() {
    if (kind == kOwned)
        delete data;
    data = nullptr;
}

NuContentDataRef NuListBoxItem::MakeDefaultContent() {
    NuContentDataRef content = NuContentDataRef::Create();
    NuContentData& record = content.MakeUnique();
    record.SetAlignment(1);  // "left,center"
    record.SetTextLayoutFlags(24);
    return content;
}

NuString NuListBoxItem::GetText() const { return content.IsNull() ? NuString() : content->GetShownText(content); }

void NuListBoxItem::LoadContent(NuContentDataRef& content, const NuXMLItem& element) {
    NuContentDataRef edited = content.IsNull() ? MakeDefaultContent() : content;
    try {
        edited.MakeUnique().LoadFromXml(const_cast<NuXMLItem&>(element));
        content = edited;
    } catch (const NuException&) {
    }
}

void NuListBoxItem::LoadFromXml(const NuXMLItem& element) {
    LoadContent(content, element);
    const auto read = [&element](const char* name, int32_t fallback) {
        // An empty attribute counts as a missing one.
        const NuString text = element.GetAttribute(NuString(name), NuString());
        return text.IsEmpty() ? fallback : NuControl::ParseLenientInteger(text);
    };
    // StoreCheck keeps the two lowest bits, so "5" is stored as 1.
    StoreCheck(read("check", GetCheck()));
    const auto set = [this](uint8_t bit, bool on) {
        flags = static_cast<uint8_t>(on ? flags | bit : flags & ~bit);
    };
    // The lowest 8 bits decide, so 256 is off.
    set(NuListItemFlags::kHasCheckBox, (read("hascheckbox", (flags & NuListItemFlags::kHasCheckBox) != 0) & 255) != 0);
    set(NuListItemFlags::kEnabled, (read("enabled", (flags & NuListItemFlags::kEnabled) != 0) & 255) != 0);
    set(NuListItemFlags::kSelected, (read("selected", (flags & NuListItemFlags::kSelected) != 0) & 255) != 0);
}

NuContentDataRef NuStringListBoxItem::GetItemContent() const { return NuContentData::CreateFromString(record.text, 24); }
