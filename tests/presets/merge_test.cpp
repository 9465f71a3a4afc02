/*
 * Checks how one preset collection is merged into another, first on parsed trees and then on
 * files. A merge matches presets and folders by name, copies over what the target lacks and stamps
 * each copied preset with the index given by the caller. The return value counts the copied
 * presets, and the file version leaves the target untouched when nothing was added. Nameless
 * entries end the merge with an exception, so the file tests also check that a failed merge leaves
 * the bytes on disk alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "presets_test_support.h"

using namespace presets_test;

namespace {

struct MergeCase {
    const char* what;
    const char* target;
    const char* source;
    // Becomes the ExchangeIndex of each added preset, replacing one it brought along.
    int32_t index;
    // Presets at any depth count, folders do not: a new folder with three presets below it gives
    // 3, an empty one nothing.
    int32_t added;
    const char* result;  // the target afterwards
};

// Names decide a match, without regard to case, and contents are not compared. Matching looks at
// what the target held before the merge, so n and N from one source are both added. New presets go
// in before new folders: a source with G, then b, gives b, then G. The expected texts list
// attributes alphabetically ignoring case, whatever the input order, hence compressed,
// ExchangeIndex, name.
const MergeCase kCases[] = {
    {"equal collections add nothing",
     "<c><preset name=\"a\"/><Directory Name=\"F\"><preset name=\"b\"/></Directory></c>",
     "<c><preset name=\"a\"/><Directory Name=\"F\"><preset name=\"b\"/></Directory></c>", 7, 0,
     "<c><preset name=\"a\"/><Directory Name=\"F\"><preset name=\"b\"/></Directory></c>"},
    {"names differing in case only are not added", "<c><preset name=\"Warm\" v=\"1\"/></c>",
     "<c><preset name=\"WARM\" v=\"2\"/><preset name=\"warm\"/></c>", 1, 0, "<c><preset name=\"Warm\" v=\"1\"/></c>"},
    {"a new preset carries the merge's index over its own", "<c><preset name=\"a\"/></c>",
     "<c><preset name=\"b\" ExchangeIndex=\"5\" v=\"x\"><k/></preset></c>", 6, 1,
     "<c><preset name=\"a\"/><preset ExchangeIndex=\"6\" name=\"b\" v=\"x\"><k/></preset></c>"},
    {"a new folder is copied and stamped at every depth", "<c><preset name=\"a\"/></c>",
     "<c><Directory Name=\"New\" x=\"1\"><preset name=\"p\"/><Directory Name=\"Sub\"><preset name=\"q\" ExchangeIndex=\"1\"/>"
     "<Directory Name=\"Deeper\"><preset name=\"r\"/></Directory></Directory></Directory></c>",
     3, 3,
     "<c><preset name=\"a\"/><Directory Name=\"New\" x=\"1\"><preset ExchangeIndex=\"3\" name=\"p\"/><Directory Name=\"Sub\">"
     "<preset ExchangeIndex=\"3\" name=\"q\"/><Directory Name=\"Deeper\"><preset ExchangeIndex=\"3\" name=\"r\"/>"
     "</Directory></Directory></Directory></c>"},
    {"a folder matching without case receives only its missing presets",
     "<c><Directory Name=\"Bass\" own=\"1\"><preset name=\"one\"/></Directory></c>",
     "<c><Directory Name=\"BASS\" theirs=\"1\"><preset name=\"ONE\"/><preset name=\"two\"/></Directory></c>", 2, 1,
     "<c><Directory Name=\"Bass\" own=\"1\"><preset name=\"one\"/><preset ExchangeIndex=\"2\" name=\"two\"/></Directory></c>"},
    {"added items land after everything the target held", "<c><Directory Name=\"F\"/><preset name=\"a\"/></c>",
     "<c><Directory Name=\"G\"/><preset name=\"b\"/></c>", 0, 1,
     "<c><Directory Name=\"F\"/><preset name=\"a\"/><preset ExchangeIndex=\"0\" name=\"b\"/><Directory Name=\"G\"/></c>"},
    {"two new presets of one name are both added", "<c/>", "<c><preset name=\"n\" v=\"1\"/><preset name=\"N\" v=\"2\"/></c>",
     4, 2, "<c><preset ExchangeIndex=\"4\" name=\"n\" v=\"1\"/><preset ExchangeIndex=\"4\" name=\"N\" v=\"2\"/></c>"},
    {"two target folders of one name: only the first receives",
     "<c><Directory Name=\"D\"><preset name=\"x\"/></Directory><Directory Name=\"d\"/></c>",
     "<c><Directory Name=\"D\"><preset name=\"y\"/></Directory></c>", 1, 1,
     "<c><Directory Name=\"D\"><preset name=\"x\"/><preset ExchangeIndex=\"1\" name=\"y\"/></Directory><Directory Name=\"d\"/></c>"},
    {"an empty source adds nothing", "<c><preset name=\"a\"/></c>", "<c/>", 1, 0, "<c><preset name=\"a\"/></c>"},
    {"compressed presets stay compressed with the stamp outside",
     "<c/>", "<c><preset compressed=\"1\" name=\"z\">78DA</preset></c>", 9, 1,
     "<c><preset compressed=\"1\" ExchangeIndex=\"9\" name=\"z\">78DA</preset></c>"},
};

}  // namespace

TEST(PresetMerge, CasesOfTheMergeTable) {
    for (const MergeCase& c : kCases) {
        NuXMLItem target = Parse(c.target);
        NuXMLItem source = Parse(c.source);
        // Added items have to be copies: if the merge moved them, the source tree would lose them
        // and the comparison with this text would fail.
        const std::string sourceBefore = Body(source);
        EXPECT_EQ(NuPresetManagerBase::MergePresetItems(target, source, c.index), c.added) << c.what;
        EXPECT_EQ(Body(target), c.result) << c.what;
        EXPECT_EQ(Body(source), sourceBefore) << c.what;
    }
}

TEST(PresetMerge, NamelessEntriesEndTheMerge) {
    const char* sources[] = {"<c><preset v=\"1\"/></c>", "<c><Directory><preset name=\"p\"/></Directory></c>"};
    // A preset and a folder report different spellings of the attribute they lack, in the order of
    // the sources above.
    const char* requiredName[] = {"name", "Name"};
    for (int i = 0; i < 2; ++i) {
        NuXMLItem target = Parse("<c/>");
        NuXMLItem source = Parse(sources[i]);
        EXPECT_TRUE(ThrowsMessage([&] { NuPresetManagerBase::MergePresetItems(target, source, 1); },
                                  std::string("Could not find required attribute (") + requiredName[i] + ")."));
    }
    // A nameless preset of the target is refused too.
    NuXMLItem target = Parse("<c><preset/></c>");
    // An empty source leaves nothing to match, yet the target's names are still required.
    NuXMLItem source = Parse("<c/>");
    EXPECT_THROW(NuPresetManagerBase::MergePresetItems(target, source, 1), NuException);
}

TEST(PresetMerge, SetExchangeIndexWithAndWithoutOverwrite) {
    NuXMLItem folder = Parse(
        "<c><preset name=\"a\"/><preset name=\"b\" ExchangeIndex=\"3\"/><Directory Name=\"F\"><preset name=\"c\"/></Directory>"
        "<x><preset name=\"hidden\"/></x></c>");
    // Without overwriting, a and c receive 0 and b keeps its 3, so the count is 2. The preset
    // under x is not reached, because x is not a Directory.
    EXPECT_EQ(NuPresetManagerBase::SetExchangeIndex(folder, false, U("0")), 2);
    EXPECT_EQ(Body(folder),
              "<c><preset ExchangeIndex=\"0\" name=\"a\"/><preset ExchangeIndex=\"3\" name=\"b\"/><Directory Name=\"F\">"
              "<preset ExchangeIndex=\"0\" name=\"c\"/></Directory><x><preset name=\"hidden\"/></x></c>");
    // Overwriting stamps b as well, which raises the count to 3.
    EXPECT_EQ(NuPresetManagerBase::SetExchangeIndex(folder, true, U("8")), 3);
    EXPECT_EQ(S(folder.GetSubItemAt(1)->GetAttribute(U("ExchangeIndex"), NuString())), "8");
}

class PresetMergeFiles : public PresetFixture {};

TEST_F(PresetMergeFiles, EqualFilesStayByteIdentical) {
    // The elements stand without line breaks, while a written collection is indented, so equal
    // bytes prove that the merge did not rewrite the file.
    const std::string document = "<NuTestpresets><preset name=\"a\"/><Directory Name=\"F\"><preset name=\"b\"/></Directory></NuTestpresets>";
    WriteCollection(document);
    const NuString other = scratch / "other.xml";
    WriteBytes(other, "<?xml version=\"1.0\"?>\n" + document);
    const std::string before = ReadBytes(Path());
    EXPECT_EQ(NuPresetManagerBase::MergePresetFiles(Path(), other, 1), 0);
    EXPECT_EQ(ReadBytes(Path()), before);
}

TEST_F(PresetMergeFiles, FailingMergeWritesNothing) {
    WriteCollection("<NuTestpresets><preset name=\"a\"/></NuTestpresets>");
    const std::string before = ReadBytes(Path());
    const NuString other = scratch / "other.xml";
    // The preset called new could be merged before the nameless folder is met, so the unchanged
    // bytes show that a merge failing partway puts none of its additions on disk.
    WriteBytes(other, "<c><preset name=\"new\"/><Directory><preset name=\"p\"/></Directory></c>");
    EXPECT_TRUE(ThrowsMessage([&] { NuPresetManagerBase::MergePresetFiles(Path(), other, 1); },
                              "Could not find required attribute (Name)."));
    EXPECT_EQ(ReadBytes(Path()), before);
    // A missing target ends the merge before anything happens.
    const NuString missing = scratch / "missing.xml";
    // The failed call must not leave a newly created target behind.
    EXPECT_THROW(NuPresetManagerBase::MergePresetFiles(missing, other, 1), NuException);
    EXPECT_FALSE(NuFile::Exists(missing));
}

TEST_F(PresetMergeFiles, AddedPresetsAreWrittenIndented) {
    WriteCollection("<NuTestpresets><preset name=\"a\"/></NuTestpresets>");
    const NuString other = scratch / "other.xml";
    WriteBytes(other, "<c><preset name=\"b\"/></c>");
    EXPECT_EQ(NuPresetManagerBase::MergePresetFiles(Path(), other, 12), 1);
    // The preset already present gets no stamp, and the new one stays plain, since a merge adds
    // but does not compress.
    EXPECT_EQ(ReadBytes(Path()),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NuTestpresets>\n\t<preset name=\"a\"/>\n"
              "\t<preset ExchangeIndex=\"12\" name=\"b\"/>\n</NuTestpresets>\n");
}
