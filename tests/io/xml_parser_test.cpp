/*
 * Feeds small documents, written as byte strings, to NuXMLItem through LoadText and compares the
 * names, texts, attributes and sub-items that result with fixed expectations. Refused documents go
 * through ThrowsNu, which is given the exact message and code. Two tests go below the item and
 * call the entity decoder and the tokenizer of NuMLParser directly. Several tests load one
 * document after another into the same item, so later expectations also rely on a load replacing
 * what was there. The text-run bound is static, so the test that lowers it has to put it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/ml_entity_table.h"
#include "io/xml_parser.h"
#include "xml_test_support.h"

namespace {

// Flattens the attributes to "name=value" in the order the item yields them, so one vector
// comparison checks names, values and order together.
std::vector<std::string> AttributeNames(const NuXMLItem& item) {
    std::vector<std::string> names;
    for (const NuAttribute* attribute : item.GetAttributes())
        names.push_back(Std(attribute->name) + "=" + Std(attribute->value));
    return names;
}

std::string Decode(const std::u16string& text) {
    const NuMLEntityTable table;
    return Std(NuMLParser::DecodeEntities(table, NuString(text.data(), static_cast<int32_t>(text.size()))));
}

// Restores the text-run bound after a test that lowers it.
struct TextRunLimit {
    explicit TextRunLimit(int32_t characters) { NuMLParser::SetMaxTextRun(characters); }
    // Sets the default, not the value found on entry, so a nested limit would not bring back the
    // outer one. Being a destructor, it also runs when a failing ASSERT leaves the test early.
    ~TextRunLimit() { NuMLParser::SetMaxTextRun(NuMLParser::kDefaultMaxTextRun); }
};

}  // namespace

TEST(XMLParser, TextIsCollapsedTrimmedAndJoined) {
    NuXMLItem item;
    ASSERT_TRUE(LoadText(item, "<a>  one\n   two  </a>"));
    EXPECT_EQ(Std(item.GetName()), "a");
    EXPECT_EQ(Std(item.GetText()), "one two");

    // The sub-element cuts the text in two. The pieces are joined with one space although the
    // document has none there, and the place of b within the text is not kept.
    ASSERT_TRUE(LoadText(item, "<a>one<b/>two</a>"));
    EXPECT_EQ(Std(item.GetText()), "one two");
    ASSERT_EQ(item.GetSubItemCount(), 1);
    EXPECT_EQ(Std(item.GetSubItemAt(0)->GetName()), "b");

    // CDATA: not decoded, inner white space collapsed, trimmed.
    ASSERT_TRUE(LoadText(item, "<a><![CDATA[ <x>  &amp;\n y ]]></a>"));
    EXPECT_EQ(Std(item.GetText()), "<x> &amp; y");
    // The CDATA keyword matches without case, while a section with another keyword adds nothing to
    // the text.
    ASSERT_TRUE(LoadText(item, "<a>t<![cdata[c]]><![OTHER[d]]></a>"));
    EXPECT_EQ(Std(item.GetText()), "t c");

    // Entity names match without case, and the character after a matched name is consumed whatever
    // it is: "&ampx;" loses the x and leaves "&;". References that are not known, such as "&#65;",
    // stay as written.
    ASSERT_TRUE(LoadText(item, "<a>x &AMP; y &ampx; &#65; &lt;&gt;</a>"));
    EXPECT_EQ(Std(item.GetText()), "x & y &; &#65; <>");
}

TEST(XMLParser, EntityDecodingIsOnePass) {
    struct Case {
        std::u16string text;
        std::string decoded;
    };
    // Output is never decoded again, so "&amp;lt;" ends as "&lt;" and not as "<". A name cut off
    // by the end of the text still counts when complete ("a&amp" gives "a&"), but "&am" stays.
    const Case cases[] = {
        {u"&amp;", "&"},          {u"&Amp;", "&"},      {u"a&amp", "a&"},          {u"&ampx;", "&;"},
        {u"&#10;", "\n"},         {u"&copy;", "&copy;"}, {u"&#x41;", "&#x41;"},    {u"&amp;lt;", "&lt;"},
        {u"&apos;&quot;", "'\""}, {u"&", "&"},          {u"&am", "&am"},           {u"&&lt;", "&<"},
        {u"&gt", ">"},            {u"x&lt", "x<"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Decode(test.text), test.decoded) << Std(NuString(test.text.c_str()));
}

TEST(XMLParser, AttributeValues) {
    NuXMLItem item;
    // A raw line break inside a value is dropped, giving "onetwo", while one written as "&#10;" is
    // kept. An unquoted value is accepted and decoded too, and bare is listed before v because
    // attributes are kept sorted by name.
    ASSERT_TRUE(LoadText(item, "<a v=\"one\ntwo&#10;three\" bare=x&amp;y/>"));
    EXPECT_EQ(AttributeNames(item), (std::vector<std::string>{"bare=x&y", "v=onetwo\nthree"}));

    // Equal names are all kept, a later one before an earlier one.
    ASSERT_TRUE(LoadText(item, "<a b=\"1\" a=\"2\" A=\"3\"></a>"));
    // The names compare without case, so A and a count as equal and both sort ahead of b.
    EXPECT_EQ(AttributeNames(item), (std::vector<std::string>{"A=3", "a=2", "b=1"}));

    // Single quotes are no delimiters; they remain part of the value.
    ASSERT_TRUE(LoadText(item, "<a y='1'/>"));
    EXPECT_EQ(AttributeNames(item), (std::vector<std::string>{"y='1'"}));

    // Names may hold any characters but white space and the special ones.
    ASSERT_TRUE(LoadText(item, "<x-y a:b=\"1\" ?c=\"2\"/>"));
    EXPECT_EQ(Std(item.GetName()), "x-y");
    EXPECT_EQ(AttributeNames(item), (std::vector<std::string>{"?c=2", "a:b=1"}));
}

TEST(XMLParser, RejectedDocumentsGiveTheirMessages) {
    struct Case {
        const char* document;
        const char* message;
        // Messages that begin with "Invalid file contents." carry 256; the others in this table
        // carry 0.
        int32_t code;
    };
    const Case cases[] = {
        {"<a b></a>", "Invalid file contents. Invalid character found where attribute expected.", 256},
        {"<a b", "Invalid file contents. Invalid character found where attribute expected.", 256},
        {"<a =1></a>", "Invalid file contents. Special character found where attribute expected.", 256},
        {"<a/x>", "Invalid file contents. Invalid element finishing sequence.", 256},
        {"<a></b>", "Invalid file contents. Invalid closing element name.", 256},
        {"</a>", "Invalid file contents. Invalid closing element name.", 256},
        {"<a></a b>", "Invalid file contents. Invalid closing element syntax.", 256},
        {"<a ? x>", "Invalid file contents. Invalid special element sequence.", 256},
        {"<a><", "Invalid file contents. No element name found.", 256},
        {"<a v=\"open", "Invalid file contents. No ending delimiter found.", 256},
        {"<a><!-- open", "Invalid file contents. No ending delimiter found.", 256},
        {"<a><![CDATA[ open", "Invalid file contents. No ending delimiter found.", 256},
        {"<!DOCTYPE a", "Invalid file contents. No ending delimiter found.", 256},
        {"hello<a/>", "Text outside of any element.", 0},
        {"<a>", "Invalid file contents. The document ends before all elements are closed.", 256},
        {"<a><b>", "Invalid file contents. The document ends before all elements are closed.", 256},
        {"<a><b/>text", "Invalid file contents. The document ends before all elements are closed.", 256},
        {"<!-- only a comment -->", "The XML does not contain any elements.", 0},
        {"<?xml version=\"1.0\"?>", "The XML does not contain any elements.", 0},
        {"<?xml encoding=\"klingon\"?><a/>", "No codec found for encoding klingon.", 0},
    };
    // The item has to be new and unnamed for each document: a named item accepts a document that
    // holds only a comment, so the "does not contain any elements" case would not throw.
    for (const Case& test : cases) {
        NuXMLItem item;
        EXPECT_TRUE(ThrowsNu([&] { LoadText(item, test.document); }, test.message, test.code)) << test.document;
    }
}

TEST(XMLParser, AcceptedDocuments) {
    NuXMLItem item;
    // End tags compare without case; white space before the root is fine.
    ASSERT_TRUE(LoadText(item, " \n\t<a></A>"));
    EXPECT_EQ(Std(item.GetName()), "a");
    ASSERT_TRUE(LoadText(item, "<!-- a -- comment -->\n<!DOCTYPE a SYSTEM \"a.dtd\">\n<a/>"));
    EXPECT_EQ(Std(item.GetName()), "a");
    // A declaration ends at its first ">", even inside an internal subset.
    EXPECT_TRUE(ThrowsNu([&] { LoadText(item, "<!DOCTYPE a [<!ELEMENT a ANY>]><a/>"); },
                         "Text outside of any element.", 0));
    // Only the first root is read; whatever follows is never looked at.
    ASSERT_TRUE(LoadText(item, "<a/><b/>junk</c>"));
    EXPECT_EQ(Std(item.GetName()), "a");
    EXPECT_EQ(item.GetSubItemCount(), 0);
    // A stray special character after "<" is dropped with it.
    ASSERT_TRUE(LoadText(item, "<a><=x<>y</a>"));
    // The "<=" and the "<>" both vanish, which leaves the pieces x and y to be joined by a space.
    EXPECT_EQ(Std(item.GetText()), "x y");
    // Line breaks separate words like spaces.
    ASSERT_TRUE(LoadText(item, "<a\nx=\n\"1\"\n/\n>"));
    EXPECT_EQ(AttributeNames(item), (std::vector<std::string>{"x=1"}));
    // A byte-order mark and CR LF line ends.
    ASSERT_TRUE(LoadText(item, "\xEF\xBB\xBF<a>\r\n<b>x\r\ny</b>\r\n</a>\r\n"));
    // The byte-order mark must not count as text before the root, since such text is refused.
    EXPECT_EQ(Std(item.GetSubItemAt(0)->GetText()), "x y");
}

TEST(XMLParser, EmptyInputAndCommentOnly) {
    NuXMLItem item(NuString("settings"));
    item.SetAttribute(NuString("x"), NuString("1"));
    item.AddSubItem(NuString("child"));
    item.SetText(NuString("t"));
    // Empty input returns false instead of throwing, yet it still clears attributes, sub-items and
    // text; only the name survives. The item is filled beforehand to show this.
    EXPECT_FALSE(LoadText(item, ""));
    EXPECT_EQ(Std(item.GetName()), "settings");
    EXPECT_EQ(item.GetAttributeCount(), 0);
    EXPECT_EQ(item.GetSubItemCount(), 0);
    EXPECT_TRUE(item.GetText().IsEmpty());
    EXPECT_FALSE(LoadText(item, " \n\t \n"));

    // A named item keeps its name when the document holds no element.
    EXPECT_TRUE(LoadText(item, "<!-- nothing -->"));
    EXPECT_EQ(Std(item.GetName()), "settings");

    // The document's root names the item as written.
    EXPECT_TRUE(LoadText(item, "<SETTINGS a=\"1\"/>"));
    EXPECT_EQ(Std(item.GetName()), "SETTINGS");
}

TEST(XMLParser, DamagedDocumentsLeaveTheTreeUntouched) {
    NuXMLItem item(NuString("keep"));
    ASSERT_TRUE(LoadText(item, "<keep a=\"1\"><b c=\"2\">text</b><d/></keep>"));
    NuXMLItem* b = item.GetSubItemAt(0);
    // The saved bytes compare the whole tree at once, and the pointer b adds that the sub-item is
    // still the same object, not an equal copy.
    const std::string before = SaveText(item, false);
    // Some of these fail late: the first has already supplied a new value for a, and an open b,
    // when the input ends. Nothing that was read may reach the item before the whole document is
    // accepted.
    const char* damaged[] = {
        "<keep a=\"2\"><b>",     "<keep><x></y></keep>", "<keep a=\"1\" b></keep>",
        "<keep></keep",          "stray<keep/>",         "<keep><b v=\"unterminated",
        "<?xml encoding=\"??\"?><keep/>",
    };
    for (const char* document : damaged) {
        EXPECT_THROW(LoadText(item, document), NuException) << document;
        EXPECT_EQ(SaveText(item, false), before) << document;
        EXPECT_EQ(item.GetSubItemAt(0), b);
    }
    EXPECT_EQ(Std(item.GetName()), "keep");
}

TEST(XMLParser, NestingDepthIsLimited) {
    // Puts all start tags before all end tags, so nested(2) is "<e><e></e></e>", two levels deep.
    auto nested = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += "<e>";
        for (int i = 0; i < levels; ++i)
            text += "</e>";
        return text;
    };
    NuXMLItem item;
    ASSERT_TRUE(LoadText(item, nested(NuLibraryInternals::NuXMLParser::kMaxDepth)));
    // Counting starts at 1 because the root is a level itself. With 256 levels accepted and 257
    // refused, the limit is inclusive.
    int depth = 1;
    for (const NuXMLItem* walk = &item; walk->GetSubItemCount() == 1; walk = walk->GetSubItemAt(0))
        ++depth;
    EXPECT_EQ(depth, 256);
    EXPECT_TRUE(ThrowsNu([&] { LoadText(item, nested(257)); },
                         "Invalid file contents. Elements are nested too deeply.", 256));
    // Siblings do not count as depth.
    std::string wide = "<r>";
    for (int i = 0; i < 1000; ++i)
        wide += "<e/>";
    EXPECT_TRUE(LoadText(item, wide + "</r>"));
    EXPECT_EQ(item.GetSubItemCount(), 1000);
}

TEST(XMLParser, TextRunsAreBounded) {
    // The limit needs a name: an unnamed temporary would be destroyed at the end of its statement
    // and restore the default before the first load.
    const TextRunLimit limit(100);
    NuXMLItem item;
    // The bound is inclusive and applies to the value and the text separately, so 100 characters
    // in each still pass.
    EXPECT_TRUE(LoadText(item, "<a v=\"" + std::string(100, 'x') + "\">" + std::string(100, 'y') + "</a>"));
    const std::string tooLong = "Invalid file contents. Text run is too long.";
    EXPECT_TRUE(ThrowsNu([&] { LoadText(item, "<a>" + std::string(101, 'y') + "</a>"); }, tooLong, 256));
    EXPECT_TRUE(ThrowsNu([&] { LoadText(item, "<a v=\"" + std::string(101, 'x') + "\"/>"); }, tooLong, 256));
    // Comments are counted as well, although their content is thrown away.
    EXPECT_TRUE(ThrowsNu([&] { LoadText(item, "<a><!-- " + std::string(101, 'c') + " --></a>"); }, tooLong, 256));
    // Pieces joined into one element text count together.
    EXPECT_TRUE(
        ThrowsNu([&] { LoadText(item, "<a>" + std::string(60, 'y') + "<b/>" + std::string(60, 'y') + "</a>"); },
                 tooLong, 256));
}

TEST(XMLParser, DeclarationSwitchesTheCodec) {
    NuXMLItem item;
    // The byte E9 is é and 80 is the euro sign in windows-1252. Neither is valid UTF-8 here, so
    // the declared codec must already be in use when the root is read.
    ASSERT_TRUE(LoadText(item, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a v=\"\xE9\">\x80</a>\n"));
    EXPECT_EQ(item.GetAttributes()[0]->value, NuString(u"\u00E9"));
    EXPECT_EQ(item.GetText(), NuString(u"\u20AC"));
    // Without a declaration the bytes are UTF-8.
    ASSERT_TRUE(LoadText(item, "<a>\xC3\xA9</a>"));
    EXPECT_EQ(item.GetText(), NuString(u"\u00E9"));
}

TEST(XMLParser, TokenizerOverText) {
    // ReadText collapses white space but does not trim it, which is left to its callers. It
    // consumes the delimiter, so the next token is "rest" without the "<".
    NuMLParser::Tokenizer text(NuString("  a  b  <rest"));
    EXPECT_EQ(Std(text.ReadText(u'<')), " a b ");
    EXPECT_EQ(Std(text.ReadToken()), "rest");
    EXPECT_TRUE(text.IsEndOfInput());
    EXPECT_EQ(Std(text.ReadToken()), "");

    NuMLParser::Tokenizer words(NuString("one  two-->three"));
    EXPECT_EQ(Std(words.ReadUntilString(NuString("-->"))), "one two");
    EXPECT_EQ(Std(words.ReadToken()), "three");

    // ReadToken hands back a special character without consuming it, so NextSpecial sees the same
    // "=" again and takes it. The following 0 means that x is not special, and x stays for
    // NextNonWhite, whose own 0 means the end of the input.
    NuMLParser::Tokenizer specials(NuString("  =x"));
    EXPECT_EQ(Std(specials.ReadToken()), "=");
    EXPECT_EQ(specials.NextSpecial(), u'=');
    EXPECT_EQ(specials.NextSpecial(), 0);
    EXPECT_EQ(specials.NextNonWhite(), u'x');
    EXPECT_EQ(specials.NextNonWhite(), 0);

    // A failed search has used up the input, so the tokenizer cannot resume from where it began.
    NuMLParser::Tokenizer open(NuString("no delimiter"));
    EXPECT_TRUE(ThrowsNu([&] { open.ReadDelimited(u'"', false); },
                         "Invalid file contents. No ending delimiter found.", 256));
    EXPECT_TRUE(open.IsEndOfInput());
}
