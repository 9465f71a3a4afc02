/*
 * Times how long value objects take to turn their number into display text and to parse such text
 * back. Each benchmark sets up its value object once, outside the timed loop, and then makes the
 * same call on it in every pass. The parsing benchmarks alternate between two texts, and the last
 * benchmark feeds the text it has just made back into the same object.
 */
#include <benchmark/benchmark.h>

#include "core/string.h"
#include "ui/values/unit_values.h"

// The texts a host asks for while automating: one frequency and one gain.
static void BM_FrequencyValueToText(benchmark::State& state) {
    NuValueFrequency frequency;
    frequency.SetValue(1234.5);
    for (auto _ : state) {
        NuString text = frequency.ValueToText();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_FrequencyValueToText);

static void BM_FrequencyTextToValue(benchmark::State& state) {
    NuValueFrequency frequency;
    const NuString texts[2] = {NuString("1234.5 Hz"), NuString("440")};
    size_t i = 0;
    for (auto _ : state) {
        // The low bit of i picks 0, 1, 0, 1, so consecutive calls never parse the same text.
        bool changed = frequency.TextToValue(texts[i++ & 1]);
        benchmark::DoNotOptimize(changed);
    }
}
BENCHMARK(BM_FrequencyTextToValue);

static void BM_DecibelValueToText(benchmark::State& state) {
    NuValueGain gain(NuValue::ValueRef<double>::Own(-3.25), -24.0, 24.0);
    gain.SetFormat(NuString("{+0.2} dB"));
    for (auto _ : state) {
        NuString text = gain.ValueToText();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_DecibelValueToText);

static void BM_DecibelTextToValue(benchmark::State& state) {
    NuValueGain gain(NuValue::ValueRef<double>::Own(0.0), -24.0, 24.0);
    gain.SetFormat(NuString("{+0.2} dB"));
    const NuString texts[2] = {NuString("-3.25 dB"), NuString("+6.00 dB")};
    size_t i = 0;
    for (auto _ : state) {
        bool changed = gain.TextToValue(texts[i++ & 1]);
        benchmark::DoNotOptimize(changed);
    }
}
BENCHMARK(BM_DecibelTextToValue);

// A linear gain shown in decibels and read back from them.
static void BM_VolumeRoundTrip(benchmark::State& state) {
    NuValueVolume volume;
    volume.SetValue(0.5);
    for (auto _ : state) {
        NuString text = volume.ValueToText();
        // The parsed text is this pass's own output, so the next pass formats whatever value this
        // parse left behind.
        bool changed = volume.TextToValue(text);
        benchmark::DoNotOptimize(changed);
    }
}
BENCHMARK(BM_VolumeRoundTrip);
