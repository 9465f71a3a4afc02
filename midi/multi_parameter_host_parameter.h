#pragma once

#include <cstdint>

#include "core/atomic_double.h"

#include "effect/parameter_base_custom.h"

class NuMultiParameter;

// One host parameter of a multiparameter: its value, a field of its first
// entry, its switch time or a field of a host row.
class NuMultiParameterHostParameter : public ParameterBaseCustom {
public:
    enum Kind : int32_t { kValue, kEntryField, kSwitchTime, kRowField };

    NuMultiParameterHostParameter(NuMultiParameter& multi, Kind kind, int32_t row, int32_t field) noexcept
        : multi_(multi), kind_(kind), row_(row), field_(field), lastEntryField_(field == 2 ? 1.0 : 0.5) {}  // the range starts at 1

    void SetValue(uint32_t index, double value, bool silent) override;
    double GetValue(uint32_t index) override;
    NuString GetValueName(uint32_t index) override;
    NuString GetValueNameFrom01(uint32_t index, double value) override;
    double ParseValueName(uint32_t index, const NuString& text) override;
    int32_t GetType(uint32_t index) override { (void)index; return 1; }
    double GetDefaultValue(uint32_t index) override;

    Kind GetKind() const noexcept { return kind_; }
    // Where GetFieldParameter(i) finds it.
    int32_t GetPosition() const noexcept {
        return kind_ == kValue ? 0 : kind_ == kEntryField ? 1 + field_ : kind_ == kSwitchTime ? 4 : 5 + row_ * 3 + field_;
    }
    // Stores a field's value (not the value's); the caller holds the
    // multiparameter lock.
    void WriteHeld(double value);
    NuMultiParameter& GetMultiParameter() const noexcept { return multi_; }

private:
    NuMultiParameter& multi_;
    const Kind kind_;
    const int32_t row_;
    const int32_t field_;
    // An entry field as last read or written under the lock.
    NuAtomicDouble lastEntryField_;
};
