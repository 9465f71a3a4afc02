// The host's audio thread runs 256-sample blocks through the wrapper and
// the product while the user-interface thread works the open editor: the
// 50 ms update with its repaint of the viewer, the toolbar's switches and
// Equalize. Run under the thread sanitizer; the audio thread never reaches
// a GUI lock nor waits for the multiparameter lock. It does wait on the
// product's own locks while an edit holds them: the longest of those waits
// are printed as figures, not checked (speed goals are the benchmarks').
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "core/erw_lock.h"
#include "editor/bands_panel.h"
#include "equalizer/product/product_equalizer.h"
#include "midi/multi_parameter_lock.h"
#include "plugin/parameters/parameter_special.h"
#include "tests/editor/editor_fixture.h"
#include "tests/editor/realtime_editor_fixture.h"
#include "tests/equalizer/product/analysis_test_support.h"

namespace nu_editor_test {
namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 256;
constexpr auto kUpdatePeriod = std::chrono::milliseconds(50);
// Counts, not times, so that every machine runs the same blocks and
// settings however slow it is: three seconds of updates, a second of
// band-table paints, and a second of host automation (about 188 blocks).
constexpr int32_t kUpdates = 60;
constexpr int32_t kPaints = 50;
constexpr int64_t kAutomatedBlocks = 188;

using Clock = std::chrono::steady_clock;

// NU_EDITOR_STRESS_SLOWDOWN=k makes every pass of a user-interface loop k
// times as long, as on a slower machine, to show the verdicts do not
// depend on it.
void AsOnASlowerMachine(Clock::time_point passStart) {
    static const int factor = [] {
        const char* text = std::getenv("NU_EDITOR_STRESS_SLOWDOWN");
        return text != nullptr ? std::max(1, std::atoi(text)) : 1;
    }();
    if (factor > 1)
        std::this_thread::sleep_for((Clock::now() - passStart) * (factor - 1));
}
using FullEqualizer = NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 10, 1, 0>;

class EditorStressTest : public WholeEditorTest {};

// The longest of the waits, in microseconds.
struct LongestWait {
    std::atomic<int64_t> micros{0};
    void Note(Clock::duration wait) {
        const int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(wait).count();
        if (us > micros.load(std::memory_order_relaxed))
            micros.store(us, std::memory_order_relaxed);
    }
};

// The host's audio thread: stereo blocks in real time through the wrapper
// until done, each first filled by before(block number, inputs) and then
// looked at by after(outputs); blocks counts them.
template <typename Before, typename After>
std::thread RunAudio(NuKorvellAudioEffectPlugin& plugin, std::atomic<bool>& done, std::atomic<int64_t>& blocks,
                     Before before, After after) {
    return std::thread([&plugin, &done, &blocks, before, after] {
        NuERWLock::MarkRealTimeThread(true);
        std::vector<float> in[2], out[2];
        for (int32_t c = 0; c < 2; ++c) {
            in[c].assign(kBlock, 0.0f);
            out[c].assign(kBlock, 0.0f);
        }
        const auto start = Clock::now();
        int64_t n = 0;
        while (!done.load()) {
            before(n, in);
            float* inputs[NuAudioPlugin::kMaxPositions] = {in[0].data(), in[1].data()};
            float* outputs[NuAudioPlugin::kMaxPositions] = {out[0].data(), out[1].data()};
            plugin.ProcessHostBuffers(inputs, outputs, kBlock, true);
            after(out);
            blocks.store(++n);
            std::this_thread::sleep_until(start + std::chrono::microseconds(n * kBlock * 1000000 / int64_t(kRate)));
        }
        NuERWLock::MarkRealTimeThread(false);
    });
}

TEST_F(EditorStressTest, TheAudioThreadRunsWhileTheEditorRepaintsTogglesAndEqualizes) {
    Open();
    nu_analysis_test::ScriptedDialogs dialogs;
    TonalignAudioEffectPlugin& p = *product_;
    auto* equalizer = dynamic_cast<FullEqualizer*>(&p.GetEqualizer());
    ASSERT_NE(equalizer, nullptr);
    NuSynchronizer& productMutex = p.GetProductMutex();
    NuSynchronizer* equalizerLock = equalizer->lockPointer;
    ASSERT_NE(equalizerLock, nullptr);

    // Equalize and Separate fit different bands, so every press changes the
    // filters.
    DefineBumpAnalyses(p);
    p.UpdateAnalysisState(false);
    Tick();
    const NuAnalyserToolbar& toolbar = viewer_->GetToolbar();
    const NuAutoEqualizerButtons& panel = viewer_->GetPanelButtons();
    ASSERT_TRUE(panel.equalize->IsEnabled());
    NuButton* const switches[] = {toolbar.analyzer, toolbar.fill,      toolbar.sonogram,
                                  toolbar.pause,    toolbar.normalize, viewer_->GetAutoListenButton()};
    const auto bandGains = [&] {
        std::vector<double> gains;
        NuPullPointList<BandPoint>& bands = p.GetEqualizer().GetBands();
        for (int32_t k = 0; k < bands.GetCount(); ++k)
            gains.push_back(bands[k].enabled ? bands[k].gain : 0.0);
        return gains;
    };
    const std::vector<double> gainsBefore = bandGains();

    std::atomic<bool> done{false};
    std::atomic<int64_t> blocks{0};
    std::atomic<bool> finite{true};
    LongestWait productWait, equalizerWait;
    const int32_t attemptsBefore = NuERWLock::GetRealTimeAttemptCount();
    const int64_t multiWaitsBefore = NuMultiParameterLock::GetProcessingWaitCount();
    std::thread audio = RunAudio(
        *plugin_, done, blocks,
        [&](int64_t n, std::vector<float>* in) {
            for (int32_t c = 0; c < 2; ++c)
                for (int32_t i = 0; i < kBlock; ++i)
                    in[c][i] = static_cast<float>(0.5 * std::sin(0.013 * (c + 1) * double(n * kBlock + i)));
            // Each lock on its own, as the block would take it first.
            const auto t0 = Clock::now();
            productMutex.Lock(kNuWaitForever);
            const auto t1 = Clock::now();
            productMutex.Unlock();
            equalizerLock->Lock(kNuWaitForever);
            const auto t2 = Clock::now();
            equalizerLock->Unlock();
            productWait.Note(t1 - t0);
            equalizerWait.Note(t2 - t1);
        },
        [&](std::vector<float>* out) {
            for (int32_t c = 0; c < 2; ++c)
                if (!std::all_of(out[c].begin(), out[c].end(), [](float x) { return std::isfinite(x); }))
                    finite.store(false);
        });

    const auto start = Clock::now();
    int32_t updates = 0;
    int32_t clicks = 0;
    for (auto at = start; updates < kUpdates; at += kUpdatePeriod) {
        std::this_thread::sleep_until(at);
        const auto pass = Clock::now();
        Tick();
        ++updates;
        // Every other update a button: the switches flip their analyser
        // settings under the audio thread; Equalize and Separate refit the
        // bands once each (a fit is long under the sanitizer).
        if (updates % 2 == 0) {
            ++clicks;
            NuButton* button = clicks == 3   ? panel.equalize
                               : clicks == 9 ? panel.separate
                                             : switches[clicks % (sizeof(switches) / sizeof(switches[0]))];
            Click(*button);
        }
        AsOnASlowerMachine(pass);
    }
    const int64_t during = blocks.load();
    done.store(true);
    audio.join();

    std::printf("[ stress   ] %lld blocks of %d samples, %d updates; the audio thread's longest wait: "
                "product mutex %lld us, equalizer lock %lld us%s\n",
                static_cast<long long>(during), kBlock, updates, static_cast<long long>(productWait.micros.load()),
                static_cast<long long>(equalizerWait.micros.load()),
                equalizerLock == &productMutex ? " (the same lock)" : "");
    EXPECT_GT(during, 0);
    EXPECT_EQ(NuERWLock::GetRealTimeAttemptCount(), attemptsBefore);
    EXPECT_EQ(NuMultiParameterLock::GetProcessingWaitCount(), multiWaitsBefore);
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    EXPECT_TRUE(finite.load());
    EXPECT_NE(bandGains(), gainsBefore);
}

// The host automates every band's fields from the audio thread (each
// write under the equalizer lock) while the user-interface thread paints
// the open band table, whose trackers read those fields.
TEST_F(EditorStressTest, TheBandTablePaintsWhileTheHostAutomatesTheBands) {
    Open();
    TonalignAudioEffectPlugin& p = *product_;
    NuBandsPanel* bands = viewer_->GetBandsPanel();
    ASSERT_NE(bands, nullptr);
    bands->SetCollapsed(false);
    Pump();
    Repaint(*bands);
    const int32_t first = int32_t(p.GetEqualizer().GetAutomationAdapter().firstIndex);
    const int32_t count = p.GetEqualizer().GetBandCount();

    std::atomic<bool> done{false};
    std::atomic<int64_t> blocks{0};
    const int32_t attemptsBefore = NuERWLock::GetRealTimeAttemptCount();
    std::thread audio = RunAudio(
        *plugin_, done, blocks,
        [&](int64_t n, std::vector<float>*) {
            if (n >= kAutomatedBlocks)
                return;
            // Enable, frequency, gain, q and harmonics depth of one band a
            // block; the type stays, so every row keeps its controls.
            const int32_t band = int32_t(n % count);
            const double v = 0.5 + 0.4 * std::sin(0.07 * double(n));
            for (int32_t parameter : {0, 1, 2, 3, 5})
                plugin_->SetParameter(first + 7 * band + parameter, parameter == 0 ? 1.0 : v);
        },
        [](std::vector<float>*) {});

    const auto start = Clock::now();
    int32_t paints = 0;
    for (auto at = start; paints < kPaints || blocks.load() < kAutomatedBlocks; at += std::chrono::milliseconds(20)) {
        std::this_thread::sleep_until(at);
        const auto pass = Clock::now();
        Repaint(*bands);
        ++paints;
        // The host's periodic update brings the rows up to date as well.
        if (paints % 5 == 0)
            Tick();
        AsOnASlowerMachine(pass);
    }
    const int64_t during = blocks.load();
    done.store(true);
    audio.join();
    EXPECT_GT(during, 0);
    EXPECT_GT(paints, 0);
    EXPECT_EQ(NuERWLock::GetRealTimeAttemptCount(), attemptsBefore);
}

// The host automates two bands' fields and four more parameters in turn
// every block (some of them reset the processing), about two thousand
// writes a second, each third of them at either end of the range, from the
// audio thread while the user-interface thread closes the editor, opens it
// again and paints it: every parameter stays a finite value inside 0..1,
// the output stays finite, and the audio thread never reaches a GUI lock
// nor waits for the multiparameter lock (it may wait on the product's own
// locks, as an analyser change inside the processing call does).
TEST_F(EditorStressTest, TheEditorClosesAndOpensAgainWhileTheHostAutomates) {
    Open();
    TonalignAudioEffectPlugin& p = *product_;
    const int32_t first = int32_t(p.GetEqualizer().GetAutomationAdapter().firstIndex);
    const int32_t count = p.GetEqualizer().GetBandCount();
    ASSERT_GE(count, 2);

    std::atomic<bool> done{false};
    std::atomic<int64_t> blocks{0};
    std::atomic<bool> finite{true};
    const int32_t attemptsBefore = NuERWLock::GetRealTimeAttemptCount();
    const int64_t multiWaitsBefore = NuMultiParameterLock::GetProcessingWaitCount();
    std::thread audio = RunAudio(
        *plugin_, done, blocks,
        [&](int64_t n, std::vector<float>* in) {
            for (int32_t c = 0; c < 2; ++c)
                for (int32_t i = 0; i < kBlock; ++i)
                    in[c][i] = static_cast<float>(0.5 * std::sin(0.021 * double(n * kBlock + i)));
            if (n >= kAutomatedBlocks)
                return;
            // As a VST 3 host hands its changes over: inside its processing
            // call, from the first block on.
            ParameterSpecialMainBase::ProcessingThreadScope processing;
            // A third of the values at the ends of the range, where a
            // mapping's way back may step outside it.
            const auto value = [](int64_t step, double between) {
                return step % 3 == 0 ? 0.0 : (step % 3 == 1 ? 1.0 : between);
            };
            for (int32_t band : {int32_t(n % count), int32_t((n + 1) % count)}) {
                for (int32_t parameter : {0, 1, 2, 3, 5})
                    plugin_->SetParameter(first + 7 * band + parameter,
                                          parameter == 0 ? 1.0
                                                         : value(n / 2 + parameter,
                                                                 0.5 + 0.45 * std::sin(0.05 * double(n + band))));
            }
            // Every parameter of the plug-in, four a block.
            const int32_t total = plugin_->GetTotalParameterCount();
            for (int32_t k = 0; k < 4; ++k)
                plugin_->SetParameter(int32_t((n * 4 + k) % total),
                                      value(n + k, 0.5 + 0.5 * std::sin(0.3 * double(n + k))));
        },
        [&](std::vector<float>* out) {
            for (int32_t c = 0; c < 2; ++c)
                if (!std::all_of(out[c].begin(), out[c].end(), [](float x) { return std::isfinite(x); }))
                    finite.store(false);
        });

    int32_t openings = 0;
    for (; openings < 2 || blocks.load() < kAutomatedBlocks; ++openings) {
        const auto pass = Clock::now();
        plugin_->SetEditorOpen(false);
        plugin_->DestroyEditor();
        Pump();
        window_ = NuOpenEditorAsHost(*plugin_, host_->frame);
        ASSERT_NE(window_, nullptr);
        Pump();
        viewer_ = dynamic_cast<NuProductViewer*>(p.GetEditor());
        ASSERT_NE(viewer_, nullptr);
        Repaint(*window_);
        Tick();
        AsOnASlowerMachine(pass);
    }
    const int64_t during = blocks.load();
    done.store(true);
    audio.join();

    EXPECT_GE(during, kAutomatedBlocks);
    EXPECT_EQ(NuERWLock::GetRealTimeAttemptCount(), attemptsBefore);
    EXPECT_EQ(NuMultiParameterLock::GetProcessingWaitCount(), multiWaitsBefore);
    EXPECT_TRUE(finite.load());
    for (int32_t i = 0; i < plugin_->GetTotalParameterCount(); ++i) {
        const double v = plugin_->GetParameter(i);
        EXPECT_TRUE(std::isfinite(v) && v >= 0.0 && v <= 1.0) << "parameter " << i << ": " << v;
    }
}

}  // namespace
}  // namespace nu_editor_test
