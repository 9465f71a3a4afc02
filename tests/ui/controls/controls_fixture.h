#pragma once
// An open headless window under the fixed test style, and a content object
// of known measures that records where it was painted.

#include <gtest/gtest.h>

#include <vector>

#include "core/content_data.h"
#include "tests/ui/layouts/test_style.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace nu_controls_test {

// Natural size 30 x 12, minimal width 10; the height for a width w is
// 360 / w and the width for a height h is 360 / h.
class SizedObject : public NuContentObject {
public:
    explicit SizedObject(std::vector<NuRect>* painted = nullptr) : painted_(painted) {}
    NuContentObject* Clone() const override { return new SizedObject(painted_); }
    void Paint(const NuContentDataRef&, NuDrawer&, const NuRect& rect) override {
        if (painted_ != nullptr) painted_->push_back(rect);
    }
    void GetNaturalSize(const NuContentDataRef&, NuDrawer&, int32_t& w, int32_t& h) override {
        w = 30;
        h = 12;
    }
    int32_t GetMinimalWidth(const NuContentDataRef&, NuDrawer&) override { return 10; }
    int32_t GetNaturalHeight(const NuContentDataRef&, NuDrawer&) override { return 12; }
    int32_t GetWidthForHeight(const NuContentDataRef&, NuDrawer&, int32_t h) override { return h > 0 ? 360 / h : 0; }
    int32_t GetHeightForWidth(const NuContentDataRef&, NuDrawer&, int32_t w, int32_t* used) override {
        if (used != nullptr) *used = w;
        return w > 0 ? 360 / w : 0;
    }

private:
    std::vector<NuRect>* painted_;
};

inline NuContentDataRef SizedContent(std::vector<NuRect>* painted = nullptr) {
    NuContentDataRef content = NuContentDataRef::Create();
    content.MakeUnique().SetCustomObject(new SizedObject(painted), true);
    return content;
}

// A 300 x 200 window on the headless window system, opened in a host frame.
class ControlWindow : public ::testing::Test {
protected:
    ControlWindow() : frame(NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false)) {
        NuSetWindows(&windows);
        NuWindow::Create(root, nullptr, NuString("controls"), 0, 0, 0, 300, 200);
        root.SetMinClientSize(300, 200);
        root.SetParentHandle(frame, 0);
    }
    ~ControlWindow() override {
        root.Hide();
        NuNativeWindow::DestroyFrame(frame);
        NuSetWindows(nullptr);
    }
    void Open() { root.Open(); }

    void* frame;
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuTestStyle* style = new NuTestStyle();
    NuWindows windows{nullptr, style, system};
    NuWindow root{nullptr, NuString("root")};
};

}  // namespace nu_controls_test
