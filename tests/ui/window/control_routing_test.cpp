// Scripted input through the window procedure's translation into the
// control tree: grab, held flags, click events, the mouse-over chain, focus,
// keyboard shortcuts and the hidden notification.
#include <gtest/gtest.h>

#include <vector>

#include "core/event.h"
#include "core/event_processor.h"
#include "tests/ui/layouts/test_style.h"
#include "ui/input/system_event.h"
#include "ui/window/control.h"
#include "ui/window/native_window.h"
#include "ui/window/renderer.h"
#include "ui/window/window.h"
#include "ui/window/window_procedure.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

// Deliver takes raw message codes; these equal the Win32 numbers, for example WM_MOUSEMOVE 0x200
// and WM_CAPTURECHANGED 0x215.
constexpr uint32_t kMouseMove = 512;
constexpr uint32_t kLeftDown = 513;
constexpr uint32_t kLeftUp = 514;
constexpr uint32_t kKeyDown = 256;
constexpr uint32_t kKeyUp = 257;
constexpr uint32_t kCaptureChanged = 533;

// Records what reaches its own handling and how often the mouse-over chain
// tells it that the mouse left.
template <typename Base>
class Recording : public Base {
public:
    using Base::Base;
    // Returning false reports each event as not handled, and the base handling is not called. The
    // test of unhandled presses depends on this answer.
    bool ProcessEvent(const NuSystemEvent& event) override {
        kinds.push_back(event.kind);
        return false;
    }
    // Counts first and then forwards, so the base class still does its own part of the release.
    void ReleaseMouseCapture() override {
        ++leaves;
        Base::ReleaseMouseCapture();
    }
    // Counts since kinds was last cleared; tests clear it to leave out events from their setup.
    int Count(int32_t kind) const {
        int n = 0;
        for (int32_t k : kinds)
            n += k == kind ? 1 : 0;
        return n;
    }
    std::vector<int32_t> kinds;
    int leaves = 0;
};
using RecordingWindow = Recording<NuWindow>;
using RecordingControl = Recording<NuControl>;

class ClickCounter : public NuEventTarget {
public:
    // Stores the position as the event carries it, which is in window coordinates and not relative
    // to the clicked control.
    void OnClick(NuOnClickParams* params) { points.push_back(NuPoint{params->x, params->y}); }
    void OnKey(NuOnKeyboardShortcutParams* params) { keys.push_back(params->keyCode); }
    std::vector<NuPoint> points;
    std::vector<uint32_t> keys;
};

// Renders nothing; records which back buffers it was asked to drop.
class RecordingRenderer : public NuRenderer {
public:
    void Attach(NuWindows*) override {}
    void PrepareControl(NuControl&) override {}
    bool InvalidateRect(NuControl&, const NuRect&) override { return false; }
    void PaintControl(NuControl&, const NuRect&) override {}
    NuDrawer* CreateDrawer(NuControl&) override { return nullptr; }
    void DeleteDrawer(NuDrawer*) override {}
    void UpdateBitmap(NuBitmap&) override {}
    void CreateBitmap(NuBitmap&, const NuSize&) override {}
    void ReleaseBackBuffer(NuControl& control) override { released.push_back(&control); }
    std::vector<NuControl*> released;
};

class RenderingStyle : public NuTestStyle {
public:
    // The inherited renderer_ and the typed renderer point to the same object; the second pointer
    // only gives tests access to the released list.
    RenderingStyle() { renderer_ = renderer = new RecordingRenderer(); }
    RecordingRenderer* renderer;
};

// Packs a position the way mouse messages carry it in lParam: x in the low 16 bits, y in the next
// 16. Point(500, 400) gives 0x019001F4. Going through uint16_t keeps the sign bits of a negative x
// out of the y half.
intptr_t Point(int32_t x, int32_t y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                 static_cast<uint16_t>(x));
}

// A 300 x 200 window; a panel at (10, 10) of 100 x 80 holding a leaf at
// (5, 5) of 40 x 30 (window point (15, 15) to (54, 44)); a second control
// at (150, 10) of 50 x 50.
class Routing : public ::testing::Test {
protected:
    // The controls already exist here, built by the member initialisers with root as their
    // ancestor. Geometry is set before Open, and Open also hands out the first focus, which the
    // tab ring test starts from.
    Routing() : frame(NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false)) {
        NuSetWindows(&windows);
        NuWindow::Create(root, nullptr, NuString("routing"), 0, 0, 0, 300, 200);
        root.SetMinClientSize(300, 200);
        panel->SetPosition(10, 10);
        panel->SetSize(100, 80);
        leaf->SetPosition(5, 5);
        leaf->SetSize(40, 30);
        other->SetPosition(150, 10);
        other->SetSize(50, 50);
        root.SetParentHandle(frame, 0);
        root.Open();
        leaf->leftClick.AddMethodHandler(&clicks, &ClickCounter::OnClick);
    }
    // Root is hidden and the frame destroyed while the windows object is still set; root's own
    // destructor runs only after this body.
    ~Routing() override {
        root.Hide();
        NuNativeWindow::DestroyFrame(frame);
        NuSetWindows(nullptr);
    }
    // Returns the window procedure's answer, whose result and useDefault tell whether the message
    // was consumed.
    NuWindowMessageAnswer Send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
        return system->Deliver(root, message, wParam, lParam);
    }
    // Sets the pointer position and the button and modifier bits that the system reports, but
    // sends no message. Tests call it before Send so that the reported state and the message
    // agree.
    void Mouse(int32_t x, int32_t y, uint8_t state = 0) { system->SetMouse(NuPoint{x, y}, state); }

    void* frame;
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    RenderingStyle* style = new RenderingStyle();
    NuWindows windows{nullptr, style, system};
    RecordingWindow root;
    // Creation order sets the tab ring: panel, leaf, other. Leaf needs panel as its parent, so
    // panel must be declared first.
    RecordingControl* panel = new RecordingControl(&root, NuString("panel"));
    RecordingControl* leaf = new RecordingControl(panel, NuString("leaf"));
    RecordingControl* other = new RecordingControl(&root, NuString("other"));
    ClickCounter clicks;
};

}  // namespace

TEST_F(Routing, APressedChildKeepsTheGrabOutsideTheWindowAndQueuesNoClickThere) {
    Mouse(20, 20, 0x1);
    Send(kLeftDown, 0x1, Point(20, 20));
    EXPECT_TRUE(leaf->IsLeftHeld());
    // The grab is stored as one link per level, root to panel to leaf, while the system's capture
    // belongs to the window.
    EXPECT_EQ(root.GetGrabChild(), panel);
    EXPECT_EQ(panel->GetGrabChild(), leaf);
    EXPECT_TRUE(leaf->IsCaptureHolder());
    EXPECT_EQ(system->GetCaptureWindow(), &root);

    // This point is outside the 300 x 200 window, so hit testing could not find leaf; only the
    // grab links lead there.
    Mouse(500, 400, 0x1);
    Send(kMouseMove, 0x1, Point(500, 400));
    Mouse(500, 400, 0);
    Send(kLeftUp, 0, Point(500, 400));
    EXPECT_EQ(leaf->Count(NuSystemEvent::MouseMove), 1) << "the drag went down the grab links";
    EXPECT_EQ(leaf->Count(NuSystemEvent::LeftUp), 1);
    EXPECT_FALSE(leaf->IsLeftHeld());
    EXPECT_EQ(root.GetGrabChild(), nullptr);
    EXPECT_EQ(panel->GetGrabChild(), nullptr);
    // Clicks are queued, not called directly. Without running the queue the check below would pass
    // even if a click had been posted.
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_TRUE(clicks.points.empty()) << "released outside its own rectangle";
}

TEST_F(Routing, AClickInsideQueuesTheClickEventAndAReleaseWithoutPressIsNotHandledThere) {
    const struct {
        bool press;
        size_t clicked;
        int leafReleases;
    } rows[] = {
        {true, 1, 1},
        {false, 0, 0},
    };
    for (const auto& row : rows) {
        // All rows share one fixture, so events and clicks of the previous row have to go first.
        leaf->kinds.clear();
        clicks.points.clear();
        Mouse(30, 30, row.press ? 0x1 : 0);
        if (row.press)
            Send(kLeftDown, 0x1, Point(30, 30));
        Mouse(30, 30, 0);
        Send(kLeftUp, 0, Point(30, 30));
        NuGetEventProcessor().ExecuteEvents();
        // An ASSERT and not an EXPECT, because points[0] is read next and must exist.
        ASSERT_EQ(clicks.points.size(), row.clicked) << row.press;
        if (row.clicked != 0) {
            // Window coordinates: leaf starts at x 15, so a position relative to leaf would be 15
            // here, not 30.
            EXPECT_EQ(clicks.points[0].x, 30);
        }
        // Without a press there is no grab, and the release does not reach leaf although the
        // pointer is over it.
        EXPECT_EQ(leaf->Count(NuSystemEvent::LeftUp), row.leafReleases) << row.press;
        EXPECT_FALSE(leaf->IsLeftHeld());
    }
}

TEST_F(Routing, PressesNobodyHandledAnswerOneUnlessTheWindowLetsThemThrough) {
    const struct {
        bool swallow;
        bool exempt;
        int32_t result;
    } rows[] = {{true, false, 1}, {false, false, 0}, {true, true, 0}};
    // The point (250, 150) misses panel, which ends at x 109, and other, which ends at x 199, so
    // the press lands on the window itself. The first flag turns the answer into 1; the second one
    // cancels that.
    for (const auto& row : rows) {
        root.GetFlags().dragOnBackgroundOnly = row.swallow;
        root.GetFlags().independentEnable = row.exempt;
        Mouse(250, 150, 0x1);
        EXPECT_EQ(Send(kLeftDown, 0x1, Point(250, 150)).result, row.result) << row.swallow << row.exempt;
        // Lets go of the button so that the next row starts without a held press.
        Mouse(250, 150, 0);
        Send(kLeftUp, 0, Point(250, 150));
    }
}

TEST_F(Routing, CaptureLossClearsAThreeLevelMouseOverChainWithOneLeaveEventToTheWindow) {
    Mouse(20, 20);
    Send(kMouseMove, 0, Point(20, 20));
    ASSERT_TRUE(root.IsMouseOver());
    ASSERT_TRUE(panel->IsMouseOver());
    ASSERT_TRUE(leaf->IsMouseOver());
    EXPECT_EQ(root.GetMouseOverChild(), panel);
    EXPECT_EQ(panel->GetMouseOverChild(), leaf);

    // Drops the events of the entering move and notes the leave counts, so that the checks see
    // just the effect of the capture loss.
    root.kinds.clear();
    const int panelLeaves = panel->leaves;
    const int leafLeaves = leaf->leaves;
    // The pointer is moved out of the window before the message, so that no control is under it
    // when the capture is lost.
    Mouse(500, 400);
    Send(kCaptureChanged, 0, 0);
    EXPECT_FALSE(panel->IsMouseOver());
    EXPECT_FALSE(leaf->IsMouseOver());
    EXPECT_EQ(root.GetMouseOverChild(), nullptr);
    EXPECT_EQ(panel->GetMouseOverChild(), nullptr);
    EXPECT_EQ(root.Count(NuSystemEvent::MouseLeave), 1);
    EXPECT_EQ(panel->leaves, panelLeaves) << "the chain is cleared, not left one by one";
    EXPECT_EQ(leaf->leaves, leafLeaves);
    EXPECT_EQ(leaf->Count(NuSystemEvent::MouseLeave), 0);
}

TEST_F(Routing, MovingBetweenControlsLeavesTheOldChainAndEntersTheNew) {
    Mouse(20, 20);
    Send(kMouseMove, 0, Point(20, 20));
    // The point (160, 20) lies in other, in a different branch below root, so the whole panel and
    // leaf chain has to be left.
    Mouse(160, 20);
    Send(kMouseMove, 0, Point(160, 20));
    EXPECT_FALSE(leaf->IsMouseOver());
    EXPECT_FALSE(panel->IsMouseOver());
    EXPECT_TRUE(other->IsMouseOver());
    EXPECT_EQ(root.GetMouseOverChild(), other);
    EXPECT_EQ(leaf->Count(NuSystemEvent::MouseLeave), 1);
    EXPECT_EQ(other->Count(NuSystemEvent::MouseEnter), 1);
}

TEST_F(Routing, TheTabRingMovesTheFocusAndStaysPutWithOneFocusableControl) {
    // Open gave the focus to the first control of the ring that can take it.
    EXPECT_EQ(root.GetFocus(), panel);
    EXPECT_EQ(root.GetFocusLink(), panel);
    NuWindow::FocusNext(*panel);
    EXPECT_EQ(root.GetFocus(), leaf);
    EXPECT_EQ(root.GetFocusLink(), panel);
    EXPECT_EQ(panel->GetFocusLink(), leaf);
    EXPECT_EQ(panel->Count(NuSystemEvent::FocusLost), 1);
    EXPECT_EQ(leaf->Count(NuSystemEvent::FocusGained), 1);
    NuWindow::FocusNext(*leaf);
    EXPECT_EQ(root.GetFocus(), other);
    NuWindow::FocusNext(*other);
    EXPECT_EQ(root.GetFocus(), panel) << "the ring passes the window, which takes no focus";
    // Going backwards from the first control wraps past the window to the last one.
    NuWindow::FocusPrevious(*panel);
    EXPECT_EQ(root.GetFocus(), other);

    // Setting the focused control again sends nothing; a control without
    // tab stop is refused.
    const int gained = other->Count(NuSystemEvent::FocusGained);
    NuWindow::SetFocus(*other);
    EXPECT_EQ(other->Count(NuSystemEvent::FocusGained), gained);
    leaf->SetTabStop(false);
    NuWindow::SetFocus(*leaf);
    EXPECT_EQ(root.GetFocus(), other);

    // Leaf lost its tab stop above and root takes no focus, so other is now the only candidate and
    // both directions must come back to it.
    panel->SetTabStop(false);
    NuWindow::FocusNext(*other);
    EXPECT_EQ(root.GetFocus(), other) << "no other control can take the focus";
    NuWindow::FocusPrevious(*other);
    EXPECT_EQ(root.GetFocus(), other);
}

TEST_F(Routing, CtrlSFiresBySubsetOrExactMatchAlsoWithAButtonHeld) {
    ClickCounter log;
    // The press matches without the mouse buttons; the release compares the
    // modifiers as they come, so an exact shortcut with a button held lets
    // its release through.
    const struct {
        bool subset;
        uint8_t modifiers;
        bool fires;
        bool releaseSwallowed;
    } rows[] = {
        {true, 0x10, true, true},         {true, 0x10 | 0x40, true, true},   {true, 0x10 | 0x1, true, true},
        {false, 0x10, true, true},        {false, 0x10 | 0x40, false, false}, {false, 0x10 | 0x1, true, false},
        {true, 0x40, false, false},       {false, 0, false, false},
    };
    for (const auto& row : rows) {
        // Removes the previous row's shortcut, so that one handler at most is connected and a key
        // cannot be logged twice.
        root.keyboardShortcuts.DisconnectTarget(&log);
        NuKeyboardShortcut shortcut;
        shortcut.keyCode = 83;
        shortcut.modifierMask = 0x10;
        shortcut.subsetMatch = row.subset ? 1 : 0;
        NuBindHandler<NuOnKeyboardShortcutParams>(shortcut, &log, &ClickCounter::OnKey);
        root.keyboardShortcuts.AddHandler(shortcut);
        log.keys.clear();
        // The modifiers reach the shortcut test through the reported mouse state; the key message
        // itself carries only the key code.
        Mouse(250, 150, row.modifiers);
        const NuWindowMessageAnswer down = Send(kKeyDown, 83, 0);
        NuGetEventProcessor().ExecuteEvents();
        EXPECT_EQ(log.keys.size(), row.fires ? 1u : 0u) << int(row.modifiers) << row.subset;
        EXPECT_EQ(down.useDefault, !row.fires) << int(row.modifiers) << row.subset;
        // The release of a fired shortcut is swallowed and queues nothing.
        const NuWindowMessageAnswer up = Send(kKeyUp, 83, 0);
        // Runs the queue again, so that an event posted by the release would show up as a second
        // key in the log.
        NuGetEventProcessor().ExecuteEvents();
        EXPECT_EQ(up.useDefault, !row.releaseSwallowed) << int(row.modifiers) << row.subset;
        EXPECT_EQ(log.keys.size(), row.fires ? 1u : 0u);
    }
    // The log is local to this test while root lives on in the fixture, so the connection must end
    // here.
    root.keyboardShortcuts.DisconnectTarget(&log);
}

TEST_F(Routing, HidingAShownControlTellsItsVisibleChildrenAndDropsTheirBackBuffers) {
    RecordingControl* hiddenChild = new RecordingControl(panel, NuString("hidden"));
    hiddenChild->SetSize(5, 5);
    hiddenChild->SetVisible(false);
    // Hiding this child was setup; clearing its events leaves only what the hiding of panel sends.
    hiddenChild->kinds.clear();
    style->renderer->released.clear();
    panel->SetVisible(false);
    EXPECT_EQ(panel->Count(NuSystemEvent::Hidden), 1);
    EXPECT_EQ(leaf->Count(NuSystemEvent::Hidden), 1);
    EXPECT_EQ(hiddenChild->Count(NuSystemEvent::Hidden), 0);
    // Panel and leaf, the parent first; the child that was already hidden is not in the list.
    ASSERT_EQ(style->renderer->released.size(), 2u);
    EXPECT_EQ(style->renderer->released[0], panel);
    EXPECT_EQ(style->renderer->released[1], leaf);
    // The focus left the hidden subtree.
    EXPECT_NE(root.GetFocus(), panel);
    EXPECT_NE(root.GetFocus(), leaf);

    // Hiding a control that is not on screen tells nobody.
    style->renderer->released.clear();
    leaf->kinds.clear();
    // Leaf is still flagged visible, but its parent is hidden, so this call changes nothing on
    // screen.
    leaf->SetVisible(false);
    EXPECT_EQ(leaf->Count(NuSystemEvent::Hidden), 0);
    EXPECT_TRUE(style->renderer->released.empty());
}

TEST_F(Routing, ADestroyedControlLeavesNoLinkBehind) {
    Mouse(20, 20, 0x1);
    Send(kLeftDown, 0x1, Point(20, 20));
    ASSERT_EQ(panel->GetGrabChild(), leaf);
    // The press also gave leaf the focus, so the deletion below has both a grab link and a focus
    // link to remove.
    ASSERT_EQ(root.GetFocus(), leaf);
    // Deletes a child directly while its parent lives on and a press is still held; its destructor
    // has to take it out of the links held by panel and root.
    delete leaf;
    leaf = nullptr;
    EXPECT_EQ(panel->GetGrabChild(), nullptr);
    EXPECT_EQ(panel->GetMouseOverChild(), nullptr);
    EXPECT_EQ(panel->GetFocusLink(), nullptr);
    EXPECT_EQ(root.GetFocus(), nullptr);
    Mouse(20, 20, 0);
    // The release of the held press and a move over the old place must now be routed without leaf.
    // No check follows: it is enough that both messages get through.
    Send(kLeftUp, 0, Point(20, 20));
    Send(kMouseMove, 0, Point(21, 21));
}
