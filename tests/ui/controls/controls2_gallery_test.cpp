// The second controls gallery: where its value controls, bars, tabs and
// panes land under the gallery style and what they paint.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/ui/controls/controls2_gallery.h"
#include "tests/ui/controls/controls_fixture.h"
#include "ui/window/bitmap.h"

using namespace nu_controls_test;

namespace {

class Gallery2 : public ::testing::Test {
protected:
    Gallery2() : frame(NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false)) {
        NuSetWindows(&windows);
        NuWindow::Create(*root, nullptr, NuString("controls II gallery"), 0, 0, 0, kNuControls2GalleryWidth,
                         kNuControls2GalleryHeight);
        root->SetWindowSizeSet(true);
        root->GetFlags().adaptSize = false;
        root->SetParentHandle(frame, 0);
        root->Open();
    }
    ~Gallery2() override {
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
    NuRect RectOf(const char* id) {
        NuControl& control = Find(id);
        const NuPoint at = control.GetPositionInRoot();
        return NuRect{at.x, at.y, at.x + control.GetEffectiveWidth() - 1, at.y + control.GetEffectiveHeight() - 1};
    }
    void Dump(NuControl& c, int depth) {
        const NuPoint at = c.GetPositionInRoot();
        std::printf("%*s%s %d,%d %dx%d min %dx%d vis=%d\n", depth * 2, "", NuToStdString(c.GetID()).c_str(), at.x, at.y,
                    c.GetEffectiveWidth(), c.GetEffectiveHeight(), c.GetMinimalWidth(), c.GetMinimalHeight(), int(c.IsVisible()));
        for (int32_t i = 0; i < c.GetChildCount(); ++i) Dump(*c.GetChild(i), depth + 1);
    }

    void* frame;
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuWindows windows{nullptr, new NuTestStyle(), system};
    std::unique_ptr<NuWindow> root = NuMakeControls2Gallery();
};

}  // namespace

TEST_F(Gallery2, DumpTree) { Dump(*root, 0); }
