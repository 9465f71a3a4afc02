#pragma once

#include <cstdint>

#include "plugin/audio_plugin.h"
#include "plugin/plugin_parameter_definition.h"
#include "plugin/product_protocol.h"

// What the open editor offers the parameter adapters: a refresh of the
// control bound to a definition, and a new layout of all controls.
class NuParameterEditorMap {
public:
    virtual ~NuParameterEditorMap() = default;
    virtual void RefreshParameterControl(uint32_t definitionIndex) = 0;
    virtual void RelayoutEditor() = 0;
};

// The names every parameter adapter carries.
class ParameterMainBase : public NuAudioPlugin::AutomationAdapter {
public:
    NuString GetParameterName(uint32_t index) override;
    // The adapter's own name, the full name and the group name joined by " - ".
    NuString GetName() override;

    NuString parameterName;
    NuString fullName;
    NuString groupName;
};

// An adapter over one definition of a product's parameter table.
class ParameterBase : public ParameterMainBase {
public:
    NuPluginParameterDefinition& Definition() noexcept { return *definition; }
    // Tells the product, the reset request and the editor about a change.
    void NotifyChanged(bool silent);

    bool IsRandomizable() override;
    void Randomize(double amount) override;
    void UpdateEditor() override;

    // The definition randomiser (the name is the one its callers know):
    // moves or redraws the value; nothing unless force or the randomizable
    // flag is set.
    static void SetNormalizedValue(NuPluginParameterDefinition& definition, double amount, bool force);

    NuPlugin* plugin = nullptr;
    NuPluginParameterDefinition* definition = nullptr;
    NuParameterEditorMap** editorMap = nullptr;
    uint32_t definitionIndex = 0;
};
