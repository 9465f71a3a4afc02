/*
 * Turns quantities such as gains, frequencies and pan positions into fixed display texts. Most
 * functions choose a pattern by the size of the input and fill it through NuStringFormat. Doubles
 * shown as whole numbers pass through ToInteger, mostly after RoundHalvesUp, so NaN and huge
 * inputs still convert. Both pitch functions share NearestNote, and nothing is kept between calls.
 */
#include "ui/values/value_formats.h"

#include <cmath>
#include <limits>

#include "core/decimal_text.h"
#include "core/locale.h"
#include "core/string_format.h"
#include "ui/values/signal_generator_shape_names.h"

namespace {

// Indexed by note % 12, so C has to come first: note 60 is a C.
const char* const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// floor, plus 1 when the fraction is at least one half (also below 0).
double RoundHalvesUp(double x) {
    // For -2.5 the floor is -3 and the difference 0.5, giving -2, where std::round would give -3.
    const double r = std::floor(x);
    return x - r >= 0.5 ? r + 1.0 : r;
}

// A double as an integer argument: truncated, NaN as 0, limited to 64 bits.
int64_t ToInteger(double x) {
    if (std::isnan(x)) return 0;
    // The limit lies slightly below 2^63, because converting a double beyond the 64-bit range is
    // undefined.
    if (x >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (x <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(x);
}

NuString FormatDouble(const char* pattern, double value) {
    return NuStringFormat(NuString(pattern)).AddDouble(value).ToString();
}

NuString FormatInteger(const char* pattern, int64_t value) {
    return NuStringFormat(NuString(pattern)).AddInteger(value).ToString();
}

NuString Decibels(double gain, const char* small, const char* large) {
    // Tested first because the logarithm of 0 is minus infinity.
    if (std::fabs(gain) < 1e-50) return NuString("silence");
    const double d = 20.0 * std::log10(gain);
    // The unrounded level picks the pattern: a gain of 0.25 is about -12.04 dB and takes the large
    // one.
    return FormatDouble(std::fabs(d) < 10.0 ? small : large, d);
}

// The reference of the note scale: note 60 of it.
const double kPitchReference = 440.0 * std::pow(2.0, 0.25);

// slopeUnit is the slope in dB per octave for a multiplier of 1; 0 marks a type shown by name
// alone.
struct FilterTypeRow {
    const char* name;
    int32_t slopeUnit;
};

// The position in the table is the type number, so rows must keep their order, and the bound of 10
// in NuFormatFilterTypeAndSlope must follow the table's size.
const FilterTypeRow kFilterTypes[11] = {
    {"Peak", 0},      {"Low-shelf", 0}, {"High-shelf", 0}, {"Low-pass", 12},
    {"High-pass", 12}, {"Low-pass", 6},  {"High-pass", 6},  {"Band-pass", 0},
    {"Notch", 0},     {"All-pass", 12}, {"All-pass", 6},
};


}  // namespace

NuString NuFormatPercents(double fraction) {
    return FormatDouble(std::fabs(fraction) < 0.01 ? "{0.2}%" : "{0.1}%", fraction * 100.0);
}

NuString NuFormatDecibels(double gain) { return Decibels(gain, "{0;.2} dB", "{0;.1} dB"); }

NuString NuFormatDecibelsNoUnit(double gain) { return Decibels(gain, "{0;.2}", "{0;.1}"); }

NuString NuFormatFrequency(double frequency) {
    const double a = std::fabs(frequency);
    if (a < 1e-5) return NuString("0 Hz");
    if (a < 1.0) return FormatDouble("{0;.4} Hz", frequency);
    if (a < 10.0) return FormatDouble("{0;.2} Hz", frequency);
    if (a < 100.0) return FormatDouble("{0;.1} Hz", frequency);
    // The row is chosen before rounding, so 9999.6 gives "10000 Hz" and not a kHz text.
    if (a < 10000.0) return FormatInteger("{0} Hz", ToInteger(RoundHalvesUp(frequency)));
    return FormatDouble("{0;.1} kHz", frequency * 0.001);
}

NuString NuFormatFrequencyFromLog10(double logFrequency) {
    return NuFormatFrequency(std::pow(10.0, logFrequency));
}

namespace {

// The nearest note number (+1200, so every audible frequency is positive)
// and the unrounded one; false when there is no note.
bool NearestNote(double frequency, double& n, int64_t& note) {
    // For 440 Hz the ratio is 2^-0.25, so n = -3 + 60 + 1200 = 1257. 1257 % 12 = 9 is "A" and 1257
    // / 12 - 100 = 4 is the octave.
    n = std::log(frequency / kPitchReference) * (1.0 / std::log(2.0)) * 12.0 + 60.0 + 1200.0;
    // Catches zero, negative, infinite and NaN frequencies, whose logarithm is not finite.
    if (!std::isfinite(n)) return false;
    const double nearest = RoundHalvesUp(n);
    // A negative note would give a negative remainder and index in front of kNoteNames.
    if (nearest < 0.0) return false;
    note = static_cast<int64_t>(nearest);
    return true;
}

}  // namespace

NuString NuFormatPitch(double frequency) {
    double n = 0.0;
    int64_t note = 0;
    if (!NearestNote(frequency, n, note)) return NuString();
    // The distance to the nearest note, between -50 and 50. 445 Hz lies about 0.196 above A4,
    // which gives 20.
    const int64_t cents = ToInteger(RoundHalvesUp((n - double(note)) * 100.0));
    return NuStringFormat(NuString("{0}{1} ({2+} cents)"))
        .AddText(kNoteNames[note % 12])
        .AddInteger(note / 12 - 100)
        .AddInteger(cents)
        .ToString();
}

NuString NuFrequencyToNoteName(double frequency) {
    double n = 0.0;
    int64_t note = 0;
    if (!NearestNote(frequency, n, note)) return NuString();
    return NuStringFormat(NuString("{0}{1}")).AddText(kNoteNames[note % 12]).AddInteger(note / 12 - 100).ToString();
}

NuString NuFormatPan(double pan) {
    if (std::fabs(pan) < 1e-50) return NuString("center");
    // Truncated, not rounded: 0.999 gives 99, so 100 appears only once the product reaches it.
    if (pan < 0.0) return FormatInteger("{0}% left", ToInteger(pan * -100.0));
    return FormatInteger("{0}% right", ToInteger(pan * 100.0));
}

NuString NuFormatDegrees(double fraction) {
    const NuString degree(u'\u00B0');
    if (std::fabs(fraction) < 1e-50) return NuStringFormat(NuString("0{0} (0%)")).AddString(degree).ToString();
    return NuStringFormat(NuString("{0}{1} ({2.1}%)"))
        .AddInteger(ToInteger(RoundHalvesUp(fraction * 360.0)))
        .AddString(degree)
        .AddDouble(fraction * 100.0)
        .ToString();
}

NuString NuFormatSignalGeneratorShape(double position) {
    int32_t i;
    double fraction;
    // Position 15 has no right neighbour, so it is expressed as all of shape 15 in the pair 14 and
    // 15; i + 1 never passes 15.
    if (position >= 15.0) {
        i = 14;
        fraction = 1.0;
    } else {
        const double x = (position < 0.0 || std::isnan(position)) ? 0.0 : position;
        i = static_cast<int32_t>(x);
        fraction = x - i;
    }
    const int64_t p = ToInteger(RoundHalvesUp(fraction * 100.0));
    // Rounding can reach either end, and then one name is enough: 14.996 gives 100 and names shape
    // 15, 3.004 gives 0 and names shape 3.
    if (p == 0) return NuGetSignalGeneratorShapeName(i);
    if (p == 100) return NuGetSignalGeneratorShapeName(i + 1);
    return NuStringFormat(NuString("{0}% {1}, {2}% {3}"))
        .AddInteger(100 - p)
        .AddString(NuGetSignalGeneratorShapeName(i))
        .AddInteger(p)
        .AddString(NuGetSignalGeneratorShapeName(i + 1))
        .ToString();
}

NuString NuFormatFilterTypeAndSlope(int32_t type, int32_t multiplier, const NuString& separator) {
    if (type < 0 || type > 10) return NuString();
    const FilterTypeRow& row = kFilterTypes[type];
    if (row.slopeUnit == 0) return NuString(row.name);
    // Arguments are added in the order of their numbers, not of their places in the text: the
    // separator is {2} though it stands before the slope.
    return NuStringFormat(NuString("{0}{2}({1} dB/oct)"))
        .AddText(row.name)
        .AddInteger(static_cast<int64_t>(row.slopeUnit) * multiplier)
        .AddString(separator)
        .ToString();
}
