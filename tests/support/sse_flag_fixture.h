#pragma once

#include <gtest/gtest.h>

#include "core/processor_features.h"

// Runs a test with the SSE and SSE2 flags set (parameter true) and cleared
// (false), restoring the flags afterwards:
//   class MyTest : public NuSSEFlagTest {};
//   TEST_P(MyTest, Case) { ... }
//   NU_INSTANTIATE_SSE_FLAG_TEST(MyTest);
class NuSSEFlagTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { flags_ = new NuScopedProcessorFeatures(GetParam()); }
    void TearDown() override {
        delete flags_;
        flags_ = nullptr;
    }

private:
    NuScopedProcessorFeatures* flags_ = nullptr;
};

inline std::string NuSSEFlagName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "SSE" : "Plain";
}

#define NU_INSTANTIATE_SSE_FLAG_TEST(fixture) \
    INSTANTIATE_TEST_SUITE_P(Flags, fixture, ::testing::Bool(), NuSSEFlagName)
