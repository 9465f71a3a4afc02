// The fast roads of the bitmap drawer beside the plain loops they replace:
// BitBlt with Copy beside memcpy of the same rows, and FillRectangle with
// Copy beside a per-pixel loop. Both draw a 1000 x 700 window's worth of
// pixels per iteration.
#include <benchmark/benchmark.h>

#include <cstring>

#include "ui/window/bitmap.h"
#include "ui/window/bitmap_drawer.h"

namespace {

constexpr int32_t kWidth = 1000;
constexpr int32_t kHeight = 700;

void BitBltCopy(benchmark::State& state) {
    NuBitmap source({kWidth, kHeight}, false);
    source.Fill({1, 2, 3, 4});
    NuBitmap target({kWidth, kHeight}, true);
    NuDrawerToNuBitmap drawer(&target);
    for (auto _ : state) {
        drawer.BitBlt({0, 0, kWidth - 1, kHeight - 1}, &source, {0, 0}, 255, kNuColorOpCopy);
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BitBltCopy);

void RowMemcpy(benchmark::State& state) {
    NuBitmap source({kWidth, kHeight}, false);
    source.Fill({1, 2, 3, 4});
    NuBitmap target({kWidth, kHeight}, true);
    for (auto _ : state) {
        for (int32_t y = 0; y < kHeight; ++y)
            std::memcpy(target.GetRow(y), source.GetRow(y), kWidth * 4);
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(RowMemcpy);

void FillRectangleFastRoad(benchmark::State& state) {
    NuBitmap target({kWidth, kHeight}, true);
    NuDrawerToNuBitmap drawer(&target);
    for (auto _ : state) {
        drawer.FillRectangle({0, 0, kWidth - 1, kHeight - 1}, {10, 20, 30, 255}, kNuColorOpCopy);
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(FillRectangleFastRoad);

void FillPerPixel(benchmark::State& state) {
    NuBitmap target({kWidth, kHeight}, true);
    const NuColor color = {10, 20, 30, 255};
    for (auto _ : state) {
        for (int32_t y = 0; y < kHeight; ++y) {
            uint8_t* row = reinterpret_cast<uint8_t*>(target.GetRow(y));
            for (int32_t x = 0; x < kWidth; ++x) {
                // One pixel at a time, byte by byte, as a naive loop writes it.
                benchmark::DoNotOptimize(row);
                std::memcpy(row + x * 4, &color, 4);
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(FillPerPixel);

}  // namespace
