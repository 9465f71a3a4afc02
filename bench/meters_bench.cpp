// The meters: one host block fed to three meters of eight channels through
// the processing path's meter seam, beside a plain max-abs loop over the
// same samples, allocating nothing; and the meters panel (three meters of
// eight bars with their axes, in the built-in style) updated and repainted
// whole, allocating nothing in the steady state (goal: under 0.5 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/counting_allocator.h"
#include "effect/peak_meter_feed.h"
#include "tools/render_window/meters_window.h"

namespace {

constexpr int32_t kChannels = 8;

std::vector<std::vector<float>> Samples(int32_t length) {
    std::vector<std::vector<float>> samples(kChannels, std::vector<float>(static_cast<size_t>(length)));
    for (int32_t c = 0; c < kChannels; ++c)
        for (int32_t i = 0; i < length; ++i)
            samples[c][i] = static_cast<float>(0.8 * std::sin(0.013 * i * (c + 1)));
    return samples;
}

void BM_MeterFeed(benchmark::State& state) {
    const int32_t length = static_cast<int32_t>(state.range(0));
    const auto samples = Samples(length);
    NuPeakMeterFeeds meters;
    NuAdapterMeter* input = &meters.feeds[0];
    NuAdapterMeter* output = &meters.feeds[2];
    NuAdapterMeter* reduction = &meters.feeds[3];
    for (NuAdapterMeter* meter : {input, output, reduction})
        meter->SetSampleRate(44100.0, nullptr);
    if (!gAllocationCount.Works()) {
        state.SkipWithError("the counting allocator sees no allocation");
        return;
    }
    gAllocationCount.Start();
    for (auto _ : state) {
        // As the processing path feeds them: the layer's input peak, the
        // output block, the channel's gain factor.
        for (int32_t c = 0; c < kChannels; ++c) {
            input->SetLevel(c, NuPeakMeter::Levels::BlockPeak(samples[c].data(), length), length);
            output->Measure(c, samples[c].data(), length);
            reduction->SetLevel(c, 0.75, length);
        }
        for (NuAdapterMeter* meter : {input, output, reduction})
            meter->Commit();
        benchmark::ClobberMemory();
    }
    gAllocationCount.Stop();
    state.counters["allocations"] = double(gAllocationCount.Get());
    state.SetItemsProcessed(state.iterations() * kChannels * length);
    if (gAllocationCount.Get() != 0)
        state.SkipWithError("feeding the meters allocated memory");
}
BENCHMARK(BM_MeterFeed)->Arg(32)->Arg(256)->Arg(4096);

// The reference: the two block peaks per channel the feeding takes, as a
// plain loop.
void BM_MeterFeedPlainMaxAbs(benchmark::State& state) {
    const int32_t length = static_cast<int32_t>(state.range(0));
    const auto samples = Samples(length);
    for (auto _ : state) {
        float total = 0.0f;
        for (int32_t c = 0; c < kChannels; ++c)
            for (int32_t pass = 0; pass < 2; ++pass) {
                float peak = 0.0f;
                for (int32_t i = 0; i < length; ++i)
                    peak = std::max(peak, std::fabs(samples[c][i]));
                total += peak;
            }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kChannels * length);
}
BENCHMARK(BM_MeterFeedPlainMaxAbs)->Arg(32)->Arg(256)->Arg(4096);

// The meters window painted once whole, so that its back buffers exist.
class ShownMeters : public NuHeadlessMetersWindow {
public:
    ShownMeters() {
        GetWindow().Invalidate();
        Repaint();
    }
};

void BM_MeterRepaint(benchmark::State& state) {
    ShownMeters meters;
    NuPeakMeter::SharedState& shared = meters.GetWindow().GetState();
    if (!gAllocationCount.Works()) {
        state.SkipWithError("the counting allocator sees no allocation");
        return;
    }
    int64_t step = 0;
    for (auto _ : state) {
        // The levels move below the maxima, so every bar changes and no box
        // text does.
        state.PauseTiming();
        for (int32_t c = 0; c < kChannels; ++c) {
            const double level = 0.2 + 0.1 * ((step + c) % 4);
            shared.levels[0].AddValue(c, level, 64);
            shared.levels[2].AddValue(c, level * 0.4, 64);
            shared.levels[3].AddValue(c, 0.95, 64);
        }
        ++step;
        state.ResumeTiming();
        gAllocationCount.Start();
        meters.Repaint();
        gAllocationCount.Stop();
    }
    state.counters["allocations"] = double(gAllocationCount.Get());
    if (gAllocationCount.Get() != 0)
        state.SkipWithError("a steady-state meter repaint allocated memory");
}
BENCHMARK(BM_MeterRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
