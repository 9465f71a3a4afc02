// The window-system holder, the loops over both window systems, the
// force-execute thread and the control invalidator.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/event.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "core/lock.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/graphics/bitmap.h"
#include "ui/input/control_invalidator_thread.h"
#include "ui/input/cursor.h"
#include "ui/values/enum_names.h"
#include "ui/window/control.h"
#include "ui/window/control_invalidator.h"
#include "ui/window/message_loops.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs a function on the user-interface thread when its event is executed.
class Task : public NuEventTarget {
public:
    // The event belongs to the Task and calls back into it, so a Task must stay alive until its
    // queued event has been executed.
    explicit Task(std::function<void()> body) : body_(std::move(body)) {
        event_.AddMethodHandler(this, &Task::Run);
    }
    // Only places the event in the shared processor. Something else must execute it: in these
    // tests a kNuMessageRunEvents message or the force-execute thread. It is called from worker
    // threads too.
    void Queue() {
        NuOnNotifyParams params;
        event_.Queue(NuGetEventProcessor(), params);
    }
    // Thread and count are recorded before the body runs, so they are already set when the body
    // ends a loop and the test goes on to check them.
    void Run() {
        ranOn = NuCurrentThreadId();
        ++runs;
        body_();
    }

    // Atomic because the thread that executes the event need not be the one that reads the result.
    // Zero stands for not run yet.
    std::atomic<uint32_t> ranOn{0};
    std::atomic<int> runs{0};

private:
    std::function<void()> body_;
    NuEvent<NuOnNotifyParams, NuHandlerNoAdditionals> event_;
};

// A holder over the platform's window system (headless natively, Win32 in
// the product) or over the headless one on both builds.
class WindowsScope {
public:
    // A null third argument leaves the choice of window system to NuWindows. The holder is made
    // global at once, because OpenWindow and the invalidators find it through NuGetWindows.
    explicit WindowsScope(bool headless)
        : windows_(new NuWindows(nullptr, nullptr, headless ? new NuWindowSystemHeadless() : nullptr)) {
        NuSetWindows(windows_.get());
    }
    // The global pointer is cleared before the holder is deleted, so that nothing can reach a
    // half-destroyed holder through NuGetWindows. Events still queued are executed last.
    ~WindowsScope() {
        NuSetWindows(nullptr);
        windows_.reset();
        // Nothing of one test reaches the next.
        NuTakeEventsPending();
        NuGetEventProcessor().ExecuteEvents();
    }
    NuWindows& Windows() { return *windows_; }
    NuWindowSystem& System() { return *windows_->GetWindowSystem(); }
    // Requires a window system that also implements NuMessageQueue, as the result of the cast is
    // used directly. This gives the tests raw access to the queue beside the normal loops.
    NuMessageQueue& Queue() { return *dynamic_cast<NuMessageQueue*>(windows_->GetWindowSystem()); }
    // Peek takes the message out of the queue, so this empties it without dispatching anything.
    // Use ProcessMessages instead when the effects of the messages are wanted.
    void Drain() {
        NuQueuedMessage message;
        while (Queue().Peek(message)) {
        }
    }

private:
    std::unique_ptr<NuWindows> windows_;
};

// A top-level window with a native window, embedded in a hidden frame (on
// some X servers unmapping a shown window waits).
struct OpenWindow {
    // The frame is declared before root and so is created first. It has to exist by the time
    // SetParentHandle is called below.
    explicit OpenWindow(int32_t width = 200, int32_t height = 100)
        : frame(NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false)) {
        NuWindow::Create(root, nullptr, NuString("test"), 0, 0, 0, width, height);
        root.SetMinClientSize(width, height);
        // The parent is set before Open, so that the native window comes up inside the hidden
        // frame and not as a top-level window.
        window().SetParentHandle(frame, 0);
        window().Open();
        // The first layout's paint, so that the tests count only their own
        // messages.
        NuGetWindows()->GetWindowSystem()->ProcessMessages();
    }
    // The window is hidden while its frame still exists. The root is a member, so it is destroyed
    // only after this body has finished with both.
    ~OpenWindow() {
        window().Hide();
        NuNativeWindow::DestroyFrame(frame);
    }
    NuWindow& window() { return *root.GetOwnWindow(); }
    void* handle() { return window().GetNativeHandle(); }
    void* frame;
    NuWindow root;
};

// The parameter is true for the headless system and false for the platform's own. Each test body
// runs once with each, with a fresh holder every time.
class Loops : public ::testing::TestWithParam<bool> {
protected:
    WindowsScope scope{GetParam()};
};

// Two limits are checked: a total per call, and a run of repeating messages. Both keep a pump from
// being held for ever by a queue that keeps filling.
TEST_P(Loops, TheBoundedPumpStopsAt1024MessagesAndAfterElevenRepeatingOnes) {
    OpenWindow open;
    constexpr uint32_t kOrdinary = 0x8000;
    for (int i = 0; i < 2000; ++i)
        scope.Queue().Post(open.handle(), kOrdinary, 0, 0);
    // 2000 messages are waiting: the first call stops at its limit of 1024 and the second takes
    // the other 2000 - 1024 = 976. The equal ordinary messages do not count as repeating ones, or
    // the call would have stopped at 11.
    EXPECT_EQ(scope.System().ProcessMessages(), 1024);
    EXPECT_EQ(scope.System().ProcessMessages(), 976);
    for (int i = 0; i < 30; ++i)
        scope.Queue().Post(open.handle(), kNuMessageRunEvents, 0, 0);
    // The eleventh run-events message in a row ends the call, which leaves 19 of the 30 for the
    // drain below.
    EXPECT_EQ(scope.System().ProcessMessages(), 11);
    // An ordinary message in between starts the count again.
    scope.Drain();
    for (int i = 0; i < 8; ++i)
        scope.Queue().Post(open.handle(), kNuMessageRunEvents, 0, 0);
    scope.Queue().Post(open.handle(), kOrdinary, 0, 0);
    for (int i = 0; i < 20; ++i)
        scope.Queue().Post(open.handle(), kNuMessageRunEvents, 0, 0);
    // 8 repeating messages stay below the limit, the ordinary one resets the count, and 11 more
    // reach it: 8 + 1 + 11 = 20. Nine of the 29 are left over.
    EXPECT_EQ(scope.System().ProcessMessages(), 20);
    scope.Drain();
}

// Both ends are requested before the loop starts, so the loop has to notice an end that was
// already made and not wait for a new one.
TEST_P(Loops, TheFirstEndModalStandsAndZeroStillEnds) {
    OpenWindow open;
    open.window().ClearModalResult();
    scope.System().EndModal(open.window(), 5);
    scope.System().EndModal(open.window(), 7);
    // A result other than 0 means that the loop ended through EndModal; 0 is kept for a quit
    // message, as the quit test below shows.
    EXPECT_NE(scope.System().RunModalLoop(open.window()), 0);
    EXPECT_EQ(open.window().GetModalResult(), 5);
    // Throws away whatever the two EndModal calls may have left in the queue, so that it cannot
    // end the second loop.
    scope.Drain();

    open.window().ClearModalResult();
    scope.System().EndModal(open.window(), 0);
    EXPECT_NE(scope.System().RunModalLoop(open.window()), 0);
    // Zero is a valid result, so GetModalResult alone cannot tell an ended window from a running
    // one. IsModalEnded carries that distinction.
    EXPECT_TRUE(open.window().IsModalEnded());
    EXPECT_EQ(open.window().GetModalResult(), 0);
    scope.Drain();
}

TEST_P(Loops, AnEndForAnotherWindowIsDispatchedAndTheLoopGoesOn) {
    OpenWindow open;
    OpenWindow other;
    open.window().ClearModalResult();
    other.window().ClearModalResult();
    Task end([&] { scope.System().EndModal(open.window(), 3); });
    // Posted by hand, with the window as lParam, and not through EndModal. The message alone must
    // neither end this loop nor mark the other window as ended.
    scope.Queue().Post(open.handle(), kNuMessageEndModal, 0, reinterpret_cast<intptr_t>(&other.window()));
    // The event is queued before the message that executes events, so it is there when that
    // message is dispatched. The message in turn sits behind the foreign end, so the task runs
    // only if the loop went past it.
    end.Queue();
    scope.Queue().Post(open.handle(), kNuMessageRunEvents, 0, 0);
    EXPECT_NE(scope.System().RunModalLoop(open.window()), 0);
    EXPECT_EQ(end.runs.load(), 1) << "the loop went on after the other window's end";
    EXPECT_EQ(open.window().GetModalResult(), 3);
    EXPECT_FALSE(other.window().IsModalEnded());
    scope.Drain();
}

TEST_P(Loops, APumpInsideAModalLoopWorks) {
    OpenWindow open;
    open.window().ClearModalResult();
    // Starts at -1 so that a task that never ran differs from a pump that found nothing.
    int pumped = -1;
    Task pump([&] {
        for (int i = 0; i < 3; ++i)
            scope.Queue().Post(open.handle(), 0x8000, 0, 0);
        // The run-events message being dispatched has already left the queue, so the nested pump
        // counts just the three posted above. EndModal comes afterwards to keep its own message
        // out of that count.
        pumped = scope.System().ProcessMessages();
        scope.System().EndModal(open.window(), 4);
    });
    pump.Queue();
    scope.Queue().Post(open.handle(), kNuMessageRunEvents, 0, 0);
    EXPECT_NE(scope.System().RunModalLoop(open.window()), 0);
    EXPECT_EQ(pumped, 3);
    EXPECT_EQ(open.window().GetModalResult(), 4);
    scope.Drain();
}

TEST_P(Loops, AQuitMessageEndsAModalLoopAndReachesTheOuterLoop) {
    OpenWindow open;
    open.window().ClearModalResult();
    scope.Queue().PostQuit(7);
    // The quit code does not come back as the result. The loop returns 0 and puts the quit message
    // back with its wParam, so that the loop around it can end as well.
    EXPECT_EQ(scope.System().RunModalLoop(open.window()), 0);
    NuQueuedMessage message;
    ASSERT_TRUE(scope.Queue().Peek(message)) << "posted again";
    EXPECT_EQ(message.message, kNuMessageQuit);
    EXPECT_EQ(message.wParam, 7u);

    // The pump does not swallow it either (Windows hands the quit message
    // out only once the queue is otherwise empty).
    scope.Queue().PostQuit(9);
    scope.Queue().Post(open.handle(), 0x8000, 0, 0);
    // Both queue orders pass: 1 if the ordinary message is handed out before the quit, 0 if the
    // quit comes first and stops the pump.
    EXPECT_LE(scope.System().ProcessMessages(), 1);
    // This returns only because the quit message is still there; had the pump swallowed it, the
    // loop would wait for ever. The result is 0 although the quit code was 9.
    EXPECT_EQ(scope.System().RunMainLoop(), 0);
    scope.Drain();
}

// The worker's event runs on the user-interface thread through the
// force-execute thread alone.
void ExpectWorkerEventRuns(WindowsScope& scope) {
    const uint32_t self = NuCurrentThreadId();
    Clock::time_point queued;
    Clock::time_point ran;
    // The body quits the main loop, so the return of RunMainLoop is itself the proof that the
    // event ran. Without a wake-up the test would hang.
    Task task([&] {
        ran = Clock::now();
        scope.System().Quit();
    });
    std::thread worker([&] {
        // Gives the main loop time to start and go idle, so that the event has to wake a waiting
        // loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        queued = Clock::now();
        task.Queue();
        // Called after the event is queued, so that the wake-up finds it. The worker posts no
        // message itself, which leaves the force-execute thread as the only way to the loop.
        NuWindows::SetForceExecutePending();
    });
    EXPECT_EQ(scope.System().RunMainLoop(), 0);
    // The join must come before the time check below: it makes the worker's write to the plain
    // variable queued visible to this thread.
    worker.join();
    EXPECT_EQ(task.ranOn.load(), self);
    // About 10 ms in practice; the limit only catches a missing wake-up.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(ran - queued).count(), 2000);
}

// With no native handle to post to, the wake-up has to go to the thread itself. The holder test
// for SendForceExecuteEvents looks at that message directly.
TEST_P(Loops, AWorkerEventRunsOnTheUserInterfaceThreadWithoutAWindow) {
    EXPECT_EQ(scope.Windows().GetFirstNativeHandle(), nullptr);
    ExpectWorkerEventRuns(scope);
}

TEST_P(Loops, AWorkerEventRunsOnTheUserInterfaceThreadWithAWindow) {
    OpenWindow open;
    EXPECT_EQ(scope.Windows().GetFirstNativeHandle(), open.handle());
    ExpectWorkerEventRuns(scope);
}

TEST_P(Loops, TheWindowListFollowsTheNativeWindows) {
    // Held by pointer so that the older window can be destroyed while the newer one lives. The
    // first handle must then move on to the survivor.
    auto first = std::make_unique<OpenWindow>();
    OpenWindow second;
    EXPECT_EQ(scope.Windows().GetWindowCount(), 2);
    EXPECT_EQ(scope.Windows().GetFirstNativeHandle(), first->handle());
    first.reset();
    EXPECT_EQ(scope.Windows().GetWindowCount(), 1);
    EXPECT_EQ(scope.Windows().GetFirstNativeHandle(), second.handle());
    // Hiding is enough to leave the list; the NuWindow object itself still exists here.
    second.window().Hide();
    EXPECT_EQ(scope.Windows().GetWindowCount(), 0);
    EXPECT_EQ(scope.Windows().GetFirstNativeHandle(), nullptr);
}

TEST_P(Loops, ForgedFrameworkMessagesTouchNothing) {
    OpenWindow open;
    NuControl* child = new NuControl(&open.root);
    child->SetSize(10, 10);
    open.window().LayoutWindow();
    scope.System().ProcessMessages();
    // Counted after layout and pump, so that repaints from adding the child are not taken for
    // effects of the forged messages.
    const int before = child->GetInvalidateCount();
    // A repaint message with a made-up pointer, a timer id that is no live
    // timer, an end for a window that is not this one.
    scope.Queue().Post(open.handle(), kNuMessageRepaintControl, 0, 0x12345678);
    scope.Queue().Post(open.handle(), kNuMessageTimer, 0xDEADBEEF, 0);
    scope.Queue().Post(open.handle(), kNuMessageEndModal, 0, 0x1000);
    // The made-up values must be compared with what is alive and never followed as pointers;
    // reading through 0x12345678 would most likely crash the test.
    scope.System().ProcessMessages();
    EXPECT_EQ(child->GetInvalidateCount(), before);
    EXPECT_FALSE(open.window().IsModalEnded());

    // A deferred repaint reaches the control while it lives, and nothing
    // once it is gone.
    scope.System().Invalidate(*child, NuRect{}, false);
    scope.System().ProcessMessages();
    EXPECT_EQ(child->GetInvalidateCount(), before + 1);
    scope.System().Invalidate(*child, NuRect{}, false);
    // Deleted while its repaint message is still in the queue. The last pump of the test delivers
    // that stale message, and surviving it is the check.
    delete child;
    EXPECT_EQ(open.window().GetWholeRepaintCount(), 0);
    scope.System().ProcessMessages();
}

TEST_P(Loops, MaximizeTwiceThenRestoreGivesTheRectangleBack) {
    if (!GetParam())
        GTEST_SKIP() << "a top-level window of its own: the Win32 window tests";
    OpenWindow open(300, 200);
    scope.System().SetPosition(open.window(), NuPoint{40, 30});
    NuRect before;
    scope.System().GetWindowRect(before, open.window());
    scope.System().Maximize(open.window());
    NuRect maximised;
    scope.System().GetWindowRect(maximised, open.window());
    // The second call must not save the maximised rectangle as the one to go back to, or Restore
    // would leave the window at full size.
    scope.System().Maximize(open.window());
    EXPECT_TRUE(scope.System().IsMaximized(open.window()));
    scope.System().Restore(open.window());
    EXPECT_FALSE(scope.System().IsMaximized(open.window()));
    NuRect after;
    scope.System().GetWindowRect(after, open.window());
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    // Restoring a window that is not maximised changes nothing.
    scope.System().Restore(open.window());
    scope.System().GetWindowRect(after, open.window());
    EXPECT_EQ(after.right, before.right);
    scope.Drain();
}

TEST_P(Loops, TimersStopBelowOneAndASecondStartReplacesTheFirst) {
    OpenWindow open;
    NuControl* child = new NuControl(&open.root);
    scope.System().SetTimer(*child, 50);
    // One timer per control: the interval becomes 20, with no second timer beside the one of 50.
    scope.System().SetTimer(*child, 20);
    EXPECT_EQ(open.window().GetTimerInterval(*child), 20u);
    scope.System().SetTimer(*child, 0);
    EXPECT_EQ(open.window().GetTimerInterval(*child), 0u);
    scope.System().SetTimer(*child, 30);
    // A negative interval stops the timer like 0 does. Taken as an unsigned number, -5 would
    // instead become a wait of more than four thousand million.
    scope.System().SetTimer(*child, -5);
    EXPECT_EQ(open.window().GetTimerInterval(*child), 0u);
    scope.System().SetTimer(*child, 30);
    // The control goes while its timer is running, so its destruction has to deal with the timer.
    delete child;
    EXPECT_EQ(open.window().GetTimerInterval(open.root), 0u);
}

// Show must return without waiting for the user-interface thread. That thread is blocked in join,
// so a waiting call would lock both up.
TEST_P(Loops, ShowFromAWorkerWaitsForTheUserInterfaceThread) {
    OpenWindow open;
    scope.System().Hide(open.window());
    ASSERT_FALSE(scope.System().IsWindowVisible(open.window()));
    std::thread worker([&] { scope.System().Show(open.window()); });
    worker.join();
    EXPECT_FALSE(scope.System().IsWindowVisible(open.window())) << "nothing touched from the worker";
    // The deferred request is carried out here, by the thread that owns the window.
    scope.System().ProcessMessages();
    EXPECT_TRUE(scope.System().IsWindowVisible(open.window()));
    scope.Drain();
}

INSTANTIATE_TEST_SUITE_P(WindowSystems, Loops, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Becomes the last part of the test's name, so a failure tells which
                             // window system it concerns.
                             return info.param ? "Headless" : "Platform";
                         });

TEST(WindowSystemInfo, TheHeadlessFormNamesItself) {
    WindowsScope scope(true);
    NuWindowSystemInfo info;
    scope.System().GetInfo(info);
    EXPECT_EQ(info.number, 1u);
    EXPECT_EQ(info.name, NuString("Headless window-system"));
    EXPECT_EQ(scope.System().GetCapabilities(), 3u);
    EXPECT_EQ(scope.System().GetInputFlags(), 3u);
    // The thread that created the holder counts as the user-interface thread.
    EXPECT_EQ(scope.System().GetUserInterfaceThread(), NuCurrentThreadId());
}

// The focused window's native window goes without the system hearing of
// it (its frame destroyed): the system no longer names it, and a window
// opened after it, whose native window may have its handle, is told it has
// the focus, never that it lost it (a menu opened so cancelled itself at
// once).
TEST(HeadlessFocus, AFocusedWindowWhoseNativeWindowIsGoneIsNoLongerTheFocusedOne) {
    WindowsScope scope(true);
    auto first = std::make_unique<OpenWindow>();
    scope.System().Activate(first->window());
    // Drops the focus messages undispatched; only the system's own record of the focused window
    // matters here.
    scope.Drain();
    first.reset();
    EXPECT_EQ(scope.System().GetForegroundControl(), nullptr);
    // A single new window may happen to get a different handle. Every round also destroys a
    // focused window, so each sets up the same situation again for the next.
    for (int round = 0; round < 8; ++round) {
        auto next = std::make_unique<OpenWindow>();
        // Clears what opening the window posted, so that the loop below sees the messages of
        // Activate alone.
        scope.Drain();
        scope.System().Activate(next->window());
        bool told = false, lost = false;
        NuQueuedMessage message;
        while (scope.Queue().Peek(message)) {
            // Both flags gather over the whole queue, since a wrong kill message could stand
            // before or after the set message.
            told = told || (message.window == next->handle() && message.message == kNuMessageSetFocus);
            lost = lost || (message.window == next->handle() && message.message == kNuMessageKillFocus);
        }
        EXPECT_TRUE(told) << "round " << round;
        EXPECT_FALSE(lost) << "round " << round;
        EXPECT_EQ(scope.System().GetForegroundControl(), &next->window()) << "round " << round;
        next.reset();
    }
}

TEST(WindowSystemHolder, TheMouseBlockSurvivesTheClockWrap) {
    WindowsScope scope(true);
    NuWindows& windows = scope.Windows();
    EXPECT_FALSE(windows.TestMouseBlock(5));
    // The block lasts while now - start, in unsigned 32-bit arithmetic, is below 100. Across the
    // wrap, 0x53 - 0xFFFFFFF0 gives 0x63 = 99 and is blocked, while 0x54 gives 100 and is not.
    // Comparing now with start + 100 directly would go wrong there.
    const struct {
        uint32_t start;
        uint32_t now;
        bool blocked;
    } cases[] = {
        {1000, 1000, true},       {1000, 1099, true},      {1000, 1100, false},
        {0xFFFFFFF0u, 0x10, true}, {0xFFFFFFF0u, 0x53, true}, {0xFFFFFFF0u, 0x54, false},
    };
    for (const auto& c : cases) {
        windows.StartMouseBlock(c.start);
        EXPECT_EQ(windows.TestMouseBlock(c.now), c.blocked) << c.start << " " << c.now;
        // TestMouseBlock is more than a query: when it finds the time over it also ends the block.
        // IsMouseBlocked is therefore asked after it.
        if (!c.blocked) {
            EXPECT_FALSE(windows.IsMouseBlocked()) << "the first event after the block clears it";
        }
    }
}

TEST(WindowSystemHolder, TheForcedCursorIsKeptAndCleared) {
    WindowsScope scope(true);
    EXPECT_EQ(scope.Windows().GetForcedCursor(), -1);
    // The free function acts on the global holder, so it reaches this one only because the scope
    // has installed it. -1 stands for no forced cursor.
    NuSetForcedCursor(3);
    EXPECT_EQ(scope.Windows().GetForcedCursor(), 3);
    scope.Windows().ClearForcedCursor();
    EXPECT_EQ(scope.Windows().GetForcedCursor(), -1);
}

TEST(WindowSystemHolder, ForceExecuteWithoutAWindowPostsToTheThread) {
    WindowsScope scope(true);
    scope.System().SendForceExecuteEvents();
    NuQueuedMessage message;
    ASSERT_TRUE(scope.Queue().Peek(message));
    // A null window marks a message for the thread as a whole, which works when no native window
    // exists.
    EXPECT_EQ(message.window, nullptr);
    EXPECT_EQ(message.message, kNuMessageRunEvents);
}

// The invalidator thread is one object shared by all holders, while each holder has a
// force-execute thread of its own. The second round shows that the shared one can be started again
// after a stop.
TEST(WindowSystemHolder, ASecondHolderRestartsTheInvalidatorThreadAndDeletingStopsBoth) {
    NuControlInvalidatorThread& thread = NuGetControlInvalidatorThread();
    for (int round = 0; round < 2; ++round) {
        auto windows = std::make_unique<NuWindows>(nullptr, nullptr, new NuWindowSystemHeadless());
        NuSetWindows(windows.get());
        EXPECT_TRUE(thread.HasSystemThread());
        EXPECT_TRUE(windows->GetForceExecuteThread().HasSystemThread());
        NuControl control;
        control.SetSize(4, 4);
        NuControlInvalidator invalidator(&control);
        // This only marks the control as dirty. The event appears when the invalidator thread
        // makes its next pass, hence the polling below.
        invalidator.InvalidateWhole();
        const auto limit = Clock::now() + std::chrono::seconds(5);
        while (NuGetEventProcessor().CountEvent(&invalidator.GetInvalidateEvent()) == 0 && Clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // At least one, not exactly one: until the event is executed, each further pass may queue
        // another.
        EXPECT_GE(NuGetEventProcessor().CountEvent(&invalidator.GetInvalidateEvent()), 1) << "round " << round;
        NuSetWindows(nullptr);
        windows.reset();
        EXPECT_FALSE(thread.HasSystemThread());
        // Executed inside the round, while the invalidator and its control are still alive; both
        // are destroyed at the end of this block.
        NuGetEventProcessor().ExecuteEvents();
    }
}

// A window system that cannot start.
class RefusingWindowSystem : public NuWindowSystemHeadless {
public:
    // Throws while the NuWindows constructor is running. C++ does not call the destructor of an
    // object whose constructor failed, so any thread or count taken before this point has to be
    // given back by the constructor itself.
    void Initialize(NuWindows*) override {
        throw NuException(NuString("Could not acquire mutex."), kNuErrorGeneral);
    }
};

TEST(WindowSystemHolder, AHolderThatFailsToStartLeavesTheLiveOnesThreadsAlone) {
    NuControlInvalidatorThread& thread = NuGetControlInvalidatorThread();
    auto live = std::make_unique<NuWindows>(nullptr, nullptr, new NuWindowSystemHeadless());
    // Checks the count of holders in both directions. If a failed start lowered it, the thread
    // would stop under the live holder; if a failed start left it raised, the thread would keep
    // running after the last holder is gone.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THROW(NuWindows(nullptr, nullptr, new RefusingWindowSystem()), NuException);
    EXPECT_TRUE(thread.HasSystemThread()) << "the live holder still needs the invalidator thread";
    live.reset();
    EXPECT_FALSE(thread.HasSystemThread()) << "the last live holder stops it";
    live = std::make_unique<NuWindows>(nullptr, nullptr, new NuWindowSystemHeadless());
    EXPECT_TRUE(thread.HasSystemThread());
    live.reset();
    EXPECT_FALSE(thread.HasSystemThread());
}

TEST(WindowSystemHolder, WithTheThreadsSwitchedOffAHolderStartsNoneAndLeavesTheCountAlone) {
    NuControlInvalidatorThread& thread = NuGetControlInvalidatorThread();
    // A process-wide switch that is read when a holder is built. It is set back below, since later
    // holders would otherwise start no threads either.
    NuSetWindowsThreadsStarted(false);
    auto quiet = std::make_unique<NuWindows>(nullptr, nullptr, new NuWindowSystemHeadless());
    EXPECT_FALSE(thread.HasSystemThread());
    EXPECT_FALSE(quiet->GetForceExecuteThread().HasSystemThread());
    NuSetWindowsThreadsStarted(true);
    // A quiet holder is not counted: the next one starts the invalidator,
    // and deleting the quiet one does not stop it under the live one.
    auto live = std::make_unique<NuWindows>(nullptr, nullptr, new NuWindowSystemHeadless());
    EXPECT_TRUE(thread.HasSystemThread());
    EXPECT_TRUE(live->GetForceExecuteThread().HasSystemThread());
    // Each holder has to remember whether it was counted. Going by the switch as it stands now,
    // which is on again, would take away the live holder's share.
    quiet.reset();
    EXPECT_TRUE(thread.HasSystemThread()) << "the live holder still needs the invalidator thread";
    live.reset();
    EXPECT_FALSE(thread.HasSystemThread());
}

class Invalidator : public ::testing::Test {
protected:
    // A 50 x 20 child of the open window, laid out and shown.
    static NuControl* ShownChild(OpenWindow& open) {
        NuControl* child = new NuControl(&open.root);
        child->SetSize(50, 20);
        open.window().LayoutWindow();
        // Takes the paint of the first layout out of the queue, so that it does not mix with what
        // the test counts.
        NuGetWindows()->GetWindowSystem()->ProcessMessages();
        return child;
    }

    WindowsScope scope{true};
};

// Registered after an invalidator, so each pass of the thread has served it
// when the pass reaches the gate: counts the passes and holds each one until
// the test lets it end, so the test, not the period, says how many run.
class PassGate : public NuControlInvalidatorThread::Client {
public:
    // Registers in the body, when all members are initialised, because the thread may call Process
    // at once.
    PassGate() { NuGetControlInvalidatorThread().Register(this); }
    // The order matters: Unregister waits for a running pass, and a held pass ends only once open_
    // is set. Unregistering first would lock up. The mutex is also given back before that, since
    // Process needs it to get out of its wait.
    ~PassGate() {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            open_ = true;
        }
        changed_.notify_all();
        NuGetControlInvalidatorThread().Unregister(this);
    }
    void Process() override {
        std::unique_lock<std::mutex> hold(mutex_);
        // Each call keeps its own pass number, so that it waits for its own release and not for a
        // later one.
        const int pass = ++passes_;
        // Wakes a test thread waiting in WaitForHeldPass. Both directions share one condition
        // variable, so every change notifies all waiters and each looks at its own condition.
        changed_.notify_all();
        changed_.wait(hold, [&] { return open_ || released_ >= pass; });
    }
    // Waits until the thread is held in a pass after the one last released
    // and says how many passes it has begun; the bound only ends a hung run.
    int WaitForHeldPass() {
        std::unique_lock<std::mutex> hold(mutex_);
        // If the time runs out, the old pass count is returned, and the caller's comparison with
        // the expected number fails.
        changed_.wait_for(hold, std::chrono::seconds(60), [&] { return passes_ > released_; });
        return passes_;
    }
    // Lets the held pass end; the next one is held again.
    void Release() {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            // Releases exactly the passes begun so far. Held in pass 3, released_ goes from 2 to
            // 3, so pass 3 ends and pass 4 is held until the next call.
            released_ = passes_;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int passes_ = 0;
    int released_ = 0;
    // Opens the gate for good, so that no pass is held any more while the object is being taken
    // down.
    bool open_ = false;
};

TEST_F(Invalidator, ThousandRequestsInOnePeriodCostOneEventAndOneRepaint) {
    OpenWindow open;
    NuControl* child = ShownChild(open);
    NuControlInvalidator invalidator(child);
    // Declared after the invalidator on purpose: it registers later and so is served later in each
    // pass, and it is destroyed first.
    PassGate gate;
    NuEventProcessor& processor = NuGetEventProcessor();
    processor.ExecuteEvents();
    const int before = child->GetInvalidateCount();
    auto queued = [&] { return processor.CountEvent(&invalidator.GetInvalidateEvent()); };

    // Between two passes the audio thread asks a thousand times.
    int pass = gate.WaitForHeldPass();
    // A result of 0 means that the wait ran out before any pass began.
    ASSERT_GE(pass, 1) << "the invalidator thread runs no pass";
    EXPECT_EQ(queued(), 0) << "nothing was dirty";
    std::thread audio([&] {
        for (int i = 0; i < 1000; ++i)
            invalidator.InvalidateWhole();
    });
    // The pass is held during all of this, so the thread cannot pick up some of the requests early
    // and split them over two events.
    audio.join();
    const NuRect pending = invalidator.GetPendingRect();
    // Rectangles here include their last pixel: a control 50 wide and 20 high covers 0 to 49 and 0
    // to 19.
    EXPECT_EQ(pending.right, 49);
    EXPECT_EQ(pending.bottom, 19);
    EXPECT_EQ(queued(), 0) << "a request queues nothing itself";
    gate.Release();
    // The invalidator is served before the gate, so once the next pass is held its event is
    // already queued and the count stands still.
    ASSERT_EQ(gate.WaitForHeldPass(), ++pass);
    EXPECT_EQ(queued(), 1) << "one pass, one event";

    // Each pass queues one more while the user-interface thread has not
    // taken the rectangle; however many wait, the requests cost one repaint.
    gate.Release();
    ASSERT_EQ(gate.WaitForHeldPass(), ++pass);
    EXPECT_EQ(queued(), 2);
    // Executes both events. The first takes the rectangle and repaints; the second finds nothing
    // pending, so the count goes up by one and not by two.
    processor.ExecuteEvents();
    EXPECT_EQ(child->GetInvalidateCount(), before + 1);
    // An empty rectangle is written with right below left. Equal values would still mean one
    // column of pixels.
    EXPECT_LT(invalidator.GetPendingRect().right, invalidator.GetPendingRect().left);

    // Later passes find nothing dirty: no event, no repaint.
    for (int later = 0; later < 2; ++later) {
        gate.Release();
        ASSERT_EQ(gate.WaitForHeldPass(), ++pass);
        EXPECT_EQ(queued(), 0);
    }
    processor.ExecuteEvents();
    EXPECT_EQ(child->GetInvalidateCount(), before + 1);
    invalidator.SetControl(nullptr);
}

// Without its own repaint the handler only takes the request: the event's
// other handlers mark what changed.
TEST_F(Invalidator, WithoutItsOwnRepaintTheOtherHandlersMarkWhatChanged) {
    OpenWindow open;
    NuControl* child = ShownChild(open);
    NuControlInvalidator invalidator(child);
    invalidator.SetRepaintsPending(false);
    // Needs no body, because only its run counter is used: it stands in for a second handler on
    // the invalidator's event.
    Task other([] {});
    invalidator.GetInvalidateEvent().AddMethodHandler(&other, &Task::Run);
    const int before = child->GetInvalidateCount();
    invalidator.InvalidateWhole();
    // Calls the handlers directly on this thread. The invalidator thread may queue the same event
    // meanwhile, but nothing executes the queue here, so the counts stay exact.
    invalidator.GetInvalidateEvent().Call(nullptr);
    EXPECT_EQ(other.runs.load(), 1);
    EXPECT_EQ(child->GetInvalidateCount(), before);
    EXPECT_LT(invalidator.GetPendingRect().right, invalidator.GetPendingRect().left) << "taken";
    invalidator.SetRepaintsPending(true);
    invalidator.InvalidateWhole();
    invalidator.GetInvalidateEvent().Call(nullptr);
    EXPECT_EQ(child->GetInvalidateCount(), before + 1);
    invalidator.SetControl(nullptr);
}

TEST_F(Invalidator, RequestsWithoutAControlOrAHolderChangeNothing) {
    NuControl control;
    control.SetSize(5, 5);
    NuControlInvalidator none(nullptr);
    none.InvalidateWhole();
    EXPECT_LT(none.GetPendingRect().right, none.GetPendingRect().left);
    NuControlInvalidator invalidator(&control);
    NuWindows* holder = NuGetWindows();
    // Takes the holder away for a moment. Without one the invalidator is inactive and drops
    // requests instead of keeping them for later.
    NuSetWindows(nullptr);
    EXPECT_FALSE(invalidator.IsActive());
    invalidator.InvalidateWhole();
    EXPECT_LT(invalidator.GetPendingRect().right, invalidator.GetPendingRect().left);
    NuSetWindows(holder);
    EXPECT_TRUE(invalidator.IsActive());
    // A later request replaces, never merges.
    invalidator.InvalidateRect(NuRect{10, 10, 20, 20});
    // A merged rectangle would still reach to 20 on the right; the 3 checked below shows that the
    // first request is gone.
    invalidator.InvalidateRect(NuRect{1, 2, 3, 4});
    EXPECT_EQ(invalidator.GetPendingRect().left, 1);
    EXPECT_EQ(invalidator.GetPendingRect().right, 3);
    invalidator.SetControl(nullptr);
}

// Holds the thread inside its pass until released.
class BlockingClient : public NuControlInvalidatorThread::Client {
public:
    void Process() override {
        // Set before the wait, so that a test seeing it knows the thread is in the middle of a
        // pass and will stay there.
        inside = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
};

TEST_F(Invalidator, OneDestroyedDuringAPassLeavesAfterIt) {
    NuControlInvalidatorThread& thread = NuGetControlInvalidatorThread();
    BlockingClient blocker;
    // Needs no control: what is tested is its membership in the thread's list of clients.
    auto* invalidator = new NuControlInvalidator(nullptr);
    thread.Register(&blocker);
    const auto limit = Clock::now() + std::chrono::seconds(5);
    while (!blocker.inside && Clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(blocker.inside);
    std::atomic<bool> destroyed{false};
    std::thread destroyer([&] {
        // Must not return while the thread may still be walking its clients, or the pass could go
        // on to call a deleted object. It runs on a thread of its own because this one has to
        // release the pass.
        delete invalidator;
        destroyed = true;
    });
    // Gives a destructor that does not wait enough time to finish, so that the check below would
    // notice it.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(destroyed) << "waits for the running pass";
    blocker.release = true;
    destroyer.join();
    EXPECT_TRUE(destroyed);
    // The blocker lives on the stack, so it has to leave the thread's list before the test
    // returns. Its release flag stays set, so no later pass is held.
    thread.Unregister(&blocker);
}

// What the headless form synthesises: the control sees its ticks, its focus
// changes and the mouse leaving.
class Recorder : public NuWindow {
public:
    using NuWindow::NuWindow;
    void OnTimer() override { ++ticks; }
    // Counts the mouse leaving: a dispatched leave message shows up here as a call to release the
    // capture.
    void ReleaseMouseCapture() override { ++leaves; }
    // Notes 1 for focus gained and 0 for focus lost, in order of arrival, then hands every event
    // on to NuControl's version.
    bool ProcessEvent(const NuSystemEvent& event) override {
        if (event.kind == NuSystemEvent::Focus)
            focus.push_back(event.focusGained != 0 ? 1 : 0);
        return NuControl::ProcessEvent(event);
    }
    int ticks = 0;
    int leaves = 0;
    std::vector<int> focus;
};

struct RecordedWindow {
    RecordedWindow(NuWindowSystemHeadless& system, int32_t x, int32_t y) {
        NuWindow::Create(root, nullptr, NuString("recorded"), 0, x, y, 100, 50);
        // Kept where the test puts it.
        root.SetWindowFlag(NuControl::kMoveToScreenCenter, false);
        root.SetMinClientSize(100, 50);
        // Creates the native window directly, without a frame, so its place on the headless screen
        // is exactly the given position. The mouse tests rely on that.
        system.CreateNativeWindow(window(), NuString("recorded"), false, NuPoint{x, y}, NuSize{100, 50});
    }
    NuWindow& window() { return *root.GetOwnWindow(); }
    Recorder root;
};

class HeadlessSynthesis : public ::testing::Test {
protected:
    HeadlessSynthesis() { system.SetClockForTest(0xFFFFFFF0u); }  // the ticks cross the wrap
    ~HeadlessSynthesis() override { system.Drain(); }
    // Unlike Drain, this dispatches each message, so timers and focus changes reach the Recorder.
    // Messages posted by a dispatch are taken in the same call.
    std::vector<NuQueuedMessage> Take() {
        std::vector<NuQueuedMessage> taken;
        NuQueuedMessage message;
        while (system.Peek(message)) {
            taken.push_back(message);
            system.Dispatch(message);
        }
        return taken;
    }
    WindowsScope scope{true};
    NuWindowSystemHeadless& system = *dynamic_cast<NuWindowSystemHeadless*>(&scope.System());
};

TEST_F(HeadlessSynthesis, TimersFireThroughTheQueueOnTheTestClock) {
    RecordedWindow open(system, 0, 0);
    Take();
    system.SetTimer(open.root, 30);
    // The interval is 30 and the times add up to 29, 30, 40, 60, 155, 184 and 185. The late tick
    // at 155 stands for all those missed, and the next one is due 30 after it, at 185. On a fixed
    // grid it would already have come at 180.
    const struct {
        uint32_t advance;
        int ticks;
    } steps[] = {{29, 0}, {1, 1}, {10, 1}, {20, 2}, {95, 3} /* missed ticks coalesce */, {29, 3}, {1, 4}};
    for (const auto& step : steps) {
        system.AdvanceClock(step.advance);
        const std::vector<NuQueuedMessage> taken = Take();
        for (const NuQueuedMessage& message : taken) {
            EXPECT_EQ(message.message, kNuMessageTimer);
            EXPECT_EQ(message.window, open.window().GetNativeHandle());
            EXPECT_EQ(message.wParam, open.window().GetTimerId(open.root));
        }
        EXPECT_EQ(open.root.ticks, step.ticks) << step.advance;
    }
    // Restarted: a whole new interval; stopped and hidden: nothing more.
    system.AdvanceClock(20);
    // Restarted 20 into the interval: 20 more bring nothing, though 40 have passed since the last
    // tick, and another 10 complete the new 30.
    system.SetTimer(open.root, 30);
    system.AdvanceClock(20);
    EXPECT_TRUE(Take().empty());
    system.AdvanceClock(10);
    Take();
    EXPECT_EQ(open.root.ticks, 5);
    system.SetTimer(open.root, 0);
    system.AdvanceClock(100);
    EXPECT_TRUE(Take().empty());
    system.SetTimer(open.root, 10);
    // Stops the timer together with the native window. There is no call to SetTimer with 0 in
    // between.
    system.DestroyNativeWindow(open.window());
    system.AdvanceClock(100);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(open.root.ticks, 5);
}

TEST_F(HeadlessSynthesis, ADestroyedControlsTimerPostsNothing) {
    RecordedWindow open(system, 0, 0);
    Take();  // the first layout's paint
    auto* child = new Recorder(&open.root);
    system.SetTimer(*child, 10);
    system.AdvanceClock(5);
    // Deleted halfway through its interval; the clock then passes the moment at which the tick was
    // due.
    delete child;
    system.AdvanceClock(10);
    EXPECT_TRUE(Take().empty());
}

TEST_F(HeadlessSynthesis, ActivationMovesTheFocusWithKillThenSet) {
    RecordedWindow a(system, 0, 0);
    RecordedWindow b(system, 200, 0);
    Take();
    system.Activate(a.window());
    std::vector<NuQueuedMessage> taken = Take();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].message, kNuMessageSetFocus);
    // The wParam of a focus message names the other window of the change; 0 means there was none.
    EXPECT_EQ(taken[0].wParam, 0u);
    EXPECT_EQ(a.root.focus, std::vector<int>{1});
    system.Activate(a.window());
    EXPECT_TRUE(Take().empty()) << "already in front";

    system.Activate(b.window());
    taken = Take();
    // The loser is told before the winner, and each message carries the handle of the other
    // window.
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].message, kNuMessageKillFocus);
    EXPECT_EQ(taken[0].window, a.window().GetNativeHandle());
    EXPECT_EQ(taken[0].wParam, reinterpret_cast<uintptr_t>(b.window().GetNativeHandle()));
    EXPECT_EQ(taken[1].message, kNuMessageSetFocus);
    EXPECT_EQ(taken[1].window, b.window().GetNativeHandle());
    EXPECT_EQ(taken[1].wParam, reinterpret_cast<uintptr_t>(a.window().GetNativeHandle()));
    EXPECT_EQ(a.root.focus, (std::vector<int>{1, 0}));
    EXPECT_EQ(b.root.focus, std::vector<int>{1});
    EXPECT_EQ(system.GetForegroundControl(), &b.window());

    // The window in front goes: the next one is told of no previous window.
    system.DestroyNativeWindow(b.window());
    EXPECT_EQ(system.GetForegroundControl(), nullptr);
    system.Activate(a.window());
    taken = Take();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].message, kNuMessageSetFocus);
    EXPECT_EQ(taken[0].wParam, 0u);
}

TEST_F(HeadlessSynthesis, OneMouseLeaveWhenTheMouseLeavesATrackedWindow) {
    RecordedWindow a(system, 0, 0);  // screen 0..99 x 0..49
    RecordedWindow b(system, 200, 0);
    Take();
    system.SetMouse(NuPoint{10, 10}, 0);
    system.TrackMouseLeave(a.window(), true);
    EXPECT_TRUE(system.IsTrackingMouseLeave(a.window()));
    EXPECT_FALSE(system.IsTrackingMouseLeave(b.window()));
    // The window covers 0 to 99 and 0 to 49, so this is its last pixel, and the step to x = 100
    // below is the first one outside.
    system.SetMouse(NuPoint{99, 49}, 0);  // still inside
    EXPECT_TRUE(Take().empty());
    system.SetMouse(NuPoint{100, 49}, 0);
    std::vector<NuQueuedMessage> taken = Take();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].message, kNuMessageMouseLeave);
    EXPECT_EQ(taken[0].window, a.window().GetNativeHandle());
    EXPECT_EQ(a.root.leaves, 1);
    EXPECT_FALSE(system.IsTrackingMouseLeave(a.window())) << "one message ends the tracking";
    system.SetMouse(NuPoint{300, 300}, 0);
    EXPECT_TRUE(Take().empty());

    // Tracking turned off again, or a cursor move by the program.
    system.SetMouse(NuPoint{10, 10}, 0);
    system.TrackMouseLeave(a.window(), true);
    system.TrackMouseLeave(a.window(), false);
    system.SetMouse(NuPoint{150, 10}, 0);
    EXPECT_TRUE(Take().empty());
    system.SetMouse(NuPoint{10, 10}, 0);
    system.TrackMouseLeave(a.window(), true);
    // The point is relative to the given window: (5, 5) in the window at x = 200 is (205, 5) on
    // the screen, outside the tracked one.
    EXPECT_TRUE(system.SetCursorPos(b.window(), NuPoint{5, 5}));
    EXPECT_EQ(Take().size(), 1u);
    EXPECT_EQ(a.root.leaves, 2);
    // Counts the three calls that turned tracking on, not the one that turned it off.
    EXPECT_EQ(system.GetMouseLeaveRequestCount(), 3);
}

TEST_F(HeadlessSynthesis, AShapeKeepsTheMaskPixelsAtOrAboveTheThreshold) {
    RecordedWindow open(system, 10, 10);  // 100 x 50
    struct Case {
        const char* name;
        uint8_t coverage[4];  // 2 x 2, row by row
        int kept;
    };
    // In the second case 100 stays and 99 goes, so the threshold itself belongs to the shape. The
    // last case gives a shape with no pixels at all, which differs from having no shape.
    for (const Case& c : {Case{"one left out", {0, 255, 255, 255}, 3}, Case{"at and below 100", {100, 99, 255, 1}, 2},
                          Case{"all out", {0, 0, 0, 0}, 0}}) {
        SCOPED_TRACE(c.name);
        NuAlphaMask mask;
        mask.Create(2, 2);
        for (int32_t i = 0; i < 4; ++i)
            mask.SetCoverage(i % 2, i / 2, c.coverage[i]);
        system.SetShape(open.window(), &mask);
        int kept = 0;
        for (int32_t i = 0; i < 4; ++i) {
            const bool in = system.IsInShape(open.window(), i % 2, i / 2);
            EXPECT_EQ(in, c.coverage[i] >= NuWindowSystem::kShapeThreshold) << i;
            kept += in ? 1 : 0;
        }
        EXPECT_EQ(kept, c.kept);
        // Outside the 2 x 2 mask although well inside the window, which is 100 wide: pixels the
        // mask does not cover are not part of the shape.
        EXPECT_FALSE(system.IsInShape(open.window(), 2, 0)) << "the shape ends with the mask";
    }
    // A null mask removes the shape, and the whole window rectangle counts again.
    system.SetShape(open.window(), nullptr);
    EXPECT_TRUE(system.IsInShape(open.window(), 0, 0));
    EXPECT_TRUE(system.IsInShape(open.window(), 99, 49));
    EXPECT_FALSE(system.IsInShape(open.window(), 100, 0));
    EXPECT_FALSE(system.IsInShape(open.window(), -1, 0));
}

TEST_F(HeadlessSynthesis, ADragFrameIsADottedFourPixelBandThatASecondDrawingRemoves) {
    NuBitmap& screen = system.GetScreen();
    screen.Create(NuSize{64, 48}, false);
    // The largest values are 63 * 4 = 252 and 47 * 5 = 235, so each stays within its colour byte.
    // The varied pattern shows up a frame that overwrites pixels instead of inverting them.
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x)
            screen.GetRow(y)[x] = 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 5) << 8 | uint32_t(x ^ y);
    const std::vector<uint32_t> before(screen.GetPixels(), screen.GetPixels() + 64 * 48);
    const auto changed = [&](int32_t x, int32_t y) { return screen.GetRow(y)[x] != before[size_t(y * 64 + x)]; };

    system.DrawDragFrame(nullptr, 5, 6, 20, 15);  // corners (5, 6) and (25, 21)
    for (int32_t y = 0; y < 48; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            // The corners are included and the band is four pixels deep: columns 5 to 8 and 22 to
            // 25, rows 6 to 9 and 18 to 21. Everything beyond it on either side must stay
            // untouched.
            const bool outside = x < 5 || x > 25 || y < 6 || y > 21;
            const bool inside = x > 8 && x < 22 && y > 9 && y < 18;
            if (outside || inside) {
                ASSERT_FALSE(changed(x, y)) << x << ", " << y;
            } else if (changed(x, y)) {
                ASSERT_EQ(screen.GetRow(y)[x], before[size_t(y * 64 + x)] ^ 0x00FFFFFFu) << "colour inverted, alpha kept";
            }
        }
    }
    // Dotted: along each of the four lines every other pixel changes.
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t x = 5 + i; x < 25 - i; ++x) {
            EXPECT_NE(changed(x, 6 + i), changed(x + 1, 6 + i)) << x << " row " << 6 + i;
            EXPECT_NE(changed(x, 21 - i), changed(x + 1, 21 - i)) << x << " row " << 21 - i;
        }
    // Keeps to the rows between the upper and lower bands, 10 to 17, where the left column is not
    // part of a horizontal line.
    for (int32_t y = 10; y < 17; ++y)
        EXPECT_NE(changed(5, y), changed(5, y + 1)) << y;

    // Inverting the same pixels twice gives the first colour back, so a frame is removed by
    // drawing it again.
    system.DrawDragFrame(nullptr, 5, 6, 20, 15);
    EXPECT_EQ(std::vector<uint32_t>(screen.GetPixels(), screen.GetPixels() + 64 * 48), before);

    // Moving a frame: old and new drawn in turn, and frames cut by the
    // screen's edge, leave the screen as it was once each is drawn twice.
    system.DrawDragFrame(nullptr, 5, 6, 20, 15);
    system.DrawDragFrame(nullptr, 7, 9, 20, 15);
    system.DrawDragFrame(nullptr, 5, 6, 20, 15);
    // Reaches from x = -3 to 77 and down to y = 70 on a screen of 64 x 48, so it is cut on the
    // left, right and bottom.
    system.DrawDragFrame(nullptr, -3, 40, 80, 30);
    system.DrawDragFrame(nullptr, 7, 9, 20, 15);
    system.DrawDragFrame(nullptr, -3, 40, 80, 30);
    // The corners are (30, 30) and (32, 31). One pixel further in, the top would be 31 and the
    // bottom 30, so the inner rectangles have no area left.
    system.DrawDragFrame(nullptr, 30, 30, 2, 1);  // nested rectangles that turn inside out
    system.DrawDragFrame(nullptr, 30, 30, 2, 1);
    EXPECT_EQ(std::vector<uint32_t>(screen.GetPixels(), screen.GetPixels() + 64 * 48), before);
    // One drawing and its removal, six for the overlapping frames and two for the tiny one: 2 + 6
    // + 2 = 10.
    EXPECT_EQ(system.GetDragFrameCount(), 10);
}

TEST_F(HeadlessSynthesis, TheCursorGivenLastIsCurrentAndANullOneChangesNothing) {
    EXPECT_EQ(system.GetCurrentCursor(), nullptr);
    auto* image = new NuBitmap();
    image->Create(NuSize{4, 4}, false);
    NuCursor arrow(image, 1, 2, 128);
    system.SetCursor(nullptr, &arrow, kStdCursorArrow);
    EXPECT_EQ(system.GetCurrentCursor(), &arrow);
    EXPECT_EQ(system.GetCursorKind(), kStdCursorArrow);
    // The null cursor leaves the arrow as the current one, but the kind passed with it is still
    // recorded.
    system.SetCursor(nullptr, nullptr, kStdCursorIBeam);
    EXPECT_EQ(system.GetCurrentCursor(), &arrow);
    EXPECT_EQ(system.GetCursorKind(), kStdCursorIBeam);
}

}  // namespace
