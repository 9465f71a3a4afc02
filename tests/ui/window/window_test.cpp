/*
 * Checks how a control tree keeps its children, tab order and sizes, and how a root control made a
 * window opens, embeds into a host frame, lays out and receives timers, keys and queued events.
 * WindowHostTest supplies the frame and an unopened window, and each test decides when to call
 * SetParentHandle and Open, because much of the behaviour differs before and after Open.
 * RecordingControl counts what reaches it, so tests compare its counters around a call. Where the
 * result depends on a system timer or on another thread's event, PumpUntil runs the message pump
 * on the test's thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "core/event.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "core/message_loop_counter.h"
#include "ui/window/control.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

namespace {

// A control that records what the window system asks of it.
class RecordingControl : public NuWindow {
public:
    // Derives from NuWindow because a plain NuControl is refused by NuWindow::Create. Without a
    // parent it can become the root; with one it serves as a focusable child.
    explicit RecordingControl(NuControl* parent = nullptr, bool takesKeys = false)
        : NuWindow(parent), takesKeys_(takesKeys) {}

    // Counts and then lets the real layout run, since the tests also check the sizes it produces.
    void Layout() override {
        ++layouts;
        NuControl::Layout();
    }
    void OnEmbeddedResize(const NuSize& oldSize, const NuSize& newSize) override {
        (void)oldSize;
        // The point is used as a pair: x holds the width and y the height. The request is only
        // noted down; the host frame keeps its size.
        requests.push_back({newSize.width, newSize.height});
    }
    void OnTimer() override { ++ticks; }
    bool ProcessEvent(const NuSystemEvent& event) override {
        // Depends on the key kinds lying next to each other in the enumeration, from KeyDown to
        // Character. Other kinds are left untaken and unrecorded, so focus or mouse events cannot
        // disturb the counts.
        if (event.kind < NuSystemEvent::KeyDown || event.kind > NuSystemEvent::Character)
            return false;
        events.push_back(event);
        // True tells the router that the key is taken, which ends its way through the controls.
        return takesKeys_;
    }

    int layouts = 0;
    int ticks = 0;
    std::vector<NuPoint> requests;
    std::vector<NuSystemEvent> events;

private:
    bool takesKeys_;
};

// Derives from NuEventTarget so that its method can be added as an event handler. It counts
// deliveries and ignores the record.
class EventCounter : public NuEventTarget {
public:
    void OnNotify(NuOnNotifyParams* params) {
        (void)params;
        ++calls;
    }
    int calls = 0;
};

// Pumps the window system until the condition holds or a generous limit
// passes; the limit only keeps a broken build from hanging.
template <typename Condition>
bool PumpUntil(Condition condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the first pump, so one that already holds returns true
    // without handling a message.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        NuWindowSystem::PumpMessages();
        // The short sleep keeps the loop from spinning while a timer or event is on its way.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A host frame to embed into, and a root control made a window.
class WindowHostTest : public ::testing::Test {
protected:
    // gtest calls TearDown even after a skip, so `root` and `frame` must keep their null initial
    // values until they are really made.
    void SetUp() override {
        try {
            frame = NuNativeWindow::CreateFrame(NuString("Host"), 640, 480, false);
        } catch (const NuException&) {
            // Wine without an X display makes no windows at all.
            GTEST_SKIP() << "the system makes no windows here (no display)";
        }
        ASSERT_NE(frame, nullptr);
        root = new RecordingControl();
        // This minimum is the 200 by 100 that later tests expect: Create is given 1 by 1, and
        // until the size is marked as set the layout takes the minimum.
        root->SetMinClientSize(200, 100);
        window = &NuWindow::Create(*root, nullptr, NuString(), 0, 0, 0, 1, 1);
    }
    void TearDown() override {
        // The root goes before the frame, so its native window has left the host by the time the
        // host is destroyed. `window` is not deleted here, as it was obtained from the root.
        delete root;
        NuNativeWindow::DestroyFrame(frame);
        // Messages left over from the destruction are handled here, not in the next test.
        NuWindowSystem::PumpMessages();
    }

    void* frame = nullptr;
    RecordingControl* root = nullptr;
    NuWindow* window = nullptr;
};

}  // namespace

TEST(ControlTree, DestroyChildrenKeepsTheChildrenBeforeTheIndex) {
    NuControl root;
    NuControl* a = new NuControl(&root);
    new NuControl(&root);
    NuControl* c = new NuControl(&root);
    new NuControl(c);
    // Index 1 is the first child to go: `a` at index 0 stays, while the second child and `c`, with
    // its own child, are destroyed. The test therefore deletes none of them.
    root.DestroyChildren(1);
    ASSERT_EQ(root.GetChildCount(), 1);
    EXPECT_EQ(root.GetChild(0), a);
    root.DestroyChildren(0);
    EXPECT_EQ(root.GetChildCount(), 0);
    // An index past the end gives null, here with no children left at all.
    EXPECT_EQ(root.GetChild(0), nullptr);
}

TEST(ControlTree, TabOrderIsARingOfTheControlAndEveryDescendantInTreeOrder) {
    NuControl root;
    NuControl* a = new NuControl(&root);
    NuControl* b = new NuControl(&root);
    NuControl* b1 = new NuControl(b);
    NuControl* c = new NuControl(&root);
    // Clearing the tab stop does not take `b` out of the ring; it still stands between `a` and
    // `b1` below.
    b->SetTabStop(false);
    root.BuildTabOrder();
    // The root stands at both ends to close the ring. Six entries give five links, and each is
    // followed forwards and backwards.
    const NuControl* forward[] = {&root, a, b, b1, c, &root};
    for (int i = 0; i + 1 < 6; ++i) {
        EXPECT_EQ(forward[i]->GetNextInTabOrder(), forward[i + 1]) << i;
        EXPECT_EQ(forward[i + 1]->GetPreviousInTabOrder(), forward[i]) << i;
    }
    // A control removed from the tree leaves the ring at once.
    delete b;
    EXPECT_EQ(a->GetNextInTabOrder(), c);
    EXPECT_EQ(c->GetPreviousInTabOrder(), a);
    // A rebuild must reach the same ring that the removal left: root, a, c and back to the root.
    root.BuildTabOrder();
    EXPECT_EQ(a->GetNextInTabOrder(), c);
    EXPECT_EQ(c->GetNextInTabOrder(), &root);
}

TEST(ControlSize, StateFlagSelectsTheAlternativeSizePerDimension) {
    struct Case {
        bool state;
        // Zero means that this dimension has no alternative. With the state set, 0 by 40 over a
        // normal size of 10 by 20 gives 10 by 40.
        int32_t altWidth, altHeight;
        int32_t width, height;
    } cases[] = {
        {false, 30, 40, 10, 20},
        {true, 30, 40, 30, 40},
        {true, 0, 40, 10, 40},
        {true, 30, 0, 30, 20},
    };
    for (const Case& c : cases) {
        NuControl control;
        control.SetSize(10, 20);
        control.SetAlternativeSize(c.altWidth, c.altHeight);
        control.SetStateFlag(c.state);
        EXPECT_EQ(control.GetWidth(), c.width);
        EXPECT_EQ(control.GetHeight(), c.height);
    }
}

TEST(WindowCreate, OnlyARootThatIsNoWindowYetBecomesOne) {
    NuWindow root;
    NuControl* child = new NuControl(&root);
    // The child is refused because it has a parent; its root is still free to become the window.
    EXPECT_THROW(NuWindow::Create(*child, nullptr, NuString(), 0, 0, 0, 1, 1), NuException);
    // Only window controls become windows.
    NuControl plain;
    EXPECT_THROW(NuWindow::Create(plain, nullptr, NuString(), 0, 0, 0, 1, 1), NuException);
    EXPECT_EQ(plain.GetWindow(), nullptr);
    NuWindow& window = NuWindow::Create(root, nullptr, NuString("Caption"), 0, 0, 0, 1, 1);
    EXPECT_EQ(root.GetWindow(), &window);
    EXPECT_EQ(child->GetWindow(), &window);
    EXPECT_EQ(&window.GetControl(), &root);
    // A second Create throws and must leave the first window in place, which the next line checks.
    EXPECT_THROW(NuWindow::Create(root, nullptr, NuString(), 0, 0, 0, 1, 1), NuException);
    EXPECT_EQ(root.GetWindow(), &window);
    // Create alone makes no native window; that waits for Open.
    EXPECT_FALSE(window.HasNativeWindow());
}

TEST(WindowLayout, SizeIsTheMinimalSizeUnlessSetAndNeverBelowIt) {
    struct Case {
        bool sizeSet;
        int32_t width, height;
        int32_t expectedWidth, expectedHeight;
    } cases[] = {
        {false, 1, 1, 300, 200},
        {false, 900, 900, 300, 200},
        {true, 900, 700, 900, 700},
        {true, 100, 700, 300, 700},
        {true, 900, 50, 900, 200},
    };
    for (const Case& c : cases) {
        NuWindow root;
        root.SetMinClientSize(250, 120);
        // A child reaching further than the root's own minimum widens it.
        NuControl* child = new NuControl(&root);
        child->SetPosition(100, 50);
        // The child starts at (100, 50) and needs 200 by 150, so it reaches 300 by 200. That
        // exceeds the root's own 250 by 120 in both directions and becomes the minimal size.
        child->SetMinClientSize(200, 150);
        NuWindow& window = NuWindow::Create(root, nullptr, NuString(), 0, 0, 0, c.width, c.height);
        // While the flag is false, the size given to Create is ignored, even 900 by 900. Once it
        // is true, each dimension is raised on its own: 100 by 700 becomes 300 by 700.
        root.SetWindowSizeSet(c.sizeSet);
        window.LayoutWindow();
        EXPECT_EQ(window.GetMinimalWidth(), 300);
        EXPECT_EQ(window.GetMinimalHeight(), 200);
        EXPECT_EQ(window.GetWidth(), c.expectedWidth);
        EXPECT_EQ(window.GetHeight(), c.expectedHeight);
    }
}

TEST_F(WindowHostTest, OpenEmbedsTheWindowInTheHostAndHideRemovesIt) {
    window->SetParentHandle(frame, 0);
    EXPECT_EQ(window->GetParentHandle(), frame);
    window->Open();
    void* native = window->GetNativeHandle();
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(window->HasNativeWindow());
    EXPECT_EQ(NuNativeWindow::GetParent(native), frame);
    EXPECT_TRUE(NuNativeWindow::IsVisible(native));
    int32_t width = 0;
    int32_t height = 0;
    NuNativeWindow::GetSize(native, width, height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
    // The host frame exists too, so a count of one shows that frames are not included.
    EXPECT_EQ(NuWindowSystem::GetNativeWindowCount(), 1);

    window->Hide();
    window->SetParentHandle(nullptr, 0);
    EXPECT_FALSE(window->HasNativeWindow());
    EXPECT_EQ(window->GetNativeHandle(), nullptr);
    EXPECT_EQ(window->GetParentHandle(), nullptr);
    EXPECT_EQ(NuWindowSystem::GetNativeWindowCount(), 0);
    // Hiding removes the native window but not the framework's size, which the next Open can start
    // from.
    EXPECT_EQ(window->GetWidth(), 200);

    // Opened again into another host.
    void* second = NuNativeWindow::CreateFrame(NuString("Second host"), 320, 240, false);
    window->SetParentHandle(second, 0);
    window->Open();
    ASSERT_NE(window->GetNativeHandle(), nullptr);
    EXPECT_EQ(NuNativeWindow::GetParent(window->GetNativeHandle()), second);
    window->Hide();
    NuNativeWindow::DestroyFrame(second);
}

TEST_F(WindowHostTest, AShownWindowMovesIntoANewParent) {
    window->Open();
    ASSERT_NE(window->GetNativeHandle(), nullptr);
    // The window was opened without a parent, so this has to move an existing native window rather
    // than choose the parent for a later one.
    window->SetParentHandle(frame, 0);
    EXPECT_EQ(NuNativeWindow::GetParent(window->GetNativeHandle()), frame);
}

TEST_F(WindowHostTest, ResizeOfAnEmbeddedWindowAsksForTheNewSize) {
    root->Resize(400, 300);
    EXPECT_TRUE(root->requests.empty()) << "not embedded yet";
    // The size counts as set even though nobody was asked for it, so a later layout keeps it
    // instead of falling back to the minimum.
    EXPECT_TRUE(root->IsWindowSizeSet());
    window->SetParentHandle(frame, 0);
    window->Open();
    root->Resize(500, 50);
    ASSERT_EQ(root->requests.size(), 1u);
    // The request carries the size after the layout raised it.
    EXPECT_EQ(root->requests[0].x, 500);
    EXPECT_EQ(root->requests[0].y, 100);
    int32_t width = 0;
    int32_t height = 0;
    NuNativeWindow::GetSize(window->GetNativeHandle(), width, height);
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 100);
}

TEST_F(WindowHostTest, RelayoutAndInvalidateDoNothingWhileHidden) {
    NuControl* child = new NuControl(root);
    child->SetPosition(5, 5);
    child->SetSize(10, 10);
    const int before = root->layouts;
    root->Relayout();
    child->Invalidate();
    EXPECT_EQ(root->layouts, before);
    EXPECT_EQ(child->GetInvalidateCount(), 0);

    window->SetParentHandle(frame, 0);
    window->Open();
    const int shown = root->layouts;
    root->Relayout();
    EXPECT_EQ(root->layouts, shown + 1);
    // The clip pass of a paint takes what is pending; then one request
    // reaches the window system and a second, covered one does not.
    window->CollectRepaint(nullptr);
    const int painted = child->GetInvalidateCount();
    child->Invalidate();
    EXPECT_EQ(child->GetInvalidateCount(), painted + 1);
    child->Invalidate();
    EXPECT_EQ(child->GetInvalidateCount(), painted + 1) << "the pending rectangle covers a second request";
    // Takes the pending rectangle away first. Otherwise the unchanged count below could come from
    // that rectangle and not from the child being invisible.
    window->CollectRepaint(nullptr);
    child->SetVisible(false);
    child->Invalidate();
    EXPECT_EQ(child->GetInvalidateCount(), painted + 1);
}

TEST_F(WindowHostTest, ShowHelpReLaysOutOnlyWhenItChanges) {
    // A window's caption drops the help mark of a window without help.
    root->SetHelp(NuString("The host's window."));
    window->Open();
    // Read after Open, whose own layouts would otherwise be counted along.
    const int before = root->layouts;
    root->SetShowHelp(NuControl::kShowHelp);
    EXPECT_EQ(root->layouts, before + 1);
    root->SetShowHelp(NuControl::kShowHelp);
    EXPECT_EQ(root->layouts, before + 1);
}

TEST_F(WindowHostTest, TimersTickOnlyWhileTheWindowIsShown) {
    // The timer is registered while the window is hidden: its interval can be read at once, but
    // even a direct TickTimers reaches nobody until Open.
    NuWindowSystem::StartTimer(*root, 10);
    EXPECT_EQ(window->GetTimerInterval(*root), 10u);
    window->TickTimers();
    EXPECT_EQ(root->ticks, 0);

    window->SetParentHandle(frame, 0);
    window->Open();
    window->TickTimers();
    EXPECT_EQ(root->ticks, 1);
    // The system timer started at Open reaches the control too.
    EXPECT_TRUE(PumpUntil([&] { return root->ticks >= 3; }));

    // Starting it again replaces the interval; it stays one timer.
    NuWindowSystem::StartTimer(*root, 25);
    EXPECT_EQ(window->GetTimerInterval(*root), 25u);
    window->Hide();
    // Taken after Hide, so that neither the direct tick nor a timer message still in the queue may
    // raise the count.
    const int hidden = root->ticks;
    window->TickTimers();
    NuWindowSystem::PumpMessages();
    EXPECT_EQ(root->ticks, hidden);

    window->StopTimer(*root);
    // An interval of zero means that the control has no timer.
    EXPECT_EQ(window->GetTimerInterval(*root), 0u);
}

TEST_F(WindowHostTest, KeyEventsGoDownTheFocusPathAndTheWindowHandlesThemOnlyWithoutFocus) {
    auto* refusing = new RecordingControl(root, false);
    refusing->SetSize(20, 20);
    window->Open();
    EXPECT_EQ(window->GetFocus(), refusing) << "the first control that can take the focus takes it";

    NuSystemEvent key;
    key.kind = NuSystemEvent::kKeyDown;
    key.key = 37;
    // Zero means that nobody took the key: the focused control saw it and refused.
    EXPECT_EQ(NuWindow::ProcessEvent(*window, key), 0u);
    ASSERT_EQ(refusing->events.size(), 1u);
    EXPECT_EQ(refusing->events[0].key, 37);
    // The levels above a focused control try only their shortcuts.
    EXPECT_TRUE(root->events.empty());

    // A focused control that goes leaves no dangling focus.
    delete refusing;
    EXPECT_EQ(window->GetFocus(), nullptr);
    NuSystemEvent character;
    character.kind = NuSystemEvent::kCharacter;
    character.character = u'A';
    EXPECT_EQ(NuWindow::ProcessEvent(*window, character), 0u);
    // With no focus left, the window's own control receives the event in full, unlike the key
    // above.
    ASSERT_EQ(root->events.size(), 1u);
    EXPECT_EQ(root->events[0].character, u'A');
}

TEST_F(WindowHostTest, AControlThatTakesAKeyEndsTheRoute) {
    auto* taking = new RecordingControl(root, true);
    // The window is never opened in this test; setting the focus and routing a key work without a
    // native window.
    NuWindow::SetFocus(*taking);
    NuSystemEvent key;
    key.kind = NuSystemEvent::kKeyUp;
    EXPECT_NE(NuWindow::ProcessEvent(*window, key), 0u);
    ASSERT_EQ(taking->events.size(), 1u);
    EXPECT_TRUE(root->events.empty());
}

TEST_F(WindowHostTest, EventsQueuedByAnotherThreadRunOnTheWindowThread) {
    window->SetParentHandle(frame, 0);
    window->Open();
    NuEvent<NuOnNotifyParams> event;
    EventCounter counter;
    event.AddMethodHandler(&counter, &EventCounter::OnNotify);
    std::thread producer([&event] {
        NuOnNotifyParams record;
        event.Queue(NuGetEventProcessor(), record);
        // Queueing only stores the event; this marks events as pending so that the window thread
        // comes to run them.
        NuSetEventsPending();
    });
    // The thread has ended before the first pump, so the handler can only run on the test's own
    // thread and `calls` needs no lock.
    producer.join();
    EXPECT_TRUE(PumpUntil([&] { return counter.calls == 1; }));
    EXPECT_EQ(counter.calls, 1);
}

TEST_F(WindowHostTest, ACountedLoopKeepsQueuedEventsWaiting) {
    NuEvent<NuOnNotifyParams> event;
    EventCounter counter;
    event.AddMethodHandler(&counter, &EventCounter::OnNotify);
    NuOnNotifyParams record;
    event.Queue(NuGetEventProcessor(), record);
    {
        // While this counter lives, RunQueuedEvents leaves the queue alone. The event is kept and
        // not dropped, as the call after the block delivers it.
        NuMessageLoopCounter counting(NuWindowSystem::GetMessageLoopOwner(), false);
        NuWindowSystem::RunQueuedEvents();
        EXPECT_EQ(counter.calls, 0);
    }
    NuWindowSystem::RunQueuedEvents();
    EXPECT_EQ(counter.calls, 1);
}

TEST_F(WindowHostTest, AHostWindowDestroyedFirstTakesTheNativeWindowWithIt) {
    window->SetParentHandle(frame, 0);
    window->Open();
    ASSERT_TRUE(window->HasNativeWindow());
    NuNativeWindow::DestroyFrame(frame);
    // Keeps TearDown from destroying the same frame a second time.
    frame = nullptr;
    NuWindowSystem::PumpMessages();
    EXPECT_FALSE(window->HasNativeWindow());
    EXPECT_EQ(NuWindowSystem::GetNativeWindowCount(), 0);
    // The stored parent handle names a window that is gone. The Hide after it also has to cope
    // with a native window that no longer exists.
    window->SetParentHandle(nullptr, 0);
    window->Hide();
}

TEST(WindowSystemSeams, WorkAreaAndKeyStateCanBeReplaced) {
    const NuRect area{0, 0, 1919, 1039};
    NuWindowSystem::SetWorkAreaOverride(&area);
    const NuRect read = NuWindowSystem::GetWorkArea(nullptr);
    EXPECT_EQ(read.right, 1919);
    EXPECT_EQ(read.bottom, 1039);
    // The override outlives this test unless it is removed, so null puts the system's own work
    // area back.
    NuWindowSystem::SetWorkAreaOverride(nullptr);
    const NuRect system = NuWindowSystem::GetWorkArea(nullptr);
    EXPECT_GT(system.right, system.left);
    EXPECT_GT(system.bottom, system.top);

    NuSetKeyStateOverride(NuSystemEvent::kShift | NuSystemEvent::kControl);
    // Shift is 0x40 and control 0x10, together 0x50.
    EXPECT_EQ(NuGetCurrentKeyState(), 0x50);
    NuSetKeyStateOverride(-1);
    // With the override ended by -1, the state is the system's again, so this holds as long as no
    // modifier key is pressed on the machine.
    EXPECT_EQ(NuGetCurrentKeyState() & 0x70, 0);
}
