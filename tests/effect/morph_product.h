#pragma once
// The product of the A/B/C/D pad's tests: four plain parameters from 0 to 1
// ("P0" .. "P3"), so normalised values are the values.

#include <array>
#include <cstdint>

#include "plugin/audio_plugin.h"
#include "tests/effect/effect_fixture.h"

constexpr int32_t kMorphParameters = 4;
using NuMorphSlotSettings = std::array<double, kMorphParameters>;

inline void DescribeMorphProduct(NuEffectTestProduct& p) {
    const char* const names[kMorphParameters] = {"P0", "P1", "P2", "P3"};
    const char* const keys[kMorphParameters] = {"p0", "p1", "p2", "p3"};
    for (int32_t i = 0; i < kMorphParameters; ++i) {
        NuPluginParameterDefinition& d = p.Add(NuPluginParameterDefinition::kKindFloat, names[i], 0x01,
                                               static_cast<uint32_t>(i + 1));
        d.key = NuString(keys[i]);
        d.minimum = 0.0;
        d.maximum = 1.0;
    }
}

// The four parameters set quietly, and read back.
inline void NuSetMorphParameters(NuAudioPlugin& plugin, const NuMorphSlotSettings& values) {
    for (int32_t p = 0; p < kMorphParameters; ++p)
        plugin.SetParameter(p, values[p], true);
}
inline NuMorphSlotSettings NuMorphParameters(NuAudioPlugin& plugin) {
    NuMorphSlotSettings values{};
    for (int32_t p = 0; p < kMorphParameters; ++p)
        values[p] = plugin.GetParameter(p);
    return values;
}
