// A host thread runs the processing path at 44.1 kHz with eight channels
// and three meters ("In", "Out", "R") while the user-interface thread
// builds a meters panel over the layer's shared state, updates and paints
// it, and closes it again, a hundred times. Run under the thread sanitizer;
// the audio thread must never reach a GUI lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "core/erw_lock.h"
#include "tests/effect/effect_fixture.h"
#include "tests/ui/composite/meters_test_panel.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"

namespace {

constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 64;
constexpr int32_t kChannels = 8;
constexpr int32_t kBuilds = 100;

class MetersStress : public NuEffectTest {};

}  // namespace

TEST_F(MetersStress, OpeningAndClosingTheMetersNeverMakesTheAudioThreadWait) {
    NuEffectTestProduct::Configure = [](NuEffectTestProduct& p) {
        p.GetInformation().flags2 |= NuPluginInformation::kProductMeter;
        p.meterValue = 0.5;
    };
    NuTestEffectAdapter adapter(FullEdition());
    adapter.InitializeWith();
    adapter.SetSampleRate(kRate);
    // Surround: eight channels, all of them processed.
    adapter.SetChannelNames(1, true);
    adapter.SetRequestedChannelMode(7);
    for (int32_t c = 0; c < kChannels; ++c)
        adapter.SetRequestedSurroundChannel(c, true);
    adapter.SetChannelCounts(kChannels, kChannels);
    adapter.InitProcessing();
    NuPeakMeter::SharedState& state = *adapter.GetMeterState();
    ASSERT_EQ(state.shownChannels, kChannels);
    NuWindowsScope windows;

    std::vector<std::vector<float>> in(kChannels, std::vector<float>(kBlock));
    std::vector<std::vector<float>> out(kChannels, std::vector<float>(kBlock));
    std::atomic<bool> done{false};
    std::atomic<int64_t> blocks{0};
    const int32_t attemptsBefore = NuERWLock::GetRealTimeAttemptCount();
    std::thread host([&] {
        NuERWLock::MarkRealTimeThread(true);
        float* inputs[2 * NuAudioPlugin::kBusStride] = {};
        float* outputs[NuAudioPlugin::kBusStride] = {};
        const auto start = std::chrono::steady_clock::now();
        int64_t n = 0;
        while (!done.load()) {
            for (int32_t c = 0; c < kChannels; ++c) {
                for (int32_t i = 0; i < kBlock; ++i)
                    in[c][i] = static_cast<float>(0.9 * std::sin(0.01 * (n * kBlock + i) * (c + 1)));
                inputs[c] = in[c].data();
                outputs[c] = out[c].data();
            }
            adapter.ProcessHostBuffers(inputs, outputs, kBlock, true);
            blocks.store(++n);
            std::this_thread::sleep_until(start + std::chrono::microseconds(n * kBlock * 1000000 / 44100));
        }
        NuERWLock::MarkRealTimeThread(false);
    });

    NuBitmap target(NuSize{40, 200}, false);
    NuDrawerToNuBitmap drawer(&target);
    for (int32_t build = 0; build < kBuilds; ++build) {
        NuMetersTestPanel made = NuMetersTestPanel::Build(nullptr, state);
        made.panel->SetSize(400, 240);
        made.panel->Layout();
        adapter.GetMeterInvalidator()->SetControl(made.panel);
        const int64_t first = blocks.load();
        for (int32_t update = 0; update < 5 || blocks.load() == first; ++update) {
            NuMetersTestPanel::Update(state);
            for (NuPeakMeter::Item* meter : {static_cast<NuPeakMeter::Item*>(made.input),
                                             static_cast<NuPeakMeter::Item*>(made.output),
                                             static_cast<NuPeakMeter::Item*>(made.reduction)})
                for (int32_t c = 0; c < kChannels; ++c)
                    meter->GetBar(c)->PaintContent(drawer);
            std::this_thread::yield();
        }
        adapter.BeforeEditorDestroyed(*made.panel);
        delete made.panel;
        for (NuPeakMeter::Item* meter : state.meters)
            ASSERT_EQ(meter, nullptr);
    }
    done.store(true);
    host.join();
    EXPECT_EQ(NuERWLock::GetRealTimeAttemptCount(), attemptsBefore);
    // Every channel of every meter was fed while a panel was open.
    for (int32_t c = 0; c < kChannels; ++c) {
        EXPECT_GT(state.levels[0].GetHeldPeak(c), 0.0) << c;
        EXPECT_GT(state.levels[2].GetHeldPeak(c), 0.0) << c;
        EXPECT_EQ(state.levels[3].GetHeldPeak(c), 0.5) << c;
    }
}
