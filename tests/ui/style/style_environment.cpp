#include <gtest/gtest.h>

#include "core/file_system.h"
#include "core/module.h"
#include "tests/core/test_environment.h"
#include "tests/ui/style/style_fixture.h"

namespace {

// The module gives FreeType to the fonts; the fonts folder is the test
// seam's where the platform has one.
class NuStyleTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        module_ = new NuModule();
        NuSetModuleInstance(module_);
        const NuString folder = NuStyleFixture::TestFontsFolder();
        if (!folder.IsEmpty())
            NuFileSystem::SetFontsFolder(folder);
    }
    void TearDown() override {
        NuFileSystem::SetFontsFolder(NuString());
        NuSetModuleInstance(nullptr);
        delete module_;
        module_ = nullptr;
    }

private:
    NuModule* module_ = nullptr;
};

::testing::Environment* const gStyleEnvironment = ::testing::AddGlobalTestEnvironment(new NuStyleTestEnvironment);

}  // namespace
