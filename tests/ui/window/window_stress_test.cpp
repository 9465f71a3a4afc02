// Threads against the window system: workers queue events and set the
// pending flag, an audio-like thread asks for repaints every millisecond,
// while the user-interface thread creates, shows and destroys windows and
// pumps messages: natively (also under ThreadSanitizer) and under Wine.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "core/event.h"
#include "core/event_processor.h"
#include "ui/window/control.h"
#include "ui/window/control_invalidator.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"
#include "ui/window/windows.h"

namespace {

class Counter : public NuEventTarget {
public:
    Counter() { event.AddMethodHandler(this, &Counter::Run); }
    void Run() { ++runs; }
    NuEvent<NuOnNotifyParams, NuHandlerNoAdditionals> event;
    std::atomic<int> runs{0};
};

// Events the workers may queue for each cycle of the user-interface thread.
// A run of the event queue goes on until the queue is empty, also with what
// is queued while it runs; producers without a bound can keep one run going
// for ever. Under Wine a contended critical section changes hands slowly
// (each pass of the global lock between the running thread and the three
// queueing ones costs about a scheduler slice), and three threads queueing
// every 300 us did keep the first run going: the loop below never came back.
constexpr int kPerCycle = 64;
constexpr int kCycles = 200;

TEST(WindowSystemStress, WorkersRepaintsAndWindowsTogether) {
    auto windows = std::make_unique<NuWindows>(nullptr);
    NuWindowSystem* system = windows->GetWindowSystem();
    NuSetWindows(windows.get());
    void* frame = NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false);

    NuControl meter;
    meter.SetSize(40, 100);
    NuControlInvalidator invalidator(&meter);
    Counter counter;
    std::atomic<bool> stop{false};
    std::atomic<int> queued{0};
    std::atomic<int> budget{0};

    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w) {
        workers.emplace_back([&] {
            while (!stop) {
                int left = budget.load();
                if (left <= 0 || !budget.compare_exchange_weak(left, left - 1)) {
                    std::this_thread::yield();
                    continue;
                }
                NuOnNotifyParams params;
                counter.event.Queue(NuGetEventProcessor(), params);
                ++queued;
                NuWindows::SetForceExecutePending();
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
    }
    std::thread audio([&] {
        while (!stop) {
            invalidator.InvalidateWhole();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    // A count of cycles, not a time, so that a slower machine runs as many.
    for (int cycles = 0; cycles < kCycles; ++cycles) {
        budget = kPerCycle;
        auto root = std::make_unique<NuWindow>();
        NuWindow::Create(*root, nullptr, NuString("w"), 0, 0, 0, 50, 50);
        root->SetMinClientSize(50, 50);
        root->GetOwnWindow()->SetParentHandle(frame, 0);
        root->GetOwnWindow()->Open();
        system->Show(*root->GetOwnWindow());
        system->ProcessMessages();
        // Destroyed with force-execute messages possibly still on their way:
        // they must find no window.
        root.reset();
        system->ProcessMessages();
    }
    stop = true;
    for (std::thread& worker : workers)
        worker.join();
    audio.join();
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(counter.runs, queued.load());
    EXPECT_EQ(windows->GetWindowCount(), 0);
    EXPECT_EQ(windows->GetFirstNativeHandle(), nullptr);

    invalidator.SetControl(nullptr);
    NuSetWindows(nullptr);
    windows.reset();
    NuNativeWindow::DestroyFrame(frame);
    NuTakeEventsPending();
    NuGetEventProcessor().ExecuteEvents();
}

}  // namespace
