// The framework module for the whole program (the default style's fonts
// need its font library) and a scratch data root, so the window-state
// files the dialogs write reach no user folder.
#include <gtest/gtest.h>

#include <memory>

#include "tests/core/scratch_folder.h"
#include "core/module.h"
#include "ui/window/windows_module.h"

namespace {

NuWindowsModule* gModule = nullptr;

class ModuleEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        dataRoot_ = std::make_unique<NuScratchFolder>();
        // The one module of the program: the default style finds it and
        // starts no second font library.
        if (gModule == nullptr) {
            gModule = new NuWindowsModule();
            NuSetModuleInstance(gModule);
        }
    }
    void TearDown() override { dataRoot_.reset(); }

private:
    std::unique_ptr<NuScratchFolder> dataRoot_;
};

const ::testing::Environment* const kModule = ::testing::AddGlobalTestEnvironment(new ModuleEnvironment());

}  // namespace
