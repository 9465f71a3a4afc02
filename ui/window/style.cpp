#include "ui/window/style.h"

#include "ui/window/renderer.h"

NuStyle::~NuStyle() {
    delete renderer_;
    renderer_ = nullptr;
}

void NuStyle::Initialize(NuWindows* windows) { windows_ = windows; }

int32_t NuStyle::GetMetric(NuStdMetric metric) {
    (void)metric;
    return 0;
}

int32_t NuStyle::AddFrameSize(NuControl* control, bool vertical, int32_t value) {
    (void)control;
    (void)vertical;
    return value;
}

int32_t NuStyle::RemoveFrameSize(NuControl* control, bool vertical, int32_t value) {
    (void)control;
    (void)vertical;
    return value;
}

int32_t NuStyle::ScaleX(int32_t value) { return value; }

int32_t NuStyle::ScaleY(int32_t value) { return value; }
