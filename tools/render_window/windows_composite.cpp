// The parameter group panel in its three editor modes and its advanced
// contents, the product's own parameter panel in the three modes, and a
// window with the value controls, a range slider and a tab set with its tab
// menu, in the default style at three size factors.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/content_data.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/plugin_parameter_records.h"
#include "plugin/product_protocol.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/controls/knob.h"
#include "ui/controls/switcher.h"
#include "ui/controls/tab_set.h"
#include "ui/controls/tracker.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/lists/menu.h"
#include "ui/lists/menu_item.h"
#include "ui/parameters/group_panel_builder.h"
#include "ui/parameters/plugin_parameters.h"
#include "ui/style/textured_style.h"
#include "ui/values/value_list.h"
#include "ui/values/value_number.h"
#include "ui/window/layout.h"

namespace {

using Record = NuPluginParameterRecord;

// The entry count is repeated as 4 in SampleHost and in ValueControls; a change to the list has to
// reach both.
const char* const kTypes[] = {"Bell", "Low shelf", "High shelf", "Notch"};
// Indexed by the editor mode, 0 to 2.
const char* const kModeNames[] = {"sliders", "knobs", "buttons"};

// A host with no plugin behind it: the constructor fills a parameter table by hand with the kinds
// of record the group panel has to show. No record names its group, so the order of the calls
// alone places parameters after their group's record.
class SampleHost : public NuPluginHost {
public:
    explicit SampleHost(int32_t mode) {
        table_.name = NuString("Sample");
        table_.editorMode = mode;
        Record* band = Add(Record::kKindGroup, "Band", "band");
        band->stateFlags |= Record::kStateFramed | Record::kStateCollapsable;
        // The switch is a pointer to a member of this host, so the host must stay at its address
        // for as long as the table is in use.
        band->groupSwitch = &bandOn_;
        band->columns[0] = 2;
        band->columns[1] = 4;
        band->columns[2] = 3;
        // Float and Add return the new record, which lets a single extra field be set in the same
        // statement.
        Float("Frequency", "freq", 20, 20000, 1000, "{0.0} Hz")->floatScale = 2;
        Float("Gain", "gain", -24, 24, 3.5, "{0.1} dB");
        Float("Q", "q", 0.1, 10, 0.7, "{0.01}");
        Record* type = Add(Record::kKindEnumeration, "Type", "type");
        // The record is given the pointer to the static array and its length separately, so the
        // two must agree.
        type->enumNames = kTypes;
        type->enumCount = 4;
        Add(Record::kKindBool, "Solo", "solo")->inCaption = 1;
        Record* output = Add(Record::kKindGroup, "Output", "output");
        output->stateFlags |= Record::kStateFramed | Record::kStateSameRowKnobs;
        output->displayFlags |= Record::kDisplaySameRowSliders;
        output->placement |= Record::kPlaceSameRowButtons;
        Float("Mix", "mix", 0, 100, 80, "{0.0} %");
        Record* oversampling = Add(Record::kKindInteger, "Oversampling", "oversampling");
        oversampling->intMinimum = 1;
        oversampling->intMaximum = 8;
        oversampling->intValue = 2;
        oversampling->asSwitcher = true;
        Record* limiter = Add(Record::kKindBool, "Limiter", "limiter");
        limiter->asButton = true;
        limiter->boolValue = true;
        Add(Record::kKindButton, "Reset", "reset");
        // A plain assignment is enough, as the record is fresh; the output group above adds its
        // flag with |= instead. These two records carry the mark for the advanced settings, which
        // GroupPanel requests through its advanced argument.
        Float("Smoothing", "smoothing", 0, 1000, 50, "{0.0} ms")->placement = Record::kPlaceAdvanced;
        Float("Lookahead", "lookahead", 0, 20, 5, "{0.1} ms")->placement = Record::kPlaceAdvanced;
        Add(Record::kKindText, "Label", "label")->text = NuString("Bus A");
        // The table is filled after all records exist and is published last, so the host never
        // announces a partly filled table.
        for (auto& record : records_)
            table_.records.Append(record.get());
        SetParameterTable(&table_);
    }
    bool Connect(NuPluginInterfaceFunction) override { return false; }

private:
    // Records are held through unique_ptr, so the returned pointer stays valid when later calls
    // make the vector grow. The constructor needs that, since it goes on writing through such
    // pointers.
    Record* Add(int32_t kind, const char* name, const char* key) {
        records_.push_back(std::make_unique<Record>());
        Record* record = records_.back().get();
        record->kind = kind;
        record->name = NuString(name);
        record->key = NuString(key);
        return record;
    }
    Record* Float(const char* name, const char* key, double minimum, double maximum, double value,
                  const char* unit) {
        Record* record = Add(Record::kKindFloat, name, key);
        record->floatMinimum = minimum;
        record->floatMaximum = maximum;
        // Default and current value start out equal, so each float parameter is shown at its
        // default.
        record->floatDefault = record->floatValue = value;
        record->unitPattern = NuString(unit);
        return record;
    }

    std::vector<std::unique_ptr<Record>> records_;
    // Holds bare pointers to the records owned by records_. Being declared later, the table is
    // destroyed before them.
    NuPluginParameterTable table_;
    uint8_t bandOn_ = 1;
};

// A root that owns its style and host; the children go first.
class SampleRoot : public NuWindow {
public:
    SampleRoot(const char* id, double factor, int32_t mode)
        : NuWindow(nullptr, NuString(id)), style_(NuMakeBuiltInStyle(factor)), host(mode) {
        SetStyle(style_.get());
    }
    ~SampleRoot() override {
        // The loop ends because deleting a child takes it off the root's list; going from the last
        // one keeps the remaining indices unchanged. This runs in the destructor body, so the
        // style and the host still exist while the children go.
        while (GetChildCount() > 0)
            delete GetChild(GetChildCount() - 1);
        SetStyle(nullptr);
    }
    // The root accepts stretching both ways, so it can fill the size given in the catalogue.
    uint8_t GetStretchDirections() override { return kStretchHorizontal | kStretchVertical; }
    void Paint(NuDrawer& drawer) override {
        drawer.FillRectangle(GetOwnRect(), NuWindowCatalogue::kBackground, kNuColorOpCopy);
    }

private:
    std::unique_ptr<NuTexturedStyle> style_;

public:
    // Public because GroupPanel hands it to AddGroupPanel after the root has been built.
    SampleHost host;
};

// A panel over the host filling the root, built by the group builder.
void AddGroupPanel(NuWindow& root, NuPluginHost& host, const char* id, bool advanced) {
    new NuLayoutOccupyBorder(&root, 6, 6, 6, 6);
    auto* panel = new NuPluginParameters(&root, NuString(id), advanced, false);
    root.SetClientControl(panel);
    // The group builder is a setting shared by all parameter panels. It has to be in place before
    // SetParameters, which receives the host's table, and the earlier one is put back afterwards
    // so that other panels are not affected.
    const NuPluginParameters::GroupBuilder previous = NuPluginParameters::GetGroupBuilder();
    NuPluginParameters::SetGroupBuilder(&NuBuildGroupPanel);
    panel->SetParameters(&host, advanced);
    NuPluginParameters::SetGroupBuilder(previous);
}

// The root owns the host that the panel reads, so returning the root keeps everything the panel
// needs together.
std::unique_ptr<NuWindow> GroupPanel(double factor, int32_t mode, bool advanced) {
    auto root = std::make_unique<SampleRoot>("group panel", factor, mode);
    AddGroupPanel(*root, root->host, advanced ? "SampleAdvanced" : "MainPluginParameters", advanced);
    return root;
}

// Supplies only the Connect override; ProductRoot gives it a table built from the real product's
// definitions.
class ProductHost : public NuPluginHost {
public:
    bool Connect(NuPluginInterfaceFunction) override { return false; }
};

// The full linear-phase product, whose definitions the panel shows.
class ProductRoot : public NuStyledRoot {
public:
    ProductRoot(double factor, int32_t mode)
        : NuStyledRoot("product panel", factor), product_(NuEdition{10, true, true, true}) {
        // The records are built from the product's own parameter information with the wanted
        // editor mode, and only then does the host get the table. That table belongs to records_,
        // which is declared before the host and so outlives it.
        records_.Build(product_.GetInformation().parameters, NuString("Tonalign"), mode);
        host.SetParameterTable(&records_.GetTable());
    }
    // The panel lets go of the host before the host goes.
    ~ProductRoot() override {
        while (GetChildCount() > 0)
            delete GetChild(GetChildCount() - 1);
    }

private:
    TonalignAudioEffectPlugin product_;
    NuPluginParameterRecords records_;

public:
    ProductHost host;
};

std::unique_ptr<NuWindow> ProductPanel(double factor, int32_t mode) {
    auto root = std::make_unique<ProductRoot>(factor, mode);
    AddGroupPanel(*root, root->host, "MainPluginParameters", false);
    return root;
}

// Values the value-control window owns through its controls.
struct ValueStore {
    double level = 0.6, pan = 0.3, depth = 0.45, low = 0.2, high = 0.7;
    int choice = 1, steps = 3;
};

std::unique_ptr<NuWindow> ValueControls(double factor) {
    auto root = std::make_unique<SampleRoot>("value controls", factor, 0);
    // Static because the controls are bound to these fields by reference and live on after this
    // function returns. The windows of all three scales share the one store, so a value changed in
    // one is changed for the others too.
    static ValueStore store;
    // Makes a value bound to the given field with a range of 0 to 1; the new value is passed
    // straight to the control that uses it.
    const auto number = [](double& v, const char* format) {
        auto* value = new NuValueDouble(NuValueDouble::ValueRef<double>::Bind(v), 0.0, 1.0);
        value->SetFormat(NuString(format));
        return value;
    };
    new NuLayoutOccupyBorder(root.get(), 6, 6, 6, 6);
    auto* grid = new NuLayoutGrid(root.get(), 2, 0);
    const auto labelled = [&](NuControlValue* control, const char* label) {
        root->AddLabel(control, NuContentData::CreateFromString(NuString(label), 24));
    };
    labelled(new NuTracker(root.get(), NuString("slider"), number(store.level, "{0.01}"), true), "Slider");
    // A second value turns the slider into a range, here from 0.2 to 0.7.
    labelled(new NuTracker(root.get(), NuString("range"), number(store.low, "{0.01}"), true,
                           number(store.high, "{0.01}"), true),
             "Range");
    labelled(new NuRotator(root.get(), NuString("rotator"), number(store.pan, "{0.01}"), true), "Rotator");
    // The knob carries its own title, so it needs no label beside it and spans both columns of the
    // grid. The tab set below spans them as well.
    auto* knob = new NuKnob(root.get(), NuString("knob"), number(store.depth, "{0.01}"), true);
    knob->SetTitle(NuContentData::CreateFromString(NuString("Knob"), 24));
    grid->AddControl(knob);
    grid->SetColumnSpan(knob, 2, true);
    labelled(new NuSwitcher(root.get(), NuString("switcher"),
                            new NuValueList<const char*, const char* const*, int>(
                                NuValue::ValueRef<int>::Bind(store.choice), kTypes, 4),
                            true),
             "Switcher");
    labelled(new NuValueButton(root.get(), NuString("button"),
                               new NuValueInt(NuValueInt::ValueRef<int>::Bind(store.steps), 0, 9), true),
             "Value button");
    auto* tabs = new NuTabSet(root.get(), NuString("tabs"), false);
    for (const char* name : {"Band 1", "Band 2", "Band 3", "Band 4", "Band 5", "Band 6"})
        tabs->AddItem(NuContentData::CreateFromString(NuString(name), 25), nullptr, 0);
    grid->AddControl(tabs);
    grid->SetColumnSpan(tabs, 2, true);
    return root;
}

// The tab set's menu as it opens: one entry per tab.
std::unique_ptr<NuWindow> TabMenu(double factor) {
    // Keeps the style alive after the menu is returned, but only until the next call replaces it,
    // so an earlier menu must no longer be drawn by then.
    static std::unique_ptr<NuTexturedStyle> style;
    style.reset(NuMakeBuiltInStyle(factor).release());
    auto menu = std::make_unique<NuMenu>(nullptr, NuString("NuTabSetContextMenu"));
    menu->SetStyle(style.get());
    // Entries are numbered 0 to 5 in the order of the tabs.
    int32_t i = 0;
    for (const char* name : {"Band 1", "Band 2", "Band 3", "Band 4", "Band 5", "Band 6"})
        menu->AddItem(new NuMenuItem(NuContentData::CreateFromString(NuString(name), 24), i++));
    // Has to follow the loop, as the size comes from the items present.
    menu->SizeToItems();
    return menu;
}

}  // namespace

void NuRegisterCompositeWindows(NuWindowCatalogue& c) {
    // The catalogue keeps the name texts as given.
    static std::deque<std::string> names;
    // A deque never moves its elements when it grows at the end, so every c_str() handed out stays
    // valid. In a vector, short names stored inside the string objects would move with them.
    const auto keep = [](std::string name) { return names.emplace_back(std::move(name)).c_str(); };
    // The panels take at least their minimal size, which grows faster than
    // the factor (frames and texts do not scale alike): sizes per factor,
    // for the three modes and the advanced settings.
    const struct {
        double factor;
        const char* suffix;
        // Rows 0 to 2 are width and height for the three modes, row 3 is for the advanced
        // settings. These are final pixel sizes and do not go through scaled().
        int32_t sizes[4][2];
        int32_t product[3][2];  // the product's panel, before the factor
    } scales[] = {
        {1.0, "", {{836, 420}, {976, 360}, {1162, 300}, {838, 137}}, {{400, 240}, {400, 240}, {400, 210}}},
        {1.5, " x1.5", {{1228, 630}, {1432, 540}, {1704, 450}, {1230, 175}}, {{400, 240}, {400, 240}, {400, 210}}},
        {2.0, " x2", {{1542, 840}, {1838, 720}, {2144, 600}, {1544, 220}}, {{400, 240}, {400, 240}, {400, 210}}}};
    for (const auto& s : scales) {
        // Fractions are cut off, not rounded: a height of 210 at factor 1.5 gives 315. It holds a
        // reference to the table entry, so it serves only during the loop; the window lambdas run
        // later and capture factor and mode by value.
        const auto scaled = [&s](int32_t v) { return static_cast<int32_t>(v * s.factor); };
        for (int32_t mode = 0; mode < 3; ++mode) {
            const double factor = s.factor;
            c.Add(keep(std::string("group panel ") + kModeNames[mode] + s.suffix), s.sizes[mode][0], s.sizes[mode][1],
                  [factor, mode] { return GroupPanel(factor, mode, false); });
        }
        for (int32_t mode = 0; mode < 3; ++mode) {
            const double factor = s.factor;
            c.Add(keep(std::string("product panel ") + kModeNames[mode] + s.suffix), scaled(s.product[mode][0]),
                  scaled(s.product[mode][1]), [factor, mode] { return ProductPanel(factor, mode); });
        }
        const double factor = s.factor;
        c.Add(keep(std::string("group panel advanced settings") + s.suffix), s.sizes[3][0], s.sizes[3][1],
              [factor] { return GroupPanel(factor, 0, true); });
        c.Add(keep(std::string("value controls") + s.suffix), scaled(360), scaled(260),
              [factor] { return ValueControls(factor); });
        // No size is given here, because TabMenu fits the menu to its items.
        c.AddDialog(keep(std::string("tab menu") + s.suffix), [factor] { return TabMenu(factor); });
    }
}
