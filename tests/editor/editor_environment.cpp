// The program's one module (its resource store holds the built-in package
// for the tests that load from it), with a scratch data root.
#include <gtest/gtest.h>

#include <memory>

#include "core/module.h"
#include "tests/core/scratch_folder.h"
#include "ui/window/windows_module.h"

namespace {

// Left alive to the end: the default style's fonts need its FreeType.
NuWindowsModule* gModule = nullptr;

class EditorEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        dataRoot_ = std::make_unique<NuScratchFolder>();
        if (gModule == nullptr)
            gModule = new NuWindowsModule();
        if (NuGetModuleInstance() == nullptr)
            NuSetModuleInstance(gModule);
        // Before any test builds an editor: the point images load once.
        NuLoadGlobalResources();
    }
    void TearDown() override { dataRoot_.reset(); }

private:
    std::unique_ptr<NuScratchFolder> dataRoot_;
};

const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new EditorEnvironment());

}  // namespace
