// The framework module for the whole program: the gallery style's font
// needs its font library. The program's data root is a scratch folder, so
// the window-state files its windows write on hiding reach neither the
// user's folders nor a later run (whose windows of the same numbered ids
// would restore them).
#include <gtest/gtest.h>

#include <memory>

#include "tests/core/scratch_folder.h"
#include "tests/ui/controls/controls2_gallery.h"
#include "tests/ui/controls/controls_gallery.h"
#include "ui/window/windows_module.h"

namespace {

// Left alive to the end, as the gallery style's font is.
NuWindowsModule* gModule = nullptr;

class ModuleEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        dataRoot_ = std::make_unique<NuScratchFolder>();
        if (gModule == nullptr)
            gModule = new NuWindowsModule();
        // The gallery styles read their fonts now, with this module's FreeType:
        // the text tests start and end modules of their own, and FreeType
        // goes with the last one ended.
        NuGetControlsGalleryStyle();
        NuGetControls2GalleryStyle();
    }
    void TearDown() override { dataRoot_.reset(); }

private:
    std::unique_ptr<NuScratchFolder> dataRoot_;
};

const ::testing::Environment* const kModule = ::testing::AddGlobalTestEnvironment(new ModuleEnvironment());

}  // namespace
