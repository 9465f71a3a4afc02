/*
 * Checks how a preset collection lives on disk: where its file lies, how presets are compressed
 * and read back, in which order they are gathered, and how an older file one folder up is taken
 * in. Compression turns a named preset into the hexadecimal text of a zlib stream that holds the
 * whole element, and LoadPresetBody undoes it. Tests work either on trees parsed from text or on
 * files in the fixture's scratch folder. GetPresetFilePath has side effects that several tests
 * depend on, since asking for the path is what triggers the merge.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "io/zlib_stream.h"
#include "presets_test_support.h"
#include "tests/core/test_environment.h"

using namespace presets_test;

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Replaces the text of every compressed preset by "#" so a document can be
// compared whole with a golden text; the digits are checked apart.
std::string MaskDigits(const std::string& document, std::vector<std::string>& digits) {
    std::string out;
    size_t at = 0;
    for (;;) {
        const size_t tag = document.find("compressed=\"1\"", at);
        if (tag == std::string::npos)
            break;
        // Taking the first closing bracket works because the writer escapes such a bracket inside
        // an attribute value, as the golden text of the stored preset below shows.
        const size_t open = document.find('>', tag);
        const size_t close = document.find('<', open);
        out += document.substr(at, open + 1 - at);
        // The indented layout puts a long text on a line of its own.
        std::string text = document.substr(open + 1, close - open - 1);
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
            text.erase(text.begin());
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        digits.push_back(text);
        out += "#";
        at = close;
    }
    return out + document.substr(at);
}

bool UpperHex(const std::string& text) {
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'A' && c <= 'F'))
            return false;
    return !text.empty();
}

}  // namespace

class CollectionFileTest : public PresetFixture {};

TEST_F(CollectionFileTest, PathsFollowTheCategoryUnderTheMakersFolder) {
    const NuString data = NuFile::GetSystemPath(kNuPathUserData);
    EXPECT_EQ(S(data), S(scratch.GetPath()) + "/userdata/Korvell");
    // The reduced linear-phase edition shares its full edition's category.
    struct Case {
        const char* category;
        const char* file;
    } cases[] = {
        {"TonalignLinearPhase", "TonalignLinearPhasepresets.xml"},
        {"TonalignLinearPhaseControllers", "TonalignLinearPhaseControllerspresets.xml"},
        {"Tonalign", "Tonalignpresets.xml"},
        {"NuValueToColor5", "NuValueToColor5presets.xml"},
        {"nuenvelope", "nuenvelopepresets.xml"},
    };
    for (const Case& c : cases) {
        TestManager m;
        m.SetCategory(U(c.category));
        // The file name is the category as spelled, with presets.xml added: nuenvelope gives
        // nuenvelopepresets.xml.
        EXPECT_EQ(S(m.GetPresetFileName()), c.file);
        EXPECT_EQ(S(m.GetPresetFilePath()), S(data) + "/" + c.file);
    }
}

TEST_F(CollectionFileTest, StoredPresetIsCompressedWithNameOnly) {
    // The scripted name holds characters that XML must escape, which tests both the outer
    // attribute and the compressed body.
    ui.answers = {std::string("Warm <pad> & more")};
    edited.state = "bright";
    manager.SaveAsNewPreset();

    std::vector<std::string> digits;
    const std::string file = MaskDigits(ReadBytes(Path()), digits);
    EXPECT_EQ(file, std::string(kDeclaration) +
                        "<NuTestpresets>\n"
                        "\t<preset compressed=\"1\" name=\"Warm &lt;pad&gt; &amp; more\">#</preset>\n"
                        "</NuTestpresets>\n");
    ASSERT_EQ(digits.size(), 1u);
    EXPECT_TRUE(UpperHex(digits[0])) << digits[0];
    // 78 DA are the two header bytes of a zlib stream written at its highest compression level.
    EXPECT_EQ(digits[0].substr(0, 4), "78DA");
    EXPECT_EQ(digits[0].size() % 2, 0u);

    // The body is the whole plain element, name included.
    NuXMLItem root = ReadCollection();
    EXPECT_EQ(S(root.GetSubItemAt(0)->GetTextRef()), digits[0]);
    NuXMLItem body;
    NuPresetManagerBase::LoadPresetBody(*root.GetSubItemAt(0), body);
    EXPECT_EQ(Body(body), "<preset name=\"Warm &lt;pad&gt; &amp; more\" state=\"bright\"><Body>bright</Body></preset>");
}

TEST_F(CollectionFileTest, CompressionKeepsEveryAttributeInTheBodyAndNestedPresetsFirst) {
    NuXMLItem root = Parse(
        "<c><preset name=\"Outer\" ExchangeIndex=\"3\" x=\"1\"><inner><preset name=\"Nested\" y=\"2\"/></inner>text</preset>"
        "<Directory Name=\"F\"><preset name=\"Deep\"/></Directory></c>");
    // A first pass over the outer preset's body compresses the nested preset
    // on its own.
    EXPECT_EQ(NuPresetManagerBase::CompressPresetItems(*root.GetSubItemAt(0)), 1);
    // Counts Outer and Deep. Nested already carries the marker, so it is skipped and travels
    // inside Outer's body in its compressed form.
    EXPECT_EQ(NuPresetManagerBase::CompressPresetItems(root), 2);
    NuXMLItem* outer = root.GetSubItemAt(0);
    // Only the marker and the name stay outside; ExchangeIndex, x, the children and the text move
    // into the body.
    EXPECT_EQ(outer->GetAttributeCount(), 2);
    EXPECT_EQ(S(outer->GetAttributes()[0]->name), "compressed");
    EXPECT_EQ(S(outer->GetAttributes()[1]->name), "name");
    EXPECT_EQ(outer->GetSubItemCount(), 0);

    NuXMLItem body;
    NuPresetManagerBase::LoadPresetBody(*outer, body);
    EXPECT_EQ(S(body.GetAttribute(U("ExchangeIndex"), NuString())), "3");
    EXPECT_EQ(S(body.GetTextRef()), "text");
    // Nested presets stay compressed after the outer body is opened, so each level needs its own
    // LoadPresetBody call.
    NuXMLItem* nested = body.GetSubItemAt(0)->GetSubItemAt(0);
    EXPECT_TRUE(nested->HasAttribute(U("compressed")));
    NuXMLItem nestedBody;
    NuPresetManagerBase::LoadPresetBody(*nested, nestedBody);
    EXPECT_EQ(Body(nestedBody), "<preset name=\"Nested\" y=\"2\"/>");
    // A second pass finds nothing left to do.
    EXPECT_EQ(NuPresetManagerBase::CompressPresetItems(root), 0);
}

TEST_F(CollectionFileTest, CompressionStopsAtTheFirstUnnamedPreset) {
    NuXMLItem root = Parse("<c><preset name=\"A\"/><Directory Name=\"F\"><preset v=\"1\"/></Directory><preset name=\"B\"/></c>");
    // The result is 0 although A was compressed, so a zero does not prove that the tree is
    // unchanged.
    EXPECT_EQ(NuPresetManagerBase::CompressPresetItems(root), 0);
    // Pre-order: A, then the folder's unnamed preset; B stays plain.
    EXPECT_TRUE(root.GetSubItemAt(0)->HasAttribute(U("compressed")));
    EXPECT_FALSE(root.GetSubItemAt(2)->HasAttribute(U("compressed")));
    EXPECT_EQ(Body(*root.GetSubItemAt(2)), "<preset name=\"B\"/>");
}

TEST_F(CollectionFileTest, CompressedPresetKeepsItsOuterExchangeIndex) {
    NuXMLItem root = Parse("<c><preset name=\"A\" v=\"1\"/></c>");
    NuPresetManagerBase::CompressPresetItems(root);
    // A stamp can be set from outside without opening the body. The marker makes the next pass
    // skip this preset; compressing it again would drop the stamp from the outer element, as
    // happens to a plain preset's ExchangeIndex.
    root.GetSubItemAt(0)->SetAttribute(U("ExchangeIndex"), U("4"));
    EXPECT_EQ(NuPresetManagerBase::CompressPresetItems(root), 0);
    EXPECT_EQ(S(root.GetSubItemAt(0)->GetAttribute(U("ExchangeIndex"), NuString())), "4");
}

TEST_F(CollectionFileTest, PresetBodyOfPlainAndCompressedFormsAgree) {
    const std::string plain = "<preset name=\"P\" ExchangeIndex=\"2\" a=\"&quot;x&quot;\"><k v=\"1\">t</k><k/></preset>";
    NuXMLItem element = Parse(plain);
    // The target starts with a different name and an extra attribute, to show that loading
    // replaces its content instead of adding to it.
    NuXMLItem target(U("old"));
    target.SetAttribute(U("gone"), U("1"));
    NuPresetManagerBase::LoadPresetBody(element, target);
    EXPECT_EQ(Body(target), Body(element));

    NuXMLItem root = Parse("<c>" + plain + "</c>");
    NuPresetManagerBase::CompressPresetItems(root);
    NuXMLItem decoded;
    NuPresetManagerBase::LoadPresetBody(*root.GetSubItemAt(0), decoded);
    EXPECT_EQ(Body(decoded), Body(element));
}

TEST_F(CollectionFileTest, DamagedBodiesAreRefusedAndLeaveTheTargetAlone) {
    NuXMLItem good = Parse("<c><preset name=\"P\"/></c>");
    NuPresetManagerBase::CompressPresetItems(good);
    const std::string digits = S(good.GetSubItemAt(0)->GetTextRef());
    // Plain XML bytes in hexadecimal are not a zlib stream.
    std::string plainHex;
    for (const char c : std::string("<preset name=\"X\"/>")) {
        static const char hex[] = "0123456789ABCDEF";
        plainHex += hex[(static_cast<unsigned char>(c) >> 4) & 15];
        plainHex += hex[static_cast<unsigned char>(c) & 15];
    }
    const std::string cases[] = {
        "",                                    // no bytes
        "78DAZZ",                              // not hexadecimal
        digits.substr(0, digits.size() / 2),   // cut short
        "78DA0102030405060708",                // not deflate data
        plainHex,                              // not compressed at all
    };
    for (const std::string& text : cases) {
        NuXMLItem element(U("preset"));
        element.SetAttribute(U("compressed"), U("1"));
        element.SetText(U(text));
        // The target starts with content of its own so that even a partly applied body would show.
        // A caller can rely on its element being unchanged after the exception.
        NuXMLItem target(U("kept"));
        target.SetAttribute(U("a"), U("1"));
        EXPECT_THROW(NuPresetManagerBase::LoadPresetBody(element, target), NuException) << text;
        EXPECT_EQ(Body(target), "<kept a=\"1\"/>") << text;
    }
}

TEST_F(CollectionFileTest, OversizedBodyIsRefused) {
    // One megabyte of text inflates past a lowered ceiling.
    NuXMLItem root = Parse("<c/>");
    NuXMLItem* preset = root.AddSubItem(U("preset"));
    preset->SetAttribute(U("name"), U("Big"));
    // A run of one letter compresses to very little, so the refusal has to come from the inflated
    // size, over 1048576 bytes against a limit of 65536.
    preset->SetText(U(std::string(1 << 20, 'a')));
    NuPresetManagerBase::CompressPresetItems(root);
    // The limit is set through static calls and not on one stream, so it would carry over into
    // later tests unless the old value is put back.
    const int64_t previous = NuZLibStream::GetInflateLimit();
    NuZLibStream::SetInflateLimit(64 << 10);
    NuXMLItem target;
    EXPECT_THROW(NuPresetManagerBase::LoadPresetBody(*root.GetSubItemAt(0), target), NuException);
    NuZLibStream::SetInflateLimit(previous);
    // The same element loads under the old limit, which shows that the failed attempt left it
    // intact and that size was the only obstacle.
    NuPresetManagerBase::LoadPresetBody(*root.GetSubItemAt(0), target);
    EXPECT_EQ(target.GetTextRef().GetLength(), 1 << 20);
}

TEST_F(CollectionFileTest, GatherOrderIsRootFirstThenFoldersDepthFirst) {
    // The letters follow the expected order, not the document's: a and b at the root, then c in F1
    // before d in its subfolder F11, then e in F2. Tag names match in any case, and presets under
    // other elements are not gathered.
    NuXMLItem root = Parse(
        "<c><Directory Name=\"F1\"><Directory Name=\"F11\"><preset name=\"d\"/></Directory><preset name=\"c\"/></Directory>"
        "<preset name=\"a\"/><other><preset name=\"skipped\"/></other><PRESET name=\"b\"/>"
        "<directory Name=\"F2\"><preset name=\"e\"/></directory></c>");
    NuPresetManagerBase::PresetList list;
    NuPresetManagerBase::GatherPresetItems(root, list);
    std::string names;
    for (NuXMLItem* item : list)
        names += S(item->GetAttribute(U("name"), NuString()));
    EXPECT_EQ(names, "abcde");
    list.clear();
    NuXMLItem empty = Parse("<c/>");
    NuPresetManagerBase::GatherPresetItems(empty, list);
    EXPECT_TRUE(list.empty());
}

TEST_F(CollectionFileTest, OlderCollectionIsMergedAndDeleted) {
    WriteCollection("<NuTestpresets><preset name=\"Mine\" v=\"1\"/></NuTestpresets>");
    // An older collection has the same file name but lies in the parent of the user data folder.
    const NuString older = NuFile::CombinePath(NuFile::ExtractDirectory(NuFile::GetSystemPath(kNuPathUserData)),
                                               U("NuTestpresets.xml"));
    WriteBytes(older, std::string(kDeclaration) +
                          "<old><preset name=\"MINE\" v=\"2\"/><preset name=\"Theirs\"/>"
                          "<Directory Name=\"F\"><preset name=\"In\"/></Directory></old>\n");
    const NuString path = manager.GetPresetFilePath();
    EXPECT_FALSE(NuFile::Exists(older));
    // MINE matches Mine without regard to case, so the current v of 1 wins and the older copy is
    // dropped. What was missing arrives stamped with index 0, along with its folder where the
    // target has none.
    EXPECT_EQ(Decoded(ReadCollection()),
              "<NuTestpresets><preset name=\"Mine\" v=\"1\"/><preset ExchangeIndex=\"0\" name=\"Theirs\"/>"
              "<Directory Name=\"F\"><preset ExchangeIndex=\"0\" name=\"In\"/></Directory></NuTestpresets>");
    EXPECT_EQ(S(path), S(Path()));
}

TEST_F(CollectionFileTest, OlderCollectionWaitsForACurrentOne) {
    const NuString older = NuFile::CombinePath(NuFile::ExtractDirectory(NuFile::GetSystemPath(kNuPathUserData)),
                                               U("NuTestpresets.xml"));
    const std::string olderBytes = std::string(kDeclaration) + "<old><preset name=\"Theirs\"/></old>\n";
    WriteBytes(older, olderBytes);
    manager.GetPresetFilePath();
    // The second call shows that waiting is stable: without a current file, a repeated request
    // still moves, creates and deletes nothing.
    manager.GetPresetFilePath();
    EXPECT_EQ(ReadBytes(older), olderBytes);
    EXPECT_FALSE(NuFile::Exists(NuFile::CombinePath(NuFile::GetSystemPath(kNuPathUserData), U("NuTestpresets.xml"))));

    // Once a current collection exists the next request merges.
    WriteCollection("<NuTestpresets/>");
    manager.GetPresetFilePath();
    EXPECT_FALSE(NuFile::Exists(older));
    EXPECT_EQ(Body(ReadCollection()), "<NuTestpresets><preset ExchangeIndex=\"0\" name=\"Theirs\"/></NuTestpresets>");
}

TEST_F(CollectionFileTest, UnreadableOlderCollectionStays) {
    WriteCollection("<NuTestpresets><preset name=\"Mine\"/></NuTestpresets>");
    const std::string current = ReadBytes(Path());
    const NuString older = NuFile::CombinePath(NuFile::ExtractDirectory(NuFile::GetSystemPath(kNuPathUserData)),
                                               U("NuTestpresets.xml"));
    // The text breaks off inside a tag, so it cannot be parsed. The path request does not pass
    // that failure on and leaves both files as they are, so the older presets are not lost.
    WriteBytes(older, "<old><preset name=\"cut\"");
    manager.GetPresetFilePath();
    EXPECT_TRUE(NuFile::Exists(older));
    EXPECT_EQ(ReadBytes(Path()), current);
}

TEST_F(CollectionFileTest, ReadingRefusesMissingEmptyAndBrokenFiles) {
    NuXMLItem root(U("kept"));
    // The refusals below share one element, and its name is checked once at the end: a failed read
    // has to leave the caller's tree as it was.
    EXPECT_THROW(NuPresetManagerBase::ReadCollection(Path(), root), NuException);
    WriteBytes(Path(), "");
    EXPECT_TRUE(ThrowsMessage([&] { NuPresetManagerBase::ReadCollection(Path(), root); },
                              "The XML does not contain any elements."));
    WriteBytes(Path(), "not xml at all");
    EXPECT_THROW(NuPresetManagerBase::ReadCollection(Path(), root), NuException);
    WriteBytes(Path(), std::string(kDeclaration) + "<c><preset name=\"a\">");
    EXPECT_THROW(NuPresetManagerBase::ReadCollection(Path(), root), NuException);
    EXPECT_EQ(S(root.GetNameRef()), "kept");
}
