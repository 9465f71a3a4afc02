#pragma once
// One stereo block of 64 samples through a wrapper, for the fuzz targets
// that load states into one.

#include "effect/korvell_audio_effect_plugin.h"

// False when the block ran with an interpolation length outside 1..2048.
inline bool NuFuzzWrapperBlock(NuKorvellAudioEffectPlugin& plugin) {
    static float in[2][64];
    static float out[2][64];
    float* inputs[NuAudioPlugin::kMaxPositions] = {in[0], in[1]};
    float* outputs[NuAudioPlugin::kMaxPositions] = {out[0], out[1]};
    plugin.ProcessHostBuffers(inputs, outputs, 64, true);
    return plugin.GetInterpolationBlock() >= 1 && plugin.GetInterpolationBlock() <= 2048;
}
