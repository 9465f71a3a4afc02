// The colour map's preset pictures: the rows of the colour-map preset menu
// for a collection of 200 presets (one 200 x 24 gradient picture each)
// beside drawing one such gradient into a kept bitmap. The menu should cost
// about 200 gradients and little else.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "editor/color_map_editor.h"
#include "io/xml_item.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/lists/menu.h"
#include "ui/presets/preset_bar.h"
#include "ui/window/style.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

using Editor = NuValueToColor<5>::Editor;

// Five distinct colours per preset, some half transparent.
void FillCollection(NuXMLItem& collection, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        NuXMLItem* preset = collection.AddSubItem(NuString("preset"));
        NuColor colours[5];
        for (int32_t k = 0; k < 5; ++k) {
            // The unsigned product wraps by definition, which spreads the colours without a random
            // source, so each run sees the same presets. For i = 0 and k = 1, v is 40503 and the
            // first three bytes are 55, 158 and 0, with 128 as the fourth.
            const uint32_t v = uint32_t(i) * 2654435761u + uint32_t(k) * 40503u;
            colours[k] = NuColor{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(k == 1 ? 128 : 255)};
        }
        NuValueToColor<5>::StoreColors(colours, NuStoreContext(true, preset));
    }
}

// A headless window with the colour editor as its client. The windows object is declared before
// root, so it outlives it, and the destructor removes the children while the global windows
// pointer is still set.
struct Host {
    Host() {
        NuSetWindows(&windows);
        NuWindow::Create(root, nullptr, NuString("bench.colormap"), 0, 0, 0, 400, 200);
        editor = new Editor(&root, NuString("Colors"), colours);
        root.SetClientControl(editor);
    }
    ~Host() {
        root.DestroyChildren(0);
        NuSetWindows(nullptr);
    }
    NuWindows windows{nullptr, new NuStyle(), new NuWindowSystemHeadless()};
    NuWindow root;
    NuColor colours[5] = {};
    Editor* editor = nullptr;
};

// The collection and the two help texts are prepared once, outside the timing. The menu and its
// table are new in each iteration, so rows do not pile up, and their construction and destruction
// are part of the time.
void BM_ColorMapPresetMenuRows(benchmark::State& state) {
    Host host;
    NuXMLItem collection(NuString("NuValueToColor5presets"));
    FillCollection(collection, static_cast<int32_t>(state.range(0)));
    const NuString help = NuPresetBar::EditorHelp();
    const NuString close = NuPresetBar::CloseHelp();
    for (auto _ : state) {
        NuMenu menu(nullptr, NuString());
        NuPresetManagerBase::PresetList table;
        host.editor->GetPresetManager().FillPresetMenu(menu, collection, table, host.editor, help, close);
        benchmark::DoNotOptimize(menu.GetCount());
    }
    // Counting presets as items makes the rate rows per second, directly comparable with the
    // gradients per second of BM_ColorMapGradient.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ColorMapPresetMenuRows)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_ColorMapGradient(benchmark::State& state) {
    NuBitmap bitmap(NuSize{200, 24}, false);
    NuDrawerToNuBitmap drawer;
    drawer.SetTarget(&bitmap);
    // The right and bottom edges are inclusive: 0 to 199 and 0 to 23 cover the whole 200 x 24
    // bitmap.
    const NuRect whole{0, 0, 199, 23};
    drawer.SetClipRect(whole);
    NuColor colours[5];
    NuValueToColor<5>::GetDefaultColors(colours);
    // Makes the second colour half transparent, as in the presets of FillCollection, so both
    // benchmarks draw gradients with a translucent part.
    colours[1].alpha = 128;
    for (auto _ : state) {
        NuValueToColor<5>::DrawColorMap(drawer, colours, whole, whole);
        benchmark::DoNotOptimize(bitmap.GetPixels());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ColorMapGradient)->Unit(benchmark::kMicrosecond);

}  // namespace
