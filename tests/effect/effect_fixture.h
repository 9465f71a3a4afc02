#pragma once
// A product behind the numeric product interface for the effect adapter:
// copies (times a gain) its inputs to its outputs, counts what is asked of
// it, and carries whatever parameter lists a test describes. A test sets
// `Configure` before Initialize; the interface applies it to the product it
// makes.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/event_processor.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "plugin/audio_plugin_adapter.h"
#include "plugin/edition.h"
#include "plugin/product_protocol.h"
#include "tests/core/scratch_folder.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

class NuEffectTestProduct : public NuAudioEffectPlugin {
public:
    NuEffectTestProduct() { ++liveCount; }
    ~NuEffectTestProduct() override { --liveCount; }

    static int64_t Interface(void* object, int64_t operation, NuPluginCallArguments* arguments) {
        NuEffectTestProduct* product = static_cast<NuEffectTestProduct*>(object);
        if (product == nullptr) {
            if (refuseCreation)
                return 0;
            product = new NuEffectTestProduct();
            last = product;
            if (Configure)
                Configure(*product);
        }
        if (operation == 7)
            return reinterpret_cast<intptr_t>(product);
        return product->Dispatch(operation, arguments);
    }

    int32_t InitProcessing(int32_t channelCount, double sampleRate) override {
        GetInformation().outputChannelCount = channelCount;
        channels = channelCount;
        rate = sampleRate;
        ++initCount;
        if (onInit)
            onInit();
        return 0;
    }

    void Process(NuPluginBlockRecord* record, float** inputs, float** outputs, int32_t sampleCount) override {
        processCount.fetch_add(1, std::memory_order_relaxed);
        if (record != nullptr)
            for (int32_t c = 0; c < 8; ++c)
                record->gainReduction[c] = meterValue;
        for (int32_t c = 0; c < channels && c < 8; ++c) {
            float* out = outputs[c];
            const float* in = inputs != nullptr ? inputs[c] : nullptr;
            if (out == nullptr)
                continue;
            for (int32_t i = 0; i < sampleCount; ++i)
                out[i] = (in != nullptr ? in[i] : 0.0f) * gain;
        }
        if (onProcess)
            onProcess(sampleCount);
    }

    int32_t GetLatency() override { return latency; }
    int32_t GetTailSize() override { return tail; }
    void Reset() override { ++resetCount; }
    // The product's random operations, in call order ('s' special, 'p' presets).
    void RandomizeSpecialParameters() override { randomOperations += 's'; }
    void RandomizeParameterPresets() override { randomOperations += 'p'; }
    // Runs onStore first: a load reaches it under the instance's locks.
    void Store(NuStoreContext& context) override {
        if (onStore)
            onStore();
        NuAudioEffectPlugin::Store(context);
    }

    // Product-to-host calls.
    int64_t AskForRebuild() { return CallHost(5, nullptr); }
    int64_t AskToDropTemporaryAdapters() { return CallHost(4, nullptr); }
    int64_t AskForMaxBufferUpdate() { return CallHost(7, nullptr); }

    // Adds a record to the fixed list (the list owns its records).
    NuPluginParameterDefinition& Add(int32_t kind, const char* name, uint8_t flags = 0x01, uint32_t order = 0) {
        NuPluginParameterDefinition record;
        record.kind = kind;
        record.name = NuString(name);
        record.flags = flags;
        record.order = order;
        if (kind == NuPluginParameterDefinition::kKindEnumeration)
            record.valueCount = 3;
        GetInformation().parameters.Append(record);
        return GetInformation().parameters[GetInformation().parameters.GetCount() - 1];
    }
    // Adds a record to the dynamic list (the product keeps it).
    NuPluginParameterDefinition& AddDynamic(int32_t kind, const char* name, uint32_t order = 0) {
        auto record = std::make_unique<NuPluginParameterDefinition>();
        record->kind = kind;
        record->name = NuString(name);
        record->flags = 0x01;
        record->order = order;
        GetInformation().dynamicParameters.Append(record.get());
        dynamicRecords.push_back(std::move(record));
        return *dynamicRecords.back();
    }

    int32_t channels = 2;
    double rate = 0.0;
    int32_t initCount = 0;
    int32_t resetCount = 0;
    std::atomic<int64_t> processCount{0};
    float gain = 1.0f;
    double meterValue = 1.0;
    int32_t latency = 0;
    int32_t tail = 0;
    std::function<void(int32_t)> onProcess;
    std::function<void()> onStore;
    // Runs inside the processing set-up, under the instance's locks.
    std::function<void()> onInit;
    std::vector<std::unique_ptr<NuPluginParameterDefinition>> dynamicRecords;
    uint8_t groupSwitch = 1;
    std::string randomOperations;

    static inline int32_t liveCount = 0;
    static inline bool refuseCreation = false;
    static inline NuEffectTestProduct* last = nullptr;
    static inline std::function<void(NuEffectTestProduct&)> Configure;
};

// Editions the tests run both kinds of the adapter with.
inline const NuEdition& FullEdition() {
    static const NuEdition edition{10, false, true, true};
    return edition;
}
inline const NuEdition& ReducedEdition() {
    static const NuEdition edition{6, false, false, false};
    return edition;
}

// The adapter with the test seams the layer's later issues fill in.
class NuTestEffectAdapter : public NuAudioEffectPluginToAudioPluginAdapter {
public:
    explicit NuTestEffectAdapter(const NuEdition& edition) : NuAudioEffectPluginToAudioPluginAdapter(edition) {}

    NuEffectTestProduct* TestProduct() const { return static_cast<NuEffectTestProduct*>(GetProduct()); }
    void InitializeWith(NuPluginInterfaceFunction function = &NuEffectTestProduct::Interface) {
        Initialize(NuString("EffectTest"), NuString("Korvell"), function, EditorSize{800, 560});
    }

    bool rampRunning = false;
    // The adapter's own tests count host parameters of the test product
    // alone; these switch the layer's MIDI and multiparameter parts on.
    bool layerParameters = false;
    bool realSwitches = false;

    using NuAudioPlugin::automationAdapters_;
    using NuAudioPlugin::editorAttached_;

protected:
    bool RunMultiParameterSwitches() override {
        return realSwitches ? NuAudioEffectPluginToAudioPluginAdapter::RunMultiParameterSwitches() : rampRunning;
    }
    void CreateMultiParameterParameters() override {
        if (layerParameters)
            NuAudioEffectPluginToAudioPluginAdapter::CreateMultiParameterParameters();
    }
    void CreateMIDIControllerParameters() override {
        if (layerParameters)
            NuAudioEffectPluginToAudioPluginAdapter::CreateMIDIControllerParameters();
    }
};

// Host buffers of one stereo (optionally side-chained) block.
struct NuEffectHostBlock {
    explicit NuEffectHostBlock(int32_t samples, int32_t inputBuses = 1) : n(samples) {
        for (int32_t b = 0; b < inputBuses; ++b)
            for (int32_t c = 0; c < 2; ++c) {
                in[b * 2 + c].assign(static_cast<size_t>(n), 0.0f);
                inPointers[b * NuAudioPlugin::kBusStride + c] = in[b * 2 + c].data();
            }
        for (int32_t c = 0; c < 2; ++c) {
            out[c].assign(static_cast<size_t>(n), 7.0f);
            outPointers[c] = out[c].data();
        }
    }
    // Host pointers may be rearranged by the plug-in: set them again.
    void Rebind(int32_t inputBuses = 1) {
        for (float*& p : inPointers)
            p = nullptr;
        for (float*& p : outPointers)
            p = nullptr;
        for (int32_t b = 0; b < inputBuses; ++b)
            for (int32_t c = 0; c < 2; ++c)
                inPointers[b * NuAudioPlugin::kBusStride + c] = in[b * 2 + c].data();
        for (int32_t c = 0; c < 2; ++c)
            outPointers[c] = out[c].data();
    }
    void Fill(int32_t channel, float value) {
        for (float& x : in[channel])
            x = value;
    }

    int32_t n;
    std::vector<float> in[4];
    std::vector<float> out[2];
    float* inPointers[NuAudioPlugin::kMaxPositions] = {};
    float* outPointers[NuAudioPlugin::kMaxPositions] = {};
};

// Sets a stereo instance up for processing.
inline void PrepareStereo(NuAudioPlugin& plugin, double rate = 48000.0) {
    plugin.SetSampleRate(rate);
    plugin.SetChannelCounts(2, 2);
    plugin.InitProcessing();
}

// Records what the plug-in sends to the host.
class NuRecordingHostAdapter : public NuAudioPluginAdapter {
public:
    void SendAutomation(int32_t index, double value) override { automation.push_back({index, value}); }
    void SendBypassAutomation(bool) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
    void ReportLatency() override { ++latencyReports; }
    bool ChangeEditorSize(int32_t, int32_t) override { return false; }

    std::vector<std::pair<int32_t, double>> automation;
    int32_t latencyReports = 0;
};

// Resets the product configuration around each test.
class NuEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        NuEffectTestProduct::Configure = nullptr;
        NuEffectTestProduct::refuseCreation = false;
    }
    void TearDown() override {
        NuEffectTestProduct::Configure = nullptr;
        NuEffectTestProduct::refuseCreation = false;
    }

    // No instance reaches the real user folders.
    NuScratchFolder scratch_;
};

// Each test of a suite twice: with the full and with the reduced edition.
class NuEffectEditionTest : public NuEffectTest, public ::testing::WithParamInterface<bool> {
protected:
    const NuEdition& Edition() const { return GetParam() ? FullEdition() : ReducedEdition(); }
};

inline std::string NuEditionTestName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Full" : "Reduced";
}

// The window-system singleton while it lives, with the headless window
// system on both builds.
class NuWindowsScope {
public:
    NuWindowsScope() { NuSetWindows(&windows_); }
    ~NuWindowsScope() { NuSetWindows(nullptr); }

    // Forgets earlier wake-ups of the user-interface thread.
    void ClearWakeUps() {
        NuTakeEventsPending();
        NuQueuedMessage message;
        while (system_->Peek(message)) {
        }
    }
    // True when the pending flag was set since ClearWakeUps: still set, or
    // already turned into a force-execute message by the window system's
    // thread (waited for up to a second).
    bool WokeTheUserInterface() {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        for (;;) {
            if (NuTakeEventsPending())
                return true;
            NuQueuedMessage message;
            while (system_->Peek(message))
                if (message.message == kNuMessageRunEvents)
                    return true;
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    NuWindowSystemHeadless* system_ = new NuWindowSystemHeadless();
    NuWindows windows_{nullptr, nullptr, system_};
};
