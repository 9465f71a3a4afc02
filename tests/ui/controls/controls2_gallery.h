#pragma once

#include <cstdint>
#include <memory>

#include "core/color.h"
#include "tests/ui/controls/controls_gallery.h"
#include "ui/graphics/bitmap.h"

// The gallery style with plain looks for the value controls, scroll bars,
// tab sets and splitters: tracks filled up to their values, round knobs
// with a pointer, fields for switchers, thumbs over the page, tabs as
// boxes, flat splitter bars and arrow, plus and minus icons.
class NuControls2GalleryStyle : public NuControlsGalleryStyle {
public:
    static constexpr int32_t kBarThickness = 12;
    static constexpr int32_t kIconSize = 9;
    static constexpr int32_t kSplitterSize = 4;
    static constexpr int32_t kTabSide = 6;
    static constexpr int32_t kTabOverlap = 2;
    // The rotator's caption strip below its knob.
    static constexpr int32_t kRotatorCaption = 14;
    // Colours are {blue, green, red, alpha}.
    static constexpr NuColor kKnobFace{0x70, 0x68, 0x60, 255};
    static constexpr NuColor kPointer{0x40, 0xC0, 0xF0, 255};
    static constexpr NuColor kThumb{0xB0, 0xB0, 0xB0, 255};
    static constexpr NuColor kDisabledThumb{0x60, 0x60, 0x60, 255};
    static constexpr NuColor kTab{0x50, 0x48, 0x40, 255};
    static constexpr NuColor kSelectedTab{0x90, 0x80, 0x70, 255};
    static constexpr NuColor kSplitterBar{0x70, 0x70, 0x70, 255};
    static constexpr NuColor kSelectorBase{0xC8, 0x90, 0x30, 255};

    NuControls2GalleryStyle();
    // Selectors take a blue base (index 1) so their text stands out.
    NuColor& GetColor(NuColor& color, int32_t index, NuControl* control, uint8_t visualState) override;
    NuFont* GetStdFont(int32_t font, NuControl* control, uint8_t visualState) override;
    NuBitmap* GetStdIcon(int32_t icon, NuControl* control, uint8_t visualState) override;
    int32_t GetMetric(NuStdMetric metric) override;
    void GetDefaultControlSize(NuControl* control, int32_t& width, int32_t& height) override;
    bool HitTestControl(NuControl* control, int32_t x, int32_t y) override;
    void OffsetPressedContent(NuControl* control, NuRect& rect) override;
    void PaintControl(NuControl* control, NuDrawer& drawer) override;
    void DrawTab(NuControl* control, NuDrawer& drawer, const NuRect& rect, bool selected) override;
    void DrawSplitter(NuControl* control, NuDrawer& drawer, const NuRect& rect, int32_t direction,
                      bool pressed) override;

    // The thumb span along a bar's track of length pixels (at least 4
    // pixels long; the zoomer's unit range needs 64-bit products).
    static void ThumbSpan(int32_t minimum, int32_t maximum, int32_t position, int32_t page, int32_t length,
                          int32_t& start, int32_t& end) noexcept;

private:
    void PaintTracker(NuControl& control, NuDrawer& drawer);
    void PaintRotary(NuControl& control, NuDrawer& drawer);
    void PaintScrollBar(NuControl& control, NuDrawer& drawer);

    NuFont bold_;
    // Left, right, up, down, plus, minus and the whole-range glyph.
    NuBitmap icons_[7];
};

// The gallery's window size.
constexpr int32_t kNuControls2GalleryWidth = 600;
constexpr int32_t kNuControls2GalleryHeight = 540;

// The style every such gallery uses, made on first use (as the first
// gallery's style, it needs the framework module by then).
NuControls2GalleryStyle& NuGetControls2GalleryStyle();

// Builds the second gallery into root with root's style: trackers (a
// floating-point, an integer, an enumeration and an interval), knobs,
// rotators, switchers and value buttons bound to a floating-point and an
// enumeration value, a horizontal scroll bar and zoomer, a fit-all and a
// scrolling tab set, a horizontal selector, and beside a vertical scroll
// bar and zoomer a 2 x 2 splitter holding a scroller, a viewer, the vector
// editor and a vertical selector. Ids are listed in the builder.
void NuBuildControls2Gallery(NuWindow& root);
// The gallery's root window in the gallery style, painting the first
// gallery's background; not yet made a window.
std::unique_ptr<NuWindow> NuMakeControls2Gallery();
