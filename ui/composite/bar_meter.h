#pragma once

#include <cstdint>
#include <vector>

#include "core/event.h"
#include "ui/graphs/bar_meter_ranges.h"
#include "ui/window/control.h"

class NuButton;

// A passive bar that draws a list of value ranges between a minimum and a
// maximum, optionally with a text button below it (vertical) or beside it
// (horizontal). The ranges are not owned: their owner keeps them alive as
// long as the bar, or removes them first.
class NuBarMeter : public NuControl {
public:
    using Range = NuBarMeterRanges::Range;
    using RangeBase = NuBarMeterRanges::RangeBase;
    using RangeColor = NuBarMeterRanges::RangeColor;
    using Range2Colors = NuBarMeterRanges::Range2Colors;

    NuBarMeter(NuControl* parent, const NuString& identifier, bool withText, bool horizontal, int32_t font,
               int32_t textWidth, int32_t textHeight);
    ~NuBarMeter() override;

    void GetMinimalSize(int32_t& width, int32_t& height) override;
    uint8_t GetStretchDirections() override;
    void PaintContent(NuDrawer& drawer) override;

    // The cells from .. to in the colour, over the content rectangle.
    void DrawBar(NuDrawer& drawer, double from, double to, const NuColor& color);

    void AddRange(Range* range);
    int32_t GetRangeCount() const noexcept { return static_cast<int32_t>(ranges_.size()); }
    Range* GetRange(int32_t index) const noexcept { return ranges_[static_cast<size_t>(index)]; }
    void ClearRanges() noexcept { ranges_.clear(); }

    double GetMinimum() const noexcept { return minimum_; }
    double GetMaximum() const noexcept { return maximum_; }
    void SetLimits(double minimum, double maximum) noexcept {
        minimum_ = minimum;
        maximum_ = maximum;
    }
    int32_t GetSegmentPitch() const noexcept { return segmentPitch_; }
    void SetSegmentPitch(int32_t pitch) noexcept { segmentPitch_ = pitch; }
    NuButton* GetTextButton() const noexcept { return textButton_; }

    // Fired when the text button is clicked.
    NuEvent<NuOnNotifyParams> textEvent;

private:
    void OnTextClick();
    NuBarMeterRanges::Geometry MakeGeometry();

    double minimum_ = 0.0;
    double maximum_ = 1.0;
    NuButton* textButton_ = nullptr;
    int32_t segmentPitch_ = 2;
    std::vector<Range*> ranges_;
};
