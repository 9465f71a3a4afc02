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
    const Case cases[] = {
        {"12.5", 12.5},  {"  -6 dB", -6.0}, {"+3.00 dB", 3.0}, {"1e3", 1000.0},  {"2.5E-2", 0.025},
        {".5", 0.5},     {"5.", 5.0},       {"1e", 1.0},       {"1e+", 1.0},     {"3,5", 3.0},
        {"", 0.0},       {"-", 0.0},        {".", 0.0},        {"abc", 0.0},     {"e5", 0.0},
        {"nan", 0.0},    {"inf", 0.0},      {"-inf", 0.0},     {"infinity", 0.0}, {"0x10", 0.0},
        {"0X1p4", 0.0},  {"--5", 0.0},      {"+-5", 0.0},      {"1e-999", 0.0},  {"\t\n7", 7.0},
        {"0.333333333333", 0.333333333333},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NuDecimalTextToDouble(c.text), c.value) << c.text;
        EXPECT_EQ(NuDecimalTextToDouble(NuString(c.text)), c.value) << c.text;
    }
}

TEST(NuDecimalTextToDouble, TooLargeNumbersAreInfinite) {
    EXPECT_EQ(NuDecimalTextToDouble("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(NuDecimalTextToDouble("-1e999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(NuDecimalTextToDouble(std::string(400, '9').c_str()), std::numeric_limits<double>::infinity());
    EXPECT_EQ(NuDecimalTextToDouble(("0." + std::string(400, '0') + "1").c_str()), 0.0);
    EXPECT_EQ(NuDecimalTextToDouble(("0.000" + std::string(400, '0')).c_str()), 0.0);
    EXPECT_DOUBLE_EQ(NuDecimalTextToDouble(("1" + std::string(300, '0')).c_str()), 1e300);
    EXPECT_EQ(NuDecimalTextToDouble(static_cast<const char*>(nullptr)), 0.0);
}

TEST(NuDecimalTextToDouble, OnlyAsciiCharactersCount) {
    EXPECT_EQ(NuDecimalTextToDouble(NuString(u"\u0661\u0662")), 0.0);  // Arabic-Indic digits
    EXPECT_EQ(NuDecimalTextToDouble(NuString(u"12\u00B0")), 12.0);
    EXPECT_EQ(NuDecimalTextToDouble(NuString(u"\u0430")), 0.0);  // low byte 0x30 is no digit
}

}  // namespace
