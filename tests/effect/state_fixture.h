#pragma once
// The wrapper over the test product, and the host state as bytes.

#include <string>

#include "effect/korvell_audio_effect_plugin.h"
#include "io/memory_stream.h"
#include "tests/effect/effect_fixture.h"

// Two parameters the states carry: "Level" (0 .. 100) and "Mode" (switch).
inline void DescribeStateProduct(NuEffectTestProduct& p) {
    NuPluginParameterDefinition& level = p.Add(NuPluginParameterDefinition::kKindFloat, "Level", 0x01, 1);
    level.key = NuString("level");
    level.maximum = 100.0;
    NuPluginParameterDefinition& mode = p.Add(NuPluginParameterDefinition::kKindOnOff, "Mode", 0x01, 2);
    mode.key = NuString("mode");
}

class NuTestKorvellPlugin : public NuKorvellAudioEffectPlugin {
public:
    explicit NuTestKorvellPlugin(const NuEdition& edition) : NuKorvellAudioEffectPlugin(edition) {}
    NuEffectTestProduct* TestProduct() const { return static_cast<NuEffectTestProduct*>(GetProduct()); }
    void InitializeWith(const char* name = "TonalignLinearPhase") {
        Initialize(NuString(name), NuString("Korvell"), &NuEffectTestProduct::Interface, EditorSize{800, 560});
    }
    NuAtomicDouble& Level() { return TestProduct()->GetInformation().parameters[0].value; }

protected:
    // Host parameters of the test product alone (the layer's own are
    // counted in the product's host-list tests).
    void CreateMultiParameterParameters() override {}
    void CreateMIDIControllerParameters() override {}
};

// The compact UTF-8 document of a tree, as the host state holds it inflated.
inline std::string DocumentBytes(const NuXMLItem& root) {
    NuMemoryStream stream;
    root.Save(stream, true);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
}

inline std::string SaveState(NuAudioPlugin& plugin) {
    NuXMLItem root(NuString("settings"));
    NuStoreContext context(true, &root);
    plugin.Store(context);
    return DocumentBytes(root);
}

inline void LoadState(NuAudioPlugin& plugin, NuXMLItem& root) {
    NuStoreContext context(false, &root);
    plugin.Store(context);
}
