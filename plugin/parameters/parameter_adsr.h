#pragma once

#include <cstdint>

#include "audio/envelope/adsr.h"
#include "plugin/parameters/parameter_special.h"

// No editor of an ADSR exists: its holder stays empty.
using ParameterADSRBase = ParameterSpecialBase<NuADSR, NuSpecialParameterEditor>;

// The stage times, levels and shapes of an ADSR, and a reserved value that
// lives in the adapter only. Every write of a setting rebuilds the envelope.
template <class Base>
class ParameterADSRT : public Base {
public:
    static constexpr uint32_t kCount = 11;
    static constexpr uint32_t kReserved = 10;

    ParameterADSRT() : Base(kCount) {}
    double GetValue(uint32_t index) override;
    NuString GetParameterName(uint32_t index) override;
    NuString GetValueName(uint32_t index) override { return GetValueNameFrom01(index, GetValue(index)); }
    NuString GetValueNameFrom01(uint32_t index, double value) override;
    double ParseValueName(uint32_t index, const NuString& text) override;
    // Ignores the amount; the delay keeps its value.
    void Randomize(double amount) override;
    void ConnectEvents() override {}
    void UpdateEditor() override {}

    double reserved = 0.5;

protected:
    void WriteValue(uint32_t index, double value) override;
    bool IsQuietParameter(uint32_t index) const noexcept override { return index == kReserved; }
};

extern template class ParameterADSRT<ParameterADSRBase>;
