#pragma once

#include "core/color.h"
#include "ui/controls/static.h"

// A panel painted with a vertical gradient between two colours, with
// optional one-pixel edge lines. A press on it queues its change
// notification, so owners can use it as a large click target.
class NuPanelGradient : public NuStatic {
public:
    static constexpr uint32_t kNoEdge = 0xFFFFFFFFu;
    static constexpr int32_t kCursorLink = 4;

    NuPanelGradient(NuControl* parent, const NuString& identifier, const NuContentDataRef& content);
    // With explicit ARGB colours of the first and the last row.
    NuPanelGradient(NuControl* parent, const NuString& identifier, const NuContentDataRef& content,
                    uint32_t topArgb, uint32_t bottomArgb)
        : NuPanelGradient(parent, identifier, content) {
        SetColors(topArgb, bottomArgb);
    }

    void PaintContent(NuDrawer& drawer) override;        // 13
    bool ProcessEvent(const NuSystemEvent& event) override;  // 22
    int32_t GetCursor(int32_t x, int32_t y) override;      // 28
    virtual void OnClick();                              // 43

    // Style colour indices of the first and last row.
    void SetColorIndices(uint32_t top, uint32_t bottom) noexcept {
        topIndex_ = top;
        bottomIndex_ = bottom;
    }
    // ARGB colours used instead of the indices when their alpha is not 0.
    void SetColors(uint32_t topArgb, uint32_t bottomArgb) noexcept {
        topColor_ = topArgb;
        bottomColor_ = bottomArgb;
    }
    void SetBrightness(float top, float bottom) noexcept {
        topBrightness_ = top;
        bottomBrightness_ = bottom;
    }
    // Edges: 0 left, 1 right, 2 top, 3 bottom; kNoEdge draws no line.
    void SetEdge(int32_t edge, uint32_t colorIndex, float brightness = 1.0f) noexcept {
        if (edge < 0 || edge > 3) return;
        edgeIndex_[edge] = colorIndex;
        edgeBrightness_[edge] = brightness;
    }

protected:
    uint32_t topIndex_ = 3;
    uint32_t bottomIndex_ = 4;
    uint32_t topColor_ = 0;
    uint32_t bottomColor_ = 0;
    uint32_t edgeIndex_[4] = {kNoEdge, kNoEdge, kNoEdge, kNoEdge};
    float topBrightness_ = 1.0f;
    float bottomBrightness_ = 1.0f;
    float edgeBrightness_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// The gradient panels of the product's headers; their creators give the
// two colours.
class NuPanelGradientRed : public NuPanelGradient {
public:
    using NuPanelGradient::NuPanelGradient;
};

class NuPanelGradientBlack : public NuPanelGradient {
public:
    using NuPanelGradient::NuPanelGradient;
};

// An ARGB word as a colour.
inline NuColor NuColorFromArgb(uint32_t argb) noexcept {
    return NuColor{uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16), uint8_t(argb >> 24)};
}
