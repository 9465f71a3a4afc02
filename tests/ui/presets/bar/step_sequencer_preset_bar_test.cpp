// The step sequencer window's Random button and preset bar, through the
// real installation from the preset windows, and a preset of its
// collection stepped to.
#include <string>
#include <vector>

#include "core/file.h"
#include "tests/ui/presets/preset_window_fixture.h"
#include "ui/graphs/step_sequencer_editor.h"
#include "ui/presets/step_sequencer_preset_bar.h"
#include "ui/window/caption_button.h"

using namespace presets_test;

TEST_F(PresetWindowTest, TheStepSequencerWindowGetsItsPresetBarFromTheInstallation) {
    NuInstallStepSequencerPresetBar(true);
    int32_t count = 8;
    float values[32] = {};
    {
        NuStepSequencerEditor editor(S("StepSequencerEditor"), S("Step sequencer"), &count, values, nullptr, nullptr);
        std::vector<std::string> ids;
        for (int32_t i = 0; i < editor.GetStateObjectCount(); ++i)
            if (auto* button = dynamic_cast<NuCaptionButton*>(editor.GetStateObject(i)))
                ids.push_back(Std(button->GetID()));
        EXPECT_EQ(ids, (std::vector<std::string>{"Random", "presetbutton", "presetprevious", "presetnext"}));

        // The collection of the category "NuStepSequence".
        const NuString path = editor.GetPresetManager().GetPresetFilePath();
        EXPECT_NE(path.FindNoCase(S("NuStepSequencepresets.xml"), 0), -1) << Std(path);
        NuFile::CreatePath(NuFile::ExtractDirectory(path));
        WriteBytes(path, "<NuStepSequencepresets><preset name=\"Four\" Count=\"4\" Item0=\"0.5\"/>"
                         "<preset name=\"Forty\" Count=\"40\"/></NuStepSequencepresets>");
        // From the first preset one step on, then round to the first.
        EXPECT_TRUE(editor.GetPresetManager().LoadAdjacentPreset(&editor, 1));
        EXPECT_EQ(count, 32) << "a stored count is clamped";
        EXPECT_TRUE(editor.GetPresetManager().LoadAdjacentPreset(&editor, 1));
        EXPECT_EQ(count, 4);
        EXPECT_EQ(values[0], 0.5f);
    }
    NuInstallStepSequencerPresetBar(false);
    EXPECT_EQ(NuGetStepSequencerPresetBarAdder(), nullptr);
}
