/*
 * Supplies the doubles and builders on which the parameter tests run: a product, a host adapter
 * and an editor map that record calls instead of acting on them, and a table of definitions with
 * known values. FillTestDefinitions fills a table, and CreateParameterAdapters turns it into
 * leaves that are registered with a host and keep pointers to the definitions. So the table has to
 * be filled first, and it and the group switch have to outlive the leaves. CountingAdapter takes
 * the other route and holds its values itself, for tests of the registry that need no definitions.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "plugin/audio_plugin.h"
#include "plugin/parameters/parameter_leaves.h"
#include "plugin/product_protocol.h"

// A product that records what the parameter layer asks of it.
class RecordingProduct : public NuAudioEffectPlugin {
public:
    void OnParameterChanged(int32_t index) override { changed.push_back(index); }
    void Reset() override { ++resetCount; }
    // One entry point serves both directions, so the context decides which counter moves.
    void Store(NuStoreContext& context) override {
        if (context.IsSaving())
            ++saveCount;
        else
            ++loadCount;
    }

    std::vector<int32_t> changed;
    int32_t resetCount = 0;
    int32_t saveCount = 0;
    int32_t loadCount = 0;
};

// The callback side of a format adapter, recording every automation send.
class RecordingHostAdapter : public NuAudioPluginAdapter {
public:
    void SendAutomation(int32_t index, double value) override { sent.emplace_back(index, value); }
    void SendBypassAutomation(bool) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
    void ReportLatency() override {}
    bool ChangeEditorSize(int32_t, int32_t) override { return false; }

    std::vector<std::pair<int32_t, double>> sent;
};

// An editor map that counts refreshes.
class CountingEditorMap : public NuParameterEditorMap {
public:
    void RefreshParameterControl(uint32_t definitionIndex) override { refreshed.push_back(definitionIndex); }
    void RelayoutEditor() override { ++relayouts; }
    std::vector<uint32_t> refreshed;
    int32_t relayouts = 0;
};

// The position of a name is its value index. "Linear" begins two of the names and the second name
// begins the third, so a lookup has to compare whole texts to tell them apart.
inline const char* const kModeNames[] = {"Normal", "Linear-phase", "Linear-phase FFT based"};

// The value starts equal to the default, so a load test has to change it first to prove that
// anything was written.
inline NuPluginParameterDefinition MakeFloat(const char* name, const char* key, double minimum, double maximum,
                                             double defaultValue, uint32_t curve, uint32_t order) {
    NuPluginParameterDefinition d;
    d.flags = NuPluginParameterDefinition::kFlagHostParameter | NuPluginParameterDefinition::kFlagRandomizable;
    d.kind = NuPluginParameterDefinition::kKindFloat;
    d.name = NuString(name);
    d.key = NuString(key);
    d.minimum = minimum;
    d.maximum = maximum;
    d.defaultValue = defaultValue;
    d.value = defaultValue;
    d.curve = curve;
    d.order = order;
    return d;
}

// Every kind once: a group with a switch, three floats (the three curves),
// an integer that resets on change, an enumeration, a switch and a text.
inline void FillTestDefinitions(NuArray<NuPluginParameterDefinition>& table, uint8_t* groupSwitch) {
    // The order of the Append calls fixes the table positions that tests use as plain numbers: 0
    // group, 1 gain, 2 amount, 3 depth, 4 offset, 5 mode, 6 soft saturation, 7 label. An entry put
    // in between would shift them.
    NuPluginParameterDefinition group;
    group.flags = NuPluginParameterDefinition::kFlagHostParameter;
    group.kind = NuPluginParameterDefinition::kKindGroup;
    group.name = NuString("Output");
    group.key = NuString("output");
    // The definition keeps the address and not the byte, so the caller's variable must live as
    // long as the table. With null here CreateParameterAdapters makes no leaf for the group.
    group.groupSwitch = groupSwitch;
    group.groupDefault = 1;
    group.order = 10;
    table.Append(group);

    NuPluginParameterDefinition gain = MakeFloat("Gain", "gain", -24.0, 24.0, 0.0, 0, 10);
    gain.flags |= NuPluginParameterDefinition::kFlagInterpolatable;
    table.Append(gain);
    table.Append(MakeFloat("Amount", "amount", 0.0, 100.0, 25.0, 1, 10));
    table.Append(MakeFloat("Depth", "depth", 0.0, 100.0, 6.25, 2, 10));

    NuPluginParameterDefinition offset;
    offset.flags = NuPluginParameterDefinition::kFlagHostParameter | NuPluginParameterDefinition::kFlagResetOnChange;
    offset.kind = NuPluginParameterDefinition::kKindInteger;
    offset.name = NuString("Offset");
    offset.key = NuString("offset");
    offset.intMinimum = -10;
    offset.intMaximum = 10;
    offset.intDefault = 3;
    offset.intValue = 3;
    offset.order = 10;
    table.Append(offset);

    NuPluginParameterDefinition mode;
    mode.flags = NuPluginParameterDefinition::kFlagHostParameter;
    mode.kind = NuPluginParameterDefinition::kKindEnumeration;
    mode.name = NuString("Mode");
    mode.key = NuString("mode");
    mode.fullNameHead = NuString("Processing");
    mode.fullNameTail = NuString("Mode");
    mode.valueNames = kModeNames;
    // Has to match the length of kModeNames, since the bare pointer carries no length.
    mode.valueCount = 3;
    mode.defaultIndex = 1;
    mode.valueIndex = 1;
    // Lower than the key 10 of the entries before it, so this leaf sorts to the front although it
    // is sixth in the table.
    mode.order = 0;
    // Closes "Output" in front of this entry: gain to offset get that group name, mode and soft
    // saturation get an empty one.
    mode.flags2 = NuPluginParameterDefinition::kFlag2EndsGroup;
    table.Append(mode);

    NuPluginParameterDefinition saturation;
    saturation.flags = NuPluginParameterDefinition::kFlagHostParameter;
    saturation.kind = NuPluginParameterDefinition::kKindOnOff;
    saturation.name = NuString("Soft saturation");
    saturation.key = NuString("SoftSaturation");
    saturation.boolDefault = 1;
    saturation.boolValue = 1;
    saturation.order = 20;
    table.Append(saturation);

    NuPluginParameterDefinition label;
    // Text has no leaf class in NewParameterAdapter, so the host does not see the label; it
    // matters to the storage tests.
    label.kind = NuPluginParameterDefinition::kKindText;
    label.name = NuString("Label");
    label.key = NuString("label");
    label.text = NuString("first");
    table.Append(label);
}

// The layer's factory as far as these tests need it: one leaf per host
// parameter of kind 1 to 5 (groups only with a switch), the group name
// carried until a definition that ends the group.
inline ParameterBase* NewParameterAdapter(int32_t kind) {
    switch (kind) {
    case NuPluginParameterDefinition::kKindFloat: return new ParameterFloatT<ParameterBase>();
    case NuPluginParameterDefinition::kKindInteger: return new ParameterIntT<ParameterBase>();
    case NuPluginParameterDefinition::kKindEnumeration: return new ParameterEnumT<ParameterBase>();
    case NuPluginParameterDefinition::kKindOnOff: return new ParameterBoolT<ParameterBase>();
    case NuPluginParameterDefinition::kKindGroup: return new ParameterGroupT<ParameterBase>();
    default: return nullptr;
    }
}

inline void CreateParameterAdapters(NuAudioPlugin& host, NuPlugin& product, NuParameterEditorMap** editorMap) {
    NuArray<NuPluginParameterDefinition>& table = product.GetInformation().parameters;
    NuString group;
    for (int32_t i = 0; i < table.GetCount(); ++i) {
        NuPluginParameterDefinition& d = table[i];
        // Tested before the filters below, so a definition that gets no leaf can still end the
        // group, and the one carrying the flag is already outside it.
        if ((d.flags2 & NuPluginParameterDefinition::kFlag2EndsGroup) != 0)
            group = NuString();
        if ((d.flags & NuPluginParameterDefinition::kFlagHostParameter) == 0)
            continue;
        // Leaving here also skips the assignment at the end of the loop, so later leaves keep the
        // group name that was in force.
        if (d.kind == NuPluginParameterDefinition::kKindGroup && d.groupSwitch == nullptr)
            continue;
        ParameterBase* adapter = NewParameterAdapter(d.kind);
        if (adapter == nullptr)
            continue;
        adapter->plugin = &product;
        adapter->definition = &d;
        // This is the position in the table, not the host's parameter index: skipped entries leave
        // gaps, and the host sorts by order.
        adapter->definitionIndex = static_cast<uint32_t>(i);
        // Passes on the address of the caller's pointer, so a map attached or replaced later can
        // be reached without touching the leaves.
        adapter->editorMap = editorMap;
        adapter->owner = &host;
        adapter->parameterName = d.name;
        adapter->fullName = d.GetFullName();
        adapter->groupName = group;
        adapter->order = d.order;
        host.AddAutomationAdapter(adapter);
        // Taken after the leaf is set up, so a group's own leaf carries the name in force before
        // it and not its own.
        if (d.kind == NuPluginParameterDefinition::kKindGroup)
            group = d.name;
    }
}

// A plain adapter of a given count that records every call it gets.
class CountingAdapter : public NuAudioPlugin::AutomationAdapter {
public:
    CountingAdapter(uint32_t parameters, uint32_t key, const char* adapterName = "") {
        count = parameters;
        order = key;
        name = NuString(adapterName);
        values.assign(parameters, 0.0);
    }
    void SetValue(uint32_t index, double value, bool silent) override {
        ++calls;
        lastSilent = silent;
        // The checked access throws on a local index outside the count, so a wrong index from the
        // registry fails the test instead of touching other memory.
        values.at(index) = value;
        // A silent change leaves the update list alone. Without an owner the adapter still stores
        // values, so it can be used by itself.
        if (!silent && owner != nullptr)
            owner->NeedUpdateEditor(this);
    }
    double GetValue(uint32_t index) override {
        ++calls;
        return values.at(index);
    }
    NuString GetParameterName(uint32_t index) override {
        // Built from the local index, so two adapters both have a "P0" and differ in the
        // identifier by their adapter names.
        return NuString::ConcatText("P", NuString::FromInteger(index, 10, 0, u'0'));
    }
    // The switch reaches local index 0 alone, so one adapter can show an interpolated and a plain
    // parameter side by side.
    bool IsInterpolated(uint32_t index) override { return interpolated && index == 0; }
    bool IsRandomizable() override { return randomizable; }
    void UpdateEditor() override { ++updates; }

    std::vector<double> values;
    int32_t calls = 0;
    int32_t updates = 0;
    bool lastSilent = false;
    bool interpolated = false;
    bool randomizable = true;
};
