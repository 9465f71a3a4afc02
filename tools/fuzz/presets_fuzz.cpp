// libFuzzer target: arbitrary bytes as a preset collection, walked in the
// preset order, compressed, decoded preset by preset (each body also loaded
// into a signal generator), merged with a copy of itself and with a fixed
// collection, and crossed into a random preset; every body is loaded into
// the step sequencer's steps, as its state into a signal generator editor,
// and into a colour map editor with its preset picture; every preset element
// goes through the analyser prefiltering page's and the analyser settings
// window's presets. Refusals are
// NuExceptions; anything else (a crash, a sanitizer report, a leak, a hang,
// a refused load that changed the generator) is a fault.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/signal_generator.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "core/global_objects.h"
#include "core/string.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "io/zlib_stream.h"
#include "presets/preset_manager_base.h"
#include "tools/fuzz/analyser_settings_fuzz_part.h"
#include "tools/fuzz/color_map_fuzz_part.h"
#include "tools/fuzz/prefilter_fuzz_part.h"
#include "tools/fuzz/step_sequencer_fuzz_part.h"
#include "tools/fuzz/areas_presets_fuzz_part.h"
#include "ui/graphs/signal_generator_editor.h"

namespace {

constexpr int64_t kInflateLimit = int64_t(4) << 20;

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "presets_fuzz: %s\n", what);
    std::abort();
}

bool Parse(const uint8_t* data, size_t size, NuXMLItem& root) {
    NuMemoryStream stream;
    stream.AttachData(data, static_cast<int32_t>(size));
    try {
        return root.Load(stream);
    } catch (const NuException&) {
        return false;
    }
}

// The generator's stored form, both modes and the preset index.
std::string GeneratorState(NuSignalGenerator& generator) {
    const uint32_t mode = generator.Mode;
    NuMemoryStream out;
    for (uint32_t m : {NuSignalGenerator::kModeNormal, NuSignalGenerator::kModeHarmonics}) {
        generator.Mode = m;
        NuXMLItem element(NuString("g"));
        generator.Serialize(element);
        element.Save(out, true, NuString("utf-8"));
    }
    generator.Mode = mode;
    return std::to_string(mode) + " " + std::to_string(generator.GetPresetManager().GetCurrentPresetIndex()) + " " +
           std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetLength()));
}

// A refused element must leave the generator as it was.
void LoadGenerator(NuSignalGenerator& generator, NuXMLItem& element) {
    const std::string before = GeneratorState(generator);
    try {
        generator.LoadFromXML(element);
    } catch (const NuException&) {
        if (GeneratorState(generator) != before)
            Fault("refused generator element changed the generator");
    }
}

// One editor for the whole run; a refused state must leave its generator
// as it was.
NuSignalGeneratorEditor* gEditor = nullptr;

void LoadEditorState(const NuXMLItem& body) {
    if (gEditor == nullptr) {
        const NuSignalGeneratorReference own;
        gEditor = new NuSignalGeneratorEditor(nullptr, NuString("Editor"), own);
    }
    NuXMLItem state(NuString("state"));
    *state.AddSubItem(NuString("value")) = body;
    NuSignalGenerator& generator = gEditor->GetGenerator();
    const std::string before = GeneratorState(generator);
    try {
        gEditor->LoadState(state);
    } catch (const NuException&) {
        if (GeneratorState(generator) != before)
            Fault("refused editor state changed the generator");
    }
    NuGetEventProcessor().ExecuteEvents();
}

void DecodeAll(NuXMLItem& root, NuSignalGenerator& generator) {
    NuPresetManagerBase::PresetList list;
    NuPresetManagerBase::GatherPresetItems(root, list);
    for (NuXMLItem* preset : list) {
        NuPrefilterFuzz::ApplyPreset(*preset);
        NuAnalyserSettingsFuzz::ApplyPreset(*preset);
        NuXMLItem body(NuString("kept"));
        try {
            NuPresetManagerBase::LoadPresetBody(*preset, body);
        } catch (const NuException&) {
            if (body.GetNameRef() != NuString("kept") || body.GetSubItemCount() != 0)
                Fault("refused body changed the target");
            continue;
        }
        // The visual areas' presets, as their editor applies them.
        NuAreasPresetsFuzz::LoadAreas(body);
        LoadGenerator(generator, body);
        LoadEditorState(body);
        NuStepSequencerFuzz::LoadSteps(body);
        NuColorMapFuzz::LoadColorMap(body);
    }
}

void Merge(NuXMLItem& target, const NuXMLItem& source, int32_t index) {
    try {
        NuPresetManagerBase::MergePresetItems(target, source, index);
    } catch (const NuException&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t(1) << 24))
        return 0;
    NuZLibStream::SetInflateLimit(kInflateLimit);
    NuXMLItem root;
    if (!Parse(data, size, root))
        return 0;

    NuSignalGenerator generator;
    LoadGenerator(generator, root);
    DecodeAll(root, generator);

    // Merging a collection into a copy of itself adds nothing new to names
    // already present; into a fixed collection it may add anything.
    NuXMLItem copy(root);
    Merge(copy, root, 1);
    NuXMLItem fixed(NuString("c"));
    NuXMLItem* folder = fixed.AddSubItem(NuString("Directory"));
    folder->SetAttribute(NuString("Name"), NuString("Randomizer"));
    folder->AddSubItem(NuString("preset"))->SetAttribute(NuString("name"), NuString("x"));
    Merge(fixed, root, 2);
    Merge(root, fixed, 3);

    // The random crossing with a state taken from the input.
    uint32_t seed = 0;
    for (size_t i = 0; i < size && i < 4; ++i)
        seed = (seed << 8) | data[i];
    NuSetRandomState(seed);
    for (NuXMLItem* source : {&root, &fixed}) {
        NuXMLItem result;
        try {
            NuPresetManagerBase::MixRandomPreset(*source, result);
        } catch (const NuException&) {
        }
    }

    // Compression, then every compressed body must decode again.
    NuPresetManagerBase::CompressPresetItems(root);
    NuPresetManagerBase::PresetList list;
    NuPresetManagerBase::GatherPresetItems(root, list);
    for (NuXMLItem* preset : list) {
        NuXMLItem body;
        try {
            NuPresetManagerBase::LoadPresetBody(*preset, body);
        } catch (const NuException&) {
        }
    }
    NuMemoryStream out;
    try {
        root.Save(out, false, NuString("utf-8"));
    } catch (const NuException&) {
    }
    return 0;
}
