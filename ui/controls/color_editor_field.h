#pragma once

#include <cstdint>

#include "core/color.h"
#include "ui/graphics/bitmap.h"
#include "ui/window/control.h"

class NuERWLock;

// Updates hue, saturation and value from a colour: value always,
// saturation only when the value is not 0, hue only when neither is 0, so
// dragging to black or grey keeps the chosen hue.
void NuUpdateHSVKeeping(const NuColor& colour, uint8_t& hue, uint8_t& saturation, uint8_t& value) noexcept;

// The two-dimensional colour field of the colour editor: a 256 x 256 square
// of two components beside a 24 x 256 bar of the third (the mode's).
class NuColorEditorField : public NuControl {
public:
    static constexpr int32_t kBarLeft = 272;
    static constexpr int32_t kBarWidth = 24;
    static constexpr int32_t kBarHitLeft = 264;

    NuColorEditorField(NuControl* parent, const NuString& identifier);
    ~NuColorEditorField() override;

    void GetMinimalSize(int32_t& width, int32_t& height) override;  // 2
    void PaintContent(NuDrawer& drawer) override;                   // 13
    bool ProcessEvent(const NuSystemEvent& event) override;         // 22

    uint8_t GetHue() const noexcept { return hue_; }
    uint8_t GetSaturation() const noexcept { return saturation_; }
    uint8_t GetValue() const noexcept { return value_; }
    void SetComponents(uint8_t hue, uint8_t saturation, uint8_t value) noexcept {
        hue_ = hue;
        saturation_ = saturation;
        value_ = value;
    }
    // 0 hue, 1 saturation, 2 value: the component the bar shows.
    int32_t GetMode() const noexcept { return mode_; }
    // Re-renders both bitmaps and repaints.
    void SetMode(int32_t mode);
    // Takes hue, saturation and value from the colour by the keep rules,
    // re-renders both bitmaps and repaints.
    void SetColor(const NuColor& colour);

    // The square shows the two components the bar does not.
    void RenderSquare();
    void RenderBar();
    const NuBitmap& GetSquare() const noexcept { return square_; }
    const NuBitmap& GetBar() const noexcept { return bar_; }
    // How often each bitmap was rendered: dragging must stay cheap.
    int32_t GetSquareRenders() const noexcept { return squareRenders_; }
    int32_t GetBarRenders() const noexcept { return barRenders_; }

private:
    NuERWLock* GuiLock() noexcept;
    // The colour at the components, others from the field.
    NuColor ColorAt(int32_t barComponent, int32_t x, int32_t y) const noexcept;

    uint8_t hue_ = 0;
    uint8_t saturation_ = 128;
    uint8_t value_ = 128;
    int32_t mode_ = 0;
    NuBitmap square_;
    NuBitmap bar_;
    int32_t squareRenders_ = 0;
    int32_t barRenders_ = 0;
};
