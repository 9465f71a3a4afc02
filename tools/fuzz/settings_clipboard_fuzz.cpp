// libFuzzer target: arbitrary bytes as the "NuAudioPluginSettings" document
// on the clipboard, pasted into one full-edition wrapper over a small
// product. A document the paste must refuse (no XML, no element, another
// root) that changed the instance's state bytes is a fault; so is a paste
// that changed the instance's own part (slots, upsampling), a slot index or
// block length out of range, a crash, a sanitizer report or a hang.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/clipboard.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/memory_block.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "plugin/edition.h"
#include "tools/fuzz/scratch_folder.h"
#include "tools/fuzz/wrapper_block.h"
#include "tests/effect/plain_state_product.h"

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "settings_clipboard_fuzz: %s\n", what);
    std::abort();
}

const NuEdition& Edition() {
    static const NuEdition edition{10, true, true, true};
    return edition;
}

std::string Bytes(const NuXMLItem& root) {
    NuMemoryStream stream;
    root.Save(stream, true);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
}

std::string StateBytes(NuAudioPlugin& plugin) {
    NuXMLItem root(NuString("settings"));
    NuStoreContext save(true, &root);
    plugin.Store(save);
    return Bytes(root);
}

struct Instance {
    Instance() {
        // Nothing reaches the real user folders. A folder named from the
        // clock steered the run: the instance starts inside the first input,
        // where the name's digits were formatted and its path compared.
        NuFileSystem::SetApplicationDataRoot(NuString::FromNarrow(NuFuzzScratchFolder("settings").c_str()));
        NuPlainStateProduct::parameterCount = 3;
        plugin = new NuKorvellAudioEffectPlugin(Edition());
        plugin->Initialize(NuString("TonalignLinearPhase"), NuString("Korvell"),
                           &NuDispatchTestProduct<NuPlainStateProduct>,
                           NuAudioEffectPluginToAudioPluginAdapter::EditorSize{800, 560});
        if (plugin->GetProduct() == nullptr)
            Fault("no product");
        plugin->SetSampleRate(48000.0);
        plugin->SetChannelCounts(2, 2);
        plugin->InitProcessing();
        // Own state a paste must keep: another slot and upsampling.
        plugin->SelectSlot(3);
        plugin->GetUpsamplingValue().SetValue(2);
        plugin->UpdateUpsamplingFactor();
        NuStoreContext save(true, &baseline);
        plugin->Store(save);
        format = NuClipboard::RegisterFormat(NuString(NuClipboard::kAudioPluginSettingsFormat));
        if (format == 0)
            Fault("no clipboard format");
    }
    NuKorvellAudioEffectPlugin* plugin = nullptr;
    NuXMLItem baseline{NuString("settings")};
    uint32_t format = 0;
};

Instance& TheInstance() {
    static Instance* instance = new Instance();
    return *instance;
}

// What the paste reads: a document it must refuse or one it may load.
bool MustRefuse(const uint8_t* data, size_t size) {
    NuXMLItem item;
    try {
        NuMemoryStream stream;
        stream.AttachData(data, static_cast<int32_t>(size));
        item.Load(stream);
    } catch (const NuException&) {
        return true;
    }
    return item.GetName() != NuString(NuClipboard::kAudioPluginSettingsFormat);
}

void Block(NuKorvellAudioEffectPlugin& plugin) {
    if (!NuFuzzWrapperBlock(plugin))
        Fault("interpolation length");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty block leaves the clipboard as it was: nothing new to paste.
    if (size == 0 || size > (1u << 20))
        return 0;
    Instance& instance = TheInstance();
    NuKorvellAudioEffectPlugin& plugin = *instance.plugin;
    {
        NuXMLItem start(instance.baseline);
        NuStoreContext load(false, &start);
        plugin.Store(load);
    }
    const std::string before = StateBytes(plugin);
    std::string slots[NuKorvellAudioEffectPlugin::kSlotCount];
    for (int32_t s = 0; s < NuKorvellAudioEffectPlugin::kSlotCount; ++s)
        slots[s] = Bytes(plugin.GetSlot(s));
    const int32_t slot = plugin.GetCurrentSlot();
    const int32_t upsampling = plugin.GetUpsamplingValue().GetValue();

    {
        NuMemoryBlockRef block(NuMemoryBlock::Create());
        block.Get()->GetBuffer().Assign(data, static_cast<uint32_t>(size));
        NuClipboard::SetData(instance.format, block.Get());
    }
    const bool refuse = MustRefuse(data, size);
    plugin.OnPasteSettings();

    if (refuse && StateBytes(plugin) != before)
        Fault("a refused document changed the instance's state");
    if (plugin.GetCurrentSlot() != slot || plugin.GetRequestedSlot() != slot)
        Fault("the paste changed the slot");
    if (plugin.GetUpsamplingValue().GetValue() != upsampling)
        Fault("the paste changed the upsampling");
    for (int32_t s = 0; s < NuKorvellAudioEffectPlugin::kSlotCount; ++s)
        if (s != slot && Bytes(plugin.GetSlot(s)) != slots[s])
            Fault("the paste changed a stored slot");
    if (plugin.GetMaxLFOBlockSize() < 1 || plugin.GetMaxLFOBlockSize() > 2048)
        Fault("block length");
    Block(plugin);
    return 0;
}
