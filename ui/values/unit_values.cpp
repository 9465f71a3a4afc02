/*
 * Converts between stored numbers and the unit texts a user sees or types, such as a fraction and
 * its percentage. Typical classes override ValueToText for the current value, GetContentAt for the
 * text at a position on 0..1, and TextToValue, which scales the typed number back to the stored
 * unit before applying it. These conversions must stay inverse to each other, so a change of unit
 * touches all three. Constructors bind storage and range first and then set increments, which
 * several of them limit by the range. The logarithmic frequency also caches the logarithms of its
 * bounds, which must be refreshed whenever the range changes.
 */
#include "ui/values/unit_values.h"

#include <cmath>

#include "core/decimal_text.h"
#include "core/locale.h"
#include "core/string_format.h"
#include "io/xml_item.h"
#include "ui/values/value_formats.h"

namespace {

// Index is the note number modulo 12, counted from C; black keys are spelled as sharps.
const char* const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// The increment becomes at most one percent of the range, the maximum
// increment ten times the increment that rule sets.
template <typename Number>
void ApplyOnePercentRule(Number& value) {
    // Reads the range and the increment, so call it after both are set. With the default pitch
    // range 0.25..4, one percent is 0.0375, below the increment of about 0.1; the increment
    // becomes 0.0375 and the maximum 0.375 instead of 1. When the increment is already small
    // enough, both stay as they were.
    const double percent = (value.GetMaximum() - value.GetMinimum()) * 0.01;
    if (percent < value.GetIncrement()) {
        value.SetIncrement(percent);
        value.SetMaximumIncrement(percent * 10.0);
    }
}

// floor, plus 1 when the fraction is at least one half.
double RoundHalvesUp(double x) {
    // Negative halves also go up: -2.5 has floor -3 and fraction 0.5, giving -2, where std::round
    // would give -3.
    const double r = std::floor(x);
    return x - r >= 0.5 ? r + 1.0 : r;
}

// Single-precision constants as doubles.
constexpr double kFloat0_0004 = static_cast<double>(0.0004f);
constexpr double kFloat0_001 = static_cast<double>(0.001f);
constexpr double kFloat0_01 = static_cast<double>(0.01f);
constexpr double kFloat0_1 = static_cast<double>(0.1f);

}  // namespace

// Percents

NuValuePercents::NuValuePercents() : NuValuePercents(ValueRef<double>::Own(0.0), 0.0, 1.0) {}

NuValuePercents::NuValuePercents(const ValueRef<double>& ref, double minimum, double maximum)
    : NuValueDouble(ref, minimum, maximum) {}

NuString NuValuePercents::ValueToText() const { return NuFormatPercents(GetValue()); }

NuContentDataRef NuValuePercents::GetContentAt(double position) const {
    return MakeContent(NuFormatPercents(NumberAt(position)));
}

bool NuValuePercents::TextToValue(const NuString& text) {
    double number;
    // The && keeps number from being used when nothing was read. A typed 50 is stored as 0.5.
    return ReadDecimal(text, number) && ApplyParsed(number * 0.01);
}

NuValuePercentsF::NuValuePercentsF(const ValueRef<float>& ref, float minimum, float maximum)
    : NuValueFloat(ref, minimum, maximum) {}

NuString NuValuePercentsF::ValueToText() const { return NuFormatPercents(GetValue()); }

NuContentDataRef NuValuePercentsF::GetContentAt(double position) const {
    // Widening the maximum first makes the whole interpolation run in double precision, although
    // the bounds are floats.
    const double x = (static_cast<double>(GetMaximum()) - GetMinimum()) * position + GetMinimum();
    return MakeContent(NuFormatPercents(x));
}

bool NuValuePercentsF::TextToValue(const NuString& text) {
    double number;
    if (!ReadDecimal(text, number)) return false;
    // Narrows before multiplying, so the product is a single-precision one; scaling in double and
    // narrowing afterwards can differ in the last bit.
    return ApplyParsed(static_cast<float>(number) * 0.01f);
}

// Stepped numbers

NuValueStepDouble::NuValueStepDouble() : NuValueDouble(ValueRef<double>::Own(0.0), 0.0, 100.0) {}

NuValueStepDouble::NuValueStepDouble(const ValueRef<double>& ref, double minimum, double maximum, double step)
    : NuValueDouble(ref, minimum, maximum) {
    // Must come first: a rejected step leaves step_ at its default, and the increments below are
    // derived from whatever step_ then holds.
    SetStep(step);
    SetIncrement(step_);
    SetMaximumIncrement(10.0 * step_);
    ApplyOnePercentRule(*this);
}

void NuValueStepDouble::SetStep(double step) noexcept {
    // A step of 0 or less would divide by zero in Clamp.
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(1.0 / step)) return;
    // Both fields change together, because Clamp multiplies by the reciprocal and then by the
    // step. The test above also refuses a step so tiny that its reciprocal overflows.
    step_ = step;
    inverseStep_ = 1.0 / step;
}

void NuValueStepDouble::LoadDefinition(NuXMLItem& element) {
    NuValueDouble::LoadDefinition(element);
    // GetCachedAttribute takes no name and depends on the HasAttribute call just before it, so
    // keep the two adjacent. The current value is not rounded to the new step here; that waits for
    // the next Clamp.
    if (element.HasAttribute(NuString("step"))) SetStep(NuDecimalTextToDouble(element.GetCachedAttribute()));
}

void NuValueStepDouble::Clamp() {
    // With step 0.25, a value of 0.6 becomes 2.4 steps, rounds to 2 and is stored as 0.5; 0.625 is
    // 2.5 steps and goes up to 0.75.
    const double x = RoundHalvesUp(inverseStep_ * GetValue());
    SetValue(x * step_);
    // Limiting comes last, so a bound that is no multiple of the step can still be the result:
    // 0.95 rounds to 1.0 and a maximum of 0.9 brings it to 0.9.
    NuValueDouble::Clamp();
}

NuValueStepPercents::NuValueStepPercents(const ValueRef<double>& ref, double minimum, double maximum, double step)
    : NuValueStepDouble(ref, minimum, maximum, step) {}

NuString NuValueStepPercents::ValueToText() const { return NuFormatPercents(GetValue()); }

NuContentDataRef NuValueStepPercents::GetContentAt(double position) const {
    return MakeContent(NuFormatPercents(NumberAt(position)));
}

bool NuValueStepPercents::TextToValue(const NuString& text) {
    double number;
    return ReadDecimal(text, number) && ApplyParsed(number * 0.01);
}

// Powers of two

NuValue2Pow::NuValue2Pow(const ValueRef<int>& ref, int minimum, int maximum) : NuValueInt(ref, minimum, maximum) {}

NuString NuValue2Pow::PowerText(int exponent) const {
    // The mask and the unsigned shift keep every exponent defined: 33 shows 2, and 31 sets the
    // sign bit and shows -2147483648.
    const int32_t power = static_cast<int32_t>(1u << (static_cast<uint32_t>(exponent) & 31u));
    if (GetFormat().IsEmpty()) return NuString::FromInteger(power);
    return NuStringFormat(GetFormat()).AddInteger(power).ToString();
}

NuString NuValue2Pow::ValueToText() const { return PowerText(GetValue()); }

NuContentDataRef NuValue2Pow::GetContentAt(double position) const {
    // The subtraction is done in double because the difference of two ints can overflow.
    const double x = (static_cast<double>(GetMaximum()) - GetMinimum()) * position + GetMinimum();
    // A range of 0..10 at position 0.25 gives 2.5, which rounds to 3 and shows 8. The remainder by
    // 32 below keeps the conversion to int in range and leaves the shown power unchanged, since
    // PowerText masks the exponent the same way.
    const double k = RoundHalvesUp(x);
    // Only the low five bits of the exponent matter.
    const int exponent = std::isfinite(k) ? static_cast<int>(std::fmod(k, 32.0)) : 0;
    return MakeContent(PowerText(exponent));
}

bool NuValue2Pow::TextToValue(const NuString& text) {
    int64_t n = NuGlobalLocale.TextToInteger(text, 10);
    int k = 0;
    // Halving drops remainders, so this finds the rounded-down binary logarithm: 100 goes 50, 25,
    // 12, 6, 3, 1 and gives 6. Zero and negative numbers skip the loop and give 0.
    while (n > 1) {
        n /= 2;
        ++k;
    }
    const int old = GetValue();
    SetValue(k);
    Clamp();
    // Compared after Clamp, so an exponent that is limited back to the old value counts as no
    // change.
    return GetValue() != old;
}

// Degrees

NuValueDegreesFrom01::NuValueDegreesFrom01(const ValueRef<double>& ref, double minimum, double maximum)
    : NuValueDouble(ref, minimum, maximum) {}

NuString NuValueDegreesFrom01::ValueToText() const { return NuFormatDegrees(GetValue()); }

NuContentDataRef NuValueDegreesFrom01::GetContentAt(double position) const {
    return MakeContent(NuFormatDegrees(NumberAt(position)));
}

bool NuValueDegreesFrom01::TextToValue(const NuString& text) {
    double number;
    // The factor is 1/360: a typed 90 becomes a quarter turn, 0.25.
    return ReadDecimal(text, number) && ApplyParsed(number * 0.002777777777777778);
}

// Frequencies

NuValueFrequency::NuValueFrequency() : NuValueFrequency(ValueRef<double>::Own(1000.0), 20.0, 20000.0) {}

NuValueFrequency::NuValueFrequency(const ValueRef<double>& ref, double minimum, double maximum)
    : NuValueDoubleLogSteps(ref, minimum, maximum) {
    // Needs the range that the base constructor has just set.
    UpdateLogBounds();
    SetIncrement(1.0);
    SetMaximumIncrement(100.0);
    ApplyOnePercentRule(*this);
}

// GetContentAt, GetNormalised and SetNormalised use these cached logarithms instead of the bounds,
// so a range change without this call leaves positions on the old scale. For 20..20000 they are
// about 1.301 and 4.301.
void NuValueFrequency::UpdateLogBounds() {
    logMinimum_ = std::log10(GetMinimum());
    logMaximum_ = std::log10(GetMaximum());
}

void NuValueFrequency::LoadDefinition(NuXMLItem& element) {
    // Saved before the base overwrites it, so that an unusable minimum can be replaced by the
    // earlier one while the loaded maximum stays.
    const double minimum = GetMinimum();
    NuValueDoubleLogSteps::LoadDefinition(element);
    // The logarithm of a minimum of 0 or less does not exist.
    if (!(GetMinimum() > 0.0)) SetRange(minimum, GetMaximum());
    // Comes last, to take the logarithms of the range that finally holds.
    UpdateLogBounds();
}

NuString NuValueFrequency::ValueToText() const { return NuFormatFrequency(GetValue()); }

NuContentDataRef NuValueFrequency::GetContentAt(double position) const {
    // Interpolates the exponent, so the middle of 20..20000 shows about 632 Hz, the geometric
    // mean, and not 10010 Hz.
    return MakeContent(NuFormatFrequency(std::pow(10.0, logMinimum_ + (logMaximum_ - logMinimum_) * position)));
}

bool NuValueFrequency::TextToValue(const NuString& text) {
    double number;
    return ReadDecimal(text, number) && ApplyParsed(number);
}

double NuValueFrequency::GetNormalised() const {
    // Equal bounds have equal logarithms, and the division below would have a zero divisor.
    if (GetMaximum() == GetMinimum()) return 1.0;
    return (std::log10(GetValue()) - logMinimum_) / (logMaximum_ - logMinimum_);
}

bool NuValueFrequency::SetNormalised(double position) {
    if (!std::isfinite(position)) return false;
    // The inverse of GetNormalised: on 20..20000, position 1/3 gives about 200 Hz. The position is
    // not limited here; Clamp below brings the result into the range.
    const double wanted = std::pow(10.0, (logMaximum_ - logMinimum_) * position + logMinimum_);
    // Bounds without a logarithm give no frequency.
    if (std::isnan(wanted)) return false;
    const double old = GetValue();
    SetValue(wanted);
    Clamp();
    return wanted != old;
}

NuValueFrequencyLog::NuValueFrequencyLog()
    : NuValueFrequencyLog(ValueRef<double>::Own(2.0), 1.3010299956639813, 4.301029995663981) {}

NuValueFrequencyLog::NuValueFrequencyLog(const ValueRef<double>& ref, double minimum, double maximum)
    : NuValueDouble(ref, minimum, maximum) {}

NuString NuValueFrequencyLog::ValueToText() const { return NuFormatFrequencyFromLog10(GetValue()); }

NuContentDataRef NuValueFrequencyLog::GetContentAt(double position) const {
    return MakeContent(NuFormatFrequencyFromLog10(NumberAt(position)));
}

bool NuValueFrequencyLog::TextToValue(const NuString& text) {
    double number;
    // Tested before the logarithm, which has no finite value at 0 or below. Text without a leading
    // number reads as 0 and is refused here too.
    if (!ReadDecimal(text, number) || number <= 0.0) return false;
    return ApplyParsed(std::log10(number));
}

NuValueFrequencyLinear::NuValueFrequencyLinear()
    : NuValueFrequencyLinear(ValueRef<double>::Own(1000.0), 20.0, 20000.0) {}

NuValueFrequencyLinear::NuValueFrequencyLinear(const ValueRef<double>& ref, double minimum, double maximum)
    : NuValueDouble(ref, minimum, maximum) {}

NuString NuValueFrequencyLinear::ValueToText() const { return NuFormatFrequency(GetValue()); }

// Gain, volume, panorama, pitch

NuValueGain::NuValueGain(const ValueRef<double>& ref, double minimum, double maximum)
    : NuValueDouble(ref, minimum, maximum) {}

NuValueVolume::NuValueVolume() : NuValueVolume(ValueRef<double>::Own(1.0), 0.0, 1.0) {}

NuValueVolume::NuValueVolume(const ValueRef<double>& ref, double minimum, double maximum)
    : NuValueDouble(ref, minimum, maximum) {
    SetIncrement(kFloat0_0004);
    SetMaximumIncrement(kFloat0_1);
    ApplyOnePercentRule(*this);
}

NuString NuValueVolume::ValueToText() const { return NuFormatDecibels(GetValue()); }

NuContentDataRef NuValueVolume::GetContentAt(double position) const {
    return MakeContent(NuFormatDecibels(NumberAt(position)));
}

bool NuValueVolume::TextToValue(const NuString& text) {
    double number;
    // Twenty decibels are a factor of ten: -20 gives 0.1 and -6 about 0.501. Text without a number
    // reads as 0 dB and therefore gives factor 1.
    return ReadDecimal(text, number) && ApplyParsed(std::pow(10.0, number * 0.05));
}

NuValuePan::NuValuePan() : NuValuePan(ValueRef<double>::Own(0.0), -1.0, 1.0) {}

NuValuePan::NuValuePan(const ValueRef<double>& ref, double minimum, double maximum)
    : NuValueDouble(ref, minimum, maximum) {
    SetIncrement(kFloat0_01);
    SetMaximumIncrement(kFloat0_1);
    ApplyOnePercentRule(*this);
}

NuString NuValuePan::ValueToText() const { return NuFormatPan(GetValue()); }

NuContentDataRef NuValuePan::GetContentAt(double position) const {
    return MakeContent(NuFormatPan(static_cast<float>(NumberAt(position))));
}

bool NuValuePan::TextToValue(const NuString& text) {
    double number;
    // Only the sign tells the side, so 30 percent left has to be typed as -30, which is stored as
    // -0.3.
    return ReadDecimal(text, number) && ApplyParsed(number * 0.01);
}

NuValuePitch::NuValuePitch() : NuValuePitch(ValueRef<double>::Own(1.0), 0.25, 4.0) {}

NuValuePitch::NuValuePitch(const ValueRef<double>& ref, double minimum, double maximum)
    : NuValueDouble(ref, minimum, maximum) {
    SetFormat(NuString("{0;+.02}"));
    SetIncrement(kFloat0_1);
    SetMaximumIncrement(1.0);
    ApplyOnePercentRule(*this);
}

// Times

NuValueTimeMS::NuValueTimeMS() : NuValueTimeMS(ValueRef<double>::Own(1.0), 0.0, 1.0) {}

NuValueTimeMS::NuValueTimeMS(const ValueRef<double>& ref, double minimum, double maximum)
    : NuValueDouble(ref, minimum, maximum) {
    // Increments of about 1 ms and 10 ms; the one percent rule is not applied, so a short range
    // does not reduce them.
    SetIncrement(kFloat0_001);
    SetMaximumIncrement(kFloat0_01);
}

NuString NuValueTimeMS::ValueToText() const { return NuGlobalLocale.TimeToText(GetValue()); }

NuContentDataRef NuValueTimeMS::GetContentAt(double position) const {
    return MakeContent(NuGlobalLocale.TimeToText(NumberAt(position)));
}

bool NuValueTimeMS::TextToValue(const NuString& text) {
    double number;
    // A typed 250 is stored as 0.25 seconds.
    return ReadDecimal(text, number) && ApplyParsed(number * 0.001);
}

// MIDI notes

NuValueMIDINote::NuValueMIDINote(const ValueRef<int>& ref, int minimum, int maximum)
    : NuValueInt(ref, minimum, maximum) {}

NuString NuValueMIDINote::NoteText(int note) {
    // Division truncates toward zero: 61 gives octave 5 and index 1, "C#5". For -1 the octave is 0
    // and the index -1, which the check below turns into an empty text.
    const int octave = note / 12;
    const int index = note - 12 * octave;
    if (index < 0 || index >= 12) return NuString();
    NuString text(kNoteNames[index]);
    text += NuString::FromInteger(octave);
    return text;
}

NuString NuValueMIDINote::ValueToText() const { return NoteText(GetValue()); }

NuContentDataRef NuValueMIDINote::GetContentAtIndex(int32_t index) const {
    // Uses the fixed MIDI limits and not this value's own minimum and maximum.
    if (index < 0 || index > 127) return MakeContent(NuString());
    return MakeContent(NoteText(index));
}

// Signal generator shapes

NuValueSignalGeneratorShape::NuValueSignalGeneratorShape()
    : NuValueSignalGeneratorShape(ValueRef<double>::Own(5.0), 0.0, 15.0) {}

NuValueSignalGeneratorShape::NuValueSignalGeneratorShape(const ValueRef<double>& ref, double minimum,
                                                         double maximum)
    : NuValueDouble(ref, minimum, maximum) {}

NuString NuValueSignalGeneratorShape::ValueToText() const { return NuFormatSignalGeneratorShape(GetValue()); }

NuContentDataRef NuValueSignalGeneratorShape::GetContentAt(double position) const {
    // Spans all sixteen shapes whatever range the value has: position 0.2 is shape 3, and 0.5 is
    // 7.5, between shapes 7 and 8.
    return MakeContent(NuFormatSignalGeneratorShape(position * 15.0));
}
