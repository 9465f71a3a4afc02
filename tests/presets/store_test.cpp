/*
 * Checks how the manager saves the edited state into the collection file, either as a new preset
 * or in place of the current one. A test usually writes a collection, scripts the dialog answers,
 * saves, and then compares the tree read back, with compressed presets unpacked by Decoded. Where
 * a save is cancelled, refused or fails, the raw bytes are compared instead, because the file must
 * not change at all.
 */
#include <gtest/gtest.h>

#include <string>

#include "presets_test_support.h"

using namespace presets_test;

class StoreTest : public PresetFixture {
protected:
    // Two root presets and two folders; position 2 is the first preset of
    // the second folder in preset order (the first folder holds none).
    void WriteFolders() {
        // Presets directly under the root are counted first, although they are written last here:
        // R0 is 0, R1 is 1, Target is 2 and After is 3.
        WriteCollection(
            "<NuTestpresets LastOnlineExchange=\"x\"><Directory Name=\"Empty\"/><Directory Name=\"Second\">"
            "<preset name=\"Target\" ExchangeIndex=\"4\" state=\"old\"/><preset name=\"After\" state=\"after\"/>"
            "</Directory><preset name=\"R0\" state=\"r0\"/><preset name=\"R1\" state=\"r1\"/></NuTestpresets>");
        // Bring it into the stored (compressed) form first.
        NuXMLItem root = ReadCollection();
        NuPresetManagerBase::CompressPresetItems(root);
        // As a merge stamps a compressed preset: beside name and mark.
        root.GetSubItemAt(1)->GetSubItemAt(0)->SetAttribute(U("ExchangeIndex"), U("9"));
        NuPresetManagerBase::WriteCollection(Path(), root);
    }
};

TEST_F(StoreTest, NewPresetOffersPreset1AndAsksAgainWhileEmpty) {
    // An empty name is not accepted and brings the dialog up again, so three answers lead to three
    // questions and one preset.
    ui.answers = {std::string(""), std::string(""), std::string("Lead")};
    edited.state = "now";
    manager.SetCurrentPresetIndex(6);
    manager.SaveAsNewPreset();
    ASSERT_EQ(ui.asked.size(), 3u);
    EXPECT_EQ(ui.asked[0].first, "Enter name of the new preset");
    EXPECT_EQ(ui.asked[0].second, "Preset 1");
    EXPECT_EQ(ui.askOwners[0], nullptr);
    EXPECT_EQ(edited.saveCounts[0], 0);
    // Saving a new preset does not select it. The index stays 6 even though the collection now
    // holds one preset.
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 6);
    // There was no file before, so the root element was created and named from the category
    // "NuTest".
    NuXMLItem root = ReadCollection();
    EXPECT_EQ(S(root.GetNameRef()), "NuTestpresets");
    EXPECT_EQ(Decoded(root), "<NuTestpresets><preset name=\"Lead\" state=\"now\"><Body>now</Body></preset></NuTestpresets>");

    // Whatever the collection holds, the dialog offers "Preset 1" again.
    ui.answers = {std::string("Second")};
    manager.SaveAsNewPreset();
    EXPECT_EQ(ui.asked.back().second, "Preset 1");
    EXPECT_EQ(ReadCollection().GetSubItemCount(), 2);
}

TEST_F(StoreTest, CancelWritesNothing) {
    ui.answers = {std::nullopt};
    manager.SaveAsNewPreset();
    EXPECT_FALSE(NuFile::Exists(Path()));
    WriteFolders();
    const std::string before = ReadBytes(Path());
    // Cancelling must also work after an empty answer, when the dialog is already repeating.
    ui.answers = {std::string(""), std::nullopt};
    manager.SaveAsNewPreset();
    EXPECT_EQ(ReadBytes(Path()), before);
}

TEST_F(StoreTest, NewPresetGoesToTheRootAfterEverythingAndCompressesPlainOnes) {
    // The root's name differs from the one a new collection would get. It and its attribute must
    // survive, since the document is extended and not rebuilt.
    WriteCollection("<Kept a=\"1\"><preset name=\"Plain\" state=\"p\"/><Directory Name=\"F\"/></Kept>");
    ui.answers = {std::string("New")};
    manager.SaveAsNewPreset();
    NuXMLItem root = ReadCollection();
    EXPECT_EQ(S(root.GetNameRef()), "Kept");
    ASSERT_EQ(root.GetSubItemCount(), 3);
    // Saving compresses the plain preset that was already there, not only the new one.
    EXPECT_TRUE(root.GetSubItemAt(0)->HasAttribute(U("compressed")));
    EXPECT_EQ(Decoded(root), "<Kept a=\"1\"><preset name=\"Plain\" state=\"p\"/><Directory Name=\"F\"/>"
                             "<preset name=\"New\" state=\"initial\"><Body>initial</Body></preset></Kept>");
}

TEST_F(StoreTest, UnreadableCollectionIsRefusedAndKept) {
    // An empty file, one cut off inside an attribute, and text that is no XML at all.
    const std::string documents[] = {"", "<?xml version=\"1.0\"?>\n<NuTestpresets><preset name=\"cut",
                                     "plain text, not XML"};
    for (const std::string& document : documents) {
        WriteBytes(Path(), document);
        ui.answers = {std::string("Lost")};
        // Going on with an empty collection would overwrite whatever the damaged file still holds,
        // so the save has to throw.
        EXPECT_THROW(manager.SaveAsNewPreset(), NuException) << document;
        EXPECT_EQ(ReadBytes(Path()), document);
        EXPECT_TRUE(ui.asked.empty()) << "refused before asking";
    }
}

TEST_F(StoreTest, ReplaceKeepsNameAndPlaceAndCompressesAgain) {
    WriteFolders();
    // Position 2 is Target, the first preset of the second folder.
    manager.SetCurrentPresetIndex(2);
    edited.state = "fresh";
    EXPECT_TRUE(manager.ReplaceCurrentPreset(Window(1)));
    EXPECT_TRUE(ui.asked.empty());
    // The count covers the presets in all folders, 2 in the root and 2 in "Second".
    EXPECT_EQ(edited.saveCounts.back(), 4);
    EXPECT_EQ(edited.saveOwners.back(), Window(1));

    NuXMLItem root = ReadCollection();
    NuXMLItem* target = root.GetSubItemAt(1)->GetSubItemAt(0);
    // Outside only the name and the mark; the exchange index went into the body.
    ASSERT_EQ(target->GetAttributeCount(), 2);
    EXPECT_EQ(S(target->GetAttribute(U("name"), NuString())), "Target");
    EXPECT_TRUE(target->HasAttribute(U("compressed")));
    // The packed body held ExchangeIndex 4 and the outer stamp 9; the stamp wins. The old state is
    // gone, while the neighbours and folders stay as they were.
    EXPECT_EQ(Decoded(root),
              "<NuTestpresets LastOnlineExchange=\"x\"><Directory Name=\"Empty\"/><Directory Name=\"Second\">"
              "<preset ExchangeIndex=\"9\" name=\"Target\" state=\"fresh\"><Body>fresh</Body></preset>"
              "<preset name=\"After\" state=\"after\"/></Directory><preset name=\"R0\" state=\"r0\"/>"
              "<preset name=\"R1\" state=\"r1\"/></NuTestpresets>");
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 2);
}

TEST_F(StoreTest, ReplaceOutsideTheCollectionOrWithAFailedStoreWritesNothing) {
    WriteFolders();
    const std::string before = ReadBytes(Path());
    // Valid positions are 0 to 3, so -1 and 4 are the nearest ones outside.
    for (const int32_t index : {-1, 4, 99}) {
        manager.SetCurrentPresetIndex(index);
        EXPECT_FALSE(manager.ReplaceCurrentPreset(nullptr)) << index;
        EXPECT_EQ(ReadBytes(Path()), before);
    }
    // A bad position is turned down before the edited object is asked to store anything.
    EXPECT_TRUE(edited.saveCounts.empty());
    manager.SetCurrentPresetIndex(0);
    // Position 0 is valid, so this time the refusal comes from the edited object itself.
    edited.failSave = true;
    EXPECT_FALSE(manager.ReplaceCurrentPreset(nullptr));
    EXPECT_EQ(ReadBytes(Path()), before);
}

TEST_F(StoreTest, ReplaceWithoutACollectionAnswersFalse) {
    EXPECT_FALSE(manager.ReplaceCurrentPreset(nullptr));
    EXPECT_FALSE(NuFile::Exists(Path()));
    // The collection exists but its folder holds no preset, so even position 0 is outside.
    WriteCollection("<NuTestpresets><Directory Name=\"F\"/></NuTestpresets>");
    const std::string before = ReadBytes(Path());
    manager.SetCurrentPresetIndex(0);
    EXPECT_FALSE(manager.ReplaceCurrentPreset(nullptr));
    EXPECT_EQ(ReadBytes(Path()), before);
}

TEST_F(StoreTest, InterruptedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    WriteFolders();
    const std::string before = ReadBytes(Path());
    const NuString folder = NuFile::ExtractDirectory(Path());
    // The folder listing is kept so that a temporary file left behind by the failed write would
    // show up as an extra entry.
    const std::vector<std::string> entries = FolderEntries(folder);
    // An unnamed preset stays plain, and its nameless element fails the
    // writer half way through the file.
    edited.namesPresets = false;
    edited.poison = true;
    EXPECT_THROW(manager.SaveAsNewPreset(), NuException);
    EXPECT_EQ(ReadBytes(Path()), before);
    EXPECT_EQ(FolderEntries(folder), entries);

    manager.SetCurrentPresetIndex(3);
    NuXMLItem root = ReadCollection();
    // The replaced preset keeps its name, so it is compressed; make the
    // collection hold an unnamed preset ahead of it so it stays plain.
    root.GetSubItemAt(0)->AddSubItem(U("preset"));
    // The added preset lies in folder "Empty" and takes position 2, which moves Target to 3, the
    // current position.
    NuPresetManagerBase::WriteCollection(Path(), root);
    // Adding the unnamed preset changed the file, so the comparison needs new bytes. The folder
    // listing still holds, as no file was added.
    const std::string withUnnamed = ReadBytes(Path());
    EXPECT_THROW(manager.ReplaceCurrentPreset(nullptr), NuException);
    EXPECT_EQ(ReadBytes(Path()), withUnnamed);
    EXPECT_EQ(FolderEntries(folder), entries);
}
