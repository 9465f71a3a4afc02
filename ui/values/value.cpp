/*
 * Supplies the behaviour that storable objects and values share, leaving parsing, limiting and
 * stepping to derived classes. Shown and typed texts go through the converter when one is set,
 * otherwise through ValueToText and TextToValue; typed and loaded texts both end in Clamp. Step
 * indexes are turned into positions on 0..1 and handed to GetContentAt or SetNormalised.
 */
#include "ui/values/value.h"

#include "io/xml_item.h"

NuStorable::~NuStorable() {
    // Derived parts are already destroyed here, so an owned context must not use this object from
    // its destructor.
    if (contextKind_ == kContextOwned && context_) delete context_;
    context_ = nullptr;
    contextKind_ = kContextNone;
}

NuString NuStorable::GetText() const { return NuString(); }

void NuStorable::SetText(const NuString&) {}

bool NuStorable::ResetToDefault() { return false; }

bool NuStorable::Store(NuXMLItem& item) const {
    item.SetAttribute(name_, GetText());
    return true;
}

void NuStorable::Load(NuXMLItem& item) {
    if (item.HasAttribute(name_))
        SetText(item.GetCachedAttribute());
    else
        ResetToDefault();
}

void NuStorable::AttachContext(NuObject* context, uint32_t kind) {
    // Attaching the same object again must not delete it, hence the pointer comparison.
    if (contextKind_ == kContextOwned && context_ && context_ != context) delete context_;
    context_ = context;
    contextKind_ = kind;
}

NuValue::~NuValue() = default;

void NuValue::SetTextConverter(NuObject* context, NuValueTextConverter converter) {
    AttachContext(context, kContextOwned);
    converter_ = converter;
}

void NuValue::SetTextConverter(NuObject* context, NuValueTextConverter converter, uint32_t contextKind) {
    AttachContext(context, contextKind);
    converter_ = converter;
}

void NuValue::Load(NuXMLItem& item) {
    NuStorable::Load(item);
    // Stored text may lie outside the present range.
    Clamp();
}

const NuCharFilter::Interface& NuValue::GetCharFilter() const { return NuCharFilter::AllFilter::Shared; }

NuString NuValue::GetDisplayText() {
    if (converter_) return converter_(*this, NuString());
    return ValueToText();
}

NuContentDataRef NuValue::GetContent() { return MakeContent(GetDisplayText()); }

NuContentDataRef NuValue::GetDisplayContentAt(double position) const {
    // Asked first, because a converter can only tell the text of the current value.
    if (textAt_) return MakeContent(textAt_(*this, position));
    if (converter_) return NuContentDataRef();
    return GetContentAt(position);
}

bool NuValue::SetDisplayText(const NuString& text) {
    bool changed;
    if (converter_) {
        // An empty text only asks the converter for its display text.
        converter_(*this, text);
        // The converter gives no sign of whether it changed anything, so a change is assumed.
        changed = true;
    } else {
        changed = TextToValue(text);
    }
    Clamp();
    return changed;
}

NuContentDataRef NuValue::GetContentAtIndex(int32_t index) const {
    const int32_t n = GetStepCount();
    // Five steps put index 2 at position 0.5; the test for n above 1 avoids dividing by zero.
    if (n > 1) return GetContentAt(static_cast<double>(index) / static_cast<double>(n - 1));
    return GetContentAt(0.0);
}

int32_t NuValue::GetMenuColumns() const { return 0; }

bool NuValue::SetFromIndex(int32_t index) {
    const int32_t n = GetStepCount();
    if (n > 1) return SetNormalised(static_cast<double>(index) / static_cast<double>(n - 1));
    return SetNormalised(0.0);
}

NuContentDataRef NuValue::MakeContent(const NuString& text) {
    return NuContentData::CreateFromString(text, kContentLayoutFlags);
}
