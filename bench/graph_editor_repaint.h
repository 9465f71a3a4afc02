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
    if (!CountingAllocatorWorks()) {
        state.SkipWithError("the counting allocator sees no allocation");
        return;
    }
    gAllocations.store(0);
    for (auto _ : state) {
        gCounting.store(true);
        editor.PaintContent(drawer);
        gCounting.store(false);
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = double(gAllocations.load());
    state.counters["width"] = editor.GetWidth();
    if (gAllocations.load() != 0)
        state.SkipWithError(allocatedMessage);
}
