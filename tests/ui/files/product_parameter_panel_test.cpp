// The product's own parameter definitions through the editor records, the
// control factory and the group builder, in the three editor modes: what
// each record becomes, where it sits, and that an edit tells the plug-in
// exactly once while building leaves every definition as it was.
#include "tests/ui/files/dialog_fixture.h"
#include "tests/ui/files/panel_window.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/plugin_parameter_definition.h"
#include "plugin/plugin_parameter_records.h"
#include "plugin/product_protocol.h"
#include "tests/ui/parameters/panel_lookup.h"
#include "ui/parameters/group_panel_builder.h"
#include "ui/parameters/plugin_parameters.h"
#include "ui/values/value_formats.h"
#include "ui/window/caption_button.h"
#include "ui/window/layout.h"

namespace {

using Record = NuPluginParameterRecord;
using nu_panel_lookup::FindById;
using nu_panel_lookup::KindOf;
using nu_panel_lookup::Made;

// The full linear-phase edition, which has every definition.
const NuEdition kEdition{10, true, true, true};

// A host whose plug-in is the host itself, counting the edits it is told of.
class Host : public NuPluginHost {
public:
    // The host plays both sides: pluginObject_ is the host itself, so a call to the plug-in
    // arrives in the static Interface below, which casts the object back to Host. No Connect is
    // needed, and the override refuses one.
    Host() {
        interfaceFunction_ = &Host::Interface;
        pluginObject_ = this;
    }
    bool Connect(NuPluginInterfaceFunction) override { return false; }
    std::vector<int32_t> edited;

private:
    // Operation 4 is the one noted, with the parameter index taken from slot 0. The arguments are
    // not read for other operations, and the answer is 0 in every case.
    static int64_t Interface(void* object, int64_t operation, NuPluginCallArguments* arguments) {
        if (operation == 4)
            static_cast<Host*>(object)->edited.push_back(static_cast<int32_t>(arguments->slots[0].value));
        return 0;
    }
};


// A panel recording the changes its hook hears of.
class CountingPanel : public NuPluginParameters {
public:
    explicit CountingPanel(NuControl* parent)
        : NuPluginParameters(parent, NuString("MainPluginParameters"), false, false) {}
    void ParameterChanged(int32_t index) override { changed.push_back(index); }
    std::vector<int32_t> changed;
};

// A plain copy of a definition's four value fields. Comparing all four, whatever the parameter's
// kind, also finds a write to a field that the kind does not use.
struct Saved {
    double value;
    int32_t intValue;
    int32_t valueIndex;
    uint8_t boolValue;
};

// Product, records, host and panel without the plug-in layer between them. Build joins them in
// order: records from the definitions, their table to the host, the host to the panel. Some tests
// take these steps by hand because they change something in between.
class ProductPanel : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        if (IsSkipped())
            return;
        product = std::make_unique<TonalignAudioEffectPlugin>(kEdition);
        previous = NuPluginParameters::GetGroupBuilder();
        NuPluginParameters::SetGroupBuilder(&NuBuildGroupPanel);
    }
    void TearDown() override {
        Close();
        NuPluginParameters::SetGroupBuilder(previous);
        DialogTest::TearDown();
    }
    NuArray<NuPluginParameterDefinition>& Definitions() { return product->GetInformation().parameters; }
    void Build(int32_t mode) {
        records.Build(Definitions(), NuString("Tonalign"), mode);
        host.SetParameterTable(&records.GetTable());
        panel = shown.Open<CountingPanel>(host, 300);
    }
    void Close() { shown.Close(); }
    NuControl* Find(const char* id) { return FindById(*shown.GetWindow(), id); }

    // Declared before the records and so destroyed after them: they keep the addresses of its
    // definitions.
    std::unique_ptr<TonalignAudioEffectPlugin> product;
    NuPluginParameterRecords records;
    Host host;
    NuPluginParameters::GroupBuilder previous = nullptr;
    NuPanelWindow shown{windows};
    CountingPanel* panel = nullptr;
};


}  // namespace

TEST_F(ProductPanel, RecordsTakeTheDefinitionsEditorFields) {
    records.Build(Definitions(), NuString("Tonalign"), 0);
    NuPluginParameterTable& table = records.GetTable();
    ASSERT_EQ(table.records.GetCount(), Definitions().GetCount());
    EXPECT_EQ(table.name, NuString("Tonalign"));
    for (int32_t i = 0; i < Definitions().GetCount(); ++i) {
        const NuPluginParameterDefinition& d = Definitions()[i];
        const Record& r = records.GetRecord(i);
        SCOPED_TRACE(NuToStdString(d.name));
        // Addresses are compared, not contents: the table has to list the very records that
        // GetRecord returns, and a record has to lead back to the definition it came from.
        EXPECT_EQ(table.records[i], &r);
        EXPECT_EQ(NuPluginParameterRecords::GetDefinition(r), &d);
        EXPECT_EQ(r.kind, d.kind);
        EXPECT_EQ(r.name, d.name);
        EXPECT_EQ(r.key, d.key);
        EXPECT_EQ(r.help, d.description);
        EXPECT_EQ(r.unitPattern, d.format);
        // The check is whether both have a function, not whether it is the same one.
        EXPECT_EQ((r.textFunction != nullptr), (d.textFunction != nullptr));
        // Bit 0x04 of the definition's flags hides the parameter, and bit 0x02 asks for the label
        // font.
        EXPECT_EQ(r.IsHidden(), (d.flags & 0x04) != 0);
        EXPECT_EQ((r.displayFlags & Record::kDisplayLabelFont) != 0, (d.flags & 0x02) != 0);
        EXPECT_TRUE(r.IsEnabled());
        EXPECT_EQ(r.floatMinimum, d.minimum);
        EXPECT_EQ(r.floatMaximum, d.maximum);
        EXPECT_EQ(r.floatDefault, d.defaultValue);
        EXPECT_EQ(r.floatValue, d.value.Load());
        EXPECT_EQ(r.enumNames, d.valueNames);
        EXPECT_EQ(r.enumCount, d.valueCount);
        EXPECT_EQ(r.enumValue, d.valueIndex);
        // Nothing a definition has no word for.
        EXPECT_EQ(r.placement, 0);
        EXPECT_EQ(r.stateFlags & (Record::kStateCollapsable | Record::kStateSameRowKnobs), 0);
        for (int32_t mode = 0; mode < Record::kEditorModes; ++mode) {
            EXPECT_EQ(r.GetColumns(mode), 0);
            EXPECT_EQ(r.GetMoveOffset(mode), 0);
            EXPECT_FALSE(r.IsSameRow(mode));
        }
        EXPECT_FALSE(r.asSwitcher || r.asSelector || r.asButton || r.inCaption != 0);
    }
}

TEST_F(ProductPanel, TheProductsGroupRecordIsTheTablesTopLevelAndThePanelFollowsIt) {
    NuPluginParameterGroupRecord& group = product->GetInformation().parameterGroup;
    // As the product makes it: three empty texts, no records, enabled.
    EXPECT_TRUE(group.name.IsEmpty() && group.key.IsEmpty() && group.help.IsEmpty());
    EXPECT_EQ(group.records.GetCount(), 0);
    EXPECT_EQ(group.count, 0);
    EXPECT_EQ(group.enabled, 1);
    // The optional last argument makes the product's own group the top level. The table keeps the
    // group's address and the build fills it, so the group must live as long as the table is used.
    records.Build(Definitions(), NuString("Tonalign"), 0, &group);
    const NuPluginParameterTable& table = records.GetTable();
    EXPECT_EQ(table.topLevel, &group);
    ASSERT_EQ(group.count, Definitions().GetCount());
    ASSERT_EQ(group.records.GetCount(), group.count);
    for (int32_t i = 0; i < group.count; ++i)
        EXPECT_EQ(group.records[i], table.records[i]) << i;
    // Built again, the group holds the new records once.
    records.Build(Definitions(), NuString("Tonalign"), 1, &group);
    EXPECT_EQ(group.records.GetCount(), Definitions().GetCount());
    EXPECT_EQ(group.records[0], records.GetTable().records[0]);

    // The panel: the group's help on the rows' area, its controls enabled as
    // the group is.
    const int32_t gain = product->ParameterIndex(kProductParameterGain);
    group.help = NuString("<name>Main parameters</name> of the equalizer.");
    // Disabled comes first, so the group is left enabled for the check after the loop. The flag is
    // set before the records and the panel are made, and a new panel is opened for each value.
    for (const uint8_t enabled : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(enabled));
        group.enabled = enabled;
        records.Build(Definitions(), NuString("Tonalign"), 0, &group);
        host.SetParameterTable(&records.GetTable());
        panel = shown.Open<CountingPanel>(host, 300);
        NuContainer* rows = panel->GetRowContainer();
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows->GetHelp(), group.help);
        ASSERT_NE(panel->FindControl(gain), nullptr);
        EXPECT_EQ(panel->FindControl(gain)->IsEnabled(), enabled != 0);
        Close();
    }
    // A table of no plug-in has no top level, and the panel builds as ever.
    records.Build(Definitions(), NuString("Tonalign"), 0);
    // Leaving the group out clears the link that the previous build set.
    EXPECT_EQ(records.GetTable().topLevel, nullptr);
    host.SetParameterTable(&records.GetTable());
    panel = shown.Open<CountingPanel>(host, 300);
    EXPECT_TRUE(panel->FindControl(gain)->IsEnabled());
}

TEST_F(ProductPanel, AGroupIsFramedInTheModesItsBoxFlagsName) {
    // The analyser group asks for its box in all three; a group with one
    // flag is framed in that mode only.
    const int32_t analyser = product->ParameterIndex(kProductParameterAnalyser);
    // One bit for each editor mode: 0x80 of flags for mode 0, 0x80 of flags2 for mode 1 and 0x01
    // of flags3 for mode 2. The row 0x00, 0x80, 0x00 therefore expects a frame in mode 1 alone.
    const struct {
        uint8_t flags, flags2, flags3;
        bool framed[3];
    } cases[] = {
        {0x80, 0x80, 0x01, {true, true, true}},
        {0x80, 0x00, 0x00, {true, false, false}},
        {0x00, 0x80, 0x00, {false, true, false}},
        {0x00, 0x00, 0x01, {false, false, true}},
        {0x00, 0x00, 0x00, {false, false, false}},
    };
    NuPluginParameterDefinition& group = Definitions()[analyser];
    ASSERT_EQ(group.kind, Record::kKindGroup);
    for (const auto& c : cases) {
        // The box bit is cleared before the case's bit is set, and the other bits stay: flags of
        // 0x85 become 0x05 for a case of 0x00 and 0x85 for one of 0x80. Without the mask a bit
        // from an earlier case would remain.
        group.flags = static_cast<uint8_t>((group.flags & 0x7F) | c.flags);
        group.flags2 = static_cast<uint8_t>((group.flags2 & 0x7F) | c.flags2);
        group.flags3 = static_cast<uint8_t>((group.flags3 & 0xFE) | c.flags3);
        for (int32_t mode = 0; mode < 3; ++mode) {
            // The frame is decided when the records are built, for the mode given, so they are
            // built anew for each mode and no panel is needed.
            records.Build(Definitions(), NuString("Tonalign"), mode);
            EXPECT_EQ((records.GetRecord(analyser).stateFlags & Record::kStateFramed) != 0, c.framed[mode])
                << int(c.flags) << " " << int(c.flags2) << " " << int(c.flags3) << " mode " << mode;
            EXPECT_EQ(records.GetTable().editorMode, mode);
        }
    }
}

TEST_F(ProductPanel, BuildsTheProductsPanelInEachEditorMode) {
    // Indexed by editor mode: the same parameter becomes a tracker in mode 0, a knob in mode 1 and
    // a value button in mode 2. The mode parameter is a switcher in all three.
    const Made valueControl[] = {Made::Tracker, Made::Knob, Made::ValueButton};
    const int32_t mode = product->ParameterIndex(kProductParameterMode);
    const int32_t dryWet = product->ParameterIndex(kProductParameterDryWet);
    const int32_t gain = product->ParameterIndex(kProductParameterGain);
    const int32_t analyser = product->ParameterIndex(kProductParameterAnalyser);
    const int32_t smoothness = product->ParameterIndex(kProductParameterSmoothness);
    for (int32_t editorMode = 0; editorMode < 3; ++editorMode) {
        SCOPED_TRACE(editorMode);
        // Taken before Build, so that the comparison further down covers the records, the panel
        // and the opening of its window.
        std::vector<Saved> before;
        for (const NuPluginParameterDefinition& d : Definitions())
            before.push_back({d.value.Load(), d.intValue, d.valueIndex, d.boolValue});
        Build(editorMode);

        NuContainer* rows = panel->GetRowContainer();
        ASSERT_NE(rows, nullptr);
        ASSERT_GE(rows->GetLayoutCount(), 1);
        auto* grid = dynamic_cast<NuLayoutGrid*>(rows->GetLayoutAt(0));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetColumnCount(), 2) << "one label/control pair when no record asks for more";

        EXPECT_EQ(KindOf(panel->FindControl(mode)), Made::Switcher);
        for (int32_t index : {dryWet, gain, smoothness}) {
            NuControl* control = panel->FindControl(index);
            EXPECT_EQ(KindOf(control), valueControl[editorMode]) << index;
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(records.GetRecord(index).mainControl, control);
            // From the control back to its parameter: the attached data carries the index.
            // Starting at -1 keeps a failed search from passing as parameter 0.
            int32_t found = -1;
            EXPECT_TRUE(NuPluginParameters::FindParameterIndex(control->GetAttachedData(), found));
            EXPECT_EQ(found, index);
        }
        // Emphasised parameters label in font 1, the others in the plain one.
        NuControl* dryWetLabel = Find("depthLabel");
        // The dry/wet parameter goes by depth in the control ids. In mode 1 its label does not
        // exist, so the guard below skips the fonts there.
        NuControl* gainLabel = Find("gainLabel");
        EXPECT_EQ(dryWetLabel != nullptr, editorMode != 1) << "knobs carry their own name";
        if (dryWetLabel != nullptr && gainLabel != nullptr) {
            EXPECT_EQ(dryWetLabel->GetFont(), 1);
            EXPECT_NE(gainLabel->GetFont(), 1);
        }

        // Found by id and by index, and both have to lead to the same control. Without a switch of
        // its own the group carries an index but no group tag and no state objects.
        NuControl* group = Find("Group4");
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(panel->FindControl(analyser), group);
        EXPECT_EQ(group->GetMinClientWidth(), 195);
        EXPECT_EQ(group->GetCaption(), NuString("Analyser"));
        int32_t found = -1;
        EXPECT_TRUE(NuPluginParameters::FindParameterIndex(group->GetAttachedData(), found));
        EXPECT_EQ(found, analyser);
        EXPECT_EQ(group->GetAttachedData().Find(NuPluginParameters::kGroupTag), nullptr) << "no switch, no PAIT";
        EXPECT_EQ(group->GetStateObjectCount(), 0);

        // The reserved analyser settings are hidden; nothing is advanced, so
        // there is no advanced window and no button for it.
        for (int32_t i = product->ParameterIndex(kProductParameterSlope); i < Definitions().GetCount(); ++i) {
            // The loop runs from the slope to the end of the list and so relies on the hidden
            // settings being the last definitions; a visible one added after them would fail here.
            EXPECT_EQ(panel->FindControl(i), nullptr) << i;
            EXPECT_EQ(records.GetRecord(i).mainControl, nullptr) << i;
        }
        EXPECT_EQ(panel->GetAdvancedWindow(), nullptr);
        EXPECT_EQ(Find("AdvancedButton"), nullptr);

        // The gain's help ends with its range in the definition's pattern,
        // the dry/wet's in the definition's own text.
        const NuString& gainHelp = panel->FindControl(gain)->GetHelp();
        EXPECT_NE(NuToStdString(gainHelp).find("<p><range>Range: -24.00 dB to +24.00 dB, default 0.00 dB</range>"),
                  std::string::npos)
            << NuToStdString(gainHelp);
        const std::string dryWetHelp = NuToStdString(panel->FindControl(dryWet)->GetHelp());
        // Put together with the percent formatter itself, so the test does not fix how a
        // percentage is written, just the two ends and the default.
        const std::string range = "<p><range>Range: " + NuToStdString(NuFormatPercents(0.0)) + " to " +
                                  NuToStdString(NuFormatPercents(1.0)) + ", default " +
                                  NuToStdString(NuFormatPercents(1.0)) + "</range>";
        EXPECT_GE(dryWetHelp.size(), range.size());
        // Compares the end of the help. The min keeps the cut at 0 when the help is shorter than
        // the range: 20 characters against 60 give 20 - 20, where 20 - 60 would wrap around in the
        // unsigned type and make substr throw.
        EXPECT_EQ(dryWetHelp.substr(dryWetHelp.size() - std::min(dryWetHelp.size(), range.size())), range);

        // Building changed no definition.
        for (int32_t i = 0; i < Definitions().GetCount(); ++i) {
            const NuPluginParameterDefinition& d = Definitions()[i];
            EXPECT_EQ(d.value.Load(), before[size_t(i)].value) << i;
            EXPECT_EQ(d.intValue, before[size_t(i)].intValue) << i;
            EXPECT_EQ(d.valueIndex, before[size_t(i)].valueIndex) << i;
            EXPECT_EQ(d.boolValue, before[size_t(i)].boolValue) << i;
        }

        // One edit, one notification.
        host.edited.clear();
        panel->changed.clear();
        // Tracker, knob and value button are stepped through their common NuControlValue base, so
        // the three modes share one check. The lists were cleared because the host lasts through
        // the whole test and still held the edits of earlier modes.
        static_cast<NuControlValue*>(panel->FindControl(gain))->StepValue(10);
        windows.Pump();
        EXPECT_EQ(host.edited, std::vector<int32_t>{gain});
        EXPECT_EQ(panel->changed, std::vector<int32_t>{gain});
        Close();
    }
}

TEST_F(ProductPanel, NamesSitBesideTheirControlsAndACaptionSwitchFitsItsBand) {
    const int32_t gain = product->ParameterIndex(kProductParameterGain);
    // A label is as wide as its name, so a centred name stays at the left
    // of its cell, beside its control.
    Build(2);
    NuControl* label = Find("gainLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetWidth(), label->GetMinimalWidth());
    // Measured from the root, so the check holds even if label and control have different parents:
    // the label's right edge lies left of the control's left edge.
    EXPECT_LT(label->GetPositionInRoot().x + label->GetWidth(), panel->FindControl(gain)->GetPositionInRoot().x);
    Close();

    // A knob is as wide as its picture and texts, at the left of its cells.
    Build(1);
    NuControl* knob = panel->FindControl(gain);
    ASSERT_EQ(KindOf(knob), Made::Knob);
    EXPECT_EQ(knob->GetWidth(), knob->GetMinimalWidth());
    // Narrower than the mode switcher, so the knob has not been stretched to the switcher's width.
    EXPECT_LT(knob->GetWidth(), panel->FindControl(product->ParameterIndex(kProductParameterMode))->GetWidth());
    Close();

    // A switch in the analyser group's caption: its name is no taller than
    // the band that holds it.
    const int32_t switchIndex = product->ParameterIndex(kProductParameterPsychoacoustic);
    // Done by hand instead of through Build, because the record has to be changed after it is made
    // and before the panel is built from it. The definition keeps its own settings.
    records.Build(Definitions(), NuString("Tonalign"), 0);
    Record& record = records.GetRecord(switchIndex);
    record.displayFlags = 0;
    record.inCaption = 1;
    host.SetParameterTable(&records.GetTable());
    panel = shown.Open<CountingPanel>(host, 300);
    // A switch in a caption is looked up as a drawn item, and GetShownBy then leads to the control
    // whose size can be measured.
    NuCaptionButton* item = panel->FindDrawnItem(switchIndex);
    ASSERT_NE(item, nullptr);
    NuControl* button = item->GetShownBy();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetParent(), nullptr);
    int32_t width = 0, height = 0;
    button->GetMinimalSize(width, height);
    EXPECT_LE(height, button->GetParent()->GetHeight()) << "the band's height";
}
