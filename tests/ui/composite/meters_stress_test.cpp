// A host thread feeds three meters of eight channels at 44.1 kHz through
// the processing path's meter seam while the user-interface thread builds,
// updates, paints and destroys a meters panel again and again. Run under
// the thread sanitizer; the audio thread must never reach a GUI lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "core/erw_lock.h"
#include "effect/peak_meter_feed.h"
#include "tests/ui/composite/meters_test_panel.h"
#include "tests/ui/controls/textured_fixture.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/static_axis.h"

namespace {

constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 64;
constexpr int32_t kChannels = 8;
constexpr int32_t kBuilds = 100;

// Empty subclass: it only gives the tests below their own suite name, while the root control and
// style come from the textured base.
class MetersStress : public textured_test::Textured {};

// Paints all kChannelCount bars into the one drawer, the style's part first and the bar's own
// content second. The drawer is passed in, so no window or paint message is involved.
void PaintMeter(NuStyle& style, NuPeakMeter::Item& meter, NuDrawer& drawer) {
    for (int32_t i = 0; i < NuPeakMeter::kChannelCount; ++i) {
        NuBarMeter* bar = meter.GetBar(i);
        style.PaintControl(bar, drawer);
        bar->PaintContent(drawer);
    }
}

}  // namespace

// The state and its feeds outlive all the panels. The host thread writes to them without a break
// while each panel only binds its meters to them and lets go again, so building and destroying
// overlap with feeding.
TEST_F(MetersStress, BuildingAndDestroyingThePanelNeverMakesTheAudioThreadWait) {
    NuPeakMeterFeeds meters;
    meters.state.shownChannels = kChannels;
    meters.state.totalChannels = kChannels;
    NuAdapterMeter* input = &meters.feeds[0];
    NuAdapterMeter* output = &meters.feeds[2];
    NuAdapterMeter* reduction = &meters.feeds[3];
    // The set-up runs before the host thread starts, so nothing else touches the feeds here.
    for (NuAdapterMeter* meter : {input, output, reduction}) {
        meter->SetChannelCount(kChannels);
        meter->SetSampleRate(kRate, nullptr);
        meter->ResetLevels();
    }

    std::atomic<bool> done{false};
    std::atomic<int64_t> blocks{0};
    // The counter is shared by the whole process, so the test compares against this starting value
    // rather than against zero.
    const int32_t attemptsBefore = NuERWLock::GetRealTimeAttemptCount();
    std::thread host([&] {
        NuERWLock::MarkRealTimeThread(true);
        std::vector<std::vector<float>> samples(kChannels, std::vector<float>(kBlock));
        const auto start = std::chrono::steady_clock::now();
        int64_t n = 0;
        while (!done.load()) {
            for (int32_t c = 0; c < kChannels; ++c) {
                for (int32_t i = 0; i < kBlock; ++i)
                    samples[c][i] = static_cast<float>(0.9 * std::sin(0.01 * (n * kBlock + i) * (c + 1)));
                // The same samples reach the meters by two routes: this peak is handed to two of
                // them, while the output feed measures the block itself.
                const double peak = NuPeakMeter::Levels::BlockPeak(samples[c].data(), kBlock);
                input->SetLevel(c, peak, kBlock);
                output->Measure(c, samples[c].data(), kBlock);
                // The samples stay within 0.9, so this gain never falls much below 1 - 0.5 * 0.9 =
                // 0.55. The last check relies on it: the recorded reduction stays near 0.45 at
                // most.
                reduction->SetLevel(c, 1.0 - 0.5 * peak, kBlock);
            }
            for (NuAdapterMeter* meter : {input, output, reduction})
                meter->Commit();
            ++n;
            blocks.store(n);
            // The wake-up time is counted from the start, not from the last block, so the time
            // spent working does not add up to a drift. Block 1 is due after 64 * 1000000 / 44100
            // = 1451 microseconds.
            std::this_thread::sleep_until(start + std::chrono::microseconds(n * kBlock * 1000000 / 44100));
        }
        NuERWLock::MarkRealTimeThread(false);
    });

    // Without one committed block the first build could find a maximum of 0 and fail its check
    // below.
    while (blocks.load() == 0)
        std::this_thread::yield();
    NuBitmap target(NuSize{40, 200}, false);
    NuDrawerToNuBitmap drawer(&target);
    for (int32_t build = 0; build < kBuilds; ++build) {
        NuMetersTestPanel made = NuMetersTestPanel::Build(&root, meters.state);
        root.SetClientControl(made.panel);
        root.SetSize(400, 240);
        root.Layout();
        for (int32_t update = 0; update < 5; ++update) {
            NuMetersTestPanel::Update(meters.state);
            for (NuPeakMeter::Item* meter : {static_cast<NuPeakMeter::Item*>(made.input),
                                             static_cast<NuPeakMeter::Item*>(made.output),
                                             static_cast<NuPeakMeter::Item*>(made.reduction)})
                PaintMeter(*style, *meter, drawer);
        }
        EXPECT_GT(made.output->GetMaximum(), 0.0) << build;
        // The root must let go of the panel before it is deleted, or it would keep a dangling
        // client control for the next build.
        root.SetClientControl(nullptr);
        delete made.panel;
        for (NuPeakMeter::Item* meter : meters.state.meters)
            ASSERT_EQ(meter, nullptr);
    }
    // The host ran alongside the whole time.
    const int64_t fed = blocks.load();
    done.store(true);
    // After the join nothing writes to the levels or the lock counter any more, so the checks
    // below read final values.
    host.join();
    EXPECT_GT(fed, 0);
    EXPECT_EQ(NuERWLock::GetRealTimeAttemptCount(), attemptsBefore);
    EXPECT_GT(meters.state.levels[0].GetMaximum(), 0.5);
    EXPECT_LT(meters.state.levels[3].GetMaximum(), 0.5 + 1e-9);
}
