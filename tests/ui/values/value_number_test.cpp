/*
 * Checks the numeric values for double, float, int, 64-bit int and short, which hold a number with
 * a range, two increments and a text format. A value reads and writes its own storage or a bound
 * variable, and the tests drive it by texts, steps, positions and XML elements. The ways in differ
 * on the range: the constructor, TextToValue, steps and Load clamp, while Bind, SetText and
 * LoadDefinition keep a number outside it. The suite is parameterised by its base class, and the
 * expected texts are the same for each parameter.
 */
#include "ui/values/value_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/exception.h"
#include "io/xml_item.h"
#include "tests/ui/values/numeric_locale.h"

namespace {

class NumberValueTest : public NuNumericLocaleTest {};
NU_NUMERIC_LOCALE_SUITE(NumberValueTest);

// Builds a value at the lower end of the range and checks both increments. Floating types are
// compared with a tolerance, as a number like 0.01 has no exact binary form. EXPECT_FLOAT_EQ
// compares as float even for the double classes, so it must not be used for the integers, where
// each digit counts.
template <typename V, typename T = typename V::ValueType>
void ExpectIncrements(typename V::ValueType minimum, typename V::ValueType maximum,
                      typename V::ValueType increment, typename V::ValueType maximumIncrement) {
    V value(V::template ValueRef<T>::Own(minimum), minimum, maximum);
    if constexpr (std::is_floating_point<T>::value) {
        EXPECT_FLOAT_EQ(value.GetIncrement(), increment) << minimum << ".." << maximum;
        EXPECT_FLOAT_EQ(value.GetMaximumIncrement(), maximumIncrement) << minimum << ".." << maximum;
    } else {
        EXPECT_EQ(value.GetIncrement(), increment) << minimum << ".." << maximum;
        EXPECT_EQ(value.GetMaximumIncrement(), maximumIncrement) << minimum << ".." << maximum;
    }
}

TEST_P(NumberValueTest, IncrementsAreAThousandthOfTheRange) {
    // The increment is (10 - 0) / 1000 = 0.01, and the maximum increment is ten times that.
    ExpectIncrements<NuValueDouble>(0.0, 10.0, 0.01, 0.1);
    // An empty range would give an increment of 0 and steps that never move, so 1 is used.
    ExpectIncrements<NuValueDouble>(5.0, 5.0, 1.0, 10.0);
    ExpectIncrements<NuValueDoubleLogSteps>(0.0, 10.0, 0.01, 0.1);
    ExpectIncrements<NuValueFloat>(0.0f, 10.0f, 0.01f, 0.1f);
    // 100 / 1000 is 0 for integers and is raised to 1, whereas 5000 / 1000 gives 5.
    ExpectIncrements<NuValueInt>(0, 100, 1, 10);
    ExpectIncrements<NuValueInt>(0, 5000, 5, 50);
    ExpectIncrements<NuValueInt64>(0, 5000, 5, 50);
    ExpectIncrements<NuValueShort>(0, 5000, 5, 50);
    ExpectIncrements<NuValueShort>(-5, 5, 1, 10);
}

TEST_P(NumberValueTest, OwnStorageKeepsItsUnclampedDefault) {
    // With own storage the default is taken before the clamp and stays 150, while the current
    // number becomes 100.
    NuValueDouble own(NuValueDouble::ValueRef<double>::Own(150.0), 0.0, 100.0);
    EXPECT_EQ(own.GetValue(), 100.0);
    EXPECT_EQ(own.GetDefault(), 150.0);
    EXPECT_TRUE(own.IsOwnStorage());
    // The reset takes the default of 150, which the range limits to 100 again. The number ends
    // where it was, yet the result is true.
    EXPECT_TRUE(own.ResetToDefault());  // the variable differed from the default
    EXPECT_EQ(own.GetValue(), 100.0);

    double setting = 150.0;
    // A bound variable is clamped first and the default read from it afterwards, so both are 100
    // and a reset has nothing to do.
    NuValueDouble bound(NuValueDouble::ValueRef<double>::Bind(setting), 0.0, 100.0);
    EXPECT_EQ(setting, 100.0);
    EXPECT_EQ(bound.GetDefault(), 100.0);
    EXPECT_FALSE(bound.ResetToDefault());
    EXPECT_FALSE(bound.IsOwnStorage());
    bound.SetValue(42.0);
    EXPECT_EQ(setting, 42.0);
}

TEST_P(NumberValueTest, BindingMovesBetweenVariablesWithoutCopyingOrClamping) {
    NuValueInt value(NuValueInt::ValueRef<int>::Own(3), 0, 16);
    int first = 40;
    int second = 5;
    // Binding only changes where the value reads and writes. The 40 stays above the maximum of 16
    // until a writer clamps it.
    value.Bind(NuValueInt::ValueRef<int>::Bind(first));
    EXPECT_FALSE(value.IsOwnStorage());
    EXPECT_EQ(value.GetValue(), 40) << "no clamp while binding";
    // 40 + 1 = 41 is limited to 16, so a step up lowers the number here.
    EXPECT_TRUE(value.Step(1));
    EXPECT_EQ(first, 16) << "the step clamps the bound variable";
    value.Bind(NuValueInt::ValueRef<int>::Bind(second));
    EXPECT_EQ(value.GetValue(), 5);
    value.SetValue(7);
    EXPECT_EQ(second, 7);
    EXPECT_EQ(first, 16);
    // Back to the own storage: it kept its 3; the variables keep theirs.
    value.Bind(NuValueInt::ValueRef<int>::Own());
    EXPECT_TRUE(value.IsOwnStorage());
    EXPECT_EQ(value.GetValue(), 3);
    value.SetValue(9);
    EXPECT_EQ(second, 7);
    // Own with a number replaces what the own storage held, in this case the 9 written just
    // before. Own without one leaves it.
    value.Bind(NuValueInt::ValueRef<int>::Own(1));
    EXPECT_EQ(value.GetValue(), 1);
}

TEST_P(NumberValueTest, DefinedFlagFollowsTheReferenceAndTheWriters) {
    // Own without a number starts at 0 and undefined. As 0 lies inside this range, the clamp
    // corrects nothing and the flag stays off.
    NuValueDouble unset(NuValueDouble::ValueRef<double>::Own(), 0.0, 10.0);
    EXPECT_FALSE(unset.IsDefined());
    NuValueDouble corrected(NuValueDouble::ValueRef<double>::Own(), 1.0, 10.0);
    EXPECT_TRUE(corrected.IsDefined());  // the constructor's clamp corrected 0 to 1
    // A step counts as setting the number, so the value is defined from here on.
    unset.Step(1);
    EXPECT_TRUE(unset.IsDefined());
}

TEST_P(NumberValueTest, StoredAndPlainTexts) {
    NuXMLItem item;
    // Store writes twelve significant digits for a double, while GetText gives six.
    NuValueDouble third(NuValueDouble::ValueRef<double>::Own(1.0 / 3.0), 0.0, 1.0);
    third.Store(item);
    EXPECT_EQ(item.GetAttribute(NuString("value"), NuString()), NuString("0.333333333333"));
    EXPECT_EQ(third.GetText(), NuString("0.333333"));

    // A float holds only about seven digits, so six are stored.
    NuValueFloat thirdFloat(NuValueFloat::ValueRef<float>::Own(1.0f / 3.0f), 0.0f, 1.0f);
    thirdFloat.SetName(NuString("f"));
    thirdFloat.Store(item);
    EXPECT_EQ(item.GetAttribute(NuString("f"), NuString()), NuString("0.333333"));

    NuValueInt negative(NuValueInt::ValueRef<int>::Own(-42), -100, 100);
    EXPECT_EQ(negative.GetText(), NuString("-42"));
    // This is 2 to the power of 53 plus 1, the first whole number a double cannot hold. It would
    // end in 992 if the text were made by way of a double.
    NuValueInt64 big(NuValueInt64::ValueRef<int64_t>::Own(9007199254740993LL), 0,
                     std::numeric_limits<int64_t>::max());
    big.SetName(NuString("big"));
    big.Store(item);
    EXPECT_EQ(item.GetAttribute(NuString("big"), NuString()), NuString("9007199254740993"));

    // Large numbers are stored in full, without an exponent or grouping.
    NuValueDouble large(NuValueDouble::ValueRef<double>::Own(1234567.25), 0.0, 1e9);
    large.SetName(NuString("large"));
    large.Store(item);
    EXPECT_EQ(item.GetAttribute(NuString("large"), NuString()), NuString("1234567.25"));
}

TEST_P(NumberValueTest, ValueToTextUsesTheFormat) {
    NuValueDouble half(NuValueDouble::ValueRef<double>::Own(0.5), 0.0, 1.0);
    EXPECT_EQ(half.ValueToText(), NuString("0.5000"));
    // The braces hold the number's form, here a plus sign and two decimals, and the rest is copied
    // as it stands. Without a format a double shows four decimals.
    half.SetFormat(NuString("{+0.2} dB"));
    EXPECT_EQ(half.ValueToText(), NuString("+0.50 dB"));
    NuValueShort count(NuValueShort::ValueRef<short>::Own(7), 0, 10);
    EXPECT_EQ(count.ValueToText(), NuString("7"));
}

TEST_P(NumberValueTest, TypedTextsReadThroughTheFormat) {
    struct Case {
        const char* text;
        bool changed;
        double value;
    };
    // The unit and the blank before it may be missing. "dB" has no digits and reads as 0, which
    // counts as a change from 1, but the empty text leaves the number alone. 12 is clamped to 9.
    const Case cases[] = {
        {"+3.00 dB", true, 3.0}, {"3", true, 3.0}, {"3dB", true, 3.0}, {"dB", true, 0.0},
        {"-2.5 dB", true, -2.5}, {"", false, 1.0}, {"12 dB", true, 9.0},
    };
    for (const Case& c : cases) {
        // Each case needs a new value, since the expected result compares with the starting 1.
        NuValueDouble gain(NuValueDouble::ValueRef<double>::Own(1.0), -9.0, 9.0);
        gain.SetFormat(NuString("{+0.2} dB"));
        EXPECT_EQ(gain.TextToValue(NuString(c.text)), c.changed) << c.text;
        EXPECT_EQ(gain.GetValue(), c.value) << c.text;
    }

    // A text that ends before the placeholder leaves the value.
    NuValueDouble worded(NuValueDouble::ValueRef<double>::Own(4.0), 0.0, 10.0);
    worded.SetFormat(NuString("Gain {0}"));
    EXPECT_FALSE(worded.TextToValue(NuString("Gain")));
    EXPECT_EQ(worded.GetValue(), 4.0);
    // The literal text in front of the placeholder is passed over before the number is read.
    EXPECT_TRUE(worded.TextToValue(NuString("Gain 6")));
    EXPECT_EQ(worded.GetValue(), 6.0);
}

TEST_P(NumberValueTest, IntegerReadersDifferOnTokensWithoutDigits) {
    // Each of the three readers starts at 5, so a reader that takes "abc" for 0 shows it as a
    // change.
    NuValueInt i(NuValueInt::ValueRef<int>::Own(5), -10, 10);
    EXPECT_FALSE(i.TextToValue(NuString("abc")));
    EXPECT_EQ(i.GetValue(), 5);
    NuValueShort s(NuValueShort::ValueRef<short>::Own(5), -10, 10);
    EXPECT_FALSE(s.TextToValue(NuString("abc")));
    EXPECT_EQ(s.GetValue(), 5);
    NuValueInt64 l(NuValueInt64::ValueRef<int64_t>::Own(5), -10, 10);
    EXPECT_TRUE(l.TextToValue(NuString("abc")));  // the 64-bit reader reads 0
    EXPECT_EQ(l.GetValue(), 0);

    EXPECT_TRUE(i.TextToValue(NuString("-")));  // a sign alone reads as 0
    EXPECT_EQ(i.GetValue(), 0);
    // Reading ends at the first character that is no digit.
    EXPECT_TRUE(i.TextToValue(NuString("7abc")));
    EXPECT_EQ(i.GetValue(), 7);
    // -300 is read in full and then clamped to -10.
    EXPECT_TRUE(i.TextToValue(NuString("-300")));
    EXPECT_EQ(i.GetValue(), -10);
}

TEST_P(NumberValueTest, MalformedFormatThrowsTheFormattingError) {
    NuValueDouble value(NuValueDouble::ValueRef<double>::Own(1.0), 0.0, 10.0);
    // SetFormat takes the unclosed brace without complaint. The error appears only when a text is
    // read or written through the format.
    value.SetFormat(NuString("{0"));
    try {
        value.TextToValue(NuString("5"));
        // EXPECT_THROW cannot look at the message, so the exception is caught by hand, and
        // arriving here has to count as a failure.
        ADD_FAILURE() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetMessageText(), NuString("Formatting string ends in an argument specification."));
    }
    EXPECT_THROW(value.ValueToText(), NuException);
    // The exception leaves the number as it was.
    EXPECT_EQ(value.GetValue(), 1.0);
}

// Runs the same cases for each integer class, with T as its number type.
template <typename V, typename T>
void ExpectIntegerSteps() {
    struct Case {
        int32_t count;
        T expected;
    };
    // The count is divided by four, cut off, and raised to at least one increment in its
    // direction. With an increment of 5, a count of 13 gives 3 increments and 65, -9 gives -2 and
    // 40, and -3 gives -1 and 45. Only a count of 0 does not move.
    const Case cases[] = {{1, 55}, {4, 55}, {-3, 45}, {8, 60}, {0, 50}, {-9, 40}, {13, 65}};
    for (const Case& c : cases) {
        V value(V::template ValueRef<T>::Own(50), 0, 5000);  // increment 5
        EXPECT_EQ(value.Step(c.count), c.expected != 50) << c.count;
        EXPECT_EQ(value.GetValue(), c.expected) << c.count;
    }
}

TEST_P(NumberValueTest, IntegerStepsDivideTheCountByFour) {
    ExpectIntegerSteps<NuValueInt, int>();
    ExpectIntegerSteps<NuValueInt64, int64_t>();
    ExpectIntegerSteps<NuValueShort, short>();
}

TEST_P(NumberValueTest, FloatingStepsAddIncrements) {
    NuValueDouble value(NuValueDouble::ValueRef<double>::Own(2.0), 0.0, 10.0);
    // Floating values do not divide the count: 4 * 0.01 is added in full.
    EXPECT_TRUE(value.Step(4));
    EXPECT_DOUBLE_EQ(value.GetValue(), 2.04);
    // -2000 * 0.01 = -20 would lead far below the range, so the step ends at exactly 0.
    EXPECT_TRUE(value.Step(-2000));
    EXPECT_EQ(value.GetValue(), 0.0);
    EXPECT_FALSE(value.Step(-1));
}

TEST_P(NumberValueTest, AcceleratedStepsDoubleUpToTheMaximumIncrement) {
    NuValueDouble value(NuValueDouble::ValueRef<double>::Own(2.0), 0.0, 10.0);
    // The increment doubles with each level of acceleration: 0.01 * 8 = 0.08 at level 3. Level 4
    // would give 0.16 and is limited to the maximum increment of 0.1.
    EXPECT_TRUE(value.StepAccelerated(1, 3));
    EXPECT_DOUBLE_EQ(value.GetValue(), 2.08);
    value.SetValue(2.0);
    value.StepAccelerated(1, 4);
    EXPECT_DOUBLE_EQ(value.GetValue(), 2.1);
    value.SetValue(2.0);
    value.StepAccelerated(-2, 0);
    EXPECT_DOUBLE_EQ(value.GetValue(), 1.98);

    NuValueInt integer(NuValueInt::ValueRef<int>::Own(100), 0, 5000);  // 5 and 50
    // 5 * 4 = 20 is added here. At level 30 the limit of 50 takes over, so the number goes from
    // 120 to 170.
    integer.StepAccelerated(1, 2);
    EXPECT_EQ(integer.GetValue(), 120);
    integer.StepAccelerated(1, 30);
    EXPECT_EQ(integer.GetValue(), 170);
    integer.StepAccelerated(1, -3);  // trunc(1/8) = 0
    EXPECT_EQ(integer.GetValue(), 170);
}

TEST_P(NumberValueTest, IntegerStepsNearTheTypesLimitsStopAtTheRange) {
    // The width of this range does not fit an int, and neither does the next number after one
    // accelerated step. The arithmetic has to be limited at the range, or the number would jump to
    // the other end.
    NuValueInt i(NuValueInt::ValueRef<int>::Own(std::numeric_limits<int>::max() - 1),
                 std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_TRUE(i.StepAccelerated(1, 5));
    EXPECT_EQ(i.GetValue(), std::numeric_limits<int>::max());
    EXPECT_FALSE(i.Step(8));
    EXPECT_EQ(i.GetValue(), std::numeric_limits<int>::max());

    NuValueShort s(NuValueShort::ValueRef<short>::Own(32760), -32768, 32767);
    EXPECT_TRUE(s.StepAccelerated(3, 20));
    EXPECT_EQ(s.GetValue(), 32767);
    // The smallest 32-bit count has no positive counterpart in its type, so a step must not rely
    // on negating it.
    EXPECT_TRUE(s.Step(std::numeric_limits<int32_t>::min()));
    EXPECT_EQ(s.GetValue(), -32768);

    const int64_t top = std::numeric_limits<int64_t>::max();
    NuValueInt64 l(NuValueInt64::ValueRef<int64_t>::Own(top - 3), std::numeric_limits<int64_t>::min(), top);
    // Doubling 200 times goes far beyond 64 bits, so the limit has to hold during the doubling as
    // well.
    EXPECT_TRUE(l.StepAccelerated(100, 200));
    EXPECT_EQ(l.GetValue(), top);
    EXPECT_TRUE(l.SetNormalised(0.0));
    EXPECT_EQ(l.GetValue(), std::numeric_limits<int64_t>::min());
    // The largest 64-bit integer becomes 2 to the power of 63 as a double, one too many for the
    // type. The end position must therefore give the maximum itself.
    l.SetNormalised(1.0);
    EXPECT_EQ(l.GetValue(), top);
}

TEST_P(NumberValueTest, NormalisedStepsMoveThousandths) {
    NuValueDoubleLogSteps value(NuValueDoubleLogSteps::ValueRef<double>::Own(50.0), 0.0, 100.0);
    // This class steps along the normalised position, a thousandth per count: 10 counts lead from
    // 0.5 to 0.51.
    EXPECT_TRUE(value.Step(10));
    EXPECT_NEAR(value.GetNormalised(), 0.51, 1e-12);
    // 99.5 is position 0.995, and 0.01 more passes the end, so the step stops at the maximum. A
    // further one changes nothing.
    value.SetValue(99.5);
    EXPECT_TRUE(value.Step(10));
    EXPECT_DOUBLE_EQ(value.GetValue(), 100.0);
    EXPECT_FALSE(value.Step(10));
}

TEST_P(NumberValueTest, NormalisedPositions) {
    NuValueInt notes(NuValueInt::ValueRef<int>::Own(0), 0, 127);
    // Both ends count: 127 - 0 + 1.
    EXPECT_EQ(notes.GetStepCount(), 128);
    NuContentDataRef content = notes.GetContentAtIndex(64);
    EXPECT_EQ(content->GetText(), NuString("64"));
    EXPECT_EQ(content->GetTextLayoutFlags(), 24);
    EXPECT_TRUE(notes.SetNormalised(0.5));
    EXPECT_EQ(notes.GetValue(), 64);  // trunc(63.5 + 0.5)
    EXPECT_TRUE(notes.SetFromIndex(100));
    EXPECT_EQ(notes.GetValue(), 100);

    // With equal ends the position would be 0 / 0 and is defined as 0. The step count of 0 stands
    // for a continuous value.
    NuValueDouble point(NuValueDouble::ValueRef<double>::Own(3.0), 3.0, 3.0);
    EXPECT_EQ(point.GetNormalised(), 0.0);
    EXPECT_EQ(point.GetStepCount(), 0);

    NuValueDouble value(NuValueDouble::ValueRef<double>::Own(3.0), 0.0, 10.0);
    EXPECT_TRUE(value.SetFromIndex(7));  // continuous: every index is the minimum
    EXPECT_EQ(value.GetValue(), 0.0);
    EXPECT_FALSE(value.SetNormalised(std::nan("")));
    // Infinity is refused here like not a number, unlike in the enumeration and list values, which
    // go to an end.
    EXPECT_FALSE(value.SetNormalised(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(value.GetValue(), 0.0);
    value.SetNormalised(0.25);
    EXPECT_EQ(value.GetValue(), 2.5);
    EXPECT_EQ(value.GetNormalised(), 0.25);
    // The content shows the number at the given position, 7.5, in the value's format.
    EXPECT_EQ(value.GetContentAt(0.75)->GetText(), NuString("7.5000"));

    NuValueInt64 wide(NuValueInt64::ValueRef<int64_t>::Own(0), 0, (int64_t(1) << 32) + 4);
    EXPECT_EQ(wide.GetStepCount(), 5);  // the count truncated to 32 bits
}

// Builds an element from just the attributes a test names, so that missing ones can be checked
// too.
NuXMLItem Element(std::initializer_list<std::pair<const char*, const char*>> attributes) {
    NuXMLItem item;
    for (const auto& a : attributes) item.SetAttribute(NuString(a.first), NuString(a.second));
    return item;
}

TEST_P(NumberValueTest, DefinitionsApplyInOrder) {
    NuValueDouble value(NuValueDouble::ValueRef<double>::Own(), 0.0, 1.0);
    // 7 lies above the maximum of 1 and is kept, as a definition does not clamp. With no default
    // attribute it becomes the default as well.
    NuXMLItem onlyValue = Element({{"value", "7"}});
    value.LoadDefinition(onlyValue);
    EXPECT_EQ(value.GetValue(), 7.0);
    EXPECT_EQ(value.GetDefault(), 7.0);
    EXPECT_FALSE(value.IsDefined());  // "value" does not touch the flag

    // The default is applied first and sets both numbers, then the value attribute replaces the
    // current one only. The default attribute also marks the value as defined.
    NuXMLItem both = Element({{"default", "3"}, {"value", "7"}});
    value.LoadDefinition(both);
    EXPECT_EQ(value.GetDefault(), 3.0);
    EXPECT_EQ(value.GetValue(), 7.0);
    EXPECT_TRUE(value.IsDefined());

    NuXMLItem all = Element({{"id", "Gain"}, {"min", "-20"}, {"max", "20"}, {"default", "1.5"},
                             {"inc", "0.5"}, {"format", "{0.1} dB"}});
    // The increments start from the range given here, not from the one in the definition. The new
    // increment of 0.5 is then larger than the maximum increment of 0.1 and pulls it up.
    NuValueDouble gain(NuValueDouble::ValueRef<double>::Own(0.0), 0.0, 10.0);  // 0.01 and 0.1
    gain.LoadDefinition(all);
    EXPECT_EQ(gain.GetName(), NuString("Gain"));
    EXPECT_EQ(gain.GetMinimum(), -20.0);
    EXPECT_EQ(gain.GetMaximum(), 20.0);
    EXPECT_EQ(gain.GetValue(), 1.5);
    EXPECT_EQ(gain.GetIncrement(), 0.5);
    EXPECT_EQ(gain.GetMaximumIncrement(), 0.5);  // raised to the new increment
    EXPECT_EQ(gain.ValueToText(), NuString("1.5 dB"));

    NuXMLItem smaller = Element({{"inc", "0.01"}});
    NuValueDouble other(NuValueDouble::ValueRef<double>::Own(0.0), 0.0, 100.0);  // 0.1 and 1
    // An increment below the maximum increment leaves the latter at 1, as it is only ever raised
    // to match.
    other.LoadDefinition(smaller);
    EXPECT_EQ(other.GetIncrement(), 0.01);
    EXPECT_EQ(other.GetMaximumIncrement(), 1.0);

    // An explicit maxinc has the last word, even when it is smaller than the increment.
    NuXMLItem explicitMax = Element({{"inc", "2"}, {"maxinc", "0.5"}});
    other.LoadDefinition(explicitMax);
    EXPECT_EQ(other.GetMaximumIncrement(), 0.5);

    // A new range keeps the increments and clamps nothing.
    NuXMLItem range = Element({{"min", "0"}, {"max", "5000"}, {"value", "9000"}});
    // Built with 0 to 5000 from the start, this value would have an increment of 5. Set by the
    // definition, the range leaves the 1 from 0 to 100.
    NuValueInt integer(NuValueInt::ValueRef<int>::Own(0), 0, 100);
    integer.LoadDefinition(range);
    EXPECT_EQ(integer.GetIncrement(), 1);
    EXPECT_EQ(integer.GetValue(), 9000);
}

TEST_P(NumberValueTest, LoadReadsTheAttributeAndClamps) {
    NuXMLItem item = Element({{"value", "150"}});
    NuValueDouble value(NuValueDouble::ValueRef<double>::Own(5.0), 0.0, 100.0);
    // Load limits 150 to 100, in contrast to LoadDefinition, which would keep it.
    value.Load(item);
    EXPECT_EQ(value.GetValue(), 100.0);

    NuXMLItem note = Element({{"value", "-5"}});
    NuValueInt midi(NuValueInt::ValueRef<int>::Own(60), 0, 127);
    midi.Load(note);
    EXPECT_EQ(midi.GetValue(), 0);

    NuXMLItem empty;
    value.SetValue(50.0);
    value.Load(empty);  // no attribute: the default
    EXPECT_EQ(value.GetValue(), 5.0);

    NuXMLItem words = Element({{"value", "many"}});
    midi.SetValue(60);
    // The attribute is there but has no digits, and the int stays at 60.
    midi.Load(words);
    EXPECT_EQ(midi.GetValue(), 60);

    // A round trip keeps twelve significant digits.
    NuValueDouble exact(NuValueDouble::ValueRef<double>::Own(0.123456789012), 0.0, 1.0);
    NuXMLItem stored;
    exact.Store(stored);
    NuValueDouble back(NuValueDouble::ValueRef<double>::Own(0.0), 0.0, 1.0);
    back.Load(stored);
    EXPECT_EQ(back.GetValue(), 0.123456789012);
}

TEST_P(NumberValueTest, SetTextDoesNotClamp) {
    NuValueDouble value(NuValueDouble::ValueRef<double>::Own(5.0), 0.0, 10.0);
    // SetText stores 250.5 although the range ends at 10, so callers that need the range have to
    // clamp afterwards.
    value.SetText(NuString("250.5"));
    EXPECT_EQ(value.GetValue(), 250.5);
    // A double reads a text without digits as 0.
    value.SetText(NuString("abc"));
    EXPECT_EQ(value.GetValue(), 0.0);
    NuValueInt integer(NuValueInt::ValueRef<int>::Own(5), 0, 10);
    integer.SetText(NuString("-77x"));
    EXPECT_EQ(integer.GetValue(), -77);
}

TEST_P(NumberValueTest, CharacterFilters) {
    NuValueDouble d(NuValueDouble::ValueRef<double>::Own(0.0), 0.0, 1.0);
    NuValueFloat f(NuValueFloat::ValueRef<float>::Own(0.0f), 0.0f, 1.0f);
    NuValueInt i(NuValueInt::ValueRef<int>::Own(0), 0, 1);
    NuValueInt64 l(NuValueInt64::ValueRef<int64_t>::Own(0), 0, 1);
    NuValueShort s(NuValueShort::ValueRef<short>::Own(0), 0, 1);
    // The filters are shared objects and compared by address: one for both floating types, another
    // for the three integer types.
    EXPECT_EQ(&d.GetCharFilter(), &NuCharFilter::FloatFilter::Shared);
    EXPECT_EQ(&f.GetCharFilter(), &NuCharFilter::FloatFilter::Shared);
    EXPECT_EQ(&i.GetCharFilter(), &NuCharFilter::IntegerFilter::Shared);
    EXPECT_EQ(&l.GetCharFilter(), &NuCharFilter::IntegerFilter::Shared);
    EXPECT_EQ(&s.GetCharFilter(), &NuCharFilter::IntegerFilter::Shared);
}

TEST_P(NumberValueTest, ConstructorsWithoutArguments) {
    // Without arguments the range is 0 to 100. The int raises its increment to 1, while the double
    // keeps 100 / 1000 = 0.1.
    NuValueInt i;
    EXPECT_EQ(i.GetValue(), 0);
    EXPECT_EQ(i.GetMaximum(), 100);
    EXPECT_EQ(i.GetIncrement(), 1);
    NuValueDouble d;
    EXPECT_EQ(d.GetMaximum(), 100.0);
    EXPECT_DOUBLE_EQ(d.GetIncrement(), 0.1);
}

}  // namespace
