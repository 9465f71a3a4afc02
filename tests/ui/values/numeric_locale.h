#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

// The name of a C runtime locale whose decimal point is a comma.
const char* NuTestCommaLocaleName();

// Runs each test of a suite twice: with the classic numeric locale and with
// a decimal-comma one set in the C runtime (as a host may set it), since no
// value text may depend on it.
class NuNumericLocaleTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        saved_ = std::setlocale(LC_NUMERIC, nullptr);
        if (GetParam()) {
            ASSERT_NE(std::setlocale(LC_NUMERIC, NuTestCommaLocaleName()), nullptr)
                << "locale " << NuTestCommaLocaleName() << " is missing (scripts/setup.sh generates it)";
            ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        }
    }
    void TearDown() override { std::setlocale(LC_NUMERIC, saved_.c_str()); }

private:
    std::string saved_;
};

#define NU_NUMERIC_LOCALE_SUITE(suite)                                                   \
    INSTANTIATE_TEST_SUITE_P(Locales, suite, ::testing::Values(false, true),             \
                             [](const ::testing::TestParamInfo<bool>& info) {            \
                                 return std::string(info.param ? "DecimalComma" : "Classic"); \
                             })
