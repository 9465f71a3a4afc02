#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/core/recording_shell.h"
#include "tests/core/scratch_folder.h"

// For the whole test program that includes this header: the application-
// data root lies in a scratch folder and the shell is a recording stand-in
// that starts nothing, so no test reaches the real user folders, a browser
// or a mail client, even one that sets up no seam of its own.
class NuTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        scratch_ = std::make_unique<NuScratchFolder>();
        shell_ = std::make_unique<NuRecordingShell>();
    }
    void TearDown() override {
        shell_.reset();
        scratch_.reset();
    }

private:
    std::unique_ptr<NuScratchFolder> scratch_;
    std::unique_ptr<NuRecordingShell> shell_;
};

inline ::testing::Environment* const gNuTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new NuTestEnvironment);
