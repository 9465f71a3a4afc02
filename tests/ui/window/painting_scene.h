#pragma once

#include <cstdint>

#include <memory>

#include "core/color.h"
#include "ui/window/window.h"

// A buffered control that paints a fill and an optional one-pixel frame
// over its whole rectangle, and counts its paints.
class NuPaintingBox : public NuControl {
public:
    NuPaintingBox(NuControl* parent, const char* id, int32_t x, int32_t y, int32_t width, int32_t height,
                  NuColor fill, int32_t fillOp, NuColor frame = NuColor{0, 0, 0, 0});
    void Paint(NuDrawer& drawer) override;

    int32_t paints = 0;
    // The clip rectangle of the latest paint.
    NuRect lastClip{0, 0, -1, -1};

private:
    NuColor fill_;
    int32_t fillOp_;
    NuColor frame_;
};

// An "empty" container (no back buffer, paints nothing) at a place.
NuControl* NuAddEmptyContainer(NuControl* parent, const char* id, int32_t x, int32_t y, int32_t width,
                               int32_t height);

// A root window (type "window") that paints an opaque background.
class NuPaintingWindow : public NuWindow {
public:
    explicit NuPaintingWindow(NuColor background) : background_(background) {
        SetControlType(kControlTypeWindow);
    }
    void Paint(NuDrawer& drawer) override;

    int32_t paints = 0;
    NuRect lastClip{0, 0, -1, -1};

private:
    NuColor background_;
};

// The painting test window, 240 x 160: a buffered panel with two buffered
// children (one translucent), an "empty" group holding a buffered lamp and
// a nested "empty" container with two buffered children (one translucent),
// and a gradient bar, over the root's opaque background.
constexpr int32_t kNuPaintingSceneWidth = 240;
constexpr int32_t kNuPaintingSceneHeight = 160;
constexpr NuColor kNuPaintingBackground{0x30, 0x28, 0x20, 255};
std::unique_ptr<NuWindow> NuMakePaintingScene();
