#pragma once
// The effect layer's windows in the built-in default style on the dialog
// tests' window system, with the framework's dialogs installed behind the
// layer's seam, over one full-edition wrapper of the test product.

#include <gtest/gtest.h>

#include <memory>

#include "tests/effect/state_fixture.h"
#include "tests/support/dialog_windows.h"
#include "tests/ui/controls/textured_fixture.h"
#include "ui/files/framework_dialogs.h"

// The dialogs join the window system when it starts.
struct NuInstallFrameworkDialogs {
    NuInstallFrameworkDialogs() { NuFrameworkDialogs::InstallWithWindowSystem(); }
};

class NuEffectWindowTest : public NuEffectTest {
protected:
    // describe: the test product's parameters, set before the instance.
    void MakeInstance(void (*describe)(NuEffectTestProduct&)) {
        NuEffectTestProduct::Configure = describe;
        plugin_ = std::make_unique<NuTestKorvellPlugin>(FullEdition());
        plugin_->InitializeWith();
        ASSERT_NE(plugin_->GetProduct(), nullptr);
        PrepareStereo(*plugin_);
        plugin_->SetHostAdapter(&host_);
    }
    void SetUp() override {
        NuEffectTest::SetUp();
        if (!windows_.IsAvailable())
            GTEST_SKIP() << "the system makes no windows here (no display)";
    }
    void TearDown() override {
        if (plugin_)
            plugin_->SetHostAdapter(nullptr);
        plugin_.reset();
        NuEffectTest::TearDown();
    }

    NuInstallFrameworkDialogs install_;
    textured_test::SystemFonts fonts_;
    NuDialogTestWindows windows_{textured_test::MakeDefaultStyle()};
    NuRecordingHostAdapter host_;
    std::unique_ptr<NuTestKorvellPlugin> plugin_;
};
