// libFuzzer target: arbitrary bytes parsed as an XML document and loaded as
// a host state into one full-edition wrapper over a small product (linear phase); after
// each load the instance is checked, saved, loaded back and processes one
// block. A crash, a sanitizer report, a hang, a slot index outside 0..7, an
// upsampling value outside 1..4, or a block length outside 1..2048 is a
// fault.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/exception.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "plugin/edition.h"
#include "plugin/product_protocol.h"
#include "tests/core/scratch_folder.h"
#include "tools/fuzz/wrapper_block.h"
#include "tests/effect/plain_state_product.h"

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "wrapper_state_fuzz: %s\n", what);
    std::abort();
}

const NuEdition& Edition() {
    static const NuEdition edition{10, true, true, true};
    return edition;
}

NuKorvellAudioEffectPlugin& Instance() {
    static NuKorvellAudioEffectPlugin* plugin = [] {
        // Nothing reaches the real user folders.
        static NuScratchFolder scratch;
        auto* made = new NuKorvellAudioEffectPlugin(Edition());
        made->Initialize(NuString("TonalignLinearPhase"), NuString("Korvell"), &NuPlainStateProduct::Interface,
                         NuAudioEffectPluginToAudioPluginAdapter::EditorSize{800, 560});
        if (made->GetProduct() == nullptr)
            Fault("no product");
        made->SetSampleRate(48000.0);
        made->SetChannelCounts(2, 2);
        made->InitProcessing();
        return made;
    }();
    return *plugin;
}

void Check(NuKorvellAudioEffectPlugin& plugin) {
    if (plugin.GetCurrentSlot() < 0 || plugin.GetCurrentSlot() > 7 || plugin.GetRequestedSlot() != plugin.GetCurrentSlot())
        Fault("slot index");
    if (plugin.GetUpsamplingValue().GetValue() < 1 || plugin.GetUpsamplingValue().GetValue() > 4)
        Fault("upsampling value");
    if (plugin.GetMaxLFOBlockSize() < 1 || plugin.GetMaxLFOBlockSize() > 2048)
        Fault("block length");
    if (plugin.GetRequestedChannelMode() < 0 || plugin.GetRequestedChannelMode() > 7)
        Fault("channel mode");
}

void Block(NuKorvellAudioEffectPlugin& plugin) {
    if (!NuFuzzWrapperBlock(plugin))
        Fault("interpolation length");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NuKorvellAudioEffectPlugin& plugin = Instance();
    NuXMLItem root;
    try {
        NuMemoryStream stream;
        stream.AttachData(data, static_cast<int32_t>(size));
        if (!root.Load(stream))
            return 0;
    } catch (const NuException&) {
        return 0;
    }
    NuStoreContext load(false, &root);
    plugin.Store(load);
    Check(plugin);
    Block(plugin);

    NuXMLItem saved(NuString("settings"));
    NuStoreContext save(true, &saved);
    plugin.Store(save);
    NuStoreContext again(false, &saved);
    plugin.Store(again);
    Check(plugin);
    // Switching slots reaches the stored slot trees.
    plugin.SetRequestedSlot((plugin.GetCurrentSlot() + 1) % 8);
    plugin.OnChangePreset();
    Check(plugin);
    Block(plugin);
    return 0;
}
