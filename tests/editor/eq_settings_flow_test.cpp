// The automatic-equalizer panel's "Settings" in the editor a host opened:
// the click opens the settings window modally over the editor, and a
// failure while the window is built or runs ends in the error box over the
// editor, with the settings as the user left them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "editor/eq_settings_window.h"
#include "tests/editor/editor_flow_fixture.h"
#include "tests/support/modal_script.h"
#include "ui/controls/control_content.h"
#include "ui/controls/static.h"
#include "ui/controls/tracker.h"
#include "ui/files/message_dialog.h"
#include "ui/graphs/envelope_editor.h"
#include "ui/window/caption_button.h"
#include "ui/window/window.h"

namespace nu_editor_flow {
namespace {

// Presses the editor's Settings button under a scripted modal loop, then checks the loops that
// ran, the product's settings and the error box. The script gets its steps before the click,
// because the click runs the window modally and comes back only when the loops have ended. Steps
// that need to look at a window are callbacks; they run inside its loop and write into a Seen,
// which the test reads afterwards. One case swaps the global preset bar maker for a function that
// throws, so the fixture saves and restores it.
NuString S(const char* text) { return NuString(text); }

// A null control, a control without content and a null content all give an empty string, so a
// missing control fails a text comparison instead of crashing the loop.
std::string Shown(NuControl* control) {
    auto* holder = dynamic_cast<NuControlContent*>(control);
    if (holder == nullptr)
        return std::string();
    NuContentDataRef content;
    holder->GetContent(content);
    return content.IsNull() ? std::string() : NuToStdString(content.Get()->GetText());
}

// What a step inside a loop saw of its window.
struct Seen {
    NuControl* owner = nullptr;
    std::string maxBands;
    std::string message;
    bool changeAndFail = false;
    TonalignAudioEffectPlugin* product = nullptr;
};

// Owner and text are recorded before the optional failure, so they are filled in even when the
// step throws.
void SeeSettings(NuWindow& window, void* context) {
    auto& seen = *static_cast<Seen*>(context);
    seen.owner = window.GetOwnerWindow();
    seen.maxBands = Shown(NuModalScript::FindControl(window, S("maxbands")));
    if (seen.changeAndFail) {
        // Key 35 is End and takes the tracker to its maximum, 10 here. The change comes before the
        // throw so the test can see that it survives. The cast is unchecked: the control must be a
        // NuTracker.
        static_cast<NuTracker*>(NuModalScript::FindControl(window, S("maxbands")))->Key(35, false);
        throw NuException(S("The window went away."));
    }
}

// The message stays empty when the window is not a message dialog, and the comparison in the test
// then fails.
void SeeError(NuWindow& window, void* context) {
    auto& seen = *static_cast<Seen*>(context);
    seen.owner = window.GetOwnerWindow();
    if (auto* box = dynamic_cast<NuMessageDialogWindow*>(&window))
        seen.message = Shown(box->GetInfo());
}

// Has the maker's signature, so it can stand in for the real one and break the window before its
// loop starts.
void FailingPresetBar(NuEnvelopeGraphPresetManager&, NuControl&) {
    throw NuException(S("The preset bar could not be made."));
}

class EqSettingsFlow : public EditorFlowTest {
protected:
    void SetUp() override {
        EditorFlowTest::SetUp();
        previousMaker_ = NuGetEnvelopePresetBarMaker();
    }
    void TearDown() override {
        // Runs after a failed assertion too, so the throwing maker does not reach the next test.
        NuSetEnvelopePresetBarMaker(previousMaker_);
        EditorFlowTest::TearDown();
    }
    NuControl& SettingsWidget() {
        NuControl* widget = Panel().settings != nullptr ? Panel().settings->GetShownBy() : nullptr;
        if (widget == nullptr)
            throw NuException(S("the panel's caption shows no Settings"));
        return *widget;
    }
    NuEnvelopePresetBarMaker previousMaker_ = nullptr;
};

TEST_F(EqSettingsFlow, TheSettingsButtonRunsTheWindowOverTheEditor) {
    MakeInstance();
    OpenEditor();
    // 7 differs from the 4 an untouched product holds, so the text read in the loop must come from
    // this product.
    Product().maxBands.SetValue(7);
    Seen seen;
    NuModalScript script;
    script.Call(S("EqSettings"), &SeeSettings, &seen).Click(S("EqSettings"), S("okbutton"));
    Click(SettingsWidget());
    Pump();
    EXPECT_TRUE(script.IsDone());
    ASSERT_EQ(script.GetLoopWindows().size(), 1u);
    EXPECT_EQ(NuToStdString(script.GetLoopWindows()[0]), "Settings");
    EXPECT_EQ(seen.owner, window_) << "owned by the editor's window";
    EXPECT_EQ(seen.maxBands, "7") << "the product's own setting";
    EXPECT_EQ(Product().maxBandsValue, 7);
}

TEST_F(EqSettingsFlow, AFailureEndsInTheErrorBoxOverTheEditor) {
    struct Case {
        const char* what;
        bool whileBuilding;
        std::vector<std::string> loops;
        const char* message;
        int32_t maxBands;
    };
    const Case cases[] = {
        {"building", true, {"Error"}, "The preset bar could not be made.", 4},
        // The change made before the failure stays.
        {"running", false, {"Settings", "Error"}, "The window went away.", 10},
    };
    for (const Case& c : cases) {
        MakeInstance();
        OpenEditor();
        // The second pass has to put the real maker back, because the first left the throwing one
        // in place.
        NuSetEnvelopePresetBarMaker(c.whileBuilding ? &FailingPresetBar : previousMaker_);
        const double bottom = Product().bottomFrequencyValue;
        const int32_t points = Product().transformation.Points.GetCount();
        Seen settings;
        settings.changeAndFail = !c.whileBuilding;
        Seen error;
        NuModalScript script;
        // A window that fails while being built never runs a loop, so a step queued for it would
        // stay unplayed and IsDone would be false.
        if (!c.whileBuilding)
            script.Call(S("EqSettings"), &SeeSettings, &settings);
        script.Call(S("Error"), &SeeError, &error).Key(S("Error"), NuModalScript::kEnter);
        Click(SettingsWidget());
        Pump();
        EXPECT_TRUE(script.IsDone()) << c.what;
        std::vector<std::string> loops;
        for (const NuString& name : script.GetLoopWindows())
            loops.push_back(NuToStdString(name));
        EXPECT_EQ(loops, c.loops) << c.what;
        EXPECT_EQ(error.message, c.message) << c.what;
        EXPECT_EQ(error.owner, window_) << c.what;
        EXPECT_EQ(Product().maxBandsValue, c.maxBands) << c.what;
        EXPECT_EQ(Product().bottomFrequencyValue, bottom) << c.what;
        EXPECT_EQ(Product().transformation.Points.GetCount(), points) << c.what;
        DestroyEditor();
        plugin_->SetHostAdapter(nullptr);
        plugin_.reset();
    }
}

}  // namespace
}  // namespace nu_editor_flow
