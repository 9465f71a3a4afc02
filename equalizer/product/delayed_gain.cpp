#include "equalizer/product/delayed_gain.h"

#include <algorithm>

#include "audio/vector_kernels.h"
#include "equalizer/analyser/vector_scale.h"
#include "plugin/product_protocol.h"

void NuDelayedGain::Reserve(int32_t delay) {
    factors_.Grow(kPiece);
    const int32_t room = std::max(delay, 0) + kPiece;
    if (queue_.GetCapacity() < room) {
        const int32_t count = queue_.GetCount();
        queue_.PushZeros(room);
        queue_.Clear();
        queue_.PushZeros(count);
    }
}

void NuDelayedGain::Prime(NuGainParameter& parameter, int32_t delay) {
    factors_.Grow(kPiece);
    parameter.previous = parameter.current;
    std::fill(factors_.GetData(), factors_.GetData() + kPiece, static_cast<float>(parameter.GainOf(parameter.current)));
    queue_.Clear();
    for (int32_t left = std::max(delay, 0); left > 0; left -= kPiece)
        queue_.Push(factors_.GetData(), std::min(left, kPiece));
}

void NuDelayedGain::Apply(NuPlugin& plugin, NuGainParameter& parameter, float** channels, int32_t n,
                          double& scale) {
    if (n <= 0 || channels == nullptr)
        return;
    factors_.Grow(kPiece);
    double start = 1.0;
    double increment = 0.0;
    const bool changed = NuComputeGainRamp(plugin, parameter, n, start, increment, scale);
    const int32_t count = plugin.GetInformation().outputChannelCount;
    float* factors = factors_.GetData();
    // The ramp's own arithmetic on ones gives the factors it would apply,
    // carried on from one piece to the next.
    float gain = static_cast<float>(start);
    const float step = changed ? static_cast<float>(increment) : 0.0f;
    for (int32_t done = 0; done < n;) {
        const int32_t m = std::min(n - done, kPiece);
        std::fill(factors, factors + m, 1.0f);
        NuApplyGainRamp(factors, factors, m, gain, step);
        if (changed)
            gain = factors[m - 1] + step;
        queue_.Delay(factors, factors, m);
        for (int32_t c = 0; c < count; ++c)
            if (channels[c] != nullptr)
                NuKernelMultiply(channels[c] + done, channels[c] + done, factors, m);
        done += m;
    }
}
