#pragma once
// The steady repaint of a shown graph editor into a bitmap of its size, the
// first paint untimed (it makes what every later one reuses), failing the
// benchmark when a timed paint allocates. Include it instead of
// counting_allocator.h, in one source of a benchmark program.
#include <benchmark/benchmark.h>

#include "bench/counting_allocator.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/graph_editor.h"
#include "ui/window/style_drawer.h"

[[maybe_unused]] inline void NuBenchRepaintGraphEditor(benchmark::State& state, NuGraphEditor& editor,
                                                       const char* allocatedMessage) {
    NuBitmap target(NuSize{editor.GetWidth(), editor.GetHeight()}, false);
    NuStyleBitmapDrawer drawer(&editor);
    drawer.SetTarget(&target);
    drawer.SetSystemDrawing(false);
    editor.PaintContent(drawer);
    if (!gAllocationCount.Works()) {
        state.SkipWithError("the counting allocator sees no allocation");
        return;
    }
    gAllocationCount.Clear();
    for (auto _ : state) {
        gAllocationCount.Start();
        editor.PaintContent(drawer);
        gAllocationCount.Stop();
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = double(gAllocationCount.Get());
    state.counters["width"] = editor.GetWidth();
    if (gAllocationCount.Get() != 0)
        state.SkipWithError(allocatedMessage);
}
