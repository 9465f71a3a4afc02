#pragma once
// A gallery window open on the headless window system inside a host frame,
// with its controls found by id.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "tests/ui/controls/controls_gallery.h"
#include "tests/ui/layouts/test_style.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

class NuGalleryWindowTest : public ::testing::Test {
protected:
    NuGalleryWindowTest(const std::function<std::unique_ptr<NuWindow>()>& make, const char* name, int32_t width,
                        int32_t height)
        : frame(NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false)), root(make()) {
        NuSetWindows(&windows);
        NuWindow::Create(*root, nullptr, NuString(name), 0, 0, 0, width, height);
        root->SetWindowSizeSet(true);
        root->GetFlags().adaptSize = false;
        root->SetParentHandle(frame, 0);
        root->Open();
    }
    ~NuGalleryWindowTest() override {
        root->Hide();
        root.reset();
        NuNativeWindow::DestroyFrame(frame);
        NuSetWindows(nullptr);
    }
    NuControl& Find(const char* id) {
        NuControl* control = NuFindGalleryControl(*root, id);
        if (control == nullptr) ADD_FAILURE() << id;
        return control != nullptr ? *control : *root;
    }
    // The control's rectangle in the window.
    NuRect RectOf(const char* id) {
        NuControl& control = Find(id);
        const NuPoint at = control.GetPositionInRoot();
        return NuRect{at.x, at.y, at.x + control.GetEffectiveWidth() - 1, at.y + control.GetEffectiveHeight() - 1};
    }

    void* frame;
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuWindows windows{nullptr, new NuTestStyle(), system};
    std::unique_ptr<NuWindow> root;
};
