#pragma once
// A plug-in over the base that stands in for the effect layer and its
// product on the host-block path: per product channel a gain and a delay of
// `latency` samples at the processing rate, the layer's sub-block limits
// set before every block, and a record of every Process call.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <functional>
#include <vector>

#include "audio/array_queue.h"
#include "plugin/audio_plugin.h"

class NuHostPathTestPlugin : public NuAudioPlugin {
public:
    struct Call {
        int32_t samples;
        double songPosition;
        double value; // the test adapter's value when Process ran
    };

    // One interpolated parameter held by the test adapter.
    class Adapter : public NuAudioPlugin::AutomationAdapter {
    public:
        double GetValue(uint32_t) override { return value; }
        void SetValue(uint32_t, double v, bool silent) override {
            value = v;
            if (!silent)
                ++loudSets;
        }
        void SetInterpolating(uint32_t, bool on) override { interpolating = on; }
        double value = 0.0;
        bool interpolating = false;
        int32_t loudSets = 0;
    };

    // channels: 2 (stereo, one bus) or 8 (surround, one bus). inputBuses
    // below 1 limits the input buses as the layer does for a product
    // without inputs.
    explicit NuHostPathTestPlugin(int32_t channels = 2, int32_t inputBuses = 1) {
        SetChannelNames(inputBuses < 1 ? 1 : inputBuses, channels == 8);
        channels_ = channels;
        if (inputBuses < 1)
            inputBusLimit = 0;
    }

    int32_t GetInputBusCount() override {
        const int32_t buses = NuAudioPlugin::GetInputBusCount();
        return inputBusLimit >= 0 && inputBusLimit < buses ? inputBusLimit : buses;
    }
    int32_t inputBusLimit = -1;

    void Configure(double rate, int32_t factor, bool linearPhase, int32_t mode, int32_t latencySamples) {
        SetSampleRate(rate);
        SetOversamplingFactor(factor);
        SetLinearPhaseResampling(linearPhase);
        SetRequestedChannelMode(mode);
        latency = latencySamples;
        SetChannelCounts(channels_, channels_);
        InitProcessing();
        ResetProductDelays();
    }

    void ResetProductDelays() {
        // Room for the sample each step pushes before it pops one: the
        // stand-in allocates nothing while it processes.
        for (auto& line : delays_) {
            line.Clear();
            line.Reserve(latency + 1);
            line.PushZeros(latency);
        }
    }

    // The interpolation table of one parameter on the test adapter (the
    // parameter registry builds it in the product).
    Adapter* AddInterpolatedParameter(double value) {
        auto* adapter = new Adapter();
        adapter->value = value;
        adapter->owner = this;
        automationAdapters_.Append(adapter);
        InterpolationRecord record;
        record.adapterIndex = automationAdapters_.GetCount() - 1;
        record.localIndex = 0;
        record.interpolated = true;
        interpolationTable_.Append(record);
        interpolatedIndices_.Append(interpolationTable_.GetCount() - 1);
        adapter_ = adapter;
        return adapter;
    }

    int32_t GetProcessingLatency() override { return latency; }

    void BeginHostBlock(float**, float**, int32_t, bool) override {
        SetInterpolationBlock(interpolationBlockSetting);
        SetMaximumSubBlock(maximumSubBlockSetting);
    }

    void OnParametersChanged() override { ++parameterUpdates; }

    void Process(float** inputs, float** outputs, int32_t n) override {
        if (recordCalls)
            calls.push_back({n, songPosition, adapter_ != nullptr ? adapter_->value : 0.0});
        if (beforeProcess)
            beforeProcess();
        const int32_t ins = GetCachedProductInputChannels();
        const int32_t outs = GetCachedProductOutputChannels();
        for (int32_t c = 0; c < outs && c < 8; ++c) {
            float* y = outputs[c];
            const float* x = c < ins && inputs != nullptr ? inputs[c] : nullptr;
            const float g = gains[c];
            for (int32_t i = 0; i < n; ++i) {
                float v = x != nullptr ? x[i] : 0.0f;
                if (latency > 0) {
                    delays_[c].Push(&v, 1);
                    delays_[c].Pop(&v, 1);
                }
                // A product may write into its inputs; the path must cope.
                if (x != nullptr && scribbleOnInputs)
                    inputs[c][i] = -7.0f;
                y[i] = v * g;
            }
        }
    }

    double GetOutputClipLevel() override { return clipLevel; }

    using NuAudioPlugin::channelModeDelay_;
    using NuAudioPlugin::bypassDelayLines_;
    using NuAudioPlugin::interpolationResetPending_;

    int32_t latency = 0;
    float gains[8] = {0.5f, 0.75f, 1.25f, 1.5f, 0.25f, 2.0f, 1.75f, 0.625f};
    int32_t interpolationBlockSetting = 256;
    int32_t maximumSubBlockSetting = 2147483647;
    bool recordCalls = false;
    bool scribbleOnInputs = false;
    double clipLevel = -1.0;
    std::vector<Call> calls;
    int32_t parameterUpdates = 0;
    std::function<void()> beforeProcess;

private:
    int32_t channels_ = 2;
    Adapter* adapter_ = nullptr;
    NuArrayQueue<float> delays_[8];
};

// Host buffers: `channels` non-interleaved channels of `samples` floats
// with the pointer arrays the adapters build (8 per bus).
struct NuHostBuffers {
    std::vector<std::vector<float>> in, out;
    float* inPointers[NuAudioPlugin::kMaxPositions] = {};
    float* outPointers[NuAudioPlugin::kMaxPositions] = {};

    NuHostBuffers(int32_t channels, int32_t samples) : in(channels), out(channels) {
        for (int32_t c = 0; c < channels; ++c) {
            in[c].assign(samples, 0.0f);
            out[c].assign(samples, 0.0f);
        }
    }
    // Points the arrays at samples [offset, ...) of each channel.
    void Point(int32_t offset, bool inPlace) {
        for (size_t c = 0; c < in.size(); ++c) {
            inPointers[c] = in[c].data() + offset;
            outPointers[c] = inPlace ? in[c].data() + offset : out[c].data() + offset;
        }
    }
};

inline uint64_t NuChecksum(const std::vector<std::vector<float>>& channels) {
    uint64_t hash = 1469598103934665603ull;
    for (const auto& channel : channels)
        for (float v : channel) {
            uint32_t bits;
            static_assert(sizeof(bits) == sizeof(v), "float is 32 bits");
            __builtin_memcpy(&bits, &v, sizeof(bits));
            hash = (hash ^ bits) * 1099511628211ull;
        }
    return hash;
}

// ---- Plain model of the path ---------------------------------------------
// Shared by the tests that run host blocks through the base, with the
// product inside the plug-in or behind the product protocol.
namespace NuHostPathModel {

using Signals = std::vector<std::vector<float>>;

constexpr float kOffset = 1.0e-15f;

inline std::vector<float> Delayed(const std::vector<float>& x, int32_t d) {
    std::vector<float> y(x.size(), 0.0f);
    for (size_t i = static_cast<size_t>(d); i < x.size(); ++i)
        y[i] = x[i - static_cast<size_t>(d)];
    return y;
}

inline std::vector<float> Product(const std::vector<float>& x, int32_t d, float g) {
    std::vector<float> y = Delayed(x, d);
    for (float& v : y)
        v = v * g;
    return y;
}

// Channel mode, product and pass-through delays at the processing rate.
inline Signals ModelChannelModes(const Signals& x, int32_t mode, uint32_t surroundMask, int32_t d, const float* g) {
    const size_t n = x[0].size();
    Signals y(x.size(), std::vector<float>(n, 0.0f));
    auto encode = [&](std::vector<float>& mid, std::vector<float>& side) {
        mid.resize(n);
        side.resize(n);
        for (size_t i = 0; i < n; ++i) {
            mid[i] = (x[0][i] + x[1][i]) * 0.5f;
            side[i] = (x[0][i] - x[1][i]) * 0.5f;
        }
    };
    auto decode = [&](const std::vector<float>& mid, const std::vector<float>& side) {
        for (size_t i = 0; i < n; ++i) {
            y[0][i] = mid[i] + side[i];
            y[1][i] = mid[i] - side[i];
        }
    };
    std::vector<float> mid, side;
    switch (mode) {
    case 0:
        for (size_t c = 0; c < x.size(); ++c)
            y[c] = Product(x[c], d, g[c]);
        break;
    case 1:
        y[0] = Product(x[0], d, g[0]);
        y[1] = Delayed(x[1], d);
        break;
    case 2:
        y[1] = Product(x[1], d, g[0]);
        y[0] = Delayed(x[0], d);
        break;
    case 3:
        encode(mid, side);
        decode(Product(mid, d, g[0]), Delayed(side, d));
        break;
    case 4:
        encode(mid, side);
        decode(Delayed(mid, d), Product(side, d, g[0]));
        break;
    case 5:
        encode(mid, side);
        decode(Product(mid, d, g[0]), Product(side, d, g[1]));
        break;
    case 6: {
        std::vector<float> negative = x[1];
        for (float& v : negative)
            v = v * -1.0f;
        y[0] = Product(x[0], d, g[0]);
        y[1] = Product(negative, d, g[1]);
        break;
    }
    case 7: {
        int32_t k = 0;
        for (size_t c = 0; c < x.size(); ++c) {
            if (surroundMask & (1u << c))
                y[c] = Product(x[c], d, g[k++]);
            else
                y[c] = Delayed(x[c], d);
        }
        break;
    }
    default:
        break;
    }
    return y;
}

// One filter pass of the oversampling model.
inline std::vector<float> ModelFilter(const std::vector<float>& x, const NuAudioPluginProcessingState& state, bool up) {
    std::vector<float> y(x.size(), 0.0f);
    if (!state.linearPhaseResampling) {
        if (!up && !state.iirFilteringEnabled)
            return x;
        y = x;
        for (int32_t s = 0; s < state.iirFilter.count; ++s) {
            const NuBiquadSection& q = state.iirFilter.sections[s];
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            for (float& v : y) {
                const double in = v;
                const double out = q.b0 * in + q.b1 * x1 + q.b2 * x2 + q.m1 * y1 + q.m2 * y2;
                x2 = x1;
                x1 = in;
                y2 = y1;
                y1 = out;
                v = static_cast<float>(out) + kOffset;
            }
        }
        return y;
    }
    const float* taps = state.highQuality ? state.highQualityFilter.taps : state.standardFilter.taps;
    const int32_t count = state.highQuality ? state.highQualityFilter.tapCount : state.standardFilter.tapCount;
    const int64_t block = state.highQuality ? 2048 : 512;
    for (size_t m = 0; m < x.size(); ++m) {
        double sum = 0.0;
        for (int32_t j = 0; j < count; ++j) {
            const int64_t k = static_cast<int64_t>(m) - block - j;
            if (k >= 0)
                sum += static_cast<double>(taps[j]) * x[static_cast<size_t>(k)];
        }
        y[m] = static_cast<float>(sum);
    }
    return y;
}

struct PathCase {
    const char* name;
    int32_t channels;       // 2 or 8 per bus
    int32_t mode;
    uint32_t surroundMask;  // mode 7
    int32_t factor;
    bool linearPhase;
    double rate;
    bool replacing;
    bool inPlace;
    bool bypass;
    int32_t latency;        // product latency at the processing rate
};

inline Signals MakeInput(int32_t channels, int32_t n) {
    Signals x(channels, std::vector<float>(n, 0.0f));
    for (int32_t c = 0; c < channels; ++c)
        for (int32_t i = 40; i < n; ++i) // leading exact zeros carry the denormal offset
            x[c][i] = static_cast<float>(0.4 * std::sin(0.013 * (c + 1) * i + c) + 0.1 * std::sin(0.21 * i * (c + 1)));
    return x;
}

inline Signals ModelPath(const PathCase& c, const Signals& hostInput, int32_t pluginLatency,
                         const NuAudioPluginProcessingState& state, const float* gains);

// pluginLatency: what the plug-in reports to the host; gains: the product's
// per channel.
inline Signals ModelCase(const PathCase& c, const Signals& hostInput, int32_t pluginLatency,
                         const NuAudioPluginProcessingState& state, const float* gains) {
    Signals y = ModelPath(c, hostInput, pluginLatency, state, gains);
    // The channels of the bus beyond the mode's path: the host input a
    // latency ago, bypassed or not.
    const size_t path = c.mode == 7 ? 8 : 2;
    for (size_t ch = path; ch < y.size(); ++ch)
        y[ch] = Delayed(hostInput[ch], pluginLatency);
    return y;
}

// The channels of the mode's path (every channel of the bus computed).
inline Signals ModelPath(const PathCase& c, const Signals& hostInput, int32_t pluginLatency,
                         const NuAudioPluginProcessingState& state, const float* gains) {
    Signals x = hostInput;
    for (auto& channel : x)
        for (float& v : channel)
            v = v + kOffset;
    const int32_t f = c.factor;
    if (c.bypass) {
        const int32_t delay = pluginLatency;
        for (auto& channel : x)
            channel = Delayed(channel, delay);
        return x;
    }
    if (f < 2)
        return ModelChannelModes(x, c.mode, c.surroundMask, c.latency, gains);
    Signals high(x.size());
    for (size_t ch = 0; ch < x.size(); ++ch) {
        std::vector<float> stuffed(x[ch].size() * f, kOffset);
        for (size_t i = 0; i < x[ch].size(); ++i)
            stuffed[i * f] = (x[ch][i] + kOffset) * static_cast<float>(f);
        high[ch] = ModelFilter(stuffed, state, true);
    }
    Signals processed = ModelChannelModes(high, c.mode, c.surroundMask, c.latency, gains);
    Signals y(x.size());
    for (size_t ch = 0; ch < x.size(); ++ch) {
        const std::vector<float> filtered = ModelFilter(processed[ch], state, false);
        y[ch].resize(x[ch].size());
        for (size_t i = 0; i < y[ch].size(); ++i)
            y[ch][i] = filtered[i * f];
    }
    return y;
}


// Runs the host blocks of one case (lengths taken in turn from `blocks`)
// through a plug-in configured for it and compares the outputs with the
// model; the host inputs must come back unchanged whenever they are apart
// from the outputs.
template <class Plugin>
inline void RunBlocks(const PathCase& c, Plugin& plugin, const float* gains,
                      const std::vector<int32_t>& blocks = {512, 300, 1024, 77}) {
    const int32_t total = c.factor == 1 ? 4096 : 3000;
    NuHostBuffers host(c.channels, total);
    host.in = MakeInput(c.channels, total);
    const Signals hostInput = host.in;
    // Accumulating adds to what the outputs hold.
    Signals prior(c.channels, std::vector<float>(total, 0.0f));
    if (!c.replacing && !c.inPlace)
        for (int32_t ch = 0; ch < c.channels; ++ch)
            for (int32_t i = 0; i < total; ++i)
                prior[ch][i] = static_cast<float>(0.05 * std::cos(0.002 * i + ch));
    host.out = prior;
    const uint64_t inputSum = NuChecksum(host.in);

    int32_t done = 0;
    for (size_t b = 0; done < total; ++b) {
        const int32_t n = std::min(blocks[b % blocks.size()], total - done);
        host.Point(done, c.inPlace);
        plugin.ProcessHostBuffers(host.inPointers, host.outPointers, n, c.replacing);
        done += n;
    }

    if (!c.inPlace) {
        EXPECT_EQ(NuChecksum(host.in), inputSum) << "host inputs altered";
    }
    const Signals& result = c.inPlace ? host.in : host.out;
    const Signals expected = ModelCase(c, hostInput, plugin.GetLatency(), plugin.GetProcessingState(0), gains);
    // What passes the resamplers is near the model; the channels beyond the
    // path do not.
    const int32_t path = c.mode == 7 ? 8 : 2;
    for (int32_t ch = 0; ch < c.channels; ++ch) {
        const bool exact = c.factor == 1 || c.bypass || ch >= path;
        for (int32_t i = 0; i < total; ++i) {
            const float want = c.replacing ? expected[ch][i] : prior[ch][i] + expected[ch][i];
            if (exact) {
                ASSERT_EQ(result[ch][i], want) << "channel " << ch << " sample " << i;
            } else {
                ASSERT_NEAR(result[ch][i], want, 5e-4) << "channel " << ch << " sample " << i;
            }
        }
    }
}

// Every channel mode, replacing and accumulating, in place or not, bypass
// and the resamplers at factors 2 and 4.
inline std::vector<PathCase> Cases() {
    constexpr uint32_t k015 = (1u << 0) | (1u << 1) | (1u << 5);
    const PathCase cases[] = {
        // name, channels, mode, mask, factor, linear, rate, replacing, inPlace, bypass, latency
        {"mode 0", 2, 0, 0, 1, true, 44100, true, false, false, 0},
        {"mode 0 latency", 2, 0, 0, 1, true, 44100, true, false, false, 37},
        {"mode 0 in place", 2, 0, 0, 1, true, 44100, true, true, false, 37},
        {"mode 0 accumulating", 2, 0, 0, 1, true, 44100, false, false, false, 37},
        {"mode 1", 2, 1, 0, 1, true, 44100, true, false, false, 300},
        {"mode 1 in place", 2, 1, 0, 1, true, 44100, true, true, false, 300},
        {"mode 2", 2, 2, 0, 1, true, 44100, true, false, false, 300},
        {"mode 2 accumulating", 2, 2, 0, 1, true, 44100, false, false, false, 300},
        {"mode 3", 2, 3, 0, 1, true, 44100, true, false, false, 120},
        {"mode 3 in place", 2, 3, 0, 1, true, 44100, true, true, false, 120},
        {"mode 4", 2, 4, 0, 1, true, 44100, true, false, false, 120},
        {"mode 4 accumulating", 2, 4, 0, 1, true, 44100, false, false, false, 120},
        {"mode 5", 2, 5, 0, 1, true, 44100, true, false, false, 10},
        {"mode 5 in place", 2, 5, 0, 1, true, 44100, true, true, false, 10},
        {"mode 6", 2, 6, 0, 1, true, 44100, true, false, false, 10},
        {"mode 6 accumulating", 2, 6, 0, 1, true, 44100, false, false, false, 0},
        {"mode 7 stereo", 2, 7, 0xFF, 1, true, 44100, true, false, false, 50},
        {"mode 7 of 8, all", 8, 7, 0xFF, 1, true, 44100, true, false, false, 50},
        {"mode 7 channels 0 1 5", 8, 7, k015, 1, true, 44100, true, false, false, 50},
        {"mode 7 channels 0 1 5 in place", 8, 7, k015, 1, true, 44100, true, true, false, 50},
        {"mode 7 channel 3 accumulating", 8, 7, 1u << 3, 1, true, 44100, false, false, false, 64},
        {"bypass latency 0", 2, 0, 0, 1, true, 44100, true, false, true, 0},
        {"bypass latency 300", 2, 0, 0, 1, true, 44100, true, false, true, 300},
        {"bypass latency 300 in place", 2, 1, 0, 1, true, 44100, true, true, true, 300},
        {"bypass accumulating", 2, 0, 0, 1, true, 44100, false, false, true, 300},
        {"bypass surround", 8, 7, k015, 1, true, 44100, true, false, true, 300},
        {"bypass factor 2", 2, 0, 0, 2, true, 44100, true, false, true, 300},
        {"factor 2 FIR mode 0", 2, 0, 0, 2, true, 44100, true, false, false, 0},
        {"factor 2 FIR mode 1 accumulating", 2, 1, 0, 2, true, 44100, false, false, false, 100},
        {"factor 2 FIR mode 4 in place", 2, 4, 0, 2, true, 44100, true, true, false, 100},
        {"factor 2 FIR surround 0 1 5", 8, 7, k015, 2, true, 48000, true, false, false, 40},
        {"factor 4 FIR high quality mode 5", 2, 5, 0, 4, true, 96000, true, false, false, 64},
        {"factor 4 FIR standard mode 0", 2, 0, 0, 4, true, 44100, true, false, false, 0},
        {"factor 2 IIR mode 0", 2, 0, 0, 2, false, 44100, true, false, false, 0},
        {"factor 4 IIR mode 6 accumulating", 2, 6, 0, 4, false, 48000, false, false, false, 20},
        // A surround bus in the pair modes: channels 2 to 7 beyond the path.
        {"mode 0 of 8", 8, 0, 0, 1, true, 44100, true, false, false, 37},
        {"mode 1 of 8 in place", 8, 1, 0, 1, true, 44100, true, true, false, 300},
        {"mode 3 of 8 accumulating", 8, 3, 0, 1, true, 44100, false, false, false, 120},
        {"mode 6 of 8 no latency", 8, 6, 0, 1, true, 44100, true, false, false, 0},
        {"bypass mode 4 of 8", 8, 4, 0, 1, true, 44100, true, false, true, 300},
        {"factor 2 FIR mode 2 of 8", 8, 2, 0, 2, true, 48000, true, false, false, 40},
        {"factor 2 IIR mode 5 of 8 accumulating", 8, 5, 0, 2, false, 44100, false, false, false, 10},
    };
    return std::vector<PathCase>(std::begin(cases), std::end(cases));
}

}  // namespace NuHostPathModel
