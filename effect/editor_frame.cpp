/*
 * Builds the editor's frame: the caption buttons at the top, a page for the product's own
 * controls, and a panel of host parameters. CreateEditorContents leads to CreateEditor, which runs
 * CreateTopBar first because the container it returns is the parent of the areas that follow. The
 * parameter panel gets its records through the product host, and the product's page is filled at
 * the very end. One pointer is shared by all editors of the process: the preset bar's builder,
 * which has to be installed before an editor is created if that editor is to have the bar.
 */
#include "effect/editor_frame.h"

#include <atomic>

#include "core/content_data.h"
#include "core/exception.h"
#include "core/module.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "effect/plugin_parameters_ext.h"
#include "ui/controls/container.h"
#include "ui/window/caption_button.h"
#include "ui/window/control.h"
#include "ui/window/layout.h"

namespace {

// Atomic, so that installing a builder on one thread and reading it on another needs no lock.
std::atomic<NuEffectPresetBarBuilder> gPresetBarBuilder{nullptr};

constexpr uint8_t kSingleLine = 24;
constexpr int32_t kBoldFont = 1;
constexpr int32_t kProductCaption = 2;

const char* const kPanicHelp =
    "<name>! button</name> resets the plugin state. You can use it to force to plugin to rereport latency to the "
    "host and to avoid any audio problems.<p>For example, some plugins having a look-ahead feature report the size "
    "of the look-ahead delay as latency, but this is unconvenient to be done everytime the look-ahead changes as it "
    "usually causes the playback to stop. So after you tweak the latency to a correct value, just click this button "
    "to make the track in time with other minimizing phasing artifacts caused by the look-ahead delay mixing with "
    "undelayed audio signal in your host.<p>Another example, if some malfunctioning plugin generates extremely high "
    "values for the input of this plugin, a potential filter in it may start generating very high values as well and "
    "as a result the playback will stop. You can just click this button to reset the plugin and the playback will "
    "start again.";

// Without a module instance the text is empty, so a control is still built and only lacks its
// help.
NuString Documentation(const char* name) {
    NuModule* module = NuGetModuleInstance();
    return module != nullptr ? module->LoadDocumentation(NuString(name)) : NuString();
}

}  // namespace

NuEffectPresetBarBuilder NuSetEffectPresetBarBuilder(NuEffectPresetBarBuilder builder) noexcept {
    // exchange stores the new builder and fetches the old one in a single step, so two callers at
    // the same time cannot both receive the same predecessor.
    return gPresetBarBuilder.exchange(builder);
}

NuEffectPresetBarBuilder NuGetEffectPresetBarBuilder() noexcept { return gPresetBarBuilder.load(); }

// --- The parameter panel.

NuAudioEffectPluginToAudioPluginAdapter::PluginParametersExt::PluginParametersExt(
    NuControl* parent, const NuString& identifier, NuAudioEffectPluginToAudioPluginAdapter* owner,
    const ParameterLists* lists)
    : NuPluginParameters(parent, identifier, false, false), owner_(owner), lists_(lists) {}

// Forwards a change in the panel to the automation adapter that the lists hold for this index; an
// index without an adapter is ignored.
void NuAudioEffectPluginToAudioPluginAdapter::PluginParametersExt::OnParameterChanged(int32_t index) {
    // A negative index must be turned away before the cast below, which would make 4294967295 out
    // of -1.
    if (lists_ == nullptr || index < 0)
        return;
    if (Adapter* adapter = lists_->Find(static_cast<uint32_t>(index)))
        adapter->SendAllAutomation();
}

// --- The frame.


void NuAudioEffectPluginToAudioPluginAdapter::CreateEditorContents(NuControl& editor) { CreateEditor(editor); }

// Returns the control in which the rest of the frame is to be built: the editor itself or, in the
// full edition, the panel of CreateActivePresetsEditor if it supplies one. The caption buttons go
// to the editor in both cases.
NuControl* NuAudioEffectPluginToAudioPluginAdapter::CreateTopBar(NuControl& editor) {
    editor.SetCaption(ProductName, kProductCaption);
    // The preset manager gets its owner and editor before the builder runs, because the builder
    // receives this adapter and builds the bar for that manager.
    presetManager_.SetOwner(this);
    presetManager_.SetEditorControl(&editor);
    if (NuEffectPresetBarBuilder builder = NuGetEffectPresetBarBuilder())
        if (NuCaptionButton* presets = builder(*this, editor))
            presets->SetText(Documentation("FPresets"));
    NuControl* container = &editor;
    if (IsFullEdition())
        if (NuControl* panel = CreateActivePresetsEditor(editor))
            container = panel;

    // The button reads and writes the plug-in's flag itself.
    static_assert(sizeof(bool) == sizeof(uint8_t), "the bypass flag is bound as a byte");
    // The button keeps the address of bypass_, so the adapter has to outlive it.
    auto* bypass = new NuCaptionButton(
        NuString("Bypass"), NuContentData::CreateFromString(NuTranslate(NuString("Bypass")), kSingleLine), false,
        reinterpret_cast<uint8_t*>(&bypass_));
    // The flag is added to those the button already has; plain assignment would drop them. The
    // cast is needed because the OR yields an int.
    bypass->SetButtonFlags(static_cast<uint8_t>(bypass->GetButtonFlags() | NuCaptionButton::kSwitching));
    bypass->click.AddMethodHandler(this, &NuAudioEffectPluginToAudioPluginAdapter::OnBypassChange);
    editor.AddStateObject(bypass);
    bypassButton_ = bypass;

    NuContentDataRef panicContent = NuContentData::CreateFromString(NuString("!"), kSingleLine);
    // MakeUnique comes before the change of font, so that bold applies to this button's content
    // and not to other holders of the same content.
    panicContent.MakeUnique().SetFont(kBoldFont);
    auto* panic = new NuCaptionButton(NuString("Panic"), panicContent, false);
    panic->SetText(NuTranslate(NuString(kPanicHelp)));
    panic->click.AddMethodHandler(this, &NuAudioEffectPluginToAudioPluginAdapter::OnPanic);
    editor.AddStateObject(panic);
    panicButton_ = panic;
    return container;
}

// The order of the steps matters: a container exists before its contents, the parameter table is
// in the host before the panel asks for its parameters, and the automation adapters connect once
// the panel has been set up.
void NuAudioEffectPluginToAudioPluginAdapter::CreateEditor(NuControl& editor) {
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::CreateEditor", [&]() {
        NuControl* container = CreateTopBar(editor);

        // The product's page takes every pixel of height that the host
        // parameters do not need.
        auto* user = new NuContainer(container, NuString("UserControls"), false);
        (new NuLayoutTopFill(container))->AddControl(user);

        auto* parameters = new NuContainer(container, NuString("PluginParametersContainer"), false);
        container->SetClientControl(parameters);

        auto* panel = new PluginParametersExt(parameters, NuString("MainPluginParameters"), this, &parameterLists_);
        pluginParameters_ = panel;
        panelSlot_ = panel;
        parameters->SetClientControl(panel);
        // Both are needed for the table: the product supplies the parameter descriptions and the
        // host carries the finished records to the panel.
        if (host_ != nullptr && product_ != nullptr) {
            // The records live as long as the adapter; the panel binds them
            // through the product host.
            NuPluginInformation& information = product_->GetInformation();
            // The host receives the address of a table inside editorRecords_, so Build has to fill
            // it first.
            editorRecords_.Build(information.parameters, ProductName, editorMode_, &information.parameterGroup);
            host_->SetParameterTable(&editorRecords_.GetTable());
        }
        // This also runs when the table was not built, so host_ and product_ can be null in these
        // two calls.
        panel->SetParameters(host_, false);
        panel->SetProduct(product_);

        // Only the full edition has these buttons; they are docked at the bottom of the parameter
        // area, next to the panel that is its client control.
        if (IsFullEdition()) {
            auto* multi = new NuContainer(parameters, NuString("MultiParameters"), false);
            (new NuLayoutBottom(parameters))->AddControl(multi);
            CreateMultiParameterButtons(*multi);
        }
        // Entries of the list can be null and are skipped.
        for (int32_t i = 0; i < automationAdapters_.GetCount(); ++i)
            if (automationAdapters_[i] != nullptr)
                automationAdapters_[i]->ConnectEvents();
        // The product's own page goes last, over the finished frame.
        if (product_ != nullptr)
            product_->CreateEditorContents(static_cast<void*>(static_cast<NuControl*>(user)));
    });
}
