// A deliverable of the maker's wrapper around a product that passes its
// input through and offers a signal generator, one with harmonics, an ADSR,
// an envelope, an envelope graph and a ready-made adapter to the host.

#include <memory>

#include "effect/korvell_audio_effect_plugin.h"
#include "plugin/edition.h"
#include "plugin/exports/entry_points.h"
#include "plugin/product_protocol.h"
#include "tests/effect/special_objects.h"

namespace {

// The constructor fills the layer's information record, InitProcessing fixes the channel count,
// and Process copies that many channels.
class SpecialProduct : public NuAudioEffectPlugin {
public:
    // Three plain parameters come first; the layer's state holds them.
    SpecialProduct() {
        for (const char* name : {"Level", "Mix", "Width"}) {
            NuPluginParameterDefinition d;
            d.flags = NuPluginParameterDefinition::kFlagHostParameter;
            d.kind = NuPluginParameterDefinition::kKindFloat;
            d.name = NuString(name);
            d.key = NuString(name);
            // The three parameters share the range up to 1.0 and start at their default of 0.5.
            // The minimum is left as the definition's constructor sets it.
            d.maximum = 1.0;
            d.defaultValue = 0.5;
            d.value = 0.5;
            GetInformation().parameters.Append(d);
        }
        // The objects are listed after the loop, so the plain parameters keep the first places.
        objects_.List(GetInformation());
    }

    // Must run before Process when the count is not 2, because Process loops over the number
    // stored here. Zero reports success.
    int32_t InitProcessing(int32_t channelCount, double sampleRate) override {
        (void)sampleRate;
        GetInformation().outputChannelCount = channelCount;
        channels_ = channelCount;
        return 0;
    }
    void Process(NuPluginBlockRecord* record, float** inputs, float** outputs, int32_t sampleCount) override {
        (void)record;
        // At most 8 channels are touched, whatever InitProcessing was given. A missing output is
        // skipped, and a missing input writes zeros so that the output holds no old samples. Input
        // and output may be the same buffer, as each sample is read before its place is written.
        for (int32_t c = 0; c < channels_ && c < 8; ++c) {
            float* out = outputs[c];
            const float* in = inputs != nullptr ? inputs[c] : nullptr;
            if (out == nullptr)
                continue;
            for (int32_t i = 0; i < sampleCount; ++i)
                out[i] = in != nullptr ? in[i] : 0.0f;
        }
    }

private:
    NuSpecialTestObjects objects_;
    int32_t channels_ = 2;
};

}  // namespace

// Declared ahead of its definition because NuCreatePluginWrapper passes its address to the
// wrapper.
extern "C" NU_LIBRARY_EXPORT int64_t TonalignAudioEffectPluginInterface(void* object, int64_t operation,
                                                                        NuPluginCallArguments* arguments);

const NuEdition& NuGetEdition() noexcept {
    // Static storage keeps the returned reference valid after the call, so callers may hold on to
    // it.
    static constexpr NuEdition kEdition{6,
                                        false,
                                        false,
                                        false,
                                        "TonalignSpecialTest",
                                        Vst2::FourCharacters('T', 'a', 'S', 'p'),
                                        {0x5B0C71E2u, 0x4A9D4F13u, 0x86E2C0A5u, 0x1D7B39F4u}};
    return kEdition;
}

NuAudioPlugin* NuCreatePluginWrapper() {
    const NuEdition& edition = NuGetEdition();
    // The smart pointer frees the wrapper if InitializeEdition throws. After release() the caller
    // owns the raw pointer. The wrapper is given the interface function and not a product, so
    // products are made through that function.
    auto wrapper = std::make_unique<NuKorvellAudioEffectPlugin>(edition);
    wrapper->InitializeEdition(NuString(edition.productName), &TonalignAudioEffectPluginInterface);
    return wrapper.release();
}

extern "C" NU_LIBRARY_EXPORT int64_t TonalignAudioEffectPluginInterface(void* object, int64_t operation,
                                                                        NuPluginCallArguments* arguments) {
    if (object == nullptr) {
        // Creation (7) answers the new product, the connection (0) connects
        // it; nothing else makes one.
        if (operation != 7 && operation != 0)
            return -1;
        // Held as NuPlugin* and not as SpecialProduct*, so the address that leaves as an integer
        // is the one the cast from void* below expects.
        NuPlugin* created = nullptr;
        try {
            created = new SpecialProduct();
        } catch (...) {
            // A failing constructor must not throw through the C interface. Creation then answers
            // 0, which reads as a null pointer, and the connection answers -1.
            return operation == 7 ? 0 : -1;
        }
        if (operation == 7)
            return reinterpret_cast<intptr_t>(created);
        const int64_t result = created->Dispatch(operation, arguments);
        // After a refused connection nobody else knows the object, so it is deleted here. With
        // another result it stays alive beyond this call.
        if (result == -1)
            delete created;
        return result;
    }
    NuPlugin* plugin = static_cast<NuPlugin*>(object);
    // With an existing object, operation 7 makes nothing new and answers the same address.
    if (operation == 7)
        return reinterpret_cast<intptr_t>(plugin);
    return plugin->Dispatch(operation, arguments);
}
