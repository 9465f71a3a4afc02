#pragma once

#include <atomic>

#include "effect/parameter_base_custom.h"

// A host parameter that works directly on one field of a MIDI controller or
// note-controller record: a number from 0 to 1, or an on/off switch. The
// definition only names it.
class NuMIDIFieldParameter : public ParameterBaseCustom {
public:
    NuMIDIFieldParameter(std::atomic<double>* number, std::atomic<bool>* flag) noexcept
        : number_(number), flag_(flag) {}

    void SetValue(uint32_t index, double value, bool silent) override;
    double GetValue(uint32_t index) override;
    NuString GetValueName(uint32_t index) override;
    NuString GetValueNameFrom01(uint32_t index, double value) override;
    double ParseValueName(uint32_t index, const NuString& text) override;
    int32_t GetType(uint32_t index) override;
    double GetDefaultValue(uint32_t index) override;

    bool IsOnOff() const noexcept { return flag_ != nullptr; }

private:
    std::atomic<double>* number_;
    std::atomic<bool>* flag_;
};
