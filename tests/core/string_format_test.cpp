#include "core/string_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/exception.h"

namespace {

const char kFormatError[] = "Formatting string ends in an argument specification.";

struct Arg {
    enum Kind { kInteger, kUnsigned, kDouble, kString, kNullText } kind;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    const char* s = nullptr;
};

Arg I(int64_t v) { Arg a{Arg::kInteger}; a.i = v; return a; }
Arg U(uint64_t v) { Arg a{Arg::kUnsigned}; a.u = v; return a; }
Arg D(double v) { Arg a{Arg::kDouble}; a.d = v; return a; }
Arg S(const char* v) { Arg a{Arg::kString}; a.s = v; return a; }
Arg Null() { return Arg{Arg::kNullText}; }

void Add(NuStringFormat& f, const Arg& a) {
    switch (a.kind) {
    case Arg::kInteger: f.AddInteger(a.i); break;
    case Arg::kUnsigned: f.AddUnsigned(a.u); break;
    case Arg::kDouble: f.AddDouble(a.d); break;
    case Arg::kString: f.AddString(NuString(a.s)); break;
    case Arg::kNullText: f.AddText(nullptr); break;
    }
}

std::string Format(const NuString& pattern, const std::vector<Arg>& args) {
    NuStringFormat f(pattern);
    for (const Arg& a : args)
        Add(f, a);
    return NuToStdString(f.ToString());
}

struct Case {
    const char* pattern;
    std::vector<Arg> args;
    const char* expected;
};

void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(Format(NuString(c.pattern), c.args), c.expected) << "pattern " << c.pattern;
}

// Turns every text into something else, to show which messages bypass it.
struct ShoutingTable : NuTranslationTable {
    NuString Translate(const NuString&, const NuString&) const override { return NuString("TRANSLATED"); }
};

}  // namespace

TEST(NuStringFormat, PlainPlaceholdersAndEscapes) {
    RunCases({
        {"{0}%", {I(50)}, "50%"},
        {"{{{0}}}", {I(7)}, "{7}"},
        {"no placeholders", {}, "no placeholders"},
        {"{{", {}, "{"},
        {"}}", {}, "}"},
        {"a}}b{{c", {}, "a}b{c"},
        {"}x}y", {}, "xy"},                 // "}" makes the next character literal
        {"}{0}", {I(1)}, "{0"},              // ... even a brace
        {"trailing}", {}, "trailing"},        // a lone "}" at the end adds nothing
        {"", {}, ""},
        {"<li>{0}</li>", {S("item")}, "<li>item</li>"},
        {"Button{0}", {I(3)}, "Button3"},
        {"{0}.winstate", {S("Main")}, "Main.winstate"},
    });
}

TEST(NuStringFormat, ArgumentOrderAndPositions) {
    RunCases({
        {"{1} and {0}", {S("x"), S("y")}, "y and x"},
        {"{1}{0}", {S("A"), S("B")}, "BA"},
        {"{0}{1}", {S("A"), S("B")}, "AB"},
        {"{2}{1}{0}", {S("A"), S("B"), S("C")}, "CBA"},
        {"{0}{2}{1}", {S("A"), S("B"), S("C")}, "ACB"},
        {"<{0}|{1}|{0}>", {S("A"), S("B")}, "<|B|A>"},  // a repeated number keeps its last place
        {"{0} {0}", {S("a")}, " a"},
        {"{0}{1}{0}", {S("A"), S("B")}, "BA"},
        {"{0}{2}({1} dB/oct)", {S("Peak"), I(12), S(" ")}, "Peak (12 dB/oct)"},
        {"Band {0} settings", {I(4)}, "Band 4 settings"},
        {"{0}", {S("")}, ""},
    });
}

TEST(NuStringFormat, IntegerOptions) {
    RunCases({
        {"{0:04}-{1:02}-{2:02}", {I(2024), I(3), I(5)}, "2024-03-05"},
        {"{0:02}:{1:02}:{2:02}.{3}", {I(7), I(8), I(9), I(5)}, "07:08:09.5"},
        {"{0x;02}", {I(10)}, "0A"},
        {"{0x}", {I(255)}, "FF"},
        {"{0x;02}{1x;02}{2x;02}{3x;02}", {I(0x12), I(0xAB), I(0), I(255)}, "12AB00FF"},
        {"{0 5}|", {I(42)}, "   42|"},
        {"{0 -3}|", {I(7)}, "7|"},            // a negative width fills nothing
        {"{0+;05}", {I(42)}, "+00042"},
        {"{0;03}", {I(-5)}, "-005"},
        {"{0+}", {I(1)}, "+1"},
        {"{0+}", {I(0)}, "0"},
        {"{0+}", {I(-1)}, "-1"},
        {"{0x}", {I(-255)}, "-FF"},
        {"{0X}", {I(255)}, "255"},            // only a lower-case x means hexadecimal
        {"{0.6},{1.6}", {I(3), I(-4)}, "3,-4"},  // decimals are for doubles only
        {"{0:012}", {I(1)}, "000000000001"},
    });
}

TEST(NuStringFormat, UnsignedOptions) {
    RunCases({
        {"{0}", {U(18446744073709551615ull)}, "18446744073709551615"},
        {"{0x}", {U(18446744073709551615ull)}, "FFFFFFFFFFFFFFFF"},
        {"{0+}", {U(0)}, "0"},
        {"{0+}", {U(7)}, "+7"},
        {"{0:03}", {U(9)}, "009"},
    });
}

TEST(NuStringFormat, DoubleOptions) {
    RunCases({
        {"{0}", {D(2.5)}, "2.5000"},          // four decimals unless given
        {"{0.2}", {D(3.14159)}, "3.14"},
        {"{0.2}", {D(2.675)}, "2.67"},        // printf rounds the binary value
        {"{0.0}", {D(3.25)}, "3"},
        {"{0;.2}", {D(1)}, "1.00"},
        {"{0.02}", {D(-0.5)}, "-0.50"},
        {"{0;+.02}", {D(1)}, "+1.00"},
        {"{+0.2} dB", {D(3)}, "+3.00 dB"},
        {"{+0.2} dB", {D(-3)}, "-3.00 dB"},
        {"{+0.2}", {D(0)}, "0.00"},
        {"{+0.2}", {D(1e-21)}, "0.00"},        // not above 1e-20: no sign
        {"{0x 9.1}", {D(2.26)}, "2.3"},        // width, fill and x do not apply
        {"{0.-1}", {D(3.25)}, "3"},            // a negative count of decimals gives none
    });
}

TEST(NuStringFormat, NullTextFillsItsPlaceholderWithNothing) {
    RunCases({
        {"[{0}][{1}]", {Null(), S("b")}, "[][b]"},
    });
    NuStringFormat f(NuString("[{0}][{1}]"));
    f.AddText(nullptr).AddText("b");
    EXPECT_EQ(NuToStdString(f.ToString()), "[][b]");
}

TEST(NuStringFormat, MissingExtraAndUnusableArguments) {
    RunCases({
        {"{0}-{1}", {S("a")}, "a-"},                       // missing: the place stays empty
        {"{0}", {S("a"), S("b"), I(3), D(1)}, "a"},         // extra: ignored
        {"{0}{2}", {S("a"), S("b"), S("c")}, "ac"},         // number 1 is not in the pattern
        {"{40}x{0}", {S("a")}, "xa"},                       // numbers beyond 31 receive nothing
        {"{-1}x{0}", {S("a")}, "xa"},
        {"{31}", {}, ""},
    });
    // The highest usable number still works.
    std::string pattern;
    for (int n = 31; n >= 0; --n)
        pattern += "{" + std::to_string(n) + "}";
    std::vector<Arg> args;
    for (int n = 0; n < 32; ++n)
        args.push_back(I(n % 10));
    EXPECT_EQ(Format(NuString::FromNarrow(pattern.c_str()), args), "10987654321098765432109876543210");
}

TEST(NuStringFormat, LongLiteralsAndWideText) {
    // Literals longer than the staging chunk come through in order.
    std::string head(600, 'a'), tail(300, 'b');
    for (size_t k = 0; k < head.size(); k += 7)
        head[k] = static_cast<char>('c' + k % 20);
    const std::string pattern = head + "{1}" + std::string(255, '-') + "{0}" + tail;
    EXPECT_EQ(Format(NuString::FromNarrow(pattern.c_str()), {S("X"), S("YY")}),
              head + "YY" + std::string(255, '-') + "X" + tail);

    const std::u16string wide = u"Gr\u00F6\u00DFe: {0} \u20AC";
    NuStringFormat f(NuString(wide.c_str()));
    f.AddInteger(5);
    EXPECT_EQ(f.ToString(), NuString(u"Gr\u00F6\u00DFe: 5 \u20AC"));
}

TEST(NuStringFormat, UnterminatedPlaceholderThrowsTheUntranslatedError) {
    NuSetTranslationTable(new ShoutingTable);
    for (const char* pattern : {"abc {0", "{", "x{", "{0 5", "{0.", "{0:0", "{{{", "{12", "a}}{0x"}) {
        try {
            NuStringFormat f{NuString(pattern)};
            ADD_FAILURE() << "no exception for " << pattern;
        } catch (const NuException& e) {
            EXPECT_EQ(NuToStdString(e.GetMessageText()), kFormatError) << pattern;
            EXPECT_EQ(e.GetCode(), 0) << pattern;
            EXPECT_TRUE(e.GetContext().IsEmpty()) << pattern;
        }
    }
    NuSetTranslationTable(nullptr);
}

TEST(NuStringFormat, FailedParseLeavesTheFormatAsItWas) {
    NuStringFormat f(NuString("{0}!"));
    EXPECT_THROW(f.Parse(NuString("long literal text {0} then {1")), NuException);
    EXPECT_EQ(f.GetPlaceholderCount(), 1);
    EXPECT_EQ(NuToStdString(f.AddInteger(1).ToString()), "1!");

    // A good parse replaces everything, including arguments already added.
    f.Parse(NuString("<{1}{0}>"));
    EXPECT_EQ(f.GetPlaceholderCount(), 2);
    EXPECT_EQ(NuToStdString(f.AddText("a").AddText("b").ToString()), "<ba>");
}

TEST(NuStringFormat, CopiesShareOneStateAndResultsStayPut) {
    NuStringFormat a(NuString("{0}{1}"));
    NuStringFormat b(a);
    a.AddText("x");
    NuString early = b.ToString();
    b.AddText("y");
    EXPECT_EQ(NuToStdString(a.ToString()), "xy");
    EXPECT_EQ(NuToStdString(early), "x");  // a result is a copy, later adds do not reach it

    NuStringFormat c(NuString("{0}"));
    c = a;
    auto& itself = c;
    c = itself;
    EXPECT_EQ(NuToStdString(c.ToString()), "xy");

    EXPECT_EQ(NuToStdString(NuStringFormat(NuString("{0} dB")).AddDouble(3).ToString()), "3.0000 dB");
}
