/*
 * Looks values up in ascending lists of zero, one, two and five entries and compares the index of
 * the interval that NuFindInterval returns with the expected one.
 */
#include <gtest/gtest.h>

#include "ui/graphs/find_interval.h"

TEST(FindInterval, ShortListsEndsInnerEntriesAndExactHits) {
    NuArray<double> one;
    one.Append(0.5);
    NuArray<double> two;
    two.Append(0.0);
    two.Append(1.0);
    NuArray<double> five;
    for (double v : {0.0, 0.25, 0.5, 0.75, 1.0})
        five.Append(v);
    struct Case {
        const NuArray<double>* list;
        double value;
        int32_t expected;
    };
    const NuArray<double> none;
    // Fewer than two entries give -1. Values outside the list get the nearest interval, so 2.0 in
    // five entries gives 3. The last value is 0.5 itself, since 1e-60 is lost in rounding.
    const Case cases[] = {
        {&none, 0.3, -1}, {&one, 0.3, -1}, {&two, 7.0, 0},   {&two, -7.0, 0},  {&five, -1.0, 0},
        {&five, 0.0, 0},  {&five, 0.1, 0}, {&five, 0.25, 1}, {&five, 0.6, 2},  {&five, 0.75, 3},
        {&five, 0.99, 3}, {&five, 1.0, 3}, {&five, 2.0, 3},  {&five, 0.5 - 1e-60, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NuFindInterval(*c.list, c.value), c.expected);
    }
}
