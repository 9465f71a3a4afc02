#include "ui/window/style.h"

#include "ui/window/renderer.h"

NuStyle::~NuStyle() {
    delete renderer_;
    renderer_ = nullptr;
}

void NuStyle::Initialize(NuWindows* windows) { windows_ = windows; }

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
    return renderer_;
}
