#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object.h"
#include "core/string.h"

class NuBaseBitmap;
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

    // --- What the editor's panel builder and control factory read. The
    // defaults change nothing the host state or presets store.
    static constexpr int32_t kKindFloat = 1;
    static constexpr int32_t kKindInteger = 2;
    static constexpr int32_t kKindEnumeration = 3;
    static constexpr int32_t kKindBool = 4;
    static constexpr int32_t kKindGroup = 5;
    static constexpr int32_t kKindLabel = 8;
    // In displayFlags.
    static constexpr uint8_t kDisplayLabelFont = 0x02;
    static constexpr uint8_t kDisplayHidden = 0x04;
    static constexpr uint8_t kDisplaySameRowSliders = 0x80;
    // In stateFlags.
    static constexpr uint8_t kStateFramed = 0x01;
    static constexpr uint8_t kStateCollapsable = 0x10;
    static constexpr uint8_t kStateSameRowKnobs = 0x80;
    // In placement.
    static constexpr uint8_t kPlaceSameRowButtons = 0x01;
    // The editor modes ("Sliders", "Knobs", "Buttons").
    static constexpr int32_t kEditorModes = 3;

    uint8_t displayFlags = 0;
    NuString name;
    NuString key;
    NuString help;
    // A pattern with a {0} placeholder for the number; empty: none.
    NuString unitPattern;
    double floatMinimum = 0.0;
    double floatMaximum = 1.0;
    double floatDefault = 0.0;
    double floatValue = 0.0;
    int32_t floatScale = 0;  // 0 linear, 1 square, 2 fourth power
    int32_t intMinimum = 0;
    int32_t intMaximum = 1;
    int32_t intDefault = 0;
    int32_t intValue = 0;
    bool asSwitcher = false;
    const char* const* enumNames = nullptr;
    int32_t enumCount = 0;
    int32_t enumDefault = 0;
    int32_t enumValue = 0;
    bool asSelector = false;
    bool boolValue = false;
    bool asButton = false;
    uint8_t switchValue = 0;
    uint8_t inCaption = 0;
    // A group's picture and preset manager; not owned.
    NuBaseBitmap* image = nullptr;
    void* presetManager = nullptr;
    // Per editor mode: a positive count starts a grid of that many
    // label/control pairs; the offset moves the record in display order.
    int32_t columns[kEditorModes] = {0, 0, 0};
    int32_t moveOffsets[kEditorModes] = {0, 0, 0};
    bool moved = false;

    // Records made over a plug-in's own values keep a copy of them: an edit
    // in a panel gives the record's value to the plug-in (GiveValue) and a
    // change on the host's side is taken back (TakeValue: true when the
    // record changed). A record that is itself the storage does neither.
    // User-interface thread.
    virtual void GiveValue() {}
    virtual bool TakeValue() { return false; }

    bool IsEnabled() const noexcept { return (stateFlags & kStateEnabled) != 0; }
    bool IsHidden() const noexcept { return (displayFlags & kDisplayHidden) != 0; }
    // Outside the three modes every per-mode field reads as absent.
    int32_t GetColumns(int32_t mode) const noexcept { return mode >= 0 && mode < kEditorModes ? columns[mode] : 0; }
    int32_t GetMoveOffset(int32_t mode) const noexcept {
        return mode >= 0 && mode < kEditorModes ? moveOffsets[mode] : 0;
    }
    bool IsSameRow(int32_t mode) const noexcept {
        switch (mode) {
        case 0: return (displayFlags & kDisplaySameRowSliders) != 0;
        case 1: return (stateFlags & kStateSameRowKnobs) != 0;
        case 2: return (placement & kPlaceSameRowButtons) != 0;
        default: return false;
        }
    }
};

// The plug-in's own parameter group, the one its whole table belongs to: a
// name, storage key and help text (all empty for a product's plain panel),
// the group's records in table order (not owned), their count, and whether
// the group's controls are enabled (1) or made disabled (0).
struct NuPluginParameterGroupRecord {
    NuString name;
    NuString key;
    NuString help;
    NuArray<NuPluginParameterRecord*> records;
    int32_t count = 0;
    uint8_t enabled = 1;
};

// The parameters a plug-in shows in its editor, in parameter-index order
// (records not owned).
struct NuPluginParameterTable {
    // In flags: the plain filling page even where the panel scrolls.
    static constexpr uint8_t kFillingPage = 0x04;
    static constexpr uint8_t kExtraAreas = 0x08;
    static constexpr uint8_t kRightDocked = 0x10;
    static constexpr uint8_t kSideBySide = 0x20;

    uint8_t flags = 0;
    NuArray<NuPluginParameterRecord*> records;
    // What the group builder starts from: the plug-in's own group record
    // (not owned), null for a table of no plug-in.
    NuPluginParameterGroupRecord* topLevel = nullptr;
    // Names the advanced panel ("{name}Advanced").
    NuString name;
    // 0 "Sliders", 1 "Knobs", 2 "Buttons".
    int32_t editorMode = 0;
};
