#include "presets/preset_storage.h"

#include <cmath>
#include <limits>

#include "core/decimal_text.h"
#include "core/locale.h"
#include "io/xml_item.h"

namespace {

NuString Key(const NuString& prefix, int32_t number) {
    NuString key(prefix);
    key += NuString::FromInteger(number);
    return key;
}

// The entry's text: a sub-item of the key's name gives its required
// "value", else the attribute, else the empty text.
NuString EntryText(const NuXMLItem& item, const NuString& key, bool& present) {
    if (const NuXMLItem* child = item.FindSubItem(key)) {
        present = true;
        return child->GetRequiredAttribute(NuString("value"));
    }
    const int32_t at = item.FindAttributeIndex(0, item.GetAttributeCount() - 1, key);
    present = at >= 0;
    return present ? item.GetAttributes()[at]->value : NuString();
}

bool IsDigit(char16_t c) noexcept { return c >= u'0' && c <= u'9'; }

int32_t ClampStepCount(int32_t count) noexcept {
    return count < 1 ? 1 : (count > NuPresetStorage::kStepCount ? NuPresetStorage::kStepCount : count);
}

}  // namespace

void NuPresetStorage::LoadValueArray(const NuStoreContext& storage, uint8_t* values, int32_t count,
                                     const NuString& prefix, int32_t first, uint8_t defaultValue) {
    if (count < 1 || storage.item == nullptr || values == nullptr)
        return;
    NuXMLItem& item = *storage.item;
    for (int32_t i = 0; i < count; ++i) {
        const NuString key = Key(prefix, first + i);
        if (storage.IsSaving()) {
            if (values[i] == defaultValue)
                item.RemoveAttribute(key);
            else
                item.SetAttribute(key, NuString::FromInteger(static_cast<int8_t>(values[i])));
            continue;
        }
        bool present = false;
        const NuString text = EntryText(item, key, present);
        values[i] = present ? static_cast<uint8_t>(NuGlobalLocale.TextToInteger(text, 10)) : defaultValue;
    }
}

void NuPresetStorage::SerializeFloatArray(const NuStoreContext& storage, float* values, int32_t count,
                                          const NuString& prefix, int32_t first) {
    if (count < 1 || storage.item == nullptr || values == nullptr)
        return;
    NuXMLItem& item = *storage.item;
    for (int32_t i = 0; i < count; ++i) {
        const NuString key = Key(prefix, first + i);
        if (storage.IsSaving()) {
            item.SetAttribute(key, NuString::FromDouble(static_cast<double>(values[i]), 6));
            continue;
        }
        bool present = false;
        values[i] = TextToFloat(EntryText(item, key, present));
    }
}

void NuPresetStorage::StoreFloatArray(const NuStoreContext& storage, float* values, const NuString& prefix,
                                      int32_t first) {
    SerializeFloatArray(storage, values, kStepCount, prefix, first);
}

int32_t NuPresetStorage::TextToInteger(const NuString& text) {
    // The locale's reading wraps beyond 64 bits; this one saturates.
    const int32_t length = text.GetLength();
    const bool negative = length > 0 && text.GetChar(0) == u'-';
    const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    int64_t value = 0;
    for (int32_t i = negative ? 1 : 0; i < length && IsDigit(text.GetChar(i)); ++i) {
        value = value * 10 + (text.GetChar(i) - u'0');
        if (value >= limit) {
            value = limit;
            break;
        }
    }
    return static_cast<int32_t>(negative ? -value : value);
}

double NuPresetStorage::TextToDecimal(const NuString& text) {
    // An overflow gives 0 here, not an infinity.
    const double value = NuDecimalTextToDouble(text);
    return std::isfinite(value) ? value : 0.0;
}

float NuPresetStorage::TextToFloat(const NuString& text) {
    const double value = TextToDecimal(text);
    // Converting a double beyond the float range is undefined.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        return 0.0f;
    return static_cast<float>(value);
}

NuColor NuPresetStorage::ColorFromText(const NuString& text) { return NuColor::FromHexText(text); }

void NuPresetStorage::StoreColor(NuXMLItem& element, const NuColor& color) {
    element.SetAttribute(NuString("value"), color.ToHexString());
}

NuColor NuPresetStorage::LoadColor(const NuXMLItem& element) {
    return ColorFromText(element.GetAttribute(NuString("value"), NuString()));
}

void NuPresetStorage::StoreColors(NuXMLItem& element, const NuColor (&colors)[4]) {
    for (int32_t i = 0; i < 4; ++i)
        element.SetAttribute(Key(NuString("value"), i), colors[i].ToHexString());
}

void NuPresetStorage::LoadColors(const NuXMLItem& element, NuColor (&colors)[4]) {
    for (int32_t i = 0; i < 4; ++i)
        colors[i] = ColorFromText(element.GetAttribute(Key(NuString("value"), i), NuString()));
}

void NuPresetStorage::LoadStepSequence(NuXMLItem& element, float (&values)[kStepCount], int32_t& count,
                                       uint8_t (*types)[kStepCount], int32_t minimumCount) {
    // Read into copies, so a damaged entry leaves the steps as they were.
    NuXMLItem& item = element;
    int32_t newCount = count;
    const int32_t at = item.FindAttributeIndex(0, item.GetAttributeCount() - 1, NuString("Count"));
    if (at >= 0) {
        const int64_t stored = NuGlobalLocale.TextToInteger(item.GetAttributes()[at]->value, 10);
        const int32_t lowest = minimumCount < 1 ? 1 : (minimumCount > kStepCount ? kStepCount : minimumCount);
        newCount = stored < lowest ? lowest : (stored > kStepCount ? kStepCount : static_cast<int32_t>(stored));
    }
    float newValues[kStepCount];
    for (int32_t i = 0; i < kStepCount; ++i)
        newValues[i] = values[i];
    StoreFloatArray(NuStoreContext(false, &item), newValues, NuString("Item"), 0);
    uint8_t newTypes[kStepCount];
    if (types != nullptr) {
        for (int32_t i = 0; i < kStepCount; ++i)
            newTypes[i] = (*types)[i];
        LoadValueArray(NuStoreContext(false, &item), newTypes, ClampStepCount(newCount), NuString("Types"), 0, 0);
    }
    count = newCount;
    for (int32_t i = 0; i < kStepCount; ++i)
        values[i] = newValues[i];
    if (types != nullptr)
        for (int32_t i = 0; i < kStepCount; ++i)
            (*types)[i] = newTypes[i];
}

void NuPresetStorage::StoreStepSequence(NuXMLItem& element, const float (&values)[kStepCount], int32_t count,
                                        const uint8_t (*types)[kStepCount]) {
    const int32_t steps = ClampStepCount(count);
    element.SetAttribute(NuString("Count"), NuString::FromInteger(steps));
    float copy[kStepCount];
    for (int32_t i = 0; i < kStepCount; ++i)
        copy[i] = values[i];
    StoreFloatArray(NuStoreContext(true, &element), copy, NuString("Item"), 0);
    if (types != nullptr) {
        uint8_t typeCopy[kStepCount];
        for (int32_t i = 0; i < kStepCount; ++i)
            typeCopy[i] = (*types)[i];
        LoadValueArray(NuStoreContext(true, &element), typeCopy, steps, NuString("Types"), 0, 0);
    }
}
