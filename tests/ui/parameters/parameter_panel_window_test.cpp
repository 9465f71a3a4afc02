// The sample parameter panel window: where its labels and controls land.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/ui/controls/controls_gallery.h"
#include "tests/ui/parameters/parameter_panel_window.h"
#include "ui/parameters/plugin_parameters.h"
#include "ui/window/native_window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

// Opens the sample panel window inside an 800 by 600 headless host frame for each test and takes
// it down again.
class SampleWindow : public ::testing::Test {
protected:
    SampleWindow() : frame(NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false)) {
        // Installed before the panel window is made and removed only after it is destroyed.
        NuSetWindows(&windows);
        root = NuMakeParameterPanelWindow();
        NuWindow::Create(*root, nullptr, NuString("parameter panel"), 0, 0, 0, kNuParameterPanelWidth,
                         kNuParameterPanelHeight);
        root->SetWindowSizeSet(true);
        root->GetFlags().adaptSize = false;
        root->SetParentHandle(frame, 0);
        root->Open();
    }
    ~SampleWindow() override {
        // The window is hidden and destroyed while its parent frame and the window system still
        // exist.
        root->Hide();
        root.reset();
        NuNativeWindow::DestroyFrame(frame);
        NuSetWindows(nullptr);
    }
    static NuRect RectOf(const NuControl& control) {
        const NuPoint at = control.GetPositionInRoot();
        // Right and bottom are inclusive: a panel at x 8 with width 304 ends at 311, which is the
        // window's 320 less 9.
        return NuRect{at.x, at.y, at.x + control.GetEffectiveWidth() - 1, at.y + control.GetEffectiveHeight() - 1};
    }

    void* frame;
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    // Takes the system pointer, so system must stay declared above it.
    NuWindows windows{nullptr, new NuTestStyle(), system};
    std::unique_ptr<NuWindow> root;
};

}  // namespace

TEST_F(SampleWindow, LabelsAndControlsFormRowsInsideTheBorder) {
    ASSERT_TRUE(NuGetControlsGalleryStyle().HasFont());
    NuPluginParameters* panel = NuFindParameterPanel(*root);
    ASSERT_NE(panel, nullptr);
    const NuRect area = RectOf(*panel);
    EXPECT_EQ(area.left, 8);
    EXPECT_EQ(area.top, 8);
    EXPECT_EQ(area.right, kNuParameterPanelWidth - 9);
    EXPECT_LE(area.bottom, kNuParameterPanelHeight - 9);
    EXPECT_EQ(RectOf(*panel->GetFillContainer()).left, area.left);

    // The first pixel row still free; neither the label nor the control of the next parameter may
    // start above it.
    int32_t below = area.top;
    // Stays -1 until a label has been measured, which skips the column check for the first row.
    int32_t labelsRight = -1;
    for (int32_t index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        NuControl* control = panel->FindControl(index);
        ASSERT_NE(control, nullptr);
        NuControl* label = control->GetLinkedControl();
        ASSERT_NE(label, nullptr);
        const NuRect c = RectOf(*control);
        const NuRect l = RectOf(*label);
        EXPECT_GE(c.top, below) << "rows go down without overlapping";
        EXPECT_GE(l.top, below);
        EXPECT_LT(l.right, c.left) << "the label stands left of its control";
        EXPECT_GE(l.left, area.left);
        EXPECT_LE(c.right, area.right);
        EXPECT_GT(c.right, c.left);
        // Each control must start right of the widest label so far, not just its own.
        if (labelsRight >= 0) {
            EXPECT_LT(labelsRight, c.left) << "the controls share one column";
        }
        labelsRight = std::max(labelsRight, l.right);
        // The taller of label and control sets the next row: with an inclusive bottom of 25, the
        // next may start at 26.
        below = std::max(c.bottom, l.bottom) + 1;
    }
    // One less than the next free row is the last row used, which must still lie inside the panel.
    EXPECT_LE(below - 1, area.bottom);
}
