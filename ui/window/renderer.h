#pragma once

#include "core/object.h"
#include "ui/window/geometry.h"

class NuBitmap;
class NuControl;
class NuDrawer;
class NuWindows;

// Makes the drawers of a style's controls and keeps their back buffers; the
// drawing layer derives the real renderers.
class NuRenderer : public NuObject {
public:
    ~NuRenderer() override = default;

    virtual void Initialize(NuWindows* windows) = 0;
    // Called by a control's layout before it places its children.
    virtual void PrepareControl(NuControl& control) = 0;
    // Records a rectangle of the control for repainting.
    virtual bool InvalidateRect(NuControl& control, const NuRect& rect) = 0;
    virtual void PaintControl(NuControl& control, const NuRect& rect) = 0;
    virtual NuDrawer* CreateDrawer(NuControl& control) = 0;
    virtual void DeleteDrawer(NuControl& control, NuDrawer* drawer) = 0;
    virtual void BitmapChanged(NuBitmap& bitmap) = 0;
    virtual void CreateBitmap(NuBitmap& bitmap, const NuSize& size) = 0;
    // Drops the control's cached back buffer (it left the screen).
    virtual void ReleaseBackBuffer(NuControl& control) = 0;
};
