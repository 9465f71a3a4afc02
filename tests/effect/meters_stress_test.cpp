// A host thread runs the processing path at 44.1 kHz with eight channels
// and three meters ("In", "Out", "R") while the user-interface thread
// builds a meters panel over the layer's shared state, updates and paints
// it, and closes it again, a hundred times; each time it also hands a
// meter of its own to the input slot and deletes it after taking the slot
// back, and moves the channel window. Run under the thread sanitizer;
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

// A meter the editor hands in for a while and then deletes: the audio
// thread may be feeding it at that moment.
class CountingMeter final : public NuAdapterMeter {
public:
    void SetLevel(int32_t, double, int32_t) override { calls.fetch_add(1, std::memory_order_relaxed); }
    void Measure(int32_t, const float*, int32_t) override { calls.fetch_add(1, std::memory_order_relaxed); }
    void Commit() override { calls.fetch_add(1, std::memory_order_relaxed); }
    std::atomic<int64_t> calls{0};
};

// A meter that holds the audio thread's first call into it until the test
// releases it, and tells whether a call is under way.
class HoldingMeter final : public NuAdapterMeter {
public:
    void SetLevel(int32_t, double, int32_t) override { Call(); }
    void Measure(int32_t, const float*, int32_t) override { Call(); }
    void Commit() override { Call(); }
    std::atomic<int32_t> inside{0};
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};

private:
    void Call() {
        inside.fetch_add(1);
        if (!entered.exchange(true))
            while (!release.load())
                std::this_thread::yield();
        inside.fetch_sub(1);
    }
};

}  // namespace

// The editor takes its meter back while the audio thread's pass over the
// slots is inside it: the slot is given back only once that pass ended, so
// the meter can go at once. The pass is held open in the meter until the
// hand-back returned (the fault) or is seen waiting for the pass.
TEST_F(MetersStress, AMeterTakenBackIsLetGoOnlyAfterTheAudioThreadsPassEnded) {
    NuTestEffectAdapter adapter(FullEdition());
    adapter.InitializeWith();
    PrepareStereo(adapter, kRate);
    NuAdapterMeter* const feed = adapter.GetMeter(NuTestEffectAdapter::kInputMeter);
    ASSERT_NE(feed, nullptr);
    // The meters are fed while a panel shows them.
    NuWindowsScope windows;
    NuMetersTestPanel made = NuMetersTestPanel::Build(nullptr, *adapter.GetMeterState());
    adapter.GetMeterInvalidator()->SetControl(made.panel);
    HoldingMeter holding;
    adapter.SetMeter(NuTestEffectAdapter::kInputMeter, &holding);
    std::atomic<bool> played{false};
    std::thread audio([&] {
        std::vector<float> in(kBlock, 0.5f), out(kBlock);
        float* inputs[2 * NuAudioPlugin::kBusStride] = {in.data(), in.data()};
        float* outputs[NuAudioPlugin::kBusStride] = {out.data(), out.data()};
        adapter.ProcessHostBuffers(inputs, outputs, kBlock, true);
        played.store(true);
    });
    while (!holding.entered.load() && !played.load())
        std::this_thread::yield();
    if (!holding.entered.load()) {
        audio.join();
        FAIL() << "the block never fed the meter";
    }
    const int64_t waitsBefore = adapter.GetMeterPassWaitCount();
    std::atomic<bool> returned{false};
    int32_t insideAtReturn = -1;
    std::thread editor([&] {
        adapter.SetMeter(NuTestEffectAdapter::kInputMeter, feed);
        insideAtReturn = holding.inside.load();
        returned.store(true);
    });
    while (!returned.load() && adapter.GetMeterPassWaitCount() == waitsBefore)
        std::this_thread::yield();
    holding.release.store(true);
    editor.join();
    audio.join();
    EXPECT_EQ(insideAtReturn, 0) << "the slot came back while the audio thread was still in the meter";
    EXPECT_EQ(adapter.GetMeter(NuTestEffectAdapter::kInputMeter), feed);
    adapter.BeforeEditorDestroyed(*made.panel);
    delete made.panel;
}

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

    int32_t fedCounting = 0;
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
        // A meter of the editor's own in the input slot while playing; it
        // goes as soon as the slot is given back.
        NuAdapterMeter* const feed = adapter.GetMeter(NuTestEffectAdapter::kInputMeter);
        auto* counting = new CountingMeter();
        adapter.SetMeterChannelWindow(0, kChannels / 2);
        adapter.SetMeter(NuTestEffectAdapter::kInputMeter, counting);
        // For the thread sanitizer: the swap seldom meets a pass under way;
        // AMeterTakenBackIsLetGoOnlyAfterTheAudioThreadsPassEnded holds one open.
        const int64_t swapped = blocks.load();
        while (blocks.load() < swapped + 2)
            std::this_thread::yield();
        adapter.SetMeter(NuTestEffectAdapter::kInputMeter, feed);
        fedCounting += counting->calls.load() > 0 ? 1 : 0;
        delete counting;
        adapter.SetMeterChannelWindow(0, kChannels);
        adapter.BeforeEditorDestroyed(*made.panel);
        delete made.panel;
        for (NuPeakMeter::Item* meter : state.meters)
            ASSERT_EQ(meter, nullptr);
    }
    done.store(true);
    host.join();
    EXPECT_EQ(NuERWLock::GetRealTimeAttemptCount(), attemptsBefore);
    EXPECT_EQ(fedCounting, kBuilds) << "every meter handed in was fed";
    // Every channel of every meter was fed while a panel was open.
    for (int32_t c = 0; c < kChannels; ++c) {
        EXPECT_GT(state.levels[0].GetHeldPeak(c), 0.0) << c;
        EXPECT_GT(state.levels[2].GetHeldPeak(c), 0.0) << c;
        EXPECT_EQ(state.levels[3].GetHeldPeak(c), 0.5) << c;
    }
}
