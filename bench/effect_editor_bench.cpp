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
#include "core/file_system.h"
#include "core/module.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/style/textured_style.h"
#include "ui/window/bitmap_renderer.h"
#include "ui/window/window.h"
#include "ui/window/window_descriptor.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

namespace {

std::atomic<int64_t> gNews{0};

void* CountedNew(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed))
        gNews.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(size != 0 ? size : 1);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(std::size_t size) { return CountedNew(size); }
void* operator new[](std::size_t size) { return CountedNew(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

class ShownEditor {
public:
    ShownEditor() {
        NuSetModuleInstance(&module_);
        NuFileSystem::SetFontsFolder(NuString("/usr/share/fonts/truetype/dejavu"));
        NuSetWindows(&windows_);
        const NuWindowCatalogue::Entry* entry = NuGetWindowCatalogue().Find(NuString("effect.editor.Tonalign"));
        if (entry == nullptr)
            return;
        window_ = entry->make();
        window_->Open();
        System().Drain();
        Repaint(*window_);
        for (int32_t i = 0; i < window_->GetChildCount(); ++i)
            if (window_->GetChild(i)->GetID() == NuString("container"))
                column_ = window_->GetChild(i);
    }
    ~ShownEditor() {
        if (window_ != nullptr) {
            window_->Hide();
            System().Drain();
            window_.reset();
        }
        NuSetWindows(nullptr);
        NuSetModuleInstance(nullptr);
    }
    void Repaint(NuControl& control) {
        control.Invalidate();
        System().Update(*window_);
        System().Drain();
    }
    NuWindow* GetWindow() const noexcept { return window_.get(); }
    NuControl* GetColumn() const noexcept { return column_; }
    NuRenderer_NuBitmap* GetRenderer() const {
        return dynamic_cast<NuRenderer_NuBitmap*>(window_->GetStyle()->GetRenderer(window_.get()));
    }
    const NuBitmap* GetWindowBuffer() const {
        NuMSWindowsWindowDescriptor* descriptor = window_->GetWindowDescriptor();
        return descriptor != nullptr ? &descriptor->backBuffer : nullptr;
    }

private:
    NuWindowSystemHeadless& System() { return *static_cast<NuWindowSystemHeadless*>(windows_.GetWindowSystem()); }

    NuWindowsModule module_;
    NuWindows windows_{nullptr, new NuStyle(), new NuWindowSystemHeadless()};
    std::unique_ptr<NuWindow> window_;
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
    if (!CountingAllocatorWorks()) {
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
    gNews.store(0);
    gAllocations.store(0);
    gCounting.store(true);
    editor.Repaint(painted);
    gCounting.store(false);
    const int64_t made = renderer->GetBackBufferCreations() - creations;
    state.counters["allocations"] = double(gAllocations.load());
    state.counters["news"] = double(gNews.load());
    state.counters["backbuffers"] = double(made);
    state.counters["width"] = double(buffer->GetWidth());
    state.counters["height"] = double(buffer->GetHeight());
    if (made != 0 || buffer->GetPixels() != pixels)
        state.SkipWithError("a steady-state repaint made a back buffer again");
    else if (gAllocations.load() != 0 || gNews.load() != 0)
        state.SetLabel("a steady-state repaint allocated memory");
}

void BM_EffectEditorRepaintWhole(benchmark::State& state) { RepaintEditor(state, false); }
BENCHMARK(BM_EffectEditorRepaintWhole)->Unit(benchmark::kMillisecond);

void BM_EffectEditorRepaintHeader(benchmark::State& state) { RepaintEditor(state, true); }
BENCHMARK(BM_EffectEditorRepaintHeader)->Unit(benchmark::kMillisecond);

}  // namespace
