/*
 * Pins FilterType's static lookups, which take a plain integer type, to literal expected values.
 * The tests cover the flags for types 0 to 10 and for integers outside that range, then names and
 * slopes, then the upper Q limit, which is checked through the number of steps it allows.
 */
#include <gtest/gtest.h>

#include "equalizer/filter_type.h"
#include "ui/values/filter_type_names.h"

TEST(FilterTypeTest, FlagTablesFollowTheTypes) {
    struct Row {
        int type;
        bool gain, q, order, group, slope;
    };
    // Order and slope agree in every row, while types 3 and 4 differ only in group.
    const Row rows[] = {{0, true, true, false, true, false},   {1, true, true, false, true, false},
                        {2, true, true, false, false, false},  {3, false, true, true, true, true},
                        {4, false, true, true, false, true},   {5, false, false, true, true, true},
                        {6, false, false, true, false, true},  {7, false, true, false, true, false},
                        {8, false, true, false, false, false}, {9, false, true, true, true, true},
                        {10, false, false, true, false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        EXPECT_EQ(FilterType::UsesGain(r.type), r.gain);
        EXPECT_EQ(FilterType::UsesQ(r.type), r.q);
        EXPECT_EQ(FilterType::UsesOrder(r.type), r.order);
        EXPECT_EQ(FilterType::StartsGroup(r.type), r.group);
        EXPECT_EQ(FilterType::HasSlope(r.type), r.slope);
        EXPECT_FALSE(FilterType::IsSpecialKind(r.type));
    }
    // Integers outside the table, negative ones included, must give false flags and an empty
    // identifier.
    for (int t : {11, 15, -1, 1000}) {
        EXPECT_FALSE(FilterType::UsesGain(t));
        EXPECT_FALSE(FilterType::UsesQ(t));
        EXPECT_FALSE(FilterType::StartsGroup(t));
        EXPECT_TRUE(FilterType::ToIdentifier(t).IsEmpty());
    }
}

TEST(FilterTypeTest, IdentifiersReadBackThroughTheStoredNames) {
    EXPECT_EQ(FilterType::ToIdentifier(9), NuString("AllPass"));
    EXPECT_EQ(FilterType::ToIdentifier(10), NuString("AllPass"));
    EXPECT_EQ(FilterType::ToIdentifier(5), NuString("LowPass6"));
    // Stops at 8 because 9 and 10 share one identifier, so its text cannot lead back to both.
    for (int t = 0; t <= 8; ++t) EXPECT_EQ(NuFilterTypeFromText(FilterType::ToIdentifier(t)), t);
    EXPECT_STREQ(FilterType::GetImageName(5), "lowpass");
    EXPECT_STREQ(FilterType::GetDisplayName(1), "Low-shelf");
    EXPECT_EQ(FilterType::GetSlope(3), 12);
    EXPECT_EQ(FilterType::GetSlope(6), 6);
}

TEST(FilterTypeTest, FitWidthLimitsGiveTheCandidateCounts) {
    auto candidates = [](int type) {
        int n = 0;
        // The limit itself is excluded, and a limit of 0.1 or less would count none.
        for (double q = 0.1; q < FilterType::GetMaxFitQ(type); q *= 1.1) ++n;
        return n;
    };
    // The 49th candidate is 0.1 * 1.1^48, about 9.70, and the next about 10.67, so the limit lies
    // between them.
    EXPECT_EQ(candidates(0), 49);
    EXPECT_EQ(candidates(1), 27);
    EXPECT_EQ(candidates(4), 27);
    EXPECT_EQ(candidates(7), 34);
    EXPECT_EQ(candidates(8), 34);
    EXPECT_EQ(candidates(9), 25);
}
