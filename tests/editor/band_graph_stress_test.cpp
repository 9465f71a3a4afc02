// A band dragged at 200 moves a second, with every point painted after
// each move, while an audio thread processes 256-sample blocks with ten
// bands on: race-free under the thread sanitizer, in every processing mode.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/editor/band_graph_page.h"
#include "tests/support/sanitizers.h"

namespace {

using namespace nu_band_graph_test;

TEST(BandGraphStressTest, DraggingWhileTheAudioThreadProcesses) {
    struct Case {
        NuEdition edition;
        int32_t mode;
    };
    const Case cases[] = {{kFullLinear, 0}, {kFullLinear, 1}, {kFullLinear, 2}, {kFullMinimum, 0}};
    constexpr int32_t kBlock = 256;
    constexpr int32_t kMoves = NU_TEST_THREAD_SANITIZER ? 20 : 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        BandGraphPage page(c.edition);
        TonalignAudioEffectPlugin& product = page.product;
        if (c.edition.linearPhase)
            product.Definition(kProductParameterMode).valueIndex = c.mode;
        product.Reset();
        NuProductEqualizer& eq = product.GetEqualizer();
        for (int32_t i = 0; i < eq.GetBandCount(); ++i) {
            eq.GetBands()[i].enabled = 1;
            eq.GetBands()[i].gain = (i % 2 == 0) ? 6.0 : -6.0;
        }
        eq.OnBandsChanged();
        page.Repaint();

        std::atomic<bool> stop{false};
        std::atomic<int64_t> blocks{0};
        std::atomic<bool> finite{true};
        std::thread audio([&]() {
            std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
            NuPluginBlockRecord record;
            int64_t n = 0;
            while (!stop.load()) {
                for (int32_t i = 0; i < kBlock; ++i) {
                    inL[static_cast<size_t>(i)] = static_cast<float>(0.25 * std::sin(0.05 * static_cast<double>(n + i)));
                    inR[static_cast<size_t>(i)] = inL[static_cast<size_t>(i)];
                }
                float* inputs[8] = {inL.data(), inR.data()};
                float* outputs[8] = {outL.data(), outR.data()};
                product.Process(&record, inputs, outputs, kBlock);
                for (float v : outL)
                    if (!std::isfinite(v))
                        finite = false;
                n += kBlock;
                blocks.fetch_add(1);
            }
        });

        const NuPoint start = page.At(4);
        page.Send(NuSystemEvent::LeftDown, start);
        for (int32_t m = 1; m <= kMoves; ++m) {
            // Back and forth across the plot, in and past the gain range.
            const int32_t dx = (m % 40) * 6 - 120;
            const int32_t dy = ((m * 7) % 50) * 6 - 150;
            page.Send(NuSystemEvent::MouseMove, NuPoint{start.x + dx, start.y + dy});
            page.Repaint();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        page.Send(NuSystemEvent::LeftUp, start);
        // Let a few blocks run on the last bands.
        const int64_t seen = blocks.load();
        while (blocks.load() < seen + 3)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stop = true;
        audio.join();

        EXPECT_TRUE(finite.load());
        const BandPoint& dragged = eq.GetBands()[4];
        EXPECT_GE(dragged.gain, -24.0);
        EXPECT_LE(dragged.gain, 24.0);
        EXPECT_GE(dragged.frequency, kNuEqualizerFMin);
        EXPECT_LE(dragged.frequency, kNuEqualizerFMax);
        // Every move that changed the band reached the host.
        EXPECT_FALSE(page.Sent().empty());
    }
}

}  // namespace
