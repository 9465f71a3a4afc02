// The value-control factory and the group panel builder: which control each
// record kind gets in each editor mode, the float steps and the range help,
// and a panel built over a table with every flag in the three modes (grids,
// groups, labels, buttons, caption switches, tags, display order, the
// advanced window) that tells the host about each edit exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/parameters/panel_lookup.h"
#include "tests/ui/parameters/parameters_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/edit.h"
#include "ui/controls/knob.h"
#include "ui/controls/selector.h"
#include "ui/controls/static.h"
#include "ui/controls/switcher.h"
#include "ui/controls/tracker.h"
#include "ui/parameters/group_panel_builder.h"
#include "ui/parameters/value_control_factory.h"
#include "ui/values/value_number.h"

using namespace nu_parameters_test;
using nu_panel_lookup::FindById;
using nu_panel_lookup::KindOf;
using nu_panel_lookup::Made;

namespace {

using Record = NuPluginParameterRecord;

// Records hold a pointer to this array and not a copy, so it has to outlive them, and enumCount
// must be 3 to match it.
const char* const kModes[] = {"one", "two", "three"};

// Formats whatever floatValue holds at the moment, so 440 gives "f=440". To get the text for
// another value, the caller must first put that value into the record's storage.
NuString Hertz(Record& record) {
    return NuString::ConcatText("f=", NuString::FromDouble(record.floatValue, 0));
}

// Each case builds one record and one control. Modes 0, 1 and 2 give a number a tracker, a knob or
// a value button, and a float in mode 3 gets nothing; the switcher option on an integer wins in
// any mode tried, even 7. Kinds 0 and 9 stand for kinds the factory does not build.
TEST(ValueControlFactory, ChoosesTheControlByKindOptionsAndMode) {
    NuControl parent(nullptr, NuString("parent"));
    const struct {
        int32_t kind;
        bool option;  // as switcher, as selector or as button by kind
        int32_t mode;
        Made made;
        bool needsLabel;
        // Whether the factory is to hand back a value object through its out parameter.
        bool value;
    } cases[] = {
        {Record::kKindFloat, false, 0, Made::Tracker, true, true},
        {Record::kKindFloat, false, 1, Made::Knob, false, true},
        {Record::kKindFloat, false, 2, Made::ValueButton, true, true},
        {Record::kKindFloat, true, 1, Made::Knob, false, true},  // a float is never a switcher
        {Record::kKindFloat, false, 3, Made::None, true, false},
        {Record::kKindInteger, false, 0, Made::Tracker, true, true},
        {Record::kKindInteger, false, 1, Made::Knob, false, true},
        {Record::kKindInteger, true, 0, Made::Switcher, true, true},
        {Record::kKindInteger, true, 1, Made::Switcher, true, true},
        {Record::kKindInteger, true, 7, Made::Switcher, true, true},
        {Record::kKindEnumeration, false, 1, Made::Switcher, true, true},
        {Record::kKindEnumeration, true, 0, Made::Selector, true, true},
        {Record::kKindBool, false, 0, Made::CheckBox, false, false},
        {Record::kKindBool, true, 2, Made::Button, false, false},
        {Record::kKindText, false, 0, Made::Edit, true, false},
        {Record::kKindGroup, false, 0, Made::None, true, false},
        {0, false, 0, Made::None, true, false},
        {9, false, 0, Made::None, true, false},
    };
    for (const auto& c : cases) {
        Record record;
        record.kind = c.kind;
        record.name = NuString("Name");
        record.key = NuString("key");
        // All three options are set together, so the case also shows which one each kind looks at:
        // an integer becomes a switcher, an enumeration a selector, a bool a button, and a float
        // ignores them all.
        record.asSwitcher = record.asSelector = record.asButton = c.option;
        record.enumNames = kModes;
        record.enumCount = 3;
        // A made-up pointer that is compared but never followed. It tells apart three outcomes: a
        // value was stored, null was stored, or the parameter was left alone.
        NuValue* sentinel = reinterpret_cast<NuValue*>(&record);
        NuValue* value = sentinel;
        // Starts as false, so a true result, even for a kind that makes no control, must have been
        // written by the factory.
        bool needsLabel = false;
        // Declared after the record, so the control is destroyed first and the storage it edits
        // outlives it.
        std::unique_ptr<NuControl> control(NuCreateValueControl(record, &parent, &value, needsLabel, c.mode));
        const std::string where = std::to_string(c.kind) + " " + std::to_string(c.option) + " " +
                                  std::to_string(c.mode);
        EXPECT_EQ(KindOf(control.get()), c.made) << where;
        EXPECT_EQ(needsLabel, c.needsLabel) << where;
        // A bool has no value object and the factory says so by storing null; for a text, a group,
        // an unknown kind or an unknown mode it leaves the parameter as it was.
        if (c.value)
            EXPECT_TRUE(value != nullptr && value != sentinel) << where;
        else if (c.kind == Record::kKindBool)
            EXPECT_EQ(value, nullptr) << where;
        else
            EXPECT_EQ(value, sentinel) << "untouched: " << where;
        // The knob shows the record's name as its own title, which is why its cases expect no
        // separate label.
        if (c.made == Made::Knob) {
            NuContentDataRef title = static_cast<NuKnob*>(control.get())->GetTitle();
            EXPECT_EQ(title->GetText(), NuString("Name"));
        }
    }
}

// Follows one float record from its steps to its range help, then changes the record and builds
// again. The controls made along the way all work on the same storage, so floatValue is checked
// after each step that could disturb it.
TEST(ValueControlFactory, FloatStepsRangeHelpAndStorageKeptAfterwards) {
    NuControl parent(nullptr, NuString("parent"));
    Record record;
    record.kind = Record::kKindFloat;
    record.floatMinimum = 20;
    record.floatMaximum = 20000;
    record.floatDefault = 1000;
    record.floatValue = 440;
    record.unitPattern = NuString("{0.0} Hz");
    record.help = NuString("Centre frequency.");
    NuValue* value = nullptr;
    bool needsLabel = false;
    std::unique_ptr<NuControl> control(NuCreateValueControl(record, &parent, &value, needsLabel, 0));
    // The cast is itself a check: the factory must return a number of exactly this type, or the
    // test stops before using it.
    auto* number = dynamic_cast<NuValueNumber<double, double, 0, 0>*>(value);
    ASSERT_NE(number, nullptr);
    // The range is 20000 - 20 = 19980. The small step is a 2000th of it, 9.99, and the large step
    // a 200th, 99.9.
    EXPECT_NEAR(number->GetIncrement(), 9.99, 1e-12);
    EXPECT_NEAR(number->GetMaximumIncrement(), 99.9, 1e-12);
    EXPECT_DOUBLE_EQ(number->GetDefault(), 1000);
    // Without a text function the numbers go through the unit pattern, and whole values lose the
    // decimal: "20 Hz", not "20.0 Hz". The range line is appended to the record's own help.
    EXPECT_EQ(control->GetHelp(),
              NuString("Centre frequency.<p><range>Range: 20 Hz to 20000 Hz, default 1000 Hz</range>"));
    EXPECT_DOUBLE_EQ(record.floatValue, 440);

    // Through the record's text function, which reads the storage.
    record.textFunction = &Hertz;
    // Hertz sees only the storage, so minimum, maximum and default have to pass through floatValue
    // in turn to give f=20, f=20000 and f=1000. The value 440 must be back afterwards.
    EXPECT_EQ(NuComposeRangeHelp(record),
              NuString("Centre frequency.<p><range>Range: f=20 to f=20000, default f=1000</range>"));
    EXPECT_DOUBLE_EQ(record.floatValue, 440) << "the storage ends as it was";
    // Mode 2 gives the value button. Text made by the record's function has no way back to a
    // number, so typing is refused.
    std::unique_ptr<NuControl> shown(NuCreateValueControl(record, &parent, &value, needsLabel, 2));
    EXPECT_FALSE(static_cast<NuControlValue*>(shown.get())->IsTextEntryAllowed())
        << "a value shown through the record's text takes no typed text";

    // The range limits stay set, so this shows that the range line depends on there being a help
    // text to follow.
    record.help = NuString();
    std::unique_ptr<NuControl> bare(NuCreateValueControl(record, &parent, &value, needsLabel, 0));
    EXPECT_TRUE(bare->GetHelp().IsEmpty()) << "no help, not even the range line";
}

TEST(ValueControlFactory, TypedTextIsClampedToTheRange) {
    NuControl parent(nullptr, NuString("parent"));
    Record record;
    record.kind = Record::kKindFloat;
    record.floatMinimum = 0;
    record.floatMaximum = 10;
    record.floatValue = 5;
    bool needsLabel = false;
    // A null out parameter is accepted when the caller has no use for the value object.
    std::unique_ptr<NuControl> control(NuCreateValueControl(record, &parent, nullptr, needsLabel, 0));
    auto* slider = static_cast<NuControlValue*>(control.get());
    // Hands the text over as if it had been typed. 12 lies above the maximum of 10, so 10 is what
    // reaches the record.
    slider->OnValueEntered(NuString("12"));
    EXPECT_DOUBLE_EQ(record.floatValue, 10);
}

// A table with every kind and flag; records live in the test.
class GroupPanel : public PanelWindow {
protected:
    // The numbers beside the Add calls are the records' indexes. Tests use them in FindControl,
    // FindDrawnItem and names such as "Group3", so a record inserted in the middle would shift
    // them all.
    GroupPanel() {
        // Installed before any test calls SetParameters, since that call builds the panel.
        NuPluginParameters::SetGroupBuilder(&NuBuildGroupPanel);
        host.table.name = NuString("Test");
        Add(Record::kKindFloat, "Frequency", "freq");  // 0
        records[0]->floatMinimum = 20;
        records[0]->floatMaximum = 20000;
        // One column count per editor mode. The leading grid has two columns for each, so modes 0,
        // 1 and 2 give 4, 6 and 2.
        records[0]->columns[0] = 2;
        records[0]->columns[1] = 3;
        records[0]->columns[2] = 1;
        Add(Record::kKindInteger, "Count", "count")->asSwitcher = true;  // 1
        Add(Record::kKindEnumeration, "Mode", "mode");                  // 2
        records[2]->enumNames = kModes;
        records[2]->enumCount = 3;
        Record* group = Add(Record::kKindGroup, "Main", "main");  // 3
        group->stateFlags |= Record::kStateFramed | Record::kStateCollapsable;
        // The group's enable switch works directly on this fixture byte, which starts as 1, so the
        // group's children start enabled.
        group->groupSwitch = &groupOn;
        // Placed in the caption of the framed group, so it becomes a drawn caption button. Solo,
        // next in the same group, stays an ordinary check box for comparison.
        Add(Record::kKindBool, "Bypass", "bypass")->inCaption = 1;  // 4
        Add(Record::kKindBool, "Solo", "solo");                     // 5
        Add(Record::kKindButton, "Reset", "reset");                 // 6
        Add(Record::kKindLabel, "Note", "note");                    // 7
        Add(Record::kKindFloat, "Hidden", "hidden")->displayFlags = Record::kDisplayHidden;  // 8
        // Plain assignment replaces the default placement, leaving the record to the advanced
        // window alone; records that keep the default appear in both windows.
        Add(Record::kKindFloat, "Depth", "depth")->placement = Record::kPlaceAdvanced;      // 9
        // The same-row wish is kept in a different field for each kind of editor (sliders, knobs,
        // buttons), so all three are set to have the group beside "Main" in each mode. The flags
        // are added with |= to keep the defaults.
        Record* second = Add(Record::kKindGroup, "Second", "second");                       // 10
        second->displayFlags |= Record::kDisplaySameRowSliders;
        second->stateFlags |= Record::kStateSameRowKnobs | Record::kStateCollapsable;
        second->placement |= Record::kPlaceSameRowButtons;
        Add(Record::kKindText, "Name", "name");  // 11
        panel = new LoggingPanel(&root, "MainPluginParameters", true, log);
        (new NuLayoutHorizontal(&root))->AddControl(panel);
    }
    // The table gets a plain pointer and the fixture's vector keeps ownership. Each record is
    // allocated on its own, so the pointers stay valid when the vector grows, and an index means
    // the same record in both lists.
    Record* Add(int32_t kind, const char* name, const char* key) {
        auto record = std::make_unique<Record>();
        record->kind = kind;
        record->name = NuString(name);
        record->key = NuString(key);
        host.table.records.Append(record.get());
        records.push_back(std::move(record));
        return records.back().get();
    }
    NuControl* Find(const char* id) { return FindById(root, id); }

    // Destroyed before the base class's window, as members of the derived class go first. This is
    // why each test ends by giving the panel null parameters: the controls must let go of the
    // records while these still exist.
    std::vector<std::unique_ptr<Record>> records;
    uint8_t groupOn = 1;
    NuPluginParameters* panel = nullptr;
};

// Runs the whole build three times on one panel, so it also shows that a panel can be emptied and
// filled again in another mode.
TEST_F(GroupPanel, BuildsEveryKindInEachEditorMode) {
    const Made firstControl[] = {Made::Tracker, Made::Knob, Made::ValueButton};
    for (int32_t mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        // Set before SetParameters, which picks the controls by it.
        host.table.editorMode = mode;
        panel->SetParameters(&host, false);
        Open();
        NuContainer* rows = panel->GetRowContainer();
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(panel->GetUserArea(), rows) << "no extra areas";
        // The leading grid holds twice the first record's columns.
        ASSERT_GE(rows->GetLayoutCount(), 1);
        // The cast yields null for a layout of another kind, so the assertion below also proves
        // that the rows begin with a grid.
        auto* grid = dynamic_cast<NuLayoutGrid*>(rows->GetLayoutAt(0));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetColumnCount(), 2 * records[0]->columns[mode]);

        EXPECT_EQ(KindOf(panel->FindControl(0)), firstControl[mode]);
        EXPECT_EQ(KindOf(panel->FindControl(1)), Made::Switcher);
        EXPECT_EQ(Find("freqLabel") != nullptr, mode != 1) << "knobs carry their own name";
        // A missing label is reported in the else branch instead of ending the test, so the
        // remaining checks for this mode still run.
        if (NuControl* label = Find("countLabel")) {
            EXPECT_EQ(panel->FindControl(1)->GetLinkedControl(), label);
            NuContentDataRef content;
            static_cast<NuStatic*>(label)->GetContent(content);
            EXPECT_EQ(content->GetTextLayoutFlags(), mode == 0 ? 24 : 25);
            EXPECT_EQ(label->GetLayoutRatioX(), 0);
            EXPECT_EQ(label->GetLayoutPlacement(), mode == 1 ? 0 : NuControl::kPlaceLeft);
        } else {
            ADD_FAILURE() << "no label for the switcher";
        }
        int32_t index = -1;
        // The control carries its record's index as a tag in its attached data; this is the way
        // back from a control to its parameter.
        EXPECT_TRUE(NuPluginParameters::FindParameterIndex(panel->FindControl(2)->GetAttachedData(), index));
        EXPECT_EQ(index, 2);

        NuControl* group = Find("Group3");
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(panel->FindControl(3), group);
        EXPECT_EQ(group->GetMinClientWidth(), 195);
        EXPECT_EQ(group->GetCaption(), NuString("Main"));
        // Both records ask to be collapsable, but of two groups sharing a row just the last one
        // gets the button. The link checked further down makes it act on its neighbour as well.
        EXPECT_FALSE(group->GetFlags().collapsable) << "a later group follows";
        ASSERT_NE(Find("Group10"), nullptr);
        EXPECT_TRUE(Find("Group10")->GetFlags().collapsable);
        // The builder writes the control back into the record, here for the main panel; the
        // advanced build uses a field of its own.
        EXPECT_EQ(records[3]->mainControl, group);
        auto* second = dynamic_cast<NuPanel*>(Find("Group10"));
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetCollapseLink(), group) << "the same row links the collapse to the group before";

        // The bool in the caption of the framed group, and the group's switch.
        NuCaptionButton* bypass = panel->FindDrawnItem(4);
        ASSERT_NE(bypass, nullptr);
        EXPECT_EQ(bypass->GetID(), NuString("bypass"));
        EXPECT_EQ(bypass->GetSwitchValue(), &records[4]->switchValue);
        EXPECT_EQ(KindOf(panel->FindControl(5)), Made::CheckBox);
        EXPECT_EQ(group->GetStateObjectCount(), 2) << "enable switch and the caption switch";

        EXPECT_EQ(KindOf(Find("Button6")), Made::Button);
        EXPECT_EQ(panel->FindControl(8), nullptr) << "hidden";
        EXPECT_EQ(panel->FindControl(9), nullptr) << "advanced only";
        EXPECT_EQ(KindOf(panel->FindControl(11)), Made::Edit);

        // The advanced window holds exactly the advanced records.
        ASSERT_NE(panel->GetAdvancedWindow(), nullptr);
        // The advanced window has a panel of its own, named after the table: "Test" plus
        // "Advanced". Its controls are found by the same record indexes as in the main panel.
        NuPluginParameters* extra = panel->GetAdvancedPanel();
        ASSERT_NE(extra, nullptr);
        EXPECT_EQ(extra->GetID(), NuString("TestAdvanced"));
        EXPECT_EQ(panel->GetAdvancedWindow()->GetCaption(), NuString("Advanced settings"));
        EXPECT_NE(extra->FindControl(9), nullptr);
        EXPECT_EQ(records[9]->advancedControl, extra->FindControl(9));
        EXPECT_NE(extra->FindControl(0), nullptr) << "records with neither flag appear in both builds";
        EXPECT_EQ(extra->FindControl(8), nullptr);
        EXPECT_NE(Find("AdvancedButton"), nullptr);

        // Drops the controls of this mode before the next pass changes the mode and builds again.
        panel->SetParameters(nullptr, false);
        root.Hide();
    }
}

TEST_F(GroupPanel, CollapsingASameRowGroupCollapsesTheOneBefore) {
    panel->SetParameters(&host, false);
    Open();
    auto* second = static_cast<NuPanel*>(Find("Group10"));
    NuControl* first = Find("Group3");
    // Only the second group is collapsed by the test; the first must follow through the collapse
    // link in both directions, closing and opening.
    second->SetCollapsed(true);
    EXPECT_TRUE(first->IsCollapsed());
    second->SetCollapsed(false);
    EXPECT_FALSE(first->IsCollapsed());
    panel->SetParameters(nullptr, false);
}

TEST_F(GroupPanel, GroupTagsAndEnableSwitch) {
    panel->SetParameters(&host, false);
    NuControl* group = Find("Group3");
    ASSERT_NE(group, nullptr);
    int32_t index = -1;
    EXPECT_TRUE(NuPluginParameters::FindParameterIndex(group->GetAttachedData(), index));
    EXPECT_EQ(index, 3);
    NuCaptionButton* enable = nullptr;
    // The state objects also include the caption switch for Bypass, which has the same type, so
    // the enable switch is picked by its id.
    for (int32_t i = 0; i < group->GetStateObjectCount(); ++i)
        if (auto* item = dynamic_cast<NuCaptionButton*>(group->GetStateObject(i)))
            if (item->GetID() == NuString("enable"))
                enable = item;
    ASSERT_NE(enable, nullptr);
    // The index still holds 3 from the group's check, so it is the returned true that shows the
    // switch has a tag of its own.
    EXPECT_TRUE(NuPluginParameters::FindParameterIndex(enable->GetAttachedData(), index));
    EXPECT_EQ(index, 3);
    // A second tag leads from the switch back to its group, so a handler given the switch alone
    // can find the panel it controls.
    const NuTaggedSlot* slot = enable->GetAttachedData().Find(NuPluginParameters::kGroupTag);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->object, group);
    EXPECT_EQ(enable->GetSwitchValue(), &groupOn);
    EXPECT_TRUE(group->GetFlags().childrenEnabled);
    panel->SetParameters(nullptr, false);
}

TEST_F(GroupPanel, EachEditTellsTheHostAndThePanelOnce) {
    panel->SetParameters(&host, false);
    Open();
    // Counts entries by their whole text, so a duplicate notification shows as 2 and an edit
    // reported for another index as 0.
    const auto count = [this](const char* entry) { return std::count(log.begin(), log.end(), std::string(entry)); };
    // Drops what building and opening the panel may have logged, so the counts belong to the one
    // edit that follows.
    log.clear();
    static_cast<NuControlValue*>(panel->FindControl(0))->StepValue(10);
    Deliver();
    EXPECT_EQ(count("edited 0"), 1);
    EXPECT_EQ(count("changed 0"), 1);
    log.clear();
    // The second edit goes through a click on the drawn item, a different path from the slider's
    // step, and must be reported just as often.
    ClickItem(panel->FindDrawnItem(4));
    Deliver();
    EXPECT_EQ(count("edited 4"), 1) << "the caption switch";
    EXPECT_EQ(count("changed 4"), 1);
    panel->SetParameters(nullptr, false);
}

TEST_F(GroupPanel, MoveOffsetsPastEitherEndGoFirstOrLast) {
    // The edit goes first: groups and buttons are named by display
    // position, counting hidden records.
    records[11]->moveOffsets[0] = -100;
    panel->SetParameters(&host, false);
    EXPECT_NE(Find("Group4"), nullptr);
    EXPECT_NE(Find("Button7"), nullptr);
    EXPECT_EQ(Find("Group3"), nullptr);
    panel->SetParameters(nullptr, false);
    // The slider goes last as well: the first record shown now has no
    // column count, so the leading grid has one pair.
    records[0]->moveOffsets[0] = 100;
    panel->SetParameters(&host, false);
    EXPECT_NE(Find("Group3"), nullptr);
    auto* grid = dynamic_cast<NuLayoutGrid*>(panel->GetRowContainer()->GetLayoutAt(0));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetColumnCount(), 2);
    // The names follow the display position, but FindControl still goes by the index in the table:
    // the slider is record 0 although it is shown last.
    EXPECT_NE(panel->FindControl(0), nullptr);
    panel->SetParameters(nullptr, false);
}

TEST_F(GroupPanel, PresetButtonsComeFromTheInstalledAdder) {
    // Static because the lambda below captures nothing and could not reach an ordinary local. It
    // outlives the test, so it is cleared first in case the test runs again.
    static std::vector<void*> seen;
    seen.clear();
    NuSetGroupPresetButtonsAdder([](NuPluginParameters&, NuPanel& group, void* manager) {
        seen.push_back(manager);
        group.AddStateObject(new NuCaptionButton(NuString("Random"), false));
    });
    int manager = 0;
    // Only the address matters. The second group has no manager and the adder is not called for
    // it, so the two calls seen are both for "Main".
    records[3]->presetManager = &manager;
    panel->SetParameters(&host, false);
    ASSERT_EQ(seen.size(), 2u) << "the main and the advanced build";
    EXPECT_EQ(seen[0], &manager);
    // The enable switch, the caption switch for Bypass and the added "Random" button.
    EXPECT_EQ(Find("Group3")->GetStateObjectCount(), 3);
    // The adder is set for the whole process, not for this panel, so it is taken out again to keep
    // the button out of panels built by later tests.
    NuSetGroupPresetButtonsAdder(nullptr);
    panel->SetParameters(nullptr, false);
}

}  // namespace
