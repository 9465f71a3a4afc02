/*
 * Tests how the analyser's graph editor deals with the analyser's lock, with its own removal and
 * with the two level axes. ProbeLock stands in as the analyser's lock and counts holds, while
 * LockWatchGraph, added to the editor, notes the lock's depth during painting. Viewer ties these
 * together, and the tests drive painting through PaintContent.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/exception.h"
#include "core/lock.h"
#include "editor/analyser_graph_editor.h"
#include "equalizer/analyser/advanced_analyzer.h"
#include "tests/ui/graphs/graph_editor_fixture.h"

namespace {

// A lock that counts its holds and can be made to fail.
class ProbeLock : public NuSynchronizer {
public:
    int32_t Lock(int32_t timeout) override {
        // Failing before the inner lock is touched leaves depth and holds unchanged, so no Unlock
        // is owed.
        if (fail)
            return 1;
        const int32_t result = inner.Lock(timeout);
        if (result == 0) {
            ++depth;
            ++holds;
        }
        return result;
    }
    void Unlock() override {
        // Lowered while the inner lock is still held, so depth is changed under its protection.
        --depth;
        inner.Unlock();
    }
    NuLock inner;
    int32_t depth = 0;
    int32_t holds = 0;
    bool fail = false;
};

// Records whether the analyser's lock was held while it painted.
class LockWatchGraph : public NuGraph {
public:
    explicit LockWatchGraph(ProbeLock& lock) : lock_(lock) {}
    void Paint(NuGraphEditor&, NuDrawer&) override {
        ++paints;
        // Stays true once set, so a single paint under the lock is enough to be noticed.
        heldWhilePainting = heldWhilePainting || lock_.depth != 0;
    }
    int32_t paints = 0;
    bool heldWhilePainting = false;

private:
    ProbeLock& lock_;
};

struct Viewer {
    Viewer() {
        // The lock goes in before the editor exists, so the editor meets it from its construction
        // on.
        analyser.lock = &lock;
        editor = std::make_unique<CustomGraphEditor>(analyser, nullptr);
        editor->AddGraph(&watch, false);
        editor->SetSize(600, 400);
        editor->Layout();
    }
    ProbeLock lock;
    NuSpectralAnalyzerAdvanced analyser;
    LockWatchGraph watch{lock};
    // Declared after the lock, analyser and graph, so it is destroyed before the things it refers
    // to.
    std::unique_ptr<CustomGraphEditor> editor;
    nu_graphs_test::RecordingDrawer drawer;
};

TEST(CustomGraphEditorTest, PreparesUnderTheLockAndPaintsWithoutIt) {
    Viewer v;
    ASSERT_EQ(v.analyser.graphEditor, static_cast<NuAnalyzerGraphEditor*>(v.editor.get()));
    // Building the editor may have taken the lock already, so the count is compared and not
    // expected to be a fixed number.
    const int32_t before = v.lock.holds;
    v.editor->PaintContent(v.drawer);
    EXPECT_GT(v.lock.holds, before);
    EXPECT_EQ(v.lock.depth, 0);
    EXPECT_EQ(v.watch.paints, 1);
    EXPECT_FALSE(v.watch.heldWhilePainting);
}

TEST(CustomGraphEditorTest, ALockThatFailsReachesThePainter) {
    Viewer v;
    v.lock.fail = true;
    try {
        v.editor->PaintContent(v.drawer);
        FAIL() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(NuToStdString(e.GetMessageText()), "Could not acquire mutex.");
    }
    EXPECT_EQ(v.watch.paints, 0);
    // Lets the lock work again before Viewer is torn down.
    v.lock.fail = false;
}

TEST(CustomGraphEditorTest, DestroyedEditorLeavesTheAnalyser) {
    Viewer v;
    v.editor.reset();
    EXPECT_EQ(v.analyser.graphEditor, nullptr);
    EXPECT_EQ(v.lock.depth, 0);
    // A reconfiguration afterwards reaches no editor.
    v.analyser.UpdateGraphs();
}

TEST(CustomGraphEditorTest, LevelAxesGoToTheirRanges) {
    Viewer v;
    // The two axes get different ranges, so a mix-up of left and right would show in the four
    // values below.
    v.editor->SetLevelAxisRange(NuAnalyzerGraphEditor::kLeftAxis, -90.0, 0.0);
    v.editor->SetLevelAxisRange(NuAnalyzerGraphEditor::kRightAxis, -60.0, 6.0);
    EXPECT_DOUBLE_EQ(v.editor->GetMinY(), -90.0);
    EXPECT_DOUBLE_EQ(v.editor->GetMaxY(), 0.0);
    EXPECT_DOUBLE_EQ(v.editor->GetMinY2(), -60.0);
    EXPECT_DOUBLE_EQ(v.editor->GetMaxY2(), 6.0);
    v.editor->SetLevelAxisLabels(NuAnalyzerGraphEditor::kRightAxis, {NuString("0 dB"), NuString("-10 dB")});
    ASSERT_EQ(v.editor->GetLevelLabels(NuAnalyzerGraphEditor::kRightAxis).size(), 2u);
}

}  // namespace
