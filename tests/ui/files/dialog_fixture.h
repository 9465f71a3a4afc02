#pragma once
// Dialog tests: the default style over the window system of the build
// (headless natively, real windows under Wine), the modal script, and the
// work area fixed so that sizes are known.

#include <gtest/gtest.h>

#include "core/content_data.h"
#include "tests/support/dialog_windows.h"
#include "tests/support/modal_script.h"
#include "tests/ui/controls/textured_fixture.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"
#include "ui/window/windows.h"

class DialogTest : public ::testing::Test {
protected:
    static constexpr int32_t kWorkWidth = 1600;

    // The default style at a scale.
    explicit DialogTest(double factor = 1.0) : windows(textured_test::MakeDefaultStyle(factor)) {}
    void SetUp() override {
        if (!windows.IsAvailable())
            GTEST_SKIP() << "the system makes no windows here (no display)";
        const NuRect area{0, 0, kWorkWidth - 1, 899};
        NuWindowSystem::SetWorkAreaOverride(&area);
    }
    void TearDown() override {
        NuWindowSystem::SetWorkAreaOverride(nullptr);
        NuSetKeyStateOverride(-1);
    }
    static NuContentDataRef Text(const char* text) { return NuContentData::CreateFromString(NuString(text), 24); }

    textured_test::SystemFonts fonts;
    NuDialogTestWindows windows;
};
