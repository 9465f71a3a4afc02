#pragma once
// A gallery window open on the headless window system inside a host frame,
// with its controls found by id.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

#include "tests/ui/controls/controls_gallery.h"
#include "tests/ui/layouts/test_style.h"
#include "ui/graphics/bitmap.h"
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
    // Checks that the rows stack from the top border down, 4 apart, across
    // the window inside its border of 8; the last row's bottom.
    int32_t ExpectStackedRows(std::initializer_list<const char*> rows) {
        int32_t below = 8;
        for (const char* id : rows) {
            SCOPED_TRACE(id);
            const NuRect r = RectOf(id);
            EXPECT_EQ(r.left, 8);
            EXPECT_EQ(r.right, root->GetEffectiveWidth() - 9);
            EXPECT_EQ(r.top, below) << "the layout spacing of 4 between rows";
            EXPECT_GT(r.bottom, r.top);
            below = r.bottom + 5;
        }
        return below - 5;
    }

    // The pixels of the image inside r (inclusive) light in red and blue:
    // text in the gallery's light text colour.
    static int LightPixels(const NuBitmap& image, const NuRect& r) {
        int count = 0;
        for (int32_t y = r.top; y <= r.bottom; ++y)
            for (int32_t x = r.left; x <= r.right; ++x) {
                const uint32_t pixel = image.GetRow(y)[x];
                if ((pixel & 0xFF) > 0xC0 && ((pixel >> 16) & 0xFF) > 0xC0) ++count;
            }
        return count;
    }

    void* frame;
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuWindows windows{nullptr, new NuTestStyle(), system};
    std::unique_ptr<NuWindow> root;
};
