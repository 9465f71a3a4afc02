#pragma once

#include <cstdint>

#include "core/color.h"
#include "core/string.h"

class NuXMLItem;
struct NuStoreContext;

// The storage routines the preset bodies of the framework editors are built
// from, over plain arrays.
class NuPresetStorage {
public:
    static constexpr int32_t kStepCount = 32;

    // Small integers under the keys prefix + (first + i), i < count. Load:
    // a sub-item of the key's name gives its required "value", else the
    // attribute of that name, else the default; stored as a byte. Store: an
    // entry equal to the default removes the attribute, any other is written
    // as its signed 8-bit decimal value.
    static void LoadValueArray(const NuStoreContext& storage, uint8_t* values, int32_t count,
                               const NuString& prefix, int32_t first, uint8_t defaultValue);
    // Count floats under prefix + (first + i); stored with six decimals
    // (replacing an attribute of that name); loaded from a sub-item's
    // required "value", else the attribute, else 0. A count below 1 does
    // nothing.
    static void SerializeFloatArray(const NuStoreContext& storage, float* values, int32_t count,
                                    const NuString& prefix, int32_t first);
    // SerializeFloatArray over exactly 32 floats.
    static void StoreFloatArray(const NuStoreContext& storage, float* values, const NuString& prefix, int32_t first);
    // An optional "-" and the decimal digits up to the first other
    // character (no digits: 0); beyond 32 bits the nearest limit.
    static int32_t TextToInteger(const NuString& text);
    // The leading decimal number of the text: blanks skipped, an optional
    // sign, digits with an optional point and fraction, an optional
    // exponent. 0 when no number starts the text or the number is too large
    // for a double.
    static double TextToDecimal(const NuString& text);
    // TextToDecimal as a float; 0 as well beyond the float range.
    static float TextToFloat(const NuString& text);

    // Eight digits are red, green, blue, alpha; any other length red, green,
    // blue with alpha 255 (so a missing value is opaque black).
    static NuColor ColorFromText(const NuString& text);
    // The colour editor's body: attribute "value".
    static void StoreColor(NuXMLItem& element, const NuColor& color);
    static NuColor LoadColor(const NuXMLItem& element);
    // The style configuration's body: "value0" to "value3".
    static void StoreColors(NuXMLItem& element, const NuColor (&colors)[4]);
    static void LoadColors(const NuXMLItem& element, NuColor (&colors)[4]);

    // The step sequencer's body: "Count", "Item0" to "Item31" and, with
    // types, "Types0" upwards for the count. A loaded count is clamped to
    // minimumCount (at least 1) to 32 before the types are read, so no type
    // beyond the 32 steps is read or written; without "Count" the count
    // stays. A damaged entry throws and leaves everything as it was.
    static void LoadStepSequence(NuXMLItem& element, float (&values)[kStepCount], int32_t& count,
                                 uint8_t (*types)[kStepCount], int32_t minimumCount = 1);
    static void StoreStepSequence(NuXMLItem& element, const float (&values)[kStepCount], int32_t count,
                                  const uint8_t (*types)[kStepCount]);
};
