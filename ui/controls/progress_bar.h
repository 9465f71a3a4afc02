#pragma once

#include "core/content_data.h"
#include "ui/window/control.h"

// A bar that shows a value between a minimum and a maximum; the style
// draws the bar by the control type, the control paints the percentage.
class NuProgressBar : public NuControl {
public:
    static constexpr int32_t kControlTypeProgressBar = 16;

    NuProgressBar(NuControl* parent, const NuString& identifier);

    void LoadFromXml(const NuXMLItem& item) override;  // 1
    // At least a line of its font high inside its frame.
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    uint8_t GetStretchDirections() override;           // 4
    void PaintContent(NuDrawer& drawer) override;      // 13
    void GetHelpText(NuXMLItem& item) override;        // 15
    bool HasTypeHelp() override;                       // 16

    // (value - minimum) / (maximum - minimum), 1 for an empty range; not
    // limited to 0..1.
    double GetPosition01(double value);
    double GetCurrentPosition01();
    // Repaints the strip between the old and the new end of the bar, or the
    // whole control when the shown percentage changes.
    // The control's own placement stays reachable beside the bar's value.
    using NuControl::SetPosition;
    void SetPosition(double value);
    void SetRange(double minimum, double maximum, double value);
    double GetMinimum() const noexcept { return minimum_; }
    double GetMaximum() const noexcept { return maximum_; }
    double GetValue() const noexcept { return value_; }

    // A position as the shown percentage, rounded half up.
    static int32_t Percent(double position01) noexcept;

private:
    NuERWLock* GuiLock() noexcept;

    double minimum_ = 0.0;
    double maximum_ = 100.0;
    double value_ = 0.0;
    // The percentage text last painted, made again only when it changes.
    int32_t shownPercent_ = -1;
    NuContentDataRef shownText_;
};
