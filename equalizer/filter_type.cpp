/*
 * Answers questions about a filter type from one constant table, with a row for each type value.
 * Every lookup goes through Row, which turns a value outside the table into null, and the caller
 * then returns false, 0 or an empty text. Nothing is written after start-up, so the lookups need
 * no lock.
 */
#include "equalizer/filter_type.h"

namespace FilterType {
namespace {

constexpr int32_t kTypeCount = 11;

struct TypeRow {
    const char* displayName;
    const char* imageName;
    const char* identifier;
    int32_t slope;
    bool usesGain;
    bool usesQ;
    bool hasSlope;
    bool startsGroup;
    bool usesOrder;
    double maxFitQ;
};

// The type value is the index, so the rows must keep the order of the enum and kTypeCount must
// grow with them. Type 5, for example, reads the LowPass6 row: slope 6, no gain and no Q.
const TypeRow kRows[kTypeCount] = {
    {"Peak", "peak", "Peak", 0, true, true, false, true, false, 10.0},
    {"Low-shelf", "lowshelf", "LowShelf", 0, true, true, false, true, false, 1.2},
    {"High-shelf", "highshelf", "HighShelf", 0, true, true, false, false, false, 1.2},
    {"Low-pass", "lowpass", "LowPass", 12, false, true, true, true, true, 1.2},
    {"High-pass", "highpass", "HighPass", 12, false, true, true, false, true, 1.2},
    {"Low-pass", "lowpass", "LowPass6", 6, false, false, true, true, true, 1.2},
    {"High-pass", "highpass", "HighPass6", 6, false, false, true, false, true, 1.2},
    {"Band-pass", "bandpass", "BandPass", 0, false, true, false, true, false, 2.5},
    {"Notch", "notch", "Notch", 0, false, true, false, false, false, 2.5},
    {"All-pass", "allpass", "AllPass", 12, false, true, true, true, true, 1.0},
    {"All-pass", "allpass", "AllPass", 6, false, false, true, false, true, 1.0},
};

// Types -1 and 11 both give null, so callers test the pointer before reading a field.
const TypeRow* Row(int32_t type) noexcept {
    return type >= 0 && type < kTypeCount ? &kRows[type] : nullptr;
}

}  // namespace

bool UsesGain(int32_t type) noexcept {
    const TypeRow* row = Row(type);
    return row && row->usesGain;
}

bool UsesQ(int32_t type) noexcept {
    const TypeRow* row = Row(type);
    return row && row->usesQ;
}

bool HasSlope(int32_t type) noexcept {
    const TypeRow* row = Row(type);
    return row && row->hasSlope;
}

bool StartsGroup(int32_t type) noexcept {
    const TypeRow* row = Row(type);
    return row && row->startsGroup;
}

bool UsesOrder(int32_t type) noexcept {
    const TypeRow* row = Row(type);
    return row && row->usesOrder;
}

bool IsSpecialKind(int32_t) noexcept { return false; }

double GetMaxFitQ(int32_t type) noexcept {
    const TypeRow* row = Row(type);
    return row ? row->maxFitQ : 0.0;
}

// The result 0 can mean a type without a slope, such as Peak, or a value outside the table;
// HasSlope does not separate these either.
int32_t GetSlope(int32_t type) noexcept {
    const TypeRow* row = Row(type);
    return row ? row->slope : 0;
}

// The text is a string literal: it is never null, lives as long as the program and must not be
// freed.
const char* GetDisplayName(int32_t type) noexcept {
    const TypeRow* row = Row(type);
    return row ? row->displayName : "";
}

const char* GetImageName(int32_t type) noexcept {
    const TypeRow* row = Row(type);
    return row ? row->imageName : "";
}

NuString ToIdentifier(int32_t type) {
    const TypeRow* row = Row(type);
    return row ? NuString(row->identifier) : NuString();
}

}  // namespace FilterType
