/*
 * Sets an adapter up around its product, tears it down again, and routes calls between host,
 * product and editor. The constructor only wires events, meters and multiparameters; Initialize
 * then creates the product, wraps its parameters and loads the default settings. From there MIDI
 * input goes to the plug-in base and on to the controller records, while the product calls back
 * through numbered codes that end in HandleProductCall. The product pointers stay null when
 * creation fails, so the methods that use them test them first. The meter slots are shared with
 * the audio thread, and SetMeter waits for a running pass before it returns.
 */
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"

#include <thread>

#include "core/exception.h"
#include "core/scoped_lock.h"
#include "effect/multi_parameter_buttons.h"
#include "effect/parameter_base_custom.h"
#include "midi/multi_parameter_host_parameter.h"
#include "effect/plugin_parameters_ext.h"
#include "effect/plugin_system.h"
#include "plugin/midi_processor.h"
#include "presets/preset_manager_base.h"
#include "ui/window/control.h"

namespace {

// Current and previous value both start at 0, so the first edge test compares equal values and a
// new instance does not step its presets.
void SetUpTrigger(NuPluginParameterDefinition& trigger, const char* name) {
    trigger.kind = NuPluginParameterDefinition::kKindFloat;
    trigger.name = NuString(name);
    trigger.minimum = 0.0;
    trigger.maximum = 1.0;
    trigger.defaultValue = 0.0;
    trigger.value = 0.0;
    // The previous value of the edge test.
    trigger.processingValue = 0.0;
}

}  // namespace

// No product exists yet: host_ and product_ stay null until Initialize. In a reduced edition
// meters_ and the four multiParameters_ stay null as well, which is why later code tests them
// before use.
NuAudioEffectPluginToAudioPluginAdapter::NuAudioEffectPluginToAudioPluginAdapter(const NuEdition& edition)
    : fullEdition_(edition.multiParameters),
      controllers_(*this, &NuAudioEffectPluginToAudioPluginAdapter::OnControllerPresetStep, this) {
    if (fullEdition_) {
        meters_ = std::make_unique<MeterGroup>();
        // Each slot starts on the layer's own feed, so the audio thread finds a meter there before
        // any editor is opened. The release store pairs with the acquire load in MeterGroup::Take.
        for (int32_t i = 0; i < 4; ++i)
            meters_->meters[i].store(&meters_->feeds.feeds[i], std::memory_order_release);
        meters_->feeds.state.repaintQueue = &meters_->invalidator;
        // Each refresh repaints only the bars and boxes that changed (the
        // meters mark them), not the axes and names around them.
        meters_->invalidator.SetRepaintsPending(false);
        meters_->invalidator.GetInvalidateEvent().AddMethodHandler(
            this, &NuAudioEffectPluginToAudioPluginAdapter::OnMetersRepaint);
        // Held by raw pointer; the destructor deletes them.
        for (int32_t i = 0; i < kMultiParameterCount; ++i)
            multiParameters_[i] = new NuEffectMultiParameter(*this, i);
        // Lets learning multiparameters record what the MIDI dispatch sets, so it is needed only
        // where multiparameters exist.
        controllers_.SetAppliedFunction(&NuAudioEffectPluginToAudioPluginAdapter::OnControllerApplied, this);
    }
    SetUpTrigger(presetTriggerPrevious_, "Preset trigger - previous");
    SetUpTrigger(presetTriggerNext_, "Preset trigger - next");
    presetStepEvent_.AddMemberHandler(this, &NuAudioEffectPluginToAudioPluginAdapter::OnPresetStep);
    namesEvent_.AddMethodHandler(this, &NuAudioEffectPluginToAudioPluginAdapter::UpdateMultiParameterNames);
    activePresetsEvent_.AddMethodHandler(this,
                                         &NuAudioEffectPluginToAudioPluginAdapter::ShowActivePresetsAfterLoading);
    processingInitialisedEvent_.AddMemberHandler(this,
                                                 &NuAudioEffectPluginToAudioPluginAdapter::OnProcessingInitialised);
    controllers_.GetRecordsChangedCallback().AddMethodHandler(
        this, &NuAudioEffectPluginToAudioPluginAdapter::OnControllerParameterChanged);
}

// The order matters: the editor and the windows go first because they point at records and
// parameters, then the adapters, then the product. The multiparameters go last, since their host
// parameters sit in the adapter list and call into them.
NuAudioEffectPluginToAudioPluginAdapter::~NuAudioEffectPluginToAudioPluginAdapter() {
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::~NuAudioEffectPluginToAudioPluginAdapter", [&]() {
        // host_ is null when Initialize failed or was never called.
        if (host_ != nullptr)
            DestroyEditor();
        // The MIDI settings window works on the records, which go with the
        // members.
        DeleteCurrentWindow();
        DeleteMultiParameterEditors();
        ClearAutomationAdapters();
        // Releases the product.
        delete host_;
        // Both pointers are cleared together, because product_ was obtained from the host object
        // just deleted.
        host_ = nullptr;
        product_ = nullptr;
    });
    // Events still queued must not reach a half-destroyed instance.
    presetStepEvent_.ClearQueue();
    processingInitialisedEvent_.ClearQueue();
    namesEvent_.ClearQueue();
    activePresetsEvent_.ClearQueue();
    // Outside the boundary above, so the multiparameters are freed even if a step in there threw.
    for (NuMultiParameter*& multiParameter : multiParameters_) {
        delete multiParameter;
        multiParameter = nullptr;
    }
    activePresets_.FreeAll();
}

// Plain function with a context pointer; the context is the this pointer handed over in the
// constructor.
void NuAudioEffectPluginToAudioPluginAdapter::OnControllerPresetStep(void* context, int32_t step) {
    static_cast<NuAudioEffectPluginToAudioPluginAdapter*>(context)->RequestPresetStep(step);
}

void NuAudioEffectPluginToAudioPluginAdapter::OnControllerApplied(void* context, int32_t index, double value) {
    static_cast<NuAudioEffectPluginToAudioPluginAdapter*>(context)->RecordControllerMove(index, value);
}

// The base handles the event before the records see it. Its answer alone is returned, so a
// controller that only a record uses is not reported as handled.
bool NuAudioEffectPluginToAudioPluginAdapter::ProcessMIDIController(int32_t time, double position, uint8_t channel,
                                                                    uint8_t controller, double value) {
    const bool handled = NuAudioPlugin::ProcessMIDIController(time, position, channel, controller, value);
    controllers_.OnMIDIController(channel, controller, value);
    return handled;
}

// The records get channel and value only; the note goes no further than the base.
void NuAudioEffectPluginToAudioPluginAdapter::ProcessAftertouch(int32_t time, double position, uint8_t channel,
                                                                uint8_t note, double value) {
    NuAudioPlugin::ProcessAftertouch(time, position, channel, note, value);
    controllers_.OnAftertouch(channel, value);
}

void NuAudioEffectPluginToAudioPluginAdapter::ProcessPitchBend(int32_t time, double position, uint8_t channel,
                                                               double value) {
    NuAudioPlugin::ProcessPitchBend(time, position, channel, value);
    controllers_.OnPitchBend(channel, value);
}

void NuAudioEffectPluginToAudioPluginAdapter::ProcessNote(NuMIDINoteEvent& event) {
    NuAudioPlugin::ProcessNote(event);
    controllers_.OnNote(event);
}

// Runs behind an exception boundary, so a throw ends the set-up at that step and does not reach
// the caller. The host object and the product are stored only once both exist; a failure before
// that leaves both members null.
void NuAudioEffectPluginToAudioPluginAdapter::Initialize(const NuString& productName, const NuString& makerName,
                                                         NuPluginInterfaceFunction productInterface,
                                                         const EditorSize& editorSize) {
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::Initialize", [&]() {
        NuPluginSystem system;
        NuAudioEffectPluginHost* host = nullptr;
        // The this pointer is converted to void* from exactly this class. With two base classes, a
        // pointer to one of them could hold a different address, and the cast back in
        // OnProductCall relies on the same type.
        if (NuAudioEffectPluginHost::Create(static_cast<void*>(this), productName, productInterface, &host) != 0 ||
            host == nullptr)
            throw NuException(NuTranslate(NuString("Error creating plugin.")), kNuErrorGeneral);
        NuAudioEffectPlugin* product = static_cast<NuAudioEffectPlugin*>(host->GetObject());
        if (product == nullptr) {
            // host_ is not set yet, so the destructor would not find this object; it has to be
            // deleted here.
            delete host;
            throw NuException(NuTranslate(NuString("Error creating plugin.")), kNuErrorGeneral);
        }
        host_ = host;
        product_ = product;

        editorSize_ = editorSize;
        SetEditorSize(editorSize.width, editorSize.height);
        ProductName = productName;
        VendorName = makerName;
        NuPluginInformation& information = *host_->GetInformation();
        // Surround in the plug-in configuration offers eight channels per
        // bus to the host from the instance's creation on.
        SetChannelNames(information.inputBusCount, IsSurroundEnabled() != 0);
        // Combined with the earlier value, so a flag that is already set is kept even if the
        // product does not report a meter.
        productMeter_ = productMeter_ || (information.flags2 & NuPluginInformation::kProductMeter) != 0;

        // One function serves codes 4 to 7; HandleProductCall tells them apart by the operation
        // number.
        for (int32_t operation = 4; operation <= 7; ++operation)
            host_->SetHandler(operation, &NuAudioEffectPluginToAudioPluginAdapter::OnProductCall);
        if (information.midiReceiver != nullptr) {
            information.midiReceiver->channelMask = 0xFFFFFFFFu;
            AddReceiver(information.midiReceiver);
        }

        // Product parameters come first, then multiparameters, MIDI controllers and the two preset
        // triggers. UpdateParameterIndices follows the last of them, so that it covers the whole
        // list.
        CreateAutomationAdapters();

        presetManager_.SetOwner(this);
        presetManager_.SetCategory(productName);
        LoadProgramList(presetManager_.GetPresetFilePath());

        if (fullEdition_)
            CreateMultiParameterParameters();
        CreateMIDIControllerParameters();
        CreateCustomParameter(&presetTriggerPrevious_, NuString(), kPresetTriggerOrder);
        CreateCustomParameter(&presetTriggerNext_, NuString(), kPresetTriggerOrder);
        UpdateParameterIndices();

        editorMode_ = GetEditorMode();
        // The result is passed on inverted: when no default settings were loaded,
        // SetUpActivePresets receives true. It comes after the load so that it can build on the
        // loaded state.
        const bool defaultsLoaded = LoadDefaultSettings();
        if (fullEdition_)
            SetUpActivePresets(!defaultsLoaded);
        UpdateMaxBufferSize();
    });
}

// Static because the product interface takes a plain function; the instance is recovered from the
// owner given to Create. A call without host or owner is dropped.
void NuAudioEffectPluginToAudioPluginAdapter::OnProductCall(NuPluginHost* host, int64_t operation,
                                                            NuPluginCallArguments* arguments) {
    (void)arguments;
    if (host == nullptr || host->GetOwner() == nullptr)
        return;
    static_cast<NuAudioEffectPluginToAudioPluginAdapter*>(host->GetOwner())->HandleProductCall(operation);
}

// Code 4 removes the temporary adapters, 5 reports a changed parameter set, 6 reconnects adapter
// events and 7 updates the buffer size. Other codes are ignored.
void NuAudioEffectPluginToAudioPluginAdapter::HandleProductCall(int64_t operation) {
    switch (operation) {
    case 4:
        NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::DestroyTemporaryAutomationAdapters", [&]() {
            // The lists must not keep pairs of adapters about to be deleted.
            parameterLists_.RemoveTemporary();
            DestroyTemporaryAutomationAdapters();
            // The list is shorter now, so the remaining adapters need their indices worked out
            // again.
            UpdateParameterIndices();
        });
        break;
    case 5:
        NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::OnPluginParametersChanged",
                        [&]() { OnPluginParametersChanged(); });
        break;
    case 6:
        // Products with a fixed parameter set have nothing to reconnect.
        if (dynamicParameters_) {
            NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::ConnectEvents", [&]() {
                for (int32_t i = 0; i < automationAdapters_.GetCount(); ++i)
                    automationAdapters_[i]->ConnectEvents();
            });
        }
        break;
    case 7:
        UpdateMaxBufferSize();
        break;
    default:
        break;
    }
}

// The editor update work is stopped before the list is touched, so it cannot meet an adapter that
// is being deleted. The lookup lists go next, because they hold plain pointers to the same
// adapters.
void NuAudioEffectPluginToAudioPluginAdapter::ClearAutomationAdapters() {
    StopEditorUpdateThread();
    NuGuardBoundary("ClearAutomationAdapters", [&]() {
        parameterLists_.Clear();
        // Going from the end means RemoveAt takes the last entry and shifts no others. Each
        // adapter leaves the list before it is deleted, so the list never holds a dangling
        // pointer.
        for (int32_t i = automationAdapters_.GetCount() - 1; i >= 0; --i) {
            Adapter* adapter = automationAdapters_[i];
            automationAdapters_.RemoveAt(i);
            // An adapter without the owned mark belongs to someone else and is only taken off the
            // list.
            if (adapter != nullptr && adapter->owned)
                delete adapter;
        }
        automationAdapters_.Free();
        totalParameterCount_ = 0;
        visibleParameterCount_ = 0;
        interpolationTable_.Free();
        interpolatedIndices_.Free();
    });
}

// Works without an editor, without a product and in a reduced edition; each part is skipped when
// its object is absent.
void NuAudioEffectPluginToAudioPluginAdapter::ActualiseAfterLoading() {
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::ActualiseAfterLoading", [&]() {
        if (NuControl* editor = GetEditor())
            editor->Relayout();
        // The panel's records take the loaded values (queued for the
        // user-interface thread).
        if (host_ != nullptr)
            host_->NotifyParametersChanged();
        if (fullEdition_)
            ActualiseActivePresetsAfterLoading();
    });
}

bool NuAudioEffectPluginToAudioPluginAdapter::GetPresetName(NuXMLItem& element, NuContentData& content,
                                                            NuControl* window) {
    return NuPresetManagerBase::GetPresetName(element, content, window);
}

bool NuAudioEffectPluginToAudioPluginAdapter::SavePreset(NuXMLItem& element, int32_t presetCount, NuControl* owner,
                                                         bool doNotAsk) {
    // The name is settled before any settings are written, so a cancelled question ends here
    // without storing them.
    if (!NuPresetManagerBase::AskPresetName(element, presetCount, owner, doNotAsk))
        return false;
    // The first argument chooses the direction: true saves into the element, while LoadPreset
    // passes false to read from it.
    NuStoreContext context(true, &element);
    StoreSettings(context);
    return true;
}

bool NuAudioEffectPluginToAudioPluginAdapter::LoadPreset(NuXMLItem& element, NuControl* owner) {
    (void)owner;
    NuStoreContext context(false, &element);
    // A load that did not complete is no applied preset: the caller must
    // not make it current or report it.
    const bool completed = StoreSettings(context);
    // Sent even after an incomplete load, since some parameters may already have changed and the
    // host should show their present values.
    SendAllParameterValues();
    return completed;
}

// A reduced edition answers false, meaning no switch ramp runs, without looking at the array of
// null pointers.
bool NuAudioEffectPluginToAudioPluginAdapter::RunMultiParameterSwitches() {
    return fullEdition_ && NuMultiParameter::CheckSwitches(multiParameters_, kMultiParameterCount);
}

void NuAudioEffectPluginToAudioPluginAdapter::CreateMultiParameterParameters() {
    for (NuMultiParameter* multiParameter : multiParameters_)
        if (multiParameter != nullptr) {
            // Read before the parameters are created, to tell a first call from a repeated one. On
            // a repeat the handlers are already attached; adding them again would run them twice
            // for one change.
            const bool made = multiParameter->GetHostParameter() != nullptr;
            multiParameter->CreateHostParameters();
            if (made)
                continue;
            // The display side: the buttons and the editor follow host
            // changes on the user-interface thread.
            multiParameter->GetHostParameter()->onChange.AddMethodHandler(
                this, &NuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterParameterUpdate);
            // Every host row: the first entry's fields, the switch time and
            // the rows of entries 1 to 3.
            for (int32_t i = 1; i < NuMultiParameter::GetFieldParameterCount(); ++i)
                if (NuMultiParameterHostParameter* field = multiParameter->GetFieldParameter(i))
                    field->onChange.AddMethodHandler(
                        this, &NuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterFieldUpdate);
        }
}

void NuAudioEffectPluginToAudioPluginAdapter::CreateMIDIControllerParameters() {
    controllers_.CreateControllerParameters();
}

void NuAudioEffectPluginToAudioPluginAdapter::Reset() {
    if (product_ != nullptr)
        product_->Reset();
}

// Reports at least one channel: a base count of 0 becomes 1, while 2 stays 2. The three functions
// below keep the same lower limit.
int32_t NuAudioEffectPluginToAudioPluginAdapter::GetProductInputChannels() {
    const int32_t channels = NuAudioPlugin::GetProductInputChannels();
    return channels < 1 ? 1 : channels;
}

int32_t NuAudioEffectPluginToAudioPluginAdapter::GetProductOutputChannels() {
    const int32_t channels = NuAudioPlugin::GetProductOutputChannels();
    return channels < 1 ? 1 : channels;
}

int32_t NuAudioEffectPluginToAudioPluginAdapter::GetPathInputChannels() {
    const int32_t channels = NuAudioPlugin::GetPathInputChannels();
    return channels < 1 ? 1 : channels;
}

int32_t NuAudioEffectPluginToAudioPluginAdapter::GetPathOutputChannels() {
    const int32_t channels = NuAudioPlugin::GetPathOutputChannels();
    return channels < 1 ? 1 : channels;
}

// Capped by what the product accepts: 3 buses from the base with a product maximum of 2 give 2.
// Without a product the base count stands.
int32_t NuAudioEffectPluginToAudioPluginAdapter::GetInputBusCount() {
    const int32_t buses = NuAudioPlugin::GetInputBusCount();
    if (host_ == nullptr || host_->GetInformation() == nullptr)
        return buses;
    const int32_t limit = host_->GetInformation()->maximumInputBusCount;
    return buses > limit ? limit : buses;
}

void NuAudioEffectPluginToAudioPluginAdapter::InvalidateEditor() {
    if (NuControl* editor = GetEditor())
        editor->Invalidate();
}

// Falls back to 0 while there is no product, as do the next two functions.
int32_t NuAudioEffectPluginToAudioPluginAdapter::GetProcessingLatency() {
    return product_ != nullptr ? product_->GetLatency() : 0;
}

int32_t NuAudioEffectPluginToAudioPluginAdapter::GetTailLength() {
    return product_ != nullptr ? product_->GetTailSize() : 0;
}

double NuAudioEffectPluginToAudioPluginAdapter::GetMaxProcessingRate() {
    return product_ != nullptr ? product_->GetMaxSampleRate() : 0.0;
}

void NuAudioEffectPluginToAudioPluginAdapter::BeforeEditorDestroyed(NuControl& editor) {
    // The product is told first, while the editor and its controls still exist.
    if (product_ != nullptr)
        NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::BeforeEditorDestroyed",
                        [&]() { product_->OnEditorDestroyed(&editor); });
    NuAudioPlugin::BeforeEditorDestroyed(editor);
    // Nothing may point into the editor that goes; the panel lets go of
    // the product host first, which may go before the editor's controls.
    if (pluginParameters_ != nullptr)
        pluginParameters_->ClearParameters();
    pluginParameters_ = nullptr;
    // The pointers from here on refer to controls owned by the editor's tree, so they are cleared
    // and not deleted.
    ForgetMultiParameterButtons();
    bypassButton_ = nullptr;
    panicButton_ = nullptr;
    panelSlot_ = nullptr;
    metersPanel_ = nullptr;
    activePresetsPanel_ = nullptr;
    fullEditorPanel_ = nullptr;
    editCaptionButton_ = nullptr;
    editButton_ = nullptr;
    activePresetSelector_ = nullptr;
    activePresetControls_ = nullptr;
    for (int32_t i = 0; i < kMultiParameterCount; ++i) {
        activePresetKnobs_[i] = nullptr;
        activePresetSwitches_[i] = nullptr;
        SetPresetEditorControls(i, nullptr, nullptr);
    }
    if (meters_) {
        // The layer's own feeds stay: they reach no control.
        for (int32_t i = 0; i < 4; ++i)
            if (meters_->meters[i].load(std::memory_order_acquire) != &meters_->feeds.feeds[i])
                SetMeter(static_cast<MeterKind>(i), nullptr);
        meters_->invalidator.SetControl(nullptr);
    }
}

// Closing also removes the modeless windows, which are separate from the editor and would
// otherwise stay open without it.
void NuAudioEffectPluginToAudioPluginAdapter::SetEditorOpen(bool open) {
    NuAudioPlugin::SetEditorOpen(open);
    editorOpenCopy_ = open;
    if (!open) {
        DeleteCurrentWindow();
        DeleteMultiParameterEditors();
        for (NuMultiParameter* multiParameter : multiParameters_)
            if (multiParameter != nullptr)
                multiParameter->CloseEditor();
    }
}

// Must not be called from inside a feeding pass: the wait would then never end, because the pass
// it waits for could not finish.
void NuAudioEffectPluginToAudioPluginAdapter::SetMeter(MeterKind kind, NuAdapterMeter* meter) noexcept {
    if (!meters_ || kind < 0 || kind >= 4)
        return;
    // The store comes before the wait. The other way round, a pass starting between the two could
    // still pick up the old meter.
    meters_->meters[kind].store(meter, std::memory_order_seq_cst);
    // A pass that began before the store may still feed the old meter.
    while (meters_->feeding.load(std::memory_order_seq_cst) != 0) {
        // Example: with one pass running, feeding is 1, so each turn adds 1 here and yields; when
        // the pass ends, feeding drops to 0 and the loop stops. The counter only informs, so
        // relaxed order is enough.
        meters_->passWaits.fetch_add(1, std::memory_order_relaxed);
        std::this_thread::yield();
    }
}

// Null for an unknown kind, for an emptied slot and in the reduced editions. The acquire load
// makes the meter's contents visible along with its pointer.
NuAdapterMeter* NuAudioEffectPluginToAudioPluginAdapter::GetMeter(MeterKind kind) const noexcept {
    return meters_ && kind >= 0 && kind < 4 ? meters_->meters[kind].load(std::memory_order_acquire) : nullptr;
}

void NuAudioEffectPluginToAudioPluginAdapter::SetMeterChannelWindow(int32_t first, int32_t count) noexcept {
    if (!meters_)
        return;
    meters_->firstChannel.store(first, std::memory_order_relaxed);
    // The shared state gets the same first channel, so the meter controls and the group agree on
    // where the window starts.
    meters_->feeds.state.firstChannel.store(first, std::memory_order_relaxed);
    // The count is held within 0 to kMeterChannels: 12 becomes 8 and -3 becomes 0.
    meters_->channelCount.store(count < 0 ? 0 : (count > kMeterChannels ? kMeterChannels : count),
                                std::memory_order_relaxed);
}
