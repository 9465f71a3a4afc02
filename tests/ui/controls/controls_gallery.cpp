/*
 * Builds a window full of sample controls and gives it a fixed look, so that layout and pixels can
 * be checked against known numbers. NuMakeControlsGallery creates the root, sets the shared style
 * and then runs the builder, which stacks rows from the top and leaves the last two to
 * AddGalleryButtons and AddGalleryEdits. The style's PaintControl picks a look by control type and
 * takes its colours from one table, which the tests compare pixels with. Controls are found again
 * by id through NuFindGalleryControl.
 */
#include "tests/ui/controls/controls_gallery.h"

#include "core/content_data.h"
#include "core/exception.h"
#include "core/file.h"
#include "ui/controls/check_box.h"
#include "ui/controls/color_box.h"
#include "ui/controls/panel.h"
#include "ui/controls/panel_gradient.h"
#include "ui/controls/progress_bar.h"
#include "ui/controls/static.h"
#include "ui/controls/tracker.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/values/enum_names.h"
#include "ui/values/value.h"
#include "ui/window/layout.h"
#include "ui/window/std_metric.h"

// The painting code below and the pixel tests both pick entries by number, so a reordered table
// changes the look and what the tests expect together.
const NuColor NuControlsGalleryStyle::kColors[kColorCount] = {
    {0xF0, 0xF0, 0xF0, 255}, {0xD0, 0xD0, 0xD0, 255}, {0x90, 0x90, 0x90, 255}, {0xD0, 0xA0, 0x70, 255},
    {0x40, 0x20, 0x10, 255}, {0x50, 0x48, 0x40, 255}, {0xA0, 0x98, 0x90, 255}, {0x80, 0x50, 0x30, 255},
    {0x20, 0x20, 0x20, 255}, {0x30, 0xB0, 0x40, 255}, {0xFF, 0xFF, 0xFF, 255}, {0xFF, 0xFF, 0xFF, 255},
};

NuString NuGalleryFontPath(const char* file) {
    // The first folder that holds the file wins; the Z: form reaches the same host folder when the
    // program runs under Wine.
    for (const char* folder : {"/usr/share/fonts/truetype/dejavu/", "Z:/usr/share/fonts/truetype/dejavu/"}) {
        const NuString path = NuString(folder) + NuString(file);
        if (NuFile::Exists(path)) return path;
    }
    return NuString();
}

NuPanel* NuAddGalleryRow(NuControl& parent, NuLayout& rows, const char* id, int32_t minimalHeight) {
    auto* row = new NuPanel(&parent, NuString(id), false);
    row->SetMinClientSize(0, minimalHeight);
    row->SetLayoutRatio(100, 0);
    // The row owns this layout, and it is the row's last one, which is where RowLayout and
    // AddGalleryEdits look for it. Making a control with the row as parent does not place it: the
    // caller also adds it to this layout.
    new NuLayoutHorizontal(row);
    rows.AddControl(row);
    return row;
}

namespace {

// Needs a row that already has a layout; with none, the index would be -1.
NuLayout& RowLayout(NuControl& row) { return *row.GetLayoutAt(row.GetLayoutCount() - 1); }

}  // namespace

NuControlsGalleryStyle::NuControlsGalleryStyle() {
    try {
        font_.LoadFromFile(NuGalleryFontPath("DejaVuSans.ttf"));
        font_.SetSize(-12, 0);
    } catch (const NuException&) {
        // A font that fails to load does not stop the style from being made. It is left closed, so
        // HasFont is false and GetStdFont returns null, and text measurements then have no font to
        // rest on; the layout test asserts HasFont first for that reason.
        font_.Close();
    }
}

NuColor& NuControlsGalleryStyle::GetColor(NuColor& color, int32_t index, NuControl*, uint8_t) {
    // An index outside 0 to 11 gives fully transparent black instead of reading past the table.
    color = index >= 0 && index < kColorCount ? kColors[index] : NuColor{0, 0, 0, 0};
    return color;
}

NuFont* NuControlsGalleryStyle::GetStdFont(int32_t, NuControl*, uint8_t) { return HasFont() ? &font_ : nullptr; }

// Rectangles here include their right and bottom edges, so a control 48 wide spans 0 to 47. Fills
// come before frames because both cover the outermost pixels, and the frame has to end up on top.
// A control type without a case paints nothing here.
void NuControlsGalleryStyle::PaintControl(NuControl* control, NuDrawer& drawer) {
    const NuRect whole = control->GetOwnRect();
    switch (control->GetControlType()) {
    case NuPanel::kControlTypePanel: {
        drawer.FillRectangle(whole, kColors[5], kNuColorOpCopy);
        drawer.Rectangle(whole, kColors[6], kNuColorOpCopy);
        if (control->GetCaptionType() != 0 && !control->GetCaption().IsEmpty()) {
            // The band lies inside the one-pixel frame and covers rows 1 to 15. The captioned
            // panel's border layout keeps kCaptionBand, 16, free at the top, so its content starts
            // on row 16, directly below the band.
            const NuRect band{whole.left + 1, whole.top + 1, whole.right - 1, whole.top + kCaptionBand - 1};
            drawer.FillRectangle(band, kColors[7], kNuColorOpCopy);
            drawer.AlignedTextOut(GetStdFont(0, control, 0), NuRect{band.left + 4, band.top, band.right, band.bottom},
                                  control->GetCaption(), NuContentData::kCentreVertically | NuContentData::kOneLine,
                                  kColors[0], kNuColorOpAlphablend);
        }
        break;
    }
    case NuProgressBar::kControlTypeProgressBar: {
        drawer.FillRectangle(whole, kColors[8], kNuColorOpCopy);
        if (auto* bar = dynamic_cast<NuProgressBar*>(control)) {
            double p = bar->GetCurrentPosition01();
            // Clamped so that a position out of range cannot draw outside the trough. For a bar
            // 424 wide, right is 423, and at 0.6 the product 253.8 is cut to 253, the last filled
            // column.
            p = p < 0.0 ? 0.0 : (p > 1.0 ? 1.0 : p);
            const int32_t end = int32_t(double(whole.right) * p);
            // Since right edges are inclusive, a fill ending at column 0 would still paint one
            // column; an empty bar therefore skips the fill.
            if (p > 0.0)
                drawer.FillRectangle(NuRect{whole.left, whole.top, end, whole.bottom}, kColors[9], kNuColorOpCopy);
        }
        break;
    }
    case kControlTypeButton: {
        // Bit 0x8 is tested before 0x4, so a button with both set, 0xC, still gets the pressed
        // face.
        const uint8_t state = control->GetVisualState();
        // Pressed or switched, hot, plain.
        const NuColor& face = (state & 0x8) != 0 ? kColors[7] : ((state & 0x4) != 0 ? kColors[6] : kColors[5]);
        drawer.FillRectangle(whole, face, kNuColorOpCopy);
        drawer.Rectangle(whole, kColors[6], kNuColorOpCopy);
        break;
    }
    case kControlTypeCheckBox:
        if (auto* box = dynamic_cast<NuCheckBox*>(control)) {
            // Only the strip for the icon at the left goes to DrawCheckMark, at the control's full
            // height; the mark is centred within it.
            const NuRect own = box->GetOwnRect();
            DrawCheckMark(control, drawer, box->GetState(),
                          NuRect{own.left, own.top, own.left + box->GetIconSize() - 1, own.bottom});
        }
        break;
    case kControlTypeEdit:
    case kControlTypeHScrollBar:
    case kControlTypeVScrollBar:
        drawer.FillRectangle(whole, kColors[8], kNuColorOpCopy);
        drawer.Rectangle(whole, kColors[6], kNuColorOpCopy);
        break;
    default:
        break;
    }
}

int32_t NuControlsGalleryStyle::GetMetric(NuStdMetric metric) {
    if (metric == NuStdMetric::CheckBoxIconSize)
        return kCheckMark + 4;
    return NuTestStyle::GetMetric(metric);
}

void NuControlsGalleryStyle::DrawCheckMark(NuControl*, NuDrawer& drawer, int32_t state, const NuRect& rect) {
    // Centres the mark vertically. In a strip with rows 0 to 21 the height is 22, so the mark
    // starts at (22 - 14) / 2 = 4 and ends on row 17.
    const int32_t top = rect.top + (rect.bottom - rect.top + 1 - kCheckMark) / 2;
    const NuRect box{rect.left + 2, top, rect.left + 1 + kCheckMark, top + kCheckMark - 1};
    drawer.FillRectangle(box, kColors[8], kNuColorOpCopy);
    drawer.Rectangle(box, kColors[6], kNuColorOpCopy);
    // Three pixels in from each side leaves an 8 by 8 square for the on state. The grayed state
    // drops two more rows at top and bottom, leaving a bar four rows high; any other state shows
    // the empty box.
    const NuRect inner{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
    if (state == kCheckBoxOn)
        drawer.FillRectangle(inner, kColors[9], kNuColorOpCopy);
    else if (state == kCheckBoxGrayed)
        drawer.FillRectangle(NuRect{inner.left, inner.top + 2, inner.right, inner.bottom - 2}, kColors[2],
                             kNuColorOpCopy);
}

NuControlsGalleryStyle& NuGetControlsGalleryStyle() {
    // Never destroyed: its font must not outlive the module's font library
    // at exit.
    static NuControlsGalleryStyle* style = new NuControlsGalleryStyle();
    return *style;
}

void NuBuildControlsGallery(NuWindow& root) {
    // A picture and a test never depend on an earlier run's window state.
    root.GetFlags().autoSaveState = false;
    // Keeps 8 pixels free on all sides, so in a window 440 wide the rows run from column 8 to 431.
    new NuLayoutOccupyBorder(&root, 8, 8, 8, 8);
    auto* rows = new NuLayoutVertical(&root);

    NuPanel* statics = NuAddGalleryRow(root, *rows, "statics", 20);
    auto* label = new NuStatic(statics, NuString("static"),
                               NuContentData::CreateFromString(NuString("Static text"), 24));
    label->SetSize(100, 20);
    RowLayout(*statics).AddControl(label);
    auto* wrapping = new NuStaticMultiLine(statics, NuString("multiline"),
                                           NuString("A multi-line static\nshows its lines"), 8);
    RowLayout(*statics).AddControl(wrapping);

    NuPanel* gradientRow = NuAddGalleryRow(root, *rows, "gradientrow", 24);
    auto* gradient = new NuPanelGradient(gradientRow, NuString("gradient"),
                                         NuContentData::CreateFromString(NuString("Gradient panel"), 24 | 1));
    gradient->SetEdge(3, 6);
    RowLayout(*gradientRow).AddControl(gradient);

    NuPanel* boxes = NuAddGalleryRow(root, *rows, "boxes", 48);
    auto* box = new NuColorBox(boxes, NuString("colorbox"), NuContentDataRef());
    box->SetColor(0xFF2060C0u);
    // The inset leaves a ring two pixels wide unpainted by the box, through which the window
    // background shows; the pixel test samples both sides of it.
    box->SetInset(2);
    box->SetSize(48, 48);
    box->SetMinClientSize(48, 48);
    RowLayout(*boxes).AddControl(box);
    auto* captioned = new NuPanel(boxes, NuString("captioned"), true);
    captioned->SetCaption(NuString("Captioned panel"), 1);
    captioned->SetLayoutRatio(100, 100);
    new NuLayoutOccupyBorder(captioned, 4, NuControlsGalleryStyle::kCaptionBand, 4, 2);
    auto* inside = new NuLayoutVertical(captioned);
    auto* text = new NuStatic(captioned, NuString("captionedtext"),
                              NuContentData::CreateFromString(NuString("Inside the panel"), 24));
    text->SetSize(120, 20);
    inside->AddControl(text);
    RowLayout(*boxes).AddControl(captioned);

    NuPanel* progressRow = NuAddGalleryRow(root, *rows, "progressrow", 16);
    auto* progress = new NuProgressBar(progressRow, NuString("progress"));
    progress->SetSize(200, 16);
    progress->SetMinClientSize(100, 16);
    progress->SetLayoutRatio(100, 0);
    // Sixty percent; the pixel test works out the end of the bar from the same share.
    progress->SetPosition(60.0);
    RowLayout(*progressRow).AddControl(progress);

    // Buttons and check boxes stack their own bands; the edits go in a
    // column of the last row.
    auto* buttons = new NuPanel(&root, NuString("buttons"), false);
    buttons->SetLayoutRatio(100, 0);
    rows->AddControl(buttons);
    AddGalleryButtons(*buttons);
    // The row has to come from NuAddGalleryRow, because AddGalleryEdits puts its column in the
    // parent's last layout and would leave it unplaced if there were none.
    AddGalleryEdits(*NuAddGalleryRow(root, *rows, "edits", 24));
}

std::unique_ptr<NuWindow> NuMakeGalleryRoot(const char* id) {
    // The window paints the plain background everything else lies on.
    class GalleryRoot : public NuWindow {
    public:
        explicit GalleryRoot(const char* id) : NuWindow(nullptr, NuString(id)) {}
        uint8_t GetStretchDirections() override { return kStretchHorizontal | kStretchVertical; }
        void Paint(NuDrawer& drawer) override {
            drawer.FillRectangle(GetOwnRect(), kNuControlsGalleryBackground, kNuColorOpCopy);
        }
    };
    return std::make_unique<GalleryRoot>(id);
}

std::unique_ptr<NuWindow> NuMakeControlsGallery() {
    std::unique_ptr<NuWindow> root = NuMakeGalleryRoot("controls.gallery");
    // Set before building, since the edit builder reads each control's style to scale its height
    // while the controls are being made.
    root->SetStyle(&NuGetControlsGalleryStyle());
    NuBuildControlsGallery(*root);
    return root;
}

// Searches depth first: a child is compared before its own children, and those before its next
// sibling. With duplicate ids the first in that order is returned. The root itself is not
// compared.
NuControl* NuFindGalleryControl(NuControl& root, const char* id) {
    const NuString wanted(id);
    for (int32_t i = 0; i < root.GetChildCount(); ++i) {
        NuControl* child = root.GetChild(i);
        if (child->GetID() == wanted) return child;
        if (NuControl* found = NuFindGalleryControl(*child, id)) return found;
    }
    return nullptr;
}

void NuPlainTrackerStyle::PaintControl(NuControl* control, NuDrawer& drawer) {
    auto* tracker = dynamic_cast<NuTracker*>(control);
    if (tracker == nullptr) {
        NuControlsGalleryStyle::PaintControl(control, drawer);
        return;
    }
    const NuRect whole = control->GetOwnRect();
    drawer.FillRectangle(whole, kColors[8], kNuColorOpCopy);
    if (NuValue* value = tracker->GetValue()) {
        NuRect fill = whole;
        NuValue* top = tracker->GetMaxValue();
        // With a maximum value the tracker shows an interval, so the fill runs from the value to
        // the maximum. Without one it starts at the left edge and ends at the value. A tracker
        // with no value shows just trough and frame.
        if (top != nullptr)
            fill.left = NuControlValue::ValueBarRight(whole.left, whole.right, value->GetNormalised());
        fill.right = NuControlValue::ValueBarRight(whole.left, whole.right,
                                                   (top != nullptr ? top : value)->GetNormalised());
        drawer.FillRectangle(fill, kColors[9], kNuColorOpCopy);
    }
    // Drawn last, so that the fill, which can reach the edges, does not cover it.
    drawer.Rectangle(whole, kColors[6], kNuColorOpCopy);
}
