/*
 * Checks how NuTextTokenizer takes a text apart along a pattern such as "{0}:{1}" and how its
 * readers turn the pieces into numbers. Parsing walks both strings once and files each piece under
 * its placeholder's number; the chained readers then take the tokens in number order through a
 * read position that copies of a handle share. Results are preset to marker values, which
 * separates a reader that stored 0 from one that left its result alone. The remaining tests cover
 * broken patterns, narrowing, and handles that are released or parsed again.
 */
#include "core/text_tokenizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/exception.h"

namespace {

// Takes the pattern first, the reverse of Create, which takes the text first.
NuTextTokenizer Tokenize(const char* pattern, const char* text) {
    return NuTextTokenizer::Create(NuString(text), NuString(pattern));
}

// Fetches tokens by number, which leaves the read position where it was.
std::vector<std::string> Tokens(const NuTextTokenizer& t, int32_t n) {
    std::vector<std::string> out;
    for (int32_t k = 0; k < n; ++k)
        out.push_back(NuToStdString(t.GetToken(k)));
    return out;
}

// Fits a signed 16-bit integer too, so the same marker serves the short, 32-bit and 64-bit
// readers.
constexpr int32_t kUntouched = 0x5A5A;

}  // namespace

TEST(NuTextTokenizer, WalksPatternAndTextTogether) {
    struct Case {
        const char* pattern;
        const char* text;
        std::vector<std::string> tokens;  // tokens 0, 1, ...
        int32_t count;                    // placeholders the walk reached
    };
    // A token runs up to the first text character that equals the pattern character after its
    // placeholder, or else to the end. In "{0}{1}" that character is the next "{", so "ab{cd" is
    // cut before the brace, which then begins token 1.
    const std::vector<Case> cases = {
        {"{0}:{1}", "12:34", {"12", "34"}, 2},
        {"{0}:{1}", "12-34", {"12-34", ""}, 1},             // no colon: the first token takes it all
        {"{0:04}-{1:02}-{2:02}", "2024-5-6", {"2024", "5", "6"}, 3},
        {"{0:02}:{1:02}:{2:02}.{3}", "12:30:15.5", {"12", "30", "15", "5"}, 4},
        {"{0} dB", "12 dB", {"12"}, 1},
        {"{0} dB", "12", {"12"}, 1},
        {"{0} {1}", "3 \t  4", {"3", "4"}, 2},              // blank runs on both sides are skipped
        {"{0}  \t{1}", "3 4", {"3", "4"}, 2},
        {"{0}x {1}", "5xy", {"5", ""}, 1},                  // a blank must meet a blank
        {"{0}-{1}", "5+6", {"5+6", ""}, 1},
        {"a{0}", "b12", {""}, 0},                           // first literal differs
        {"{{{0}}}", "{7}", {"7"}, 1},
        {"{{{0}", "[7", {""}, 0},
        {"{1}/{0}", "a/7", {"7", "a"}, 2},                  // tokens go by argument number
        {"{0} {1}", " 5 6", {"", "5"}, 2},                  // a blank at once gives an empty token
        {"{0}-}", "5-x", {"5"}, 1},                         // a lone "}" ends the walk
        {"{0}.}}{1}", "5.}6", {"5", "6"}, 2},               // "}}" is a literal "}"
        {"{0}", "", {""}, 0},
        {"", "text", {""}, 0},
        {"{0}{1}", "ab{cd", {"ab", "{cd"}, 2},
    };
    for (const Case& c : cases) {
        NuTextTokenizer t = Tokenize(c.pattern, c.text);
        EXPECT_EQ(Tokens(t, static_cast<int32_t>(c.tokens.size())), c.tokens) << c.pattern << " / " << c.text;
        // The count is of placeholders reached, not of tokens with text: " 5 6" counts 2 although
        // its first token is empty.
        EXPECT_EQ(t.GetTokenCount(), c.count) << c.pattern << " / " << c.text;
        EXPECT_EQ(t.GetReadIndex(), 0);
    }
}

TEST(NuTextTokenizer, PlaceholderFlagsAndHighestNumber) {
    NuTextTokenizer t = Tokenize("{0x;02}.{1+}.{2 3.1}.{4}", "ff.1.2.3");
    // An "x" sets flag 1 and a "+" sets flag 2, while width and precision set none. The numbers
    // skip 3, so the four placeholders reached and the highest number, 4 plus one, differ.
    EXPECT_EQ(t.GetTokenFlags(0), 1);
    EXPECT_EQ(t.GetTokenFlags(1), 2);
    EXPECT_EQ(t.GetTokenFlags(2), 0);
    EXPECT_EQ(t.GetTokenCount(), 4);
    EXPECT_EQ(t.GetHighestNumber(), 5);
    EXPECT_EQ(NuToStdString(t.GetText()), "ff.1.2.3");
}

TEST(NuTextTokenizer, DateAndTimeReading) {
    int16_t year = 1980;
    uint8_t month = 1, day = 1;
    NuTextTokenizer date = Tokenize("{0:04}-{1:02}-{2:02}", "2024-5-6");
    date.GetShort(year).GetByte(month).GetByte(day);
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(month, 5);
    EXPECT_EQ(day, 6);

    uint8_t hour = 0, minute = 0, second = 0;
    int32_t micro = 0;
    // The fraction is read as a plain integer, so ".5" gives 5 and is not scaled. The temporary
    // tokenizer lives to the end of the statement, which covers the whole chain of readers.
    Tokenize("{0:02}:{1:02}:{2:02}.{3}", "12:30:15.5").GetByte(hour).GetByte(minute).GetByte(second).GetInteger(micro);
    EXPECT_EQ(hour, 12);
    EXPECT_EQ(minute, 30);
    EXPECT_EQ(second, 15);
    EXPECT_EQ(micro, 5);

    // Not reached by the walk: the field keeps its default.
    hour = minute = second = 9;
    Tokenize("{0:02}:{1:02}:{2:02}", "7:8").GetByte(hour).GetByte(minute).GetByte(second);
    EXPECT_EQ(hour, 7);
    EXPECT_EQ(minute, 8);
    EXPECT_EQ(second, 9);

    // A field without digits reads as 0 and ends the reading.
    hour = minute = second = 9;
    Tokenize("{0:02}:{1:02}:{2:02}", "7:xx:8").GetByte(hour).GetByte(minute).GetByte(second);
    EXPECT_EQ(hour, 7);
    EXPECT_EQ(minute, 0);
    EXPECT_EQ(second, 9);
}

TEST(NuTextTokenizer, ReaderRules) {
    struct Case {
        const char* pattern;
        const char* token;
        int64_t value;
        bool readSomething;  // a sign or a digit
    };
    // A sign alone counts as something read: "-" and "--1" give 0 and reading goes on, while "abc"
    // gives 0 and stops it. Letters are digits only under the x flag, and "-1aG" ends at the G,
    // giving -0x1a, which is -26.
    const std::vector<Case> cases = {
        {"{0}", "12", 12, true},
        {"{0}", "12abc", 12, true},
        {"{0}", "-7", -7, true},
        {"{0}", "-", 0, true},
        {"{0}", "abc", 0, false},
        {"{0}", "x1", 0, false},
        {"{0}", "ff", 0, false},
        {"{0}", "--1", 0, true},
        {"{0x}", "ff", 255, true},
        {"{0x}", "FF", 255, true},
        {"{0x}", "-1aG", -26, true},
        {"{0x}", "g", 0, false},
    };
    for (const Case& c : cases) {
        // The second token, 3, is there to show whether the first reader moved on or stopped the
        // tokenizer.
        const std::string pattern = std::string(c.pattern) + " {1}";
        const std::string text = std::string(c.token) + " 3";
        const std::string where = std::string(c.pattern) + " / " + c.token;

        int32_t first = kUntouched, second = kUntouched;
        Tokenize(pattern.c_str(), text.c_str()).GetInteger(first).GetInteger(second);
        EXPECT_EQ(first, c.value) << where;
        EXPECT_EQ(second, c.readSomething ? 3 : kUntouched) << where;

        int16_t s1 = kUntouched, s2 = kUntouched;
        Tokenize(pattern.c_str(), text.c_str()).GetShort(s1).GetShort(s2);
        EXPECT_EQ(s1, c.value) << where;
        EXPECT_EQ(s2, c.readSomething ? 3 : kUntouched) << where;

        // The 16-bit marker would not fit a byte, so these fields have one of their own.
        uint8_t b1 = 0x77, b2 = 0x77;
        Tokenize(pattern.c_str(), text.c_str()).GetByte(b1).GetByte(b2);
        // Negative values wrap into the byte: -26 is stored as 230.
        EXPECT_EQ(b1, static_cast<uint8_t>(c.value)) << where;
        EXPECT_EQ(b2, c.readSomething ? 3 : 0x77) << where;

        // The 64-bit reader moves on in every case.
        int64_t l1 = kUntouched, l2 = kUntouched;
        Tokenize(pattern.c_str(), text.c_str()).GetInteger64(l1).GetInteger64(l2);
        EXPECT_EQ(l1, c.value) << where;
        EXPECT_EQ(l2, 3) << where;
    }
}

TEST(NuTextTokenizer, ReadersNarrowToTheirWidth) {
    uint8_t b = 0;
    // Only the low bits are kept, with no clamping: 300 - 256 is 44, and below, 70000 - 65536 is
    // 4464 and -32769 + 65536 is 32767.
    Tokenize("{0}", "300").GetByte(b);
    EXPECT_EQ(b, 44);
    Tokenize("{0}", "-1").GetByte(b);
    EXPECT_EQ(b, 255);

    int16_t s = 0;
    Tokenize("{0}", "70000").GetShort(s);
    EXPECT_EQ(s, 4464);
    Tokenize("{0}", "-32769").GetShort(s);
    EXPECT_EQ(s, 32767);

    int32_t i = 0;
    Tokenize("{0}", "4294967297").GetInteger(i);
    EXPECT_EQ(i, 1);

    int64_t l = 0;
    // The digits alone exceed the largest positive value by one, so the sign must be applied
    // without an overflow on the way.
    Tokenize("{0}", "-9223372036854775808").GetInteger64(l);
    EXPECT_EQ(l, INT64_MIN);
    Tokenize("{0x}", "FFFFFFFFFFFFFFFF1").GetInteger64(l);  // wraps, never traps
    // The leading digit is pushed out at the top and the last sixteen remain, which as a signed
    // value is -15.
    EXPECT_EQ(l, static_cast<int64_t>(0xFFFFFFFFFFFFFFF1ull));
}

TEST(NuTextTokenizer, StoppedOrEmptyTokenizerLeavesResultsAlone) {
    // Once a reader stops the tokenizer, no reader of any width reads on.
    NuTextTokenizer t = Tokenize("{0} {1} {2}", "abc 5 6");
    int32_t i = kUntouched;
    int64_t l = kUntouched;
    t.GetInteger(i).GetInteger64(l);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(l, kUntouched);
    // Stopping shows in the count, which drops from the three tokens found to 0; that is how later
    // readers know to leave their results alone.
    EXPECT_EQ(t.GetTokenCount(), 0);

    // The 64-bit reader passes over a token without digits.
    i = kUntouched;
    Tokenize("{0} {1} {2}", "abc 5 6").GetInteger64(l).GetInteger(i);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(i, 5);

    // Nothing matched: every reader leaves its result unchanged.
    i = kUntouched;
    l = kUntouched;
    uint8_t b = 0x77;
    int16_t s = kUntouched;
    // The literal "x" already fails against the "1", so no placeholder is reached.
    Tokenize("x{0}", "12").GetInteger(i).GetInteger64(l).GetByte(b).GetShort(s);
    EXPECT_EQ(i, kUntouched);
    EXPECT_EQ(l, kUntouched);
    EXPECT_EQ(b, 0x77);
    EXPECT_EQ(s, kUntouched);

    // {0}:{1} over 12-34: one token, so the second reader stays put.
    int32_t a = kUntouched, c = kUntouched;
    Tokenize("{0}:{1}", "12-34").GetInteger(a).GetInteger(c);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(c, kUntouched);
}

TEST(NuTextTokenizer, UnusableNumbersAndManyPlaceholders) {
    // Numbers outside 0 to 31 take their piece of text but keep no token.
    NuTextTokenizer t = Tokenize("{40}-{0}-{-1}-{1}", "9-5-8-6");
    EXPECT_EQ(t.GetTokenCount(), 4);
    EXPECT_EQ(t.GetHighestNumber(), 2);
    EXPECT_EQ(Tokens(t, 2), (std::vector<std::string>{"5", "6"}));
    EXPECT_TRUE(t.GetToken(40).IsEmpty());
    EXPECT_TRUE(t.GetToken(-1).IsEmpty());

    // More placeholders than tokens: reading ends after the last token.
    std::string pattern, text;
    for (int n = 0; n < 32; ++n) {
        pattern += "{" + std::to_string(n) + "} ";
        text += std::to_string(n + 100) + " ";
    }
    pattern += "{50} {51}";
    text += "1 2";
    NuTextTokenizer many = NuTextTokenizer::Create(NuString::FromNarrow(text.c_str()),
                                                   NuString::FromNarrow(pattern.c_str()));
    // The walk reaches all 34 placeholders, though only the first 32 have a token to fill.
    EXPECT_EQ(many.GetTokenCount(), 34);
    for (int n = 0; n < 32; ++n) {
        int64_t v = -1;
        many.GetInteger64(v);
        EXPECT_EQ(v, n + 100);
    }
    int64_t v = kUntouched;
    // The read position is now past the last token, so the count of 34 must not lead the readers
    // on into tokens that do not exist.
    many.GetInteger64(v).GetInteger64(v);
    EXPECT_EQ(v, kUntouched);
}

TEST(NuTextTokenizer, UnterminatedPlaceholderThrows) {
    // The text begins with "12:" so that the walk gets as far as the open brace in each pattern;
    // in "1{" the literal "1" has to match first.
    for (const char* pattern : {"{0}:{1", "{", "{0 5", "1{"}) {
        try {
            Tokenize(pattern, "12:34");
            ADD_FAILURE() << "no exception for " << pattern;
        } catch (const NuException& e) {
            EXPECT_EQ(NuToStdString(e.GetMessageText()), "Formatting string ends in an argument specification.");
            EXPECT_EQ(e.GetCode(), 0);
            EXPECT_TRUE(e.GetContext().IsEmpty());
        }
    }
    // The walk ends with the text before it reaches the broken placeholder.
    EXPECT_EQ(Tokenize("{0}:{1", "12").GetTokenCount(), 1);
}

TEST(NuTextTokenizer, FailedParseKeepsTheTokens) {
    NuTextTokenizer t = Tokenize("{0}:{1}", "1:2");
    int32_t first = 0;
    t.GetInteger(first);
    // The failing pattern matches "7:" before it breaks off, so tokens written straight into the
    // live set would already have replaced "1". The next read must still give the old second
    // token, which shows that the read position survived as well.
    EXPECT_THROW(t.Parse(NuString("7:8"), NuString("{0}:{1")), NuException);
    int32_t second = 0;
    t.GetInteger(second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);

    // A good parse replaces the tokens and restarts reading.
    t.Parse(NuString("5-6"), NuString("{1}-{0}"));
    // Readers go by number and not by place in the text: "6" belongs to {0} and is read first.
    EXPECT_EQ(t.GetTokenCount(), 2);
    EXPECT_EQ(t.GetTokenFlags(0), 0);
    int32_t a = 0, b = 0;
    t.GetInteger(a).GetInteger(b);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 5);
}

TEST(NuTextTokenizer, CopiesShareTheReadPositionAndReleaseEmptiesAHandle) {
    NuTextTokenizer a = Tokenize("{0} {1} {2}", "1 2 3");
    NuTextTokenizer b(a);
    int32_t v = 0;
    a.GetInteger(v);
    // b goes on where a stopped, because the position belongs to the shared tokenizer and not to
    // the handle.
    b.GetInteger(v);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(a.GetReadIndex(), 2);

    // Gives up only this handle's share; a then acts like a tokenizer without tokens, while b
    // keeps the tokens and the position.
    a.Release();
    EXPECT_EQ(a.GetTokenCount(), 0);
    v = kUntouched;
    a.GetInteger(v);
    EXPECT_EQ(v, kUntouched);
    a.Release();  // a second release of an empty handle does nothing

    b.GetInteger(v);  // the other share still reads
    EXPECT_EQ(v, 3);

    a = b;
    EXPECT_EQ(a.GetReadIndex(), 3);
    NuTextTokenizer c(a);
    c.Release();
    // A released handle can take a new share. GetToken still finds "2", since reading does not use
    // tokens up.
    c = b;
    EXPECT_EQ(NuToStdString(c.GetToken(1)), "2");

    // Parsing on a released handle gives it a tokenizer of its own.
    c.Release();
    c.Parse(NuString("42"), NuString("{0}"));
    c.GetInteger(v);
    EXPECT_EQ(v, 42);
    // Reading through c moved its own position; b's is still the 3 left by the earlier reads.
    EXPECT_EQ(b.GetReadIndex(), 3);
}

TEST(NuTextTokenizer, WideTextAndNonAsciiLiterals) {
    // The degree sign lies outside ASCII, so the walk has to compare whole 16-bit units to find
    // the end of the first token.
    NuTextTokenizer t = NuTextTokenizer::Create(NuString(u"12\u00B034"), NuString(u"{0}\u00B0{1}"));
    EXPECT_EQ(Tokens(t, 2), (std::vector<std::string>{"12", "34"}));
    // Units from U+0080 up are never blanks.
    NuTextTokenizer u = NuTextTokenizer::Create(NuString(u"1\u00A02 3"), NuString(u"{0} {1}"));
    // U+00A0 is C2 A0 in UTF-8. The literal is split because the escape would otherwise take in
    // the "2" as another hexadecimal digit.
    EXPECT_EQ(NuToStdString(u.GetToken(0)), "1\xC2\xA0" "2");
    EXPECT_EQ(NuToStdString(u.GetToken(1)), "3");
}

TEST(NuTextTokenizer, CreateTakesTheTextFirst) {
    // With the arguments swapped, the pattern "12 dB" would hold no placeholder and v would keep
    // its marker.
    NuTextTokenizer t = NuTextTokenizer::Create(NuString("12 dB"), NuString("{0} dB"));
    int32_t v = kUntouched;
    t.GetInteger(v);
    EXPECT_EQ(v, 12);
    EXPECT_EQ(t.GetReadIndex(), 1);
    v = kUntouched;
    t.GetInteger(v);  // no token left
    EXPECT_EQ(v, kUntouched);
}

TEST(NuTextTokenizer, FloatingPointReaders) {
    struct Case {
        const char* token;
        double value;
    };
    // Reading stops at the first character that does not belong to a decimal number, so "7kHz"
    // gives 7 and "0x10" gives 0. Names such as "nan" count as no number, and a value too small to
    // represent becomes 0. The nonzero values are exact in binary, so they can be compared for
    // equality.
    const Case cases[] = {{"2.5e3", 2500.0}, {"abc", 0.0}, {"-0.25", -0.25}, {"+3", 3.0}, {"7kHz", 7.0},
                          {"1e-999", 0.0},   {"nan", 0.0}, {"0x10", 0.0},    {"-", 0.0}, {".5", 0.5}};
    for (const Case& c : cases) {
        NuTextTokenizer t = Tokenize("{0}:{1}", (std::string(c.token) + ":9").c_str());
        double d = -1.0;
        float f = -1.0f;
        t.GetDouble(d);
        EXPECT_EQ(d, c.value) << c.token;
        EXPECT_EQ(t.GetReadIndex(), 1) << c.token;  // always moves on
        // The 9 behind the colon proves that the double reader moved on even after a token such as
        // "abc", where the 32-bit integer reader would have stopped.
        t.GetFloat(f);
        EXPECT_EQ(f, 9.0f) << c.token;
    }
    NuTextTokenizer big = Tokenize("{0}", "1e999");
    double d = 0.0;
    big.GetDouble(d);
    EXPECT_TRUE(d > 1e308);  // the caller decides what an overflow means

    // The literal "a" does not match "b", so there is no token and both floating-point readers
    // must leave the preset 5 in place.
    NuTextTokenizer none = Tokenize("a{0}", "b");
    d = 5.0;
    none.GetDouble(d);
    EXPECT_EQ(d, 5.0);
    float f = 5.0f;
    none.GetFloat(f);
    EXPECT_EQ(f, 5.0f);
}

TEST(NuTextTokenizer, LongDigitStringsWrapInSixtyFourBits) {
    NuTextTokenizer t = Tokenize("{0}", "18446744073709551617");  // 2^64 + 1
    int64_t v = 0;
    t.GetInteger64(v);
    EXPECT_EQ(v, 1);
    NuTextTokenizer hex = Tokenize("{0x}", "FFFFFFFF");
    int32_t i = 0;
    // The value is 4294967295 before narrowing; its low 32 bits are all set, which reads as -1 in
    // a signed integer.
    hex.GetInteger(i);
    EXPECT_EQ(i, -1);  // eight hexadecimal digits keep their bits
}
