// The full edition's editor (frame and header over the real product, the
// window catalogue's "effect.editor.Tonalign") opened on the headless window
// system and repainted whole, beside a repaint of the header's column
// alone. A steady repaint allocates nothing and makes no back buffer again.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/counting_allocator.h"
#include "bench/shown_window.h"

namespace {

// The header's column (the parameter panel has a "container" of its own).
class ShownEditor : public NuBenchShownWindow {
public:
    ShownEditor() : NuBenchShownWindow("effect.editor.Tonalign") {
        if (GetWindow() == nullptr)
            return;
        for (int32_t i = 0; i < GetWindow()->GetChildCount(); ++i)
            if (GetWindow()->GetChild(i)->GetID() == NuString("container"))
                column_ = GetWindow()->GetChild(i);
    }
    NuControl* GetColumn() const noexcept { return column_; }

private:
    NuControl* column_ = nullptr;
};

void RepaintEditor(benchmark::State& state, bool headerOnly) {
    ShownEditor editor;
    NuRenderer_NuBitmap* renderer = editor.GetWindow() != nullptr ? editor.GetRenderer() : nullptr;
    const NuBitmap* buffer = editor.GetWindow() != nullptr ? editor.GetWindowBuffer() : nullptr;
    if (renderer == nullptr || buffer == nullptr || buffer->IsEmpty() || editor.GetColumn() == nullptr) {
        state.SkipWithError("the editor did not open and paint");
        return;
    }
    if (!gAllocationCount.Works()) {
        state.SkipWithError("the counting allocator sees no allocation");
        return;
    }
    NuControl& painted = headerOnly ? *editor.GetColumn() : static_cast<NuControl&>(*editor.GetWindow());
    const int64_t creations = renderer->GetBackBufferCreations();
    const uint32_t* pixels = buffer->GetPixels();
    for (auto _ : state)
        editor.Repaint(painted);
    // One steady repaint counted on its own, so the times stay shown
    // whatever it finds.
    gAllocationCount.Clear();
    gAllocationCount.Start();
    editor.Repaint(painted);
    gAllocationCount.Stop();
    const int64_t made = renderer->GetBackBufferCreations() - creations;
    state.counters["allocations"] = double(gAllocationCount.Get());
    state.counters["backbuffers"] = double(made);
    state.counters["width"] = double(buffer->GetWidth());
    state.counters["height"] = double(buffer->GetHeight());
    if (made != 0 || buffer->GetPixels() != pixels)
        state.SkipWithError("a steady-state repaint made a back buffer again");
    else if (gAllocationCount.Get() != 0)
        state.SetLabel("a steady-state repaint allocated memory");
}

void BM_EffectEditorRepaintWhole(benchmark::State& state) { RepaintEditor(state, false); }
BENCHMARK(BM_EffectEditorRepaintWhole)->Unit(benchmark::kMillisecond);

void BM_EffectEditorRepaintHeader(benchmark::State& state) { RepaintEditor(state, true); }
BENCHMARK(BM_EffectEditorRepaintHeader)->Unit(benchmark::kMillisecond);

}  // namespace
