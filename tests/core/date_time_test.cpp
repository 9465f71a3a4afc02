/*
 * Checks NuDateTime's calendar arithmetic, text forms, parsing and clock reads, and the wording of
 * NuDurationToText. Day numbers are pinned to fixed values first and then compared with a separate
 * calendar model that walks day by day; Day() serves as the reference where an odd input must
 * equal a plain date. The parsing tests run tables of texts through ParseDate, ParseTime and Parse
 * and compare every field with ExpectFields. The translation table and the fixed clock are shared
 * by the whole program, so the tests that set them also take them away before the next test runs.
 */
#include "core/date_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "core/exception.h"

namespace {

// Expected values of one parsed text. The tables fill it by position, so the order of the members
// must stay as it is.
struct Fields {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint32_t microseconds;
};

// Uses EXPECT rather than ASSERT, so one wrong field does not hide the others; the label tells
// which table row failed.
void ExpectFields(const NuDateTime& v, const Fields& f, const std::string& label) {
    EXPECT_EQ(v.year, f.year) << label;
    EXPECT_EQ(v.month, f.month) << label;
    EXPECT_EQ(v.day, f.day) << label;
    EXPECT_EQ(v.hour, f.hour) << label;
    EXPECT_EQ(v.minute, f.minute) << label;
    EXPECT_EQ(v.second, f.second) << label;
    EXPECT_EQ(v.microseconds, f.microseconds) << label;
}

// Builds a date with midnight as its time and gives its day number. Nothing is checked here, so
// tests can pass days such as 0 or 32 on purpose.
int32_t Day(uint16_t year, uint8_t month, uint8_t day) {
    return NuDateTime(year, month, day).GetDayNumber();
}

// Plain calendar model: days in a month with the 4/100/400 rules.
int32_t DaysInMonth(int32_t year, int32_t month) {
    // Indexed with month - 1, so the month must be 1 to 12.
    static const int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 1900 divides by 100 but not by 400, so it is a common year; 2000 divides by 400 and is a
    // leap year.
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Marks every text that passes through the table with "T:", so a test can see whether a text was
// translated. The context plays no part in the result.
class Translated : public NuTranslationTable {
public:
    NuString Translate(const NuString& text, const NuString& context) const override {
        return NuString::Concat(NuString("T:"), text);
    }
};

// Leaves no table installed behind, whatever the test does.
class DurationTranslationTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too. A table left installed would put "T:" before the
    // durations that other tests compare literally.
    void TearDown() override { NuDestroyTranslationTable(); }
};

}  // namespace

TEST(NuDateTime, DayNumbersCountFromTheFirstDayOfYearOne) {
    struct Case {
        uint16_t year;
        uint8_t month;
        uint8_t day;
        int32_t number;
    };
    // The number is the count of whole days since 0001-01-01. For 1970-01-01 that is 1969 * 365 +
    // 492 - 19 + 4 = 719162, with one extra day for each year divisible by 4, less the centuries,
    // plus the multiples of 400. Day 32 of January counts on into February 1, and day 0 of March
    // falls back to February 29. Year 0 divides by 400 and would give -366 if it were counted as a
    // leap year.
    const std::vector<Case> cases = {
        {1, 1, 1, 0},          {1, 1, 2, 1},          {1, 12, 31, 364},
        {2, 1, 1, 365},        {1970, 1, 1, 719162},  {1980, 1, 1, 722814},
        {2000, 2, 29, 730178}, {2024, 3, 5, 738949},  {9999, 12, 31, 3652058},
        {2024, 1, 32, Day(2024, 2, 1)},   // the day is not checked
        {2024, 3, 0, Day(2024, 2, 29)},
        {0, 1, 1, -365},       // year 0 is never a leap year here
    };
    // Month and day are cast to int for the message, because a byte would be printed as a
    // character.
    for (const Case& c : cases)
        EXPECT_EQ(Day(c.year, c.month, c.day), c.number)
            << c.year << "-" << int(c.month) << "-" << int(c.day);
}

TEST(NuDateTime, LeapYearsFollowTheCenturyRules) {
    // The distance between two New Year's days is the length of the earlier year, so this line
    // measures year 4 and the next one year 3.
    EXPECT_EQ(Day(5, 1, 1) - Day(4, 1, 1), 366);
    EXPECT_EQ(Day(4, 1, 1) - Day(3, 1, 1), 365);
    // From February 28 to March 1 it is two days when February 29 exists and one day otherwise.
    // The same probe is used for the years below.
    EXPECT_EQ(Day(2000, 3, 1) - Day(2000, 2, 28), 2);
    EXPECT_EQ(Day(1900, 3, 1) - Day(1900, 2, 28), 1);
    EXPECT_EQ(Day(2100, 3, 1) - Day(2100, 2, 28), 1);
    EXPECT_EQ(Day(2400, 3, 1) - Day(2400, 2, 28), 2);
    EXPECT_EQ(Day(2024, 3, 1) - Day(2024, 2, 28), 2);
    EXPECT_EQ(Day(2023, 3, 1) - Day(2023, 2, 28), 1);
    // 1980 is a leap year, but its extra day must not shift dates that come before March.
    EXPECT_EQ(Day(1980, 1, 2) - Day(1980, 1, 1), 1);
}

TEST(NuDateTime, EveryDayFollowsThePreviousOneThroughYear2500) {
    // Starts at 0 for 0001-01-01 and is never reset, so a slip at the end of a month or year shows
    // on the first day after it.
    int32_t expected = 0;
    for (int32_t y = 1; y <= 2500; ++y) {
        for (int32_t m = 1; m <= 12; ++m) {
            for (int32_t d = 1; d <= DaysInMonth(y, m); ++d, ++expected) {
                const int32_t n = Day(static_cast<uint16_t>(y), static_cast<uint8_t>(m),
                                      static_cast<uint8_t>(d));
                if (n != expected) {
                    // FAIL leaves the test at the first mismatch; otherwise one wrong leap year
                    // could report every later day up to the year 2500.
                    FAIL() << y << "-" << m << "-" << d << ": " << n << " != " << expected;
                }
            }
        }
    }
}

TEST(NuDateTime, OutOfRangeMonthsAreClampedForTheDayNumberOnly) {
    NuDateTime zero(2023, 0, 10);
    EXPECT_EQ(zero.GetDayNumber(), Day(2023, 1, 10));
    // The clamp belongs to the calculation. The stored month keeps what the constructor was given.
    EXPECT_EQ(zero.month, 0);
    NuDateTime thirteen(2023, 13, 10);
    EXPECT_EQ(thirteen.GetDayNumber(), Day(2023, 12, 10));
    EXPECT_EQ(thirteen.month, 13);
    // A byte of 128 or more reads as negative, so as January.
    EXPECT_EQ(NuDateTime(2023, 200, 10).GetDayNumber(), Day(2023, 1, 10));
    // 127 is the largest value a signed byte holds, so it still clamps down to December, while 200
    // reads as -56 and clamps up to January.
    EXPECT_EQ(NuDateTime(2023, 127, 10).GetDayNumber(), Day(2023, 12, 10));
}

TEST(NuDateTime, SecondsCombineDayNumberAndTimeOfDay) {
    const NuDateTime v(2024, 3, 5, 7, 8, 9, 999999);
    // The braces make the product 64 bits wide: 738949 * 86400 is 63845193600, and the time of day
    // adds 25689.
    EXPECT_EQ(v.GetSeconds(), int64_t{738949} * 86400 + 7 * 3600 + 8 * 60 + 9);
    EXPECT_EQ(v.GetSeconds(), 63845219289);  // beyond 32 bits
    EXPECT_EQ(NuDateTime(1, 1, 1).GetSeconds(), 0);
    // The last second of day 0, one less than the 86400 seconds of a day.
    EXPECT_EQ(NuDateTime(1, 1, 1, 23, 59, 59).GetSeconds(), 86399);
    // Across midnight and a year's end; microseconds play no part.
    EXPECT_EQ(NuDateTime(2024, 1, 1, 0, 0, 1).GetSeconds() -
                  NuDateTime(2023, 12, 31, 23, 59, 59, 500000).GetSeconds(),
              2);
    // 2024 is a leap year, hence 366 days between the two New Year's days.
    EXPECT_EQ(NuDateTime(2025, 1, 1).GetSeconds() - NuDateTime(2024, 1, 1).GetSeconds(),
              366 * 86400);
}

TEST(NuDateTime, TextFormsAreZeroFilledAndFixed) {
    const NuDateTime v(2024, 3, 5, 7, 8, 9, 123456);
    EXPECT_EQ(v.DateToString(), "2024-03-05");
    EXPECT_EQ(v.TimeToString(false), "07:08:09");
    EXPECT_EQ(v.TimeToString(true), "07:08:09.123456");
    EXPECT_EQ(v.ToString(), "2024-03-05 07:08:09");

    // The microseconds are written as a plain integer without leading zeros. 5000 microseconds
    // therefore give ".5000" and 5 give ".5", so the digits must not be read as a decimal fraction
    // of a second.
    EXPECT_EQ(NuDateTime(1980, 1, 1, 12, 0, 0, 5000).TimeToString(true), "12:00:00.5000");
    EXPECT_EQ(NuDateTime(1980, 1, 1, 12, 0, 0, 5).TimeToString(true), "12:00:00.5");
    EXPECT_EQ(NuDateTime(1980, 1, 1, 0, 0, 0, 0).TimeToString(true), "00:00:00.0");
    EXPECT_EQ(NuDateTime(5, 1, 1).DateToString(), "0005-01-01");
    // Four digits are the least width of the year, not a limit, so a fifth digit is kept.
    EXPECT_EQ(NuDateTime(12345, 12, 31, 23, 59, 59).ToString(), "12345-12-31 23:59:59");
    // Nothing is validated on the way out either.
    EXPECT_EQ(NuDateTime(2024, 13, 0, 25, 61, 99).ToString(), "2024-13-00 25:61:99");
}

TEST(NuDateTime, ParseDateReadsWhatItCanAndDefaultsTheRest) {
    struct Case {
        const char* text;
        uint16_t year;
        uint8_t month;
        uint8_t day;
    };
    // The fields start as 1980-01-01 and are overwritten from left to right. When the text runs
    // out, the remaining fields keep their defaults, so "2024-03" has day 1. A token without a
    // number is different: it stores 0 and ends the reading, so "2024-x-09" gives month 0 and the
    // 09 is never looked at.
    const std::vector<Case> cases = {
        {"2024-03-05", 2024, 3, 5},
        {"2024-5-6", 2024, 5, 6},          // widths are not enforced
        {"2024-13-45", 2024, 13, 45},      // ranges are not checked
        {"2024-03", 2024, 3, 1},           // the day is not reached
        {"2024", 2024, 1, 1},
        {"", 1980, 1, 1},
        {"2024/03/05", 2024, 1, 1},        // no "-": the year token takes it all, reads 2024
        {"12ab-3x-4y", 12, 3, 4},          // digits stop at the first other character
        {"x", 0, 1, 1},                    // no number: 0, and the reading ends
        {"2024-x-09", 2024, 0, 1},
        {"2024--09", 2024, 0, 1},          // an empty token has no number either
        {"-5-01-01", 0, 1, 1},             // "-" ends the year's token before it starts
    };
    // The four zeros are the time of day, which ParseDate leaves at midnight.
    for (const Case& c : cases)
        ExpectFields(NuDateTime::ParseDate(NuString(c.text)),
                     {c.year, c.month, c.day, 0, 0, 0, 0}, c.text);
}

TEST(NuDateTime, ParseTimeReadsWhatItCanAndDefaultsTheRest) {
    struct Case {
        const char* text;
        uint8_t hour;
        uint8_t minute;
        uint8_t second;
        uint32_t microseconds;
    };
    // Reading stops at the first part without a number, so "12:x:30" loses its seconds. A value
    // too large for a byte is cut, not refused: 300 - 256 = 44. A minus sign is accepted here,
    // unlike in a date where it separates the parts, and -1 becomes 255. The fraction ".5" means 5
    // microseconds, not half a second, and 4294967295 is the largest value its 32 bits hold.
    const std::vector<Case> cases = {
        {"07:08:09", 7, 8, 9, 0},
        {"7:8", 7, 8, 0, 0},
        {"12:30:15.5", 12, 30, 15, 5},      // the fraction is a plain integer
        {"12:00:00.005000", 12, 0, 0, 5000},
        {"25:61:99", 25, 61, 99, 0},
        {"12:x:30", 12, 0, 0, 0},
        {"x:10:20", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
        {"12ab", 12, 0, 0, 0},
        {"12:30:15.4294967295", 12, 30, 15, 4294967295u},
        {"300:00", 44, 0, 0, 0},           // bytes keep the low 8 bits
        {"-1:-2:03", 255, 254, 3, 0},
        {"07:08:09 trailing", 7, 8, 9, 0},
    };
    // The date part is expected to be the default 1980-01-01, since ParseTime reads no date.
    for (const Case& c : cases)
        ExpectFields(NuDateTime::ParseTime(NuString(c.text)),
                     {1980, 1, 1, c.hour, c.minute, c.second, c.microseconds}, c.text);
}

TEST(NuDateTime, ParseReadsTheTextThatToStringWrites) {
    struct Case {
        const char* text;
        Fields fields;
    };
    // White space around the text is dropped first. Date and time are then read independently, so
    // "x 07:08:09" has an unreadable date and still a full time, and "2024-03-05 x" the reverse.
    const std::vector<Case> cases = {
        {"2024-03-05 07:08:09", {2024, 3, 5, 7, 8, 9, 0}},
        {"  \t2024-03-05 07:08\r\n ", {2024, 3, 5, 7, 8, 0, 0}},
        {"2024-03-05 07:08:09.25", {2024, 3, 5, 7, 8, 9, 25}},
        {"x 07:08:09", {0, 1, 1, 7, 8, 9, 0}},
        {"2024-03-05 x", {2024, 3, 5, 0, 0, 0, 0}},
        {"1999-12-31 23:59:59 extra", {1999, 12, 31, 23, 59, 59, 0}},
    };
    for (const Case& c : cases)
        ExpectFields(NuDateTime::Parse(NuString(c.text)), c.fields, c.text);

    // ToString writes no microseconds, so the 777000 are gone after the round trip. GetSeconds
    // still agrees because it leaves them out as well.
    const NuDateTime v(2024, 3, 5, 7, 8, 9, 777000);
    const NuDateTime back = NuDateTime::Parse(v.ToString());
    ExpectFields(back, {2024, 3, 5, 7, 8, 9, 0}, "round trip");
    EXPECT_EQ(back.GetSeconds(), v.GetSeconds());
}

TEST(NuDateTime, ParseRejectsTextsWithoutTheDateTimeShape) {
    // The blanks around "  2024-03-05  " do not count as the separator; only a space between two
    // parts does.
    const std::vector<std::u16string> texts = {
        u"", u"   ", u"\t\r\n", u"2024-03-05", u"  2024-03-05  ", u"2024-03-05\t07:08:09",
        u"2024-03-05\u00A007:08:09",  // only code 32 separates
    };
    for (const std::u16string& text : texts) {
        const NuString value(text.data(), static_cast<int32_t>(text.size()));
        try {
            // Parse must throw here. If it returns, the failure is recorded and the loop goes on
            // with the next text.
            NuDateTime::Parse(value);
            ADD_FAILURE() << NuToStdString(value);
        } catch (const NuException& e) {
            EXPECT_TRUE(e.GetContext().IsEmpty());
            EXPECT_EQ(e.GetMessageText(), "Invalid datetime format.");
            EXPECT_EQ(e.GetCode(), 0);
        }
    }
}

TEST(NuDurationToText, PicksTheTwoLargestUnits) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    // 3600 and 86400 are the limits where the pair of units changes. What is smaller than the
    // second unit is dropped, not rounded: 172799 seconds are one second short of two days and
    // still read "1 days, 23 hours". Negative durations use the minutes form, and the division
    // truncates toward zero, so -61 gives -1 min and -1 sec.
    const std::vector<Case> cases = {
        {0, "0 min, 0 sec"},
        {59, "0 min, 59 sec"},
        {61, "1 min, 1 sec"},
        {3599, "59 min, 59 sec"},
        {3600, "1 hours, 0 min"},
        {3661, "1 hours, 1 min"},
        {86399, "23 hours, 59 min"},
        {86400, "1 days, 0 hours"},
        {90061, "1 days, 1 hours"},
        {172799, "1 days, 23 hours"},
        {int64_t{1000000} * 86400 + 7200, "1000000 days, 2 hours"},
        {-1, "0 min, -1 sec"},
        {-61, "-1 min, -1 sec"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NuDurationToText(c.seconds), c.text) << c.seconds;
}

TEST_F(DurationTranslationTest, TranslatesThePatternButNotTheParseError) {
    // The test keeps no pointer to the new table; it is taken away through
    // NuDestroyTranslationTable in TearDown.
    NuSetTranslationTable(new Translated);
    // The prefix appears once, at the front, so the text is looked up as one whole and not unit by
    // unit.
    EXPECT_EQ(NuDurationToText(90061), "T:1 days, 1 hours");
    EXPECT_EQ(NuDurationToText(3661), "T:1 hours, 1 min");
    EXPECT_EQ(NuDurationToText(59), "T:0 min, 59 sec");
    // Fixed machine forms stay untranslated.
    EXPECT_EQ(NuDateTime(2024, 3, 5, 7, 8, 9).ToString(), "2024-03-05 07:08:09");
    try {
        // A text without a space makes Parse throw, and the message must come without "T:"
        // although a table is installed.
        NuDateTime::Parse(NuString("nospace"));
        ADD_FAILURE();
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetMessageText(), "Invalid datetime format.");
    }
}

TEST(NuDateTime, ClockReadsGiveWholeMillisecondsAndAgree) {
    // The two reads of the C clock enclose the UTC read, so the order of these statements matters
    // for the bounds checked below.
    const std::time_t before = std::time(nullptr);
    const NuDateTime utc = NuDateTime::FromSystemTime();
    const std::time_t after = std::time(nullptr);
    // The default constructor reads the local time.
    const NuDateTime local;

    for (const NuDateTime* v : {&utc, &local}) {
        EXPECT_GE(v->month, 1);
        EXPECT_LE(v->month, 12);
        EXPECT_GE(v->day, 1);
        EXPECT_LE(v->day, 31);
        EXPECT_LE(v->hour, 23);
        EXPECT_LE(v->minute, 59);
        EXPECT_LE(v->second, 59);
        EXPECT_LT(v->microseconds, 1000000u);
        // Microseconds that divide by 1000 mean the clock was read in whole milliseconds.
        EXPECT_EQ(v->microseconds % 1000, 0u);
    }
    // UTC in seconds since 1970 lies between the two reads of the C clock.
    const int64_t unixSeconds = utc.GetSeconds() - int64_t{719162} * 86400;
    // 719162 is the day number of 1970-01-01. Both bounds include equality, because all three
    // values are whole seconds and may fall into the same one.
    EXPECT_GE(unixSeconds, static_cast<int64_t>(before));
    EXPECT_LE(unixSeconds, static_cast<int64_t>(after));
    // Local time differs from UTC by a zone offset (at most 14 hours), plus
    // the time between the reads.
    const int64_t offset = local.GetSeconds() - utc.GetSeconds();
    // Only the upper bound has an extra hour of slack, because the local time is read after the
    // UTC time and can only be late.
    EXPECT_LE(offset, 14 * 3600 + 3600);
    EXPECT_GE(offset, -14 * 3600);
}

TEST(NuDateTime, AFixedClockHoldsBothReadsUntilItIsLetGo) {
    const NuDateTime fixed(1999, 12, 31, 23, 59, 58, 125000);
    // From here on both ways of reading the clock return the fixed value, for the whole program
    // and not just for this test.
    NuDateTime::SetFixedClock(&fixed);
    const NuDateTime local;
    const NuDateTime utc = NuDateTime::FromSystemTime();
    // Passing null brings the real clock back. It is done before the checks, so nothing that
    // follows can leave the clock fixed for other tests.
    NuDateTime::SetFixedClock(nullptr);
    // Local and UTC reads must be identical: no zone offset is applied to a fixed clock.
    for (const NuDateTime* v : {&local, &utc}) {
        EXPECT_EQ(NuToStdString(v->ToString()), "1999-12-31 23:59:58");
        // Compared separately, since ToString leaves the microseconds out.
        EXPECT_EQ(v->microseconds, 125000u);
    }
    // Let go, the system's clock comes back.
    EXPECT_GT(NuDateTime::FromSystemTime().year, 2020);
    // Any year after 2020 tells the running clock from the fixed 1999.
    EXPECT_GT(NuDateTime().year, 2020);
}
