// The fast roads of the bitmap drawer beside the plain loops they replace:
// BitBlt with Copy beside memcpy of the same rows, and FillRectangle with
// Copy beside a per-pixel loop. Both draw a 1000 x 700 window's worth of
// pixels per iteration.
//
// Window painting: the full repaint of a 1000 x 700 window with 200
// buffered controls (goal: under 10 ms) beside the repaint of one 40 x 200
// control of it (goal: under 0.5 ms). A counting allocator shows that
// steady-state repaints allocate nothing and make no back buffer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/color_op.h"
#include "ui/window/bitmap_renderer.h"
#include "ui/window/control.h"
#include "ui/window/style.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

#include "bench/counting_allocator.h"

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

// A buffered control as controls usually paint: a fill and a frame.
class Tile : public NuControl {
public:
    Tile(NuControl* parent, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t shade)
        : NuControl(parent), shade_(shade) {
        SetPosition(x, y);
        SetSize(width, height);
        SetMinimalSize(width, height);
    }
    void Paint(NuDrawer& drawer) override {
        const NuRect whole{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1};
        drawer.FillRectangle(whole, NuColor{shade_, uint8_t(255 - shade_), 0x40, 255}, kNuColorOpCopy);
        drawer.Rectangle(whole, NuColor{0xFF, 0xFF, 0xFF, 255}, kNuColorOpCopy);
    }

private:
    uint8_t shade_;
};

class Background : public NuWindow {
public:
    uint8_t GetStretchDirections() override { return kStretchHorizontal | kStretchVertical; }
    void Paint(NuDrawer& drawer) override {
        drawer.FillRectangle(NuRect{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1},
                             NuColor{0x30, 0x28, 0x20, 255}, kNuColorOpCopy);
    }
};

// 20 columns of 10 rows (cells 50 x 67); the first column's top cell holds
// the 40 x 200 control in the room of three, and two more controls sit in
// the band below the rows: 200 buffered controls in all.
struct PaintScene {
    PaintScene() {
        NuSetWindows(&windows);
        for (int32_t column = 0; column < 20; ++column)
            for (int32_t row = 0; row < 10; ++row) {
                if (column == 0 && (row == 1 || row == 2))
                    continue;
                const bool isTall = column == 0 && row == 0;
                auto* tile = new Tile(&root, column * 50 + 2, row * 67 + 2, isTall ? 40 : 46, isTall ? 200 : 63,
                                      uint8_t(column * 12 + row));
                if (isTall)
                    tall = tile;
            }
        new Tile(&root, 2, 672, 46, 26, 7);
        new Tile(&root, 52, 672, 46, 26, 9);
        NuWindow::Create(root, nullptr, NuString("bench"), 0, 0, 0, kWidth, kHeight);
        root.SetWindowSizeSet(true);
        root.GetFlags().adaptSize = false;
        root.Open();
        System().Drain();
    }
    ~PaintScene() {
        root.Hide();
        System().Drain();
        NuSetWindows(nullptr);
    }
    NuWindowSystemHeadless& System() { return *static_cast<NuWindowSystemHeadless*>(windows.GetWindowSystem()); }
    NuRenderer_NuBitmap& Renderer() {
        return *static_cast<NuRenderer_NuBitmap*>(windows.GetDefaultStyle()->GetRenderer(nullptr));
    }
    int32_t CountBuffered() {
        int32_t count = 0;
        for (int32_t i = 0; i < root.GetChildCount(); ++i)
            count += NuRenderer_NuBitmap::FindBackBuffer(*root.GetChild(i)) != nullptr ? 1 : 0;
        return count;
    }

    NuWindows windows{nullptr, new NuStyle(), new NuWindowSystemHeadless()};
    Background root;
    NuControl* tall = nullptr;
};

// A paint as the paint message runs it (tree, then the screen copy) for the
// rectangle of the control, in window coordinates.
void Repaint(benchmark::State& state, bool whole) {
    PaintScene scene;
    NuControl& target = whole ? static_cast<NuControl&>(scene.root) : *scene.tall;
    const NuPoint origin = target.GetPositionInRoot();
    const NuRect area{origin.x, origin.y, origin.x + target.GetEffectiveWidth(),
                      origin.y + target.GetEffectiveHeight()};
    // The first paint makes the buffers; the ones measured reuse them.
    scene.System().PaintWindow(scene.root, NuRect{0, 0, kWidth, kHeight});
    scene.System().PaintWindow(scene.root, area);
    const int64_t creations = scene.Renderer().GetBackBufferCreations();
    gAllocationCount.Clear();
    for (auto _ : state) {
        gAllocationCount.Start();
        scene.System().PaintWindow(scene.root, area);
        gAllocationCount.Stop();
    }
    const int64_t allocations = gAllocationCount.Get();
    const int64_t recreated = scene.Renderer().GetBackBufferCreations() - creations;
    state.counters["controls"] = scene.root.GetChildCount();
    state.counters["buffered"] = scene.CountBuffered();
    state.counters["allocations"] = double(allocations);
    state.counters["buffersMade"] = double(recreated);
    if (allocations != 0 || recreated != 0)
        state.SkipWithError("a steady-state repaint allocated memory or made a back buffer");
}

void FullWindowRepaint(benchmark::State& state) { Repaint(state, true); }
BENCHMARK(FullWindowRepaint)->Unit(benchmark::kMillisecond);

void OneControlRepaint(benchmark::State& state) { Repaint(state, false); }
BENCHMARK(OneControlRepaint)->Unit(benchmark::kMicrosecond);

// The counter must see an allocation, or the zeros above would prove nothing.
void CountingAllocatorSeesAllocations(benchmark::State& state) {
    for (auto _ : state) {
        gAllocationCount.Clear();
        gAllocationCount.Start();
        auto probe = std::make_unique<int>(1);
        benchmark::DoNotOptimize(probe.get());
        gAllocationCount.Stop();
    }
    if (gAllocationCount.Get() == 0)
        state.SkipWithError("the counting allocator sees no allocation");
}
BENCHMARK(CountingAllocatorSeesAllocations);

}  // namespace
