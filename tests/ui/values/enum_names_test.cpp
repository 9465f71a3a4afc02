/*
 * Checks the tables that turn enumeration values into identifiers and back, both the program's own
 * tables and small ones made here. ExpectTable sends a table through three checks: its identifiers
 * read back in several letter cases, its buckets and chains are complete, and texts that name
 * nothing give the fallback. Further tests pin counts and single values, the hash formula, the
 * choice of the hashed prefix, the order of a chain and the first parse from many threads. The
 * program's tables are shared by all tests here and build their hash record on demand, so a test
 * about building uses a table of its own or compares the state before and after.
 */
#include "ui/values/enum_names.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ui/values/filter_type_names.h"

namespace {

// The length is passed on, so a zero character inside the text does not end it. One of the hostile
// texts depends on this.
NuString Wide(const std::u16string& text) { return NuString(text.c_str(), static_cast<int32_t>(text.size())); }

// The cast through unsigned char makes byte 0xE9 into U+00E9. A signed char would be extended to
// U+FFE9.
std::u16string Widen(const char* text) {
    std::u16string result;
    for (const char* p = text; *p; ++p)
        result.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    return result;
}

// Upper and Lower change ASCII letters alone, 32 apart, and leave digits, spaces and brackets as
// they are.
std::u16string Upper(std::u16string text) {
    for (char16_t& c : text)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
    return text;
}

std::u16string Lower(std::u16string text) {
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    return text;
}

// Every other letter flipped.
std::u16string Mixed(std::u16string text) {
    // Small letters at even places become capitals and capitals at odd places become small:
    // "Germany" turns into "GeRmAnY".
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t& c = text[i];
        if (i % 2 == 0 && c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
        else if (i % 2 == 1 && c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    }
    return text;
}

// The table's record after Build: every bucket holds one identifier, each
// identifier once, and the chain from its home bucket reaches it.
template <int32_t N>
void ExpectWellBuilt(const NuEnumIdentifierHash<N>& table, const char* label) {
    SCOPED_TRACE(label);
    // The prefix is the number of leading characters that are hashed, and one longer than the
    // longest identifier would add nothing. A table of empty identifiers has prefix 1 and longest
    // length 0, so it cannot be passed to this function.
    int32_t maxLength = 0;
    for (int32_t i = 0; i < N; ++i)
        maxLength = std::max<int32_t>(maxLength, static_cast<int32_t>(std::strlen(table.GetName(i))));
    EXPECT_GE(table.GetPrefix(), 1);
    EXPECT_LE(table.GetPrefix(), maxLength);
    // Asked after GetPrefix, which builds a table that has not been parsed yet.
    EXPECT_TRUE(table.IsBuilt());

    // N buckets hold N identifiers, so a count of exactly 1 for each means that none is missing
    // and none is held twice.
    std::vector<int> held(N, 0);
    for (int32_t b = 0; b < N; ++b) {
        const int32_t value = table.GetFirst(b);
        // These two must stop the function, since value is the index into held just below.
        ASSERT_GE(value, 0);
        ASSERT_LT(value, N);
        ++held[value];
        // A next of N ends the chain, so N is allowed here though it is no bucket.
        const int32_t next = table.GetNext(b);
        EXPECT_TRUE(next >= 0 && next <= N) << "bucket " << b;
    }
    for (int32_t i = 0; i < N; ++i)
        EXPECT_EQ(held[i], 1) << table.GetName(i);

    // Walks each identifier's chain as a lookup has to: from the home bucket along the links until
    // the bucket that holds it.
    for (int32_t i = 0; i < N; ++i) {
        int32_t bucket = table.GetHomeBucket(i);
        bool reached = false;
        // The limit on steps ends the walk if the links form a ring, and the identifier then
        // counts as not reached.
        for (int32_t steps = 0; steps <= N && bucket < N; ++steps) {
            if (table.GetFirst(bucket) == i) {
                reached = true;
                break;
            }
            bucket = table.GetNext(bucket);
        }
        EXPECT_TRUE(reached) << table.GetName(i);
    }
}

// Each identifier reads back in any letter case, borrowed or owned; the
// texts outside the table are empty.
template <int32_t N>
void ExpectRoundTrips(const NuEnumIdentifierHash<N>& table, const char* label) {
    // Identifiers must differ by more than letter case here, since each has to parse to its own
    // index. The tables with repeated identifiers below therefore go to ExpectWellBuilt alone.
    SCOPED_TRACE(label);
    for (int32_t i = 0; i < N; ++i) {
        const char* name = table.GetName(i);
        // Widen reads through this pointer, so a null has to end the function first.
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(table.ToText(i), NuString(name));
        EXPECT_TRUE(table.ToText(i).IsNarrow()) << "borrowed from the table";
        // Parsed as narrow text here and as UTF-16 below, since both kinds have to reach the same
        // bucket.
        EXPECT_EQ(table.Parse(NuString(name)), i) << name;
        const std::u16string wide = Widen(name);
        EXPECT_EQ(table.Parse(Wide(wide)), i) << name;
        EXPECT_EQ(table.Parse(Wide(Upper(wide))), i) << name;
        EXPECT_EQ(table.Parse(Wide(Lower(wide))), i) << name;
        EXPECT_EQ(table.Parse(Wide(Mixed(wide))), i) << name;
    }
    // One below the range, one past it and the largest int32_t. ToText gives an empty text for
    // these, while GetName gives null.
    EXPECT_TRUE(table.ToText(-1).IsEmpty());
    EXPECT_TRUE(table.ToText(N).IsEmpty());
    EXPECT_TRUE(table.ToText(2147483647).IsEmpty());
    EXPECT_EQ(table.GetName(N), nullptr);
}

// Texts that name nothing take the fallback.
template <int32_t N>
void ExpectHostileTextsFallBack(const NuEnumIdentifierHash<N>& table, const char* label) {
    SCOPED_TRACE(label);
    // Finds identifiers by comparing with each in turn, without the table's hash, so the check
    // does not lean on what it tests.
    const auto namesIdentifier = [&table](const std::u16string& text) {
        for (int32_t i = 0; i < N; ++i)
            if (Lower(Widen(table.GetName(i))) == Lower(text))
                return true;
        return false;
    };
    // Among these are an unpaired surrogate and texts far longer than an identifier. They have to
    // end in the fallback like an ordinary unknown word.
    std::vector<std::u16string> hostile = {u"",     u" ",    u"nan", u"-inf",   u"1e999",
                                           u"0x10", u"-",    u"\t\r\n", std::u16string(1, static_cast<char16_t>(0xD800)), u"\uFFFF\u00E9",
                                           std::u16string(400, u'9'), std::u16string(100000, u'a')};
    for (int32_t i = 0; i < N; ++i) {
        const std::u16string wide = Widen(table.GetName(i));
        // Spaces are not trimmed and a longer text does not match by its beginning: "Hann " and
        // "Hannx" are both unknown.
        hostile.push_back(wide + u" ");
        hostile.push_back(u" " + wide);
        hostile.push_back(wide + u"x");
        if (wide.size() > 1)
            hostile.push_back(wide.substr(0, wide.size() - 1));
        // A zero character does not end the text.
        hostile.push_back(wide + std::u16string(1, u'\0') + u"x");
    }
    for (const std::u16string& text : hostile) {
        // Among the filter types, for example, "LowPass6" without its last character is "LowPass",
        // which rightly parses to 3 and not to the fallback.
        if (namesIdentifier(text))
            continue;  // (a shortened identifier may be another one: "Switch")
        // The message is cut to 40 characters because one of the texts has 100000.
        EXPECT_EQ(table.Parse(Wide(text)), table.GetFallback()) << NuToStdString(Wide(text)).substr(0, 40);
    }
}

// The round trips run first, so the record is checked after Parse has used it.
template <int32_t N>
void ExpectTable(const NuEnumIdentifierHash<N>& table, const char* label) {
    ExpectRoundTrips(table, label);
    ExpectWellBuilt(table, label);
    ExpectHostileTextsFallBack(table, label);
}

// N comes from each table's type, so a table that grows is covered in full without a change here.
TEST(EnumNamesTest, EveryTableRoundTripsAndIsWellBuilt) {
    ExpectTable(NuRangeModeNames, "range mode");
    ExpectTable(NuMultiParameterModeNames, "multiparameter mode");
    ExpectTable(NuMultiParameterValueModeNames, "multiparameter value mode");
    ExpectTable(NuNoteControllerModeNames, "note controller mode");
    ExpectTable(NuFAAlgorithmNames, "algorithm");
    ExpectTable(NuSpectralAnalyzerChannelModeNames, "channel mode");
    ExpectTable(NuSignalWindowTypeNames, "window type");
    ExpectTable(NuSignalGeneratorModeNames, "generator mode");
    ExpectTable(NuStdIconNames, "icon");
    ExpectTable(NuStdBitmapNames, "bitmap");
    ExpectTable(NuStdCursorNames, "cursor");
    ExpectTable(NuStdFontNames, "font");
    ExpectTable(NuStdColorNames, "colour");
    ExpectTable(NuHorizontalObjectLayoutNames, "horizontal layout");
    ExpectTable(NuVerticalObjectLayoutNames, "vertical layout");
    ExpectTable(NuLocaleLanguageNames, "language");
    ExpectTable(NuLocaleCountryNames, "country");
    ExpectTable(NuThreadPriorityNames, "thread priority");
    ExpectTable(NuControlTypeNames, "control type");
    ExpectTable(NuCaptionTypeNames, "caption type");
    ExpectTable(NuModalValueNames, "modal value");
    ExpectTable(NuCheckBoxStateNames, "check box state");
    ExpectTable(NuFilterTypeNames, "filter type");
}

TEST(EnumNamesTest, CountsAndFallbacks) {
    struct Row {
        const char* label;
        int32_t count;
        int32_t expected;
        int32_t fallback;
        int32_t expectedFallback;
    };
    // The channel mode is the one table here whose fallback is not 0. A table that gains or loses
    // a name needs its count changed in this list.
    const Row rows[] = {
        {"range mode", NuRangeModeNames.kCount, 5, NuRangeModeNames.GetFallback(), 0},
        {"multiparameter mode", NuMultiParameterModeNames.kCount, 4, NuMultiParameterModeNames.GetFallback(), 0},
        {"value mode", NuMultiParameterValueModeNames.kCount, 2, NuMultiParameterValueModeNames.GetFallback(), 0},
        {"note controller", NuNoteControllerModeNames.kCount, 6, NuNoteControllerModeNames.GetFallback(), 0},
        {"algorithm", NuFAAlgorithmNames.kCount, 2, NuFAAlgorithmNames.GetFallback(), 0},
        {"channel mode", NuSpectralAnalyzerChannelModeNames.kCount, 4,
         NuSpectralAnalyzerChannelModeNames.GetFallback(), 2},
        {"window type", NuSignalWindowTypeNames.kCount, 9, NuSignalWindowTypeNames.GetFallback(), 0},
        {"generator mode", NuSignalGeneratorModeNames.kCount, 2, NuSignalGeneratorModeNames.GetFallback(), 0},
        {"icon", NuStdIconNames.kCount, 54, NuStdIconNames.GetFallback(), 0},
        {"bitmap", NuStdBitmapNames.kCount, 5, NuStdBitmapNames.GetFallback(), 0},
        {"cursor", NuStdCursorNames.kCount, 14, NuStdCursorNames.GetFallback(), 0},
        {"font", NuStdFontNames.kCount, 8, NuStdFontNames.GetFallback(), 0},
        {"colour", NuStdColorNames.kCount, 12, NuStdColorNames.GetFallback(), 0},
        {"horizontal", NuHorizontalObjectLayoutNames.kCount, 3, NuHorizontalObjectLayoutNames.GetFallback(), 0},
        {"vertical", NuVerticalObjectLayoutNames.kCount, 3, NuVerticalObjectLayoutNames.GetFallback(), 0},
        {"language", NuLocaleLanguageNames.kCount, 142, NuLocaleLanguageNames.GetFallback(), 0},
        {"country", NuLocaleCountryNames.kCount, 241, NuLocaleCountryNames.GetFallback(), 0},
        {"priority", NuThreadPriorityNames.kCount, 7, NuThreadPriorityNames.GetFallback(), 0},
        {"control type", NuControlTypeNames.kCount, 22, NuControlTypeNames.GetFallback(), 0},
        {"caption type", NuCaptionTypeNames.kCount, 4, NuCaptionTypeNames.GetFallback(), 0},
        {"modal value", NuModalValueNames.kCount, 5, NuModalValueNames.GetFallback(), 0},
        {"check box", NuCheckBoxStateNames.kCount, 3, NuCheckBoxStateNames.GetFallback(), 0},
        {"filter type", NuFilterTypeNames.kCount, 9, NuFilterTypeNames.GetFallback(), 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.count, row.expected) << row.label;
        EXPECT_EQ(row.fallback, row.expectedFallback) << row.label;
    }
    // The locale class has counts of its own, which must agree with the tables so that every
    // language and country number has a name.
    EXPECT_EQ(NuLocale::kLanguageCount, NuLocaleLanguageNames.kCount);
    EXPECT_EQ(NuLocale::kCountryCount, NuLocaleCountryNames.kCount);
}

TEST(EnumNamesTest, SpotValues) {
    // An identifier must match in full: "zoom" begins "ZoomIn" and still gives the fallback 0.
    EXPECT_EQ(NuStdIconFromText(NuString("ZoomIn")), 41);
    EXPECT_EQ(NuStdIconFromText(NuString("zoom")), 0);
    EXPECT_EQ(NuStdIconToText(kStdIconPhone), NuString("phone"));
    EXPECT_EQ(NuStdIconFromText(NuString("controlname")), kStdIconControlName);
    EXPECT_EQ(NuStdIconToText(44), NuString("bullet1"));

    // First, last and a few between: with 241 countries the last is 240, and with 142 languages it
    // is 141. A name put in or taken out in the middle shifts those after it and shows up here.
    EXPECT_EQ(NuLocaleCountryToText(0), NuString("Default"));
    EXPECT_EQ(NuLocaleCountryToText(82), NuString("Germany"));
    EXPECT_EQ(NuLocaleCountryToText(225), NuString("UnitedStates"));
    EXPECT_EQ(NuLocaleCountryToText(240), NuString("Zimbabwe"));
    EXPECT_EQ(NuLocaleCountryFromText(NuString("unitedstates")), NuLocale::kCountryUnitedStates);
    EXPECT_EQ(NuLocaleLanguageToText(0), NuString("Default"));
    EXPECT_EQ(NuLocaleLanguageToText(NuLocale::kLanguageC), NuString("C"));
    EXPECT_EQ(NuLocaleLanguageToText(NuLocale::kLanguageEnglish), NuString("English"));
    EXPECT_EQ(NuLocaleLanguageToText(NuLocale::kLanguageGerman), NuString("German"));
    EXPECT_EQ(NuLocaleLanguageToText(141), NuString("Nynorsk"));

    // "On/Off" is the beginning of "On/Off (all octaves)", so the two can share a chain. The whole
    // text has to be compared to tell 2 from 3.
    EXPECT_EQ(NuNoteControllerModeFromText(NuString("On/Off (all octaves)")), 3);
    EXPECT_EQ(NuNoteControllerModeFromText(NuString("ON/off (ALL Octaves)")), 3);
    EXPECT_EQ(NuNoteControllerModeFromText(NuString("on/off (all octaves)")), 3);
    EXPECT_EQ(NuNoteControllerModeFromText(NuString("On/Off")), 2);
    EXPECT_EQ(NuNoteControllerModeFromText(NuString("switch (ALL octaves)")), 5);
    EXPECT_EQ(NuNoteControllerModeFromText(NuString("SWITCH")), 4);
    EXPECT_EQ(NuRangeModeFromText(NuString("down ONLY")), 3);
    EXPECT_EQ(NuMultiParameterModeFromText(NuString("banks")), 3);
    EXPECT_EQ(NuMultiParameterValueModeFromText(NuString("by first parameter")), 1);
    EXPECT_EQ(NuSignalGeneratorModeFromText(NuString("HARMONICS")), 1);

    // No text and an unknown text both give this table's fallback, 2.
    EXPECT_EQ(NuSpectralAnalyzerChannelModeFromText(NuString()), 2);
    EXPECT_EQ(NuSpectralAnalyzerChannelModeFromText(NuString("Stereo")), 2);
    EXPECT_EQ(NuSpectralAnalyzerChannelModeFromText(NuString("left AND right")), 3);
    EXPECT_EQ(NuSpectralAnalyzerChannelModeToText(kAnalyzerChannelMix), NuString("Mix"));
    EXPECT_EQ(NuSignalWindowTypeToText(kSignalWindowKaiser), NuString("Kaiser"));
    EXPECT_EQ(NuFAAlgorithmFromText(NuString("optimized")), kFAAlgorithmOptimized);

    // The digit is part of the identifier, so "large" alone names no font and gives the fallback.
    EXPECT_EQ(NuStdFontFromText(NuString("LARGE3")), kStdFontLarge3);
    EXPECT_EQ(NuStdFontFromText(NuString("large")), 0);
    EXPECT_EQ(NuStdColorFromText(NuString("shortcut")), kStdColorShortcut);
    EXPECT_EQ(NuStdColorToText(kStdColorControlItem), NuString("controlitem"));
    EXPECT_EQ(NuStdCursorFromText(NuString("IBeam")), kStdCursorIBeam);
    EXPECT_EQ(NuStdBitmapToText(kStdBitmapExclamation), NuString("exclamation"));
    EXPECT_EQ(NuControlTypeFromText(NuString("MenuBar")), kControlTypeMenuBar);
    EXPECT_EQ(NuControlTypeToText(kControlTypeCaptionButton), NuString("captionbutton"));
    EXPECT_EQ(NuCaptionTypeFromText(NuString("Large")), kCaptionTypeLarge);
    EXPECT_EQ(NuModalValueFromText(NuString("Cancel")), kModalCancel);
    EXPECT_EQ(NuCheckBoxStateToText(kCheckBoxGrayed), NuString("grayed"));
    EXPECT_EQ(NuHorizontalObjectLayoutFromText(NuString("RIGHT")), kHorizontalLayoutRight);
    EXPECT_EQ(NuVerticalObjectLayoutFromText(NuString("bottom")), kVerticalLayoutBottom);
    EXPECT_EQ(NuVerticalObjectLayoutToText(kVerticalLayoutCenter), NuString("Center"));

    // The thread's own priority names and the stored ones are one list.
    for (int32_t i = 0; i < NuThread::kPriorityCount; ++i) {
        EXPECT_EQ(NuThreadPriorityToText(i), NuString(NuThread::GetPriorityName(i)));
        EXPECT_EQ(NuThreadPriorityFromText(NuString(NuThread::GetPriorityName(i))), i);
    }
    // -1 and 241 lie just outside the 241 countries and the icons, where the text is empty rather
    // than a neighbour's name.
    EXPECT_TRUE(NuStdIconToText(-1).IsEmpty());
    EXPECT_TRUE(NuLocaleCountryToText(241).IsEmpty());
}

// Several names here begin with another one, so "LowPass" and "LowPass6" must stay apart as 3 and
// 5. The result 0 is also what unknown texts such as "Shelf" give.
TEST(EnumNamesTest, FilterTypeNames) {
    EXPECT_EQ(NuFilterTypeFromText(NuString("notch")), 8);
    EXPECT_EQ(NuFilterTypeFromText(NuString("NOTCH")), 8);
    EXPECT_EQ(NuFilterTypeFromText(NuString("LowPass6")), 5);
    EXPECT_EQ(NuFilterTypeFromText(NuString("LowPass")), 3);
    EXPECT_EQ(NuFilterTypeFromText(NuString("Shelf")), 0);
    EXPECT_EQ(NuFilterTypeFromText(NuString("Peaks")), 0);
    EXPECT_EQ(NuFilterTypeFromText(NuString()), 0);
    EXPECT_EQ(NuFilterTypeFromText(NuString("highpass6")), 6);
    EXPECT_EQ(NuFilterTypeFromText(NuString("BandPass")), 7);
}

TEST(EnumNamesTest, AccentsAreIgnoredPastTheHashedPrefix) {
    // The hash folds only ASCII capitals, so an accent must lie past the
    // hashed characters for the text to reach its identifier's chain.
    const int32_t prefix = NuLocaleCountryNames.GetPrefix();
    // Counts the names that were really tried, since a long prefix could leave the loop with
    // nothing to check.
    int checked = 0;
    for (int32_t i = 0; i < NuLocaleCountryNames.kCount; ++i) {
        std::u16string name = Widen(NuLocaleCountryNames.GetName(i));
        // Replaces the first e at or after the prefix, one per name. If the prefix is at most 7,
        // "Zimbabwe" is tried with its last letter accented and must still give 240.
        for (size_t at = static_cast<size_t>(prefix); at < name.size(); ++at) {
            if (name[at] == u'e') {
                name[at] = u'\u00E9';
                EXPECT_EQ(NuLocaleCountryFromText(Wide(name)), i) << NuLocaleCountryNames.GetName(i);
                ++checked;
                break;
            }
        }
    }
    EXPECT_GT(checked, 10);
}

// The hash starts at 1 and XORs in each character times a factor that is 5 for the first and 6 for
// the second. Capitals are folded first, so "a" and "A" both give 1 ^ 485 = 484. With no
// characters to count, the 1 is left.
TEST(EnumNamesTest, IdentifierHash) {
    EXPECT_EQ(NuEnumIdentifierHashOf(NuString(), 4), 1u);
    EXPECT_EQ(NuEnumIdentifierHashOf(NuString("abc"), 0), 1u);
    EXPECT_EQ(NuEnumIdentifierHashOf(NuString("a"), 1), 1u ^ (97u * 5u));
    EXPECT_EQ(NuEnumIdentifierHashOf(NuString("A"), 1), 1u ^ (97u * 5u));
    // Only the first length characters count.
    EXPECT_EQ(NuEnumIdentifierHashOf(NuString("abX"), 2), NuEnumIdentifierHashOf(NuString("abY"), 2));
    // 97 * 5 is 485 and 98 * 6 is 588, so the hash is 1 ^ 485 ^ 588 = 936. The factor grows with
    // the place, which lets "ab" and "ba" differ.
    EXPECT_EQ(NuEnumIdentifierHashOf(NuString("ab"), 2), 1u ^ (97u * 5u) ^ (98u * 6u));
    // The low byte of a character counts as a signed byte: -23 for U+00E9.
    EXPECT_EQ(NuEnumIdentifierHashOf(Wide(u"\u00E9"), 1), 1u ^ static_cast<uint32_t>(-23 * 5));
    // The narrow byte and U+01E9 share the low byte 0xE9, and the high byte of the latter is left
    // out. All three texts must give the same hash.
    EXPECT_EQ(NuEnumIdentifierHashOf("\xE9", 1), 1u ^ static_cast<uint32_t>(-23 * 5));
    EXPECT_EQ(NuEnumIdentifierHashOf(Wide(u"\u01E9"), 1), 1u ^ static_cast<uint32_t>(-23 * 5));
    // A narrow identifier and the same text in UTF-16 hash alike.
    EXPECT_EQ(NuEnumIdentifierHashOf("Switch (all octaves)", 30),
              NuEnumIdentifierHashOf(NuString::FromNarrow("Switch (all octaves)"), 30));
}

TEST(EnumNamesTest, BuildChoosesTheShortestCheapPrefix) {
    // One leading character puts all three in one bucket; two characters
    // spread them.
    static const char* const kShared[] = {"xa", "xb", "xc"};
    // With two characters the hashes are 31, 21 and 11, which modulo 3 give the home buckets 1, 0
    // and 2.
    const NuEnumIdentifierHash<3> shared(kShared, 0);
    std::vector<int32_t> homes;
    for (int32_t i = 0; i < 3; ++i)
        homes.push_back(static_cast<int32_t>(NuEnumIdentifierHashOf(kShared[i], 2) % 3));
    const bool spread = homes[0] != homes[1] && homes[1] != homes[2] && homes[0] != homes[2];
    // Checked first, because a changed hash formula could make these three collide, and a failing
    // prefix below would then say nothing about the choice.
    ASSERT_TRUE(spread) << "the example relies on the hash spreading xa, xb, xc";
    EXPECT_EQ(shared.GetPrefix(), 2);
    EXPECT_EQ(shared.Parse(NuString("XB")), 1);
    ExpectWellBuilt(shared, "shared");

    // Two per bucket at most already ends the search at one character.
    static const char* const kPairs[] = {"aa", "ab"};
    // Both begin with a, so at one character both hash to 484 and share bucket 0 of 2. That is
    // accepted, and the chain tells them apart.
    const NuEnumIdentifierHash<2> pairs(kPairs, 0);
    EXPECT_EQ(pairs.GetPrefix(), 1);
    EXPECT_EQ(pairs.Parse(NuString("AB")), 1);
    EXPECT_EQ(pairs.Parse(NuString("aa")), 0);

    // Identical identifiers can never be spread: the best prefix is kept,
    // every bucket still holds one, and the first of them wins.
    static const char* const kSame[] = {"q", "q", "q"};
    // A longer prefix cannot part equal identifiers, so the search ends with 1. The fallback is -1
    // here, which no index can be mistaken for.
    const NuEnumIdentifierHash<3> same(kSame, -1);
    EXPECT_EQ(same.GetPrefix(), 1);
    ExpectWellBuilt(same, "same");
    EXPECT_EQ(same.Parse(NuString("Q")), 0);
    EXPECT_EQ(same.Parse(NuString("r")), -1) << "a table's own fallback";

    // Empty identifiers: prefix 1, every home bucket 1 mod N, nothing parses.
    static const char* const kEmpty[] = {"", "", "", ""};
    // An empty identifier leaves the hash at its start value 1, and 1 modulo 4 is bucket 1.
    const NuEnumIdentifierHash<4> empty(kEmpty, 0);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(empty.GetHomeBucket(i), 1);
    EXPECT_EQ(empty.GetFirst(1), 0);
    // "x" hashes to 601, which modulo 4 is 1 as well, so the lookup meets the empty identifiers
    // and must not take one of them for a match.
    EXPECT_EQ(empty.Parse(NuString("x")), 0);
}

// The hash of "q" is 1 ^ 565 = 564, and 564 modulo 3 is 0. Identifier 0 stays in bucket 0, 1 goes
// to bucket 1 and 2 to bucket 2. Each new link is put right behind the home bucket, so the chain
// runs 0, 2, 1 and ends with 3.
TEST(EnumNamesTest, ChainsRunFromHomeThroughTheCollisionsLatestFirst) {
    // All three collide at one character: the home bucket keeps the first,
    // the others take the free buckets in order, linked latest first.
    static const char* const kNames[] = {"q", "q", "q"};
    const NuEnumIdentifierHash<3> table(kNames, 0);
    const int32_t home = table.GetHomeBucket(0);
    EXPECT_EQ(table.GetFirst(home), 0);
    const int32_t second = table.GetNext(home);
    // The bound is checked before second is used as a bucket, since 3 would mean the end of the
    // chain.
    ASSERT_LT(second, 3);
    EXPECT_EQ(table.GetFirst(second), 2);
    const int32_t third = table.GetNext(second);
    ASSERT_LT(third, 3);
    EXPECT_EQ(table.GetFirst(third), 1);
    EXPECT_EQ(table.GetNext(third), 3);
    EXPECT_LT(third, second) << "the free buckets are taken in ascending order";
}

TEST(EnumNamesTest, EmptyTextReturnsTheFallbackWithoutBuilding) {
    static const char* const kNames[] = {"off", "on", "grayed"};
    // A table of its own, since the shared ones may have been built by an earlier test. Its
    // fallback 1 is the index of "on".
    const NuEnumIdentifierHash<3> table(kNames, 1);
    EXPECT_EQ(table.Parse(NuString()), 1);
    EXPECT_EQ(table.Parse(Wide(u"")), 1);
    // Neither empty text may set off the build. The first text with characters does, as the next
    // lines show.
    EXPECT_FALSE(table.IsBuilt());
    EXPECT_EQ(table.Parse(NuString("ON")), 1);
    EXPECT_TRUE(table.IsBuilt());

    // Whether this shared table is built depends on the tests run before, so the state is compared
    // and not expected to be false.
    const bool builtBefore = NuCheckBoxStateNames.IsBuilt();
    EXPECT_EQ(NuCheckBoxStateFromText(NuString()), 0);
    EXPECT_EQ(NuCheckBoxStateNames.IsBuilt(), builtBefore);
}

// Eight threads set off the build of one table together, and each must get right answers from its
// very first lookup.
TEST(EnumNamesTest, FirstParseOnManyThreadsBuildsOnce) {
    // A fresh record for every round, parsed first by all threads at once.
    static const char* const kNames[] = {"Rectangular", "Hamming", "Hann",  "Blackman", "Cosine",
                                         "Lanczos",     "Bartlett", "Gauss", "Kaiser"};
    for (int round = 0; round < 20; ++round) {
        // Declared inside the loop because a table is built once. A table kept from the round
        // before would leave nothing to race for.
        const NuEnumIdentifierHash<9> table(kNames, 0);
        std::atomic<int> ready{0};
        std::atomic<int> wrong{0};
        const int threads = 8;
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            // t is captured by value, since the loop changes it while the threads run. The rest is
            // shared by reference and outlives the threads, which are joined within the round.
            workers.emplace_back([&, t] {
                ready.fetch_add(1);
                // Each thread waits here until all 8 have arrived, so that their first parses fall
                // as close together as possible.
                while (ready.load() < threads) {
                }
                for (int i = 0; i < 9; ++i) {
                    // Each thread starts at another identifier: thread 0 with "Rectangular",
                    // thread 7 with "Gauss". A half built record would thus be met at different
                    // buckets.
                    const int32_t value = (i + t) % 9;
                    if (table.Parse(NuString(kNames[value])) != value)
                        wrong.fetch_add(1);
                }
            });
        }
        for (std::thread& worker : workers)
            worker.join();
        EXPECT_EQ(wrong.load(), 0);
        // Checked after the joins, so no thread is still parsing while the record is read.
        ExpectWellBuilt(table, "threads");
    }
}

}  // namespace
