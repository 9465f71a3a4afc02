// The program's data root is a scratch folder: hiding a window writes its
// state file, which must reach neither the user's folders nor a later run.
#include <gtest/gtest.h>

#include <memory>

#include "tests/core/scratch_folder.h"
#include "core/module.h"
#include "ui/window/windows_module.h"

namespace {

// Left alive to the end: the default style's fonts need its FreeType.
NuWindowsModule* gModule = nullptr;

class ListsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        dataRoot_ = std::make_unique<NuScratchFolder>();
        if (gModule == nullptr)
            gModule = new NuWindowsModule();
        // The program's one module, so no other is made with a FreeType of
        // its own.
        if (NuGetModuleInstance() == nullptr)
            NuSetModuleInstance(gModule);
    }
    void TearDown() override { dataRoot_.reset(); }

private:
    std::unique_ptr<NuScratchFolder> dataRoot_;
};

const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ListsEnvironment());

}  // namespace
