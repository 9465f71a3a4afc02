/*
 * Presents the fields of an envelope as parameters, converting between the stored units,
 * normalised values and text. Field fixes the index order, and kNames, IsTime and IsShape must
 * agree with it: five times, two plain values, three shapes. The reserved value is kept outside
 * the envelope. GetValue and WriteValue are inverses, and changes to the envelope end with
 * UpdateEnvelope.
 */
#include "plugin/parameters/parameter_adsr.h"

#include <algorithm>
#include <cmath>

#include "core/decimal_text.h"
#include "core/global_objects.h"
#include "core/locale.h"
#include "ui/values/value_formats.h"

namespace {

double ParseNumber(const NuString& text) {
    const double t = NuDecimalTextToDouble(text);
    // Text that reads as infinity or not-a-number counts as 0, so it cannot reach the envelope.
    return std::isfinite(t) ? t : 0.0;
}

double* Field(NuADSR& a, uint32_t index) {
    double* const fields[10] = {&a.Delay,   &a.Attack,    &a.Hold,        &a.Decay,      &a.Release,
                                &a.Sustain, &a.Smoothing, &a.AttackShape, &a.DecayShape, &a.ReleaseShape};
    return index < 10 ? fields[index] : nullptr;
}

bool IsTime(uint32_t index) { return index < 5; }
bool IsShape(uint32_t index) { return index >= 7 && index < 10; }

double Draw() noexcept { return NuRandom() / 32767.0; }

}  // namespace

template <class Base>
double ParameterADSRT<Base>::GetValue(uint32_t index) {
    if (index == kReserved)
        return reserved;
    const double* field = Field(this->Object(), index);
    if (field == nullptr)
        return 0.0;
    // Inverse of value^4 * 10: a time of 0.625 s gives 0.5 and 10 s gives 1. The fourth power
    // leaves finer steps for short times; a negative time is raised to 0 because its root would
    // not be a number.
    if (IsTime(index))
        return std::pow(std::max(0.0, *field) / 10.0, 0.25);
    // Shapes run from -1 to 1, so a straight 0 sits at 0.5.
    if (IsShape(index))
        return (*field + 1.0) * 0.5;
    return *field;
}

template <class Base>
NuString ParameterADSRT<Base>::GetParameterName(uint32_t index) {
    static const char* const kNames[kCount] = {"Delay",     "Attack",       "Hold",        "Decay",
                                               "Release",   "Sustain",      "Smoothing",   "Attack shape",
                                               "Decay shape", "Release shape", "Reserved"};
    return index < kCount ? NuString(kNames[index]) : NuString();
}

template <class Base>
NuString ParameterADSRT<Base>::GetValueNameFrom01(uint32_t index, double value) {
    if (index >= kCount)
        return NuString();
    if (index == kReserved)
        return NuString::FromDouble(value, 6);
    if (IsTime(index))
        return NuGlobalLocale.TimeToText(value * value * value * value * 10.0);
    if (IsShape(index))
        return NuFormatPercents(2.0 * value - 1.0);
    return NuFormatPercents(value);
}

template <class Base>
double ParameterADSRT<Base>::ParseValueName(uint32_t index, const NuString& text) {
    if (index >= kCount)
        return 0.0;
    const double t = ParseNumber(text);
    if (index == kReserved)
        return t;
    // Times are read in milliseconds; a negative time has no root.
    if (IsTime(index))
        return std::pow(std::max(0.0, t * 0.001 / 10.0), 0.25);
    // "50" percent is a shape of 0.5 and gives 0.75.
    if (IsShape(index))
        return (t * 0.01 + 1.0) * 0.5;
    return t * 0.01;
}

// Stores the value without clamping, so the caller keeps it in range.
template <class Base>
void ParameterADSRT<Base>::WriteValue(uint32_t index, double value) {
    if (index == kReserved) {
        reserved = value;
        return;
    }
    NuADSR& a = this->Object();
    double* field = Field(a, index);
    if (field == nullptr)
        return;
    if (IsTime(index))
        *field = value * value * value * value * 10.0;
    else if (IsShape(index))
        *field = 2.0 * value - 1.0;
    else
        *field = value;
    // Runs after the field is stored, so the envelope is worked out from the new value.
    a.UpdateEnvelope();
}

template <class Base>
void ParameterADSRT<Base>::Randomize(double amount) {
    (void)amount;
    // Squaring favours small results: a draw of 0.5 gives an attack of 0.025 s and a release of
    // 2.5 s. Delay and the reserved value keep their settings. All fields change within one
    // WriteLocked call, with a single envelope update at the end.
    this->WriteLocked([&] {
        NuADSR& a = this->Object();
        double r = Draw();
        a.Attack = r * r * 0.1;
        r = Draw();
        a.Hold = r * r * 0.01;
        r = Draw();
        a.Decay = r * r * 0.1;
        r = Draw();
        a.Release = r * r * 10.0;
        a.Sustain = Draw();
        r = Draw();
        a.Smoothing = r * r;
        for (double* shape : {&a.AttackShape, &a.DecayShape, &a.ReleaseShape}) {
            r = Draw();
            const bool negative = (NuRandomNextState() & 0x10000u) != 0;
            *shape = negative ? -r * r : r * r;
        }
        a.UpdateEnvelope();
    });
}

// The member templates are defined in this source file, so any other base needs its own
// instantiation here to link.
template class ParameterADSRT<ParameterADSRBase>;
