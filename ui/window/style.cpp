#include "ui/window/style.h"

#include "core/color.h"
#include "ui/window/bitmap_renderer.h"

NuStyle::~NuStyle() {
    delete renderer_;
    renderer_ = nullptr;
}

void NuStyle::Initialize(NuWindows* windows) { windows_ = windows; }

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

NuColor& NuStyle::GetColor(NuColor& color, int32_t index, NuControl* control, uint8_t visualState) {
    (void)index;
    (void)control;
    (void)visualState;
    color = NuColor{0, 0, 0, 0};
    return color;
}

uint8_t NuStyle::GetTextShadowAlpha(NuControl* control) {
    (void)control;
    return 255;
}

NuCursor* NuStyle::GetStdCursor(int32_t kind, NuControl* control, uint8_t visualState) {
    (void)kind;
    (void)control;
    (void)visualState;
    return nullptr;
}

int32_t NuStyle::GetMetric(NuStdMetric metric) {
    (void)metric;
    return 0;
}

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

void NuStyle::GetMinimalContentSize(NuControl* control, int32_t& width, int32_t& height) {
    (void)control;
    width = 0;
    height = 0;
}

int32_t NuStyle::ScaleX(int32_t value) { return value; }

int32_t NuStyle::ScaleY(int32_t value) { return value; }

void NuStyle::ClientToWindowSize(NuControl* control, int32_t width, int32_t height, int32_t& outerWidth,
                                 int32_t& outerHeight, bool inner) {
    (void)inner;
    outerWidth = AddFrameSize(control, false, width);
    outerHeight = AddFrameSize(control, true, height);
}

void NuStyle::UpdateInvertedContent(NuControl* control) { (void)control; }

uint32_t NuStyle::PreviewEvent(NuControl* control, const NuSystemEvent& event) {
    (void)control;
    (void)event;
    return 0;
}

NuRenderer* NuStyle::GetRenderer(NuControl* control) {
    (void)control;
    if (renderer_ == nullptr) {
        renderer_ = new NuRenderer_NuBitmap();
        renderer_->Attach(windows_);
    }
    return renderer_;
}
