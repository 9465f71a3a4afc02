#pragma once

#include <cstdint>

#include "core/atomic_double.h"
#include "core/string.h"

struct NuPluginParameterDefinition;

// A definition's own text conversion: with an empty text it puts the display
// text of the definition's value into result; with any other text it sets
// the definition's value from that text.
using NuParameterTextFunction = void (*)(NuString& result, NuPluginParameterDefinition& definition,
                                         const NuString& text);

// One entry of a product's parameter table, as far as the product protocol
// reads it; the parameter layer adds the names, ranges and texts.
struct NuPluginParameterDefinition {
    static constexpr uint8_t kFlagHostParameter = 0x01;
    static constexpr uint8_t kFlagResetOnChange = 0x20;
    static constexpr int32_t kKindFloat = 1;

    // The processing sets and clears the interpolating bit while the editor
    // reads the others, so the flags and every whole-number value a host,
    // the editor or the processing may change are relaxed values too.
    NuRelaxedValue<uint8_t> flags = 0;
    uint8_t flags2 = 0;
    uint8_t flags3 = 0;
    int32_t kind = 0;
    // A host thread sets value while the processing set-up copies it, so
    // the three floating-point values are atomic.
    NuAtomicDouble value = 0.0;
    // The copy the processing reads; refreshed from value.
    NuAtomicDouble processingValue = 0.0;

    // --- Host parameters: names, texts and the value block of every kind.
    static constexpr uint8_t kFlagInterpolatable = 0x08;
    static constexpr uint8_t kFlagInterpolating = 0x10;
    static constexpr uint8_t kFlagRandomizable = 0x40;
    static constexpr uint8_t kFlag2EndsGroup = 0x08;
    static constexpr uint8_t kFlag2RoundRandom = 0x40;
    static constexpr int32_t kKindInteger = 2;
    static constexpr int32_t kKindEnumeration = 3;
    static constexpr int32_t kKindOnOff = 4;
    static constexpr int32_t kKindGroup = 5;
    static constexpr int32_t kKindText = 7;

    NuString name;
    NuString key;
    NuString description;
    NuString fullNameTail;
    NuString fullNameHead;
    NuParameterTextFunction textFunction = nullptr;
    NuString format;
    uint32_t order = 0;
    // Float (value and processingValue above).
    double minimum = 0.0;
    double maximum = 1.0;
    double defaultValue = 0.0;
    NuAtomicDouble interpolatedValue = 0.0;
    uint32_t curve = 0;  // 0 linear, 1 square, 2 fourth power
    // Integer.
    int32_t intMinimum = 0;
    int32_t intMaximum = 1;
    int32_t intDefault = 0;
    NuRelaxedValue<int32_t> intValue = 0;
    NuRelaxedValue<int32_t> intInterpolated = 0;
    // Enumeration; entries of valueNames may be null.
    const char* const* valueNames = nullptr;
    int32_t valueCount = 0;
    int32_t defaultIndex = 0;
    NuRelaxedValue<int32_t> valueIndex = 0;
    uint8_t restoredByName = 0;
    // On/off.
    uint8_t boolDefault = 0;
    NuRelaxedValue<uint8_t> boolValue = 0;
    // Group switch: the plug-in owns the byte; null means no switch.
    uint8_t* groupSwitch = nullptr;
    uint8_t groupDefault = 0;
    // Text. A host thread restoring state and the editor both reach it:
    // through GetText and SetText, which take a lock of their own.
    NuString text;
    // The custom parameter made over this definition, if any (not owned).
    void* customAdapter = nullptr;

    // head - tail, either alone when the other is empty.
    NuString GetFullName() const;
    NuString GetText() const;
    void SetText(const NuString& value);
};
