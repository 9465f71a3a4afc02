#include <gtest/gtest.h>

#include "plugin/vst2/short_parameter_name.h"

namespace {

// Group words go first, the parameter's own words stay; names that fit and
// names without groups are kept or only cut.
TEST(ShortParameterName, GroupWordsGoFirstAndOwnWordsStay) {
    const struct {
        const char* full;
        const char* shortName;
    } cases[] = {
        {"Gain", "Gain"},
        {"Preset trigger - next", "Preset trigger - next"},
        {"Bands - Equalizer band 1 - Enable 1", "Band 1 - Enable"},
        {"Bands - Equalizer band 10 - Frequency 10", "Band 10 - Frequency"},
        {"Bands - Equalizer band 6 - Gain 6", "Band 6 - Gain"},
        {"Bands - Equalizer band 10 - Harmonics semitones 10", "Band 10 - H. semitones"},
        {"MIDI controllers - Controller 32 MaxValue", "Controller 32 MaxValue"},
        {"MIDI note controllers - Note controller 12 Enabled", "Note c. 12 Enabled"},
        {"MIDI note controllers - Note controller 12 Value", "Note controller 12 Value"},
        {"MultiParameter 4 - Switch time", "MP 4 - Switch time"},
        {"MultiParameter 4 - Parameter 3 MaxValue", "MP 4 - P. 3 MaxValue"},
        {"Preset trigger - previous", "Preset t. - previous"},
        {"A parameter name longer than 24 characters", "A parameter name longer "},
        {"", ""},
    };
    for (const auto& c : cases) {
        const NuString shortName = NuShortParameterName(NuString(c.full), 24);
        EXPECT_EQ(NuToStdString(shortName), c.shortName) << c.full;
        EXPECT_LE(shortName.GetLength(), 24) << c.full;
    }
    // Whatever the words, the limit holds.
    EXPECT_EQ(NuShortParameterName(NuString("Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa 1 - Bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"), 24)
                  .GetLength(),
              24);
    EXPECT_LE(NuShortParameterName(NuString(" -  - 7 - "), 4).GetLength(), 4);
}

}  // namespace
