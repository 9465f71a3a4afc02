#pragma once

#include <cmath>
#include <cstdint>

#include "ui/values/value.h"

// Wraps another value and changes only how it maps onto 0..1: the position
// is the square root of the wrapped value's position, so the low end of the
// range gets more of a control's travel. Text, parsing, storage, clamping,
// range and accelerated steps are the wrapped value's; Step moves the
// scaled position by thousandths.
class NuValueScaleSqr : public NuValue {
public:
    // The wrapped value must stay alive as long as this one; with ownsInner
    // this value deletes it.
    NuValueScaleSqr(const NuString& name, NuValue* inner, bool ownsInner);
    ~NuValueScaleSqr() override;

    NuValue* GetInner() const noexcept { return inner_; }
    bool OwnsInner() const noexcept { return ownsInner_; }

    NuString GetText() const override;
    void SetText(const NuString& text) override;
    bool ResetToDefault() override;
    bool Store(NuXMLItem& item) const override;
    void Load(NuXMLItem& item) override;
    void LoadDefinition(NuXMLItem& element) override;
    const NuCharFilter::Interface& GetCharFilter() const override;
    NuString GetDisplayText() override;
    NuString ValueToText() const override;
    NuContentDataRef GetContentAt(double position) const override;
    bool SetDisplayText(const NuString& text) override;
    bool TextToValue(const NuString& text) override;
    void Clamp() override;
    bool StepAccelerated(int32_t count, int32_t speed) override;
    bool Step(int32_t count) override;
    double GetNormalised() const override;
    bool SetNormalised(double position) override;
    int32_t GetStepCount() const override;
    NuContentDataRef GetContentAtIndex(int32_t index) const override;
    int32_t GetMenuColumns() const override;
    bool SetFromIndex(int32_t index) override;

protected:
    // The wrapped position of a scaled position, and back.
    virtual double ToInner(double position) const { return position * position; }
    virtual double FromInner(double position) const { return std::sqrt(position); }

private:
    NuValue* inner_;
    bool ownsInner_;
};

// As the square scale with the P-th power and root: NuValueScalePower<4>
// spreads the low end further.
template <int P>
class NuValueScalePower : public NuValueScaleSqr {
public:
    using NuValueScaleSqr::NuValueScaleSqr;

protected:
    double ToInner(double position) const override { return std::pow(position, static_cast<double>(P)); }
    double FromInner(double position) const override { return std::pow(position, 1.0 / P); }
};
