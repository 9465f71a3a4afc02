#pragma once

#include "core/object.h"
#include "ui/graphics/geometry.h"

class NuBitmap;
class NuControl;
class NuDrawer;
class NuWindows;

// Makes the drawers of a style's controls, collects their repaint
// rectangles and keeps their back buffers; the operations are in table
// order. The drawing layer derives the real renderers.
class NuRenderer : public NuObject {
public:
    ~NuRenderer() override = default;

    virtual void Attach(NuWindows* windows) = 0;
    // Called by a control's layout before it places its children.
    virtual void PrepareControl(NuControl& control) = 0;
    // Records a rectangle of the control for repainting; false when it was
    // recorded already.
    virtual bool InvalidateRect(NuControl& control, const NuRect& rect) = 0;
    // Paints a rectangle of the control (its own coordinates, inclusive).
    virtual void PaintControl(NuControl& control, const NuRect& rect) = 0;
    // A drawer for measuring (no target); given back through DeleteDrawer.
    virtual NuDrawer* CreateDrawer(NuControl& control) = 0;
    virtual void DeleteDrawer(NuDrawer* drawer) = 0;
    // The bitmap's pixels changed: cached copies of it are dropped.
    virtual void UpdateBitmap(NuBitmap& bitmap) = 0;
    // Makes the bitmap ready at the size (a system bitmap).
    virtual void CreateBitmap(NuBitmap& bitmap, const NuSize& size) = 0;
    // Drops the control's back buffer (it left the screen).
    virtual void ReleaseBackBuffer(NuControl& control) = 0;
};
