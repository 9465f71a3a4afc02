#pragma once

#include <cstdint>

#include "ui/draw/bitmap_drawer.h"

class NuControl;
class NuStyle;

// A drawer that paints for one control and answers the style questions of
// the drawer interface from a style, with the control and its visual state.
// It owns nothing: control, style and target outlive it.
template <typename Base>
class NuDrawerUsingStyle : public Base {
public:
    NuDrawerUsingStyle() noexcept = default;
    // Bound to the control: the style of its window (or the default style),
    // its visual state and, with its shadow flag, the style's text shadow.
    explicit NuDrawerUsingStyle(NuControl* control);

    NuBitmap* GetStdIcon(int32_t index) override;
    NuBitmap* GetStdBitmap(int32_t index) override;
    NuFont* GetStdFont(int32_t index) override;
    NuColor GetStdColor(int32_t index) override;
    NuColor GetStyleColor(int32_t index) override;
    NuColor GetStateColor() override;
    int32_t ScaleX(int32_t length) override;
    int32_t ScaleY(int32_t length) override;
    uint8_t GetVisualState() override { return visualState_; }
    void SetVisualState(uint8_t state) override { visualState_ = state; }

    NuControl* GetControl() const noexcept { return control_; }
    NuStyle* GetStyle() const noexcept { return style_; }
    void SetStyle(NuStyle* style) noexcept { style_ = style; }

private:
    NuControl* control_ = nullptr;
    uint8_t visualState_ = 0;
    NuStyle* style_ = nullptr;
};

extern template class NuDrawerUsingStyle<NuDrawerToNuBitmap>;
using NuStyleBitmapDrawer = NuDrawerUsingStyle<NuDrawerToNuBitmap>;
