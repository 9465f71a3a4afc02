/*
 * Installs a module and a headless window system for the whole process, then finds a catalogue
 * window by name, opens it and paints it once. Later repaints mark a control invalid, have the
 * window system paint the window and drain it. The destructor takes the window down while both
 * instances are still installed and clears them last. Since it clears them unconditionally, two of
 * these objects must not overlap in time.
 */
#pragma once
// A window of the render tool's catalogue, opened and painted once on the
// headless window system, for the benchmarks that repaint it as the window
// system does.
#include <memory>

#include "core/file_system.h"
#include "core/module.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/graphics/bitmap.h"
#include "ui/window/bitmap_renderer.h"
#include "ui/window/style.h"
#include "ui/window/window.h"
#include "ui/window/window_descriptor.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

class NuBenchShownWindow {
public:
    // No window when the catalogue has none of that name.
    explicit NuBenchShownWindow(const char* name) {
        NuSetModuleInstance(&module_);
        NuFileSystem::SetFontsFolder(NuString("/usr/share/fonts/truetype/dejavu"));
        NuSetWindows(&windows_);
        const NuWindowCatalogue::Entry* entry = NuGetWindowCatalogue().Find(NuString(name));
        // An unknown name leaves window_ null, so callers test GetWindow() before using Repaint,
        // Update, GetRenderer or GetWindowBuffer, which dereference it.
        if (entry == nullptr)
            return;
        window_ = entry->make();
        window_->Open();
        System().Drain();
        Repaint(*window_);
    }
    ~NuBenchShownWindow() {
        if (window_ != nullptr) {
            window_->Hide();
            System().Drain();
            window_.reset();
        }
        NuSetWindows(nullptr);
        NuSetModuleInstance(nullptr);
    }
    NuBenchShownWindow(const NuBenchShownWindow&) = delete;
    NuBenchShownWindow& operator=(const NuBenchShownWindow&) = delete;

    void Repaint(NuControl& control) {
        control.Invalidate();
        Update();
    }
    // Paints what is marked.
    void Update() {
        System().Update(*window_);
        System().Drain();
    }
    NuWindow* GetWindow() const noexcept { return window_.get(); }
    NuRenderer_NuBitmap* GetRenderer() const {
        // Null when the style's renderer for this window is not the bitmap one.
        return dynamic_cast<NuRenderer_NuBitmap*>(window_->GetStyle()->GetRenderer(window_.get()));
    }
    NuBitmap* GetWindowBuffer() const {
        NuMSWindowsWindowDescriptor* descriptor = window_->GetWindowDescriptor();
        // Points into the window's descriptor, so it must not outlive the window.
        return descriptor != nullptr ? &descriptor->backBuffer : nullptr;
    }
    NuWindowSystemHeadless& System() {
        // The unchecked cast holds because windows_ is constructed with a NuWindowSystemHeadless.
        return *static_cast<NuWindowSystemHeadless*>(windows_.GetWindowSystem());
    }

private:
    NuWindowsModule module_;
    NuWindows windows_{nullptr, new NuStyle(), new NuWindowSystemHeadless()};
    std::unique_ptr<NuWindow> window_;
};
