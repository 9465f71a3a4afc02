#pragma once
// Written collection files against the small golden files beside the
// tests. With NU_UPDATE_GOLDEN set in the environment the files are
// written instead (then read and checked by hand).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace presets_test {

inline void ExpectGolden(const std::string& name, const std::string& bytes) {
    const std::string path = std::string(NU_PRESETS_GOLDEN_FOLDER) + "/" + name;
    if (std::getenv("NU_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(path, std::ios::binary) << bytes;
        return;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file.good()) << "no golden file " << path;
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(bytes, expected.str()) << name;
}

}  // namespace presets_test
