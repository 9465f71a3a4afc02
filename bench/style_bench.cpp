// The textured style's drawing and reading: a nine-sliced state image set
// of 200 x 30 beside one plain BitBlt of the same area (their ratio is the
// price of the slicing), Initialize of the built-in definition ("nustyle"
// of the built-in package; a small complete definition when the package
// holds none), 200 textured controls beside the plain test style, and the
// textured controls gallery repainted whole, opened at 800 x 560 (it grows
// to its minimal height under the default style's frames), allocating
// nothing and making no back buffer in the steady state.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/counting_allocator.h"

#include "core/file_system.h"
#include "core/module.h"
#include "core/resource_package.h"
#include "io/memory_stream.h"
#include "io/resource_container.h"
#include "io/zlib_stream.h"
#include "tests/ui/layouts/test_style.h"
#include "tests/ui/style/style_fixture.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/edit.h"
#include "ui/controls/panel.h"
#include "ui/controls/progress_bar.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"
#include "ui/window/bitmap_renderer.h"
#include "ui/window/window.h"
#include "ui/window/window_descriptor.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

namespace {

constexpr int32_t kWidth = 200;
constexpr int32_t kHeight = 30;

// Builds a set with a single layer, in the normal state only. The caller declares the frame before
// the set, so the bitmap outlives the set that was given it.
NuStateImageSet SlicedSet(NuBitmap& frame) {
    NuStateImageSet set;
    NuStateImage& normal = set.States[kTextureStateNormal];
    NuTextureLayer* layer = normal.AddLayer();
    layer->Bitmap.Assign(frame);
    // Corners of 6 in a 24-pixel frame leave a middle of 12. On the 200 x 30 target the middle has
    // to cover 188 x 18. The minimum of 13 is both corners plus one pixel.
    layer->Params.HCorner = 6;
    layer->Params.VCorner = 6;
    layer->Params.MinW = 13;
    layer->Params.MinH = 13;
    normal.Present = 1;
    return set;
}

void NineSlicedStateImageSet(benchmark::State& state) {
    NuBitmap frame({24, 24}, false);
    // The alpha of 230 keeps the frame from being opaque, so the drawing has to blend with what
    // the target already holds.
    frame.Fill({90, 90, 90, 230});
    NuStateImageSet set = SlicedSet(frame);
    NuBitmap target({kWidth, kHeight}, true);
    NuDrawerToNuBitmap drawer(&target);
    for (auto _ : state) {
        NuTexturedStyle::DrawStateImageSet(set, drawer, {0, 0, kWidth - 1, kHeight - 1}, 1);
        // Together these two calls make the compiler treat the pixels as read after each pass;
        // otherwise it could drop or merge the writes.
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(NineSlicedStateImageSet);

void PlainBitBltOfTheArea(benchmark::State& state) {
    NuBitmap source({kWidth, kHeight}, false);
    // Same colour and alpha as the sliced frame, and the same size as the target, so nothing is
    // scaled and the blend is the same kind of work.
    source.Fill({90, 90, 90, 230});
    NuBitmap target({kWidth, kHeight}, true);
    NuDrawerToNuBitmap drawer(&target);
    for (auto _ : state) {
        drawer.BitBlt({0, 0, kWidth - 1, kHeight - 1}, &source, {0, 0}, 255, kNuColorOpAlphablend);
        benchmark::DoNotOptimize(target.GetPixels());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PlainBitBltOfTheArea);

// The definition's bytes: the built-in one, else the small one.
std::vector<uint8_t> BuiltInDefinition() {
    const NuResourcePackage package = NuGetBuiltInResourcePackage();
    // A package without data goes straight to the small definition below.
    if (package.data != nullptr && package.size > 0) {
        // A NuException from loading, finding or inflating the resource is swallowed here. The
        // bytes gathered so far are local to this block, so a half-read definition is dropped and
        // the small one is built instead.
        try {
            NuMemoryStream stream;
            stream.AttachData(package.data, package.size);
            NuResourceContainer container;
            container.LoadFromMemory(stream);
            NuResourceContainer::Resource& resource = container.GetResource(NuString("nustyle"));
            std::vector<uint8_t> bytes;
            uint8_t chunk[65536];
            if (resource.IsCompressed()) {
                NuZLibStream& inflater = resource.GetInflater();
                inflater.Open(&resource.GetData(), false, 100);
                // Runs until Read returns zero or less and keeps short reads. If each read fills
                // the chunk, 150000 bytes arrive as 65536, 65536 and 18928.
                for (int32_t got; (got = inflater.Read(chunk, sizeof(chunk))) > 0;)
                    bytes.insert(bytes.end(), chunk, chunk + got);
                inflater.Close();
            } else {
                NuMemoryStream& data = resource.GetMemoryStream();
                // The data belongs to the container, which ends with this block, so it has to be
                // copied out before returning.
                bytes.assign(data.GetData(), data.GetData() + data.GetLength());
            }
            return bytes;
        } catch (const NuException&) {
        }
    }
    NuStyleFixture::Builder builder;
    builder.Complete();
    return builder.Bytes();
}

// Reads the built-in definition into the style (the module and fonts
// first); the definition's size.
size_t LoadBuiltInDefinition(NuTexturedStyle& style) {
    // Static because the registered pointer is still in use after this function returns.
    static NuModule module;
    // Registered on each call and not just the first, because ShownGallery's destructor sets the
    // instance back to null.
    NuSetModuleInstance(&module);
    NuFileSystem::SetFontsFolder(NuString("/usr/share/fonts/truetype/dejavu"));
    const std::vector<uint8_t> bytes = BuiltInDefinition();
    NuMemoryStream stream;
    // The vector is declared before the stream and so outlives it, which keeps the attached data
    // valid throughout LoadDefinition.
    stream.AttachData(bytes.data(), static_cast<int32_t>(bytes.size()));
    style.LoadDefinition(stream);
    return bytes.size();
}

// Reading the definition stays outside the loop; only Initialize is timed. From the second pass on
// it runs on a style that is already initialized.
void InitializeBuiltInStyle(benchmark::State& state) {
    NuTexturedStyle style;
    const size_t size = LoadBuiltInDefinition(style);
    for (auto _ : state) {
        style.Initialize(nullptr);
        benchmark::ClobberMemory();
    }
    // BuiltInDefinition does not say which source it used, so the label infers it from the size:
    // above 100000 bytes counts as built-in. A built-in definition smaller than that would get the
    // wrong label, so adjust the bound if it shrinks.
    state.SetLabel(size > 100000 ? "built-in definition" : "small definition (no built-in one)");
}
BENCHMARK(InitializeBuiltInStyle)->Unit(benchmark::kMillisecond);

// 200 controls of the covered kinds (framed and captioned panels, buttons,
// check boxes, progress bars, edits) painted one after the other into a
// back buffer of 96 x 32.
class PaintedControls {
public:
    // The root is the parent of every control, and the list merely remembers them for PaintAll
    // without owning them.
    PaintedControls() : root(nullptr, NuString("root")), target(NuSize{96, 32}, false), drawer(&target) {
        const NuContentDataRef text = NuContentData::CreateFromString(NuString("Text"), 0);
        for (int32_t i = 0; i < 200; ++i) {
            NuControl* c = nullptr;
            // The remainder deals the five kinds out in turn, 40 of each; the default branch is
            // remainder 4.
            switch (i % 5) {
            case 0: {
                auto* panel = new NuPanel(&root, NuString("panel"), true);
                // Only multiples of 5 get here, so the test alternates: 0 has a caption, 5 has
                // none, 10 has one again. That makes 20 panels of each sort.
                panel->SetCaptionType(i % 10 == 0 ? kCaptionTypeNormal : kCaptionTypeNone);
                c = panel;
                break;
            }
            case 1: c = new NuButton(&root, NuString("button"), text); break;
            case 2: c = new NuCheckBox(&root, NuString("check"), text); break;
            case 3: {
                auto* bar = new NuProgressBar(&root, NuString("bar"));
                bar->SetRange(0, 1, 0.4);
                c = bar;
                break;
            }
            default: c = new NuEdit(&root, NuString("edit"), NuString("abc"), false); break;
            }
            // Exactly the size of the target, so each control can cover the whole buffer.
            c->SetSize(96, 32);
            controls.push_back(c);
        }
    }
    // The target is not cleared between controls, so each one is painted over what the last one
    // left.
    void PaintAll(NuStyle& style) {
        for (NuControl* c : controls)
            style.PaintControl(c, drawer);
    }

    // The order of these members matters: the drawer takes the target's address, so the target
    // must be built before it and destroyed after it.
    NuControl root;
    std::vector<NuControl*> controls;
    NuBitmap target;
    NuDrawerToNuBitmap drawer;
};

void PaintTwoHundredTexturedControls(benchmark::State& state) {
    NuTexturedStyle style;
    LoadBuiltInDefinition(style);
    style.Initialize(nullptr);
    PaintedControls painted;
    for (auto _ : state) {
        painted.PaintAll(style);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PaintTwoHundredTexturedControls)->Unit(benchmark::kMillisecond);

// The same controls under the plain test style, which paints no look.
void PaintTwoHundredPlainControls(benchmark::State& state) {
    NuTestStyle style;
    PaintedControls painted;
    // Both benchmarks share this loop and the same controls, so the gap between their times comes
    // from the style.
    for (auto _ : state) {
        painted.PaintAll(style);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PaintTwoHundredPlainControls)->Unit(benchmark::kMillisecond);

// The textured controls gallery of the window catalogue, opened at
// 800 x 560 on the headless window system and painted once, so that its
// back buffers exist.
class ShownGallery {
public:
    // The module, the fonts folder and the windows object are all in place before the catalogue
    // makes the window. When the entry is not found the window stays null, and then only GetWindow
    // may be called.
    ShownGallery() {
        NuSetModuleInstance(&module_);
        NuFileSystem::SetFontsFolder(NuString("/usr/share/fonts/truetype/dejavu"));
        NuSetWindows(&windows_);
        const NuWindowCatalogue::Entry* entry = NuGetWindowCatalogue().Find(NuString("controls gallery textured"));
        if (entry == nullptr)
            return;
        window_ = entry->make();
        NuWindow::Create(*window_, nullptr, entry->name, 0, 0, 0, 800, 560);
        // Size and flags are settled between Create and Open, so that opening already runs under
        // them.
        window_->SetWindowSizeSet(true);
        window_->GetFlags().adaptSize = false;
        window_->GetFlags().autoSaveState = false;
        window_->Open();
        // Handles what opening left queued, so that the first repaint starts with nothing pending.
        System().Drain();
        Repaint();
    }
    // Undoes the constructor in reverse: the window is hidden, drained and destroyed while the
    // windows object and module are still registered. Both registrations are cleared even if no
    // window was made.
    ~ShownGallery() {
        if (window_ != nullptr) {
            window_->Hide();
            System().Drain();
            window_.reset();
        }
        NuSetWindows(nullptr);
        NuSetModuleInstance(nullptr);
    }
    // Invalidates the window, has it updated at once, then drains what that queued, so no work
    // spills over into the next pass. Needs a window.
    void Repaint() {
        window_->Invalidate();
        System().Update(*window_);
        System().Drain();
    }
    NuWindow* GetWindow() const noexcept { return window_.get(); }
    NuRenderer_NuBitmap* GetRenderer() const {
        // Gives null when the window's renderer is of another type, which the benchmark checks
        // before it starts.
        return dynamic_cast<NuRenderer_NuBitmap*>(window_->GetStyle()->GetRenderer(window_.get()));
    }
    const NuBitmap* GetWindowBuffer() const {
        NuMSWindowsWindowDescriptor* descriptor = window_->GetWindowDescriptor();
        // Points into the descriptor, not at a copy, so later reads through it see the buffer's
        // current pixels and size.
        return descriptor != nullptr ? &descriptor->backBuffer : nullptr;
    }

private:
    // The cast holds because windows_ is constructed with a NuWindowSystemHeadless just below;
    // changing that argument means changing this too.
    NuWindowSystemHeadless& System() { return *static_cast<NuWindowSystemHeadless*>(windows_.GetWindowSystem()); }

    NuWindowsModule module_;
    NuWindows windows_{nullptr, new NuStyle(), new NuWindowSystemHeadless()};
    std::unique_ptr<NuWindow> window_;
};

void RepaintTexturedGalleryWhole(benchmark::State& state) {
    ShownGallery gallery;
    // GetRenderer and GetWindowBuffer dereference the window, so both are asked only once it is
    // known to exist.
    NuRenderer_NuBitmap* renderer = gallery.GetWindow() != nullptr ? gallery.GetRenderer() : nullptr;
    const NuBitmap* buffer = gallery.GetWindow() != nullptr ? gallery.GetWindowBuffer() : nullptr;
    if (renderer == nullptr || buffer == nullptr || buffer->IsEmpty()) {
        state.SkipWithError("the textured gallery did not open and paint");
        return;
    }
    // If the counter saw nothing, the zero-allocation check below would pass without proving
    // anything.
    if (!gAllocationCount.Works()) {
        state.SkipWithError("the counting allocator sees no allocation");
        return;
    }
    // Taken after the constructor's first paint, so buffers made then are not held against the
    // timed repaints.
    const int64_t creations = renderer->GetBackBufferCreations();
    const uint32_t* pixels = buffer->GetPixels();
    const int32_t width = buffer->GetWidth();
    const int32_t height = buffer->GetHeight();
    gAllocationCount.Clear();
    for (auto _ : state) {
        // Counting is on only around the repaint, which keeps the benchmark framework's own
        // allocations out.
        gAllocationCount.Start();
        gallery.Repaint();
        gAllocationCount.Stop();
    }
    const int64_t made = renderer->GetBackBufferCreations() - creations;
    // The address alone is not enough: a buffer reshaped from 800 x 560 to 560 x 800 needs the
    // same memory and might keep it, so width and height are compared as well.
    const bool windowBufferKept =
        buffer->GetPixels() == pixels && buffer->GetWidth() == width && buffer->GetHeight() == height;
    state.counters["allocations"] = double(gAllocationCount.Get());
    state.counters["backbuffers"] = double(made);
    state.counters["windowbuffer_kept"] = windowBufferKept ? 1.0 : 0.0;
    // The window grows to the gallery's minimal size where that exceeds
    // the size asked for.
    state.counters["width"] = double(width);
    state.counters["height"] = double(height);
    // The checks form a chain, so a run that breaks several of these rules reports the first one
    // only.
    if (gAllocationCount.Get() != 0)
        state.SkipWithError("a steady-state repaint allocated memory");
    else if (made != 0)
        state.SkipWithError("a steady-state repaint made a control's back buffer again");
    else if (!windowBufferKept)
        state.SkipWithError("a steady-state repaint made the window's back buffer again");
}
BENCHMARK(RepaintTexturedGalleryWhole)->Unit(benchmark::kMillisecond);

}  // namespace
