/*
 * Checks how values with units turn a stored number into text, read typed text back, and round,
 * clamp and step. Each test drives one object through a chain of calls, so an expected result
 * often depends on the lines before it, and reordering them changes what is tested. The calls that
 * set a value return whether it changed, which is why some tests first move the value away from
 * the expected result. Expected texts are written once and must match under both numeric locales.
 */
#include "ui/values/unit_values.h"

#include <gtest/gtest.h>

#include <cmath>

#include "io/xml_item.h"
#include "tests/ui/values/numeric_locale.h"
#include "ui/values/signal_generator_shape_names.h"

namespace {

class UnitValueTest : public NuNumericLocaleTest {};
NU_NUMERIC_LOCALE_SUITE(UnitValueTest);

using DoubleRef = NuValue::ValueRef<double>;

TEST_P(UnitValueTest, PercentTexts) {
    // The stored number is a fraction of one and the text is a hundred times that. Small
    // percentages get an extra decimal: 0.005 shows as 0.50%, while 0.5 shows as 50.0%.
    NuValuePercents value;
    value.SetValue(0.005);
    EXPECT_EQ(value.ValueToText(), NuString("0.50%"));
    value.SetValue(0.5);
    EXPECT_EQ(value.ValueToText(), NuString("50.0%"));
    EXPECT_TRUE(value.TextToValue(NuString("12.5%")));
    EXPECT_DOUBLE_EQ(value.GetValue(), 0.125);
    // False means that nothing changed: the text was read as 12.5 again and the value was already
    // 0.125.
    EXPECT_FALSE(value.TextToValue(NuString("12.5 %")));  // units after the number are ignored
    EXPECT_EQ(value.GetContentAt(0.25)->GetText(), NuString("25.0%"));

    NuValuePercentsF single(NuValue::ValueRef<float>::Own(0.5f), 0.0f, 1.0f);
    EXPECT_EQ(single.ValueToText(), NuString("50.0%"));
    EXPECT_TRUE(single.TextToValue(NuString("30")));
    EXPECT_FLOAT_EQ(single.GetValue(), 0.3f);
    EXPECT_EQ(single.GetContentAt(0.005)->GetText(), NuString("0.50%"));
}

TEST_P(UnitValueTest, SteppedValuesLandOnMultiplesOfTheStep) {
    NuValueStepDouble quarter(DoubleRef::Own(0.0), 0.0, 10.0, 0.25);
    EXPECT_TRUE(quarter.SetNormalised(0.33));  // 3.3 x 4 = 13.2 -> 13
    EXPECT_DOUBLE_EQ(quarter.GetValue(), 3.25);
    quarter.SetValue(0.125);  // halves round up
    // SetValue stores the number as given, and it is Clamp that rounds it to a step. Here 0.125 /
    // 0.25 is 0.5, which goes up to one step.
    quarter.Clamp();
    EXPECT_DOUBLE_EQ(quarter.GetValue(), 0.25);
    quarter.SetValue(-0.125);
    // Half a step below zero rounds up to 0, which is also the lowest value the range permits.
    quarter.Clamp();
    EXPECT_DOUBLE_EQ(quarter.GetValue(), 0.0);
    EXPECT_DOUBLE_EQ(quarter.GetIncrement(), 0.1);  // one percent of the range
    EXPECT_DOUBLE_EQ(quarter.GetMaximumIncrement(), 1.0);

    NuValueStepPercents size(DoubleRef::Own(1.0), 0.8, 2.0, 0.1);
    // The range is 1.2 wide, so one percent is 0.012 and ten percent 0.12. Both are independent of
    // the step of 0.1.
    EXPECT_DOUBLE_EQ(size.GetIncrement(), 0.012);
    EXPECT_DOUBLE_EQ(size.GetMaximumIncrement(), 0.12);
    size.SetValue(1.2);
    size.Clamp();
    EXPECT_EQ(size.ValueToText(), NuString("120.0%"));
    EXPECT_FALSE(size.Step(1));  // 1.212 rounds back to 1.2
    EXPECT_DOUBLE_EQ(size.GetValue(), 1.2);
    // The sum is rounded after all five increments are added: 1.2 + 5 x 0.012 = 1.26, or 12.6
    // steps, which becomes 13.
    EXPECT_TRUE(size.Step(5));  // 1.26 lands on 1.3
    EXPECT_DOUBLE_EQ(size.GetValue(), 1.3);
    // 153 percent is 1.53, or 15.3 steps, so it lands on 15 steps.
    EXPECT_TRUE(size.TextToValue(NuString("153")));
    EXPECT_DOUBLE_EQ(size.GetValue(), 1.5);

    NuValueStepDouble element;
    EXPECT_DOUBLE_EQ(element.GetStep(), 0.01);
    // A default-built value does not follow the one-percent rule: that would give 1 for its range
    // of 0 to 100.
    EXPECT_DOUBLE_EQ(element.GetIncrement(), 0.1);
    EXPECT_EQ(element.GetMaximum(), 100.0);
}

TEST_P(UnitValueTest, StepDefinitionsThatWouldDivideByZeroAreIgnored) {
    // 1e-320 is greater than zero, but its reciprocal overflows a double, so a test for positive
    // numbers alone would let it in. 1e999 is too large for a double itself.
    for (const char* step : {"0", "-1", "abc", "1e999", "1e-320"}) {
        NuValueStepDouble value(DoubleRef::Own(1.0), 0.0, 10.0, 0.5);
        NuXMLItem element;
        element.SetAttribute(NuString("step"), NuString(step));
        value.LoadDefinition(element);
        EXPECT_EQ(value.GetStep(), 0.5) << step;
        value.SetValue(3.3);
        value.Clamp();
        // Shows that the old step still does the rounding: 3.3 / 0.5 = 6.6, which becomes 7 steps,
        // or 3.5.
        EXPECT_EQ(value.GetValue(), 3.5) << step;
    }
    // A usable step is accepted, so the loop above cannot pass merely because the attribute is
    // never read.
    NuValueStepDouble value(DoubleRef::Own(1.0), 0.0, 10.0, 0.5);
    NuXMLItem element;
    element.SetAttribute(NuString("step"), NuString("2"));
    value.LoadDefinition(element);
    EXPECT_EQ(value.GetStep(), 2.0);
}

TEST_P(UnitValueTest, PowersOfTwo) {
    // The variable holds the exponent and the text shows the power, so a stored 2 reads as 4. The
    // limits of 0 and 12 apply to the exponent.
    NuValue2Pow overlap(NuValue::ValueRef<int>::Own(2), 0, 12);
    overlap.SetFormat(NuString("{0}x"));
    EXPECT_EQ(overlap.ValueToText(), NuString("4x"));
    overlap.SetValue(3);
    EXPECT_EQ(overlap.ValueToText(), NuString("8x"));
    struct Case {
        const char* text;
        int k;
    };
    // Typed numbers go down to the nearest power of two: 1000 lies between 512 and 1024 and gives
    // 9. Anything below 2, or without a number, gives 0. 99999999 would give 26 and is held at the
    // maximum of 12.
    const Case cases[] = {{"16x", 4}, {"17", 4}, {"0", 0}, {"1", 0}, {"2", 1}, {"3", 1},
                          {"1000", 9}, {"1024", 10}, {"-8", 0}, {"abc", 0}, {"99999999", 12}};
    for (const Case& c : cases) {
        // The result is not checked, because neighbouring cases such as 16x and 17 give the same
        // exponent and so change nothing.
        overlap.TextToValue(NuString(c.text));
        EXPECT_EQ(overlap.GetValue(), c.k) << c.text;
    }
    // Half of the exponent range of 0 to 12 is 6, and 2^6 is 64.
    EXPECT_EQ(overlap.GetContentAt(0.5)->GetText(), NuString("64x"));
    overlap.SetFormat(NuString());
    overlap.SetValue(5);
    EXPECT_EQ(overlap.ValueToText(), NuString("32"));
}

TEST_P(UnitValueTest, Frequencies) {
    NuValueFrequency frequency;
    EXPECT_EQ(frequency.GetValue(), 1000.0);
    EXPECT_EQ(frequency.ValueToText(), NuString("1000 Hz"));
    EXPECT_EQ(frequency.GetIncrement(), 1.0);
    EXPECT_EQ(frequency.GetMaximumIncrement(), 100.0);
    EXPECT_TRUE(frequency.Step(1));
    // A step moves along the logarithmic scale and does not add the increment of 1. The range
    // spans three decades, and a thousandth of that multiplies the value by 10^0.003, taking 1000
    // to 1006.93.
    EXPECT_NEAR(frequency.GetValue(), 1006.93, 0.005);
    frequency.SetValue(632.46);
    // The middle of a logarithmic range is its geometric mean: the square root of 20 x 20000 is
    // about 632.46.
    EXPECT_NEAR(frequency.GetNormalised(), 0.5, 1e-5);
    EXPECT_TRUE(frequency.SetNormalised(1.0));
    EXPECT_DOUBLE_EQ(frequency.GetValue(), 20000.0);
    EXPECT_EQ(frequency.GetContentAt(0.0)->GetText(), NuString("20.0 Hz"));
    EXPECT_TRUE(frequency.TextToValue(NuString("1.5 kHz")));  // read as 1.5 Hz, clamped
    EXPECT_EQ(frequency.GetValue(), 20.0);
    frequency.StepAccelerated(1, 1);
    EXPECT_EQ(frequency.GetValue(), 22.0);

    // With equal limits the logarithmic range has no width, so the position cannot come from
    // dividing by it; the expected answer is 1.
    NuValueFrequency point(DoubleRef::Own(100.0), 100.0, 100.0);
    EXPECT_EQ(point.GetNormalised(), 1.0);

    // A minimum of 0 or less keeps the old minimum and its logarithm.
    NuValueFrequency defined;
    NuXMLItem element;
    element.SetAttribute(NuString("min"), NuString("0"));
    element.SetAttribute(NuString("max"), NuString("2000"));
    defined.LoadDefinition(element);
    EXPECT_EQ(defined.GetMinimum(), 20.0);
    defined.SetValue(200.0);
    // The new maximum is taken although the minimum was refused. From 20 to 2000 is two decades,
    // and 200 lies one decade up.
    EXPECT_NEAR(defined.GetNormalised(), 0.5, 1e-12);

    NuValueFrequencyLog log;
    // This kind stores the base-10 logarithm of the frequency, so 3 stands for 1000 Hz and a typed
    // 440 is stored as about 2.6435.
    log.SetValue(3.0);
    EXPECT_EQ(log.ValueToText(), NuString("1000 Hz"));
    EXPECT_TRUE(log.TextToValue(NuString("440")));
    EXPECT_NEAR(log.GetValue(), 2.6435, 1e-4);
    // Zero and negative frequencies have no logarithm, so they are refused and the value from 440
    // stays, as the check after them confirms.
    EXPECT_FALSE(log.TextToValue(NuString("0")));
    EXPECT_FALSE(log.TextToValue(NuString("-50")));
    EXPECT_NEAR(log.GetValue(), 2.6435, 1e-4);
    EXPECT_EQ(log.GetContentAt(1.0)->GetText(), NuString("20.0 kHz"));

    NuValueFrequencyLinear linear;
    EXPECT_EQ(linear.ValueToText(), NuString("1000 Hz"));
    // The text for a position is the bare number, unlike ValueToText, which adds the unit.
    EXPECT_EQ(linear.GetContentAt(0.0)->GetText(), NuString("20.0000"));
    EXPECT_TRUE(linear.TextToValue(NuString("440.5")));
    EXPECT_EQ(linear.GetValue(), 440.5);
}

TEST_P(UnitValueTest, VolumePanoramaTimeAndPitch) {
    NuValueVolume volume;
    volume.SetValue(0.5);
    // The stored number is a linear factor: 20 x log10(0.5) is -6.02 dB. Zero has no finite level
    // in decibels and gets a word in its place.
    EXPECT_EQ(volume.ValueToText(), NuString("-6.02 dB"));
    volume.SetValue(0.0);
    EXPECT_EQ(volume.ValueToText(), NuString("silence"));
    EXPECT_TRUE(volume.TextToValue(NuString("-6")));
    // The way back is 10^(-6/20), about 0.501187.
    EXPECT_NEAR(volume.GetValue(), 0.501187, 1e-6);
    EXPECT_TRUE(volume.TextToValue(NuString("silence")));  // unit words are not read: 0 dB
    EXPECT_EQ(volume.GetValue(), 1.0);
    EXPECT_EQ(volume.GetIncrement(), 0.00039999998989515007);
    EXPECT_EQ(volume.GetMaximumIncrement(), 0.10000000149011612);

    NuValuePan pan;
    pan.SetValue(-0.3);
    EXPECT_EQ(pan.ValueToText(), NuString("30% left"));
    pan.SetValue(0.0);
    EXPECT_EQ(pan.ValueToText(), NuString("center"));
    EXPECT_TRUE(pan.TextToValue(NuString("30% left")));
    // Only the number is read, so the side named in the text has no effect and the result is
    // positive.
    EXPECT_DOUBLE_EQ(pan.GetValue(), 0.3);
    EXPECT_EQ(pan.GetIncrement(), 0.009999999776482582);
    EXPECT_EQ(pan.GetContentAt(0.0)->GetText(), NuString("100% left"));

    NuValueTimeMS time;
    time.SetValue(0.25);
    EXPECT_EQ(time.ValueToText(), NuString("250 ms"));
    // Moves the value away from 0.25, so that reading 250 ms back counts as a change.
    time.SetValue(0.0);
    EXPECT_TRUE(time.TextToValue(NuString("250")));
    EXPECT_DOUBLE_EQ(time.GetValue(), 0.25);
    EXPECT_EQ(time.GetIncrement(), 0.0010000000474974513);
    EXPECT_EQ(time.GetMaximumIncrement(), 0.009999999776482582);
    NuValueTimeMS switchTime(DoubleRef::Own(1.0), 0.0, 60.0);  // no one-percent rule
    EXPECT_EQ(switchTime.GetIncrement(), 0.0010000000474974513);

    NuValuePitch pitch;
    EXPECT_EQ(pitch.ValueToText(), NuString("+1.00"));
    pitch.SetValue(0.5);
    EXPECT_EQ(pitch.ValueToText(), NuString("+0.50"));
    EXPECT_DOUBLE_EQ(pitch.GetIncrement(), 0.0375);  // one percent of 0.25..4
    EXPECT_DOUBLE_EQ(pitch.GetMaximumIncrement(), 0.375);

    NuValueDegreesFrom01 phase(DoubleRef::Own(0.5), 0.0, 1.0);
    // The stored 0 to 1 is one full turn, so 0.5 shows as 180 degrees with the percentage beside
    // it. A typed number is taken as degrees: 90 / 360 = 0.25.
    EXPECT_EQ(phase.ValueToText(), NuString(u"180\u00B0 (50.0%)"));
    EXPECT_TRUE(phase.TextToValue(NuString("90")));
    EXPECT_DOUBLE_EQ(phase.GetValue(), 0.25);
}

TEST_P(UnitValueTest, GainShowsThroughItsFormat) {
    double slope = 3.0;
    // The value works directly on slope, so the test can set and inspect the variable without
    // going through the object. Its default is what slope held at construction.
    NuValueGain gain(DoubleRef::Bind(slope), -9.0, 9.0);
    gain.SetFormat(NuString("{+0.2} dB"));
    EXPECT_EQ(gain.GetDefault(), 3.0);
    EXPECT_EQ(gain.ValueToText(), NuString("+3.00 dB"));
    for (const char* text : {"+3.00 dB", "3", "3dB"}) {
        // Without this reset, the second and third texts would change nothing and TextToValue
        // would return false.
        slope = 1.0;
        EXPECT_TRUE(gain.TextToValue(NuString(text))) << text;
        EXPECT_EQ(slope, 3.0) << text;
    }
    // A text without a number reads as 0, which is a change from the 3 left by the loop.
    EXPECT_TRUE(gain.TextToValue(NuString("dB")));
    EXPECT_EQ(slope, 0.0);
}

TEST_P(UnitValueTest, MidiNotes) {
    NuValueMIDINote note(NuValue::ValueRef<int>::Own(48), 0, 127);
    struct Case {
        int number;
        const char* text;
    };
    // Octaves count from 0 in groups of twelve: 69 is 5 x 12 + 9, which gives A5, and 127 is 10 x
    // 12 + 7, which gives G10.
    const Case cases[] = {{60, "C5"}, {61, "C#5"}, {69, "A5"}, {0, "C0"}, {127, "G10"}, {48, "C4"}};
    for (const Case& c : cases) {
        note.SetValue(c.number);
        EXPECT_EQ(note.ValueToText(), NuString(c.text)) << c.number;
        EXPECT_EQ(note.GetContentAtIndex(c.number)->GetText(), NuString(c.text)) << c.number;
    }
    EXPECT_TRUE(note.GetContentAtIndex(128)->GetText().IsEmpty());
    EXPECT_TRUE(note.GetContentAtIndex(-1)->GetText().IsEmpty());
    EXPECT_TRUE(NuValueMIDINote::NoteText(-5).IsEmpty());
    // The middle of 0 to 127 is 63.5, which rounds to 64.
    EXPECT_EQ(note.GetContentAt(0.5)->GetText(), NuString("64"));  // the number through the format
}

TEST_P(UnitValueTest, SignalGeneratorShapes) {
    // The names live outside the value objects, so they have to be set before any text is asked
    // for.
    for (int i = 0; i < kNuSignalGeneratorFactoryShapeCount; ++i)
        NuSetSignalGeneratorShapeName(i, NuString::FromNarrow(("Shape" + std::to_string(i)).c_str()));
    NuValueSignalGeneratorShape shape;
    EXPECT_EQ(shape.GetValue(), 5.0);
    EXPECT_EQ(shape.ValueToText(), NuString("Shape5"));
    shape.SetValue(2.25);
    // A fractional value blends two neighbouring shapes: 2.25 is a quarter of the way from 2 to 3.
    EXPECT_EQ(shape.ValueToText(), NuString("75% Shape2, 25% Shape3"));
    EXPECT_EQ(shape.GetContentAt(1.0)->GetText(), NuString("Shape15"));
    EXPECT_TRUE(shape.TextToValue(NuString("7.5")));
    EXPECT_EQ(shape.GetValue(), 7.5);
    // Clears the shared names for whatever test runs next. The checks above are non-fatal, so a
    // failed one does not skip this.
    for (int i = 0; i < kNuSignalGeneratorFactoryShapeCount; ++i) NuSetSignalGeneratorShapeName(i, NuString());
}

TEST_P(UnitValueTest, ElementDefaults) {
    NuValueStepDouble stepDouble;
    NuValuePercents percents;
    NuValueSignalGeneratorShape shape;
    NuValueFrequencyLog frequencyLog;
    NuValueFrequencyLinear frequencyLinear;
    NuValueVolume volume;
    NuValuePan pan;
    NuValuePitch pitch;
    NuValueTimeMS time;
    const NuValueDouble* values[] = {&stepDouble, &percents, &shape, &frequencyLinear,
                                     &volume,     &pan,      &pitch, &time,
                                     &frequencyLog};
    // Rows hold value, minimum and maximum and match the pointers above by position, so both
    // arrays must be extended together; the loop takes its count from the pointers.
    const double expected[][3] = {{0, 0, 100}, {0, 0, 1},    {5, 0, 15},   {1000, 20, 20000},
                                  {1, 0, 1},   {0, -1, 1},   {1, 0.25, 4}, {1, 0, 1},
                                  {2, 1.3010299956639813, 4.301029995663981}};
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i) {
        EXPECT_EQ(values[i]->GetValue(), expected[i][0]) << i;
        EXPECT_EQ(values[i]->GetMinimum(), expected[i][1]) << i;
        EXPECT_EQ(values[i]->GetMaximum(), expected[i][2]) << i;
    }
    NuValueFrequency frequency;
    EXPECT_EQ(frequency.GetValue(), 1000.0);
    EXPECT_EQ(frequency.GetMinimum(), 20.0);
    EXPECT_EQ(frequency.GetMaximum(), 20000.0);
}

}  // namespace
