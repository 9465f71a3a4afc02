// Values over a field another thread reads as an atomic: every operation
// sees the field as it is now, and every change lands in it, also when the
// value's own operations call one another (a write that clamps).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include "core/string.h"
#include "core/string_list.h"
#include "ui/values/atomic_field_value.h"
#include "ui/values/unit_values.h"
#include "ui/values/value_list.h"
#include "ui/values/value_number.h"

namespace {

using Number = NuAtomicFieldValue<NuValueDouble, double>;
using Choice = NuAtomicFieldValue<NuValueStringList, int>;

TEST(AtomicFieldValue, ChangesLandInTheField) {
    const struct {
        const char* what;
        std::function<bool(NuValue&)> change;
        double expected;
    } rows[] = {
        {"normalised", [](NuValue& v) { return v.SetNormalised(0.25); }, 2.5},
        {"typed", [](NuValue& v) { return v.TextToValue(NuString("7")); }, 7.0},
        {"typed beyond the range", [](NuValue& v) { return v.SetDisplayText(NuString("40")); }, 10.0},
        {"stepped", [](NuValue& v) { return v.Step(10); }, 5.1},
        {"default", [](NuValue& v) { return v.ResetToDefault(); }, 3.0},
    };
    for (const auto& row : rows) {
        std::atomic<double> field{5.0};
        Number value(field, 0.0, 10.0);
        value.SetDefault(3.0);
        EXPECT_TRUE(row.change(value)) << row.what;
        EXPECT_NEAR(field.load(), row.expected, 1e-12) << row.what;
    }
}

TEST(AtomicFieldValue, ReadsTheFieldAsItIsNow) {
    std::atomic<double> field{0.5};
    NuAtomicFieldValue<NuValuePercents, double> value(field, 0.0, 1.0);
    EXPECT_EQ(NuToStdString(value.ValueToText()), "50.0%");
    field = 0.25;
    EXPECT_EQ(NuToStdString(value.ValueToText()), "25.0%");
    EXPECT_DOUBLE_EQ(value.GetNormalised(), 0.25);
    // A step goes from the field's current value.
    value.StepAccelerated(1, 0);
    EXPECT_GT(field.load(), 0.25);
}

TEST(AtomicFieldValue, MakingOneLeavesTheFieldAsItIs) {
    // The base clamps its variable when it is made; a field out of range
    // stays until the user changes it.
    std::atomic<int> field{200};
    NuStringList items;
    for (const char* text : {"All", "1", "2"})
        items.Append(NuString(text));
    Choice value(field, items, 3);
    EXPECT_EQ(field.load(), 200);
    EXPECT_TRUE(value.TextToValue(NuString("1")));
    EXPECT_EQ(field.load(), 1);
    EXPECT_FALSE(value.TextToValue(NuString("none")));
    EXPECT_EQ(field.load(), 1);
}

}  // namespace
