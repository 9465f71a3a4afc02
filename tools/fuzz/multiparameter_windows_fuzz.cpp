// libFuzzer target: arbitrary bytes as a preset body loaded into the MIDI
// settings window of one full-edition wrapper over a small product. A body
// the preset manager refuses that changed an assignment is a fault; so is
// an accepted one that loaded other assignments than the controller
// storage loads from the same body, a crash, a sanitizer report or a hang.
// The same bytes then go to the clipboard as a multiparameter document and
// into the multiparameter editor's paste: a refused paste that changed any
// multiparameter is a fault too.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/exception.h"
#include "effect/controller_editor.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "effect/multi_parameter_editor.h"
#include "core/clipboard.h"
#include "core/memory_block.h"
#include "midi/multi_parameter_lock.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "plugin/edition.h"
#include "tests/effect/plain_state_product.h"
#include "tools/fuzz/headless_environment.h"

namespace {

// Aborting rather than throwing matters here: several calls sit inside or next to handlers for
// NuException, and a finding must never be mistaken for a refusal. The process ends at once, so
// libFuzzer keeps the input that led here.
[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "multiparameter_windows_fuzz: %s\n", what);
    std::abort();
}

// One object serves both instances, so the window's plugin and the reference cannot differ by
// edition.
const NuEdition& Edition() {
    static const NuEdition edition{10, true, true, true};
    return edition;
}

// The parameter count is a static of the product class, so it is set before Initialize is handed
// that product's dispatch function. A missing product aborts during set-up, before any input is
// judged. The caller receives a raw pointer and keeps it for the life of the process.
NuKorvellAudioEffectPlugin* MakePlugin() {
    NuPlainStateProduct::parameterCount = 3;
    auto* plugin = new NuKorvellAudioEffectPlugin(Edition());
    plugin->Initialize(NuString("TonalignLinearPhase"), NuString("Korvell"), &NuDispatchTestProduct<NuPlainStateProduct>,
                       NuAudioEffectPluginToAudioPluginAdapter::EditorSize{800, 560});
    if (plugin->GetProduct() == nullptr)
        Fault("no product");
    return plugin;
}

// Every field of both lists, enabled or not, and the switches.
std::string Records(NuMIDIControllers& c) {
    // The text serves only for equality tests, so its layout is free to change as long as both
    // sides come from this function. A field added to either record type has to be added here too,
    // or changes to it go unnoticed.
    std::string text;
    for (int32_t i = 0; i < NuMIDIControllers::kRecordCount; ++i) {
        const NuControllerRecord& r = c.GetController(i);
        text += std::to_string(r.enabled.load()) + NuToStdString(r.parameterName) + std::to_string(r.parameterIndex.load()) +
                std::to_string(r.value.load()) + std::to_string(r.maxValue.load()) + std::to_string(r.range.load()) +
                std::to_string(r.rangeMode.load()) + std::to_string(r.invert.load()) + std::to_string(r.channel.load()) +
                std::to_string(r.controller.load()) + ";";
        const NuNoteControllerRecord& n = c.GetNoteController(i);
        text += std::to_string(n.enabled.load()) + NuToStdString(n.parameterName) + std::to_string(n.parameterIndex.load()) +
                std::to_string(n.value.load()) + std::to_string(n.maxValue.load()) + std::to_string(n.mode.load()) +
                std::to_string(n.channel.load()) + std::to_string(n.note.load()) + ";";
    }
    text += std::to_string(c.GetControllersEnabled()) + std::to_string(c.GetNoteControllersEnabled()) +
            std::to_string(c.GetTriggerEnabled()) + std::to_string(c.GetTriggerController()) +
            std::to_string(c.GetTriggerChannel());
    return text;
}

// The stored form of all four multiparameters.
std::string MultiParameters(NuKorvellAudioEffectPlugin& plugin) {
    std::string text;
    // Held across all four stores, so the snapshot is taken under one lock. Callers must have let
    // go of their own guard first, as PasteIntoEditor does by closing its scope.
    NuMultiParameterLockGuard guard;
    for (int32_t i = 0; i < 4; ++i) {
        NuXMLItem item(NuString("MultiParameter"));
        // A context made with true writes the object into the item; with false it reads the item
        // back. Comparing the saved text covers whatever Store writes, without naming the fields
        // here.
        plugin.GetMultiParameter(i)->Store(NuStoreContext(true, &item));
        NuMemoryStream stream;
        item.Save(stream, true);
        text.append(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetLength()));
    }
    return text;
}

// Two entries in Banks mode, as a user would have left the first one.
void SetUpMultiParameter(NuMultiParameter& multi) {
    // The lock lasts until this function returns; the Environment constructor takes it again for
    // its own Store.
    NuMultiParameterLockGuard guard;
    multi.SetName(NuString("Sweep"));
    multi.SetMode(kMultiParameterBanks);
    multi.SetBankCount(3);
    NuMultiParameterEntry& first = multi.GetFirstEntry();
    first.enabled = true;
    first.parameterIndex = 1;
    // The second entry is added only when it is missing, so a repeated call does not grow the
    // list. Its bank 1, the middle one of the three set above, gets a value of its own.
    if (multi.GetEntryCount() < 2) {
        NuMultiParameterEntry* second = multi.AddEntry();
        second->parameterIndex = 2;
        second->banks[1] = 0.75f;
    }
}

// Loads the saved starting state over the current one. The load works on a copy because the
// context takes a pointer to a mutable item, and the baseline has to stay the same for every later
// input.
void Reset(NuMIDIControllers& c, const NuXMLItem& baseline) {
    NuXMLItem start(baseline);
    NuStoreContext load(false, &start);
    c.StoreControllers(load);
}

// Both instances start alike: switches, three assignments, and a window,
// which names the unnamed ones.
void SetUp(NuKorvellAudioEffectPlugin& plugin) {
    NuMIDIControllers& c = plugin.GetMIDIControllers();
    c.SetControllersEnabled(true);
    c.SetTriggerEnabled(true);
    c.SetTriggerController(64);
    // Slots 0, 5 and 31 get controllers 10, 15 and 41. The note records of the same slots are only
    // switched on, their other fields staying at the defaults.
    for (int32_t i : {0, 5, 31}) {
        c.GetController(i).enabled = true;
        c.GetController(i).controller = 10 + i;
        c.GetNoteController(i).enabled = true;
    }
}

// The constructor's order matters. Both plugins get the same assignments first, then each gets a
// settings window, since opening one fills in missing names; without the second window the record
// comparison at the end would differ. The baseline is saved after the first window opens, so it
// holds those names and every reset restores them.
struct Environment : NuFuzzHeadlessEnvironment {
    Environment() : NuFuzzHeadlessEnvironment("multiparameter-windows") {
        plugin = MakePlugin();
        reference = MakePlugin();
        SetUp(*plugin);
        SetUp(*reference);
        window = new NuAudioEffectPluginToAudioPluginAdapter::ControllerEditor(*plugin, 5, true);
        editor = new NuAudioEffectPluginToAudioPluginAdapter::MultiParameterEditor(0, *plugin->GetMultiParameter(0),
                                                                                   *plugin);
        {
            NuXMLItem item(NuString("MultiParameter"));
            SetUpMultiParameter(*plugin->GetMultiParameter(0));
            NuMultiParameterLockGuard guard;
            plugin->GetMultiParameter(0)->Store(NuStoreContext(true, &item));
            // The item is copied out, so the baseline outlives this block and can be loaded before
            // each paste.
            multiParameterBaseline = item;
        }
        referenceWindow = new NuAudioEffectPluginToAudioPluginAdapter::ControllerEditor(*reference, 5, true);
        NuStoreContext save(true, &baseline);
        plugin->GetMIDIControllers().StoreControllers(save);
        if (Records(plugin->GetMIDIControllers()) != Records(reference->GetMIDIControllers()))
            Fault("the instances start apart");
    }
    // Nothing here deletes these objects. They stay reachable through the static pointer in
    // TheEnvironment, so the leak check does not count them.
    NuKorvellAudioEffectPlugin* plugin = nullptr;
    NuKorvellAudioEffectPlugin* reference = nullptr;
    NuAudioEffectPluginToAudioPluginAdapter::ControllerEditor* window = nullptr;
    NuAudioEffectPluginToAudioPluginAdapter::ControllerEditor* referenceWindow = nullptr;
    NuAudioEffectPluginToAudioPluginAdapter::MultiParameterEditor* editor = nullptr;
    NuXMLItem baseline{NuString("preset")};
    NuXMLItem multiParameterBaseline{NuString("MultiParameter")};
};

// Built once, on the first input, because plugins and windows are too much to set up per run.
// State therefore carries over between inputs, and each test must first load its baseline.
Environment& TheEnvironment() {
    static Environment* environment = new Environment();
    return *environment;
}

}  // namespace

// The bytes as the clipboard's multiparameter document, pasted into the
// editor of the first multiparameter.
void PasteIntoEditor(Environment& environment, const uint8_t* data, size_t size) {
    NuMultiParameter& multi = *environment.plugin->GetMultiParameter(0);
    {
        // Only the first multiparameter is put back, as it is the editor's target. The inner scope
        // releases the lock before the snapshot below takes it.
        NuXMLItem start(environment.multiParameterBaseline);
        NuMultiParameterLockGuard guard;
        multi.Store(NuStoreContext(false, &start));
    }
    // Taken after the reset and over all four, so a refused paste that touched a neighbour of the
    // edited one is noticed as well.
    const std::string before = MultiParameters(*environment.plugin);
    {
        NuMemoryBlock* block = NuMemoryBlock::Create();
        block->GetBuffer().Assign(data, static_cast<uint32_t>(size));
        NuClipboard::SetData(NuClipboard::RegisterFormat(NuString(NuMultiParameter::ClipboardFormatName())), block);
        // Drops the reference held since Create, once the clipboard has been given the block.
        NuMemoryBlock::Release(block);
    }
    bool refused = false;
    try {
        environment.editor->OnPaste();
    } catch (const NuException&) {
        refused = true;
    }
    // Only a refusal by exception is judged; a paste that returns normally may change what it
    // likes.
    if (refused && MultiParameters(*environment.plugin) != before)
        Fault("a refused paste changed a multiparameter");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The limit of 1 MiB also keeps the casts of the size to 32 bits within range.
    if (size == 0 || size > (1u << 20))
        return 0;
    // Runs before the bytes are parsed, so input that is no XML at all still reaches the paste.
    PasteIntoEditor(TheEnvironment(), data, size);
    NuXMLItem body;
    try {
        NuMemoryStream stream;
        stream.AttachData(data, static_cast<int32_t>(size));
        // Load can refuse in two ways, by returning false or by throwing; both end the run, as
        // there is no body to load.
        if (!body.Load(stream))
            return 0;
    } catch (const NuException&) {
        return 0;
    }
    Environment& environment = TheEnvironment();
    NuMIDIControllers& c = environment.plugin->GetMIDIControllers();
    // Both instances go back to the same baseline, since the previous input may have changed
    // either. A setting the body leaves out then has the same value on both sides of the last
    // comparison.
    Reset(c, environment.baseline);
    Reset(environment.reference->GetMIDIControllers(), environment.baseline);
    const std::string before = Records(c);

    bool refused = false;
    try {
        environment.window->GetPresetManager().LoadPresetItem(body, environment.window);
    } catch (const NuException&) {
        refused = true;
    }
    if (refused) {
        if (Records(c) != before)
            Fault("a refused preset changed an assignment");
        return 0;
    }
    // The same plain body through the storage alone.
    if (!body.HasAttribute(NuString("compressed"))) {
        // The storage reads from a copy, leaving the body as parsed.
        NuXMLItem copy(body);
        NuStoreContext load(false, &copy);
        environment.reference->GetMIDIControllers().StoreControllers(load);
        if (Records(c) != Records(environment.reference->GetMIDIControllers()))
            Fault("the window loaded other assignments than the storage");
    }
    return 0;
}
