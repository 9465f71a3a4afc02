// What NuWindow::Create makes of a root control: the window's look and
// caption, its size through the style's units, and the style of its owner.
#include <gtest/gtest.h>

#include "ui/values/enum_names.h"
#include "ui/window/control.h"
#include "ui/window/style.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

// Style units of fixed factors: x twice, y a half, both truncated.
class ScalingStyle : public NuStyle {
public:
    // The arguments are numerators over a fixed 2: (4, 1) doubles x and halves y, while (2, 6)
    // keeps x and triples y.
    ScalingStyle(int32_t numeratorX, int32_t numeratorY) : x_(numeratorX), y_(numeratorY) {}
    int32_t ScaleX(int32_t value) override { return value * x_ / 2; }
    int32_t ScaleY(int32_t value) override { return value * y_ / 2; }

private:
    int32_t x_;
    int32_t y_;
};

// Googletest builds a new fixture for each test, so the tests share no window system or style.
class WindowCreation : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the pointer handed out is to a finished
    // object.
    WindowCreation() { NuSetWindows(&windows); }
    // The body runs before the members are destroyed, so the global pointer is cleared while
    // windows still exists.
    ~WindowCreation() override { NuSetWindows(nullptr); }

    // Must stay declared before windows, whose initialiser reads it; members are initialised in
    // order of declaration.
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuWindows windows{nullptr, new ScalingStyle(4, 1), system};
};

}  // namespace

TEST_F(WindowCreation, PlainLooksBecomeAWindowsAndNoCaptionALargeOne) {
    // Look and caption are decided separately: the static row keeps its look though its missing
    // caption becomes large, and the no-background row changes its look but keeps its small
    // caption.
    const struct {
        int32_t type;
        int32_t caption;
        int32_t wantType;
        int32_t wantCaption;
    } rows[] = {
        {kControlTypeEmpty, kCaptionTypeNone, kControlTypeWindow, kCaptionTypeLarge},
        {kControlTypeNoBackground, kCaptionTypeSmall, kControlTypeWindow, kCaptionTypeSmall},
        {kControlTypeControl, kCaptionTypeNormal, kControlTypeWindow, kCaptionTypeNormal},
        {kControlTypeStatic, kCaptionTypeNone, kControlTypeStatic, kCaptionTypeLarge},
        {kControlTypePanel, kCaptionTypeLarge, kControlTypePanel, kCaptionTypeLarge},
        {kControlTypeButton, kCaptionTypeNone, kControlTypeButton, kCaptionTypeLarge},
    };
    for (const auto& row : rows) {
        NuWindow window(nullptr, NuString("created"));
        // Both are set before Create, which is the step that replaces them.
        window.SetControlType(row.type);
        window.SetCaptionType(row.caption);
        NuWindow::Create(window, nullptr, NuString("Created"), 0, 0, 0, 10, 10);
        EXPECT_EQ(window.GetControlType(), row.wantType) << row.type;
        EXPECT_EQ(window.GetCaptionType(), row.wantCaption) << row.type;
    }
    // Neither look nor caption is set here, so the defaults of a new window go through the same
    // replacement.
    NuWindow fresh(nullptr, NuString("fresh"));
    NuWindow::Create(fresh, nullptr, NuString(), 0, 0, 0, 10, 10);
    EXPECT_EQ(fresh.GetControlType(), kControlTypeWindow) << "a control's own default look";
    EXPECT_EQ(fresh.GetCaptionType(), kCaptionTypeLarge);
}

TEST_F(WindowCreation, TheSizeIsInTheStyleUnitsAndAtLeastOnePixel) {
    // With the fixture's style, 7 by 3 gives 7 * 4 / 2 = 14 and 3 * 1 / 2 = 1. A height of 1
    // truncates to 0 and is raised to 1, as are the negative results -10 and -4.
    const struct {
        int32_t width;
        int32_t height;
        int32_t wantWidth;
        int32_t wantHeight;
    } rows[] = {
        {100, 60, 200, 30},
        {7, 3, 14, 1},
        {0, 1, 1, 1},
        {-5, -8, 1, 1},
    };
    for (const auto& row : rows) {
        NuWindow window(nullptr, NuString("sized"));
        NuWindow::Create(window, nullptr, NuString(), 0, 40, 50, row.width, row.height);
        EXPECT_EQ(window.GetWidth(), row.wantWidth) << row.width;
        EXPECT_EQ(window.GetHeight(), row.wantHeight) << row.height;
        // Scaled like the size, the position would come out as 80 and 25.
        EXPECT_EQ(window.GetX(), 40) << "the position is in pixels";
        EXPECT_EQ(window.GetY(), 50);
    }
}

TEST_F(WindowCreation, AnOwnedWindowTakesItsOwnersStyleAndItsUnits) {
    // These factors turn 10 by 10 into 10 by 30, where the fixture's style would give 20 by 5, so
    // the sizes show which style was used. Declared before both windows, the style also outlives
    // them.
    ScalingStyle ownerStyle(2, 6);
    NuWindow owner(nullptr, NuString("owner"));
    // The style has to be in place before Create, since the size is converted there.
    owner.SetStyle(&ownerStyle);
    NuWindow::Create(owner, nullptr, NuString(), 0, 0, 0, 10, 10);
    EXPECT_EQ(owner.GetWidth(), 10);
    EXPECT_EQ(owner.GetHeight(), 30);

    // The dialog is given no style of its own; it gets one through the owner passed to Create.
    // Being declared after the owner, it is destroyed first.
    NuWindow dialog(nullptr, NuString("dialog"));
    NuWindow::Create(dialog, &owner, NuString(), 0, 0, 0, 10, 10);
    EXPECT_EQ(dialog.GetStyle(), &ownerStyle);
    EXPECT_EQ(dialog.GetOwnerWindow(), &owner);
    EXPECT_EQ(dialog.GetWidth(), 10);
    EXPECT_EQ(dialog.GetHeight(), 30);
    // Neither leaves a pointer to the style behind.
    dialog.SetStyle(nullptr);
    owner.SetStyle(nullptr);
}
