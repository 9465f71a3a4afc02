/*
 * Converts parameter values to display text and typed text back to values. The two directions
 * share their sources: ReadNumber takes the unit from the same format that FloatText and
 * IntegerText write with, and ParseOnOff compares with the words OnOff gives, so a change to
 * either carries over to both.
 */
#include "plugin/parameters/parameter_leaves.h"

#include "core/decimal_text.h"

namespace NuParameterTexts {

NuString OnOff(bool on) {
    return NuString(on ? "On" : "Off");
}

NuString ValueName(const NuPluginParameterDefinition& definition, int32_t index) {
    // A missing name list or a bad index gives an empty text, so callers need no range check of
    // their own.
    if (definition.valueNames == nullptr || index < 0 || index >= definition.valueCount)
        return NuString();
    return NuString::FromNarrow(definition.valueNames[index]);
}

// Case is ignored, and of equal names the lowest index wins.
int32_t FindValueName(const NuPluginParameterDefinition& definition, const NuString& text) {
    for (int32_t i = 0; i < definition.valueCount; ++i)
        if (NuGlobalLocale.CompareNoCase(text, 0, ValueName(definition, i), 0, 2147483647) == 0)
            return i;
    return -1;
}

NuString FloatText(const NuPluginParameterDefinition& definition, double plain) {
    if (!definition.format.IsEmpty()) {
        NuStringFormat format(definition.format);
        format.AddDouble(plain);
        return format.ToString();
    }
    return NuString::FromDouble(plain, 6);
}

NuString IntegerText(const NuPluginParameterDefinition& definition, int32_t plain) {
    if (!definition.format.IsEmpty()) {
        NuStringFormat format(definition.format);
        format.AddInteger(plain);
        return format.ToString();
    }
    return NuString::FromInteger(plain, 10, 0, u'0');
}

bool ReadNumber(const NuPluginParameterDefinition& definition, const NuString& text, double& plain) {
    // The unit is what the format writes after its one argument.
    NuString unit;
    const int32_t close = definition.format.FindLast(u'}', definition.format.GetLength() - 1);
    if (close >= 0) {
        // With the format "{0} dB" the last brace is at 2, the rest is " dB" and the unit "dB". A
        // format without a brace leaves the unit empty.
        unit = definition.format.SubString(close + 1, definition.format.GetLength() - close - 1);
        unit.Trim();
    }
    return NuReadDecimalText(text, plain, unit);
}

double ParseOnOff(const NuString& text) {
    NuString word(text);
    word.Trim();
    // The words are tried before any number; text that is neither gives kNoValue.
    for (const bool on : {true, false})
        if (NuGlobalLocale.CompareNoCase(word, 0, OnOff(on), 0, 2147483647) == 0)
            return on ? 1.0 : 0.0;
    double number = 0.0;
    if (!NuReadDecimalText(text, number))
        return NuAudioPlugin::AutomationAdapter::kNoValue;
    return number >= 0.5 ? 1.0 : 0.0;
}

}  // namespace NuParameterTexts
