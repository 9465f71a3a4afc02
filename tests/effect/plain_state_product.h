#pragma once
// A product for the state's fuzz target and benchmark: a number of float
// parameters "Level 1" .. "Level n" (keys "level1" ..) and one switch, and a
// pass-through block. No test framework is needed.

#include <cstdint>

#include "plugin/product_protocol.h"

// The interface function of a test product T: creates it on the first call
// (operation 7 hands it out), then dispatches to it.
template <typename T>
int64_t NuDispatchTestProduct(void* object, int64_t operation, NuPluginCallArguments* arguments) {
    T* product = static_cast<T*>(object);
    if (product == nullptr)
        product = new T();
    if (operation == 7)
        return reinterpret_cast<intptr_t>(product);
    return product->Dispatch(operation, arguments);
}

class NuPlainStateProduct : public NuAudioEffectPlugin {
public:
    static inline int32_t parameterCount = 1;

    NuPlainStateProduct() {
        for (int32_t i = 1; i <= parameterCount; ++i) {
            NuPluginParameterDefinition level;
            level.kind = NuPluginParameterDefinition::kKindFloat;
            level.name = NuString("Level ") + NuString::FromInteger(i);
            level.key = NuString("level") + NuString::FromInteger(i);
            level.flags = 0x01;
            level.maximum = 100.0;
            GetInformation().parameters.Append(level);
        }
        NuPluginParameterDefinition on;
        on.kind = NuPluginParameterDefinition::kKindOnOff;
        on.name = NuString("Mode");
        on.key = NuString("mode");
        on.flags = 0x01;
        GetInformation().parameters.Append(on);
    }

    static int64_t Interface(void* object, int64_t operation, NuPluginCallArguments* arguments) {
        return NuDispatchTestProduct<NuPlainStateProduct>(object, operation, arguments);
    }

    int32_t InitProcessing(int32_t channelCount, double sampleRate) override {
        (void)sampleRate;
        GetInformation().outputChannelCount = channelCount;
        channels_ = channelCount;
        return 0;
    }
    void Process(NuPluginBlockRecord* record, float** inputs, float** outputs, int32_t sampleCount) override {
        (void)record;
        for (int32_t c = 0; c < channels_ && c < 8; ++c)
            if (outputs[c] != nullptr)
                for (int32_t i = 0; i < sampleCount; ++i)
                    outputs[c][i] = inputs != nullptr && inputs[c] != nullptr ? inputs[c][i] : 0.0f;
    }

private:
    int32_t channels_ = 2;
};
