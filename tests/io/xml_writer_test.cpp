/*
 * Saves NuXMLItem trees and compares the bytes with literal documents, then reads them back and
 * compares the trees by saving them again. SaveText is the common yardstick: compressed streams,
 * files, clipboard data and the resource container are all checked against its indented or compact
 * output. Failure tests take a saved copy of the tree or file first and expect it unchanged
 * afterwards. Streams are read from their current position, so a test seeks before it loads from a
 * stream it has just written. The inflate limit is static and the clipboard is shared, so these
 * tests touch state outside their own objects.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/clipboard.h"
#include "core/file.h"
#include "core/memory_block.h"
#include "core/string_list.h"
#include "io/file_stream.h"
#include "io/memory_stream.h"
#include "io/resource_container.h"
#include "io/xml_item.h"
#include "io/zlib_stream.h"
#include "tests/core/scratch_folder.h"
#include "xml_test_support.h"

namespace {

NuString U(const std::u16string& text) { return NuString(text.data(), static_cast<int32_t>(text.size())); }

// The bytes of the zlib data in a stream, inflated.
std::string Inflate(NuMemoryStream& compressed) {
    // The stream stands at its end after a save, so it is rewound here for the callers.
    compressed.Seek(0, NuStream::kSeekBegin);
    NuZLibStream inflater;
    inflater.Open(&compressed, false, 100);
    std::string out;
    char buffer[4096];
    for (;;) {
        const int32_t got = inflater.Read(buffer, sizeof(buffer));
        out.append(buffer, static_cast<size_t>(got));
        // A short read is taken as the end of the data. For 10000 bytes the reads give 4096, 4096
        // and 1808; for an exact multiple of 4096 one more read returns 0 and appends nothing.
        if (got < static_cast<int32_t>(sizeof(buffer)))
            break;
    }
    inflater.Close();
    return out;
}

// A chain of items named "n", the last at the given depth, holding text.
NuXMLItem* Chain(NuXMLItem& root, int depth) {
    // With depth 0 the loop does not run and the root itself is returned. Otherwise the returned
    // item belongs to the tree and lives only as long as the root.
    NuXMLItem* item = &root;
    for (int i = 0; i < depth; ++i)
        item = item->AddSubItem(NuString("n"));
    return item;
}

// A random tree whose every text and value survives a round trip: texts are
// words joined by single spaces, values anything but CR.
void FillRandom(NuXMLItem& root, std::mt19937& random, int items) {
    const char16_t alphabet[] = u"abcXYZ019&<>'\"\t\n\u00E9\u20AC\u4E2D\U0001F600";
    // Building the string from a pointer stops at the terminating zero, so no zero character is
    // ever drawn. The emoji takes two units at the end, which makes the last unit of letters the
    // low half of the only surrogate pair.
    const std::u16string letters(alphabet);
    auto word = [&](int length) {
        std::u16string text;
        for (int i = 0; i < length; ++i) {
            char16_t c = letters[random() % letters.size()];
            // White space inside a word would be collapsed or trimmed when a text is read back, so
            // it is replaced. Values get theirs further down.
            if (c == u'\t' || c == u'\n')
                c = u'x';
            // Keep surrogate pairs whole.
            if (c >= 0xD800 && c < 0xDC00) {
                text.push_back(c);
                // The last letter is the matching low half. The pair takes two units, so a word
                // can be longer than the requested length.
                text.push_back(letters[letters.size() - 1]);
                continue;
            }
            // A low half drawn on its own is no character and could not survive the trip through
            // UTF-8.
            if (c >= 0xDC00 && c < 0xE000)
                c = u'y';
            text.push_back(c);
        }
        return text;
    };
    // Starting with the root keeps the list from being empty, so the modulo below never divides by
    // zero. The raw pointers rely on items staying where they are while others are added.
    std::vector<NuXMLItem*> nodes{&root};
    for (int i = 0; i < items; ++i) {
        NuXMLItem* parent = nodes[random() % nodes.size()];
        // Hanging the new item under the root instead keeps the tree far below the 256 levels the
        // parser accepts.
        if (parent->GetDepth() >= 12)
            parent = &root;
        NuXMLItem* item = parent->AddSubItem(NuString::FromPrintf("item%u", static_cast<unsigned>(random() % 7)));
        const int attributes = static_cast<int>(random() % 4);
        for (int a = 0; a < attributes; ++a) {
            std::u16string value = word(static_cast<int>(random() % 12));
            // About one value in three ends in a tab, a space and a line break. Values keep such
            // white space, whereas a text would lose it at its end.
            if (random() % 3 == 0)
                value += u"\t \n";
            item->SetAttribute(NuString::FromPrintf("attr%u", static_cast<unsigned>(random() % 9)), U(value));
        }
        if (random() % 2 == 0) {
            std::u16string text;
            // Up to 30 words of 1 to 9 letters make many texts longer than 60 characters, so the
            // indented layout has to wrap them. No word is empty, because two spaces in a row
            // would come back as one.
            const int words = 1 + static_cast<int>(random() % 30);
            for (int w = 0; w < words; ++w) {
                if (w > 0)
                    text.push_back(u' ');
                text += word(1 + static_cast<int>(random() % 9));
            }
            item->SetText(U(text));
        }
        nodes.push_back(item);
    }
}

}  // namespace

TEST(XMLWriter, EmptyRootInBothLayouts) {
    NuXMLItem settings(NuString("settings"));
    // The declaration is 38 characters plus its line end. This guards the literal that the
    // expected documents below are built on.
    EXPECT_EQ(Declaration().size(), 39u);
    EXPECT_EQ(SaveText(settings, false), Declaration() + "<settings/>\n");
    EXPECT_EQ(SaveText(settings, true), Declaration() + "<settings/>\n");
}

TEST(XMLWriter, IndentedAndCompactGoldenBytes) {
    NuXMLItem a(NuString("a"));
    a.SetAttribute(NuString("x"), NuString("1"));
    a.AddSubItem(NuString("b"));
    EXPECT_EQ(SaveText(a, false), Declaration() + "<a x=\"1\">\n\t<b/>\n</a>\n");
    // The compact layout still ends a line after an element at depth 0 or 1 is complete, hence the
    // breaks after b and after the end tag of a, but none after the start tag of a.
    EXPECT_EQ(SaveText(a, true), Declaration() + "<a x=\"1\"><b/>\n</a>\n");

    NuXMLItem solution(NuString("solution"));
    NuXMLItem* resources = solution.AddSubItem(NuString("resources"));
    resources->AddSubItem(NuString("resource"))->SetAttribute(NuString("id"), NuString("one"));
    NuXMLItem* two = resources->AddSubItem(NuString("resource"));
    two->SetAttribute(NuString("size"), NuString("4"));
    two->SetAttribute(NuString("id"), NuString("two"));
    // The resource elements are at depth 2 and so share one line. The attribute id comes before
    // size although it was set later.
    EXPECT_EQ(SaveText(solution, true),
              Declaration() +
                  "<solution><resources><resource id=\"one\"/><resource id=\"two\" size=\"4\"/></resources>\n"
                  "</solution>\n");
    EXPECT_EQ(SaveText(solution, false),
              Declaration() +
                  "<solution>\n\t<resources>\n\t\t<resource id=\"one\"/>\n\t\t<resource id=\"two\" size=\"4\"/>\n"
                  "\t</resources>\n</solution>\n");

    // Texts come before the sub-items; only depths 0 and 1 end their lines.
    NuXMLItem r(NuString("r"));
    r.SetText(NuString("rt"));
    NuXMLItem* s = r.AddSubItem(NuString("s"));
    s->SetText(NuString("st"));
    s->AddSubItem(NuString("t"))->AddSubItem(NuString("u"))->SetText(NuString("ut"));
    r.AddSubItem(NuString("v"));
    // The elements t and u lie below depth 1, so their end tags run on and the line ends only
    // after that of s.
    EXPECT_EQ(SaveText(r, true), Declaration() + "<r>rt<s>st<t><u>ut</u></t></s>\n<v/>\n</r>\n");
    EXPECT_EQ(SaveText(r, false), Declaration() +
                                      "<r>\n\trt\n\t<s>\n\t\tst\n\t\t<t>\n\t\t\t<u>\n\t\t\t\tut\n\t\t\t</u>\n"
                                      "\t\t</t>\n\t</s>\n\t<v/>\n</r>\n");
}

TEST(XMLWriter, AttributesAreWrittenSortedAndEscaped) {
    NuXMLItem item(NuString("a"));
    item.SetAttribute(NuString("z"), NuString("3"));
    item.SetAttribute(NuString("b"), NuString("2"));
    item.SetAttribute(NuString("a"), NuString("1"));
    // The name sorts between a and b although its first code unit is greater than that of z, so
    // the order is not that of plain code units.
    item.SetAttribute(NuString(u"\u00C4ffe"), NuString("4"));
    // The literal is split because a hexadecimal escape takes in all hex digits that follow, and
    // the letters f, f and e would become part of it.
    EXPECT_EQ(SaveText(item, true), Declaration() + "<a a=\"1\" \xC3\x84" "ffe=\"4\" b=\"2\" z=\"3\"/>\n");

    NuXMLItem special(NuString("e"));
    // Of the control characters only the line break is escaped. It has to be, since the reader
    // drops a raw line break from a value; the carriage return is written raw and is lost that
    // way.
    special.SetAttribute(NuString("v"), NuString("&<>'\"\n\r\t"));
    special.SetText(NuString("&<>'\"\n\t"));
    EXPECT_EQ(SaveText(special, true),
              Declaration() + "<e v=\"&amp;&lt;&gt;&apos;&quot;&#10;\r\t\">&amp;&lt;&gt;&apos;&quot;&#10;\t</e>\n");
    EXPECT_EQ(SaveText(special, false), Declaration() +
                                            "<e v=\"&amp;&lt;&gt;&apos;&quot;&#10;\r\t\">\n"
                                            "\t&amp;&lt;&gt;&apos;&quot;&#10;\t\n</e>\n");

    // Values come back unchanged, except the carriage return the reader drops.
    NuXMLItem loaded;
    ASSERT_TRUE(LoadText(loaded, SaveText(special, false)));
    EXPECT_EQ(Std(loaded.GetAttribute(NuString("v"), NuString())), "&<>'\"\n\t");
    // The text loses its line break and tab at the end, even though the break was written as an
    // entity: trimming also affects decoded white space.
    EXPECT_EQ(Std(loaded.GetText()), "&<>'\"");
}

TEST(XMLWriter, LongTextsAreWrappedAfterSixtyCharacters) {
    std::string text(130, 'x');
    for (int i = 0; i < 130; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    // The spaces probe the wrap rule, which breaks at the first space with at least 60 characters
    // before it. Index 50 is too early, 65 fits, and 100 is only 34 characters into the second
    // piece. The space at the break is replaced by the line end, so the next piece starts at 66.
    text[50] = text[65] = text[100] = ' ';
    NuXMLItem item(NuString("a"));
    item.SetText(NuString::FromNarrow(text.c_str()));
    EXPECT_EQ(SaveText(item, false),
              Declaration() + "<a>\n\t" + text.substr(0, 65) + "\n\t" + text.substr(66) + "\n</a>\n");
    // The compact layout never breaks texts.
    EXPECT_EQ(SaveText(item, true), Declaration() + "<a>" + text + "</a>\n");

    // The width counts escaped characters; a text without spaces stays whole.
    const std::string escaped = std::string(58, 'x') + "& rest";
    item.SetText(NuString::FromNarrow(escaped.c_str()));
    EXPECT_EQ(SaveText(item, false), Declaration() + "<a>\n\t" + std::string(58, 'x') + "&amp;\n\trest\n</a>\n");
    item.SetText(NuString::FromNarrow(std::string(200, 'y').c_str()));
    EXPECT_EQ(SaveText(item, false), Declaration() + "<a>\n\t" + std::string(200, 'y') + "\n</a>\n");
    // Several breaks, each piece at least 60 characters.
    std::string words;
    // Each word takes five characters and a space, so spaces fall at 5, 11 and so on up to 59 and
    // 65. The one at 59 is just too early, so a full piece holds 11 words in 65 characters. Three
    // such pieces leave seven words, 41 characters, from index 198 on.
    for (int i = 0; i < 40; ++i)
        words += (i ? " " : "") + std::string("word") + std::to_string(i % 10);
    item.SetText(NuString::FromNarrow(words.c_str()));
    NuXMLItem back;
    // Wrapping can be undone because each break stands where a space was, and the reader turns the
    // line end and tabs back into a single space.
    ASSERT_TRUE(LoadText(back, SaveText(item, false)));
    EXPECT_EQ(Std(back.GetText()), words);
    const std::string saved = SaveText(item, false);
    EXPECT_EQ(saved, Declaration() + "<a>\n\t" + words.substr(0, 65) + "\n\t" + words.substr(66, 65) + "\n\t" +
                         words.substr(132, 65) + "\n\t" + words.substr(198) + "\n</a>\n");
}

TEST(XMLWriter, IndentationStopsAtThirtyTwoTabs) {
    NuXMLItem root(NuString("r"));
    // The last item is at depth 40, eight levels past the point where the indentation stops
    // growing.
    NuXMLItem* deep = Chain(root, 40);
    deep->SetAttribute(NuString("d"), NuString("40"));
    const std::string saved = SaveText(root, false);
    EXPECT_NE(saved.find("\n" + std::string(32, '\t') + "<n d=\"40\"/>\n"), std::string::npos);
    EXPECT_EQ(saved.find(std::string(33, '\t')), std::string::npos);
    // Depth 31 still has 31 tabs and depth 32 has 32; the elements below stay at 32, and the end
    // tags mirror this on the way out.
    EXPECT_NE(saved.find("\n" + std::string(31, '\t') + "<n>\n" + std::string(32, '\t') + "<n>\n"),
              std::string::npos);
    EXPECT_NE(saved.find("\n" + std::string(32, '\t') + "</n>\n" + std::string(31, '\t') + "</n>\n"),
              std::string::npos);
    // A text line is one tab deeper than its element.
    deep->SetText(NuString("t"));
    EXPECT_NE(SaveText(root, false).find("\n" + std::string(33, '\t') + "t\n"), std::string::npos);
    NuXMLItem back;
    ASSERT_TRUE(LoadText(back, SaveText(root, false)));
    // The compact layout has no indentation, so equal bytes here speak for equal trees and not
    // merely for equal tabs.
    EXPECT_EQ(SaveText(back, true), SaveText(root, true));
}

TEST(XMLWriter, EncodingsAndNameErrors) {
    NuXMLItem item(NuString("a"));
    item.SetText(NuString(u"\u00E9"));
    NuMemoryStream wide;
    item.Save(wide, true, NuString("UTF-16"));
    const std::string bytes = StreamBytes(wide);
    ASSERT_GE(bytes.size(), 4u);
    // The length is passed explicitly because the literal contains a zero byte, at which the
    // string would otherwise end.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE<\0", 4));
    std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<a>\xE9</a>\n";
    std::string units;
    // In little-endian UTF-16 a character below 0x100 is its own value followed by a zero byte.
    // That holds for E9 too, so widening each char gives the whole expected document.
    for (char c : expected) {
        units.push_back(c);
        units.push_back('\0');
    }
    EXPECT_EQ(bytes.substr(2), units);

    NuMemoryStream ascii;
    item.Save(ascii, true, NuString(""));
    EXPECT_EQ(StreamBytes(ascii), "<?xml version=\"1.0\" encoding=\"\"?>\n<a>\xE9</a>\n");

    NuMemoryStream none;
    EXPECT_TRUE(ThrowsNu([&] { item.Save(none, false, NuString("klingon")); },
                         "No codec found for encoding klingon.", 0));
    EXPECT_TRUE(ThrowsNu([&] { item.SaveCompressed(none, NuString("klingon")); },
                         "No codec found for encoding klingon.", 0));
    // The encoding name is looked up before anything is written, so an unknown one leaves the
    // stream empty in both forms.
    EXPECT_EQ(none.GetLength(), 0);

    // An unnamed item stops the writer; what came before still arrives.
    item.SetText(NuString());
    item.AddSubItem(NuString("b"));
    item.AddSubItem(NuString());
    NuMemoryStream partial;
    EXPECT_TRUE(ThrowsNu([&] { item.Save(partial, false, NuString("utf-8")); }, "XML entity cannot have empty name.",
                         0));
    // Saving to a stream is not all or nothing: the output stops before the unnamed item and the
    // end tag of a is missing. A caller who must not end up with half a document has to write it
    // elsewhere first.
    EXPECT_EQ(StreamBytes(partial), Declaration() + "<a>\n\t<b/>\n");
    NuXMLItem unnamed;
    EXPECT_THROW(SaveText(unnamed, true), NuException);
}

TEST(XMLCompressed, EmptyRootStartsWith78DAAndComesBack) {
    NuXMLItem settings(NuString("settings"));
    NuMemoryStream stream;
    settings.SaveCompressed(stream, NuString("utf-8"));
    const std::string bytes = StreamBytes(stream);
    ASSERT_GE(bytes.size(), 2u);
    // These two bytes are the zlib header for the strongest compression level.
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x78);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0xDA);
    // Compressed documents hold the compact layout, not the indented one.
    EXPECT_EQ(Inflate(stream), SaveText(settings, true));

    NuXMLItem loaded;
    // Inflate has read the stream to its end, so it must be rewound before loading.
    stream.Seek(0, NuStream::kSeekBegin);
    EXPECT_TRUE(loaded.LoadCompressed(stream));
    EXPECT_EQ(Std(loaded.GetName()), "settings");
}

TEST(XMLCompressed, LargeRandomTreeRoundTrips) {
    // The fixed seed gives the same number sequence on every run, so a failure can be repeated.
    std::mt19937 random(20240501);
    NuXMLItem settings(NuString("settings"));
    FillRandom(settings, random, 4000);
    const std::string compact = SaveText(settings, true);
    // Makes sure the document is far larger than a few read buffers; with a small tree, errors at
    // buffer borders could go unseen.
    ASSERT_GT(compact.size(), 100000u);

    NuMemoryStream stream;
    settings.SaveCompressed(stream, NuString("utf-8"));
    EXPECT_EQ(Inflate(stream), compact);
    EXPECT_LT(stream.GetLength(), static_cast<int32_t>(compact.size()));

    NuXMLItem loaded(NuString("other"));
    // This child is not in the document, so the comparison after loading fails if old content is
    // merged instead of replaced.
    loaded.AddSubItem(NuString("stale"));
    stream.Seek(0, NuStream::kSeekBegin);
    ASSERT_TRUE(loaded.LoadCompressed(stream));
    EXPECT_EQ(SaveText(loaded, true), compact);
    EXPECT_EQ(SaveText(loaded, false), SaveText(settings, false));

    // The indented layout reads back to the same tree too.
    NuXMLItem indented;
    ASSERT_TRUE(LoadText(indented, SaveText(settings, false)));
    EXPECT_EQ(SaveText(indented, true), compact);
}

TEST(XMLCompressed, PlainDocumentsAreReadFromTheStreamPosition) {
    NuXMLItem item(NuString("settings"));
    NuMemoryStream stream;
    FillStream(stream, "JUNK<settings a=\"1\"><b/></settings>");
    // Skips the four bytes of JUNK, which would be refused as text outside of any element if
    // loading began at 0.
    stream.Seek(4, NuStream::kSeekBegin);
    // LoadCompressed also takes a document that is not compressed.
    ASSERT_TRUE(item.LoadCompressed(stream));
    EXPECT_EQ(SaveText(item, true), Declaration() + "<settings a=\"1\"><b/>\n</settings>\n");

    // A compressed document after other bytes is found at the position too.
    NuMemoryStream packed;
    packed.Write("HEAD", 4);
    // Saving appends at the current position and leaves the bytes already written in place.
    item.SaveCompressed(packed, NuString("utf-8"));
    packed.Seek(4, NuStream::kSeekBegin);
    NuXMLItem other;
    ASSERT_TRUE(other.LoadCompressed(packed));
    EXPECT_EQ(SaveText(other, true), SaveText(item, true));

    // Nothing at all: no tag, so the plain attempt's false.
    NuMemoryStream empty;
    EXPECT_FALSE(other.LoadCompressed(empty));
}

TEST(XMLCompressed, DamagedDataLeavesTheTreeUntouched) {
    std::mt19937 random(99);
    NuXMLItem source(NuString("settings"));
    FillRandom(source, random, 300);
    NuMemoryStream good;
    source.SaveCompressed(good, NuString("utf-8"));
    const std::string bytes = StreamBytes(good);

    NuXMLItem item(NuString("settings"));
    item.SetAttribute(NuString("version"), NuString("3"));
    item.AddSubItem(NuString("band"))->SetText(NuString("kept"));
    const std::string before = SaveText(item, false);

    // The entries fail at different stages: data that ends early, a zlib header with no usable
    // data behind it, bytes that are neither zlib nor XML, and a plain document whose elements
    // stay open.
    std::vector<std::string> damaged = {
        bytes.substr(0, bytes.size() / 2),  // cut short
        std::string("\x78\xDA") + std::string(200, '\x55'),
        std::string("\x01\x02\x03 binary"),
        "<settings><band>",
    };
    std::string flipped = bytes;
    // Exclusive or with a non-zero value always changes the byte. A third of the way in, the
    // header is intact and the damage lies within the compressed data.
    flipped[flipped.size() / 3] = static_cast<char>(flipped[flipped.size() / 3] ^ 0x5A);
    damaged.push_back(flipped);
    for (const std::string& data : damaged) {
        NuMemoryStream stream;
        FillStream(stream, data);
        EXPECT_THROW(item.LoadCompressed(stream), NuException);
        EXPECT_EQ(SaveText(item, false), before);
    }
}

TEST(XMLCompressed, InflatingIsBoundedByTheStreamCeiling) {
    NuXMLItem big(NuString("settings"));
    // One repeated letter shrinks to less than 1000 bytes, so the size of the input gives no hint
    // of the 100000 characters it inflates to.
    big.SetText(NuString::FromNarrow(std::string(100000, 'z').c_str()));
    NuMemoryStream stream;
    big.SaveCompressed(stream, NuString("utf-8"));
    ASSERT_LT(stream.GetLength(), 1000);

    // The limit is shared by all inflating streams, so the old value is kept and put back below.
    // Only EXPECT checks stand in between, since a failing ASSERT would return and leave 50000 in
    // force for later tests.
    const int64_t ceiling = NuZLibStream::GetInflateLimit();
    NuZLibStream::SetInflateLimit(50000);
    NuXMLItem item(NuString("settings"));
    item.SetText(NuString("old"));
    stream.Seek(0, NuStream::kSeekBegin);
    EXPECT_THROW(item.LoadCompressed(stream), NuException);
    EXPECT_EQ(Std(item.GetText()), "old");
    NuZLibStream::SetInflateLimit(ceiling);

    // The same bytes load once the limit is back, so the failure above came from the limit and not
    // from the data.
    stream.Seek(0, NuStream::kSeekBegin);
    EXPECT_TRUE(item.LoadCompressed(stream));
    EXPECT_EQ(item.GetText().GetLength(), 100000);
}

namespace {

std::string FileBytes(const NuString& path) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kRead);
    std::string bytes;
    char buffer[4096];
    int32_t got = 0;
    // Goes on until a read returns nothing, so short reads in the middle of the file do no harm.
    while ((got = file.Read(buffer, sizeof(buffer))) > 0)
        bytes.append(buffer, static_cast<size_t>(got));
    file.Close();
    return bytes;
}

}  // namespace

TEST(XMLFiles, SaveAndLoadFiles) {
    NuScratchFolder scratch;
    const NuString path = scratch / "presets.xml";
    NuXMLItem presets(NuString("presets"));
    presets.AddSubItem(NuString("preset"))->SetAttribute(NuString("name"), NuString("Bright"));
    presets.SaveToFile(path, false, NuString("utf-8"));
    EXPECT_EQ(FileBytes(path), SaveText(presets, false));

    NuXMLItem loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(SaveText(loaded, false), SaveText(presets, false));

    // A failed save keeps the old file whole and leaves no temporary file.
    NuXMLItem broken(NuString("presets"));
    // The unnamed child makes the writer fail partway, after the declaration and the root's start
    // tag have been produced.
    broken.AddSubItem(NuString());
    EXPECT_TRUE(ThrowsNu([&] { broken.SaveToFile(path, false, NuString("utf-8")); },
                         "XML entity cannot have empty name.", 0));
    EXPECT_EQ(FileBytes(path), SaveText(presets, false));
    NuStringList names;
    NuFile::FindFiles(false, true, NuString(), scratch.GetPath(), false, names);
    // The single name is presets.xml. This count has to come before state.bin is created in the
    // same folder.
    EXPECT_EQ(names.GetCount(), 1);

    const NuString packed = scratch / "state.bin";
    presets.SaveCompressedToFile(packed, NuString("utf-8"));
    const std::string bytes = FileBytes(packed);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\x78\xDA");
    NuStdFileStream file;
    file.Open(packed, NuStdFileStream::kRead);
    NuXMLItem unpacked;
    EXPECT_TRUE(unpacked.LoadCompressed(file));
    file.Close();
    EXPECT_EQ(SaveText(unpacked, true), SaveText(presets, true));

    const NuString missing = scratch / "missing.xml";
    // A file that cannot be opened is reported with 257, not with the 256 of malformed content,
    // and the item keeps what it had loaded before.
    EXPECT_TRUE(ThrowsNu([&] { loaded.LoadFromFile(missing); },
                         "File \"" + Std(missing) + "\" could not be open. Make sure it exists.", 257));
    EXPECT_EQ(Std(loaded.GetName()), "presets");
}

TEST(XMLDocuments, CompressedItemHoldsTheIndentedDocument) {
    NuXMLItem source(NuString("defaults"));
    source.SetAttribute(NuString("gain"), NuString("0.5"));
    source.AddSubItem(NuString("band"))->SetText(NuString("x"));
    for (const bool compressed : {false, true}) {
        NuXMLItem target(NuString("value"));
        NuXMLItem::SetCompressedItem(target, source, compressed);
        // The item's text is the document's bytes in hexadecimal: 78DA is the zlib header, and
        // 3C3F is "<?", the start of the declaration.
        EXPECT_EQ(Std(target.GetText()).substr(0, 4), compressed ? "78DA" : "3C3F");
        NuMemoryStream decoded;
        // Takes the same flag the item was filled with, since that decides whether the decoded
        // bytes still need inflating.
        target.GetCompressedValue(decoded, compressed);
        // Both forms hold the indented layout, unlike SaveCompressed, which uses the compact one.
        EXPECT_EQ(StreamBytes(decoded), SaveText(source, false));
    }
}

TEST(XMLDocuments, CopyToClipboardPlacesTheIndentedDocument) {
    const uint32_t format = NuClipboard::RegisterFormat(NuString(NuClipboard::kEqualizerSettingsFormat));
    ASSERT_NE(format, 0u);
    NuXMLItem settings(NuString("NuEqualizerSettings"));
    settings.AddSubItem(NuString("point"))->SetAttribute(NuString("f"), NuString("1000"));
    settings.CopyToClipboard(format);
    NuMemoryBlock* block = NuMemoryBlock::Create();
    NuClipboard::GetData(format, block);
    const std::string expected = SaveText(settings, false);
    // The block may be larger than the document, so only the first expected.size() bytes are
    // compared.
    ASSERT_GE(block->GetSize(), expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->GetData()), expected.size()), expected);
    NuMemoryBlock::Release(block);

    NuXMLItem pasted;
    NuClipboard::ReadXML(format, pasted);
    EXPECT_EQ(SaveText(pasted, false), expected);
}

TEST(XMLDocuments, ResourceContainerFileLayout) {
    NuResourceContainer container(NuString("solution"));
    NuXMLItem* resource = container.GetChild(NuString("resources"))->AddSubItem(NuString("resource"));
    resource->SetAttribute(NuString("id"), NuString("logo"));
    resource->SetAttribute(NuString("offset"), NuString("0"));
    resource->SetAttribute(NuString("size"), NuString("5"));
    // The five bytes match the size attribute of the resource, and its offset of 0 points at the
    // first of them.
    uint8_t* binary = container.AllocateBinaryData(5);
    for (int i = 0; i < 5; ++i)
        binary[i] = static_cast<uint8_t>(0xA0 + i);

    NuMemoryStream file;
    container.SaveToStream(file);
    const std::string bytes = StreamBytes(file);
    // Twelve bytes of header and the two bytes of the zlib header must be there before word and
    // substr index into the string.
    ASSERT_GE(bytes.size(), 14u);
    // Puts a 32-bit number together from four bytes, lowest first, whatever the byte order of the
    // machine. The cast to uint8_t comes first because char may be signed, and a byte such as A0
    // would then spread ones into the upper bits.
    auto word = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
    };
    const uint32_t xmlSize = word(4);
    EXPECT_EQ(word(0), 0u);
    EXPECT_EQ(word(8), 5u);
    // The file is three 32-bit words, the compressed document and then the binary data, with no
    // padding between or after. The second word gives the document's size and the third that of
    // the binary data.
    ASSERT_EQ(bytes.size(), 12u + xmlSize + 5u);
    EXPECT_EQ(bytes.substr(12, 2), "\x78\xDA");
    EXPECT_EQ(bytes.substr(12 + xmlSize), "\xA0\xA1\xA2\xA3\xA4");

    NuMemoryStream document;
    FillStream(document, bytes.substr(12, xmlSize));
    // Only the slice of xmlSize bytes is inflated, which shows that the size in the header covers
    // the complete compressed document.
    EXPECT_EQ(Inflate(document), SaveText(container, true));
}
