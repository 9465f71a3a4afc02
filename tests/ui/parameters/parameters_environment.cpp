// The framework module for the whole program: the gallery style's font
// needs its font library.
#include <gtest/gtest.h>

#include "tests/ui/controls/controls_gallery.h"
#include "ui/window/windows_module.h"

namespace {

// Left alive to the end, as the gallery style's font is.
NuWindowsModule* gModule = nullptr;

class ModuleEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (gModule == nullptr)
            gModule = new NuWindowsModule();
        NuGetControlsGalleryStyle();
    }
};

const ::testing::Environment* const kModule = ::testing::AddGlobalTestEnvironment(new ModuleEnvironment());

}  // namespace
