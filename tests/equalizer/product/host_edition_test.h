#pragma once
// A test over the host set-ups (Config): the program runs as the set-up's
// edition, whose host parameter ids it knows by name.

#include <gtest/gtest.h>

#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/equalizer/product/host_instance.h"
#include "tests/equalizer/product/host_parameter_ids.h"
#include "tests/plugin/test_edition.h"

namespace nu_host_test {

class HostEditionTest : public ::testing::TestWithParam<Config> {
protected:
    void SetUp() override {
        const EditionCase& c = nu_analysis_test::kNamedEditions[GetParam().edition];
        NuTestEdition() = c.edition;
        NuTestEdition().productName = c.productName;
        edition_ = c;
        ids_ = HostParameterIds(c);
    }
    void TearDown() override { NuTestEdition() = NuEdition{6, false, false, false}; }

    EditionCase edition_{};
    HostParameterIds ids_;
};

}  // namespace nu_host_test
