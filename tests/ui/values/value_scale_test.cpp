/*
 * Checks scales that wrap another value and show its normalised position through a root, so that
 * setting position p stores p to the scale's power in the wrapped value. Each test drives the
 * wrapper or the inner value and reads the result on the other side. Text, storage and accelerated
 * steps pass to the inner value unscaled.
 */
#include "ui/values/value_scale.h"

#include <gtest/gtest.h>

#include "io/xml_item.h"
#include "ui/values/unit_values.h"

namespace {

using DoubleRef = NuValue::ValueRef<double>;

TEST(ValueScaleTest, SquareScaleMapsThroughTheRoot) {
    // 25 in 0..100 is position 0.25, whose square root is the 0.5 expected from the wrapper.
    NuValueDouble inner(DoubleRef::Own(25.0), 0.0, 100.0);
    NuValueScaleSqr scaled(NuString("SwitchTime"), &inner, false);
    EXPECT_EQ(scaled.GetName(), NuString("SwitchTime"));
    EXPECT_DOUBLE_EQ(scaled.GetNormalised(), 0.5);
    EXPECT_TRUE(scaled.SetNormalised(0.3));
    // 0.3 squared is 0.09, which is 9 in 0..100, hence the text 9.0000 below. Asking for content
    // at 0.5 leaves that value untouched.
    EXPECT_DOUBLE_EQ(inner.GetNormalised(), 0.09);
    EXPECT_NEAR(scaled.GetNormalised(), 0.3, 1e-12);
    EXPECT_EQ(scaled.GetContentAt(0.5)->GetText(), NuString("25.0000"));
    EXPECT_EQ(scaled.ValueToText(), NuString("9.0000"));
}

TEST(ValueScaleTest, FourthPowerScale) {
    NuValueDouble inner(DoubleRef::Own(0.0625), 0.0, 1.0);
    NuValueScalePower<4> scaled(NuString("value"), &inner, false);
    EXPECT_DOUBLE_EQ(scaled.GetNormalised(), 0.5);
    scaled.SetNormalised(0.25);
    // 0.25 to the fourth power is 0.00390625.
    EXPECT_DOUBLE_EQ(inner.GetValue(), 0.00390625);
    scaled.SetNormalised(0.5);
    EXPECT_DOUBLE_EQ(inner.GetValue(), 0.0625);
}

TEST(ValueScaleTest, StepsMoveTheScaledPositionAndStopAtTheEnds) {
    NuValueDouble inner(DoubleRef::Own(0.0), 0.0, 1.0);
    NuValueScaleSqr scaled(NuString("value"), &inner, false);
    // The start lies closer to the end than one step, so the result must be clamped to exactly
    // 1.0.
    scaled.SetNormalised(0.9995);
    EXPECT_TRUE(scaled.Step(1));
    EXPECT_DOUBLE_EQ(scaled.GetNormalised(), 1.0);
    scaled.SetNormalised(0.001);
    EXPECT_TRUE(scaled.Step(-3));
    EXPECT_EQ(scaled.GetNormalised(), 0.0);

    // Accelerated steps are the wrapped value's own increments.
    inner.SetValue(0.5);
    EXPECT_TRUE(scaled.StepAccelerated(1, 0));
    // The step adds 0.001 to the inner value itself; nothing is squared.
    EXPECT_DOUBLE_EQ(inner.GetValue(), 0.501);
}

int gDestroyed = 0;
class CountedValue : public NuValueDouble {
public:
    CountedValue() : NuValueDouble(DoubleRef::Own(1.0), 0.0, 2.0) {}
    ~CountedValue() override { ++gDestroyed; }
};

TEST(ValueScaleTest, OwnershipOfTheWrappedValue) {
    gDestroyed = 0;
    CountedValue kept;
    { NuValueScaleSqr scaled(NuString("a"), &kept, false); }
    EXPECT_EQ(gDestroyed, 0);
    { NuValueScaleSqr scaled(NuString("b"), new CountedValue, true); }
    // The value on the stack is still alive here, so the count comes from the owned one alone.
    EXPECT_EQ(gDestroyed, 1);
}

NuString ShowDouble(NuValue& value, const NuString& text) {
    if (text.IsEmpty()) return NuString("converted");
    return NuString();
}

TEST(ValueScaleTest, TextAndStorageAreTheWrappedValues) {
    NuValueTimeMS inner(DoubleRef::Own(0.25), 0.0, 60.0);
    inner.SetName(NuString("time"));
    NuValueScaleSqr scaled(NuString("scaled"), &inner, false);
    EXPECT_EQ(scaled.GetDisplayText(), NuString("250 ms"));
    EXPECT_EQ(scaled.GetText(), NuString("0.250000"));
    EXPECT_EQ(&scaled.GetCharFilter(), &NuCharFilter::FloatFilter::Shared);
    EXPECT_TRUE(scaled.TextToValue(NuString("500")));
    EXPECT_DOUBLE_EQ(inner.GetValue(), 0.5);
    NuXMLItem item;
    scaled.Store(item);
    // The attribute carries the inner value's name, not the wrapper's.
    EXPECT_EQ(item.GetAttribute(NuString("time"), NuString()), NuString("0.5"));
    inner.SetValue(3.0);
    scaled.Load(item);
    EXPECT_DOUBLE_EQ(inner.GetValue(), 0.5);
    EXPECT_EQ(scaled.GetStepCount(), 0);
    EXPECT_EQ(scaled.GetContent()->GetText(), NuString("500 ms"));

    inner.SetTextConverter(nullptr, ShowDouble);
    EXPECT_EQ(scaled.ValueToText(), NuString("converted"));
}

}  // namespace
