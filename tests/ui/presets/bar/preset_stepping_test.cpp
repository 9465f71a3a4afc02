// Previous and next through clicks on the caption's widgets, for every
// edited type that has a bar: both ends of the collection, indices far
// outside it, folders, and collections that cannot be read.
#include "tests/ui/presets/bar/preset_bar_fixture.h"

using namespace presets_test;

namespace {

const std::vector<std::string> kFive{"11", "12", "13", "14", "15"};
const std::vector<std::string> kThree{"11", "12", "13"};
// Flat order: 11, 12 (the root's own), 21, 22 (A and its B), 23 (C).
const std::vector<std::string> kFolders{"[A", "21", "[B", "22", "]", "]", "11", "12", "[C", "23", "]"};

struct StepCase {
    const char* what;
    std::vector<std::string> layout;
    const char* raw;  // written instead of the layout; "" with no layout: no file
    int32_t start;
    const char* button;
    int32_t value;  // -1: unchanged
    int32_t index;
};

class Stepping : public BarTest, public ::testing::WithParamInterface<Kind> {};

}  // namespace

TEST_P(Stepping, PreviousAndNextLandInsideTheCollectionOrChangeNothing) {
    const StepCase cases[] = {
        {"a new manager, next", kFive, nullptr, 0, "presetnext", 12, 1},
        {"a new manager, previous", kFive, nullptr, 0, "presetprevious", 15, 4},
        {"index -1, previous", kThree, nullptr, -1, "presetprevious", 12, 1},
        {"an index past a shrunk collection", kThree, nullptr, 7, "presetnext", 13, 2},
        {"a sum of -1000", kThree, nullptr, -999, "presetprevious", 11, 0},
        {"a sum that wraps in 32 bits", kThree, nullptr, INT32_MIN, "presetprevious", 12, 1},
        {"one preset, next", {"11"}, nullptr, 0, "presetnext", 11, 0},
        {"one preset, previous", {"11"}, nullptr, 0, "presetprevious", 11, 0},
        {"into a folder", kFolders, nullptr, 1, "presetnext", 21, 2},
        {"to the last folder's preset", kFolders, nullptr, 0, "presetprevious", 23, 4},
        {"folders without presets", {"[A", "]"}, nullptr, 0, "presetnext", -1, 0},
        {"a missing file", {}, "", 3, "presetnext", -1, 3},
        {"a file that is no XML", {}, "garbage", 3, "presetnext", -1, 3},
        {"a truncated file", {}, "<r><preset name=\"x\"", 3, "presetprevious", -1, 3},
        {"a damaged compressed preset", {}, "<r><preset compressed=\"1\" name=\"x\">78DA00</preset></r>", 0,
         "presetnext", -1, 0},
    };
    // One bar for every case (a window takes its time under Wine); each
    // click reads the file afresh.
    std::unique_ptr<Instance> instance = GetParam().make();
    ShowBar(*instance, true, false);
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        Remove(*instance);
        if (c.raw == nullptr)
            Write(*instance, c.layout);
        else if (*c.raw != 0)
            WriteRaw(*instance, c.raw);
        const std::string before = ReadBytes(instance->Base().GetPresetFilePath());
        instance->SetValue(1);
        instance->ExpectHostSawParameters(false);
        instance->Base().SetCurrentPresetIndex(c.start);
        Click(c.button);
        EXPECT_EQ(instance->GetValue(), c.value < 0 ? 1 : c.value);
        EXPECT_EQ(instance->Base().GetCurrentPresetIndex(), c.index);
        EXPECT_EQ(instance->Base().GetKeptWindow(), nullptr) << "stepping shows nothing";
        EXPECT_EQ(ReadBytes(instance->Base().GetPresetFilePath()), before) << "stepping never writes";
        instance->ExpectHostSawParameters(c.value >= 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EditedTypes, Stepping, ::testing::ValuesIn(AllKinds()),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });
