/*
 * Puts known fonts into a scratch folder and checks which file a name and a style request select,
 * or which message a failed lookup throws. The first lookup scans the folder into one sorted list
 * that later lookups share, so the files and the folder must be set before it, and a rescan takes
 * a new framework module. The binary search is tested apart, on a list built by hand.
 */
#include <gtest/gtest.h>

#include "core/exception.h"
#include "text_fixture.h"
#include "ui/text/font.h"

using namespace nu_text_test;

namespace {

// The file the lookup opens, or the message it throws.
std::string Lookup(const NuString& name, bool bold, bool italic, bool anyStyle) {
    // A thrown message becomes a plain return value, so one table can hold found files and
    // failures alike.
    try {
        const NuFontDescriptor& entry = NuFont::FindSystemFont(name, bold, italic, anyStyle);
        return NuToStdString(NuFile::GetFileName(entry.GetPath()));
    } catch (const NuException& e) {
        return NuToStdString(e.GetMessageText());
    }
}

// The fixture folder: the four faces of a bitmap family in shuffled files,
// a DejaVu face in a sub-folder with a non-ASCII name, and a file that is no
// font.
class SystemFontLookupTest : public TextTest {
protected:
    // The base SetUp must come first: it creates folder_, which Path and WriteBdf need, and clears
    // the font list. The file names sort as bold italic, bold, italic, regular, so a list in file
    // order would not put the regular face first.
    void SetUp() override {
        TextTest::SetUp();
        BdfFont bold, italic, both, regular;
        bold.weight = "Bold";
        italic.slant = "I";
        both.weight = "Bold";
        both.slant = "I";
        WriteBdf("z_regular.bdf", regular);
        WriteBdf("a_bolditalic.bdf", both);
        WriteBdf("m_italic.bdf", italic);
        WriteBdf("b_bold.bdf", bold);
        WriteFile(Path("readme.txt"), std::string("no font in here\n"));
        sub_ = Path(NuString(u"Schrift\u00e9n"));
        NuFile::CreatePath(sub_);
        dejaVu_ = CopyDejaVu("DejaVuSans.ttf", NuFile::CombinePath(sub_, NuString(u"D\u00e9j\u00e0.ttf")));
        NuFileSystem::SetFontsFolder(folder_);
    }

    NuString sub_;
    NuString dejaVu_;
};

}  // namespace

TEST_F(SystemFontLookupTest, TheFolderIsListedOnceAndSorted) {
    EXPECT_EQ(Lookup(NuString("Sans"), false, false, false), "z_regular.bdf");
    const NuSystemFont::List& list = NuSystemFont::GetList();
    // Four BDF faces and the DejaVu copy make 5: the scan enters the sub-folder, and readme.txt
    // adds no entry.
    ASSERT_EQ(list.GetCount(), 5);
    for (int32_t i = 1; i < list.GetCount(); ++i)
        EXPECT_LE(NuSystemFont::CompareByName(*list[i - 1], *list[i]), 0) << i;
    EXPECT_EQ(NuToStdString(list[0]->GetFaceName()), "DejaVu Sans Book");
    EXPECT_EQ(list[0]->GetPath(), dejaVu_);
    // Regular first within its name; the bold-italic face has a name of its own.
    EXPECT_EQ(NuToStdString(list[1]->GetFaceName()), "Sans");
    EXPECT_EQ(list[1]->GetStyleFlags(), 0);
    // Entries 2 and 3 are not pinned: a bold and an italic face of one name compare as equal, so
    // their order is left open.
    EXPECT_EQ(NuToStdString(list[4]->GetFaceName()), "Sans Bold Italic");
    EXPECT_EQ(list[4]->GetStyleFlags(), NuFont::kBold | NuFont::kItalic);
    EXPECT_TRUE(NuSystemFont::IsScanned());

    // A font added later is not seen while the list exists.
    WriteBdf("late.bdf", [] {
        BdfFont f;
        f.family = "Late";
        return f;
    }());
    EXPECT_EQ(Lookup(NuString("Late"), false, false, true), "Font Late was not found in the system.");
    EXPECT_EQ(list.GetCount(), 5);
    // A new module scans again.
    RestartModule();
    // The restart drops the list without scanning; the next lookup scans, and late.bdf makes the
    // count 5 + 1 = 6.
    EXPECT_FALSE(NuSystemFont::IsScanned());
    EXPECT_EQ(Lookup(NuString("Late"), false, false, true), "late.bdf");
    EXPECT_EQ(NuSystemFont::GetList().GetCount(), 6);
}

TEST_F(SystemFontLookupTest, LookupsByNameAndStyle) {
    struct Case {
        const char* name;
        bool bold, italic, anyStyle;
        const char* expected;
    };
    // No single face named Sans carries both flags: anyStyle falls back to the regular file, and
    // without it the longer message tells a wrong style from an unknown name. The DejaVu results
    // are the UTF-8 bytes of the non-ASCII file name.
    const Case cases[] = {
        {"Sans", false, false, false, "z_regular.bdf"},
        {"SANS", true, false, false, "b_bold.bdf"},
        {"Sans Bold Italic", true, true, false, "a_bolditalic.bdf"},
        {"Sans", true, true, true, "z_regular.bdf"},
        {"Sans", true, true, false, "Font Sans was not found in the system with correct styles."},
        {"dejavu sans book", false, false, false, "D\xc3\xa9j\xc3\xa0.ttf"},
        {"DejaVu Sans Book", true, false, true, "D\xc3\xa9j\xc3\xa0.ttf"},
        {"Serif", false, false, true, "Font Serif was not found in the system."},
        {"", false, false, true, "Font  was not found in the system."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lookup(NuString(c.name), c.bold, c.italic, c.anyStyle), c.expected);
    }
    // Accents are ignored along with case, so the accented a matches Sans, and the italic flag
    // then picks the file.
    EXPECT_EQ(Lookup(NuString(u"s\u00e0ns"), false, true, false), "m_italic.bdf");
}

TEST_F(SystemFontLookupTest, LoadingASystemFontEmulatesTheMissingStyles) {
    NuFont font;
    font.LoadSystemFont(NuString("sans"), true, true, true);
    EXPECT_TRUE(font.IsOpen());
    EXPECT_EQ(NuFile::GetFileName(font.GetPath()), NuString("z_regular.bdf"));
    // The flags report the requested styles although the file is the plain regular face. Read as
    // 16.16 fixed point, the matrix widens by 0x14000 / 0x10000 = 1.25 and slants by 0x4000 /
    // 0x10000 = 0.25.
    EXPECT_EQ(font.GetStyleFlags(), NuFont::kBold | NuFont::kItalic);
    EXPECT_EQ(font.GetTransform().xx, 0x14000);
    EXPECT_EQ(font.GetTransform().xy, 0x4000);

    // The face under the non-ASCII folder opens.
    NuFont dejaVu;
    dejaVu.LoadSystemFont(NuString("DejaVu Sans Book"), false, false, false);
    EXPECT_EQ(dejaVu.GetPath(), dejaVu_);
    dejaVu.SetSize(-12, 0);
    EXPECT_NE(dejaVu.GetGlyph(u'e')->mask, nullptr);

    // A failed lookup leaves the font as it was.
    EXPECT_THROW(dejaVu.LoadSystemFont(NuString("Nothing"), false, false, true), NuException);
    // The face, its path and the size set above must all survive, so the lookup has to succeed
    // before the open font is given up.
    EXPECT_TRUE(dejaVu.IsOpen());
    EXPECT_EQ(dejaVu.GetPath(), dejaVu_);
    EXPECT_GT(dejaVu.GetLineHeight(), 0);
}

TEST_F(SystemFontLookupTest, AnEmptyOrMissingFolderGivesAnEmptyList) {
    // The folder is replaced after SetUp but before the first lookup, so the scan meets a path
    // that was never created and ends with no entries instead of an error of its own.
    NuFileSystem::SetFontsFolder(Path("nowhere"));
    EXPECT_EQ(Lookup(NuString("Sans"), false, false, true), "Font Sans was not found in the system.");
    EXPECT_EQ(NuSystemFont::GetList().GetCount(), 0);
}

TEST(SystemFontSearchTest, BinarySearchOverRanges) {
    NuSystemFont::List list;
    // Both bounds are inclusive, so 0 to -1 is an empty range; a result of -1 means not found.
    EXPECT_EQ(NuFont::FindSystemFont(0, -1, list, NuString("Arial")), -1);
    // Appends without sorting, so the calls must come in name order or the binary search could
    // miss entries.
    auto add = [&list](const char* name) {
        auto* d = new NuFontDescriptor();
        d->SetFaceName(NuString::FromNarrow(name));
        list.Add(d);
    };
    add("Arial");
    EXPECT_EQ(NuFont::FindSystemFont(0, 0, list, NuString("arial")), 0);
    EXPECT_EQ(NuFont::FindSystemFont(0, 0, list, NuString(u"\u00c1rial")), 0);
    EXPECT_EQ(NuFont::FindSystemFont(0, 0, list, NuString("Arial Black")), -1);
    EXPECT_EQ(NuFont::FindSystemFont(0, 0, list, NuString("")), -1);
    for (const char* name : {"Courier", "Georgia", "Tahoma", "Verdana", "Webdings", "Zapf"})
        add(name);
    const char* names[] = {"arial", "COURIER", "georgia", "tahoma", "verdana", "webdings", "zapf"};
    // Each of the seven positions is looked up, both ends included, and FindByName must agree over
    // the whole list.
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(NuFont::FindSystemFont(0, 6, list, NuString(names[i])), i) << names[i];
        EXPECT_EQ(NuSystemFont::FindByName(list, NuString(names[i])), i) << names[i];
    }
    // Arial sits at index 0, just outside the range 1 to 6.
    EXPECT_EQ(NuFont::FindSystemFont(1, 6, list, NuString("Arial")), -1);
    EXPECT_EQ(NuFont::FindSystemFont(0, 6, list, NuString("Helvetica")), -1);
    EXPECT_EQ(NuFont::FindSystemFont(0, 6, list, NuString("Zz")), -1);
    list.DeleteAll();
}

namespace {

// A family that calls its regular face "Book", with bold, oblique and a
// lighter face of names of their own.
class BookFamilyLookupTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                 "DejaVuSans-ExtraLight.ttf"})
            CopyDejaVu(file, Path(NuString(file)));
        NuFileSystem::SetFontsFolder(folder_);
    }
};

}  // namespace

TEST_F(BookFamilyLookupTest, TheFamilyNameMeansTheRegularFaceAndStyleWordsAskForTheirStyle) {
    struct Case {
        const char* name;
        bool bold, italic, anyStyle;
        const char* file;
    };
    // A style word in the name counts as a request: "DejaVu Sans Bold" finds the bold file with
    // the bold argument false, even when anyStyle is false too.
    const Case cases[] = {
        {"DejaVu Sans", false, false, true, "DejaVuSans.ttf"},
        {"DejaVu Sans", false, false, false, "DejaVuSans.ttf"},
        {"DejaVu Sans", true, false, true, "DejaVuSans-Bold.ttf"},
        {"DejaVu Sans Bold", false, false, true, "DejaVuSans-Bold.ttf"},
        {"dejavu sans BOLD", false, false, false, "DejaVuSans-Bold.ttf"},
        {"DejaVu Sans Oblique", false, true, false, "DejaVuSans-Oblique.ttf"},
        // No italic under the family's name: styles are emulated on the
        // regular face, never on the bold one.
        {"DejaVu Sans Italic", false, false, true, "DejaVuSans.ttf"},
        {"DejaVu Sans ExtraLight", false, false, false, "DejaVuSans-ExtraLight.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lookup(NuString(c.name), c.bold, c.italic, c.anyStyle), c.file);
    }
    // The loaded font carries the style the name's words asked for.
    NuFont font;
    font.LoadSystemFont(NuString("DejaVu Sans Bold"), false, false, true);
    EXPECT_EQ(font.GetStyleFlags() & NuFont::kBold, NuFont::kBold);
    NuFont regular;
    regular.LoadSystemFont(NuString("DejaVu Sans"), false, false, true);
    EXPECT_EQ(regular.GetStyleFlags() & (NuFont::kBold | NuFont::kItalic), 0);
}
