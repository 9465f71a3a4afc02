#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/exception.h"
#include "plugin/audio_plugin.h"
#include "plugin/product_protocol.h"

// A product behind the protocol: multiplies every output channel's input by
// `gain` (an identity product by default), reports `latency`, and records
// what was asked of it.
class NuTestProduct : public NuAudioEffectPlugin {
public:
    NuTestProduct() { ++liveCount; }
    ~NuTestProduct() override { --liveCount; }

    // The product interface: a null object makes a product first.
    static int64_t Interface(void* object, int64_t operation, NuPluginCallArguments* arguments) {
        NuTestProduct* product = static_cast<NuTestProduct*>(object);
        if (product == nullptr) {
            if (failConstruction)
                return 0;
            product = new NuTestProduct();
            if (withoutInformation)
                product->hideInformation = true;
        }
        if (operation == 7)
            return reinterpret_cast<intptr_t>(product);
        if (operation == 2 && product->hideInformation)
            return 0;
        return product->Dispatch(operation, arguments);
    }

    int32_t InitProcessing(int32_t channelCount, double sampleRate) override {
        GetInformation().outputChannelCount = channelCount;
        initChannels = channelCount;
        initRate = sampleRate;
        ++initCount;
        for (auto& line : history_)
            line.assign(delayByLatency && latency > 0 ? static_cast<size_t>(latency) : 0u, 0.0f);
        for (size_t& position : historyPosition_)
            position = 0;
        return 0;
    }

    void Process(NuPluginBlockRecord* record, float** inputs, float** outputs, int32_t sampleCount) override {
        (void)record;
        if (SilenceIfDisabled(inputs, outputs, sampleCount))
            return;
        // The product's processing holds its mutex, as the equalizer does.
        NuSynchronizer* mutex = lockWhileProcessing ? GetLockPointer() : nullptr;
        if (mutex != nullptr && mutex->Lock(kNuWaitForever) != 0)
            return;
        ProcessUnlocked(inputs, outputs, sampleCount);
        if (mutex != nullptr)
            mutex->Unlock();
    }

    void ProcessUnlocked(float** inputs, float** outputs, int32_t sampleCount) {
        ++processCount;
        const int32_t channels = GetInformation().outputChannelCount;
        for (int32_t c = 0; c < channels; ++c) {
            float* out = outputs[c];
            const float* in = inputs != nullptr ? inputs[c] : nullptr;
            if (out == nullptr)
                continue;
            const float g = gain * channelGains[c < 8 ? c : 7];
            std::vector<float>* line = c < 8 && !history_[c].empty() ? &history_[c] : nullptr;
            for (int32_t i = 0; i < sampleCount; ++i) {
                float v = in != nullptr ? in[i] : 0.0f;
                if (line != nullptr) {
                    // A delay of `latency` samples, as the product reports.
                    float& slot = (*line)[historyPosition_[c]];
                    std::swap(v, slot);
                    if (++historyPosition_[c] == line->size())
                        historyPosition_[c] = 0;
                }
                out[i] = v * g;
            }
            // Products may use their inputs as scratch space.
            if (scribbleOnInputs && inputs != nullptr && inputs[c] != nullptr && inputs[c] != out)
                for (int32_t i = 0; i < sampleCount; ++i)
                    inputs[c][i] = 12345.0f;
        }
    }

    int32_t GetLatency() override { return latency; }
    int32_t GetTailSize() override { return tail; }
    void Reset() override { ++resetCount; calls.push_back(-1000); }
    void OnParameterChanged(int32_t index) override { calls.push_back(index); }
    int32_t QueryOne() override { return 1; }

    float gain = 1.0f;
    // Per output channel, on top of gain.
    float channelGains[8] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // Delay the outputs by `latency` (set up by InitProcessing).
    bool delayByLatency = false;
    bool lockWhileProcessing = false;
    int32_t latency = 0;
    int32_t tail = 0;
    bool scribbleOnInputs = false;
    bool hideInformation = false;
    int32_t initChannels = 0;
    double initRate = 0.0;
    int32_t initCount = 0;
    int32_t processCount = 0;
    int32_t resetCount = 0;
    // Parameter indices passed to OnParameterChanged; Reset records -1000.
    std::vector<int32_t> calls;

    static inline int32_t liveCount = 0;
    static inline bool failConstruction = false;
    static inline bool withoutInformation = false;

private:
    std::vector<float> history_[8];
    size_t historyPosition_[8] = {};
};

// Stands in for the effect layer: creates the product through the protocol
// and forwards the processing to it, sets the sub-block limits before each
// host block and records the sub-blocks it is given.
class NuTestPlugin : public NuAudioPlugin {
public:
    explicit NuTestPlugin(bool surround = false) {
        NuAudioEffectPluginHost* host = nullptr;
        if (NuAudioEffectPluginHost::Create(this, NuString("Test"), &NuTestProduct::Interface, &host) != 0)
            throw NuException(NuString("Error creating plugin."));
        host_ = host;
        product_ = static_cast<NuTestProduct*>(host_->GetObject());
        SetChannelNames(host_->GetInformation()->inputBusCount, surround);
        receivesMIDI_ = true;
    }
    ~NuTestPlugin() override { delete host_; }

    NuTestProduct& Product() noexcept { return *product_; }
    NuAudioEffectPluginHost& Host() noexcept { return *host_; }

    void InitProcessing() override {
        NuAudioPlugin::InitProcessing();
        NuPluginCallArguments arguments;
        const double rate = sampleRate;
        arguments.slots[0].SetValue(GetCachedProductOutputChannels());
        arguments.slots[1].SetPointer(&rate);
        host_->Call(100, &arguments);
    }

    int32_t GetProcessingLatency() override { return static_cast<int32_t>(host_->Call(103)); }

    void BeginHostBlock(float** inputs, float** outputs, int32_t sampleCount, bool replacing) override {
        (void)inputs;
        (void)outputs;
        (void)sampleCount;
        (void)replacing;
        ++hostBlocks;
        interpolationBlock_ = lfoBlockSize;
        const int32_t longest = host_->GetInformation()->maximumBlockLength;
        maximumSubBlock_ = longest < 1 ? 1 : longest;
    }

    void Process(float** inputs, float** outputs, int32_t sampleCount) override {
        if (recordSubBlocks) {
            subBlocks.push_back(sampleCount);
            positions.push_back(songPosition);
            offline.push_back(IsOfflineProcessing());
        }
        product_->CheckPendingReset();
        NuPluginCallArguments arguments;
        arguments.slots[0].SetPointer(&record_);
        arguments.slots[1].SetPointer(inputs);
        arguments.slots[2].SetPointer(outputs);
        arguments.slots[3].SetValue(sampleCount);
        host_->Call(101, &arguments);
    }

    void OnParametersChanged() override { ++parametersChanged; }

    // Access for the tests.
    using NuAudioPlugin::automationAdapters_;
    using NuAudioPlugin::bypassDelayLines_;
    using NuAudioPlugin::channelModeDelay_;
    using NuAudioPlugin::interpolatedIndices_;
    using NuAudioPlugin::interpolationResetPending_;
    using NuAudioPlugin::interpolationTable_;
    using NuAudioPlugin::surroundDelayLines_;
    using NuAudioPlugin::totalParameterCount_;
    using NuAudioPlugin::visibleParameterCount_;

    int32_t lfoBlockSize = 256;
    bool recordSubBlocks = true;
    std::vector<int32_t> subBlocks;
    std::vector<double> positions;
    // Whether each block ran as an offline render.
    std::vector<bool> offline;
    int32_t hostBlocks = 0;
    int32_t parametersChanged = 0;

private:
    NuAudioEffectPluginHost* host_ = nullptr;
    NuTestProduct* product_ = nullptr;
    NuPluginBlockRecord record_;
};
