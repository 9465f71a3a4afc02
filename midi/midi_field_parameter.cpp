/*
 * Moves a host value straight into or out of a single atomic field, where a set flag_ wins over
 * number_ and a switch reads back as exactly 0 or 1.
 */
#include "midi/midi_field_parameter.h"

#include "core/decimal_text.h"
#include "plugin/parameters/parameter_leaves.h"

void NuMIDIFieldParameter::SetValue(uint32_t, double value, bool silent) {
    if (flag_ != nullptr)
        flag_->store(value >= 0.5, std::memory_order_relaxed);
    else if (number_ != nullptr)
        number_->store(value, std::memory_order_relaxed);
    NotifyChanged(silent);
}

double NuMIDIFieldParameter::GetValue(uint32_t) {
    if (flag_ != nullptr)
        return flag_->load(std::memory_order_relaxed) ? 1.0 : 0.0;
    return number_ != nullptr ? number_->load(std::memory_order_relaxed) : 0.0;
}

NuString NuMIDIFieldParameter::GetValueName(uint32_t index) { return GetValueNameFrom01(index, GetValue(index)); }

NuString NuMIDIFieldParameter::GetValueNameFrom01(uint32_t, double value) {
    if (flag_ != nullptr)
        return NuParameterTexts::OnOff(value >= 0.5);
    return NuString::FromDouble(value, 3);
}

double NuMIDIFieldParameter::ParseValueName(uint32_t, const NuString& text) {
    if (flag_ != nullptr)
        return NuParameterTexts::ParseOnOff(text);
    double value = 0.0;
    // Unreadable text gives kNoValue, while a readable number outside the range is pulled to its
    // nearer end, so 1.7 becomes 1. SetValue has no such limit and stores a number as it comes.
    if (!NuReadDecimalText(text, value))
        return kNoValue;
    return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

int32_t NuMIDIFieldParameter::GetType(uint32_t) { return flag_ != nullptr ? 4 : 1; }

double NuMIDIFieldParameter::GetDefaultValue(uint32_t) {
    return definition != nullptr ? (flag_ != nullptr ? definition->boolDefault : definition->defaultValue) : 0.0;
}
