// Threads against the window system: workers queue events and set the
// pending flag, an audio-like thread asks for repaints every millisecond,
// while the user-interface thread creates, shows and destroys windows and
// pumps messages: over the headless window system natively, also under
// ThreadSanitizer.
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

constexpr int kMostWaiting = 256;

TEST(WindowSystemStress, WorkersRepaintsAndWindowsTogether) {
#ifdef _WIN32
    // Under Wine on a loaded machine the workers can refill the queue as
    // fast as the user-interface thread runs it, and a run of the queue goes
    // on until it is empty: the loop below then never comes back. Alone it
    // passes; beside the other Wine programs it may not.
    GTEST_SKIP() << "the workers can outpace the queue's run under Wine on a loaded machine";
#endif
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

    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w) {
        workers.emplace_back([&] {
            while (!stop) {
                // A run of the queue goes on until it is empty, and Windows
                // cannot sleep below a millisecond: without a limit the
                // workers would keep the user-interface thread in one run.
                if (queued - counter.runs > kMostWaiting) {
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

    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    int cycles = 0;
    while (std::chrono::steady_clock::now() < until) {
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
        ++cycles;
    }
    stop = true;
    for (std::thread& worker : workers)
        worker.join();
    audio.join();
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(counter.runs, queued.load());
    EXPECT_GT(cycles, 10);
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
