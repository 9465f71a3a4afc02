/*
 * Runs the preset manager in less usual settings: with a type that plugs in through a
 * NuPresetOperations specialisation and stores no names, without a user interface to ask, and with
 * a type that changes the manager's index while it loads. It also checks the text shown for a
 * preset's name. The manager tests save or step, then look at the file, the edited object or the
 * current index.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/content_data.h"
#include "presets/preset_storage.h"
#include "presets_test_support.h"

using namespace presets_test;

namespace {

// A colour editor stand-in whose store and load functions carry their own
// names; it plugs into the engine through NuPresetOperations.
struct Swatch {
    NuColor color{0, 0, 0, 255};
    int loads = 0;
};

}  // namespace

// Has to stand before the manager for Swatch is first used, or the general template would be
// chosen.
template <>
struct NuPresetOperations<Swatch> {
    static bool GetContent(Swatch&, NuXMLItem&, NuContentData&, NuControl*) { return true; }
    // Asks for no name and ignores doNotAsk, so presets saved this way stay unnamed, which the
    // compression test relies on.
    static bool Save(Swatch& swatch, NuXMLItem& element, int32_t, NuControl*, bool) {
        NuPresetStorage::StoreColor(element, swatch.color);
        return true;
    }
    static bool Load(Swatch& swatch, NuXMLItem& element, NuControl*) {
        swatch.color = NuPresetStorage::LoadColor(element);
        ++swatch.loads;
        return true;
    }
    static bool ApplyRandom(Swatch& swatch, NuXMLItem& result, NuControl* control) { return Load(swatch, result, control); }
};

TEST(PresetEditedTypes, UnnamedPresetsStayPlainAndStopTheCompressionPass) {
    NuScratchFolder scratch;
    Swatch swatch;
    NuPresetManagerT<Swatch> manager;
    manager.SetCategory(U("nucolor"));
    manager.SetOwner(&swatch);
    // A named plain preset that follows an unnamed one stays plain as well.
    WriteBytes(manager.GetPresetFilePath(), "<?xml version=\"1.0\"?>\n<nucolorpresets><preset value=\"11223344\"/>"
                                           "<preset name=\"Named\" value=\"55667788\"/></nucolorpresets>");
    swatch.color = NuColor{0, 128, 255, 255};
    manager.SaveAsNewPreset();
    NuXMLItem root;
    NuPresetManagerBase::ReadCollection(manager.GetPresetFilePath(), root);
    EXPECT_EQ(Body(root), "<nucolorpresets><preset value=\"11223344\"/><preset name=\"Named\" value=\"55667788\"/>"
                          "<preset value=\"FF8000FF\"/></nucolorpresets>");

    // Stepping back from 0 wraps to the last preset, index 2, and the next step reaches index 1.
    manager.SetCurrentPresetIndex(0);
    ASSERT_TRUE(manager.LoadAdjacentPreset(nullptr, -1));
    EXPECT_EQ(S(swatch.color.ToHexString()), "FF8000FF");
    ASSERT_TRUE(manager.LoadAdjacentPreset(nullptr, -1));
    EXPECT_EQ(S(swatch.color.ToHexString()), "55667788");
}

TEST(PresetEditedTypes, HeadlessWindowSystemStoresNothingOnAGuess) {
    NuScratchFolder scratch;
    TestEdited edited;
    TestManager manager;
    manager.SetCategory(U("NuTest"));
    manager.SetOwner(&edited);
    // Nobody can answer the name question here, so the save is dropped and not even an empty file
    // appears.
    manager.SaveAsNewPreset();
    EXPECT_FALSE(NuFile::Exists(manager.GetPresetFilePath()));
    NuXMLItem element(U("preset"));
    // With doNotAsk set the call succeeds without a question, and the element is left without a
    // name.
    EXPECT_TRUE(NuPresetManagerBase::AskPresetName(element, 3, nullptr, true));
    EXPECT_EQ(element.GetAttributeCount(), 0);
}

TEST(PresetEditedTypes, PresetNameAsDisplayContent) {
    NuContentData content;
    NuXMLItem named = Parse("<preset name=\"Warm\"/>");
    EXPECT_TRUE(NuPresetManagerBase::GetPresetName(named, content, nullptr));
    EXPECT_EQ(S(content.GetText()), "Warm");
    // The attribute is found in any case. An empty name still counts as content and shows a
    // placeholder, while a missing one returns false.
    NuXMLItem empty = Parse("<preset NAME=\"\"/>");
    EXPECT_TRUE(NuPresetManagerBase::GetPresetName(empty, content, nullptr));
    EXPECT_EQ(S(content.GetText()), "Unnamed preset");
    NuXMLItem none = Parse("<preset v=\"1\"/>");
    EXPECT_FALSE(NuPresetManagerBase::GetPresetName(none, content, nullptr));
}

namespace {

// Restores the current index stored in each preset, as the plug-in does.
class IndexRestoring : public TestEdited {
public:
    // Moves the manager's index in the middle of the manager's own load, to a value that may lie
    // outside the collection.
    bool LoadFromPreset(NuXMLItem& element, NuControl* owner) override {
        manager->SetCurrentPresetIndex(
            static_cast<int32_t>(element.GetAttribute(U("CurrentPresetIndex"), U("0")).ToDouble()));
        return TestEdited::LoadFromPreset(element, owner);
    }
    TestManager* manager = nullptr;
};

}  // namespace

TEST(PresetEditedTypes, SteppedPositionOverwritesTheStoredIndex) {
    NuScratchFolder scratch;
    IndexRestoring edited;
    TestManager manager;
    edited.manager = &manager;
    manager.SetCategory(U("NuTest"));
    manager.SetOwner(&edited);
    WriteBytes(manager.GetPresetFilePath(),
               "<?xml version=\"1.0\"?>\n<NuTestpresets><preset name=\"a\" CurrentPresetIndex=\"7\"/>"
               "<preset name=\"b\" CurrentPresetIndex=\"9\"/></NuTestpresets>");
    ASSERT_TRUE(manager.LoadAdjacentPreset(nullptr, 1));
    // Loading b put the index at 9, beyond the two presets. The manager sets the stepped position
    // after the load, so 1 remains; in the same way the 7 stored in a gives way to 0 below.
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 1);
    ASSERT_TRUE(manager.LoadPresetAt(nullptr, 0));
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 0);
}
