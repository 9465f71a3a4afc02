/*
 * Checks two ways of reading decimal text. NuDecimalTextToDouble takes the number a text begins
 * with, ignores the rest and gives 0 when there is none. NuReadDecimalText accepts a text only as
 * a whole, with an optional unit, and reports through its result whether the output was written.
 */
#include "core/decimal_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

TEST(NuDecimalTextToDouble, ReadsTheLeadingDecimalNumber) {
    struct Case {
        const char* text;
        double value;
    };
    // The longest valid start counts. In "1e+" the exponent has no digits and is dropped, which
    // leaves 1; "0x10" ends at the x and gives 0; a comma ends the number. Words such as "nan" and
    // "inf" are not numbers here.
    const Case cases[] = {
        {"12.5", 12.5},  {"  -6 dB", -6.0}, {"+3.00 dB", 3.0}, {"1e3", 1000.0},  {"2.5E-2", 0.025},
        {".5", 0.5},     {"5.", 5.0},       {"1e", 1.0},       {"1e+", 1.0},     {"3,5", 3.0},
        {"", 0.0},       {"-", 0.0},        {".", 0.0},        {"abc", 0.0},     {"e5", 0.0},
        {"nan", 0.0},    {"inf", 0.0},      {"-inf", 0.0},     {"infinity", 0.0}, {"0x10", 0.0},
        {"0X1p4", 0.0},  {"--5", 0.0},      {"+-5", 0.0},      {"1e-999", 0.0},  {"\t\n7", 7.0},
        {"0.333333333333", 0.333333333333},
    };
    for (const Case& c : cases) {
        // The char pointer and NuString overloads must agree on every row.
        EXPECT_EQ(NuDecimalTextToDouble(c.text), c.value) << c.text;
        EXPECT_EQ(NuDecimalTextToDouble(NuString(c.text)), c.value) << c.text;
    }
}

TEST(NuDecimalTextToDouble, TooLargeNumbersAreInfinite) {
    EXPECT_EQ(NuDecimalTextToDouble("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(NuDecimalTextToDouble("-1e999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(NuDecimalTextToDouble(std::string(400, '9').c_str()), std::numeric_limits<double>::infinity());
    // A value too small for a double becomes 0, while one too large becomes infinite.
    EXPECT_EQ(NuDecimalTextToDouble(("0." + std::string(400, '0') + "1").c_str()), 0.0);
    EXPECT_EQ(NuDecimalTextToDouble(("0.000" + std::string(400, '0')).c_str()), 0.0);
    // 301 digits are still within the range of a double, so length alone does not make a number
    // infinite.
    EXPECT_DOUBLE_EQ(NuDecimalTextToDouble(("1" + std::string(300, '0')).c_str()), 1e300);
    // The cast selects the char pointer overload; null reads as 0.
    EXPECT_EQ(NuDecimalTextToDouble(static_cast<const char*>(nullptr)), 0.0);
}

TEST(NuDecimalTextToDouble, OnlyAsciiCharactersCount) {
    EXPECT_EQ(NuDecimalTextToDouble(NuString(u"\u0661\u0662")), 0.0);  // Arabic-Indic digits
    EXPECT_EQ(NuDecimalTextToDouble(NuString(u"12\u00B0")), 12.0);
    EXPECT_EQ(NuDecimalTextToDouble(NuString(u"\u0430")), 0.0);  // low byte 0x30 is no digit
}

// A whole text as one number and nothing else but an optional unit.
TEST(NuReadDecimalText, TheWholeTextIsOneNumberWithItsUnit) {
    // The unit may follow with or without a blank, in either case, or be absent: "+3.00dB", "3 DB
    // " and "3" all pass for "dB". A unit that was not asked for is refused, as is a number beyond
    // the range of a double; one too small is read as 0.
    const struct {
        const char* text;
        const char* unit;
        bool read;
        double value;
    } cases[] = {
        {"12.5", "", true, 12.5},          {" -6 ", "", true, -6.0},        {"+3.00 dB", "dB", true, 3.0},
        {"+3.00dB", "dB", true, 3.0},      {"3 DB ", "dB", true, 3.0},      {"3", "dB", true, 3.0},
        {"1e3 Hz", "Hz", true, 1000.0},    {"50.0%", "%", true, 50.0},      {"1e-999", "", true, 0.0},
        {"", "", false, 0.0},              {"  ", "dB", false, 0.0},        {"dB", "dB", false, 0.0},
        {"abc", "", false, 0.0},           {"3 dB", "", false, 0.0},        {"3 dBs", "dB", false, 0.0},
        {"3 Hz", "dB", false, 0.0},        {"1e999", "", false, 0.0},       {"-1e999 dB", "dB", false, 0.0},
        {"nan", "", false, 0.0},           {"inf", "", false, 0.0},         {"0x10", "", false, 0.0},
        {"1e", "", false, 0.0},            {"1 2", "", false, 0.0},         {"On", "", false, 0.0},
        {"+", "", false, 0.0},             {".", "", false, 0.0},
    };
    for (const auto& c : cases) {
        // No row contains -7, so finding it afterwards shows that a refused text leaves the output
        // untouched.
        double number = -7.0;
        EXPECT_EQ(NuReadDecimalText(NuString(c.text), number, NuString(c.unit)), c.read) << c.text;
        EXPECT_EQ(number, c.read ? c.value : -7.0) << c.text;
    }
    double number = -7.0;
    EXPECT_FALSE(NuReadDecimalText(NuString(std::string(400, '9').c_str()), number));
    EXPECT_FALSE(NuReadDecimalText(NuString(u"12\u00B0"), number));
    // 400 blanks before the digit are skipped, so a long text is not refused for its length.
    EXPECT_TRUE(NuReadDecimalText(NuString((std::string(400, ' ') + "5").c_str()), number));
    EXPECT_EQ(number, 5.0);
}

}  // namespace
