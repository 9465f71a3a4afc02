/*
 * Builds a plug-in, wraps it in the VST 2.4 adapter and drives it through the effect's dispatcher,
 * setParameter and processReplacing. Constructing a Vst2Instance sends sample rate, block size and
 * resume in that order, so a StereoBlock can be processed right after it. Both sides share one
 * block length: what the buffers hold is what the effect is told to expect. State leaves and
 * enters the instance as the bytes of a chunk.
 */
#pragma once
// A whole instance of the product behind the VST 2.4 adapter, held as a
// host holds it: at 48 kHz, resumed; and the buffers such a host gives.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effect/korvell_audio_effect_plugin.h"
#include "equalizer/product/product_interface.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/vst2/audio_plugin_vst_adapter.h"
#include "plugin/vst2/vst2_interface.h"
#include "tests/equalizer/product/analysis_test_support.h"

namespace nu_vst2_test {

using nu_analysis_test::EditionCase;

constexpr int32_t kVst2MaxBlock = 4096;

// The plug-in must have been initialized with a Tonalign product, since the cast's result is
// dereferenced as it is.
inline TonalignAudioEffectPlugin& ProductOf(NuKorvellAudioEffectPlugin& plugin) {
    return *dynamic_cast<TonalignAudioEffectPlugin*>(plugin.GetProduct());
}

// Stereo buffers of a constant input of 0.25, as a VST 2 host gives them.
struct StereoBlock {
    // The pointer arrays refer to the vectors' storage, so the vectors must keep their size from
    // here on.
    StereoBlock() {
        for (int32_t c = 0; c < 2; ++c) {
            in[c].assign(kVst2MaxBlock, 0.25f);
            out[c].assign(kVst2MaxBlock, 0.0f);
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
    }
    // frames may be at most kVst2MaxBlock, the length of each buffer.
    void RunVst2(Vst2::AEffect* effect, int32_t frames) { effect->processReplacing(effect, inputs, outputs, frames); }

    std::vector<float> in[2], out[2];
    float* inputs[2] = {};
    float* outputs[2] = {};
};

// One VST 2 instance as a host holds it, at 48 kHz and resumed.
class Vst2Instance {
public:
    explicit Vst2Instance(const EditionCase& c) {
        plugin = new NuKorvellAudioEffectPlugin(c.edition);
        plugin->InitializeEdition(NuString(c.productName), &TonalignAudioEffectPluginInterface);
        adapter = new Vst2::NuAudioPluginVSTAdapter(nullptr, plugin, Vst2::FourCharacters('N', 'u', 'H', 'v'));
        effect = adapter->getAeffect();
        effect->dispatcher(effect, Vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
        effect->dispatcher(effect, Vst2::effSetBlockSize, 0, kVst2MaxBlock, nullptr, 0.0f);
        // Resume comes last, once the rate and the largest block are known.
        effect->dispatcher(effect, Vst2::effMainsChanged, 0, 1, nullptr, 0.0f);
    }
    // Closing is the whole teardown here: neither the adapter nor the plug-in is deleted directly.
    ~Vst2Instance() { effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f); }
    Vst2Instance(const Vst2Instance&) = delete;
    Vst2Instance& operator=(const Vst2Instance&) = delete;

    std::vector<uint8_t> Save() {
        void* data = nullptr;
        // The plug-in points data at its own memory and returns the size; index 0 asks for the
        // bank, not a single program. The bytes are copied out below, so the result does not
        // depend on how long the plug-in keeps them.
        const intptr_t size = effect->dispatcher(effect, Vst2::effGetChunk, 0, 0, &data, 0.0f);
        EXPECT_GT(size, 0);
        if (size <= 0 || data == nullptr)
            return {};
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        return std::vector<uint8_t>(bytes, bytes + size);
    }
    void Load(const std::vector<uint8_t>& bytes) {
        // Index 0 matches Save. The dispatcher takes a plain void pointer, hence the const_cast.
        EXPECT_EQ(effect->dispatcher(effect, Vst2::effSetChunk, 0, static_cast<intptr_t>(bytes.size()),
                                     const_cast<uint8_t*>(bytes.data()), 0.0f),
                  1);
    }
    void Set(int32_t index, float value) { effect->setParameter(effect, index, value); }

    NuKorvellAudioEffectPlugin* plugin = nullptr;
    Vst2::NuAudioPluginVSTAdapter* adapter = nullptr;
    Vst2::AEffect* effect = nullptr;
};

}  // namespace nu_vst2_test
