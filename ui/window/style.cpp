/*
 * Gives the neutral base behaviour of a style: frames add nothing, scaling returns its input, hit
 * tests go by the control's plain size and drawing does nothing. A derived style overrides what it
 * needs and inherits a defined answer for the rest. The state is small: Initialize stores the
 * window system, the folder is optional, and GetRenderer builds one renderer on first use, which
 * the destructor deletes. Initialize has to come before the first GetRenderer, because the
 * renderer is attached to whatever window system is stored at that moment.
 */
#include "ui/window/style.h"

#include "core/color.h"
#include "core/file.h"
#include "ui/window/renderer.h"
#include "ui/window/bitmap_renderer.h"
#include "ui/window/control.h"

// Only the renderer is owned here; windows_ is borrowed and left alone. The pointer is still null
// when GetRenderer was never called, and deleting null does nothing.
NuStyle::~NuStyle() {
    delete renderer_;
    renderer_ = nullptr;
}

// Assigning a fresh value also clears whatever the caller's structure held before, so no old text
// survives.
void NuStyle::GetInfo(NuStyleInfo& info) { info = NuStyleInfo(); }

void NuStyle::LoadDefinition(NuStream& stream) { (void)stream; }

void NuStyle::SaveDefinition(NuStream& stream) { (void)stream; }

NuString NuStyle::GetStylesFolder() {
    // A folder that was set wins. The default path is built again on each call and is not stored
    // in folder_, so GetFolder stays empty until SetFolder is called.
    if (!folder_.IsEmpty())
        return folder_;
    return NuFile::CombinePath(NuFile::GetSystemPath(kNuPathData), NuString("NuStyles"));
}

void NuStyle::LoadConfiguration(NuXMLItem& configuration) { (void)configuration; }

void NuStyle::SaveConfiguration(NuXMLItem& configuration) { (void)configuration; }

void NuStyle::Initialize(NuWindows* windows) { windows_ = windows; }

bool NuStyle::Configure(NuWindow* parent) {
    (void)parent;
    return false;
}

// Null is a regular answer here: NuDrawerUsingStyle hands it on unchanged, so painting code has to
// expect it. The same goes for bitmaps and fonts.
NuBitmap* NuStyle::GetStdIcon(int32_t icon, NuControl* control, uint8_t visualState) {
    (void)icon;
    (void)control;
    (void)visualState;
    return nullptr;
}

NuBitmap* NuStyle::GetStdBitmap(int32_t bitmap, NuControl* control, uint8_t visualState) {
    (void)bitmap;
    (void)control;
    (void)visualState;
    return nullptr;
}

NuFont* NuStyle::GetStdFont(int32_t font, NuControl* control, uint8_t visualState) {
    (void)font;
    (void)control;
    (void)visualState;
    return nullptr;
}

NuCursor* NuStyle::GetStdCursor(int32_t kind, NuControl* control, uint8_t visualState) {
    (void)kind;
    (void)control;
    (void)visualState;
    return nullptr;
}

NuColor& NuStyle::GetColor(NuColor& color, int32_t index, NuControl* control, uint8_t visualState) {
    (void)index;
    (void)control;
    (void)visualState;
    // The result is written into the caller's own object and the returned reference is that same
    // object, so it lives only as long as the caller's variable.
    color = NuColor{0, 0, 0, 0};
    return color;
}

int32_t NuStyle::GetMetric(NuStdMetric metric) {
    (void)metric;
    return 0;
}

uint8_t NuStyle::GetTextShadowAlpha(NuControl* control) {
    (void)control;
    return 255;
}

void NuStyle::ExcludeCaption(NuControl* control, NuRect& rect) {
    (void)control;
    (void)rect;
}

// This and RemoveFrameSize must stay inverse to each other: a style that turns 100 into 108 here
// has to turn 108 back into 100 there.
int32_t NuStyle::AddFrameSize(NuControl* control, bool vertical, int32_t extent) {
    (void)control;
    (void)vertical;
    return extent;
}

int32_t NuStyle::RemoveFrameSize(NuControl* control, bool vertical, int32_t extent) {
    (void)control;
    (void)vertical;
    return extent;
}

void NuStyle::GetContentRects(NuControl* control, NuRect& outer, NuRect& inner) {
    (void)control;
    // Edges are inclusive, so a first coordinate of 0 and a last one of -1 give an extent of -1 -
    // 0 + 1 = 0: both rectangles are empty.
    outer = NuRect{0, 0, -1, -1};
    inner = outer;
}

bool NuStyle::HitTestControl(NuControl* control, int32_t x, int32_t y) {
    // The far edges are exclusive: a control 100 wide is hit at x 0 to 99 and missed at 100. The
    // control is dereferenced, so it must not be null.
    return x >= 0 && y >= 0 && x < control->GetEffectiveWidth() && y < control->GetEffectiveHeight();
}

bool NuStyle::HitTestCaption(NuControl* control, int32_t x, int32_t y) {
    (void)control;
    (void)x;
    (void)y;
    return false;
}

void NuStyle::GetMinimalContentSize(NuControl* control, int32_t& width, int32_t& height) {
    (void)control;
    width = 0;
    height = 0;
}

void NuStyle::GetDefaultControlSize(NuControl* control, int32_t& width, int32_t& height) {
    (void)control;
    width = 0;
    height = 0;
}

void NuStyle::GetCollapsedSize(NuControl* control, int32_t& width, int32_t& height) {
    (void)control;
    width = 0;
    height = 0;
}

NuButton* NuStyle::GetSpecialCaptionButton(NuControl* control, NuCaptionButton* descriptor) {
    (void)control;
    (void)descriptor;
    return nullptr;
}

int32_t NuStyle::ScaleX(int32_t value) { return value; }

int32_t NuStyle::ScaleY(int32_t value) { return value; }

void NuStyle::ClientToWindowSize(NuControl* control, int32_t width, int32_t height, int32_t& outerWidth,
                                 int32_t& outerHeight, bool inner) {
    (void)inner;
    // Goes through the virtual AddFrameSize, so a style that overrides only that method gets
    // matching outer sizes here too. With the base version 200 by 100 stays 200 by 100.
    outerWidth = AddFrameSize(control, false, width);
    outerHeight = AddFrameSize(control, true, height);
}

void NuStyle::UpdateInvertedContent(NuControl* control) { (void)control; }

uint32_t NuStyle::PreviewEvent(NuControl* control, const NuSystemEvent& event) {
    (void)control;
    (void)event;
    // Zero lets NuWindow::ProcessEvent go on routing the event.
    return 0;
}

NuRenderer* NuStyle::GetRenderer(NuControl* control) {
    (void)control;
    // One renderer serves every control of the style. It is attached once, so a later Initialize
    // changes windows_ but does not attach the existing renderer again.
    if (renderer_ == nullptr) {
        renderer_ = new NuRenderer_NuBitmap();
        renderer_->Attach(windows_);
    }
    return renderer_;
}

void NuStyle::PaintControl(NuControl* control, NuDrawer& drawer) {
    (void)control;
    (void)drawer;
}

void NuStyle::ReleaseControlData(NuControl* control) { (void)control; }

void NuStyle::AdjustWindowLayout(NuWindow* window, NuRect& rect) {
    (void)window;
    (void)rect;
}

void NuStyle::OffsetPressedContent(NuControl* control, NuRect& rect) {
    (void)control;
    (void)rect;
}

double NuStyle::GetTrackerPosition(NuControl* control, int32_t coordinate) {
    (void)control;
    (void)coordinate;
    return 0.0;
}

NuRect NuStyle::GetTrackerValueButtonRect(NuControl* control) {
    (void)control;
    return NuRect{0, 0, -1, -1};
}

int32_t NuStyle::ProcessScrollBarMouse(NuControl* control, const NuSystemEvent& event) {
    (void)control;
    (void)event;
    return 0;
}

int32_t NuStyle::GetScrollBarCursor(NuControl* control, int32_t x, int32_t y) {
    (void)control;
    (void)x;
    (void)y;
    return 0;
}

void NuStyle::DrawCheckMark(NuControl* control, NuDrawer& drawer, int32_t state, const NuRect& rect) {
    (void)control;
    (void)drawer;
    (void)state;
    (void)rect;
}

void NuStyle::DrawItemSelection(NuControl* control, NuDrawer& drawer, const NuRect& rect, uint32_t itemFlags,
                                bool showSelector) {
    (void)control;
    (void)drawer;
    (void)rect;
    (void)itemFlags;
    (void)showSelector;
}

void NuStyle::DrawTreeExpander(NuControl* control, NuDrawer& drawer, const NuRect& rect, bool expanded) {
    (void)control;
    (void)drawer;
    (void)rect;
    (void)expanded;
}

void NuStyle::DrawTreeLine(NuControl* control, NuDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    (void)control;
    (void)drawer;
    (void)x1;
    (void)y1;
    (void)x2;
    (void)y2;
}

void NuStyle::DrawTab(NuControl* control, NuDrawer& drawer, const NuRect& rect, bool selected) {
    (void)control;
    (void)drawer;
    (void)rect;
    (void)selected;
}

void NuStyle::DrawMenuBarItem(NuControl* control, NuDrawer& drawer, const NuRect& rect, bool selected,
                              bool enabled) {
    (void)control;
    (void)drawer;
    (void)rect;
    (void)selected;
    (void)enabled;
}

void NuStyle::DrawSplitter(NuControl* control, NuDrawer& drawer, const NuRect& rect, int32_t direction,
                           bool pressed) {
    (void)control;
    (void)drawer;
    (void)rect;
    (void)direction;
    (void)pressed;
}

int32_t NuStyle::GetCaptionHeight(int32_t type, int32_t caption, bool windowBorder) {
    (void)type;
    (void)caption;
    (void)windowBorder;
    return 0;
}

void NuStyle::GetFrameSize(int32_t type, bool inner, int32_t& x, int32_t& y) {
    (void)type;
    (void)inner;
    x = 0;
    y = 0;
}

// The mask stays as it came; NuWindow::ApplyWindowShape sets a shape only when the mask has a
// width and a height.
void NuStyle::FillWindowShape(NuWindow* window, NuAlphaMask& mask) {
    (void)window;
    (void)mask;
}
