#include "ui/window/style.h"

#include "ui/window/renderer.h"

NuStyle::~NuStyle() {
    delete renderer_;
    renderer_ = nullptr;
}

void NuStyle::Initialize(NuWindows* windows) { windows_ = windows; }
