// Checks the platform-independent number conversions against the C library
// of the development build (glibc), whose printf and strtod are exact.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "core/locale.h"
#include "core/string.h"

namespace {

// Mixes four kinds of value, so that the conversions meet NaN, infinities and subnormals as well
// as ordinary sizes.
double RandomDouble(std::mt19937_64& rng) {
    switch (rng() % 4) {
        case 0: {  // any bit pattern
            const uint64_t bits = rng();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        case 1:  // the ranges parameters live in
            // Dropping 11 bits leaves 53, a double's precision; scaling by 2^-53 gives 0 up to 1,
            // then -20000 up to 20000.
            return std::ldexp(static_cast<double>(rng() >> 11), -53) * 40000.0 - 20000.0;
        case 2:  // halfway cases of few decimals
            // Multiples of 1/64 are exact in binary: 8/64 is 0.125, a true tie at two decimals.
            return static_cast<double>(static_cast<int64_t>(rng() % 2000000) - 1000000) / 64.0;
        default:
            return std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 200) - 150);
    }
}

TEST(LocaleReference, DoubleToTextMatchesPrintf) {
    std::mt19937_64 rng(20240611);
    char pattern[16], expected[8192];
    for (int i = 0; i < 200000; ++i) {
        const double v = RandomDouble(rng);
        const uint8_t decimals = static_cast<uint8_t>(rng() % 20);
        // 6 decimals build "%.06f" and 12 build "%.012g", the same switch at ten that DoubleToText
        // makes.
        std::snprintf(pattern, sizeof pattern, "%%.0%d%c", decimals, decimals < 10 ? 'f' : 'g');
        std::snprintf(expected, sizeof expected, pattern, v);
        ASSERT_EQ(NuToStdString(NuGlobalLocale.DoubleToText(v, decimals)), expected)
            << pattern << " of " << v;
    }
}

TEST(LocaleReference, ToDoubleMatchesStrtod) {
    std::mt19937_64 rng(7);
    // The two 2.47e-324 texts lie just below and just above half the smallest subnormal, and
    // 9007199254740993 is 2^53 + 1, a tie between two doubles.
    const char* fixed[] = {"  12", "1e308", "1.8e308", "2e-308", "2.4703282292062327e-324",
                           "2.4703282292062328e-324", "0x1.fffffffffffffp1023", "0x.8p-1074",
                           "nan(123)", "-nanx", "infinit", "9007199254740993",
                           "0.500000000000000166533453693773481063544750213623046875"};
    for (const char* text : fixed) {
        const double a = NuString(text).ToDouble(), b = std::strtod(text, nullptr);
        // NaN is tested apart because its bits may differ; the byte comparison for the rest tells
        // -0.0 from 0.0.
        if (std::isnan(b)) EXPECT_TRUE(std::isnan(a)) << text;
        else EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << text << ": " << a << " vs " << b;
    }
    char text[64];
    for (int i = 0; i < 200000; ++i) {
        const double v = RandomDouble(rng);
        if (!std::isfinite(v)) continue;
        std::snprintf(text, sizeof text, "%.*g", static_cast<int>(rng() % 19) + 1, v);
        const double a = NuString(text).ToDouble(), b = std::strtod(text, nullptr);
        ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << text;
    }
}

}  // namespace
