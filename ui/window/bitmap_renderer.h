#pragma once

#include <cstdint>
#include <set>

#include "core/tagged_table.h"
#include "ui/window/renderer.h"

// The software renderer: every control whose type is not "empty" paints
// into its own back buffer (attachment "NBCP", owned), whose repainted part
// is then copied into the back buffer of the control's window. Controls of
// type "empty" take no buffer; what lies below them takes its background
// from the nearest ancestor with one. User-interface thread only.
class NuRenderer_NuBitmap : public NuRenderer {
public:
    static constexpr int32_t kBackBufferTag = NuTaggedTable<16>::MakeTag('N', 'B', 'C', 'P');

    NuRenderer_NuBitmap() noexcept = default;

    void Attach(NuWindows* windows) override { windows_ = windows; }
    void PrepareControl(NuControl& control) override { (void)control; }
    bool InvalidateRect(NuControl& control, const NuRect& rect) override;
    void PaintControl(NuControl& control, const NuRect& rect) override;
    NuDrawer* CreateDrawer(NuControl& control) override;
    void DeleteDrawer(NuDrawer* drawer) override;
    void UpdateBitmap(NuBitmap& bitmap) override;
    void CreateBitmap(NuBitmap& bitmap, const NuSize& size) override;
    void ReleaseBackBuffer(NuControl& control) override;

    // Finds or makes the control's back buffer at the control's size; a new
    // one starts opaque black. Throws NuException "The control's attachment
    // table is full." when no slot is free (nothing is overwritten).
    NuBitmap& PrepareBackBuffer(NuControl& control);
    // The control's back buffer; null when it has none.
    static NuBitmap* FindBackBuffer(NuControl& control) noexcept;
    // Whether the control paints into a back buffer of its own.
    static bool HasOwnBackBuffer(const NuControl& control) noexcept;

    NuWindows* GetWindows() const noexcept { return windows_; }
    // Copied into the drawers that paint controls (platform roads for shapes).
    bool GetSystemDrawing() const noexcept { return systemDrawing_; }
    void SetSystemDrawing(bool on) noexcept { systemDrawing_ = on; }
    // Roots get an opaque black background first, as a new buffer has.
    bool GetClearRootBackground() const noexcept { return clearRootBackground_; }
    void SetClearRootBackground(bool on) noexcept { clearRootBackground_ = on; }
    // Back buffers made so far (a steady-state repaint makes none).
    int64_t GetBackBufferCreations() const noexcept { return creations_; }

private:
    // What lies below the control under the rectangle.
    void PaintBackground(NuControl& control, NuBitmap& buffer, const NuRect& rect);
    // Called inside a handler: logs the failure once per control.
    void ReportPaintFailure(NuControl& control) noexcept;

    NuWindows* windows_ = nullptr;
    std::set<const NuControl*> failedControls_;
    bool systemDrawing_ = false;
    bool clearRootBackground_ = true;
    int64_t creations_ = 0;
};
