/*
 * Runs the envelope's context menu through scripted clicks and checks what its handlers do to the
 * points, the lock, the change events and the editor. A test lays out points, prepares a script
 * and calls Open, which blocks in ExecuteMenu while the script works the menu. Local lock classes
 * replace the graph's lock to observe or refuse holds, and a fake runner replaces the step
 * sequencer. A test that lends the graph a local lock has to give the graph its own lock back
 * before the local one is destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/global_objects.h"
#include "core/lock.h"
#include "core/module.h"
#include "tests/ui/graphs/envelope_rig.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/selector.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/envelope_graph_menu.h"
#include "ui/graphs/envelope_type_pictures.h"
#include "ui/style/textured_style.h"

using envelope_test::Drain;
using envelope_test::EnvelopeEditing;

namespace {

NuString S(const char* text) { return NuString(text); }
const NuString kMenu("EnvelopeMenu");

// Deletes the old points, so pointers and references taken before the call are dead after it.
// Nothing here sorts, so xs should be given in ascending order.
void Points(NuEnvelope& e, std::vector<double> xs, double y = 0.5) {
    e.Points.DeleteAll();
    for (double x : xs)
        e.Points.AddPoint(x, y);
}

// A lock that counts its holds and can refuse them.
class TestLock : public NuSynchronizer {
public:
    // Returns 0 when the lock is taken and 1 when it is refused. A refusal leaves depth alone, so
    // a handler that unlocks without having the lock would drive depth to -1 and be noticed.
    int32_t Lock(int32_t) override {
        if (refuse)
            return 1;
        ++depth;
        return 0;
    }
    void Unlock() override { --depth; }
    bool refuse = false;
    int32_t depth = 0;
};

// What a Call step reads of the menu window.
struct Seen {
    std::string caption;
    std::vector<std::string> present;
    bool insertEnabled = false;
    bool clearEnabled = false;
    bool lockedChecked = false;
};

void Look(NuWindow& window, void* context) {
    Seen& seen = *static_cast<Seen*>(context);
    seen.caption = NuToStdString(window.GetCaption());
    // The names are tried in this fixed order, and the expected lists in the caption test have to
    // follow it because whole vectors are compared.
    for (const char* name : {"DrawingMode", "Locked", "SnaptogridX", "SnaptogridY", "Insert", "StepSequencer",
                             "Distribute", "Randomize", "Clear", "Curvature", "Smoothing"}) {
        if (NuModalScript::FindControl(window, S(name)) != nullptr)
            seen.present.push_back(name);
    }
    if (NuControl* insert = NuModalScript::FindControl(window, S("Insert")))
        seen.insertEnabled = insert->IsEnabledFlag();
    if (NuControl* clear = NuModalScript::FindControl(window, S("Clear")))
        seen.clearEnabled = clear->IsEnabledFlag();
    if (auto* locked = dynamic_cast<NuCheckBox*>(NuModalScript::FindControl(window, S("Locked"))))
        seen.lockedChecked = locked->GetState() != 0;
}

// The step sequencer: records what it was given, then answers 4 steps.
struct Fake {
    // Count and values go both ways: the menu's proposal is recorded first and then overwritten
    // with 4 steps of 0, 0.25, 0.5 and 0.75. This happens even when the answer is Cancel, so the
    // caller must go by the return value: 1 accepts, 2 cancels.
    static int32_t Run(NuWindow& owner, int32_t& count, float* values, double minimum, double maximum,
                       double base) {
        seenCount = count;
        seenFirst = values[0];
        seenRange[0] = minimum;
        seenRange[1] = maximum;
        seenBase = base;
        ownerName = NuToStdString(owner.GetID());
        count = 4;
        for (int32_t i = 0; i < 4; ++i)
            values[i] = 0.25f * float(i);
        return result;
    }
    // Static because the runner is a plain function without a context argument. The values last
    // from one test to the next, so a test sets result itself before each run.
    static inline int32_t seenCount = 0;
    static inline float seenFirst = 0.0f;
    static inline double seenRange[2] = {0.0, 0.0};
    static inline double seenBase = 0.0;
    static inline std::string ownerName;
    static inline int32_t result = 1;
};
class EnvelopeMenu : public EnvelopeEditing {
protected:
    // Opens the menu over the listed points of the graph and runs the script.
    // A look at the window first, then Escape.
    Seen LookAndClose(std::vector<int32_t> listed, bool notOnPoint) {
        Seen seen;
        NuModalScript script;
        // The script has to exist before Open is called, since ExecuteMenu returns only when the
        // menu is closed, and Escape is what closes it here.
        script.Call(kMenu, &Look, &seen).Key(kMenu, NuModalScript::kEscape);
        Open(listed, notOnPoint, script);
        EXPECT_TRUE(script.IsDone());
        return seen;
    }
    // The script is not used in the body. Asking for it makes sure that the caller holds a live
    // one, without which nothing would close the menu.
    void Open(std::vector<int32_t> listed, bool notOnPoint, NuModalScript&) {
        std::vector<NuEnvelopePoint*> points;
        for (int32_t i : listed)
            points.push_back(&Point(i));
        // The menu works on this very vector and not on a copy: points that a handler deletes also
        // vanish from it.
        NuEnvelopeGraphMenu menu(*editor, graph, 100, 100, points, notOnPoint);
        menu.ExecuteMenu();
        // Copied after the run, so it shows which of the listed points the menu still considers
        // alive.
        remaining.assign(points.begin(), points.end());
        // The menu and the vector are still in scope here, so events left in the queue run before
        // either is destroyed.
        Drain();
    }
    std::vector<NuEnvelopePoint*> remaining;
};

}  // namespace

TEST_F(EnvelopeMenu, CaptionsAndTheSectionsThatAreBuilt) {
    struct Case {
        const char* name;
        std::vector<double> xs;
        std::vector<int32_t> listed;
        bool notOnPoint;
        std::string caption;
        std::vector<std::string> present;
    };
    // In these cases Insert shows up where the menu was opened off a point, and Distribute only
    // with four listed points. An envelope without points has nothing to randomize, clear or
    // shape. The caption says "all points" as soon as the list covers the whole envelope, as with
    // two of two.
    const Case cases[] = {
        {"no points", {}, {}, true, "Properties of all points", {"DrawingMode", "Locked", "Insert", "StepSequencer"}},
        {"one point of a larger envelope",
         {0.0, 0.5, 1.0},
         {1},
         false,
         "Point properties",
         {"DrawingMode", "Locked", "StepSequencer", "Randomize", "Clear", "Curvature", "Smoothing"}},
        {"a segment of a two-point envelope",
         {0.0, 1.0},
         {0, 1},
         true,
         "Properties of all points",
         {"DrawingMode", "Locked", "Insert", "StepSequencer", "Randomize", "Clear", "Curvature", "Smoothing"}},
        {"a segment of a larger envelope",
         {0.0, 0.5, 1.0},
         {0, 1},
         true,
         "Properties of 2 points",
         {"DrawingMode", "Locked", "Insert", "StepSequencer", "Randomize", "Clear", "Curvature", "Smoothing"}},
        {"all of four points",
         {0.0, 0.3, 0.6, 1.0},
         {0, 1, 2, 3},
         true,
         "Properties of all points",
         {"DrawingMode", "Locked", "Insert", "StepSequencer", "Distribute", "Randomize", "Clear", "Curvature",
          "Smoothing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Points(Envelope(), c.xs);
        const Seen seen = LookAndClose(c.listed, c.notOnPoint);
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_EQ(seen.present, c.present);
    }
}

TEST_F(EnvelopeMenu, LockedShowsCheckedOnlyWhenEveryListedPointIsAndWritesAllOfThem) {
    Points(Envelope(), {0.0, 0.5, 1.0});
    Point(0).Flags |= NuEnvelopePoint::kLocked;
    EXPECT_FALSE(LookAndClose({0, 1}, true).lockedChecked);
    NuModalScript script;
    // The box starts unticked because just one of the two points is locked. The click ticks it and
    // writes that state to both, so point 0 stays locked and is not flipped.
    script.Click(kMenu, S("Locked")).Key(kMenu, NuModalScript::kEscape);
    Open({0, 1}, true, script);
    EXPECT_TRUE((Point(0).Flags & NuEnvelopePoint::kLocked) != 0);
    EXPECT_TRUE((Point(1).Flags & NuEnvelopePoint::kLocked) != 0);
    EXPECT_FALSE((Point(2).Flags & NuEnvelopePoint::kLocked) != 0);
}

TEST_F(EnvelopeMenu, DistributeSpacesTheListedPointsAndValidatesAGappedSelection) {
    // Four listed points from 0 to 1 get gaps of one third, so 0.1 moves to 1/3 and 0.7 to 2/3.
    // The outer two define the span and must not move at all, hence the exact comparison for them.
    Points(Envelope(), {0.0, 0.1, 0.7, 1.0});
    NuModalScript script;
    script.Click(kMenu, S("Distribute")).Key(kMenu, NuModalScript::kEscape);
    Open({0, 1, 2, 3}, true, script);
    ASSERT_EQ(Count(), 4);
    EXPECT_EQ(Point(0).x, 0.0);
    EXPECT_NEAR(Point(1).x, 1.0 / 3.0, 1e-15);
    EXPECT_NEAR(Point(2).x, 2.0 / 3.0, 1e-15);
    EXPECT_EQ(Point(3).x, 1.0);

    // Listed 0, 0.1, 0.9 of 0, 0.1, 0.2, 0.9: the middle listed point moves
    // to 0.45, past the unlisted 0.2; the envelope comes back in order.
    Points(Envelope(), {0.0, 0.1, 0.2, 0.9});
    NuModalScript gapped;
    gapped.Click(kMenu, S("Distribute")).Key(kMenu, NuModalScript::kEscape);
    Open({0, 1, 3}, true, gapped);
    // Neighbours must differ strictly, so the unlisted 0.2 has to end up before the moved 0.45.
    for (int32_t i = 1; i < Count(); ++i)
        EXPECT_LT(Point(i - 1).x, Point(i).x) << i;
}

TEST_F(EnvelopeMenu, RandomizeMovesByAtMostTenPercentAndTheListKeepsOnlyLivePoints) {
    // The range is 4 high, so ten percent is 0.4. The points start at y = 0, which makes the
    // absolute value of y the distance moved.
    Envelope().MinY = -2.0;
    Envelope().MaxY = 2.0;
    Points(Envelope(), {0.0, 0.25, 0.5, 0.75, 1.0}, 0.0);
    // A fixed seed makes the run repeatable; the check that something moved depends on the numbers
    // drawn.
    NuSetRandomState(12345);
    NuModalScript script;
    script.Click(kMenu, S("Randomize")).Key(kMenu, NuModalScript::kEscape);
    Open({0, 1, 2, 3, 4}, true, script);
    bool moved = false;
    for (int32_t i = 0; i < Count(); ++i) {
        EXPECT_LE(std::fabs(Point(i).y), 0.4 + 1e-12);
        moved = moved || Point(i).y != 0.0;
    }
    EXPECT_TRUE(moved);

    // Two free points at MaxX: validation removes one of them, and the
    // next handler must not reach it.
    Points(Envelope(), {0.0, 1.0, 1.0}, 0.0);
    // This sets one of the two points at x = 1 apart from the other. The test asks that one of
    // them is gone afterwards, not which.
    Point(1).Flags |= NuEnvelopePoint::kFixedX;
    NuModalScript twice;
    // Randomize validates the envelope and deletes a point; the Locked click then makes a second
    // handler walk the list that is left.
    twice.Click(kMenu, S("Randomize")).Click(kMenu, S("Locked")).Key(kMenu, NuModalScript::kEscape);
    Open({0, 1, 2}, true, twice);
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(remaining.size(), 2u);
    // The pointer is only compared with the live points and not followed, so the check itself is
    // sound even if the list held a deleted one.
    for (NuEnvelopePoint* p : remaining)
        EXPECT_TRUE(std::find(Envelope().Points.begin(), Envelope().Points.end(), p) != Envelope().Points.end());
}

TEST_F(EnvelopeMenu, ClearKeepsFixedPointsAndInsertAndClearFollowThePointLimits) {
    Points(Envelope(), {0.0, 0.3, 0.6, 1.0});
    // Points 0 and 3 are fixed in one direction each, and either kind is enough to survive Clear.
    // The locked point 1 and the plain point 2 are removed: locking does not protect against
    // Clear.
    Point(0).Flags |= NuEnvelopePoint::kFixedX;
    Point(1).Flags |= NuEnvelopePoint::kLocked;
    Point(3).Flags |= NuEnvelopePoint::kFixedY;
    NuModalScript script;
    // No Escape follows, because a completed Clear closes the menu by itself. Insert further down
    // works the same way.
    script.Click(kMenu, S("Clear"));
    Open({0, 1, 2, 3}, true, script);
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Point(0).x, 0.0);
    EXPECT_EQ(Point(1).x, 1.0);

    // With 2 points left both limits are reached: one more would break the maximum and one less
    // the minimum, so both buttons are disabled. Raising the maximum to 3 makes room for exactly
    // one insertion.
    graph.MaxPointCount = 2;
    graph.MinPointCount = 2;
    const Seen seen = LookAndClose({0, 1}, true);
    EXPECT_FALSE(seen.insertEnabled);
    EXPECT_FALSE(seen.clearEnabled);
    graph.MaxPointCount = 3;
    NuModalScript insert;
    insert.Click(kMenu, S("Insert"));
    Open({0, 1}, true, insert);
    EXPECT_EQ(Count(), 3);
}

TEST_F(EnvelopeMenu, TheStepSequencerStartsWithEightStepsAndLeavesStairs) {
    // The runner is a process-wide setting, so it has to be taken out again before the test ends.
    NuEnvelopeGraphMenu::SetStepSequencerRunner(&Fake::Run);
    // 0.125 is exact as float and as double, so the step values and the base can be compared
    // without a tolerance.
    graph.FillLevel = 0.125;
    Points(Envelope(), {0.0, 1.0});
    // Cancel leaves the envelope alone.
    Fake::result = 2;
    NuModalScript cancelled;
    // A cancelled sequencer leaves the menu open, so Escape is needed here. The accepted run below
    // closes the menu itself.
    cancelled.Click(kMenu, S("StepSequencer")).Key(kMenu, NuModalScript::kEscape);
    Open({0, 1}, true, cancelled);
    EXPECT_EQ(Fake::seenCount, 8);
    EXPECT_EQ(Fake::seenFirst, 0.125f);
    EXPECT_EQ(Fake::seenBase, 0.125);
    EXPECT_EQ(Fake::ownerName, "EnvelopeMenu");
    EXPECT_EQ(Count(), 2);

    Fake::result = 1;
    NuModalScript script;
    script.Click(kMenu, S("StepSequencer"));
    Open({0, 1}, true, script);
    // Reset before the next ASSERT, which could leave the function early and keep the fake
    // installed for other tests.
    NuEnvelopeGraphMenu::SetStepSequencerRunner(nullptr);
    // The first run proposed 8 steps. The fake wrote 4 into the count, and that is offered again
    // now although the first run was cancelled: Cancel protects the envelope, not the step memory.
    EXPECT_EQ(Fake::seenCount, 4) << "the graph keeps its step memory";
    ASSERT_EQ(Count(), 4);
    // The two old points are replaced by one point per step, at x = i / 4 with the step's value as
    // y. The last one stands at 0.75, as a stairs point holds for the width of its step.
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Point(i).x, 0.25 * i);
        EXPECT_EQ(Point(i).y, 0.25 * i);
        EXPECT_EQ(Point(i).Type, NuEnvelopePoint::kTypeStairs);
        EXPECT_EQ(Point(i).Flags, 0x0C);
    }
    EXPECT_TRUE(script.IsDone());
}

TEST_F(EnvelopeMenu, EveryHandlerCatchesAndLeavesTheLockReleased) {
    TestLock lock;
    graph.SetLockPointer(&lock);
    Points(Envelope(), {0.0, 0.5, 1.0});
    int32_t changes = 0;
    envelope_test::EventCounter counter(graph.OnChangeA, changes);
    NuModalScript held;
    // Two handlers run in one menu session. Each has to release the lock and send one event, which
    // gives depth 0 and 2 changes.
    held.Click(kMenu, S("Locked")).Click(kMenu, S("Randomize")).Key(kMenu, NuModalScript::kEscape);
    Open({0, 1, 2}, true, held);
    EXPECT_EQ(lock.depth, 0);
    EXPECT_EQ(changes, 2);

    // A lock that cannot be had ends each handler without a change.
    lock.refuse = true;
    // A deep enough copy to compare with: its points are read after the handlers have run on the
    // graph's envelope.
    const NuEnvelope before = Envelope();
    NuModalScript refused;
    refused.Click(kMenu, S("Locked"))
        .Click(kMenu, S("Randomize"))
        .Click(kMenu, S("Distribute"))
        .Click(kMenu, S("Clear"));
    Open({0, 1, 2}, true, refused);
    EXPECT_EQ(changes, 2);
    ASSERT_EQ(Count(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Point(i).x, before.Points[i]->x);
        EXPECT_EQ(Point(i).Flags, before.Points[i]->Flags);
    }
    // Zero rules out both a hold that was never released and an Unlock after a refused Lock.
    EXPECT_EQ(lock.depth, 0);
    // The graph is a member of the fixture and outlives the local lock, so it must not keep the
    // pointer.
    graph.SetLockPointer(&graph.GetOwnLock());
}

TEST_F(EnvelopeMenu, DrawingModeIsWrittenWithoutAChangeEvent) {
    Points(Envelope(), {0.0, 1.0});
    int32_t changes = 0;
    envelope_test::EventCounter counter(graph.OnChangeA, changes);
    NuModalScript script;
    script.Click(kMenu, S("DrawingMode")).Key(kMenu, NuModalScript::kEscape);
    Open({0, 1}, true, script);
    EXPECT_EQ(Envelope().DrawingMode, 1);
    // Open drains the queue before it returns, so an event sent by the handler would have been
    // counted by now.
    EXPECT_EQ(changes, 0);
}

namespace {

// Chooses the units pop-up's item at the index (0 "Disable", then 3 to 16).
struct UnitsChoice {
    int32_t index = 0;
    int32_t items = 0;
};

// The script calls this for the window named EnvelopeUnits, which is a menu, so the downcast
// holds. The count is read before Choose, which ends the pop-up.
void ChooseUnits(NuWindow& window, void* context) {
    auto& choice = *static_cast<UnitsChoice*>(context);
    auto& menu = static_cast<NuMenu&>(window);
    choice.items = menu.GetCount();
    menu.SetCurrentIndex(choice.index, false);
    menu.Choose();
}

}  // namespace

TEST_F(EnvelopeMenu, TheUnitsPopUpSetsTheOverrideAndDisableGivesTheEditorsAxisBack) {
    editor->SetGridPositions({0.5}, {0.5});
    Points(Envelope(), {0.0, 1.0});
    UnitsChoice five{3, {}};
    NuModalScript script;
    script.Click(kMenu, S("Menu")).Call(S("EnvelopeUnits"), &ChooseUnits, &five).Key(kMenu, NuModalScript::kEscape);
    Open({0, 1}, true, script);
    EXPECT_TRUE(script.IsDone());
    EXPECT_EQ(five.items, 15) << "Disable, then 3 to 16";
    EXPECT_EQ(Envelope().OverrideUnitsX, 5);
    // The choice acts on one axis only; the Y override keeps its 0.
    EXPECT_EQ(Envelope().OverrideUnitsY, 0);
    // An override of 5 installs an integer axis with one label per unit. Choosing "Disable" must
    // take it out again, so that the pointer is null and the editor's own axis applies.
    auto* units = dynamic_cast<NuAxisRendererIntegers*>(editor->xOverrideRenderer);
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->GetLabelCount(), 5);

    UnitsChoice disable{0, {}};
    NuModalScript again;
    again.Click(kMenu, S("Menu")).Call(S("EnvelopeUnits"), &ChooseUnits, &disable).Key(kMenu, NuModalScript::kEscape);
    Open({0, 1}, true, again);
    EXPECT_EQ(Envelope().OverrideUnitsX, 0);
    EXPECT_EQ(editor->xOverrideRenderer, nullptr);
}

TEST(EnvelopeMenuLook, TheMenuStaysNarrowAndItsPicturesGrowWithTheScale) {
    for (double factor : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(factor);
        // Declared first so that it outlives the editor and the menu, which are given only a raw
        // pointer. Both are still detached from it explicitly before it goes.
        std::unique_ptr<NuTexturedStyle> style = NuMakeBuiltInStyle(factor);
        NuEnvelopeGraph graph;
        NuGraphEditor editor(nullptr, S("graph"));
        editor.SetStyle(style.get());
        editor.AddGraph(&graph, true);
        editor.SetGridPositions({0.5}, {0.5});
        NuEnvelope& envelope = graph.GetEnvelope();
        NuEnvelopeGraphBase::AddEndPoints(envelope, 0.2, 0.6);
        envelope.Points.AddPoint(0.5, 0.4);
        // The point at 0.5 was added after both ends, so it has to be sorted into place before the
        // list for the menu is taken.
        envelope.SortPoints();
        std::vector<NuEnvelopePoint*> points(envelope.Points.begin(), envelope.Points.end());
        {
            NuEnvelopeGraphMenu menu(editor, graph, 10, 10, points, true);
            menu.SetStyle(style.get());
            NuWindow::ComputeMinimalSizes(menu);
            // The limit grows with the scale: 760, 1140 and 1520 pixels.
            EXPECT_LE(menu.GetMinimalWidth(), static_cast<int32_t>(760 * factor));
            auto* selector = dynamic_cast<NuSelector*>(NuModalScript::FindControl(menu, S("Value")));
            ASSERT_NE(selector, nullptr);
            ASSERT_EQ(selector->GetItemCount(), NuEnvelopePoint::kTypeCount);
            const int32_t side = static_cast<int32_t>(kNuEnvelopeTypePictureSize * factor);
            for (int32_t i = 0; i < selector->GetItemCount(); ++i) {
                // The item stores its picture as an integer handle that holds the bitmap's
                // address, so it is turned back into a pointer to read the size.
                const auto* picture = reinterpret_cast<const NuBitmap*>(uintptr_t(selector->GetItem(i)->GetImage()));
                ASSERT_NE(picture, nullptr);
                EXPECT_EQ(picture->GetWidth(), side);
                EXPECT_EQ(picture->GetHeight(), side);
            }
            // Six a row: the seventh starts the second row under the first.
            menu.Resize(menu.GetMinimalWidth(), menu.GetMinimalHeight());
            // The item rectangles depend on the final size, so the menu is resized and laid out
            // before they are read.
            menu.Layout();
            const NuRect first = selector->GetItemRect(0);
            const NuRect sixth = selector->GetItemRect(5);
            const NuRect seventh = selector->GetItemRect(6);
            EXPECT_EQ(sixth.top, first.top);
            EXPECT_GT(seventh.top, first.bottom);
            EXPECT_EQ(seventh.left, first.left);
            // Deletes from the back while the style is still set. Each deletion takes the child
            // out of the menu, which lowers the count and ends the loop.
            while (menu.GetChildCount() > 0)
                delete menu.GetChild(menu.GetChildCount() - 1);
            menu.SetStyle(nullptr);
        }
        editor.SetStyle(nullptr);
    }
    // The styles loaded the built-in package; other tests expect none.
    NuGetModuleInstance()->GetResources().Clear();
}

namespace {

// Reads one listed point's changed property each time the lock is taken
// and let go, so a case sees that its change happened inside the hold.
class ProbingLock : public NuSynchronizer {
public:
    // Grants each request and counts it. The probe is optional, so holds are counted even while
    // nothing is being recorded.
    int32_t Lock(int32_t) override {
        ++holds;
        if (probe)
            atLock.push_back(probe());
        return 0;
    }
    void Unlock() override {
        if (probe)
            atUnlock.push_back(probe());
    }
    std::function<double()> probe;
    int32_t holds = 0;
    std::vector<double> atLock, atUnlock;
};

}  // namespace

TEST_F(EnvelopeMenu, ThePointPropertyHandlersChangeEveryListedPointUnderTheLock) {
    using P = NuEnvelopePoint;
    struct Case {
        const char* name;
        // Acts on the menu's control (the queued change runs its handler).
        std::function<void(NuEnvelopeGraphMenu&)> act;
        // Reduces the property under test to one number, so that flags, types and sums all go
        // through the same checks.
        std::function<double(const P&)> read;
        double before, after;
        // Every point's smoothing type before.
        int32_t smoothing = 0;
    };
    auto checkBox = [](const char* id) {
        return [id](NuEnvelopeGraphMenu& menu) {
            auto* box = dynamic_cast<NuCheckBox*>(NuModalScript::FindControl(menu, S(id)));
            // A failed ASSERT leaves only this lambda. The case then goes on and fails again at
            // the count of holds.
            ASSERT_NE(box, nullptr) << id;
            // Toggle only queues the change; the handler runs in the Drain that follows the
            // action.
            box->Toggle();
        };
    };
    auto flag = [](uint32_t bit) { return [bit](const P& p) { return (p.Flags & bit) != 0 ? 1.0 : 0.0; }; };
    // The sums start at 0.75: 0.25 + |-0.5| for curvature and 0.25 + 0.5 for smoothing. Absolute
    // values keep cx and c from cancelling each other out.
    const Case cases[] = {
        {"OnCurvatureChange",
         [](NuEnvelopeGraphMenu& menu) {
             auto* selector = dynamic_cast<NuSelector*>(NuModalScript::FindControl(menu, S("Value")));
             ASSERT_NE(selector, nullptr);
             selector->Select(5, true);
         },
         [](const P& p) { return double(p.Type); }, 0.0, 5.0},
        {"OnClearCurvature", [](NuEnvelopeGraphMenu& menu) { menu.OnClearCurvature(); },
         [](const P& p) { return std::abs(p.cx) + std::abs(p.c); }, 0.75, 0.0},
        {"OnLockSidesChange", checkBox("LockSides"), flag(P::kLockSides), 0.0, 1.0},
        {"OnProportionalChange", checkBox("Proportional"), flag(P::kProportional), 0.0, 1.0},
        {"OnSmoothnessCheckChange", checkBox("FasterSmoothness"), [](const P& p) { return double(p.SmoothingType); },
         0.0, 1.0},
        // Points that had it: the box shows it ticked, and unticking clears it.
        {"OnSmoothnessCheckChange, unticked", checkBox("FasterSmoothness"),
         [](const P& p) { return double(p.SmoothingType); }, 1.0, 0.0, 1},
        {"OnClearSmoothing", [](NuEnvelopeGraphMenu& menu) { menu.OnClearSmoothing(); },
         [](const P& p) { return p.SmoothX1 + p.SmoothX2; }, 0.75, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh points, since the one before has changed two of them and its
        // menu is gone.
        Points(Envelope(), {0.0, 0.5, 1.0});
        for (int32_t i = 0; i < 3; ++i) {
            P& p = Point(i);
            p.Flags = 0;
            p.Type = 0;
            p.SmoothingType = c.smoothing;
            p.cx = 0.25;
            p.c = -0.5;
            p.SmoothX1 = 0.25;
            p.SmoothX2 = 0.5;
        }
        ProbingLock lock;
        graph.SetLockPointer(&lock);
        int32_t changes = 0;
        envelope_test::EventCounter counter(graph.OnChangeA, changes);
        // Points 0 and 2 are listed and point 1 between them is not, so a handler that walks a
        // range instead of the list would be caught.
        std::vector<NuEnvelopePoint*> listed{&Point(0), &Point(2)};
        {
            NuEnvelopeGraphMenu menu(*editor, graph, 100, 100, listed, true);
            Drain();
            // Building the menu must not take the lock. This also makes sure that the single hold
            // counted later belongs to the action.
            ASSERT_EQ(lock.holds, 0);
            // Watches the last listed point. Installed only after the menu is built, so the first
            // recorded value comes from the handler's own hold.
            lock.probe = [&] { return c.read(Point(2)); };
            c.act(menu);
            Drain();
            // Removed before the menu is destroyed, so nothing that happens in its destructor adds
            // to the records.
            lock.probe = nullptr;
        }
        Drain();
        // One hold covers both listed points; a lock taken per point would count 2.
        EXPECT_EQ(lock.holds, 1);
        EXPECT_EQ(lock.atLock, std::vector<double>{c.before});
        // The fallback of -1 avoids indexing an empty vector and matches none of the expected
        // results, which are 0, 1 and 5.
        EXPECT_NEAR(lock.atUnlock.empty() ? -1.0 : lock.atUnlock[0], c.after, 1e-12) << "changed inside the hold";
        EXPECT_NEAR(c.read(Point(0)), c.after, 1e-12);
        EXPECT_NEAR(c.read(Point(2)), c.after, 1e-12);
        EXPECT_NEAR(c.read(Point(1)), c.before, 1e-12) << "an unlisted point keeps its own";
        EXPECT_EQ(changes, 1);
        // The lock is local to this pass of the loop, so the graph gets its own one back before
        // the next case.
        graph.SetLockPointer(&graph.GetOwnLock());
    }
}
