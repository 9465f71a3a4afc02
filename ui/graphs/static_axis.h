#pragma once

#include <vector>

#include "core/content_data.h"
#include "ui/graphs/axis_renderer.h"
#include "ui/window/control.h"

// A passive scale drawn beside a meter: one renderer's labels over the
// whole area with short ticks. Vertical unless wider than high.
class NuStaticAxis : public NuControl {
public:
    // The renderer is not owned; the creator keeps it alive.
    NuStaticAxis(NuControl* parent, const NuString& name, NuAxisRenderer* renderer);
    ~NuStaticAxis() override;

    void PaintContent(NuDrawer& drawer) override;

    NuAxisRenderer* GetRenderer() const noexcept { return renderer_; }
    NuAxisLayoutSettings& GetSettings() noexcept { return settings_; }
    // The labels of the last paint, for tests and pictures.
    const NuAxisLayout& GetLastLayout() const noexcept { return layout_; }
    bool WasLastPaintHorizontal() const noexcept { return horizontal_; }

private:
    NuAxisRenderer* renderer_;
    NuAxisLayoutSettings settings_;
    // Kept between paints so that a steady repaint allocates nothing.
    NuAxisLayout layout_;
    std::vector<NuContentDataRef> sources_;
    std::vector<NuContentDataRef> rightAligned_;
    bool horizontal_ = false;
};
