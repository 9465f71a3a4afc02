/*
 * Pins the exact texts of the functions that format percents, decibels, frequencies, notes,
 * panorama, angles, generator shapes and filter types. Rows of input and expected text mostly run
 * through ExpectTexts, and formatters with other parameters are called directly. TEST_P repeats
 * each test for the parameters of the suite, and the expected texts are the same for all of them.
 * Many rows lie just beside a limit where the unit or the number of decimals changes. The shape
 * names live in a table shared by the process, which its test fills and empties again.
 */
#include "ui/values/value_formats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/ui/values/numeric_locale.h"
#include "ui/values/graph_value_texts.h"
#include "ui/values/signal_generator_shape_names.h"

namespace {

class ValueFormatTest : public NuNumericLocaleTest {};
NU_NUMERIC_LOCALE_SUITE(ValueFormatTest);

// The text is UTF-16 so that rows can hold the degree sign.
struct Case {
    double input;
    const char16_t* text;
};

// All rows fail on the same line, so the message names the formatter and the input.
void ExpectTexts(NuString (*format)(double), std::initializer_list<Case> cases, const char* name) {
    for (const Case& c : cases) EXPECT_EQ(format(c.input), NuString(c.text)) << name << "(" << c.input << ")";
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

TEST_P(ValueFormatTest, Percents) {
    // Below 0.01 the percents have two decimals, from there on one. The choice is made before
    // rounding: 0.00999 is 0.999% and still shows as 1.00%.
    ExpectTexts(NuFormatPercents,
                {{0.005, u"0.50%"}, {0.25, u"25.0%"}, {-0.5, u"-50.0%"}, {0.00999, u"1.00%"},
                 {0.01, u"1.0%"}, {0.0, u"0.00%"}, {1.0, u"100.0%"}},
                "NuFormatPercents");
}

TEST_P(ValueFormatTest, Decibels) {
    // The input is a gain factor, shown as 20 * log10 of it. From 10 dB in size one decimal
    // remains: 3.16 gives 9.994 and shows 9.99, 3.1623 just passes 10 and shows 10.0.
    ExpectTexts(NuFormatDecibels,
                {{1.0, u"0.00 dB"}, {0.5, u"-6.02 dB"}, {0.1, u"-20.0 dB"}, {2.0, u"6.02 dB"},
                 {1e-51, u"silence"}, {0.0, u"silence"}, {3.1623, u"10.0 dB"}, {3.16, u"9.99 dB"}},
                "NuFormatDecibels");
    ExpectTexts(NuFormatDecibelsNoUnit, {{0.5, u"-6.02"}, {0.1, u"-20.0"}, {0.0, u"silence"}},
                "NuFormatDecibelsNoUnit");
}

TEST_P(ValueFormatTest, Frequencies) {
    // Decimals shrink as the frequency grows, and kHz starts at 10000. The unit is chosen before
    // rounding, so 9999.6 shows as 10000 Hz and not as 10.0 kHz.
    ExpectTexts(NuFormatFrequency,
                {{0.5, u"0.5000 Hz"}, {4.5, u"4.50 Hz"}, {44.26, u"44.3 Hz"}, {999.5, u"1000 Hz"},
                 {9999.6, u"10000 Hz"}, {10000.0, u"10.0 kHz"}, {0.000001, u"0 Hz"}, {1.0, u"1.00 Hz"},
                 {100.0, u"100 Hz"}, {12345.0, u"12.3 kHz"}, {1000.0, u"1000 Hz"}, {-440.0, u"-440 Hz"}},
                "NuFormatFrequency");
    // The input is an exponent: 10 to the power of 4.5 is about 31623 Hz.
    ExpectTexts(NuFormatFrequencyFromLog10, {{3.0, u"1000 Hz"}, {2.0, u"100 Hz"}, {4.5, u"31.6 kHz"}},
                "NuFormatFrequencyFromLog10");
}

TEST_P(ValueFormatTest, Pitch) {
    // Cents are 1200 * log2 of the ratio to the nearest note: 445 / 440 gives 19.6, shown as +20.
    // Inputs without a usable note give an empty text.
    ExpectTexts(NuFormatPitch,
                {{440.0, u"A4 (0 cents)"}, {445.0, u"A4 (+20 cents)"}, {435.0, u"A4 (-20 cents)"},
                 {523.25, u"C5 (0 cents)"}, {261.63, u"C4 (0 cents)"}, {27.5, u"A0 (0 cents)"},
                 {466.16, u"A#4 (0 cents)"}, {0.0, u""}, {-10.0, u""}, {kNaN, u""}, {kInfinity, u""},
                 {1e-300, u""}},
                "NuFormatPitch");
}

TEST_P(ValueFormatTest, NoteNames) {
    ExpectTexts(NuFrequencyToNoteName,
                {{440.0, u"A4"}, {261.6256, u"C4"}, {523.2511, u"C5"}, {1000.0, u"B5"}, {20.0, u"D#0"},
                 {20000.0, u"D#10"}, {0.0, u""}, {kNaN, u""}, {1e-300, u""}},
                "NuFrequencyToNoteName");
}

TEST_P(ValueFormatTest, PanoramaAndDegrees) {
    // The percentage is cut off, not rounded, so 0.999 shows 99%. The side follows the sign even
    // where the number becomes 0%.
    ExpectTexts(NuFormatPan,
                {{-0.3, u"30% left"}, {0.0, u"center"}, {0.999, u"99% right"}, {0.004, u"0% right"},
                 {-1.0, u"100% left"}, {1e-60, u"center"}, {1.0, u"100% right"}},
                "NuFormatPan");
    ExpectTexts(NuFormatDegrees,
                {{0.0, u"0\u00B0 (0%)"}, {0.5, u"180\u00B0 (50.0%)"}, {0.25, u"90\u00B0 (25.0%)"},
                 {1.0, u"360\u00B0 (100.0%)"}},
                "NuFormatDegrees");
}

TEST_P(ValueFormatTest, SignalGeneratorShapes) {
    const char* names[16] = {"Sine", "Triangle", "Saw", "Square", "", "Noise"};
    // Only six names are listed; the other array elements are null pointers, so the index test
    // must come before a NuString is made from one.
    for (int i = 0; i < 16; ++i)
        NuSetSignalGeneratorShapeName(i, i < 6 ? NuString(names[i]) : NuString::FromNarrow(("S" + std::to_string(i)).c_str()));
    // The fraction is the share of the next shape: 2.25 is 75% of shape 2 and 25% of shape 3.
    // Positions very near a whole number, such as 2.995, show one name. Outside positions take the
    // nearer end, and not a number takes the first shape.
    ExpectTexts(NuFormatSignalGeneratorShape,
                {{0.0, u"Sine"}, {2.995, u"Square"}, {15.0, u"S15"}, {20.0, u"S15"}, {0.5, u"50% Sine, 50% Triangle"},
                 {2.25, u"75% Saw, 25% Square"}, {-3.0, u"Sine"}, {4.0, u""}, {3.5, u"50% Square, 50% "},
                 {14.999, u"S15"}, {kNaN, u"Sine"}},
                "NuFormatSignalGeneratorShape");
    EXPECT_TRUE(NuGetSignalGeneratorShapeName(16).IsEmpty());
    EXPECT_TRUE(NuGetSignalGeneratorShapeName(-1).IsEmpty());
    // The names outlive the test, so they are emptied for whatever runs next.
    for (int i = 0; i < 16; ++i) NuSetSignalGeneratorShapeName(i, NuString());
}

TEST_P(ValueFormatTest, FilterTypesWithSlopes) {
    const NuString space(" ");
    struct Row {
        int32_t type;
        int32_t multiplier;
        const char* text;
    };
    // Types 3, 4 and 9 count 12 dB/oct per multiplier, types 5, 6 and 10 count 6: type 3 with 2
    // and type 6 with 4 both show 24. The remaining known types show no slope and no separator,
    // and unknown types give an empty text.
    const Row rows[] = {
        {0, 7, "Peak"},          {1, 2, "Low-shelf"},       {2, 2, "High-shelf"},
        {3, 2, "Low-pass (24 dB/oct)"}, {4, 1, "High-pass (12 dB/oct)"}, {5, 1, "Low-pass (6 dB/oct)"},
        {6, 4, "High-pass (24 dB/oct)"}, {7, 3, "Band-pass"}, {8, 3, "Notch"},
        {9, 1, "All-pass (12 dB/oct)"},  {10, 2, "All-pass (12 dB/oct)"}, {11, 1, ""}, {-1, 1, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(NuFormatFilterTypeAndSlope(r.type, r.multiplier, space), NuString(r.text)) << r.type;
    EXPECT_EQ(NuFormatFilterTypeAndSlope(6, 4, NuString("\n")), NuString("High-pass\n(24 dB/oct)"));
}

TEST_P(ValueFormatTest, GraphEditorTexts) {
    // The input is already in decibels. Two decimals stay at any size shown here, and zero gets no
    // plus sign.
    EXPECT_EQ(NuFormatSignedDecibels(nullptr, 3.456), NuString("+3.46 dB"));
    EXPECT_EQ(NuFormatSignedDecibels(nullptr, -12.0), NuString("-12.00 dB"));
    EXPECT_EQ(NuFormatSignedDecibels(nullptr, 0.0), NuString("0.00 dB"));
    EXPECT_EQ(NuFormatLogFrequency(nullptr, 3.0), NuString("1000 Hz"));
}

}  // namespace
