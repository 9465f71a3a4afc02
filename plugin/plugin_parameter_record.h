#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object.h"
#include "core/string.h"

class NuControl;
struct NuPluginParameterRecord;

// A parameter's text converter: called with an empty text it returns the
// parameter's value text, with any other text it applies that text to the
// record (its result is then discarded).
using NuPluginParameterTextConverter = NuString (*)(NuPluginParameterRecord& record, const NuString& text);

// One parameter of a plug-in's parameter table. An object, so that a value
// shown through the record's text can refer to it as its context.
struct NuPluginParameterRecord : public NuObject {
    // The host-visible value in 0..1; converters write it unclamped and the
    // record's owner clamps.
    double value = 0.0;
    NuPluginParameterTextConverter converter = nullptr;

    // --- What the editor's parameter panels read.
    static constexpr int32_t kKindButton = 6;
    static constexpr int32_t kKindText = 7;
    // In stateFlags: the parameter can be changed now.
    static constexpr uint8_t kStateEnabled = 0x04;
    // In placement: where the parameter's control is made (main panel when
    // kPlaceMain is set or kPlaceAdvanced clear, advanced panel when
    // kPlaceMain is clear or kPlaceAdvanced set).
    static constexpr uint8_t kPlaceMain = 0x04;
    static constexpr uint8_t kPlaceAdvanced = 0x08;

    int32_t kind = 0;
    uint8_t stateFlags = kStateEnabled;
    uint8_t placement = 0;
    // The text shown for the parameter; none: the value's own text.
    NuString (*textFunction)(NuPluginParameterRecord& record) = nullptr;
    // A button parameter's action, called with the parameter index.
    void (*pressFunction)(int32_t index) = nullptr;
    // A group's on/off byte (the plug-in owns it); none without a switch.
    uint8_t* groupSwitch = nullptr;
    // A text parameter's value.
    NuString text;
    // The controls made for the parameter in the main and the advanced
    // panel; none until built. Not owned.
    NuControl* mainControl = nullptr;
    NuControl* advancedControl = nullptr;

    bool IsEnabled() const noexcept { return (stateFlags & kStateEnabled) != 0; }
};

// The parameters a plug-in shows in its editor, in parameter-index order
// (records not owned).
struct NuPluginParameterTable {
    // In flags: the plain filling page even where the panel scrolls.
    static constexpr uint8_t kFillingPage = 0x04;

    uint8_t flags = 0;
    NuArray<NuPluginParameterRecord*> records;
    // What the group builder starts from (the plug-in's own group record).
    void* topLevel = nullptr;
};
