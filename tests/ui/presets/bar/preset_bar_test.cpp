// The bar's buttons on the owner's caption: identifiers, contents, help
// texts, the spacing flag and where the caption shows them.
#include "tests/ui/presets/bar/preset_bar_fixture.h"

#include "ui/controls/button.h"
#include "ui/controls/panel.h"
#include "ui/parameters/group_panel_builder.h"
#include "ui/parameters/plugin_parameters.h"
#include "ui/graphs/envelope_editor.h"
#include "ui/presets/envelope_preset_bar.h"
#include "ui/presets/group_preset_buttons.h"

using namespace presets_test;

namespace {

// The four help texts are written out in full because the layout test compares them with both the
// descriptor's text and the help of the widget that shows it.
const char* const kPresetHelp =
    "<name>Presets button</name> displays a window where you can load and manage available presets. Hold "
    "<control>Ctrl</control> to load a random preset instead.";
const char* const kPreviousHelp = "<name><img icon=left> button</name> loads previous preset.";
const char* const kNextHelp = "<name><img icon=right> button</name> loads next preset.";
const char* const kRandomHelp = "<name>Random button</name> generates random settings using existing presets.";

// One expected button. The test compares each of these fields with the descriptor at the same
// position.
struct Expected {
    const char* id;
    const char* text;  // the content's text
    // The value 0xFFFFFFFF marks a button without an icon to compare. The image checks are then
    // skipped, so an unexpected image would not be reported.
    uint32_t icon;
    const char* help;
    // Expected state of kGapBefore. In the measured layout a button with this flag has the wider
    // gap on its right side.
    bool spacing;
};

// The order of the buttons counts twice: it must match the order of the owner's state objects and
// the order of the widgets from left to right.
struct Form {
    const char* what;
    bool full;
    bool random;
    std::vector<Expected> buttons;  // left to right
};

// The widget right of this one in its row; null when none.
NuControl* RightNeighbour(NuControl& widget) {
    // Looks through all siblings and keeps the smallest X beyond the widget's own, so the result
    // does not depend on the order of the row's children. Hidden siblings are passed over.
    NuControl* row = widget.GetParent();
    NuControl* best = nullptr;
    for (int32_t i = 0; i < row->GetChildCount(); ++i) {
        NuControl* other = row->GetChild(i);
        if (other == &widget || !other->IsVisible() || other->GetX() <= widget.GetX())
            continue;
        if (best == nullptr || other->GetX() < best->GetX())
            best = other;
    }
    return best;
}

// Measures from the right edge of the widget to the left edge of its neighbour: a widget at 100
// with width 20 and a neighbour at 128 give 8. Without a neighbour the result is -1.
int32_t GapAfter(NuControl& widget) {
    NuControl* right = RightNeighbour(widget);
    return right == nullptr ? -1 : right->GetX() - (widget.GetX() + widget.GetWidth());
}

}  // namespace

// Each form gets a new instance and owner window. The inner loop checks a descriptor together with
// its widget, and the code after it checks the gap that follows the whole bar.
TEST_F(BarTest, TheCaptionShowsEachFormLeftToRightWithTheSpacingOnTheLastButton) {
    const Form forms[] = {
        {"full",
         true,
         false,
         {{"presetbutton", "Presets", 38, kPresetHelp, false},
          {"presetprevious", "", 0, kPreviousHelp, false},
          {"presetnext", "", 1, kNextHelp, true}}},
        {"short", false, false, {{"presetbutton", "", 38, kPresetHelp, true}}},
        {"full after Random",
         true,
         true,
         {{"Random", "Random", 0xFFFFFFFFu, kRandomHelp, true},
          {"presetbutton", "Presets", 38, kPresetHelp, false},
          {"presetprevious", "", 0, kPreviousHelp, false},
          {"presetnext", "", 1, kNextHelp, true}}},
    };
    // The spacing between plain neighbours, taken from the full bar (the
    // first form).
    int32_t plain = -1;
    // The order of the forms matters. The short form has a single button and so no inner gap to
    // measure; it relies on the plain spacing that the full form has already supplied.
    for (const Form& form : forms) {
        SCOPED_TRACE(form.what);
        TestTypeInstance instance;
        ShowBar(instance, form.full, false, form.random);
        ASSERT_EQ(owner->GetStateObjectCount(), static_cast<int32_t>(form.buttons.size()));
        NuControl* left = nullptr;
        int32_t between = -1;
        for (size_t i = 0; i < form.buttons.size(); ++i) {
            const Expected& e = form.buttons[i];
            SCOPED_TRACE(e.id);
            auto* d = dynamic_cast<NuCaptionButton*>(owner->GetStateObject(static_cast<int32_t>(i)));
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(Std(d->GetID()), e.id) << "creation order";
            EXPECT_EQ(Std(d->GetText()), e.help);
            EXPECT_EQ(Std(d->GetContent()->GetText()), e.text);
            if (e.icon != 0xFFFFFFFFu) {
                EXPECT_EQ(d->GetContent()->GetImageKind(), NuContentData::kImageStdIcon);
                EXPECT_EQ(d->GetContent()->GetImage(), e.icon);
            }
            EXPECT_FALSE(d->GetSaveFlag()) << "the window state records nothing";
            const uint8_t flags = d->GetButtonFlags();
            EXPECT_EQ((flags & NuCaptionButton::kGapBefore) != 0, e.spacing);
            // The mask covers kSwitching too, so the comparison also demands that this flag is
            // clear.
            EXPECT_EQ(flags & (NuCaptionButton::kSwitching | NuCaptionButton::kVisible | NuCaptionButton::kEnabled),
                      NuCaptionButton::kVisible | NuCaptionButton::kEnabled);
            NuControl* widget = d->GetShownBy();
            ASSERT_NE(widget, nullptr);
            EXPECT_TRUE(widget->IsVisible());
            EXPECT_EQ(Std(widget->GetHelp()), e.help);
            EXPECT_GT(widget->GetWidth(), 0);
            if (left != nullptr) {
                EXPECT_EQ(widget->GetY(), left->GetY());
                EXPECT_GE(widget->GetX(), left->GetX() + left->GetWidth()) << "left to right, apart";
                // Only a button without the flag is followed by the plain spacing. In the form
                // with Random the first pair is therefore skipped, and the reference comes from
                // the Presets button and its right neighbour.
                if (!form.buttons[i - 1].spacing) {
                    if (between < 0)
                        between = GapAfter(*left);
                    EXPECT_EQ(GapAfter(*left), between) << "the plain spacing inside the bar";
                }
            }
            left = widget;
        }
        // The full Presets button is wider than its icon alone.
        if (form.full) {
            EXPECT_GT(Widget("presetbutton")->GetWidth(), Widget("presetnext")->GetWidth());
        }
        // The last button keeps the style's gap before the standard buttons.
        if (plain < 0)
            plain = between;
        // A value of -1 would mean that no inner gap was measured, and the sums below would
        // compare against nothing real.
        ASSERT_GE(plain, 0);
        // After the loop, left is the last button of the bar, so this gap reaches to the first
        // standard caption button. The extra 8 is scaled by the style: a plain spacing of 2 at a
        // scale of one would give 10.
        EXPECT_EQ(GapAfter(*left), plain + owner->GetStyle()->ScaleX(8));
        if (form.random) {
            EXPECT_EQ(GapAfter(*Widget("Random")), plain + owner->GetStyle()->ScaleX(8)) << "Random, then the bar";
        }
    }
}

// Passing 0 leaves out the standard caption buttons. The last button still carries the spacing
// flag, yet its right edge must meet the end of the row, so the gap needs a neighbour to appear.
TEST_F(BarTest, WithNothingOnItsRightTheBarEndsTheRowWithoutAGap) {
    TestTypeInstance instance;
    ShowBar(instance, true, false, false, 0);
    NuControl* next = Widget("presetnext");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(RightNeighbour(*next), nullptr);
    EXPECT_EQ(next->GetX() + next->GetWidth(), next->GetParent()->GetWidth());
}

// The manager holds one button reference, which each creation overwrites. After Random alone it
// names Random, and after the bar it names the Presets button.
TEST_F(BarTest, TheBarKeepsNoButtonOfItsOwnAndTheManagerRefersToThePresetsButton) {
    TestTypeInstance instance;
    owner = std::make_unique<OwnerWindow>();
    NuCaptionButton* random = nullptr;
    instance.CreateRandomButton(owner.get());
    random = instance.manager.GetPresetsButton();
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(Std(random->GetID()), "Random");
    NuCaptionButton* preset = instance.CreatePresetBar(owner.get(), true, false);
    EXPECT_EQ(Std(preset->GetID()), "presetbutton");
    EXPECT_EQ(instance.manager.GetPresetsButton(), preset) << "the one made last";
    // The owner deletes the buttons; their clicks then reach nobody.
    owner.reset();
}

// Both makers must throw before they record a button, which is why the manager's reference is
// still null at the end.
TEST_F(BarTest, ABarWithoutAControlIsRefused) {
    TestTypeInstance instance;
    EXPECT_THROW(instance.CreatePresetBar(nullptr, true, false), NuException);
    EXPECT_THROW(instance.CreateRandomButton(nullptr), NuException);
    EXPECT_EQ(instance.manager.GetPresetsButton(), nullptr);
}

TEST_F(BarTest, AClickAfterTheManagerWentReachesNobody) {
    auto instance = std::make_unique<TestTypeInstance>();
    Write(*instance, {"11", "12"});
    ShowBar(*instance, true, false);
    Click("presetbutton");
    // The window has to exist here, or the count of one after the reset would prove nothing about
    // its deletion.
    ASSERT_TRUE(Exists(instance->manager.GetKeptWindow()));
    // The manager takes its kept window with it, and its handlers.
    instance.reset();
    EXPECT_EQ(NuGetWindows()->GetWindowCount(), 1) << "the owner alone";
    // The descriptors and widgets belong to the owner and are still there to be clicked. An
    // unchanged window count shows that no click opened a preset window.
    for (const char* id : {"presetbutton", "presetprevious", "presetnext"})
        Click(id);
    EXPECT_EQ(NuGetWindows()->GetWindowCount(), 1);
}

namespace {

// A parameter group with a preset manager gets Random, then the full bar,
// from the maker the preset bars install into the group panel builder.
TEST_F(BarTest, AGroupPanelGetsRandomThenTheFullBarFromTheInstalledMaker) {
    // The maker is installed for the whole program, not for one window, so the test takes it out
    // again at its end and checks that.
    NuInstallGroupPresetButtons(true);
    NuGroupPresetButtonsAdder adder = NuGetGroupPresetButtonsAdder();
    ASSERT_NE(adder, nullptr);
    GroupInstance instance;
    owner = std::make_unique<OwnerWindow>();
    auto* parameters = new NuPluginParameters(owner.get(), S("Parameters"), false, false);
    auto* group = new NuPanel(parameters, S("Group0"), true);
    // The manager is handed over separately from the panel. The buttons must land on the group
    // panel, although the manager belongs to the instance.
    adder(*parameters, *group, &instance.Manager());
    const char* const expected[] = {"Random", "presetbutton", "presetprevious", "presetnext"};
    ASSERT_EQ(group->GetStateObjectCount(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        auto* d = dynamic_cast<NuCaptionButton*>(group->GetStateObject(i));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Std(d->GetID()), expected[i]);
    }
    EXPECT_EQ(owner->GetStateObjectCount(), 0) << "the group's caption, not the window's";
    NuInstallGroupPresetButtons(false);
    EXPECT_EQ(NuGetGroupPresetButtonsAdder(), nullptr);
    // The window goes while the instance is still alive, so its buttons never outlast the manager
    // that they were made for.
    owner.reset();
}

}  // namespace

// The envelope editor window gets the full bar from the maker the preset
// bars install into the envelope editors; "presetnext" steps the envelope.
TEST_F(BarTest, TheEnvelopeEditorGetsTheFullBarFromTheInstalledMakerAndStepsItsEnvelope) {
    NuInstallEnvelopePresetBar(true);
    ASSERT_NE(NuGetEnvelopePresetBarMaker(), nullptr);
    NuEnvelope envelope;
    // The edited envelope starts with one point, so the final count of two can only come from the
    // loaded preset.
    envelope.Points.AddPoint(0.5, 0.5);
    {
        // The editor is built after the maker is installed, because its buttons are expected as
        // soon as it is constructed. The inner block ends its life before the maker is removed and
        // before the envelope goes.
        NuEnvelopeEditor editor(S("signalenvelopeeditor"), S("Edit signal shape"), envelope);
        const char* const expected[] = {"presetbutton", "presetprevious", "presetnext"};
        ASSERT_EQ(editor.GetStateObjectCount(), 3);
        for (int32_t i = 0; i < 3; ++i) {
            auto* button = dynamic_cast<NuCaptionButton*>(editor.GetStateObject(i));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(Std(button->GetID()), expected[i]);
        }
        // One preset of two points in the collection; the next one is it.
        NuEnvelope shape;
        shape.Points.AddPoint(0.25, 0.0);
        shape.Points.AddPoint(0.75, 1.0);
        NuXMLItem root(editor.GetPresetManager().GetCollectionRootName());
        NuXMLItem* preset = root.AddSubItem(S("preset"));
        preset->SetAttribute(S("name"), S("Two"));
        // The context is a saving one, so the points are written into the preset element instead
        // of being read from it.
        shape.Serialize(NuStoreContext(true, preset));
        NuPresetManagerBase::WriteCollection(editor.GetPresetManager().GetPresetFilePath(), root);
        EXPECT_TRUE(editor.GetPresetManager().LoadAdjacentPreset(&editor, 1));
        // Two points and not three: loading replaces the point that was there instead of adding to
        // it.
        EXPECT_EQ(envelope.Points.GetCount(), 2);
    }
    NuInstallEnvelopePresetBar(false);
    EXPECT_EQ(NuGetEnvelopePresetBarMaker(), nullptr);
}
