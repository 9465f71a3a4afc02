/*
 * Checks the single-byte code pages of NuEncoding against a list of names kept here, one row per
 * page in registry order. The tests find codecs by name or by index, send bytes through Decode and
 * characters back through Encode, and compare the results with fixed tables. Page tables, the
 * reverse indexes used for encoding and the name registry are shared by the whole process, so the
 * tests about first use call ReleaseTables before they start.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/exception.h"
#include "io/encoding.h"
#include "text_codec_helpers.h"

using namespace nu_text_test;
using NuEncoding::GetCodec;

namespace {

// Unused slots are null because the initializer leaves them out. The ISO-8859-6 row fills all six,
// so it has no null at its end and a loop over the names must also stop at 6.
struct Page {
    const char* names[6];
};

// Every page with its names, in registry order.
const Page kPages[NuEncoding::kCodePageCount] = {
    {{"KOI8-R"}},
    {{"KOI8-U", "KOI8-RU"}},
    {{"ISO-8859-2", "latin2", "iso-ir-101"}},
    {{"ISO-8859-3", "latin3", "iso-ir-109"}},
    {{"ISO-8859-4", "latin4", "iso-ir-110"}},
    {{"ISO-8859-5", "cyrillic", "iso-ir-144"}},
    {{"ISO-8859-6", "ISO-8859-6-I", "ECMA-114", "ASMO-708", "arabic", "iso-ir-127"}},
    {{"ISO-8859-7", "ECMA-118", "greek", "iso-ir-126"}},
    {{"ISO-8859-8", "ISO 8859-8-I", "iso-ir-138", "hebrew"}},
    {{"ISO-8859-9", "iso-ir-148", "latin5"}},
    {{"ISO-8859-10", "iso-ir-157", "latin6", "ISO-8859-10:1992"}},
    {{"ISO-8859-13"}},
    {{"ISO-8859-14", "iso-ir-199", "latin8", "iso-celtic"}},
    {{"ISO-8859-16", "iso-ir-226", "latin10"}},
    {{"IBM850", "CP850"}},
    {{"IBM874", "CP874"}},
    {{"IBM866", "CP866"}},
    {{"windows-1250", "CP1250"}},
    {{"windows-1251", "CP1251"}},
    {{"windows-1252", "CP1252", "ISO-8859-1"}},
    {{"windows-1253", "CP1253"}},
    {{"windows-1254", "CP1254"}},
    {{"windows-1255", "CP1255"}},
    {{"windows-1256", "CP1256"}},
    {{"windows-1257", "CP1257"}},
    {{"windows-1258", "CP1258"}},
    {{"Apple Roman"}},
    {{"roman8", "hp-roman8"}},
};

// The detour through unsigned char is needed because toupper and tolower are undefined for
// negative char values.
std::string Cased(const char* name, int (*change)(int)) {
    std::string s(name);
    for (char& c : s)
        c = static_cast<char>(change(static_cast<unsigned char>(c)));
    return s;
}

// Gives 0 when the byte does not decode to exactly one character. No expected value in the tables
// below is 0, so such a result shows up as a mismatch.
char16_t DecodeByte(const char* encoding, uint8_t byte) {
    NuMemoryBlockRef block = BlockOf({byte});
    NuString text = GetCodec(NuString(encoding))->Decode(block.Get());
    return text.GetLength() == 1 ? text.GetChar(0) : char16_t(0);
}

// No terminator is requested, so an empty result means that the page has no byte for the
// character.
Bytes EncodeUnit(const char* encoding, char16_t unit) {
    return TakeBytes(GetCodec(NuString(encoding))->Encode(Wide(Units(1, unit)), false));
}

}  // namespace

TEST(NuCodePages, EveryNameAndAliasFindsItsPageInAnyCase) {
    int names = 0;
    for (int32_t i = 0; i < NuEncoding::kCodePageCount; ++i) {
        // Codecs are compared by address: all names of a page must lead to the same object, not
        // just to one that behaves alike.
        NuEncoding::TableCodec* expected = &NuEncoding::GetTableCodec(i);
        EXPECT_EQ(NuToStdString(expected->GetName()), kPages[i].names[0]);
        EXPECT_EQ(&expected->GetCodePage(), &NuEncoding::GetCodePage(i));
        int slot = 0;
        // After this loop slot is the number of names in the row, and the page must answer null
        // for that index. For ISO-8859-6 that is index 6, one past the array here, so only the
        // page is asked.
        for (; slot < 6 && kPages[i].names[slot] != nullptr; ++slot, ++names) {
            const char* name = kPages[i].names[slot];
            EXPECT_STREQ(NuEncoding::GetCodePage(i).GetName(slot), name);
            for (const std::string& spelled : {std::string(name), Cased(name, ::toupper), Cased(name, ::tolower)}) {
                EXPECT_EQ(GetCodec(NuString(spelled.c_str())), expected) << spelled;
                // The same through an owned UTF-16 name.
                NuString owned = NuString::FromNarrow(spelled.c_str());
                EXPECT_EQ(GetCodec(owned), expected) << spelled;
            }
        }
        EXPECT_EQ(NuEncoding::GetCodePage(i).GetName(slot), nullptr);
    }
    // The sum over the rows above. Adding or removing an alias changes this number here and in the
    // other tests that check GetNameCount.
    EXPECT_EQ(names, 72);
    EXPECT_EQ(NuEncoding::GetNameCount(), 72);
}

TEST(NuCodePages, EveryDefinedByteRoundTrips) {
    for (int32_t i = 0; i < NuEncoding::kCodePageCount; ++i) {
        NuEncoding::TableCodec& codec = NuEncoding::GetTableCodec(i);
        const std::string name = NuToStdString(codec.GetName());
        Bytes all;
        // Zero is left out because it ends the decoded text. Byte b therefore stands at index b -
        // 1, for example 0x80 at index 127.
        for (int b = 1; b < 256; ++b)
            all.push_back(static_cast<uint8_t>(b));
        NuMemoryBlockRef block = BlockOf(all);
        const Units text = UnitsOf(codec.Decode(block.Get()));
        ASSERT_EQ(text.size(), all.size()) << name;

        std::set<char16_t> seen;
        for (size_t k = 0; k < all.size(); ++k) {
            const uint8_t byte = all[k];
            const char16_t c = text[k];
            if (byte < 0x80) {
                EXPECT_EQ(c, byte) << name;
            }
            // An undefined byte decodes to U+FFFD. Several bytes of a page may do so, so they are
            // kept out of the uniqueness and round-trip checks.
            if (c == 0xFFFD)
                continue;
            // If two bytes gave the same character, Encode could return only one of them and the
            // other would not survive the round trip.
            EXPECT_TRUE(seen.insert(c).second) << name << ": two bytes give U+" << std::hex << int(c);
            const Bytes back = TakeBytes(codec.Encode(Wide(Units(1, c)), false));
            EXPECT_EQ(back, Bytes{byte}) << name << " byte 0x" << std::hex << int(byte);
        }
        // U+FFFD, where a page has it, goes to one of its undefined bytes.
        const Bytes replacement = TakeBytes(codec.Encode(Wide(u"\uFFFD"), false));
        if (!replacement.empty()) {
            ASSERT_EQ(replacement.size(), 1u);
            // The byte is turned back into its index in the text, which starts at byte 1.
            EXPECT_EQ(text[replacement[0] - 1], 0xFFFD) << name;
        }
    }
}

TEST(NuCodePages, TablesKeepTheirEditions) {
    struct Case {
        const char* encoding;
        uint8_t byte;
        char16_t character;
    };
    // U+FFFD marks a byte the page leaves undefined. Several rows pin down choices between similar
    // pages: ISO-8859-1 is an alias of windows-1252, so its 0x80 is the euro sign and not a
    // control character, while ISO-8859-2 keeps 0x80 as U+0080. Byte 0xA4 is a box-drawing
    // character in KOI8-R but a Ukrainian letter in KOI8-U.
    const Case cases[] = {
        {"windows-1252", 0x80, 0x20AC}, {"ISO-8859-1", 0x80, 0x20AC}, {"windows-1252", 0x81, 0xFFFD},
        {"ISO-8859-1", 0x9D, 0xFFFD},   {"ISO-8859-1", 0xE9, 0x00E9}, {"windows-1251", 0x98, 0xFFFD},
        {"ISO-8859-7", 0xA4, 0xFFFD},   {"ISO-8859-7", 0xA5, 0xFFFD}, {"ISO-8859-7", 0xAA, 0xFFFD},
        {"ISO-8859-7", 0xC1, 0x0391},   {"ISO-8859-8", 0xAF, 0x203E}, {"ISO-8859-8", 0xFD, 0xFFFD},
        {"ISO-8859-8", 0xFE, 0xFFFD},   {"ISO-8859-8", 0xE0, 0x05D0}, {"KOI8-R", 0xC1, 0x0430},
        {"KOI8-R", 0xA4, 0x2553},       {"KOI8-U", 0xA4, 0x0454},     {"KOI8-U", 0xBD, 0x0490},
        {"Apple Roman", 0xDB, 0x20AC},  {"Apple Roman", 0xF0, 0xF8FF}, {"Apple Roman", 0x80, 0x00C4},
        {"roman8", 0xA1, 0x00C0},       {"roman8", 0x80, 0xFFFD},     {"roman8", 0x9F, 0xFFFD},
        {"roman8", 0xFF, 0xFFFD},       {"IBM850", 0x80, 0x00C7},     {"IBM866", 0x80, 0x0410},
        {"IBM874", 0x80, 0x20AC},       {"IBM874", 0xA1, 0x0E01},     {"IBM874", 0xDB, 0xFFFD},
        {"windows-1256", 0x81, 0x067E}, {"windows-1258", 0xD2, 0x0309}, {"windows-1255", 0xE0, 0x05D0},
        {"ISO-8859-16", 0xA4, 0x20AC},  {"ISO-8859-14", 0xA1, 0x1E02}, {"ISO-8859-13", 0xA1, 0x201D},
        {"ISO-8859-10", 0xA1, 0x0104},  {"latin5", 0xD0, 0x011E},     {"ISO-8859-2", 0xA1, 0x0104},
        {"ISO-8859-2", 0x80, 0x0080},   {"ISO-8859-6", 0xC7, 0x0627}, {"ISO-8859-6", 0xA1, 0xFFFD},
        {"ISO-8859-5", 0xB0, 0x0410},   {"windows-1250", 0x8A, 0x0160}, {"windows-1253", 0xC1, 0x0391},
        {"windows-1254", 0xD0, 0x011E}, {"windows-1257", 0xC0, 0x0104}, {"ISO-8859-4", 0xA1, 0x0104},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeByte(c.encoding, c.byte), c.character) << c.encoding << " 0x" << std::hex << int(c.byte);

    // These bytes are holes in ISO-8859-3 and must not fall through to the Latin-1 character of
    // the same value.
    for (uint8_t b : {0xA5, 0xAE, 0xBE, 0xC3, 0xD0, 0xE3, 0xF0})
        EXPECT_EQ(DecodeByte("ISO-8859-3", b), 0xFFFD) << std::hex << int(b);
}

TEST(NuCodePages, EncodingFindsBytesOrDrops) {
    EXPECT_EQ(EncodeUnit("KOI8-R", 0x0430), Bytes{0xC1});
    EXPECT_EQ(EncodeUnit("ISO-8859-5", 0x00E9), Bytes{});
    // This page has the overline U+203E at 0xAF, so the macron U+00AF, which has that value in
    // Latin-1, finds no byte in the next check.
    EXPECT_EQ(EncodeUnit("ISO-8859-8", 0x203E), Bytes{0xAF});
    EXPECT_EQ(EncodeUnit("ISO-8859-8", 0x00AF), Bytes{});
    EXPECT_EQ(EncodeUnit("ISO-8859-7", 0x20AC), Bytes{});
    // Pages without undefined bytes cannot write U+FFFD.
    EXPECT_EQ(EncodeUnit("KOI8-R", 0xFFFD), Bytes{});
}

TEST(NuCodePages, ReverseIndexIsBuiltOnFirstEncodeAndRebuiltAfterRelease) {
    // Earlier tests in the same process may already have encoded with this page, so the count is 0
    // only after a release.
    NuEncoding::ReleaseTables();
    // The reference is used again after the second release below, so a release must empty the page
    // without destroying it.
    NuEncoding::CodePage& page = NuEncoding::GetCodePage(0);
    EXPECT_EQ(page.GetReverseCount(), 0);
    // Decoding does not need it.
    EXPECT_EQ(DecodeByte("KOI8-R", 0xC1), 0x0430);
    EXPECT_EQ(page.GetReverseCount(), 0);

    // Six Cyrillic letters, a space and a box-drawing line. The space is ASCII and keeps its value
    // 0x20, the rest needs the reverse index: U+043F gives 0xD0 and U+2500 gives 0x80.
    const Units text = u"\u043F\u0440\u0438\u0432\u0435\u0442 \u2500";
    const Bytes first = TakeBytes(GetCodec(NuString("KOI8-R"))->Encode(Wide(text), false));
    // KOI8-R defines all bytes from 0x80 to 0xFF, which makes 128 entries. The next check shows
    // that the neighbouring page stays unbuilt.
    EXPECT_EQ(page.GetReverseCount(), 128);
    EXPECT_EQ(NuEncoding::GetCodePage(1).GetReverseCount(), 0);

    NuEncoding::ReleaseTables();
    EXPECT_EQ(page.GetReverseCount(), 0);
    const Bytes again = TakeBytes(GetCodec(NuString("KOI8-R"))->Encode(Wide(text), false));
    EXPECT_EQ(again, first);
    EXPECT_EQ(again, (Bytes{0xD0, 0xD2, 0xC9, 0xD7, 0xC5, 0xD4, 0x20, 0x80}));
    EXPECT_EQ(page.GetReverseCount(), 128);
}

TEST(NuCodePages, FirstUseFromManyThreadsAtOnce) {
    // Puts the registry and the reverse index back to their unbuilt state, so that the threads
    // meet on the first build.
    NuEncoding::ReleaseTables();
    const Units text = u"\u00E9\u20AC\u0160\u0104";
    std::atomic<bool> go{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            // The threads wait here until all eight exist. Without this gate the first could
            // finish the build before the last has started.
            while (!go.load())
                std::this_thread::yield();
            // An exception that leaves a thread function ends the whole program, so it is counted
            // as a failure instead.
            try {
                // Odd threads use the alias, even ones the main name, so both lookups race for the
                // same page.
                const char* name = (t % 2) ? "cp1250" : "windows-1250";
                const Bytes bytes = TakeBytes(GetCodec(NuString(name))->Encode(Wide(text), false));
                if (bytes != Bytes{0xE9, 0x80, 0x8A, 0xA5})
                    ++failures;
            } catch (...) {
                ++failures;
            }
        });
    }
    go = true;
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    // A registry filled twice by racing threads would show a larger count.
    EXPECT_EQ(NuEncoding::GetNameCount(), 72);
}

TEST(NuCodePages, IndexOutOfRangeIsRefused) {
    // Valid indexes run from 0 to kCodePageCount - 1, so these are the nearest values outside at
    // both ends.
    EXPECT_THROW(NuEncoding::GetCodePage(-1), NuException);
    EXPECT_THROW(NuEncoding::GetTableCodec(NuEncoding::kCodePageCount), NuException);
}
