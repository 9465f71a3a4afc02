#pragma once

#include <cstdint>
#include <memory>

#include "core/color.h"
#include "tests/ui/layouts/test_style.h"
#include "ui/text/font.h"
#include "ui/window/window.h"

class NuLayout;
class NuPanel;

// The fixed test style with what the standard controls need to be seen: a
// colour table, DejaVu Sans for every font, and plain looks for panels
// (fill and frame, a caption band when captioned), progress bars (trough
// and bar), buttons (a face by visual state), check marks and edit fields.
class NuControlsGalleryStyle : public NuTestStyle {
public:
    static constexpr int32_t kCaptionBand = 16;
    static constexpr int32_t kCheckMark = 14;
    static constexpr int32_t kColorCount = 12;
    // Style colours by index: 0 text, 1 shape, 2 hint, 3 light, 4 dark,
    // 5 panel, 6 frame, 7 caption band, 8 trough, 9 bar, 10 and 11 state.
    static const NuColor kColors[kColorCount];

    NuControlsGalleryStyle();
    NuColor& GetColor(NuColor& color, int32_t index, NuControl* control, uint8_t visualState) override;
    NuFont* GetStdFont(int32_t font, NuControl* control, uint8_t visualState) override;
    void PaintControl(NuControl* control, NuDrawer& drawer) override;
    int32_t GetMetric(NuStdMetric metric) override;
    void DrawCheckMark(NuControl* control, NuDrawer& drawer, int32_t state, const NuRect& rect) override;
    bool HasFont() const noexcept { return font_.IsOpen(); }

private:
    NuFont font_;
};

// The gallery style with a plain track for trackers: a trough, the part up
// to the value (or the interval) filled, a frame.
class NuPlainTrackerStyle : public NuControlsGalleryStyle {
public:
    void PaintControl(NuControl* control, NuDrawer& drawer) override;
};

// The DejaVu font file of that name in the system's font folder (the
// host's under Wine); empty when there is none.
NuString NuGalleryFontPath(const char* file);

// The gallery's window size and its background.
constexpr int32_t kNuControlsGalleryWidth = 440;
constexpr int32_t kNuControlsGalleryHeight = 870;
constexpr NuColor kNuControlsGalleryBackground{0x34, 0x30, 0x2C, 255};

// The style every gallery window uses, made on first use: the framework
// module (its font library) must exist by then and for as long as it is used.
NuControlsGalleryStyle& NuGetControlsGalleryStyle();

// Builds the gallery into root: one row each of statics, the gradient
// panel, the colour box beside the captioned panel, and the progress bar,
// followed by an empty row "buttons" and an empty row "edits" that the
// button and edit builders fill. Ids: "static", "multiline", "gradient",
// "colorbox", "captioned", "captionedtext", "progress", "buttons", "edits".
// The controls are measured in the root's style, which is set before.
void NuBuildControlsGallery(NuWindow& root);
// A root window that stretches both ways and paints the gallery background,
// not yet made a window.
std::unique_ptr<NuWindow> NuMakeGalleryRoot(const char* id);
// The gallery's root window, not yet made a window.
std::unique_ptr<NuWindow> NuMakeControlsGallery();
// A row of a gallery: an unframed panel added to rows, stretching
// horizontally, whose children go left to right.
NuPanel* NuAddGalleryRow(NuControl& parent, NuLayout& rows, const char* id, int32_t minimalHeight);
// The control with that id below root; null when none.
NuControl* NuFindGalleryControl(NuControl& root, const char* id);

// Adds every button and check-box kind to parent in rows, each row a
// horizontal band that keeps its controls at their minimal size.
void AddGalleryButtons(NuControl& parent);
// Adds a column "editcolumn" of single-line, masked, hinted, multi-line and
// combo edits and a scroll bar to parent's last layout.
void AddGalleryEdits(NuControl& parent);
