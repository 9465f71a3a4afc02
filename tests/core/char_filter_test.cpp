#include "core/char_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "core/string.h"

namespace {

struct FilterRow {
    const NuCharFilter::Interface* filter;
    const char* name;
    uint8_t category;
    std::u16string accepted;  // every accepted character, for the full scan
};

std::u16string Range(char16_t first, char16_t last) {
    std::u16string s;
    for (char16_t c = first; c <= last; ++c) s.push_back(c);
    return s;
}

TEST(CharFilter, EachFilterAcceptsExactlyItsSetAndReportsItsCategory) {
    const std::u16string lower = Range(u'a', u'z'), upper = Range(u'A', u'Z'), digits = Range(u'0', u'9');
    const FilterRow rows[] = {
        {&NuCharFilter::LettersFilter::Shared, "Letters", 1, lower + upper},
        {&NuCharFilter::IntegerFilter::Shared, "Integer", 2, digits + u"-"},
        {&NuCharFilter::AlphaStrictFilter::Shared, "AlphaStrict", 3, lower + upper + digits},
        {&NuCharFilter::FloatFilter::Shared, "Float", 6, digits + u"-."},
        {&NuCharFilter::AlphaFilter::Shared, "Alpha", 7, lower + upper + digits + u"-. "},
        {&NuCharFilter::IntegerHexaFilter::Shared, "IntegerHexa", 10,
         digits + Range(u'a', u'f') + Range(u'A', u'F')},
    };
    for (const FilterRow& row : rows) {
        uint8_t result = 0;
        EXPECT_EQ(row.filter->GetCategory(result), row.category) << row.name;
        EXPECT_EQ(result, row.category) << row.name;
        // Whole 16-bit characters are tested, so U+0141 is not "A" + 0x100.
        for (uint32_t c = 0; c <= 0xFFFF; ++c) {
            const char16_t ch = static_cast<char16_t>(c);
            const bool expected = row.accepted.find(ch) != std::u16string::npos;
            ASSERT_EQ(row.filter->Accept(ch), expected) << row.name << " U+" << std::hex << c;
        }
    }
}

TEST(CharFilter, AllFilterAcceptsEverything) {
    const NuCharFilter::Interface& all = NuCharFilter::AllFilter::Shared;
    uint8_t result = 0;
    EXPECT_EQ(all.GetCategory(result), 23);
    EXPECT_EQ(result, 23);
    for (uint32_t c = 0; c <= 0xFFFF; ++c) ASSERT_TRUE(all.Accept(static_cast<char16_t>(c))) << c;
}

TEST(CharFilter, IntegerHexaAcceptsFAndSevenButNotMinus) {
    const NuCharFilter::Interface& hexa = NuCharFilter::IntegerHexaFilter::Shared;
    EXPECT_TRUE(hexa.Accept(u'F'));
    EXPECT_TRUE(hexa.Accept(u'7'));
    EXPECT_FALSE(hexa.Accept(u'-'));
}

TEST(StringKeepIf, KeepsAcceptedCharactersInOrder) {
    NuString text(u"Band 1-\u00E9.x_2");
    text.KeepIf(NuCharFilter::AlphaStrictFilter::Shared);
    EXPECT_EQ(NuToStdString(text), "Band1x2");

    NuString number("-1.5e3");
    number.KeepIf(NuCharFilter::FloatFilter::Shared);
    EXPECT_EQ(NuToStdString(number), "-1.53");

    NuString none("abc");
    none.KeepIf(NuCharFilter::IntegerFilter::Shared);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_FALSE(none.IsNarrow());
}

TEST(StringKeepIf, OwnsItsTextAndLeavesOtherValuesAlone) {
    static const char kLiteral[] = "a1b2";
    NuString literal(kLiteral);
    literal.KeepIf(NuCharFilter::AllFilter::Shared);
    EXPECT_FALSE(literal.IsNarrow());
    EXPECT_EQ(NuToStdString(literal), "a1b2");
    EXPECT_STREQ(kLiteral, "a1b2");

    NuString original(u"x9y8");
    NuString copy(original);
    copy.KeepIf(NuCharFilter::LettersFilter::Shared);
    EXPECT_EQ(NuToStdString(copy), "xy");
    EXPECT_EQ(NuToStdString(original), "x9y8");
    EXPECT_EQ(original.GetReferenceCount(), 1u);
    EXPECT_EQ(copy.GetReferenceCount(), 1u);
}

}  // namespace
