#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "audio/envelope/envelope.h"
#include "core/lock.h"
#include "tests/presets/presets_test_support.h"
#include "ui/graphs/envelope_preset.h"

using namespace presets_test;

namespace {

// An envelope graph's preset side over a plain envelope. While the envelope
// is reached it asks another thread whether the lock is free.
class TestGraph : public NuEnvelopePresetBase {
public:
    NuEnvelope& GetPresetEnvelope() override {
        // The probe needs its own thread: the caller may be the holder, so its own attempt would
        // not show whether others are kept out. A result of 0 counts as taken and is undone at
        // once.
        std::thread other([this]() {
            lockFreeElsewhere = lock.Lock(0) == 0;
            if (lockFreeElsewhere)
                lock.Unlock();
        });
        // Joining first means the flag is written before the caller goes on. Each call overwrites
        // it, so it tells only about the latest access.
        other.join();
        return envelope;
    }
    NuSynchronizer* GetPresetLock() override { return &lock; }
    void OnPresetLoaded() override { ++loadedEvents; }

    NuEnvelope envelope;
    NuLock lock;
    // Starts true, so a later false proves both that the envelope was asked for and that the lock
    // was held then.
    bool lockFreeElsewhere = true;
    int loadedEvents = 0;
};

void AddPoint(NuEnvelope& envelope, double x, double y) { envelope.Points.AddPoint(x, y); }

std::string Stored(TestGraph& graph) {
    NuXMLItem element(U("preset"));
    EXPECT_TRUE(graph.StoreToPreset(element));
    return Body(element);
}

// A graph and its manager under a scratch application-data root.
class EnvelopePresetManager : public ::testing::Test {
protected:
    EnvelopePresetManager() {
        manager.SetCategory(U("nuenvelope"));
        manager.SetOwner(&graph);
    }

    // Members are built in this order and destroyed in reverse, so the folder exists before the
    // manager and the graph outlives the manager that points to it.
    NuScratchFolder scratch;
    TestGraph graph;
    NuPresetManagerT<NuEnvelopePresetBase> manager;
};

}  // namespace

// The body: the four bounds first, then the envelope's own storage over the
// same attributes (names match without case, the first spelling stays).
TEST(EnvelopePresets, BoundsAndTheEnvelopesOwnStorage) {
    struct Case {
        const char* name;
        bool storeRanges;
        double minX, maxX, minY, maxY;
        const char* body;
    };
    const Case cases[] = {
        {"ranges stored, default bounds: no bound attributes", true, 0.0, 1.0, 0.0, 1.0,
         "<preset><Point Flags=\"12\" x=\"0.25\" y=\"0.5\"/></preset>"},
        {"ranges stored, other bounds: lower-case names, the storage's values", true, 20.0, 20000.0, -24.0, 24.0,
         "<preset maxx=\"20000\" maxy=\"24\" minx=\"20\" miny=\"-24\"><Point Flags=\"12\" x=\"0.25\" y=\"0.5\"/></preset>"},
        {"ranges not stored: the bounds stay even at their defaults", false, 0.0, 1.0, 0.0, 1.0,
         "<preset maxx=\"1\" maxy=\"1\" minx=\"0\" miny=\"0\"><Point Flags=\"12\" x=\"0.25\" y=\"0.5\"/></preset>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGraph graph;
        graph.envelope.StoreRanges = c.storeRanges ? 1 : 0;
        graph.envelope.MinX = c.minX;
        graph.envelope.MaxX = c.maxX;
        graph.envelope.MinY = c.minY;
        graph.envelope.MaxY = c.maxY;
        AddPoint(graph.envelope, 0.25, 0.5);
        EXPECT_EQ(Stored(graph), c.body);
        EXPECT_FALSE(graph.lockFreeElsewhere);
    }
}

TEST_F(EnvelopePresetManager, SavedUnnamedAndLoadedBackUnderTheLock) {
    ScriptedUserInterface ui;
    AddPoint(graph.envelope, 0.0, 0.0);
    AddPoint(graph.envelope, 0.5, 1.0);
    manager.SaveAsNewPreset();
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(S(manager.GetPresetFileName()), "nuenvelopepresets.xml");

    // Other contents replace the saved ones, so two points with the second at (0.5, 1.0) can only
    // come from the preset.
    graph.envelope.Points.DeleteAll();
    AddPoint(graph.envelope, 0.75, 0.125);
    // Storing leaves the flag false; without this reset the check after loading could pass on that
    // old value.
    graph.lockFreeElsewhere = true;
    ASSERT_TRUE(manager.LoadAdjacentPreset(nullptr, 0));
    EXPECT_FALSE(graph.lockFreeElsewhere);
    EXPECT_EQ(graph.loadedEvents, 1);
    ASSERT_EQ(graph.envelope.Points.GetCount(), 2);
    EXPECT_EQ(graph.envelope.Points[1]->x, 0.5);
    EXPECT_EQ(graph.envelope.Points[1]->y, 1.0);
    // The lock is free again afterwards.
    EXPECT_EQ(graph.lock.Lock(0), 0);
    graph.lock.Unlock();

    // The display content is the preset's name.
    NuContentData content;
    NuXMLItem named = Parse("<preset name=\"Swell\"/>");
    EXPECT_TRUE(graph.GetEnvelopePresetContent(named, content, nullptr));
    EXPECT_EQ(S(content.GetText()), "Swell");
}

TEST_F(EnvelopePresetManager, ADamagedBodyLeavesTheEnvelopeAndQueuesNothing) {
    AddPoint(graph.envelope, 0.75, 0.125);
    WriteBytes(manager.GetPresetFilePath(),
               "<?xml version=\"1.0\"?>\n<nuenvelopepresets><preset name=\"a\" compressed=\"1\">78DAZZ</preset>"
               "</nuenvelopepresets>");
    EXPECT_THROW(manager.LoadAdjacentPreset(nullptr, 0), NuException);
    // The exception leaves the load before the loaded event, and the single point added above is
    // still there.
    EXPECT_EQ(graph.loadedEvents, 0);
    ASSERT_EQ(graph.envelope.Points.GetCount(), 1);
    EXPECT_EQ(graph.envelope.Points[0]->x, 0.75);
}
