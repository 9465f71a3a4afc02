// The signal generator editor's preset caption buttons, through the real
// installation from the preset windows, stepping over a collection.
#include <string>
#include <vector>

#include "audio/signal_generator.h"
#include "audio/signal_generator_shapes.h"
#include "core/event_processor.h"
#include "core/file.h"
#include "io/xml_item.h"
#include "tests/ui/presets/preset_window_fixture.h"
#include "ui/graphs/signal_generator_editor.h"
#include "ui/lists/menu.h"
#include "ui/lists/menu_item.h"
#include "ui/presets/signal_generator_preset_window.h"
#include "ui/window/caption_button.h"

using namespace presets_test;

namespace {

class NotifyCounter : public NuEventTarget {
public:
    void OnNotify(NuOnNotifyParams*) { ++count; }
    int count = 0;
};

// State objects that are no caption buttons are passed over by the cast. The result is null when
// no button has the id, which Click reports as a failure.
NuCaptionButton* Button(NuControl& editor, const char* id) {
    for (int32_t i = 0; i < editor.GetStateObjectCount(); ++i)
        if (auto* button = dynamic_cast<NuCaptionButton*>(editor.GetStateObject(i)); button && button->GetID() == S(id))
            return button;
    return nullptr;
}

// Raises the button's click event by hand, with the editor as sender, so no window or mouse is
// needed. The queued events are then run, which lets notifications arrive before the caller checks
// them. A failed assertion leaves this helper but not the calling test.
void Click(NuControl& editor, const char* id) {
    NuCaptionButton* button = Button(editor, id);
    ASSERT_NE(button, nullptr) << id;
    NuOnItemParams<NuCaptionButton*> record;
    record.sender = &editor;
    record.item = button;
    button->click.CallWith(record);
    NuGetEventProcessor().ExecuteEvents();
}

// A collection of presets with these shape positions.
std::string Presets(const std::vector<int>& positions) {
    // The number serves both as name and as stored value: Presets({3}) holds one preset named "3"
    // that sets ShapePosition to 3.0. An empty list gives a valid document with a root and no
    // presets.
    const std::string mode = Std(NuSignalGeneratorModeName(NuSignalGenerator::kModeNormal));
    std::string document = "<NuSignalGeneratorpresets>";
    for (int position : positions) {
        const std::string n = std::to_string(position);
        document += "<preset name=\"" + n + "\" Mode=\"" + mode + "\" value=\"" + n + "\"/>";
    }
    return document + "</NuSignalGeneratorpresets>";
}

}  // namespace

TEST_F(PresetWindowTest, TheSignalGeneratorEditorsPresetButtonsStepRoundTheCollection) {
    // Has to come before the editor is constructed, since the list of ids is read straight after
    // construction.
    NuInstallSignalGeneratorPresetWindow(true);
    {
        // The inner block destroys the editor before the installation is taken back at the end.
        NuSignalGeneratorReference reference;
        NuSignalGeneratorEditor editor(nullptr, S("Editor"), reference);
        std::vector<std::string> ids;
        for (int32_t i = 0; i < editor.GetStateObjectCount(); ++i)
            if (auto* button = dynamic_cast<NuCaptionButton*>(editor.GetStateObject(i)))
                ids.push_back(Std(button->GetID()));
        // The order counts as well: here Random follows the bar's buttons.
        EXPECT_EQ(ids, (std::vector<std::string>{"presetbutton", "presetprevious", "presetnext", "Random"}));

        NuPresetManagerT<NuSignalGenerator>& manager = editor.GetGenerator().GetPresetManager();
        const NuString path = manager.GetPresetFilePath();
        NuFile::CreatePath(NuFile::ExtractDirectory(path));
        NotifyCounter notifies;
        editor.notify.AddMethodHandler(&notifies, &NotifyCounter::OnNotify);

        // An empty collection: nothing to step to.
        WriteBytes(path, Presets({}));
        // A position that no preset of this test holds, so any load would show.
        editor.GetGenerator().ShapePosition = 7.0;
        EXPECT_FALSE(manager.LoadAdjacentPreset(&editor, 1));
        EXPECT_FALSE(manager.LoadAdjacentPreset(&editor, -1));
        Click(editor, "presetnext");
        EXPECT_EQ(editor.GetGenerator().ShapePosition, 7.0);
        EXPECT_EQ(notifies.count, 0);

        // Three presets, at the first: previous wraps to the third, next
        // back to the first.
        WriteBytes(path, Presets({1, 2, 3}));
        // Each step starts from the index the one before left: 0 goes back to 2 (position 3), on
        // to 0 (position 1), on to 1 (position 2). The direct call after the loop then goes back
        // to 0, position 1.
        manager.SetCurrentPresetIndex(0);
        const struct {
            const char* button;
            double position;
        } steps[] = {{"presetprevious", 3.0}, {"presetnext", 1.0}, {"presetnext", 2.0}};
        for (const auto& step : steps) {
            // Reset for each step, so the count below is that of one click.
            notifies.count = 0;
            Click(editor, step.button);
            EXPECT_EQ(editor.GetGenerator().ShapePosition, step.position) << step.button;
            // The editor hears the manager's change and notifies its owner.
            EXPECT_EQ(notifies.count, 1) << step.button;
        }
        EXPECT_TRUE(manager.LoadAdjacentPreset(&editor, -1));
        EXPECT_EQ(editor.GetGenerator().ShapePosition, 1.0);

        // The signal-type menu's "Randomize" crosses the collection's
        // presets: two alike give their settings.
        WriteBytes(path, Presets({9, 9}));
        // With equal presets the result does not depend on which one a part is taken from, so no
        // random state has to be set.
        editor.ShowSignalTypeMenu();
        NuMenu& menu = *editor.GetSignalTypeMenu();
        menu.SetCurrentIndex(19, false);
        // The count and the value pin down the entry at index 19; a menu that gains or loses
        // entries stops here instead of choosing something else.
        ASSERT_EQ(menu.GetItems()->GetCount(), 20);
        ASSERT_EQ((*menu.GetItems())[19]->value, 101);
        menu.Choose();
        NuGetEventProcessor().ExecuteEvents();
        EXPECT_EQ(editor.GetGenerator().ShapePosition, 9.0);
    }
    NuInstallSignalGeneratorPresetWindow(false);
    // Both hooks are global, so they must be null again, or editors made by later tests would
    // still get the buttons.
    EXPECT_EQ(NuGetSignalGeneratorPresetButtonsAdder(), nullptr);
    EXPECT_EQ(NuGetSignalGeneratorPresetWindowOpener(), nullptr);
}
