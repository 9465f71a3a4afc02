#pragma once

#include "ui/controls/control_content.h"

// A filled colour rectangle (or rounded rectangle) with an optional
// caption over it.
class NuColorBox : public NuControlContent {
public:
    NuColorBox(NuControl* parent, const NuString& identifier, const NuContentDataRef& content,
               bool keepHorizontalRatio = false);

    void GetMinimalSize(int32_t& width, int32_t& height) override;  // 2
    void PaintContent(NuDrawer& drawer) override;                   // 13

    // A style colour index of the fill.
    void SetColorIndex(uint32_t index) noexcept { colorIndex_ = index; }
    // Used instead of the index when its alpha is not 0.
    void SetColor(uint32_t argb) noexcept { color_ = argb; }
    void SetOpacity(uint8_t opacity) noexcept { opacity_ = opacity; }
    void SetRadius(int32_t radius) noexcept { radius_ = radius; }
    void SetInset(int32_t inset) noexcept { inset_ = inset; }

    // A custom object, a markup document, an image or a non-empty text.
    static bool HasShownContent(const NuContentDataRef& content);

private:
    uint32_t colorIndex_ = 1;
    uint32_t opacity_ = 0xFFFFFFFFu;
    uint32_t color_ = 0;
    int32_t radius_ = 0;
    int32_t inset_ = 0;
};
