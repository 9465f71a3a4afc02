// The portable window procedure over Win32 message numbers, on both builds:
// rows of (message, wParam, lParam) and the event or result they give.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "core/message_loop_counter.h"
#include "ui/input/system_event.h"
#include "ui/window/control.h"
#include "ui/window/message_loops.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

// Records every event routed to the root; takes what it is told to.
class Root : public NuWindow {
public:
    // Only the kinds the window procedure makes; the control layer's own
    // (mouse enter and leave, focus, hidden) are not recorded.
    bool ProcessEvent(const NuSystemEvent& event) override {
        // The last comparison depends on the enumeration's order: CollapseChanged and whatever
        // follows it are left out as well.
        if (event.kind == NuSystemEvent::MouseEnter || event.kind == NuSystemEvent::MouseLeave ||
            event.kind == NuSystemEvent::FocusGained || event.kind == NuSystemEvent::FocusLost ||
            event.kind >= NuSystemEvent::CollapseChanged)
            return false;
        events.push_back(event);
        // Each kind is a bit number, so a test can take one kind and refuse the others; this needs
        // kinds below 32.
        return takeKinds & (1u << event.kind);
    }
    // This override and the next count the call and do not pass it on to the base class.
    void LoseMouseCapture() override { ++captureLost; }
    void ReleaseMouseCapture() override { ++mouseLeft; }
    bool OnDropFiles(const NuArray<NuString>& names) override {
        // Starts afresh, so the list shows the latest drop alone.
        dropped.clear();
        for (const NuString& name : names)
            dropped.push_back(name);
        return true;
    }

    uint32_t takeKinds = 0;
    std::vector<NuSystemEvent> events;
    std::vector<NuString> dropped;
    int captureLost = 0;
    int mouseLeft = 0;
};

// Packs two coordinates into an lParam, x in the low word and y in the high word. Each is cut to
// 16 bits first, or the sign of a negative x would spill into y: Point(-5, 9999) gives 0x270FFFFB.
// The size messages use the same layout for width and height.
intptr_t Point(int32_t x, int32_t y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                 static_cast<uint16_t>(x));
}

// Opens a window on the headless window system, so that messages can be handed straight to the
// window procedure with a scripted mouse, clock and work area.
class Translation : public ::testing::Test {
protected:
    Translation() : frame(NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false)) {
        // Must come before NuWindow::Create and Open, so that the window belongs to this headless
        // system.
        NuSetWindows(&windows);
        NuWindow::Create(root, nullptr, NuString("test"), 0, 0, 0, 300, 200);
        root.SetMinClientSize(300, 200);
        // The answers here are the translation's own, not the routing's.
        root.GetFlags().dragOnBackgroundOnly = false;
        window().SetParentHandle(frame, 0);
        window().Open();
        // The first layout's paint is done before the tests script theirs.
        system->ProcessMessages();
        // A fixed clock makes the time-dependent answers the same on every run.
        system->SetClockForTest(5000);
    }
    ~Translation() override {
        window().Hide();
        NuNativeWindow::DestroyFrame(frame);
        NuSetWindows(nullptr);
    }
    NuWindow& window() { return *root.GetOwnWindow(); }
    // Delivers at once, without the queue, and returns the answer: either a result, or useDefault
    // when the default procedure should go on.
    NuWindowMessageAnswer Send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
        return system->Deliver(window(), message, wParam, lParam);
    }

    void* frame;
    // Members are built in the order written, so `system` has to stand before `windows`, which
    // receives it. `root` comes last and is therefore destroyed first.
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuWindows windows{nullptr, nullptr, system};
    Root root;
};

TEST_F(Translation, MouseMessagesBecomeEvents) {
    // The mouse messages carry no Alt state in their wParam, so it comes from here and puts 0x20
    // into the modifiers of every row.
    system->SetMouse(NuPoint{35, 45}, NuSystemEvent::kAlt);
    const struct {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
        int32_t kind;
        int32_t x, y;
        // The wParam bits are reordered. For 516 with 0x2 | 0x8, right button and control, the
        // result is 0x34: Alt 0x20, control 0x10 and right button 0x04. Shift, 0x4 in wParam,
        // becomes 0x40.
        uint8_t modifiers;
        // The wheel distance is the high word of wParam read as a signed number, so 0xFF88 gives
        // -120. It is zero for the other messages.
        int32_t value;
    } rows[] = {
        {513, 0x1, Point(10, 20), NuSystemEvent::LeftDown, 10, 20, 0x21, 0},
        {514, 0x0, Point(11, 21), NuSystemEvent::LeftUp, 11, 21, 0x20, 0},
        {516, 0x2 | 0x8, Point(12, 22), NuSystemEvent::RightDown, 12, 22, 0x34, 0},
        {517, 0x4, Point(13, 23), NuSystemEvent::RightUp, 13, 23, 0x60, 0},
        {519, 0x10, Point(14, 24), NuSystemEvent::MiddleDown, 14, 24, 0x22, 0},
        {520, 0x0, Point(15, 25), NuSystemEvent::MiddleUp, 15, 25, 0x20, 0},
        {512, 0x1 | 0x4, Point(16, 26), NuSystemEvent::MouseMove, 16, 26, 0x61, 0},
        // The wheel: the mouse inside the window, not the message's screen
        // coordinates.
        {522, static_cast<uintptr_t>(static_cast<uint16_t>(-120)) << 16, Point(900, 900), NuSystemEvent::MouseWheel,
         35, 45, 0x20, -120},
        {522, static_cast<uintptr_t>(240) << 16, Point(900, 900), NuSystemEvent::MouseWheel, 35, 45, 0x20, 240},
    };
    for (const auto& row : rows) {
        root.events.clear();
        Send(row.message, row.wParam, row.lParam);
        ASSERT_EQ(root.events.size(), 1u) << row.message;
        const NuSystemEvent& e = root.events[0];
        EXPECT_EQ(e.kind, row.kind) << row.message;
        EXPECT_EQ(e.x, row.x) << row.message;
        EXPECT_EQ(e.y, row.y) << row.message;
        EXPECT_EQ(e.modifiers, row.modifiers) << row.message;
        EXPECT_EQ(e.value, row.value) << row.message;
    }
}

TEST_F(Translation, AnUntakenDoubleClickArrivesAgainAsAPress) {
    system->SetMouse(NuPoint{7, 8}, 0x1);
    const struct {
        uint32_t message;
        int32_t doubleKind;
        int32_t pressKind;
    } rows[] = {
        {515, NuSystemEvent::LeftDoubleClick, NuSystemEvent::LeftDown},
        {518, NuSystemEvent::RightDoubleClick, NuSystemEvent::RightDown},
        {521, NuSystemEvent::MiddleDoubleClick, NuSystemEvent::MiddleDown},
    };
    for (const auto& row : rows) {
        root.events.clear();
        root.takeKinds = 0;
        EXPECT_EQ(Send(row.message, 0, Point(7, 8)).result, 0);
        // Two events from one message: the double click is offered first, and since nobody takes
        // it, a press at the same point follows.
        ASSERT_EQ(root.events.size(), 2u);
        EXPECT_EQ(root.events[0].kind, row.doubleKind);
        EXPECT_EQ(root.events[1].kind, row.pressKind);
        EXPECT_EQ(root.events[1].x, 7);
        root.events.clear();
        // Takes the double click alone; a press sent after it would still be recorded and fail the
        // count.
        root.takeKinds = 1u << row.doubleKind;
        EXPECT_EQ(Send(row.message, 0, Point(7, 8)).result, 1);
        EXPECT_EQ(root.events.size(), 1u) << "taken: no second press";
    }
}

TEST_F(Translation, KeysAndCharactersOnlyWhileKeyboardInputIsOn) {
    system->SetMouse(NuPoint{3, 4}, NuSystemEvent::kShift);
    const struct {
        uint32_t message;
        uintptr_t wParam;
        int32_t kind;
        int32_t key;
        // Characters are cut to 16 bits, so 0x100E4 arrives as 0xE4, with the key left at zero.
        char16_t character;
    } rows[] = {
        {256, 37, NuSystemEvent::KeyDown, 37, 0},  {260, 18, NuSystemEvent::KeyDown, 18, 0},
        {257, 37, NuSystemEvent::KeyUp, 37, 0},    {261, 18, NuSystemEvent::KeyUp, 18, 0},
        {258, 0x100E4, NuSystemEvent::Character, 0, 0xE4},
    };
    for (const auto& row : rows) {
        root.events.clear();
        root.takeKinds = 0;
        EXPECT_TRUE(Send(row.message, row.wParam, 0).useDefault) << "not taken: the default procedure";
        ASSERT_EQ(root.events.size(), 1u);
        EXPECT_EQ(root.events[0].kind, row.kind);
        EXPECT_EQ(root.events[0].key, row.key);
        EXPECT_EQ(root.events[0].character, row.character);
        EXPECT_EQ(root.events[0].modifiers, NuSystemEvent::kShift);
        root.takeKinds = ~0u;
        EXPECT_FALSE(Send(row.message, row.wParam, 0).useDefault);
    }
    // The first flag turns keyboard input off. The messages are then swallowed with a result of 0
    // and not left to the default procedure, which could still act on them.
    system->SetInputFlags(true, false);
    root.events.clear();
    for (const auto& row : rows) {
        const NuWindowMessageAnswer answer = Send(row.message, row.wParam, 0);
        EXPECT_FALSE(answer.useDefault);
        EXPECT_EQ(answer.result, 0);
    }
    EXPECT_TRUE(root.events.empty());
    // The second flag does the same for the mouse, including the leave message 675, which
    // otherwise reaches ReleaseMouseCapture.
    system->SetInputFlags(false, true);
    Send(513, 0, Point(1, 1));
    Send(675, 0, 0);
    EXPECT_TRUE(root.events.empty());
    EXPECT_EQ(root.mouseLeft, 0);
}

TEST_F(Translation, SizesHitTestErasingAndClose) {
    Send(5, 0, Point(640, 480));
    EXPECT_EQ(root.GetWidth(), 640);
    EXPECT_EQ(root.GetHeight(), 480);
    // Maximised by the system: onto the work area instead.
    system->SetWorkArea(NuRect{0, 0, 1023, 767});
    Send(5, 2, Point(10, 10));
    EXPECT_EQ(root.GetWidth(), 1024);
    EXPECT_EQ(root.GetHeight(), 768);
    Send(5, 1, Point(10, 10));
    EXPECT_EQ(root.GetWidth(), 1024) << "minimised: nothing";

    root.SetMinimalSize(100, 50);
    root.SetResizable(false, true);
    root.SetMaximalSize(NuControl::kUnlimited, 400);
    // Message 532 passes a pointer to left, top, right and bottom, and the answer is written into
    // the same four numbers. The width is fixed, so right becomes 10 + 101; the height of 880
    // exceeds the maximum of 400, so bottom becomes 20 + 401.
    int32_t edges[4] = {10, 20, 500, 900};
    Send(532, 0, reinterpret_cast<intptr_t>(edges));
    EXPECT_EQ(edges[2], 10 + 101) << "not resizable: exactly minimal + 1";
    EXPECT_EQ(edges[3], 20 + 401);
    int32_t small[4] = {0, 0, 5, 5};
    root.SetResizable(true, true);
    Send(532, 0, reinterpret_cast<intptr_t>(small));
    EXPECT_EQ(small[2], 101);
    EXPECT_EQ(small[3], 51);

    // Every point counts as client area (HTCLIENT is 1), even one far outside the window.
    EXPECT_EQ(Send(132, 0, Point(-5, 9999)).result, 1);
    EXPECT_EQ(Send(20, 0, 0).result, 1);
    EXPECT_EQ(Send(2, 0, 0).result, 1);
    EXPECT_TRUE(Send(274, 0, 0).useDefault);
    EXPECT_TRUE(Send(0x0400 + 50, 0, 0).useDefault);

    // Close of a shown window ends its modal loop through a 1024.
    system->Drain();
    window().SetShownFlag(true);
    Send(16, 0, 0);
    NuQueuedMessage message;
    ASSERT_TRUE(system->Peek(message));
    EXPECT_EQ(message.message, kNuMessageEndModal);
    EXPECT_EQ(message.lParam, reinterpret_cast<intptr_t>(&window()));
    // The flag was set by hand and is cleared again before the fixture hides the window.
    window().SetShownFlag(false);
}

TEST_F(Translation, FocusCaptureLeaveAndDrops) {
    Send(7, 0, 0);
    ASSERT_EQ(root.events.size(), 1u);
    EXPECT_EQ(root.events[0].kind, NuSystemEvent::Focus);
    EXPECT_EQ(root.events[0].focusGained, 1);
    EXPECT_EQ(system->GetForegroundControl(), &window());

    // Another framework window of the list takes the focus; a foreign handle
    // gives no window.
    Root otherRoot;
    NuWindow::Create(otherRoot, nullptr, NuString("other"), 0, 0, 0, 10, 10);
    otherRoot.GetOwnWindow()->SetParentHandle(frame, 0);
    otherRoot.GetOwnWindow()->Open();
    root.events.clear();
    // For message 8 the wParam is the handle of the window that gains the focus. It is looked up
    // among the framework's windows, so the made-up 0x1234 below ends in null.
    Send(8, reinterpret_cast<uintptr_t>(otherRoot.GetOwnWindow()->GetNativeHandle()), 0);
    Send(8, 0x1234, 0);
    ASSERT_EQ(root.events.size(), 2u);
    EXPECT_EQ(root.events[0].focusGained, 0);
    EXPECT_EQ(root.events[0].otherWindow, otherRoot.GetOwnWindow());
    EXPECT_EQ(root.events[1].otherWindow, nullptr);
    // Hidden before its root goes out of scope at the end of the test.
    otherRoot.GetOwnWindow()->Hide();

    // Losing the focus to a mixer window takes the activation back.
    window().SetShownFlag(true);
    // The text under the mouse decides: with MIXER in it the focus loss gives no event, while the
    // same message over "Arranger" gives one.
    system->SetTextUnderMouse(NuString("Track MIXER 2"));
    root.events.clear();
    Send(8, 0, 0);
    EXPECT_TRUE(root.events.empty());
    system->SetTextUnderMouse(NuString("Arranger"));
    Send(8, 0, 0);
    EXPECT_EQ(root.events.size(), 1u);
    window().SetShownFlag(false);

    Send(533, 0, 0);
    EXPECT_EQ(root.captureLost, 1);
    Send(675, 0, 0);
    EXPECT_EQ(root.mouseLeft, 1);

    root.SetAcceptsFiles(true);
    // The 2 is the index of the name that cannot be read. Names 0 and 1 are delivered, and nothing
    // from there on.
    system->SetDroppedFiles({NuString("/a.wav"), NuString("/b.wav"), NuString("/c.wav")}, 2);
    const NuWindowMessageAnswer answer = Send(563, 1, 0);
    EXPECT_FALSE(answer.useDefault);
    ASSERT_EQ(root.dropped.size(), 2u) << "the list stops at the first unreadable name";
    EXPECT_EQ(root.dropped[1], NuString("/b.wav"));
    root.SetAcceptsFiles(false);
    system->SetDroppedFiles({NuString("/a.wav")});
    EXPECT_TRUE(Send(563, 1, 0).useDefault) << "nobody takes files";
}

TEST_F(Translation, APressJustAfterAHideIsDroppedAlsoAcrossTheClockWrap) {
    // The second start lies 64 ticks before the 32-bit clock wraps, so 99 ticks later it reads 35.
    // The elapsed time must be taken as an unsigned difference, which is 99 in both rounds.
    for (const uint32_t start : {5000u, 0xFFFFFFC0u}) {
        system->SetClockForTest(start);
        system->Hide(window());
        system->SetClockForTest(static_cast<uint32_t>(start + 99));
        root.events.clear();
        root.takeKinds = 0;
        // Presses, releases and the wheel are answered as handled but never reach the root.
        EXPECT_EQ(Send(513, 0, Point(5, 5)).result, 1);
        EXPECT_EQ(Send(514, 0, Point(5, 5)).result, 1);
        EXPECT_EQ(Send(522, 0, Point(5, 5)).result, 1);
        Send(512, 0, Point(6, 6));
        ASSERT_EQ(root.events.size(), 1u) << "a move passes";
        EXPECT_EQ(root.events[0].kind, NuSystemEvent::MouseMove);
        // At exactly 100 ticks the block is over, and the press arrives as the second event after
        // the move.
        system->SetClockForTest(static_cast<uint32_t>(start + 100));
        EXPECT_EQ(Send(513, 0, Point(5, 5)).result, 0);
        EXPECT_EQ(root.events.size(), 2u);
        EXPECT_FALSE(windows.IsMouseBlocked());
    }
}

TEST_F(Translation, AnotherThreadInsideACountedSectionHoldsEveryMessageBack) {
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::thread other([&] {
        NuMessageLoopCounter counting(system->GetLoopOwner(), false);
        inside = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // Waits until the other thread really holds the counter; sent earlier, the messages could be
    // handled normally.
    while (!inside)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    system->Drain();
    const int32_t paints = system->GetPaintCount(window());
    EXPECT_EQ(Send(513, 0, Point(5, 5)).result, 1);
    EXPECT_TRUE(root.events.empty());
    // The paint is answered but not carried out: the whole window stays in the update region,
    // whose right edge is its last pixel, hence the width minus one.
    EXPECT_EQ(Send(15, 0, 0).result, 1);
    EXPECT_EQ(system->GetUpdateRegion(window()).right, root.GetWidth() - 1) << "the paint comes again";
    release = true;
    // After the join the counter is gone for certain, so the paint message still waiting can be
    // dispatched.
    other.join();
    NuQueuedMessage message;
    ASSERT_TRUE(system->Peek(message));
    EXPECT_EQ(message.message, kNuMessagePaint);
    system->Dispatch(message);
    // Exactly one more paint than before: the one held back was not counted, and it was not lost
    // either.
    EXPECT_EQ(system->GetPaintCount(window()), paints + 1);
}

}  // namespace
