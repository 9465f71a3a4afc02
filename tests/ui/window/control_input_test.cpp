// Input scripted as window messages on the headless window system: what
// reaches which control, what bubbles up, what the window and its listeners
// see, keys, help, cursors and dropped files.
#include <gtest/gtest.h>

#include "core/event_processor.h"
#include "tests/ui/layouts/test_style.h"
#include "tests/ui/window/control_input_tree.h"
#include "ui/window/native_window.h"
#include "ui/window/window_procedure.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

using namespace NuInputTree;

namespace {

// These are the Win32 numbers of WM_SETFOCUS, WM_KILLFOCUS and WM_DROPFILES, so the headless
// script speaks the same protocol as real windows.
constexpr uint32_t kSetFocusMessage = 7;
constexpr uint32_t kKillFocusMessage = 8;
constexpr uint32_t kDropFilesMessage = 563;

// Members are built in declaration order before the constructor body runs, so `system` and `style`
// exist when `windows` takes their pointers, and `root` exists when `tree` fills it. The window
// set is installed after that, and before `root` is opened.
class Input : public ::testing::Test {
protected:
    Input() : frame(NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false)) {
        NuSetWindows(&windows);
        root.SetParentHandle(frame, 0);
        root.Open();
        // Opening may already send events through the recorders, so each test starts from empty
        // counts on the window.
        root.Clear();
    }
    // The window is hidden while its host frame and the installed window set still exist. The last
    // call runs whatever the test left in the event queue, so nothing carries over into the next
    // test.
    ~Input() override {
        root.Hide();
        NuNativeWindow::DestroyFrame(frame);
        NuSetWindows(nullptr);
        NuGetEventProcessor().ExecuteEvents();
    }
    NuWindowMessageAnswer Send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
        return system->Deliver(root, message, wParam, lParam);
    }
    // The mouse position and button or modifier state live in the headless system, apart from the
    // coordinates packed into a message. Keys carry no coordinates, so tests about help, modifiers
    // or cursors have to set this before they send.
    void Mouse(int32_t x, int32_t y, uint8_t state = 0) { system->SetMouse(NuPoint{x, y}, state); }
    // State and message must agree: the held button is set both in the system and in wParam on the
    // press, and cleared in both on the release.
    NuWindowMessageAnswer Press(int32_t x, int32_t y) {
        Mouse(x, y, 0x1);
        return Send(kLeftDownMessage, 0x1, Point(x, y));
    }
    NuWindowMessageAnswer Release(int32_t x, int32_t y) {
        Mouse(x, y, 0);
        return Send(kLeftUpMessage, 0, Point(x, y));
    }
    NuWindowMessageAnswer Key(uint32_t message, int32_t key) { return Send(message, static_cast<uintptr_t>(key), 0); }

    void* frame;
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuTestStyle* style = new NuTestStyle();
    NuWindows windows{nullptr, style, system};
    RecordingWindow root;
    Tree tree{root};
};

}  // namespace

TEST_F(Input, AnUntakenDoubleClickArrivesAgainAsAPress) {
    const struct {
        bool takesDoubleClicks;
        int presses;
    } rows[] = {{false, 1}, {true, 0}};
    for (const auto& row : rows) {
        tree.leaf->Clear();
        // With a mask of 0 the leaf records the double click but declines it, and the same message
        // then comes back as LeftDown. With the bit set it returns true and no press follows.
        tree.leaf->takeKinds = row.takesDoubleClicks ? Bit(NuSystemEvent::LeftDoubleClick) : 0;
        Mouse(20, 20, 0x1);
        // No ordinary press is sent first, so a LeftDown counted below can come from nothing but
        // the declined double click.
        Send(kLeftDoubleMessage, 0x1, Point(20, 20));
        Release(20, 20);
        EXPECT_EQ(tree.leaf->Count(NuSystemEvent::LeftDoubleClick), 1);
        EXPECT_EQ(tree.leaf->Count(NuSystemEvent::LeftDown), row.presses) << row.takesDoubleClicks;
    }
}

TEST_F(Input, AReleaseNeverReachesAControlThatMissedThePress) {
    // A press that takes no capture (and one on the bare window) leaves the
    // release to whatever lies under the mouse, which did not see the press.
    tree.other->GetFlags().noCaptureOnPress = true;
    // The first point lies in `other` (x 150 to 199, y 10 to 59), the second on no control at all.
    const NuPoint presses[] = {{160, 20}, {250, 80}};
    for (const NuPoint& at : presses) {
        tree.leaf->Clear();
        tree.panel->Clear();
        tree.other->Clear();
        Press(at.x, at.y);
        // The button is still held while the mouse moves onto the leaf. This separates the two
        // rules: the move is delivered to the leaf, the release that follows is not.
        Mouse(20, 20, 0x1);
        Send(kMouseMoveMessage, 0x1, Point(20, 20));
        Release(20, 20);
        EXPECT_EQ(tree.leaf->Count(NuSystemEvent::LeftUp), 0) << at.x;
        EXPECT_EQ(tree.panel->Count(NuSystemEvent::LeftUp), 0) << at.x;
        EXPECT_EQ(tree.other->Count(NuSystemEvent::LeftUp), 0) << at.x;
        EXPECT_EQ(tree.leaf->Count(NuSystemEvent::MouseMove), 1) << "the move went to the control under the mouse";
    }
    // The control that saw the press gets its release even outside itself.
    tree.leaf->Clear();
    Press(20, 20);
    // This point is outside both leaf and panel, on the row just below the button, so the leaf can
    // get the release through capture alone.
    Release(250, 180);
    EXPECT_EQ(tree.leaf->Count(NuSystemEvent::LeftUp), 1);
}

TEST_F(Input, UntakenMovesAndWheelTurnsBubbleUpToTheWindowAndATakenOneStops) {
    const struct {
        uint32_t message;
        uintptr_t wParam;
        int32_t kind;
    } rows[] = {{kMouseMoveMessage, 0, NuSystemEvent::MouseMove},
                {kWheelMessage, static_cast<uintptr_t>(120) << 16, NuSystemEvent::MouseWheel}};
    for (const auto& row : rows) {
        for (const bool panelTakes : {false, true}) {
            tree.leaf->Clear();
            tree.panel->Clear();
            root.Clear();
            tree.panel->takeKinds = panelTakes ? Bit(row.kind) : 0;
            Mouse(20, 20);
            Send(row.message, row.wParam, Point(20, 20));
            EXPECT_EQ(tree.leaf->Count(row.kind), 1) << row.kind;
            // The recorder notes an event before it decides whether to take it, so the panel
            // counts 1 in both rounds. What changes is whether the root and its listeners see the
            // event after it.
            EXPECT_EQ(tree.panel->Count(row.kind), 1) << row.kind;
            EXPECT_EQ(root.Count(row.kind), panelTakes ? 0 : 1) << row.kind << panelTakes;
            EXPECT_EQ(root.Listened(row.kind), panelTakes ? 0 : 1) << "nothing took it, so the listeners see it";
        }
    }
    tree.panel->takeKinds = 0;
}

TEST_F(Input, APressOnALabelStopsThereUnderDragOnBackgroundOnly) {
    const struct {
        bool dragOnBackgroundOnly;
        int32_t x, y;
        bool windowSees;
    } rows[] = {
        {true, 20, 20, false},    // a label inside a panel
        {true, 160, 20, false},   // a label on the window
        {false, 20, 20, true},    // the flag off lets it through
        {true, 160, 105, true},   // the caption panel passes its presses on
        {true, 250, 80, true},    // the bare window
    };
    for (const auto& row : rows) {
        root.GetFlags().dragOnBackgroundOnly = row.dragOnBackgroundOnly;
        root.Clear();
        const NuWindowMessageAnswer answer = Press(row.x, row.y);
        // Each press is paired with its release, so no capture from one row decides where the next
        // row's press goes.
        Release(row.x, row.y);
        EXPECT_EQ(root.Count(NuSystemEvent::LeftDown), row.windowSees ? 1 : 0) << row.x << "," << row.y;
        EXPECT_EQ(root.Listened(NuSystemEvent::LeftDown), row.windowSees ? 1 : 0) << row.x << "," << row.y;
        // The answer follows the flag and not who saw the press: the first and the last row both
        // expect 1, though the window sees the press in just one of them.
        EXPECT_EQ(answer.result, row.dragOnBackgroundOnly ? 1 : 0) << row.x << "," << row.y;
    }
}

TEST_F(Input, F1ShowsTheHelpOfTheControlUnderTheMouseNotOfTheFocusedOne) {
    // Focus and mouse are deliberately on different controls, `other` and the leaf, so the test
    // can tell which of them F1 asks for help.
    NuWindow::SetFocus(*tree.other);
    ASSERT_TRUE(tree.other->HasFocus());
    const struct {
        bool showHelp;
        bool shortcutTakesF1;
        int leafHelps;
    } rows[] = {{true, false, 1}, {true, true, 1}, {false, false, 0}};
    for (const auto& row : rows) {
        root.GetFlags().showHelp = row.showHelp;
        // The root takes F1 in its own handling, as a shortcut would. Help still appears in that
        // row, so taking the key does not suppress it; -1 matches no key used here.
        root.takeKey = row.shortcutTakesF1 ? kF1 : -1;
        tree.leaf->Clear();
        tree.other->Clear();
        Mouse(20, 20);
        Key(kKeyDownMessage, kF1);
        Key(kKeyUpMessage, kF1);
        EXPECT_EQ(tree.leaf->helps, row.leafHelps) << row.showHelp << row.shortcutTakesF1;
        EXPECT_EQ(tree.other->helps, 0);
        EXPECT_EQ(tree.other->Count(NuSystemEvent::KeyDown), 1) << "the key itself went to the focus";
    }
}

TEST_F(Input, EscapeCancelsWhenTheWindowMayCloseAndReachesTheListenersWithCloseOnEscapeOff) {
    // `allowClose` is what QueryClose answers. When it refuses, Escape neither cancels nor reaches
    // the listeners, which sets the second row apart from the third, where closeOnEscape is off.
    const struct {
        bool closeOnEscape;
        bool allowClose;
        bool cancelled;
        bool listenersSee;
    } rows[] = {{true, true, true, false}, {true, false, false, false}, {false, true, false, true}};
    // As under ShowModal: Cancel ends the loop with 2 and leaves the window open.
    root.GetFlags().shownAsOwned = true;
    for (const auto& row : rows) {
        // The modal result outlives a round, so without this the first row's cancel would still
        // read as ended in the two rows after it.
        root.ClearModalResult();
        root.GetFlags().closeOnEscape = row.closeOnEscape;
        root.allowClose = row.allowClose;
        root.Clear();
        const NuWindowMessageAnswer down = Key(kKeyDownMessage, kEscape);
        const NuWindowMessageAnswer up = Key(kKeyUpMessage, kEscape);
        EXPECT_EQ(root.IsModalEnded(), row.cancelled) << row.closeOnEscape << row.allowClose;
        if (row.cancelled) {
            EXPECT_EQ(root.GetModalResult(), 2);
        }
        EXPECT_EQ(root.Listened(NuSystemEvent::KeyDown), row.listenersSee ? 1 : 0) << row.closeOnEscape;
        // With closeOnEscape on, both the press and the release are used up even when QueryClose
        // refuses to close.
        EXPECT_EQ(down.useDefault, !row.closeOnEscape);
        EXPECT_EQ(up.useDefault, !row.closeOnEscape);
    }
    system->Drain();
}

TEST_F(Input, EnterInAControlThatDoesNotTakeItClicksTheDefaultButtonOnRelease) {
    // The root is its own first listener and Tree adds the button as the second. The Enter
    // handling below depends on that registration, as the button never has the focus.
    ASSERT_EQ(root.GetWindowListenerCount(), 2);
    EXPECT_EQ(root.GetWindowListener(0), &root);
    EXPECT_EQ(root.GetWindowListener(1), tree.button);
    NuWindow::SetFocus(*tree.leaf);
    const struct {
        bool focusTakesEnter;
        int clicks;
    } rows[] = {{false, 1}, {true, 0}};
    for (const auto& row : rows) {
        tree.clicks.clicks = 0;
        tree.leaf->takeKey = row.focusTakesEnter ? kEnter : -1;
        Key(kKeyDownMessage, kEnter);
        // When the leaf declines Enter, the key gets to the button as a listener, which marks
        // itself pressed. When the leaf takes it, the button sees neither message and its mark
        // stays false.
        EXPECT_EQ(tree.button->pressedByKey, !row.focusTakesEnter);
        // Clicks are queued rather than called directly, so the queue has to be run before the
        // counter means anything. Running it here proves that the press queued nothing.
        NuGetEventProcessor().ExecuteEvents();
        EXPECT_EQ(tree.clicks.clicks, 0) << "nothing clicks on the press";
        Key(kKeyUpMessage, kEnter);
        NuGetEventProcessor().ExecuteEvents();
        EXPECT_EQ(tree.clicks.clicks, row.clicks) << row.focusTakesEnter;
    }
}

TEST_F(Input, TabAndTheArrowsMoveTheFocusAndTheirReleasesAreTaken) {
    NuWindow::SetFocus(*tree.panel);
    // The rows form one walk, each starting where the last one ended: panel, leaf, back to panel,
    // leaf, other, leaf, panel. Reordering or removing a row changes what the following rows
    // should expect.
    const struct {
        int32_t key;
        uint8_t modifiers;
        NuControl* expected;
    } rows[] = {
        {9, 0, tree.leaf},     {9, 0x40, tree.panel}, {39, 0, tree.leaf},
        {40, 0, tree.other},   {37, 0, tree.leaf},    {38, 0, tree.panel},
    };
    for (const auto& row : rows) {
        // The modifier goes in through the system's mouse state, not the key message. With 0x40
        // set, Tab steps backwards.
        Mouse(250, 80, row.modifiers);
        EXPECT_FALSE(Key(kKeyDownMessage, row.key).useDefault);
        EXPECT_FALSE(Key(kKeyUpMessage, row.key).useDefault);
        EXPECT_EQ(root.GetFocus(), row.expected) << row.key << "," << int(row.modifiers);
    }
    // HasFocus is true for the focused control and for its ancestors, while GetFocus names the one
    // control at the end of that path.
    EXPECT_TRUE(tree.panel->HasFocus());
    EXPECT_TRUE(root.HasFocus());
    EXPECT_FALSE(tree.leaf->HasFocus());
    NuWindow::SetFocus(*tree.leaf);
    EXPECT_TRUE(tree.panel->HasFocus()) << "on the path to the focus";
}

TEST_F(Input, APreviewShortcutTakesTheKeyBeforeTheFocusedControl) {
    struct Target : NuEventTarget {
        void OnKey(NuOnKeyboardShortcutParams*) { ++fired; }
        int fired = 0;
    } target;
    for (const uint8_t kind : {uint8_t{0}, NuControl::kPreviewShortcut}) {
        // The binding of the previous round has to go first, or both shortcuts would match the
        // same key and `fired` would reach 2.
        root.keyboardShortcuts.DisconnectTarget(&target);
        NuKeyboardShortcut shortcut;
        shortcut.keyCode = 83;
        shortcut.modifierMask = 0x10;
        shortcut.kind = kind;
        NuBindHandler<NuOnKeyboardShortcutParams>(shortcut, &target, &Target::OnKey);
        root.keyboardShortcuts.AddHandler(shortcut);
        target.fired = 0;
        // The test sets no focus itself, so it relies on the panel being the control that receives
        // keys once the window is open.
        tree.panel->Clear();
        Mouse(250, 80, 0x10);
        EXPECT_FALSE(Key(kKeyDownMessage, 83).useDefault);
        EXPECT_FALSE(Key(kKeyUpMessage, 83).useDefault);
        NuGetEventProcessor().ExecuteEvents();
        EXPECT_EQ(target.fired, 1) << int(kind);
        // An ordinary shortcut (kind 0) fires after the panel has seen and declined the key; a
        // preview shortcut fires before, so the panel sees nothing.
        EXPECT_EQ(tree.panel->Count(NuSystemEvent::KeyDown), kind == 0 ? 1 : 0) << int(kind);
    }
    // `target` is a local variable while the shortcut list belongs to the root, so it is
    // disconnected before it goes out of scope.
    root.keyboardShortcuts.DisconnectTarget(&target);
}

TEST_F(Input, CursorsFollowLinksTheParentAForcedKindAndTheWindowFocus) {
    // The window has to count as focused first, since without the focus it shows kind 0 even over
    // a link, as the last step checks.
    Send(kSetFocusMessage, 0, 0);
    // Here firesPressEvent is what makes a control show the link cursor, and noRepaintOnPress on
    // the leaf makes it use the panel's.
    tree.other->GetFlags().firesPressEvent = true;
    tree.panel->GetFlags().firesPressEvent = true;
    tree.leaf->GetFlags().noRepaintOnPress = true;
    const struct {
        int32_t x, y;
        int32_t forced;
        int32_t kind;
    } rows[] = {
        {160, 20, -1, 4},   // a link
        {20, 20, -1, 4},    // takes its parent's
        {250, 80, -1, 0},   // the window inside its borders
        {160, 20, 11, 11},  // forced
    };
    for (const auto& row : rows) {
        NuSetForcedCursor(row.forced);
        Mouse(row.x, row.y);
        Send(kMouseMoveMessage, 0, Point(row.x, row.y));
        EXPECT_EQ(system->GetCursorKind(), row.kind) << row.x << "," << row.forced;
    }
    // The forced kind is set through a free function and not on this window, so it is reset to -1,
    // meaning none.
    NuSetForcedCursor(-1);
    Send(kKillFocusMessage, 0, 0);
    Mouse(160, 21);
    Send(kMouseMoveMessage, 0, Point(160, 21));
    EXPECT_EQ(system->GetCursorKind(), 0) << "an inactive window shows the arrow";
}

TEST_F(Input, DroppedFilesGoUpToTheFirstControlThatTakesThem) {
    // The leaf accepts drops but hands them on (the base slot) to the panel.
    const struct {
        bool leafAccepts;
        bool panelAccepts;
        bool taken;
    } rows[] = {{true, false, true}, {false, true, true}, {false, false, false}};
    for (const auto& row : rows) {
        tree.leaf->SetAcceptsFiles(row.leafAccepts);
        tree.panel->SetAcceptsFiles(row.panelAccepts);
        tree.panel->takeDrops = true;
        // Clear does not reset `drops`, so it is zeroed by hand; it counts file names, hence 2 for
        // one drop.
        tree.panel->drops = 0;
        system->SetDroppedFiles({NuString("a.wav"), NuString("b.wav")});
        Mouse(20, 20);
        const NuWindowMessageAnswer answer = Send(kDropFilesMessage, 1, 0);
        EXPECT_EQ(tree.panel->drops, row.taken ? 2 : 0) << row.leafAccepts << row.panelAccepts;
        EXPECT_EQ(answer.useDefault, !row.taken);
    }
}

TEST_F(Input, HitTestingTakesTheFirstChildInListOrder) {
    // `cover` lies exactly over `other` but joins the list later, so it is found once `other` is
    // hidden.
    RecordingControl* cover = new RecordingControl(&root, NuString("cover"));
    cover->SetPosition(150, 10);
    cover->SetSize(50, 50);
    EXPECT_EQ(root.HitTestChildren(160, 20), tree.other);
    // FindChildAt goes down to the innermost control, gives the window itself where no child lies,
    // and null outside its 300 x 200 area.
    EXPECT_EQ(root.FindChildAt(20, 20), tree.leaf);
    EXPECT_EQ(root.FindChildAt(250, 80), &root);
    EXPECT_EQ(root.FindChildAt(400, 80), nullptr);
    tree.other->SetVisible(false);
    EXPECT_EQ(root.HitTestChildren(160, 20), cover);
}

TEST_F(Input, FocusRingTabletModeAndPages) {
    NuWindow& lone = NuWindow::Create(*new NuWindow(), nullptr, NuString("lone"), 0, 0, 0, 50, 50);
    NuControl* only = new NuControl(&lone, NuString("only"));
    only->SetSize(10, 10);
    lone.BuildTabOrder();
    EXPECT_EQ(only->FindFirstFocusable(), only) << "no other control of the ring can take the focus";
    delete &lone;

    Mouse(5, 5);
    // Tablet mode is static and so shared by all controls; it must be switched off again. While it
    // is on, moving the mouse is refused and the position stays put.
    NuControl::SetTabletMode(true);
    EXPECT_FALSE(tree.leaf->SetMousePosition(NuPoint{1, 1}));
    EXPECT_EQ(root.GetMousePosition().x, 5);
    NuControl::SetTabletMode(false);
    EXPECT_TRUE(tree.leaf->SetMousePosition(NuPoint{1, 1}));
    // The leaf's point (1, 1) becomes 10 + 5 + 1 = 16 in the window: panel offset, leaf offset,
    // then the point.
    EXPECT_EQ(root.GetMousePosition().x, 16);

    const bool shown = root.GetFlags().windowShown;
    NuControlList pages;
    pages.Append(tree.other);
    pages.Append(tree.caption);
    pages.ShowOnly(tree.caption, true);
    EXPECT_FALSE(tree.other->IsVisible());
    EXPECT_TRUE(tree.caption->IsVisible());
    // Null matches no page, so every page in the list is hidden.
    pages.ShowOnly(nullptr, false);
    EXPECT_FALSE(tree.caption->IsVisible());
    EXPECT_EQ(root.GetFlags().windowShown, shown) << "put back afterwards";
}

TEST_F(Input, AnOwnedPopUpEndsItselfWhenItLosesTheFocus) {
    const struct {
        bool closeOnFocusLoss;
        bool shownAsOwned;
        bool ended;
    } rows[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto& row : rows) {
        root.ClearModalResult();
        root.GetFlags().closeOnFocusLoss = row.closeOnFocusLoss;
        root.GetFlags().shownAsOwned = row.shownAsOwned;
        // The window gets the focus first, so the next message is a real loss. Both flags are
        // needed to end it, and the result is 2, the same as for Escape.
        Send(kSetFocusMessage, 0, 0);
        Send(kKillFocusMessage, 0, 0);
        EXPECT_EQ(root.IsModalEnded(), row.ended) << row.closeOnFocusLoss << row.shownAsOwned;
        if (row.ended) {
            EXPECT_EQ(root.GetModalResult(), 2);
        }
    }
    system->Drain();
}

TEST_F(Input, ATimerTickRepaintsTheControlOnlyWhileTheWindowIsShown) {
    for (const bool shown : {true, false}) {
        root.GetFlags().windowShown = shown;
        // Just the growth is compared, because earlier layout or events may already have
        // invalidated the leaf.
        const int32_t before = tree.leaf->GetInvalidateCount();
        tree.leaf->OnTimer();
        EXPECT_EQ(tree.leaf->GetInvalidateCount() > before, shown) << shown;
    }
    root.GetFlags().windowShown = true;
}

TEST_F(Input, AnEventHandedToAnotherWindowArrivesInItsCoordinates) {
    RecordingWindow target;
    NuWindow::Create(target, nullptr, NuString("target"), 0, 300, 250, 100, 100);
    target.SetMinClientSize(100, 100);
    target.Open();
    NuRect from{};
    NuRect to{};
    // Real window rectangles are read instead of assuming the creation positions. If the root's
    // left edge were at 0 and the target's at 300, x 40 would arrive as -260, so a point outside
    // the target is still delivered.
    system->GetWindowRect(from, root);
    system->GetWindowRect(to, target);
    NuSystemEvent event;
    event.kind = NuSystemEvent::MouseMove;
    event.x = 40;
    event.y = 30;
    root.TranslateEventToScreen(target, event);
    ASSERT_EQ(target.Count(NuSystemEvent::MouseMove), 1);
    EXPECT_EQ(target.lastPoint.x, 40 + from.left - to.left);
    EXPECT_EQ(target.lastPoint.y, 30 + from.top - to.top);
    // Keys keep their point.
    event.kind = NuSystemEvent::KeyDown;
    event.key = 65;
    root.TranslateEventToScreen(target, event);
    EXPECT_EQ(target.lastPoint.x, 40);
    // The target is a local window and is hidden before it is destroyed at the end of the test.
    target.Hide();
}
