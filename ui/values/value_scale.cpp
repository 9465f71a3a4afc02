/*
 * Forwards calls to a wrapped value and changes the positions on the way through. Positions coming
 * in pass ToInner before the wrapped value sees them, positions going out pass FromInner, and both
 * are virtual, so a subclass changes the curve by overriding that pair. No number is kept here, so
 * a change made directly to the wrapped value shows in the next call.
 */
#include "ui/values/value_scale.h"

#include <algorithm>

NuValueScaleSqr::NuValueScaleSqr(const NuString& name, NuValue* inner, bool ownsInner)
    : inner_(inner), ownsInner_(ownsInner) {
    SetName(name);
}

NuValueScaleSqr::~NuValueScaleSqr() {
    if (ownsInner_) delete inner_;
    inner_ = nullptr;
}

NuString NuValueScaleSqr::GetText() const { return inner_->GetText(); }

void NuValueScaleSqr::SetText(const NuString& text) { inner_->SetText(text); }

bool NuValueScaleSqr::ResetToDefault() { return inner_->ResetToDefault(); }

bool NuValueScaleSqr::Store(NuXMLItem& item) const { return inner_->Store(item); }

void NuValueScaleSqr::Load(NuXMLItem& item) { inner_->Load(item); }

void NuValueScaleSqr::LoadDefinition(NuXMLItem& element) { inner_->LoadDefinition(element); }

const NuCharFilter::Interface& NuValueScaleSqr::GetCharFilter() const { return inner_->GetCharFilter(); }

NuString NuValueScaleSqr::GetDisplayText() { return inner_->GetDisplayText(); }

// The display text, so that a converter of the wrapped value applies.
NuString NuValueScaleSqr::ValueToText() const { return inner_->GetDisplayText(); }

// Position 0.5 asks the wrapped value for its content at 0.25.
NuContentDataRef NuValueScaleSqr::GetContentAt(double position) const {
    return inner_->GetContentAt(ToInner(position));
}

bool NuValueScaleSqr::SetDisplayText(const NuString& text) { return inner_->SetDisplayText(text); }

// Reads back what ValueToText shows, so both directions use the wrapped value's display text.
bool NuValueScaleSqr::TextToValue(const NuString& text) { return inner_->SetDisplayText(text); }

void NuValueScaleSqr::Clamp() { inner_->Clamp(); }

bool NuValueScaleSqr::StepAccelerated(int32_t count, int32_t speed) {
    return inner_->StepAccelerated(count, speed);
}

// Steps evenly on the scaled position, so the wrapped one moves unevenly: from 0.5 one step gives
// 0.501, which squares to 0.251001. Large counts stop at 0 or 1.
bool NuValueScaleSqr::Step(int32_t count) {
    double p = GetNormalised() + count * 0.001;
    if (p > 1.0) p = 1.0;
    if (p < 0.0) p = 0.0;
    return SetNormalised(p);
}

double NuValueScaleSqr::GetNormalised() const { return FromInner(inner_->GetNormalised()); }

bool NuValueScaleSqr::SetNormalised(double position) { return inner_->SetNormalised(ToInner(position)); }

int32_t NuValueScaleSqr::GetStepCount() const { return inner_->GetStepCount(); }

NuContentDataRef NuValueScaleSqr::GetContentAtIndex(int32_t index) const {
    return inner_->GetContentAtIndex(index);
}

int32_t NuValueScaleSqr::GetMenuColumns() const { return 0; }

bool NuValueScaleSqr::SetFromIndex(int32_t index) { return inner_->SetFromIndex(index); }
