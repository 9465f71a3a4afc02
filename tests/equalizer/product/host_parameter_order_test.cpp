#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "effect/korvell_audio_effect_plugin.h"
#include "equalizer/product/product_interface.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/plugin/test_edition.h"

// Hosts store automation by parameter index, so the order of a whole
// instance's host parameters is a stored format: it is frozen per edition in
// golden/host_parameters_<edition>.txt, one identifier per line. Set
// NU_UPDATE_GOLDEN=1 to write the files after a deliberate change.

namespace {

using nu_analysis_test::EditionCase;
const auto& kCases = nu_analysis_test::kNamedEditions;

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        std::string line;
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else if (c != '\r') {
                line += static_cast<char>(c);
            }
        }
        std::fclose(file);
    }
    return lines;
}

class HostParameterOrderTest : public ::testing::TestWithParam<EditionCase> {
protected:
    void SetUp() override {
        NuTestEdition() = GetParam().edition;
        NuTestEdition().productName = GetParam().productName;
    }
    void TearDown() override { NuTestEdition() = NuEdition{6, false, false, false}; }
};

TEST_P(HostParameterOrderTest, TheHostListIsTheFrozenOne) {
    const EditionCase& c = GetParam();
    auto plugin = std::make_unique<NuKorvellAudioEffectPlugin>(c.edition);
    plugin->InitializeEdition(NuString(c.productName), &TonalignAudioEffectPluginInterface);
    ASSERT_NE(plugin->GetProduct(), nullptr);

    std::vector<std::string> ids;
    for (int32_t i = 0; i < plugin->GetTotalParameterCount(); ++i)
        ids.push_back(nu_analysis_test::AsciiText(plugin->GetParameterID(i)));

    // The product's definitions and its bands first (key 0 with the first
    // multiparameters' values), then the layer's keys 3, 71 and 73.
    int32_t layer = 0;
    for (const std::string& id : ids)
        if (id.rfind("MultiParameter ", 0) == 0 || id.rfind("MIDI controllers - ", 0) == 0 ||
            id.rfind("MIDI note controllers - ", 0) == 0 || id.rfind("Preset trigger", 0) == 0)
            ++layer;
    EXPECT_EQ(layer, c.edition.multiParameters ? 314 : 258);
    const int32_t bandParameters = c.edition.bandCount * 7;
    const int32_t definitions = c.edition.linearPhase ? 12 : 11;
    EXPECT_LE(static_cast<int32_t>(ids.size()), definitions + bandParameters + layer);
    EXPECT_EQ(ids.back(), "Preset trigger - next");

    const std::string path = std::string(NU_PRODUCT_GOLDEN_FOLDER) + "/host_parameters_" + c.productName + ".txt";
    if (const char* update = std::getenv("NU_UPDATE_GOLDEN"); update != nullptr && update[0] == '1') {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        for (const std::string& id : ids)
            std::fprintf(file, "%s\n", id.c_str());
        std::fclose(file);
    }
    const std::vector<std::string> golden = ReadLines(path);
    ASSERT_EQ(golden.size(), ids.size()) << path;
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], golden[i]) << "host parameter " << i;
}

INSTANTIATE_TEST_SUITE_P(Editions, HostParameterOrderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EditionCase>& info) {
                             return std::string(info.param.productName);
                         });

}  // namespace
