#pragma once
// A test over the host set-ups (Config): the program runs as the set-up's
// edition, whose host parameter ids it knows by name.

#include <gtest/gtest.h>

#include <vector>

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

// The minimum-phase editions and the full linear-phase edition's three
// modes at 48 and 192 kHz (48 kHz alone in the shorter runs).
inline std::vector<Config> EditionsAndModes() {
    std::vector<Config> configs;
    for (double rate : {48000.0, 192000.0}) {
        if (Short() && rate != 48000.0) continue;
        configs.push_back({2, rate, 0});
        configs.push_back({3, rate, 0});
        for (int mode : {0, 1, 2}) configs.push_back({0, rate, mode});
    }
    return configs;
}

}  // namespace nu_host_test
