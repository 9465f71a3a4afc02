/*
 * Exercises NuString in its two forms: a narrow constant that is borrowed by pointer and has no
 * reference count, and an owned block of 16-bit units that copies share. The pointer and count
 * checks tell sharing from copying, and IsNarrow tells which form an operation leaves behind.
 * Several tests run the same cases on both forms, because a narrow text is widened byte by byte
 * when it is read. TakeBytes, Wide and UnitsOf turn blocks and texts into plain containers and
 * back, so odd units compare exactly.
 */
#include "core/string.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/exception.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Units = std::u16string;

// Takes the block's bytes and releases it.
Bytes TakeBytes(NuMemoryBlock* block) {
    // The bytes are copied out before the release, after which the block may be gone.
    Bytes bytes(block->GetData(), block->GetData() + block->GetSize());
    NuMemoryBlock::Release(block);
    return bytes;
}

// The explicit length takes the units exactly as given, unpaired surrogates included, without a
// search for a terminator.
NuString Wide(const Units& units) { return NuString(units.data(), static_cast<int32_t>(units.size())); }

// Reads through GetChar, which serves both forms, so narrow bytes arrive here already widened.
Units UnitsOf(const NuString& s) {
    Units u;
    for (int32_t i = 0; i < s.GetLength(); ++i)
        u.push_back(s.GetChar(i));
    return u;
}

}  // namespace

TEST(NuString, ConstantsAreBorrowedAndCountNothing) {
    // A named static array has one known address, so the pointer comparisons below prove that
    // nothing was copied.
    static const char kText[] = "abc";
    NuString s(kText);
    EXPECT_TRUE(s.IsNarrow());
    EXPECT_EQ(s.GetNarrowData(), kText);
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s.GetReferenceCount(), 0u);

    NuString copy(s);
    EXPECT_EQ(copy.GetNarrowData(), kText);

    NuString empty;
    // The cast picks the narrow overload. A null pointer yields the shared empty text, so later
    // reads need no null check.
    NuString fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(empty.GetNarrowData(), NuEmptyText);
    EXPECT_EQ(fromNull.GetNarrowData(), NuEmptyText);
    EXPECT_TRUE(NuString::FromNarrow(nullptr).IsNarrow());
    EXPECT_TRUE(NuString(static_cast<const char16_t*>(nullptr)).IsEmpty());
    s.Clear();
    EXPECT_EQ(s.GetNarrowData(), NuEmptyText);
}

TEST(NuString, AppendingToALiteralMakesItOwnedAndLeavesTheLiteralAlone) {
    static char text[] = "name";  // writable, so a stray write would show
    NuString literal(text);
    NuString s(literal);
    s += ".txt";
    EXPECT_FALSE(s.IsNarrow());
    EXPECT_EQ(s.GetReferenceCount(), 1u);
    EXPECT_EQ(s, "name.txt");
    EXPECT_STREQ(text, "name");
    EXPECT_TRUE(literal.IsNarrow());
    EXPECT_EQ(literal.GetNarrowData(), text);
}

TEST(NuString, CopiesShareUntilOneIsWritten) {
    NuString a = NuString::FromNarrow("abc");
    NuString b(a);
    EXPECT_EQ(a.GetWideData(), b.GetWideData());
    EXPECT_EQ(a.GetReferenceCount(), 2u);

    // The append must detach b from the shared block first. That takes one reference away, so both
    // counts end at 1 and a keeps its three characters.
    b += "d";
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, "abcd");
    EXPECT_NE(a.GetWideData(), b.GetWideData());
    EXPECT_EQ(a.GetReferenceCount(), 1u);
    EXPECT_EQ(b.GetReferenceCount(), 1u);

    NuString c;
    // Duplicate shares the block just as copying does; the Delete that follows is the write that
    // separates c from a.
    a.Duplicate(c);
    EXPECT_EQ(c.GetWideData(), a.GetWideData());
    c.Delete(0, 1);
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(c, "bc");
}

TEST(NuString, AssignmentReleasesAndSharesIncludingItself) {
    NuString a = NuString::FromNarrow("shared");
    NuString b = NuString::FromNarrow("other");
    b = a;
    EXPECT_EQ(a.GetReferenceCount(), 2u);
    // Taking the literal gives up b's share of the block, which is why a's count falls from 2 to
    // 1.
    b = "literal";
    EXPECT_EQ(a.GetReferenceCount(), 1u);
    EXPECT_TRUE(b.IsNarrow());

    NuString& alias = a;
    // Assigning a text to itself must not free the block by dropping its sole reference before
    // taking it again.
    a = alias;
    EXPECT_EQ(a, "shared");
    EXPECT_EQ(a.GetReferenceCount(), 1u);

    // Source and target are the same text, so the source characters must stay readable while the
    // target grows.
    a += a;
    EXPECT_EQ(a, "sharedshared");
    // Position 6 is the middle of the twelve characters, so the inserted text lands between the
    // two halves of its own source.
    a.Insert(6, a);
    EXPECT_EQ(a, "sharedsharedsharedshared");
    // The count is clipped to what follows position 7, which leaves the first seven characters.
    a.Delete(7, 100);
    EXPECT_EQ(a, "shareds");

    NuString moved(std::move(a));
    EXPECT_EQ(moved, "shareds");
    EXPECT_TRUE(a.IsEmpty());  // NOLINT(bugprone-use-after-move)
}

TEST(NuString, BlocksAreSizedToPowersOfTwo) {
    struct Case {
        const char* text;
        uint32_t capacity;
    };
    // n counts the terminator: 2n + 8 rounded up to a power of two.
    const Case cases[] = {{"", 16}, {"abc", 16}, {"abcd", 32}, {"abcdefghijkl", 64}, {"abcdefghijklmnopqrstuvwxyz0", 64},
                          {"abcdefghijklmnopqrstuvwxyz01", 128}};
    // With its terminator "abc" has n = 4 and fills 16 bytes exactly; "abcd" needs 18 and so gets
    // 32. In the same way 27 characters need exactly 64 bytes, while 28 need 66 and get 128.
    for (const Case& c : cases)
        EXPECT_EQ(NuString::FromNarrow(c.text).GetCapacity(), c.capacity) << c.text;

    NuString s = NuString::FromNarrow("x");
    // By the same rule 100 characters need at least 208 bytes, which rounds up to 256.
    s.Reserve(100);
    EXPECT_EQ(s.GetCapacity(), 256u);
    const char16_t* before = s.GetWideData();
    s.Reserve(50);  // enough room already: nothing moves, nothing shrinks
    EXPECT_EQ(s.GetWideData(), before);
    EXPECT_EQ(s.GetCapacity(), 256u);
    EXPECT_EQ(s, "x");

    NuString grown;
    int changes = 0;
    uint32_t last = 0;
    // By the sizing rule 5000 characters end in a block of 16384 bytes. Doubling from 16 passes
    // through 11 sizes, so a limit of 12 changes fails as soon as growth follows the single
    // appends.
    for (int i = 0; i < 5000; ++i) {
        grown += "y";
        if (grown.GetCapacity() != last) {
            last = grown.GetCapacity();
            ++changes;
            // A power of two has a single bit set, and subtracting 1 before the AND clears it.
            EXPECT_EQ(last & (last - 1), 0u);
        }
    }
    EXPECT_EQ(grown.GetLength(), 5000);
    EXPECT_LE(changes, 12);
}

TEST(NuString, ConstructsOwnedTexts) {
    NuString c(u'x');
    EXPECT_FALSE(c.IsNarrow());
    EXPECT_EQ(c, "x");
    // A zero character still produces an owned block, but it acts as the terminator, so the length
    // is 0.
    NuString zero(u'\0');
    EXPECT_FALSE(zero.IsNarrow());
    EXPECT_EQ(zero.GetLength(), 0);
    NuString wide(u"h\u00e9llo");
    EXPECT_EQ(wide.GetLength(), 5);
    EXPECT_EQ(wide.GetChar(1), u'\u00e9');
    // The unit just past the length must be zero, so that the data can be handed on as a
    // terminated text.
    EXPECT_EQ(wide.GetWideData()[5], u'\0');

    NuString narrow = NuString::FromNarrow("ab");
    EXPECT_FALSE(narrow.IsNarrow());
    EXPECT_EQ(narrow, NuString("ab"));
}

// As a signed byte 0x80 is -128 and widens to 0xFF80, and 0xff is -1 and widens to 0xFFFF, while
// 0x7f keeps its value. GetChar on the borrowed form and FromNarrow must give the same units, or
// equal texts would differ by form.
TEST(NuString, NarrowBytesWidenAsSignedBytes) {
    static const char kHigh[] = "\x7f\x80\xff";
    NuString s(kHigh);
    EXPECT_EQ(s.GetChar(0), u'\x7f');
    EXPECT_EQ(s.GetChar(1), u'\xff80');
    EXPECT_EQ(s.GetChar(2), u'\xffff');
    EXPECT_EQ(s, Wide(u"\x7f\xff80\xffff"));
    EXPECT_EQ(UnitsOf(NuString::FromNarrow(kHigh)), Units(u"\x7f\xff80\xffff"));
}

TEST(NuString, FromPrintfFormatsAndKeepsAtMost8191Characters) {
    EXPECT_EQ(NuString::FromPrintf("%d-%s-%.2f", 42, "x", 1.5), "42-x-1.50");
    // The standard rules on every platform: two-digit exponents.
    EXPECT_EQ(NuString::FromPrintf("%.010g|%g|%.04f", 1e20, 1.5e-7, 2.00006), "1e+20|1.5e-07|2.0001");
    // Longer output is cut at the limit rather than refused: 9000 characters go in and 8191
    // remain.
    std::string big(9000, 'q');
    NuString s = NuString::FromPrintf("%s", big.c_str());
    EXPECT_EQ(s.GetLength(), 8191);
    EXPECT_FALSE(s.IsNarrow());
}

TEST(NuString, CombinesTexts) {
    NuString a("ab");
    NuString b = NuString::FromNarrow("cd");
    EXPECT_EQ(NuString::Concat(a, b), "abcd");
    EXPECT_EQ(NuString::ConcatText("x", b), "xcd");
    // The operators build a new text, so the left operand keeps both its characters and its
    // borrowed form.
    EXPECT_EQ(a + b + "!", "abcd!");
    EXPECT_EQ(a, "ab");
    EXPECT_TRUE(a.IsNarrow());

    NuString line("one");
    line.AppendNewLine();
    EXPECT_EQ(line, "one\n");

    NuString s("held");
    s.Insert(0, NuString("<"));
    // A position equal to the length is valid and appends. Position 3 of "<held>" then lies
    // between the e and the l.
    s.Insert(s.GetLength(), NuString(">"));
    s.Insert(3, NuString(u"\u00e9"));
    EXPECT_EQ(s, Wide(u"<he\u00e9ld>"));
}

TEST(NuString, WritesThroughTheBuffer) {
    NuString s("ab");
    // Asking for the writable buffer turns the borrowed text into an owned one, so the write below
    // cannot reach the literal.
    char16_t* buffer = s.GetBuffer();
    EXPECT_FALSE(s.IsNarrow());
    buffer[0] = u'A';
    s.SetLength(1);
    EXPECT_EQ(s, "A");

    NuString shared(s);
    // Setting the length is a write too: without detaching first, cutting the copy to 0 would also
    // empty s, which shares its block.
    shared.SetLength(0);
    EXPECT_EQ(s, "A");
    EXPECT_TRUE(shared.IsEmpty());
}

TEST(NuString, SubString) {
    static const char kText[] = "abcdef";
    const NuString literal(kText);
    struct Case {
        int32_t start, count;
        const char* expected;
    };
    // A count that runs too far is clipped, so start 4 with count 100 gives "ef". A negative start
    // is not clipped: -1 with count 3 gives an empty text, not "ab".
    const Case cases[] = {{0, 6, "abcdef"}, {0, 100, "abcdef"}, {2, 3, "cde"}, {4, 100, "ef"}, {6, 1, ""},
                          {7, 1, ""},       {2, 0, ""},           {-1, 3, ""}, {1, -5, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(literal.SubString(c.start, c.count), c.expected) << c.start << "," << c.count;

    // Asking for the whole text gives a share instead of a copy: the same pointer for a constant
    // here, and the same block for the owned text below.
    NuString whole = literal.SubString(0, 6);
    EXPECT_TRUE(whole.IsNarrow());
    EXPECT_EQ(whole.GetNarrowData(), kText);
    NuString part = literal.SubString(1, 2);
    EXPECT_FALSE(part.IsNarrow());

    NuString owned = NuString::FromNarrow("abcdef");
    NuString same;
    owned.SubString(0, 6, same);
    EXPECT_EQ(same.GetWideData(), owned.GetWideData());
    NuString result = NuString::FromNarrow("old");
    // A start past the end must empty the result and not leave its earlier contents in place.
    owned.SubString(10, 1, result);
    EXPECT_TRUE(result.IsEmpty());
}

TEST(NuString, Delete) {
    struct Case {
        int32_t position, count;
        const char* expected;
    };
    // A count past the end is clipped, but a negative or too large position deletes nothing: -1
    // with count 2 does not take the first character away.
    const Case cases[] = {{0, 2, "cdef"}, {2, 100, "ab"}, {5, 1, "abcde"}, {-1, 2, "abcdef"}, {6, 1, "abcdef"},
                          {2, 0, "abcdef"}, {1, -1, "abcdef"}};
    for (const Case& c : cases) {
        NuString s("abcdef");
        s.Delete(c.position, c.count);
        EXPECT_EQ(s, c.expected) << c.position << "," << c.count;
    }
    static const char kText[] = "abc";
    NuString untouched(kText);
    // A call that deletes nothing leaves the text borrowed; compare ReplaceChar, which makes it
    // owned even without a hit.
    untouched.Delete(-1, 1);
    EXPECT_TRUE(untouched.IsNarrow());
}

TEST(NuString, ReplaceChar) {
    NuString s("aaa");
    // The inserted characters are not searched again: three hits give six letters, where a second
    // look at them would never end.
    EXPECT_EQ(s.ReplaceChar(u'a', NuString("aa")), 3);
    EXPECT_EQ(s, "aaaaaa");

    NuString path("C:\\dir\\file");
    EXPECT_EQ(path.ReplaceChar(u'\\', NuString("/")), 2);
    EXPECT_EQ(path, "C:/dir/file");

    NuString gone("a-b-c");
    EXPECT_EQ(gone.ReplaceChar(u'-', NuString()), 2);
    EXPECT_EQ(gone, "abc");

    NuString none("xyz");
    EXPECT_EQ(none.ReplaceChar(u'q', NuString("r")), 0);
    EXPECT_EQ(none, "xyz");
    EXPECT_FALSE(none.IsNarrow());

    // The character may be read from the text being changed.
    NuString self = NuString::FromNarrow("abab");
    // The first replacement overwrites the very unit that was passed in; a count of 2 shows that
    // the second "a" was still recognised.
    EXPECT_EQ(self.ReplaceChar(self.GetWideData()[0], NuString("-")), 2);
    EXPECT_EQ(self, "-b-b");
}

TEST(NuString, ReplaceNoCase) {
    struct Case {
        const char* text;
        const char* find;
        const char* with;
        int32_t count;
        const char* expected;
    };
    // Matches are taken from the left without overlapping, so "aaaa" holds "aa" twice and each
    // becomes one "a". An empty search text matches nowhere, which also keeps the search from
    // standing still.
    const Case cases[] = {
        {"Hello hello HELLO", "hello", "bye", 3, "bye bye bye"},
        {"ab", "A", "aA", 1, "aAb"},          // the inserted text is not searched again
        {"aaaa", "aa", "a", 2, "aa"},
        {"{0} and {0}", "{0}", "x", 2, "x and x"},
        {"abc", "", "x", 0, "abc"},
        {"abc", "abcd", "x", 0, "abc"},
        {"abc", "abc", "", 1, ""},
    };
    for (const Case& c : cases) {
        NuString s(c.text);
        EXPECT_EQ(s.ReplaceNoCase(NuString(c.find), NuString(c.with)), c.count) << c.text << " / " << c.find;
        EXPECT_EQ(s, c.expected) << c.text << " / " << c.find;
    }
    NuString self = NuString::FromNarrow("ab");
    // One text serves as target, search and replacement, so the call must not lose its arguments
    // while it rewrites the target.
    EXPECT_EQ(self.ReplaceNoCase(self, self), 1);
    EXPECT_EQ(self, "ab");
}

TEST(NuString, TrimConvertsToOwnedAndRemovesControlsAndSpaces) {
    struct Case {
        const char* text;
        const char* left;
        const char* both;
    };
    // The text with control codes is written in two pieces because a hexadecimal escape runs on
    // through hexadecimal digits: "\x1fa" would be one escape.
    const Case cases[] = {{"   ", "", ""},
                          {"", "", ""},
                          {" \t\r\n x y \n", "x y \n", "x y"},
                          {"\x01\x1f" "a\x20", "a ", "a"},
                          {"abc", "abc", "abc"}};
    for (const Case& c : cases) {
        NuString left(c.text);
        left.TrimLeft();
        // Trimming makes the text owned even when nothing is removed, as with "abc".
        EXPECT_FALSE(left.IsNarrow());
        EXPECT_EQ(left, c.left);
        NuString both(c.text);
        both.Trim();
        EXPECT_FALSE(both.IsNarrow());
        EXPECT_EQ(both, c.both);
    }
    NuString high(u"\u00a0x");  // only codes up to 32 count as blanks
    high.Trim();
    EXPECT_EQ(high.GetLength(), 2);
}

TEST(NuString, ToUpperChangesOnlyAsciiLetters) {
    NuString s(u"abcXYZ09_\u00e9\u00ff");
    NuString upper = s.ToUpper();
    EXPECT_EQ(upper, Wide(u"ABCXYZ09_\u00e9\u00ff"));
    EXPECT_EQ(s, Wide(u"abcXYZ09_\u00e9\u00ff"));
    NuString narrow("mixed Case");
    NuString out;
    narrow.ToUpper(out);
    EXPECT_EQ(out, "MIXED CASE");
}

TEST(NuString, FindLast) {
    const NuString narrow("a/b/c");
    const NuString wide = NuString::FromNarrow("a/b/c");
    struct Case {
        char16_t c;
        int32_t start, expected;
    };
    // The search runs backwards and includes the start. With slashes at 1 and 3, start 3 finds 3
    // and start 2 finds 1; a start past the end is clipped, and a negative one finds nothing.
    const Case cases[] = {{u'/', 100, 3}, {u'/', 3, 3}, {u'/', 2, 1}, {u'/', 0, -1},
                          {u'a', 0, 0},   {u'/', -1, -1}, {u'x', 4, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(narrow.FindLast(c.c, c.start), c.expected) << c.start;
        EXPECT_EQ(wide.FindLast(c.c, c.start), c.expected) << c.start;
    }
    EXPECT_EQ(NuString().FindLast(u'a', 5), -1);
}

TEST(NuString, FindNoCase) {
    const NuString text("The Name and the NAME");
    struct Case {
        const char* find;
        int32_t start, expected;
    };
    // The text has 21 characters, with matches for "name" at 4 and 17. The start is included, so
    // 17 finds 17; a start at or past the length finds nothing, and neither does an empty search
    // text.
    const Case cases[] = {{"name", 0, 4},  {"NAME", 5, 17}, {"the", 1, 13}, {"the", 14, -1},
                          {"", 0, -1},     {"e", 21, -1},   {"e", 22, -1},  {"NAME", 17, 17},
                          {"xyz", 0, -1},  {"The Name and the NAME!", 0, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(text.FindNoCase(NuString(c.find), c.start), c.expected) << c.find << " from " << c.start;
        EXPECT_EQ(NuString::FromNarrow("The Name and the NAME").FindNoCase(NuString::FromNarrow(c.find), c.start),
                  c.expected)
            << c.find << " from " << c.start;
    }
    // Only A-Z fold: accented capitals do not match their small letters.
    EXPECT_EQ(NuString(u"\u00c9t\u00e9").FindNoCase(NuString(u"\u00e9T"), 0), -1);
    EXPECT_EQ(NuString(u"\u00c9T\u00e9").FindNoCase(NuString(u"t\u00e9"), 0), 1);
}

TEST(NuString, HashNoCase) {
    EXPECT_EQ(NuString("Name").HashNoCase(), NuString::FromNarrow("NAME").HashNoCase());
    EXPECT_EQ(NuString().HashNoCase(), 0u);
    // The term of each character is shifted left by its index, so the order of the letters
    // matters.
    EXPECT_EQ(NuString("ab").HashNoCase(), 0x61u ^ (0x62u << 1));
    // Terms are the low byte of each character, sign-extended.
    EXPECT_EQ(NuString(u"\u00e9").HashNoCase(), 0xFFFFFFE9u);
    EXPECT_EQ(NuString(u"\u01e9").HashNoCase(), 0xFFFFFFE9u);

    // From 16 characters on only characters 0 and 4 count, and only while
    // they lie below min(length / 4, 8).
    EXPECT_EQ(NuString("aaaaaaaaaaaaaaaaa").HashNoCase(), NuString("abbbbbbbbbbbbbbbb").HashNoCase());
    // 17 / 4 is 4, so character 4 is just outside the limit and only the "a" counts. With 20
    // characters the limit is 5, and the "e" comes in, shifted by 4.
    EXPECT_EQ(NuString("abcdefghijklmnopq").HashNoCase(), 0x61u);
    EXPECT_EQ(NuString("abcdefghijklmnopqrst").HashNoCase(), 0x61u ^ (0x65u << 4));
    EXPECT_NE(NuString("abcdefghijklmnopqrst").HashNoCase(), NuString("abcdXfghijklmnopqrst").HashNoCase());
}

TEST(NuString, ToUTF8) {
    struct Case {
        Units text;
        Bytes bytes;
    };
    // The plain cases sit on both sides of each change in byte count: 7F and 80, 7FF and 800, FFFF
    // and the first surrogate pair. A pair stands for 0x10000 + (high - 0xD800) * 0x400 + (low -
    // 0xDC00), so D83D DE00 is U+1F600 and takes four bytes.
    const Case cases[] = {
        {u"abc", {0x61, 0x62, 0x63}},
        {u"", {}},
        {u"\x7f", {0x7f}},
        {u"\x80", {0xC2, 0x80}},
        {u"\u00e9", {0xC3, 0xA9}},
        {u"\u07ff", {0xDF, 0xBF}},
        {u"\u0800", {0xE0, 0xA0, 0x80}},
        {u"\u20ac", {0xE2, 0x82, 0xAC}},
        {u"\uffff", {0xEF, 0xBF, 0xBF}},
        {{0xD83D, 0xDE00, 0x41}, {0xF0, 0x9F, 0x98, 0x80, 0x41}},
        {{0xD800, 0x41, 0x42}, {0x42}},              // a broken pair drops both units
        {{0xDC00}, {}},                              // a lone low surrogate is dropped
        {{0x61, 0xDC00, 0x62}, {0x61, 0x62}},
        {{0x61, 0xD800}, {0x61}},                    // a high surrogate at the end is dropped
        {{0xD800, 0xD800, 0xDC00}, {}},              // the second high one went with the first
        {{0xDBFF, 0xDE41}, {0x41}},                  // U+10FE01..U+10FEFF are single bytes
        {{0xDBFF, 0xDE01}, {0x01}},
        {{0xDBFF, 0xDEFF}, {0xFF}},
        {{0xDBFF, 0xDE00}, {0xF4, 0x8F, 0xB8, 0x80}},
        {{0xDBFF, 0xDF00}, {0xF4, 0x8F, 0xBC, 0x80}},
        {{0xDBFF, 0xDFFF}, {0xF4, 0x8F, 0xBF, 0xBF}},
        {{0xD800, 0xDC00}, {0xF0, 0x90, 0x80, 0x80}},
    };
    for (const Case& c : cases) {
        NuString s = Wide(c.text);
        EXPECT_EQ(TakeBytes(s.ToUTF8(false)), c.bytes) << ::testing::PrintToString(s);
        // The terminator is part of the block's size, so even an empty text gives one byte here.
        Bytes terminated = c.bytes;
        terminated.push_back(0);
        EXPECT_EQ(TakeBytes(s.ToUTF8(true)), terminated) << ::testing::PrintToString(s);
    }
    // Narrow texts are widened first.
    EXPECT_EQ(TakeBytes(NuString("a\x80").ToUTF8(false)), (Bytes{0x61, 0xEF, 0xBE, 0x80}));
    EXPECT_EQ(TakeBytes(NuString("abc").ToUTF8(true)), (Bytes{0x61, 0x62, 0x63, 0x00}));

    NuMemoryBlock* block = NuString(u"\u20ac\u20ac").ToUTF8(false);
    // The caller receives the sole reference and has to release it. The bytes belong to the block,
    // since the temporary text is already gone.
    EXPECT_EQ(block->GetReferenceCount(), 1u);
    EXPECT_FALSE(block->GetBuffer().IsBorrowed());
    EXPECT_EQ(block->GetSize(), 6u);
    NuMemoryBlock::Release(block);
    // Release takes the pointer by reference and sets it to null.
    EXPECT_EQ(block, nullptr);
}

TEST(NuString, ToWideLendsOwnedCharactersAndWidensConstants) {
    NuString owned = NuString::FromNarrow("ab");
    NuMemoryBlock* lent = owned.ToWide(true);
    EXPECT_TRUE(lent->GetBuffer().IsBorrowed());
    // The same address means that no characters were copied, so the block is usable only while
    // owned keeps its text. The size counts bytes: two characters and the terminator make 6.
    EXPECT_EQ(lent->GetData(), reinterpret_cast<const uint8_t*>(owned.GetWideData()));
    EXPECT_EQ(lent->GetSize(), 6u);
    NuMemoryBlock::Release(lent);
    EXPECT_EQ(owned, "ab");  // releasing the handle leaves the text alone

    NuMemoryBlock* unterminated = owned.ToWide(false);
    EXPECT_EQ(unterminated->GetSize(), 4u);
    NuMemoryBlock::Release(unterminated);

    // The narrow byte 0x80 widens to 0xFF80, and the expected bytes have the low half first, as on
    // a little-endian machine.
    EXPECT_EQ(TakeBytes(NuString("a\x80").ToWide(true)), (Bytes{0x61, 0x00, 0x80, 0xFF, 0x00, 0x00}));
    EXPECT_EQ(TakeBytes(NuString("a").ToWide(false)), (Bytes{0x61, 0x00}));
    EXPECT_EQ(TakeBytes(NuString().ToWide(false)), Bytes{});
    // A constant has no wide characters to lend, so the block holds its own and stays usable after
    // the temporary text is destroyed.
    NuMemoryBlock* copy = NuString("x").ToWide(true);
    EXPECT_FALSE(copy->GetBuffer().IsBorrowed());
    NuMemoryBlock::Release(copy);
}

TEST(NuString, URLEncodePath) {
    struct Case {
        Units text;
        Units expected;
    };
    // The limit lies between the blank, 0x20, which becomes %20, and "!", 0x21, which stays. The
    // separators "/", "?" and "=" pass through, so a path can be encoded together with its query.
    // U+4E2D stays because its low byte is 0x2D.
    const Case cases[] = {
        {u"a b", u"a%20b"},
        {u"/presets/list.php?x=1", u"/presets/list.php?x=1"},
        {u"\x01\x1f!", u"%01%1F!"},
        {u"caf\u00e9", u"caf%E9"},         // low bytes 0x80..0xFF read as negative
        {u"\u0120", u"%20"},               // only the low byte is looked at
        {u"\u4e2d", u"\u4e2d"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        NuString s = Wide(c.text);
        NuURLEncodePath(s);
        EXPECT_EQ(UnitsOf(s), c.expected);
    }
    NuString narrow("x y");
    NuURLEncodePath(narrow);
    EXPECT_EQ(narrow, "x%20y");
}

TEST(NuString, ComparesCharactersAcrossForms) {
    EXPECT_EQ(NuString("abc"), NuString::FromNarrow("abc"));
    EXPECT_EQ(NuString(u"abc"), "abc");
    EXPECT_NE(NuString("abc"), "abd");
    EXPECT_NE(NuString("abc"), "ab");
    // Equality respects case, unlike FindNoCase and HashNoCase.
    EXPECT_NE(NuString("abc"), "ABC");
    EXPECT_EQ(NuToStdString(NuString(u"\u00e9x")), "\xc3\xa9x");
}

// Copies and releases of one block on many threads must keep the count
// exact; run under ThreadSanitizer to check the ordering as well.
TEST(NuString, ReferenceCountsHoldAcrossThreads) {
    const NuString shared = NuString::FromNarrow("shared text that many threads copy");
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    std::atomic<int> ready{0};
    std::atomic<bool> mismatch{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            // Each thread spins until all have started, so that their rounds really overlap.
            while (ready.load() < kThreads) {
            }
            // These four slots belong to one thread; the block behind shared is the thing the
            // threads have in common.
            std::vector<NuString> held(4);
            for (int i = 0; i < kRounds; ++i) {
                held[i % 4] = shared;
                // The next slot is empty in the first rounds and after a Clear; the copy then
                // comes from shared itself.
                NuString copy(held[(i + 1) % 4].IsEmpty() ? shared : held[(i + 1) % 4]);
                // The remainder spreads the writing rounds, so most threads append while others
                // only copy and release.
                if (i % 7 == t % 7) {
                    copy += "!";  // writing a shared copy must not touch the others
                    if (copy.GetLength() != shared.GetLength() + 1)
                        mismatch = true;
                }
                // A move hands the reference over, so the count must not change for it.
                NuString moved(std::move(copy));
                // Clearing a slot gives a release with no new reference taken in its place.
                if (i % 3 == 0)
                    held[(i + 2) % 4].Clear();
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_FALSE(mismatch.load());
    // The slots and copies died with their threads, so after the joins shared holds the last
    // reference; a lost or doubled count would show here.
    EXPECT_EQ(shared.GetReferenceCount(), 1u);
    EXPECT_EQ(shared, "shared text that many threads copy");
}
