/*
 * Pins the results of accent folding, comparison without case, number formatting and parsing, and
 * the conversions of strings to bytes. Most tests run a table of rows through NuGlobalLocale or
 * NuString and compare exact results. The comparisons and the reading of UTF-16 numbers build on
 * the accent folding tested first. The last test sends doubles to text and back and condenses both
 * directions into digests, so a change in any digit or bit shows up there even if no table row
 * covers it.
 */
#include "core/locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/accent_table.h"
#include "core/exception.h"
#include "core/string.h"

namespace {

// The largest int32_t as a count, so that the end of the text stops the comparison first.
constexpr int32_t kWhole = 2147483647;

// Reduces a difference to -1, 0 or 1, because the compare functions return the distance between
// two code units and not a fixed value.
int Sign(int32_t v) { return (v > 0) - (v < 0); }

// ---------------------------------------------------------------- accent table

TEST(AccentTable, HoldsTheFoldablePairsInAscendingOrder) {
    // An ASSERT, since the checks below index the table by this size.
    ASSERT_EQ(NuAccentTableSize, 988);
    EXPECT_EQ(NuAccentTable[0].composed, 0x00C0);
    EXPECT_EQ(NuAccentTable[0].base, u'A');
    EXPECT_EQ(NuAccentTable[NuAccentTableSize - 1].composed, 0xFB4E);
    EXPECT_EQ(NuAccentTable[NuAccentTableSize - 1].base, 0x05E4);
    // Strictly ascending order also rules out duplicates, so a character has at most one base.
    for (int i = 1; i < NuAccentTableSize; ++i)
        ASSERT_LT(NuAccentTable[i - 1].composed, NuAccentTable[i].composed) << "row " << i;
    for (const NuAccentPair& p : NuAccentTable) {
        // Hangul syllables and the Balinese letters have decompositions in Unicode but must stay
        // out of the table, so that they fold to themselves.
        EXPECT_FALSE(p.composed >= 0xAC00 && p.composed <= 0xD7A3) << std::hex << p.composed;
        EXPECT_FALSE(p.composed >= 0x1B06 && p.composed <= 0x1B43) << std::hex << p.composed;
        EXPECT_NE(p.composed, 0x0344);
    }
}

TEST(AccentTable, FoldsToTheFirstCharacterOfTheFullDecomposition) {
    // Full decomposition matters for U+01D5: one step gives U with diaeresis, and only the next
    // gives plain "U". U+01E2 stops at U+00C6, which has no entry of its own.
    struct Row {
        char16_t composed, base;
    } rows[] = {
        {0x00C0, u'A'}, {0x00C7, u'C'}, {0x00E9, u'e'},   {0x01D5, u'U'},   {0x01E2, 0x00C6},
        {0x0386, 0x0391}, {0x1E9B, 0x017F}, {0x2260, u'='}, {0xFB4E, 0x05E4},
        // Not in the table: themselves.
        {0x00C6, 0x00C6}, {0x00E6, 0x00E6}, {0x00D7, 0x00D7}, {0xAC00, 0xAC00}, {0x1B06, 0x1B06},
        {0x0344, 0x0344}, {0xFFFF, 0xFFFF}, {u'z', u'z'}, {0x00BF, 0x00BF},
    };
    for (const Row& r : rows) EXPECT_EQ(NuFoldAccent(r.composed), r.base) << std::hex << r.composed;
}

// ---------------------------------------------------------------- comparison

// Every case runs with each side narrow (when it is ASCII) and owned UTF-16.
struct CompareCase {
    const char16_t* a;
    int32_t startA;
    const char16_t* b;
    int32_t startB;
    // The most code units to compare, counted from the start indexes. Zero or a negative count
    // compares nothing and gives 0.
    int32_t count;
    int expectedSign;
};

// Only ASCII text may take the narrow form: a byte from 0x80 up widens as a signed value, so "é"
// as 0xE9 would turn into U+FFE9.
bool IsAscii(const char16_t* s) {
    for (; *s; ++s)
        if (*s >= 0x80) return false;
    return true;
}

// The cast drops the high byte, so the result stands for the text only if IsAscii holds.
std::string Narrow(const char16_t* s) {
    std::string out;
    for (; *s; ++s) out.push_back(static_cast<char>(*s));
    return out;
}

TEST(LocaleCompareNoCase, IgnoresCaseAndAccentsInEveryFormCombination) {
    // Where the sign is not obvious, it follows from the code units: U+00C6 minus U+00E6 is -32,
    // and "xxABCq" from index 2 with count 4 gets as far as "q" against "z", which is negative.
    const CompareCase cases[] = {
        {u"Equalizer", 0, u"EQUALIZER", 0, kWhole, 0},
        {u"R\u00E9sum\u00E9", 0, u"resume", 0, kWhole, 0},
        {u"\u00C4rger", 0, u"\u00E4RGER", 0, kWhole, 0},
        {u"a", 0, u"b", 0, kWhole, -1},
        {u"B", 0, u"a", 0, kWhole, 1},
        {u"abc", 0, u"abcd", 0, kWhole, -1},
        {u"abcd", 0, u"ABC", 0, kWhole, 1},
        {u"", 0, u"", 0, kWhole, 0},
        {u"", 0, u"a", 0, kWhole, -1},
        // "_" sorts before every letter, capitals included.
        {u"_x", 0, u"ax", 0, kWhole, -1},
        {u"_x", 0, u"Ax", 0, kWhole, -1},
        {u"Zeta", 0, u"_", 0, kWhole, 1},
        // "é" sorts with "e".
        {u"\u00E9t\u00E9", 0, u"ETE", 0, kWhole, 0},
        {u"\u00E9a", 0, u"eb", 0, kWhole, -1},
        // Letters without a table entry keep their case.
        {u"\u00C6", 0, u"\u00E6", 0, kWhole, -1},
        // Start indexes and counts.
        {u"xxABCq", 2, u"abcz", 0, 3, 0},
        {u"xxABCq", 2, u"abcz", 0, 4, -1},
        {u"Name", 0, u"NAMES", 0, 4, 0},
        {u"abc", 0, u"xyz", 0, 0, 0},
        {u"abc", 0, u"xyz", 0, -5, 0},
        {u"abc", 3, u"", 0, kWhole, 0},
    };
    for (const CompareCase& c : cases) {
        // Bit 0 makes a narrow and bit 1 makes b narrow, so 0 is both in UTF-16 and 3 is both
        // narrow.
        for (int form = 0; form < 4; ++form) {
            const bool narrowA = (form & 1) != 0, narrowB = (form & 2) != 0;
            if ((narrowA && !IsAscii(c.a)) || (narrowB && !IsAscii(c.b))) continue;
            // These strings must outlive a and b, because a narrow NuString can keep pointing at
            // the bytes it was built from.
            const std::string na = Narrow(c.a), nb = Narrow(c.b);
            NuString a = narrowA ? NuString(na.c_str()) : NuString(c.a);
            NuString b = narrowB ? NuString(nb.c_str()) : NuString(c.b);
            // Makes sure that the form under test is the one really in use; otherwise a
            // combination could pass without being run.
            ASSERT_EQ(a.IsNarrow(), narrowA);
            EXPECT_EQ(Sign(NuGlobalLocale.CompareNoCase(a, c.startA, b, c.startB, c.count)), c.expectedSign)
                << NuToStdString(a) << " vs " << NuToStdString(b) << " form " << form;
        }
    }
}

TEST(LocaleCompareNoCase, ReturnsTheDifferenceOfTheFoldedCodeUnits) {
    // The terminator minus "d".
    EXPECT_EQ(NuGlobalLocale.CompareNoCase(NuString("abc"), 0, NuString("abcd"), 0, kWhole), -'d');
    // "D" folds to "d", and "d" minus "c" is 1.
    EXPECT_EQ(NuGlobalLocale.CompareNoCase(NuString(u"ABD"), 0, NuString("abc"), 0, kWhole), 1);
    // "A" is compared as "a" (0x61), which gives -2. Folding to capitals would give 0x5F - 0x41
    // and put "_" after the letters.
    EXPECT_EQ(NuGlobalLocale.CompareNoCase(NuString("_"), 0, NuString("A"), 0, kWhole), 0x5F - 0x61);
}

TEST(LocaleCompareNoCase, ClampsStartIndexesToTheText) {
    // A start beyond the end compares as the empty remainder.
    EXPECT_EQ(NuGlobalLocale.CompareNoCase(NuString("abc"), 10, NuString(""), 0, kWhole), 0);
    // Start 99 becomes 3, the end of the text, so the terminator meets "a".
    EXPECT_LT(NuGlobalLocale.CompareNoCase(NuString(u"abc"), 99, NuString("a"), 0, kWhole), 0);
    // A negative start counts as 0.
    EXPECT_EQ(NuGlobalLocale.CompareNoCase(NuString("abc"), -4, NuString("ABC"), 0, kWhole), 0);
}

TEST(CompareFunctions, NoAccentFamilyKeepsCase) {
    EXPECT_EQ(NuCompareNoAccent16x16(u"\u00C4", u"A", kWhole), 0);
    EXPECT_NE(NuCompareNoAccent16x16(u"a", u"A", kWhole), 0);
    EXPECT_EQ(NuCompareNoAccent16x16(u"a", u"A", kWhole), 'a' - 'A');
    EXPECT_EQ(NuCompareNoAccent16x8(u"R\u00E9sum\u00E9", "Resume", kWhole), 0);
    // Accents are ignored but case is not, so "r" against "R" already differs.
    EXPECT_NE(NuCompareNoAccent8x16("resume", u"R\u00E9sum\u00E9", kWhole), 0);
    EXPECT_EQ(NuCompareNoAccent8x8("abc", "abc", kWhole), 0);
    EXPECT_LT(NuCompareNoAccent8x8("abc", "abd", kWhole), 0);
    // Count 2 ends the comparison before "c" meets "d".
    EXPECT_EQ(NuCompareNoAccent8x8("abc", "abd", 2), 0);
}

TEST(CompareFunctions, NoCaseFamilyStopsAtTheTerminatorOrCount) {
    EXPECT_EQ(NuCompareNoCase8x8("HELLO", "hello", kWhole), 0);
    EXPECT_EQ(NuCompareNoCase8x16("HELLO", u"h\u00E9llo", kWhole), 0);
    EXPECT_EQ(NuCompareNoCase16x8(u"\u00C9", "e", kWhole), 0);
    // The zero inside both literals ends the texts, so "x" and "y" are not reached although the
    // count would allow it.
    EXPECT_EQ(NuCompareNoCase16x16(u"ab\0x", u"AB\0y", kWhole), 0);
    EXPECT_EQ(NuCompareNoCase8x8("abcX", "ABCY", 3), 0);
}

// The byte 0xC0 is -64 when signed, and -64 in 16 bits is 0xFFC0. The result has to be the same
// where plain char is unsigned.
TEST(CompareFunctions, NarrowBytesWidenAsSignedBytes) {
    // 0xC0 as a narrow byte is U+FFC0, not U+00C0, so it does not fold to "A".
    EXPECT_GT(NuCompareNoCase8x16("\xC0", u"\u00C0", kWhole), 0);
    EXPECT_EQ(NuCompareNoCase8x16("\xC0", u"\uFFC0", kWhole), 0);
}

// ---------------------------------------------------------------- integers

TEST(LocaleIntegerToText, FormatsDigitsFillAndSign) {
    struct Row {
        int64_t value;
        // width is the least number of digits, not a limit: 12345 with width 2 is written whole.
        // The sign comes on top and stands before the fill, so -5 with width 3 gives "-005".
        uint8_t radix, width;
        char16_t fill;
        const char* expected;
    } rows[] = {
        {255, 16, 4, u'0', "00FF"},
        {0, 10, 0, u'0', "0"},
        {0, 16, 3, u' ', "  0"},
        {-42, 10, 0, u'0', "-42"},
        {-5, 10, 3, u'0', "-005"},
        {12345, 10, 2, u'0', "12345"},
        {5, 2, 0, u'0', "101"},
        {8, 8, 0, u'0', "10"},
        {-255, 16, 0, u'0', "-FF"},
        {INT64_MAX, 10, 0, u'0', "9223372036854775807"},
        {INT64_MIN, 10, 0, u'0', "-9223372036854775808"},
        {INT64_MIN, 16, 0, u'0', "-8000000000000000"},
        {7, 10, 5, u'*', "****7"},
    };
    // The INT64_MIN rows need the magnitude 2^63, which does not fit int64_t, so it has to be
    // formed as an unsigned value.
    for (const Row& r : rows)
        EXPECT_EQ(NuToStdString(NuGlobalLocale.IntegerToText(r.value, r.radix, r.width, r.fill)), r.expected)
            << r.value << " radix " << int(r.radix);
}

TEST(LocaleIntegerToText, WritesEveryBinaryDigitOfWideValues) {
    EXPECT_EQ(NuToStdString(NuGlobalLocale.UnsignedToText(UINT64_MAX, 2, 0, u'0')), std::string(64, '1'));
    EXPECT_EQ(NuToStdString(NuGlobalLocale.IntegerToText(INT64_MIN, 2, 0, u'0')),
              "-1" + std::string(63, '0'));
    // A width above 64 exceeds the longest binary number, so the room for the text must follow the
    // width as well as the digits.
    EXPECT_EQ(NuToStdString(NuGlobalLocale.UnsignedToText(1, 2, 70, u'0')), std::string(69, '0') + "1");
}

TEST(LocaleIntegerToText, UnsignedHasNoSign) {
    // The same 64 bits read as signed would be -1.
    EXPECT_EQ(NuToStdString(NuGlobalLocale.UnsignedToText(UINT64_MAX, 10, 0, u'0')), "18446744073709551615");
    EXPECT_EQ(NuToStdString(NuGlobalLocale.UnsignedToText(0xABCDEF, 16, 8, u'0')), "00ABCDEF");
}

TEST(LocaleIntegerToText, RefusesRadixesOutsideTwoToSixteen) {
    // 1 and 17 are the nearest values outside the accepted range; 0 and 255 are the ends of
    // uint8_t.
    for (uint8_t radix : {0, 1, 17, 255}) {
        try {
            NuGlobalLocale.IntegerToText(10, radix, 0, u'0');
            // Reached only if no exception was thrown, which makes a missing refusal a failure.
            ADD_FAILURE() << "radix " << int(radix);
        } catch (const NuException& e) {
            EXPECT_EQ(e.GetCode(), kNuErrorInvalidArgument);
            EXPECT_EQ(NuToStdString(e.GetMessageText()), "Invalid radix.");
        }
    }
}

TEST(StringNumbers, FromIntegerUnsignedAndAddress) {
    EXPECT_EQ(NuToStdString(NuString::FromInteger(-42)), "-42");
    EXPECT_EQ(NuToStdString(NuString::FromInteger(42, 10, 5, u'0')), "00042");
    EXPECT_EQ(NuToStdString(NuString::FromInteger(255, 16)), "FF");
    EXPECT_EQ(NuToStdString(NuString::FromUnsigned(255, 16, 4, u'0')), "00FF");
    // An address is padded to 16 digits, four bits each, so that all 64 bits show even for small
    // values.
    EXPECT_EQ(NuToStdString(NuString::FromAddress(255)), "00000000000000FF");
    EXPECT_EQ(NuString::FromAddress(255).GetLength(), 16);
    EXPECT_EQ(NuToStdString(NuString::FromAddress(0xDEADBEEFCAFEBABEull)), "DEADBEEFCAFEBABE");
    EXPECT_EQ(NuToStdString(NuString::FromAddress(0)), "0000000000000000");
}

TEST(LocaleTextToInteger, ReadsSignAndDigitsOfTheRadix) {
    struct Row {
        const char16_t* text;
        int32_t radix;
        int64_t expected;
        // Code units consumed, the minus sign included: "-ff" gives 3. A lone "-" gives 1 with
        // value 0, while "+1" gives 0 because a plus sign is not accepted.
        int32_t count;
    } rows[] = {
        {u"12ab", 10, 12, 2},
        {u"-ff", 16, -255, 3},
        {u"xyz", 10, 0, 0},
        {u"", 10, 0, 0},
        {u"-", 10, 0, 1},
        {u"--1", 10, 0, 1},
        {u"+1", 10, 0, 0},
        {u" 1", 10, 0, 0},
        {u"1A", 10, 1, 1},
        {u"FFz", 16, 255, 2},
        {u"Ab", 16, 171, 2},
        {u"777", 8, 511, 3},
        {u"19", 8, 1, 1},
        {u"101", 2, 5, 3},
        {u"12", 2, 1, 1},
        {u"9223372036854775807", 10, INT64_MAX, 19},
        {u"-9223372036854775808", 10, INT64_MIN, 20},
        // Beyond 64 bits the arithmetic wraps.
        {u"18446744073709551615", 10, -1, 20},
        {u"\uFF11", 10, 0, 0},
    };
    // Reading stops at the first character that is no digit of the radix: "19" in radix 8 gives 1
    // after one character. In the wrapping row, 2^64 - 1 keeps all its bits and reads as -1.
    for (const Row& r : rows) {
        // No row expects -7, so a count that was not written shows up.
        int32_t count = -7;
        EXPECT_EQ(NuGlobalLocale.TextToInteger(NuString(r.text), r.radix, &count), r.expected)
            << NuToStdString(NuString(r.text));
        EXPECT_EQ(count, r.count) << NuToStdString(NuString(r.text));
    }
    EXPECT_EQ(NuGlobalLocale.TextToInteger(NuString("-42x"), 10), -42);
    // The count is optional: it may be left out, as above, or be null.
    EXPECT_EQ(NuGlobalLocale.TextToInteger(NuString("ff"), 16, nullptr), 255);
}

TEST(CharToDigit, ConvertsHexadecimalDigitsAndRefusesTheRest) {
    const char16_t digits[] = u"0123456789ABCDEFabcdef";
    const int32_t values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
    for (int i = 0; digits[i]; ++i) EXPECT_EQ(NuCharToDigit(digits[i]), values[i]);
    // Mostly the neighbours of the accepted ranges: "/" and ":" enclose the digits, "@" and "G"
    // the capitals, "`" and "g" the small letters. TextToInteger merely stops at such characters,
    // whereas this function throws.
    for (char16_t c : {u'g', u'G', u' ', u'-', u'/', u':', u'@', u'`', u'\0', u'\uFF10'}) {
        try {
            NuCharToDigit(c);
            ADD_FAILURE() << "accepted " << int(c);
        } catch (const NuException& e) {
            EXPECT_EQ(NuToStdString(e.GetMessageText()), "Invalid character to be converted to a number.");
            EXPECT_EQ(e.GetCode(), kNuErrorGeneral);
            EXPECT_TRUE(e.GetContext().IsEmpty());
        }
    }
}

// ---------------------------------------------------------------- doubles

TEST(LocaleDoubleToText, FixedBelowTenDecimalsGeneralFromTen) {
    struct Row {
        double value;
        // Below ten this counts digits after the point; from ten it counts significant digits, as
        // "%g" does. So 123456789012345 with 12 becomes 1.23456789012e+14, and 100 with 12 is
        // "100" without trailing zeros.
        uint8_t decimals;
        const char* expected;
    } rows[] = {
        {0.70710678118654752, 6, "0.707107"},
        {1.0, 9, "1.000000000"},
        {1.5, 0, "2"},
        {2.5, 0, "2"},   // the exact binary value is halfway: to even, as printf does
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        {-0.0, 2, "-0.00"},
        {-3.14159, 3, "-3.142"},
        {1e21, 1, "1000000000000000000000.0"},
        {1e-7, 4, "0.0000"},
        {0.1, 12, "0.1"},
        {1.0 / 3.0, 12, "0.333333333333"},
        {2.0 / 3.0, 12, "0.666666666667"},
        {123456789012345.0, 12, "1.23456789012e+14"},
        {100.0, 12, "100"},
        {1e-5, 12, "1e-05"},
        {0.0001, 12, "0.0001"},
        {1e300, 12, "1e+300"},
        {-2.5e-310, 12, "-2.5e-310"},
        {3.14159, 10, "3.14159"},
        {0.1, 17, "0.10000000000000001"},
        {440.0 * 1.189207115002721, 12, "523.251130601"},
        {std::numeric_limits<double>::infinity(), 2, "inf"},
        {-std::numeric_limits<double>::infinity(), 12, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), 6, "nan"},
    };
    // The tie rows show rounding to even: 0.125 lies between 0.12 and 0.13 and gives 0.12, while
    // 0.375 gives 0.38.
    for (const Row& r : rows)
        EXPECT_EQ(NuToStdString(NuGlobalLocale.DoubleToText(r.value, r.decimals)), r.expected)
            << r.value << " with " << int(r.decimals);
    EXPECT_EQ(NuToStdString(NuString::FromDouble(0.70710678118654752, 6)), "0.707107");
    EXPECT_EQ(NuToStdString(NuString::FromDouble(20000.0, 12)), "20000");
}

TEST(LocaleTimeToText, MillisecondsWithDecimalsByMagnitude) {
    // The smaller the time, the more decimals: 0.05 ms gets three, 0.1 ms two, 5 ms one and 10 ms
    // none. For the ties, 62.5 floors to 62 and plus one gives 63; -62.5 floors to -63 and plus
    // one gives -62.
    struct Row {
        double seconds;
        const char* expected;
    } rows[] = {
        {0.0, "0 ms"},
        {-0.0, "0 ms"},
        {1e-51, "0 ms"},
        {0.00005, "0.050 ms"},
        {-0.00005, "-0.050 ms"},
        {0.0001, "0.10 ms"},
        {0.0005, "0.50 ms"},
        {0.005, "5.0 ms"},
        {0.0123, "12 ms"},
        {1.5, "1500 ms"},
        // Halves round up, also below zero (floor plus one).
        {0.0625, "63 ms"},
        {-0.0625, "-62 ms"},
        {0.01, "10 ms"},
        {3600.0, "3600000 ms"},
        {std::numeric_limits<double>::infinity(), "inf ms"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(NuToStdString(NuGlobalLocale.TimeToText(r.seconds)), r.expected) << r.seconds;
}

TEST(StringToDouble, ReadsTheLeadingNumberLikeAtof) {
    // Only the longest valid start of the text counts. "1e" has no exponent digits, so it reads as
    // 1, and "0x" without a hexadecimal digit reads as its leading 0. Text without a number gives
    // 0.0 and no error.
    struct Row {
        const char* text;
        double expected;
    } rows[] = {
        {"3.25", 3.25},
        {"  -1.5e3xyz", -1500.0},
        {"\t\n+7", 7.0},
        {"abc", 0.0},
        {"", 0.0},
        {"-", 0.0},
        {"+-1", 0.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"0x1p4", 16.0},
        {"0X1.8", 1.5},
        {"0x", 0.0},
        {"0xg", 0.0},
        {"0.1", 0.1},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"4.9406564584124654e-324", 4.9406564584124654e-324},
        {"1e-400", 0.0},
        {"0.000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "01", 0.0},
        {"2.5e-3 ms", 0.0025},
    };
    for (const Row& r : rows) EXPECT_EQ(NuString(r.text).ToDouble(), r.expected) << r.text;

    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(NuString("1e400").ToDouble(), inf);
    EXPECT_EQ(NuString("-1e400").ToDouble(), -inf);
    // 401 digits without an exponent must overflow to infinity just as "1e400" does.
    EXPECT_EQ(NuString(("1" + std::string(400, '0')).c_str()).ToDouble(), inf);
    EXPECT_EQ(NuString("0x1p2000").ToDouble(), inf);
    EXPECT_EQ(NuString("0x1p-2000").ToDouble(), 0.0);
    EXPECT_EQ(NuString("Infinity").ToDouble(), inf);
    EXPECT_EQ(NuString("-INF").ToDouble(), -inf);
    EXPECT_TRUE(std::isnan(NuString("nan").ToDouble()));
    // -0.0 equals 0.0 in a comparison, so only the sign bit can show that the minus was kept.
    EXPECT_TRUE(std::signbit(NuString("-0").ToDouble()));
}

TEST(StringToDouble, ReadsOwnedTextThroughItsFoldedForm) {
    EXPECT_EQ(NuString(u"2.5").ToDouble(), 2.5);
    EXPECT_EQ(NuString(u"-12.75 dB").ToDouble(), -12.75);
    // "é" folds to "e", so this is an exponent.
    EXPECT_EQ(NuString(u"1\u00E92").ToDouble(), 100.0);
}

TEST(StringToDouble, ReadsBackWhatFromDoubleWrites) {
    const double values[] = {0.1, -523.2511306011972, 1.3010299956639813, 632.4555320336759, 1e-9, 12345.678};
    for (double v : values) {
        // Here 12 means significant digits, so rounding changes a value by at most 5e-12 of its
        // size, within the 1e-11 allowed below.
        const double back = NuString::FromDouble(v, 12).ToDouble();
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-11) << v;
    }
}

// ---------------------------------------------------------------- 8-bit forms

std::string Bytes(NuMemoryBlock* block) {
    // Copies before the release, as the data may go away with the block. Passing the size keeps
    // zero bytes in the text. The caller hands over its block and must not use it afterwards.
    std::string out(reinterpret_cast<const char*>(block->GetData()), block->GetSize());
    NuMemoryBlock::Release(block);
    return out;
}

TEST(StringFoldedForms, FoldsAccentsAndKeepsTheLowByte) {
    const NuString resume(u"R\u00E9sum\u00E9");
    // The argument says whether a terminator is included in the size: six bytes without it, seven
    // with it.
    EXPECT_EQ(Bytes(resume.ToASCIIFolded(false)), "Resume");
    // Length 7 takes in the literal's own terminator as the last byte.
    EXPECT_EQ(Bytes(resume.ToASCIIFolded(true)), std::string("Resume", 7));
    EXPECT_EQ(Bytes(resume.ToNarrow(true)), std::string("Resume", 7));
    // No entry: the low byte itself. U+0386 folds to U+0391, whose low byte is 0x91.
    EXPECT_EQ(Bytes(NuString(u"\u00C6\u0386\u20AC").ToASCIIFolded(false)), "\xC6\x91\xAC");
    // Narrow bytes come out unchanged, high ones included.
    EXPECT_EQ(Bytes(NuString("a\xE9\xC0").ToASCIIFolded(false)), "a\xE9\xC0");
    EXPECT_EQ(Bytes(NuString(u"").ToASCIIFolded(false)), "");
    // Even an empty text yields one byte when the terminator is asked for.
    EXPECT_EQ(Bytes(NuString(u"").ToASCIIFolded(true)), std::string(1, '\0'));
}

TEST(StringFoldedForms, NarrowTextLendsItsOwnBytes) {
    // The block points straight at this array instead of a copy, so the array has to live as long
    // as the block.
    static const char kText[] = "abc";
    const NuString text(kText);
    NuMemoryBlock* block = text.ToNarrow(true);
    EXPECT_TRUE(block->GetBuffer().IsBorrowed());
    EXPECT_EQ(block->GetData(), reinterpret_cast<const uint8_t*>(kText));
    // Three letters and the terminator that already follows them in the literal, which is why
    // lending works here without a copy.
    EXPECT_EQ(block->GetSize(), 4u);
    // Each conversion returns a block that the caller must release, so this happens before the
    // pointer is reused.
    NuMemoryBlock::Release(block);

    block = text.ToNarrow(false);
    EXPECT_EQ(block->GetSize(), 3u);
    NuMemoryBlock::Release(block);

    block = text.ToASCIIFolded(true);
    // The folded form is a block of its own even for plain ASCII, where folding changes nothing.
    EXPECT_FALSE(block->GetBuffer().IsBorrowed());
    EXPECT_NE(block->GetData(), reinterpret_cast<const uint8_t*>(kText));
    NuMemoryBlock::Release(block);
}

}  // namespace

namespace {

// Both builds must write and read numbers identically: a digest over many
// conversions of a fixed pseudo-random sequence, taken from the native build
// (checked there against the C library) and expected on every platform.
uint64_t Fnv(uint64_t h, const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // Each byte is mixed in by XOR and then a multiplication that wraps at 64 bits, so the order
    // of the bytes counts. Passing the previous result as h chains many calls into one digest.
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

TEST(LocaleDigest, NumberTextsAreTheSameOnEveryPlatform) {
    // The C++ standard fixes the output of this engine but not that of its distributions, so
    // values are derived from raw draws. Adding, removing or reordering a draw changes both
    // digests.
    std::mt19937_64 rng(99);
    uint64_t written = 14695981039346656037ull, read = 14695981039346656037ull;
    for (int i = 0; i < 50000; ++i) {
        const uint64_t bits = rng();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        // Odd rounds use moderate sizes, a 53-bit integer times 2^-80 to 2^39; even rounds keep
        // the raw bits, NaN and infinity included.
        if (i % 2) v = std::ldexp(static_cast<double>(bits >> 11), static_cast<int>(rng() % 120) - 80);
        const uint8_t decimals = static_cast<uint8_t>(rng() % 18);
        const std::string text = NuToStdString(NuGlobalLocale.DoubleToText(v, decimals));
        written = Fnv(written, text.data(), text.size());
        const double back = NuString(text.c_str()).ToDouble();
        // Hashes the double's bytes as they lie in memory, so the expected digest also depends on
        // the byte order of the machine.
        read = Fnv(read, &back, sizeof back);
    }
    EXPECT_EQ(written, 9992343004891587859ull);
    EXPECT_EQ(read, 16397484633672075341ull);
}

}  // namespace
