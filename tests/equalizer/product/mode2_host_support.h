#pragma once
// Pieces the mode 2 tests and benchmarks share: the editor's Dry/wet and
// Mode edits and the peaks of a rendered stream over windows.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/relaxed_access.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"

namespace nu_mode2_support {

// The parameter panel's hand-over of an edit whose value it has written:
// the product's edit operation for the parameter.
inline void GiveEdit(TonalignAudioEffectPlugin& product, NuProductParameter parameter) {
    const int32_t index = product.ParameterIndex(parameter);
    NuPluginCallArguments arguments;
    arguments.slots[0].SetValue(index);
    arguments.slots[3].SetValue(index);
    product.Dispatch(4, &arguments);
}

// The editor's Dry/wet control (which resets), as the parameter panel hands
// an edit over: the value written, then the edit operation.
inline void EditDryWet(TonalignAudioEffectPlugin& product, double value) {
    product.Definition(kProductParameterDryWet).value = value;
    GiveEdit(product, kProductParameterDryWet);
}

// The editor's Mode control (which resets), the same way.
inline void EditMode(TonalignAudioEffectPlugin& product, int32_t mode) {
    NuStoreRelaxed(product.Definition(kProductParameterMode).valueIndex, mode);
    GiveEdit(product, kProductParameterMode);
}

// The peak of both channels of y (the first channel's samples, then the
// second's) over windows of 50 ms from `from` up to `until`, in stream time
// (the output `latency` samples later).
inline std::vector<double> WindowPeaks(const std::vector<float>& y, int64_t latency, int64_t from, int64_t until,
                                       double rate) {
    const int64_t total = static_cast<int64_t>(y.size() / 2);
    const int64_t window = static_cast<int64_t>(0.05 * rate);
    std::vector<double> peaks;
    for (int64_t w = from; w + window <= until; w += window) {
        double peak = 0.0;
        for (int64_t i = w; i < w + window; ++i)
            for (int64_t ch = 0; ch < 2; ++ch)
                peak = std::max(peak, static_cast<double>(std::fabs(y[static_cast<size_t>(ch * total + latency + i)])));
        peaks.push_back(peak);
    }
    return peaks;
}

}  // namespace nu_mode2_support
