/*
 * Tests how the preset manager picks a preset from a collection file, by step, index or random
 * draw, and applies it to the edited object. Most tests write a collection, call the manager and
 * then read its index, the state that arrived in edited, the recorded relayouts and the queue of
 * the change event. Index and load are separate results: a step moves the index even when the load
 * fails, while loading a single item leaves it alone. Change handlers run when the event processor
 * executes the queue, not during the load.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/event.h"
#include "core/event_processor.h"
#include "core/global_objects.h"
#include "presets_test_support.h"

using namespace presets_test;

namespace {

// Counts change notifications and remembers their sender.
class ChangeLog : public NuEventTarget {
public:
    void OnChange(NuOnNotifyParams* params) {
        ++count;
        sender = params->sender;
    }
    int count = 0;
    void* sender = nullptr;
};

// n presets p0..p(n-1) with states s0.., the first two at the root after a
// folder, the rest in nested folders, so document order and preset order differ.
std::string Collection(int n) {
    std::string root, folder, sub;
    for (int i = 0; i < n; ++i) {
        // With n = 5, p0 and p1 go to the root, p2 and p3 to F and p4 to G. The file then lists
        // p2, p3, p4, p0, p1, while the manager counts p0 to p4.
        const std::string preset =
            "<preset name=\"p" + std::to_string(i) + "\" state=\"s" + std::to_string(i) + "\"/>";
        (i < 2 ? root : i < 4 ? folder : sub) += preset;
    }
    // F is written even when it is empty, so sub item 0 of the root is the folder and p0 is sub
    // item 1. The tests that take GetSubItemAt(1) depend on this.
    return "<NuTestpresets><Directory Name=\"F\">" + folder + "<Directory Name=\"G\">" + sub + "</Directory></Directory>" +
           root + "</NuTestpresets>";
}

// The LCG of the shared random state, written out independently.
uint32_t NextDraw(uint32_t& state) {
    // Unsigned arithmetic wraps at 32 bits as the generator requires. The draw is the upper half
    // of the new state: 12345 becomes 2644521496, which gives 40352.
    state = state * 214013u + 2531011u;
    return state >> 16;
}

}  // namespace

class ApplyTest : public PresetFixture {};

TEST_F(ApplyTest, SteppingWrapsAtBothEnds) {
    // The target is current plus step, wrapped into the collection: 1 + 12 = 13 gives 3 of 5, and
    // 0 - 3 gives 2. A current index beyond the end is accepted, as 7 + 1 = 8 gives 2 of 3.
    struct Case {
        int presets;
        int32_t current;
        int32_t step;
        int32_t applied;
    } cases[] = {
        {5, 0, -1, 4}, {5, 4, 1, 0}, {3, 7, 1, 2}, {5, 0, -1000, 0}, {5, 2, 0, 2}, {5, 1, 12, 3}, {5, 0, -3, 2},
        {5, 0x7FFFFFFF, 1, 0},
    };
    for (const Case& c : cases) {
        WriteCollection(Collection(c.presets));
        manager.SetCurrentPresetIndex(c.current);
        EXPECT_TRUE(manager.LoadAdjacentPreset(Window(1), c.step));
        EXPECT_EQ(manager.GetCurrentPresetIndex(), c.applied) << c.current << " " << c.step;
        EXPECT_EQ(edited.state, "s" + std::to_string(c.applied)) << c.current << " " << c.step;
        // The owners of all turns pile up in the list, so the last entry belongs to this step.
        EXPECT_EQ(edited.loadOwners.back(), Window(1));
    }
}

TEST_F(ApplyTest, RootPresetsComeBeforeFolderPresets) {
    WriteCollection(
        "<NuTestpresets><Directory Name=\"F\"><Directory Name=\"FF\"><preset name=\"d\" state=\"d\"/></Directory>"
        "<preset name=\"c\" state=\"c\"/></Directory><preset name=\"a\" state=\"a\"/><preset name=\"b\" state=\"b\"/>"
        "</NuTestpresets>");
    // Starting at -1 makes the first step land on preset 0.
    manager.SetCurrentPresetIndex(-1);
    std::string order;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(manager.LoadAdjacentPreset(nullptr, 1));
        order += edited.state;
    }
    // c comes before d although d stands first in the file: a folder's own presets precede those
    // of its subfolders. The fifth step wraps round to a.
    EXPECT_EQ(order, "abcda");
}

TEST_F(ApplyTest, PresenceOfCompressedCountsInAnyCaseAndValue) {
    NuXMLItem root = Parse("<NuTestpresets><preset name=\"a\" state=\"A\"/><preset name=\"b\" state=\"B\"/>"
                           "<preset name=\"c\" state=\"C\"/></NuTestpresets>");
    NuPresetManagerBase::CompressPresetItems(root);
    root.GetSubItemAt(0)->RemoveAttribute(U("compressed"));
    // The three items now mark their packed bodies by another spelling, by the value 0 and by an
    // empty value. The presence of the attribute decides, so each must still be unpacked.
    root.GetSubItemAt(0)->SetAttribute(U("Compressed"), U("1"));
    root.GetSubItemAt(1)->SetAttribute(U("compressed"), U("0"));
    root.GetSubItemAt(2)->SetAttribute(U("compressed"), NuString());
    NuPresetManagerBase::WriteCollection(Path(), root);
    // Makes sure the capital letter survived writing and reading; otherwise the first item would
    // not test the spelling.
    EXPECT_EQ(S(ReadCollection().GetSubItemAt(0)->GetAttributes()[0]->name), "Compressed");
    for (const char* state : {"A", "B", "C"}) {
        // Step 0 loads the preset at the current index, here the first; the following turns move
        // on by one.
        ASSERT_TRUE(manager.LoadAdjacentPreset(nullptr, state[0] == 'A' ? 0 : 1));
        EXPECT_EQ(edited.state, state);
        // Adding 32 turns the ASCII capital into the small letter of the name. The loaded text is
        // the plain item, without the compressed mark.
        EXPECT_EQ(edited.lastLoaded, std::string("<preset name=\"") + char(state[0] + 32) + "\" state=\"" + state + "\"/>");
    }
}

TEST_F(ApplyTest, DamagedBodyReachesTheCallerAndStillMovesTheIndex) {
    NuXMLItem root = Parse("<NuTestpresets><preset name=\"a\" state=\"A\"/><preset name=\"b\" state=\"B\"/></NuTestpresets>");
    NuPresetManagerBase::CompressPresetItems(root);
    // The item keeps its compressed mark but gets a body that cannot be unpacked; preset a stays
    // intact.
    root.GetSubItemAt(1)->SetText(U("78DA00FF00FF"));
    NuPresetManagerBase::WriteCollection(Path(), root);
    ChangeLog log;
    manager.GetChangeEvent().AddMethodHandler(&log, &ChangeLog::OnChange);
    manager.SetEditorControl(Window(3));

    EXPECT_THROW(manager.LoadAdjacentPreset(nullptr, 1), NuException);
    // The index has moved although the load threw, whereas the edited object, the event queue and
    // the editor are untouched.
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 1);
    EXPECT_EQ(edited.state, "initial");
    EXPECT_TRUE(edited.loaded.empty());
    EXPECT_EQ(manager.GetChangeEvent().GetQueueCount(), 0);
    EXPECT_TRUE(ui.relayouts.empty());
    // The next step leaves the damaged preset behind.
    EXPECT_TRUE(manager.LoadAdjacentPreset(nullptr, 1));
    // Index 1 plus 1 wraps to 0, the intact preset.
    EXPECT_EQ(edited.state, "A");
    // Delivers the event queued by the successful step while log still exists.
    NuGetEventProcessor().ExecuteEvents();
}

TEST_F(ApplyTest, ChangeEventIsQueuedOnlyWithHandlersAndEditorIsRelaidOut) {
    WriteCollection(Collection(2));
    NuXMLItem root = ReadCollection();
    NuXMLItem* preset = root.GetSubItemAt(1);

    // Without a handler nothing is queued, and without an editor control nothing is laid out
    // again, though the load succeeds.
    EXPECT_TRUE(manager.LoadPresetItem(*preset, nullptr));
    EXPECT_EQ(manager.GetChangeEvent().GetQueueCount(), 0);
    EXPECT_TRUE(ui.relayouts.empty());

    ChangeLog log;
    manager.GetChangeEvent().AddMethodHandler(&log, &ChangeLog::OnChange);
    manager.SetEditorControl(Window(2));
    // Outside the two presets on purpose, so any change of the index by the load would show.
    manager.SetCurrentPresetIndex(5);
    EXPECT_TRUE(manager.LoadPresetItem(*preset, Window(4)));
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 5);  // a single preset leaves the index alone
    EXPECT_EQ(manager.GetChangeEvent().GetQueueCount(), 1);
    EXPECT_EQ(log.count, 0);
    ASSERT_EQ(ui.relayouts.size(), 1u);
    // The relayout goes to the editor control, not to the owner window passed to the load.
    EXPECT_EQ(ui.relayouts[0], Window(2));
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(log.count, 1);
    // The handler sees the edited object as the sender, not the manager.
    EXPECT_EQ(log.sender, &edited);
    EXPECT_EQ(Body(*preset), "<preset name=\"p0\" state=\"s0\"/>");  // never changed
}

TEST_F(ApplyTest, FailedLoadAnnouncesNothingButSteppingMovesOn) {
    WriteCollection(Collection(3));
    ChangeLog log;
    manager.GetChangeEvent().AddMethodHandler(&log, &ChangeLog::OnChange);
    manager.SetEditorControl(Window(2));
    edited.failLoad = true;
    NuXMLItem root = ReadCollection();
    EXPECT_FALSE(manager.LoadPresetItem(*root.GetSubItemAt(1), nullptr));
    // The step answers true although loading fails here: its result tells that a preset was found,
    // not that it was applied.
    EXPECT_TRUE(manager.LoadAdjacentPreset(nullptr, 2));
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 2);
    EXPECT_EQ(manager.GetChangeEvent().GetQueueCount(), 0);
    EXPECT_TRUE(ui.relayouts.empty());
}

TEST_F(ApplyTest, UnreadableOrEmptyCollectionsChangeNothing) {
    // In turn: an empty file, text that is not XML, a document cut off inside a tag, and a
    // well-formed collection with a folder but no preset.
    const std::string documents[] = {"", "garbage", "<?xml version=\"1.0\"?><c><preset name=\"a\"",
                                     "<?xml version=\"1.0\"?><NuTestpresets><Directory Name=\"F\"/></NuTestpresets>"};
    manager.SetCurrentPresetIndex(3);
    EXPECT_FALSE(manager.LoadAdjacentPreset(nullptr, 1));  // no file at all
    EXPECT_FALSE(manager.LoadRandomCollectionPreset(nullptr));
    EXPECT_EQ(manager.CountPresets(), 0);
    for (const std::string& document : documents) {
        WriteBytes(Path(), document);
        EXPECT_FALSE(manager.LoadAdjacentPreset(nullptr, 1)) << document;
        EXPECT_FALSE(manager.LoadRandomCollectionPreset(nullptr)) << document;
        EXPECT_FALSE(manager.LoadPresetAt(nullptr, 0)) << document;
        EXPECT_EQ(manager.CountPresets(), 0) << document;
    }
    // Still the value set at the start: with no preset to choose, a step does not move the index,
    // unlike one that finds a damaged preset.
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 3);
    EXPECT_TRUE(edited.loaded.empty());
}

TEST_F(ApplyTest, RandomCollectionPresetDrawsFromTheSharedState) {
    WriteCollection(Collection(5));
    // The model starts from the same seed as the shared state and takes one draw per load. An
    // additional draw in the manager would put the two out of step.
    uint32_t model = 12345u;
    NuSetRandomState(12345u);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(manager.LoadRandomCollectionPreset(Window(5)));
        // The draw is reduced by the number of presets; the first one, 40352, gives preset 2 of 5.
        const int32_t expected = static_cast<int32_t>(NextDraw(model) % 5u);
        EXPECT_EQ(manager.GetCurrentPresetIndex(), expected);
        EXPECT_EQ(edited.state, "s" + std::to_string(expected));
    }
}

TEST_F(ApplyTest, CountAndLoadAtStayInsideTheCollection) {
    WriteCollection(Collection(4));
    EXPECT_EQ(manager.CountPresets(), 4);
    EXPECT_TRUE(manager.LoadPresetAt(Window(1), 3));
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 3);
    EXPECT_EQ(edited.state, "s3");
    // 4 is the first index past the end. Unlike a step, LoadPresetAt refuses such values instead
    // of wrapping them.
    for (const int32_t index : {-1, 4, 100}) {
        EXPECT_FALSE(manager.LoadPresetAt(Window(1), index));
        EXPECT_EQ(manager.GetCurrentPresetIndex(), 3);
    }
    // Counts the one successful load; the three refused ones did not reach the edited object.
    EXPECT_EQ(edited.loaded.size(), 1u);
}

TEST_F(ApplyTest, ManagerWithoutOwnerRefuses) {
    WriteCollection(Collection(2));
    TestManager orphan;
    orphan.SetCategory(U("NuTest"));
    NuXMLItem root = ReadCollection();
    // The item itself is a good one, p0, so the exception is due to the manager having no edited
    // object behind it.
    EXPECT_THROW(orphan.LoadPresetItem(*root.GetSubItemAt(1), nullptr), NuException);
    EXPECT_THROW(orphan.SaveAsNewPreset(), NuException);
}
