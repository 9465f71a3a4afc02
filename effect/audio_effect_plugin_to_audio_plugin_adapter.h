#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/array.h"
#include "core/event.h"
#include "core/event_target.h"
#include "core/pointer_array.h"
#include "core/string.h"
#include "effect/adapter_meters.h"
#include "effect/peak_meter_feed.h"
#include "io/xml_item.h"
#include "midi/midi_controllers.h"
#include "midi/multi_parameter.h"
#include "plugin/audio_plugin.h"
#include "plugin/edition.h"
#include "plugin/parameters/parameter_base.h"
#include "plugin/plugin_parameter_records.h"
#include "plugin/product_protocol.h"
#include "presets/preset_manager.h"

class NuButton;
class NuCaptionButton;
class NuContentData;
class NuControl;
class NuWindow;
class ParameterBaseCustom;
class NuAudioEffectPluginToAudioPluginAdapter;

// Declared before the preset manager member below names it.
template <>
struct NuPresetOperations<NuAudioEffectPluginToAudioPluginAdapter>;

// Makes a product reached through the numeric product interface an
// NuAudioPlugin: owns the product host object (and through it the product),
// carries each host block to the product with the meters and the preset
// triggers around it, and turns the product's parameter descriptions into
// host parameters. Locks, wherever several are taken: processing (A),
// set-up / editor mutex (C), state (B, also the product's mutex). The audio
// thread only ever tries A and C.
class NuAudioEffectPluginToAudioPluginAdapter : public NuEventTarget, public NuAudioPlugin {
public:
    using Adapter = NuAudioPlugin::AutomationAdapter;
    using PresetStepEvent = NuEvent<NuOnItemParams<int32_t>, NuHandlerNoAdditionals>;
    using NotifyEvent = NuEvent<NuOnNotifyParams, NuHandlerNoAdditionals>;
    // Rows of the MIDI settings window's two assignment lists
    // (controller_list_items.h).
    class NuControllerListBoxItem;
    class NuNoteControllerListBoxItem;
    // The MIDI settings window (controller_editor.h).
    class ControllerEditor;
    // The editor of one multiparameter (multi_parameter_editor.h).
    class MultiParameterEditor;

    // One {product parameter index, adapter} pair of the parameter lists.
    struct ParameterListEntry {
        uint32_t index = 0;
        Adapter* adapter = nullptr;
    };
    // List k holds the indices with index mod 8 = k, sorted ascending.
    struct ParameterLists {
        static constexpr int32_t kListCount = 8;
        NuArray<ParameterListEntry> lists[kListCount];
        int32_t count = 0;

        void Clear() noexcept;
        void Insert(uint32_t index, Adapter* adapter);
        // Drops every pair of an adapter marked temporary.
        void RemoveTemporary() noexcept;
        // The adapter of a product parameter index; null when none.
        Adapter* Find(uint32_t index) const noexcept;
    };

    struct EditorSize {
        int32_t width = 0;
        int32_t height = 0;
    };

    static constexpr int32_t kVersion = 0x070A00;
    static constexpr int32_t kDefaultMaxLFOBlockSize = 32;
    static constexpr uint32_t kPresetTriggerOrder = 73;
    static constexpr int32_t kMeterChannels = 8;
    // In the third flags byte of a product parameter: the main output gain.
    static constexpr uint8_t kOutputGainFlag = 0x02;

    // Full editions carry the meters (and, from their own issues, the
    // multiparameters and active presets); reduced editions do not.
    explicit NuAudioEffectPluginToAudioPluginAdapter(const NuEdition& edition);
    ~NuAudioEffectPluginToAudioPluginAdapter() override;

    // Creates the product and builds the host parameters; failures end here
    // silently and leave an instance without a product.
    void Initialize(const NuString& productName, const NuString& makerName,
                    NuPluginInterfaceFunction productInterface, const EditorSize& editorSize);

    // --- The adapter's own operations.
    virtual void CreateAutomationAdapters();
    virtual void InitProcessing_LockedPart();
    // Outside the locks; empty here.
    virtual void InitProcessing_UnLockedPart();
    virtual void InitProcessingGUI();
    virtual bool UpdateMaxBufferSize();
    // Output side of one product block: the output and product meters.
    virtual void PrepareForProcessing(float** outputs, int32_t sampleCount);
    // Saves (context saving) or loads the settings of the instance; true
    // when the whole settings level completed. Failures end here silently.
    virtual bool StoreSettings(NuStoreContext& context);
    // What loading an element's settings reads, read ahead outside the
    // locks: the product's part, the MIDI controllers, the multiparameters.
    // Never throws; a part that could not be read is read when applied.
    struct PreparedSettings;
    struct PreparedSettingsDeleter {
        void operator()(PreparedSettings* prepared) const noexcept;
    };
    using PreparedSettingsPointer = std::unique_ptr<PreparedSettings, PreparedSettingsDeleter>;
    PreparedSettingsPointer PrepareSettingsLoad(NuXMLItem* item) noexcept;
    // Hands a prepared load to the next StoreSettings call that loads the
    // same element (on any thread); it loads without one otherwise. Returns
    // what a previous hand-over left unused.
    PreparedSettingsPointer HandPreparedSettings(PreparedSettingsPointer prepared) noexcept;
    // Controllers, multiparameters, active presets, current preset index.
    // With deferred (saving only), the elements of the MIDI lists and of
    // the multiparameters are only placed; the caller writes its copies
    // into them later. With prepared
    // (loading only), the parts read ahead are applied.
    void StoreStandardSettings(NuStoreContext& context, NuMultiParameter* const* deferred = nullptr,
                               PreparedSettings* prepared = nullptr);
    virtual bool GetPresetName(NuXMLItem& element, NuContentData& content, NuControl* window);
    virtual bool SavePreset(NuXMLItem& element, int32_t presetCount, NuControl* owner, bool doNotAsk);
    virtual bool LoadPreset(NuXMLItem& element, NuControl* owner);
    // The meters of the active presets editor (active_presets.cpp).
    virtual void InitProcessingActivePresets();
    virtual void InitProcessingActivePresetsGUI();

    // Input side of one product block: transport and input meters.
    void PrepareForProcessingInput(float** inputs, int32_t sampleCount);

    void ActualiseAfterLoading();
    // Stops the editor-update work and empties the adapter list.
    void ClearAutomationAdapters();

    // Builds the adapters of the product's lists. On a rebuild only the
    // dynamic lists get new adapters.
    void CreateAutomationAdapter(NuAudioEffectPluginHost* host, NuAudioEffectPlugin* product,
                                 ParameterLists& lists, NuParameterEditorMap** panelSlot,
                                 const NuString& prefix);
    // Wraps a record of the layer (kind 1 to 4) as a host parameter.
    ParameterBaseCustom* CreateCustomParameter(NuPluginParameterDefinition* record, const NuString& group,
                                               uint32_t order);
    // The product changed its parameter set (product-to-host code 5).
    void OnPluginParametersChanged();

    // A preset step (-1 previous, +1 next): queued for the user-interface
    // thread while the window system exists, else pending for the next block.
    void RequestPresetStep(int32_t step);
    void OnPresetStep(NuOnItemParams<int32_t>* params);

    // Multiplies the product's output gain by *factor (in dB: + 20 log10);
    // false without an output-gain parameter. Factors that are not finite
    // numbers above 0 change nothing.
    bool ApplyOutputGainCorrection(const double* factor);

    // Runs the product's reset operation.
    void Reset();

    // The parameter selector over the parent: one parameter among all of
    // them, in groups made of the parts of their identifiers. The chosen
    // index, 0 when confirmed without a row, -1 when cancelled. A
    // preselected index no parameter has throws "Unknown item to set."
    // before any window shows (parameter_selector.cpp).
    int32_t SelectParameter(NuControl* parent, int32_t preselected);

    // --- Active presets (active_presets.cpp); full editions only.
    // One entry of the list: the selector's text and the body as read
    // (hexadecimal zlib text of a settings element, decoded when loaded).
    struct NuActivePreset {
        NuString name;
        NuString data;
    };
    // The edition's active presets file in the maker's data folder.
    NuString GetActivePresetsFilePath();
    // Reads the list; with reset, active-preset mode on the first entry.
    void LoadActivePresetsFile(bool reset);
    // The "ActivePreset" element of the standard settings, both directions.
    void StoreActivePresets(NuStoreContext& context);
    // Loads the entry at the current index and enters active-preset mode.
    void LoadActivePreset();
    // Free controller records for the named multiparameters.
    void AssignMultiParameterControllers();
    // Off the user-interface thread (a host loading its state elsewhere)
    // only queued for that thread; there the editor shows the load at once.
    void ActualiseActivePresetsAfterLoading();
    // The queued part: the view and the selector show the loaded state.
    void ShowActivePresetsAfterLoading();
    // The meter channel window from the processed channel count, handed
    // to every meter with the meter sample rate.
    void SetUpMeterChannels();
    // The active presets editor's operations; nothing while it does not
    // exist.
    virtual bool HasActivePresetsEditor() const { return activePresetsPanel_ != nullptr; }
    // Shows the view the edit flag chooses; in active-preset mode the
    // controls of the named multiparameters are built again.
    virtual void ApplyActivePresetsEditMode();
    // The selector shows the current active preset again.
    virtual void ActualiseActivePresetSelector();
    // The controls of the named multiparameters on the controls panel.
    void BuildActivePresetControls();
    // Either edit button was clicked.
    void OnActivePresetsEditChange();
    void OnActivePresetsEditButtonClick();
    void OnActivePresetSelect();
    // Stable, by group name without regard to case and accents; ungrouped
    // ones first.
    static void SortMultiParametersByGroup(NuArray<NuMultiParameter*>& list);
    // The active presets panel's knob or switch of multiparameter 0 to 3;
    // null when it has none.
    NuControl* GetActivePresetKnob(int32_t index) const noexcept {
        return index >= 0 && index < kMultiParameterCount ? activePresetKnobs_[index] : nullptr;
    }
    NuControl* GetActivePresetSwitch(int32_t index) const noexcept {
        return index >= 0 && index < kMultiParameterCount ? activePresetSwitches_[index] : nullptr;
    }
    NuControl* GetActivePresetsPanel() const noexcept { return activePresetsPanel_; }
    NuControl* GetFullEditorPanel() const noexcept { return fullEditorPanel_; }
    NuCaptionButton* GetActivePresetsEditCaptionButton() const noexcept { return editCaptionButton_; }
    // The panel that holds the meters; null while no editor shows it.
    void SetMetersPanel(NuControl* panel) noexcept { metersPanel_ = panel; }
    NuControl* GetMetersPanel() const noexcept { return metersPanel_; }
    const NuArray<NuActivePreset*>& GetActivePresets() const noexcept { return activePresets_; }
    uint8_t GetActivePresetsEditFlag() const noexcept { return activePresetsEdit_; }
    void SetActivePresetsEditFlag(uint8_t flag) noexcept { activePresetsEdit_ = flag; }
    int32_t GetCurrentActivePreset() const noexcept { return currentActivePreset_; }
    void SetCurrentActivePreset(int32_t index) noexcept { currentActivePreset_ = index; }
    double GetMeterSampleRate() const noexcept { return meterSampleRate_; }
    // The meter group's channel window (0 without meters).
    int32_t GetShownMeterChannelCount() const noexcept {
        return meters_ ? meters_->channelCount.load(std::memory_order_relaxed) : 0;
    }
    int32_t GetProcessedMeterChannelCount() const noexcept { return processedMeterChannels_; }
    int32_t GetFirstMeterChannel() const noexcept {
        return meters_ ? meters_->firstChannel.load(std::memory_order_relaxed) : 0;
    }

    // --- Randomiser (randomizer.cpp). Each holds the three locks, ends
    // with a processing set-up and is an exception boundary. An amount that
    // is not a finite number changes nothing.
    virtual void GenerateRandomSettings(double amount);
    // The count the random preset was drawn from (squared for the multi
    // folder); 0 when nothing was loaded.
    virtual int32_t GenerateRandomSettingsSmart();
    // The named multiparameters only; nothing in the reduced editions.
    virtual void GenerateRandomSettingsForMultiParameters(double amount);

    // --- Gain compensation (gain_compensation_set.cpp).
    // Measures with the AGC for four seconds of audio (at once when it
    // runs already) and adds the measured correction to the output gain;
    // false when nothing was applied. Without a measurement (a window's
    // length of sound) the output gain stays and the "Error" box says so;
    // errors end in that box too.
    bool ComputeOptimalOutputGain(NuControl* owner);
    // The measurement the last correction took its factor from (the
    // compensation's starts and its heard sound then): that factor is in
    // the output gain, and the next correction needs a window's length of
    // sound more. On the user-interface thread only.
    struct SpentMeasurement {
        uint64_t starts = ~uint64_t{0};
        int64_t heardSoundSamples = 0;
    };
    SpentMeasurement& GetSpentMeasurement() noexcept { return spentMeasurement_; }
    // The compensation's starts at its last restart that came after
    // measured sound (a restart keeps that sound's gain, a set-up does not):
    // a measurement begun there is still settling rather than unheard.
    // Under the state lock.
    uint64_t GetSettlingStarts() const noexcept { return settlingStarts_; }

    // --- Host state (adapter_state.cpp).
    // Channel-mode names written into and read from a state.
    static NuString GetChannelModeStorageName(int32_t mode);
    // Mode of a stored name, case and accents ignored; 0 for any other.
    static int32_t FindChannelModeByStorageName(const NuString& name);
    // Decimal text read as far as its digits go, saturated to 32 bits.
    static int32_t ReadStateInteger(const NuString& text);
    // The channels one instance can process: 8 with surround enabled in the
    // plug-in configuration, else 2.
    int32_t GetChannelCapacity();

    // Editor frame handlers: the bypass button changed; the panic button
    // re-runs the processing set-up under all three locks.
    void OnBypassChange();
    void OnPanic();

    // --- Editor frame (editor_frame.cpp).
    // The host parameters' panel of the frame (plugin_parameters_ext.h).
    class PluginParametersExt;
    // Builds the frame in the editor window: caption, preset bar, bypass
    // and panic, "UserControls", the parameter panel and, in the full
    // editions, "MultiParameters". An exception boundary; the frame stays
    // as far as it was built. (The plug-in base's CreateEditor opens the
    // window itself, hence the editor argument.)
    using NuAudioPlugin::CreateEditor;
    void CreateEditor(NuControl& editor);
    // Caption, preset bar, active presets editor, bypass and panic; the
    // container the rest of the frame goes into.
    NuControl* CreateTopBar(NuControl& editor);
    // The panel the active presets editor returns as the frame container;
    // null while there is none (the frame then goes into the window).
    virtual NuControl* CreateActivePresetsEditor(NuControl& editor);
    // Fills the "MultiParameters" panel; empty until the buttons exist.
    virtual void CreateMultiParameterButtons(NuControl& panel);
    // The editor's contents: the frame alone.
    void CreateEditorContents(NuControl& editor) override;
    NuCaptionButton* GetBypassButton() const noexcept { return bypassButton_; }
    NuCaptionButton* GetPanicButton() const noexcept { return panicButton_; }
    PluginParametersExt* GetPluginParametersPanel() const noexcept { return pluginParameters_; }
    // A product parameter changed in the parameter panel: its adapter
    // sends all its values to the host. False when no adapter holds it.
    bool OnProductParameterChanged(uint32_t index);

    // --- NuAudioPlugin operations.
    // The adapter level of the host state, then StoreSettings.
    void Store(NuStoreContext& context) override;
    int32_t GetProductInputChannels() override;
    int32_t GetProductOutputChannels() override;
    int32_t GetPathInputChannels() override;
    int32_t GetPathOutputChannels() override;
    int32_t GetInputBusCount() override;
    void InvalidateEditor() override;
    void InitProcessing() override;
    int32_t GetProcessingLatency() override;
    int32_t GetTailLength() override;
    double GetMaxProcessingRate() override;
    void Process(float** inputs, float** outputs, int32_t sampleCount) override;
    void ProcessUpdate() override;
    // The multiparameter switch check and the sub-block limits.
    void BeginHostBlock(float** inputs, float** outputs, int32_t sampleCount, bool replacing) override;
    // The meter commit.
    void EndHostBlock(float** inputs, float** outputs, int32_t sampleCount, bool replacing) override;
    // The preset triggers and a pending preset step.
    void PrepareForProcessingOnce(float** inputs, float** outputs, int32_t sampleCount) override;
    // The product is told of each call's start (a mode switch it makes
    // then restarts the path), that the host stopped calling, and that the
    // path restarts.
    void BeginProcessingCall(int32_t sampleCount) override;
    bool IsProcessingRestartWaiting() override;
    void OnProcessingStopped() override;
    void RestartBeyondPath() override;
    void SetEditorOpen(bool open) override;
    // The editor is about to go: the product releases its page, and the
    // adapter forgets every pointer into it.
    void BeforeEditorDestroyed(NuControl& editor) override;

    // --- Access.
    bool IsFullEdition() const noexcept { return fullEdition_; }
    NuAudioEffectPluginHost* GetProductHost() const noexcept { return host_; }
    NuAudioEffectPlugin* GetProduct() const noexcept { return product_; }
    NuPresetManagerT<NuAudioEffectPluginToAudioPluginAdapter>& GetPresetManager() noexcept { return presetManager_; }
    const ParameterLists& GetParameterLists() const noexcept { return parameterLists_; }
    NuParameterEditorMap** GetPanelSlot() noexcept { return &panelSlot_; }
    int32_t GetMaxBlockLength() const noexcept { return maxBlockLength_; }
    int32_t GetMaxLFOBlockSize() const noexcept { return maxLFOBlockSize_; }
    static constexpr int32_t kAbsentMaxLFOBlockSize = 256;
    static constexpr int32_t kMaxLFOBlockSizeCeiling = 2048;
    // Clamped to 1 .. 2048: the length reaches the audio thread.
    void SetMaxLFOBlockSize(int32_t samples) noexcept {
        maxLFOBlockSize_ = samples < 1 ? 1 : (samples > kMaxLFOBlockSizeCeiling ? kMaxLFOBlockSizeCeiling : samples);
    }
    bool IsRampRunning() const noexcept { return rampRunning_; }
    int32_t GetVersion() const noexcept { return version_; }
    bool GetControllersEnabled() const noexcept { return controllers_.GetControllersEnabled(); }
    bool GetNoteControllersEnabled() const noexcept { return controllers_.GetNoteControllersEnabled(); }
    void SetControllersEnabled(bool on) noexcept { controllers_.SetControllersEnabled(on); }
    void SetNoteControllersEnabled(bool on) noexcept { controllers_.SetNoteControllersEnabled(on); }
    // The MIDI controller and note-controller records (also the controller
    // that steps through the presets).
    NuMIDIControllers& GetMIDIControllers() noexcept { return controllers_; }
    // Refreshes the four multiparameter buttons after a multiparameter's
    // mode, name, value or entries changed; nothing while the editor has no
    // multiparameter buttons.
    virtual void UpdateMultiParameterNames();

    // --- Multiparameter buttons (multi_parameter_buttons.cpp).
    // The slider or switch of one multiparameter and its editor's banks.
    void UpdateMultiParameterButton(int32_t index);
    // After a load, which may run on any thread under the plug-in's locks:
    // the panels refresh on the user-interface thread (at once without a
    // window system).
    void RequestMultiParameterNames();
    // A change of a multiparameter's value parameter, on the user-interface
    // thread.
    void OnMultiParameterParameterUpdate(NuOnNotifyParams* params);
    // A change of one of its host rows: the sliders and the open editors
    // actualise.
    void OnMultiParameterFieldUpdate(NuOnNotifyParams* params);
    void OnMultiParameterButtonMenu(NuOnClickParams* params);
    void OnMultiParameterCaptionClick(NuOnClickParams* params);
    void OnMultiParameterKnobChange(NuOnNotifyParams* params);
    void OnMultiParameterSwitchClick(NuOnClickParams* params);
    // Opens the editor of the multiparameter, or finishes its learning.
    void LFOEditor(int32_t index);
    // The active presets editor's own slider and switch of a multiparameter;
    // refreshed with the panel.
    void SetPresetEditorControls(int32_t index, NuControl* slider, NuButton* switchButton) noexcept;
    NuButton* GetMultiParameterCaption(int32_t index) const noexcept;
    NuControl* GetMultiParameterSlider(int32_t index) const noexcept;
    NuButton* GetMultiParameterSwitch(int32_t index) const noexcept;
    bool AreMultiParameterButtonsCreated() const noexcept { return buttonsCreated_ != 0; }
    // Sends to the host, then records the change into learning
    // multiparameters.
    void SendAutomationToHost(int32_t index, double value) override;
    // A parameter the MIDI dispatch has set: recorded into learning
    // multiparameters like automation, but never sent to the host. A
    // multiparameter skips its own host parameters, all skip the
    // controller records' fields.
    void RecordControllerMove(int32_t index, double value);
    // Multiparameter 0 to 3; null in the reduced editions.
    NuMultiParameter* GetMultiParameter(int32_t index) const noexcept {
        return index >= 0 && index < kMultiParameterCount ? multiParameters_[index] : nullptr;
    }

    // --- The multiparameter editors (multi_parameter_editor.cpp), one slot
    // per multiparameter. Storing one deletes the window held before.
    MultiParameterEditor* GetMultiParameterEditor(int32_t index) const noexcept {
        return index >= 0 && index < kMultiParameterCount ? multiParameterEditors_[index] : nullptr;
    }
    void SetMultiParameterEditor(int32_t index, MultiParameterEditor* editor) noexcept;
    void DeleteMultiParameterEditors() noexcept;
    // Clears the slot of the closing window (its index under key 0).
    void OnMultiParameterEditorClose(NuOnNotifyParams* params);

    // --- The MIDI settings window (controller_editor.cpp).
    // Replaces the current auxiliary window by a new MIDI settings window
    // and shows it, modeless; record (-1: none) is selected and, with
    // learn, learns. The editor argument is the plug-in's editor, which the
    // window does not use. An exception boundary.
    void OpenControllerEditor(NuControl* editor, int32_t record, bool learn);
    // Binds the named parameter to a controller assignment and opens the
    // window on it, learning. "Sorry, all controllers are already in use."
    // reaches the caller, before any window opens.
    void AttachMIDIController(const NuString& parameterName);
    // The open MIDI settings window; null once it closed or went.
    ControllerEditor* GetControllerEditor() const noexcept { return controllerEditor_; }
    NuWindow* GetCurrentWindow() const noexcept { return currentWindow_; }
    // Deletes the current auxiliary window when the adapter owns it.
    void DeleteCurrentWindow() noexcept;
    void OnControllerEditorClosed(NuOnNotifyParams* params);
    // A host write of an assignment's parameter.
    void OnControllerParameterChanged(NuOnNotifyParams* params);

    // MIDI input: the plug-in base's handling, then the controller records.
    bool ProcessMIDIController(int32_t time, double position, uint8_t channel, uint8_t controller,
                               double value) override;
    void ProcessAftertouch(int32_t time, double position, uint8_t channel, uint8_t note, double value) override;
    void ProcessPitchBend(int32_t time, double position, uint8_t channel, double value) override;
    void ProcessNote(NuMIDINoteEvent& event) override;
    bool GetEditorOpenCopy() const noexcept { return editorOpenCopy_; }
    bool GetMidSide() const noexcept { return midSide_; }
    bool HasProductMeter() const noexcept { return productMeter_; }
    bool HasDynamicParameters() const noexcept { return dynamicParameters_; }
    bool NeedsTransport() const noexcept { return transportNeeded_; }
    const NuTransportInfo& GetTransportSnapshot() const noexcept { return transport_; }
    const EditorSize& GetEditorSize() const noexcept { return editorSize_; }
    // The kind of value control the editor makes, read at Initialize.
    int32_t GetEditorModeSetting() const noexcept { return editorMode_; }
    void SetEditorModeSetting(int32_t mode) noexcept { editorMode_ = mode; }
    int32_t GetPendingPresetStep() const noexcept { return pendingPresetStep_.load(std::memory_order_acquire); }
    NuPluginParameterDefinition& GetPresetTriggerPrevious() noexcept { return presetTriggerPrevious_; }
    NuPluginParameterDefinition& GetPresetTriggerNext() noexcept { return presetTriggerNext_; }
    PresetStepEvent& GetPresetStepEvent() noexcept { return presetStepEvent_; }
    NotifyEvent& GetProcessingInitialisedEvent() noexcept { return processingInitialisedEvent_; }
    // The record the product reports its per-channel meter values in.
    const NuPluginBlockRecord& GetBlockRecord() const noexcept { return blockRecord_; }
    NuPluginBlockRecord& GetBlockRecord() noexcept { return blockRecord_; }

    // The meter group; null in the reduced editions.
    enum MeterKind : int32_t { kInputMeter = 0, kSideChainMeter = 1, kOutputMeter = 2, kProductMeterKind = 3 };
    void SetMeter(MeterKind kind, NuAdapterMeter* meter) noexcept;
    NuAdapterMeter* GetMeter(MeterKind kind) const noexcept;
    // Test seam: the turns SetMeter has waited for an audio thread's pass
    // over the slots to end (0 in the reduced editions).
    int64_t GetMeterPassWaitCount() const noexcept {
        return meters_ ? meters_->passWaits.load(std::memory_order_relaxed) : 0;
    }
    NuAdapterMeterInvalidator* GetMeterInvalidator() noexcept { return meters_ ? &meters_->invalidator : nullptr; }
    // What the meters panel binds its meters to; the layer's for the
    // plug-in's life, so the audio thread never reaches a meter control.
    NuPeakMeter::SharedState* GetMeterState() noexcept { return meters_ ? &meters_->feeds.state : nullptr; }
    void SetMeterChannelWindow(int32_t first, int32_t count) noexcept;

protected:
    // The switch test of the multiparameters before each host block;
    // answers whether a switch ramp runs. The multiparameter layer fills it.
    virtual bool RunMultiParameterSwitches();
    // The host parameters of the multiparameters (full editions), and of
    // the MIDI controllers and note controllers.
    virtual void CreateMultiParameterParameters();
    virtual void CreateMIDIControllerParameters();
    // Sets up the active presets after the default settings; the active
    // presets fill it.
    virtual void SetUpActivePresets(bool noDefaultSettings);

private:
    struct MeterGroup {
        // The editor may change a slot while the audio thread feeds it: a
        // meter is published with release and read with acquire, and a
        // meter taken out of its slot is let go only once no feeding that
        // may still hold it runs (SetMeter waits for that on its own
        // thread; the audio thread never waits).
        std::atomic<NuAdapterMeter*> meters[4] = {};
        std::atomic<int32_t> feeding{0};
        // Turns SetMeter has waited for such a pass so far.
        std::atomic<int64_t> passWaits{0};
        NuAdapterMeterInvalidator invalidator;
        // The levels of "In", "Side", "Out" and "R", installed once in the
        // slots.
        NuPeakMeterFeeds feeds;
        // The channel menu sets the window while the audio thread reads it.
        std::atomic<int32_t> firstChannel{0};
        std::atomic<int32_t> channelCount{kMeterChannels};

        void Take(NuAdapterMeter* (&slots)[4]) const noexcept {
            for (int32_t i = 0; i < 4; ++i)
                slots[i] = meters[i].load(std::memory_order_acquire);
        }
    };
    // One feeding pass of the audio thread over the meter slots.
    class MeterFeeding {
    public:
        explicit MeterFeeding(MeterGroup& group) noexcept : group_(group) {
            group_.feeding.fetch_add(1, std::memory_order_seq_cst);
            group_.Take(slots);
        }
        ~MeterFeeding() { group_.feeding.fetch_sub(1, std::memory_order_release); }
        MeterFeeding(const MeterFeeding&) = delete;
        MeterFeeding& operator=(const MeterFeeding&) = delete;
        NuAdapterMeter* slots[4];

    private:
        MeterGroup& group_;
    };

    static void OnProductCall(NuPluginHost* host, int64_t operation, NuPluginCallArguments* arguments);
    void HandleProductCall(int64_t operation);
    void OnProcessingInitialised();
    void CheckPresetTrigger(NuPluginParameterDefinition& trigger, int32_t step);
    void ApplyPendingPresetStep();
    void FeedInputMeters(float** inputs, int32_t sampleCount);
    void SilenceOutputs(float** outputs, int32_t sampleCount);
    Adapter* MakeParameterAdapter(NuPluginParameterDefinition& record, uint32_t runningIndex,
                                  const NuString& group, NuAudioEffectPlugin* product,
                                  NuParameterEditorMap** panelSlot, const NuString& prefix, bool temporary);
    void MakeSpecialAdapters(NuPluginSpecialParameter& record, NuAudioEffectPlugin* product,
                             NuParameterEditorMap** panelSlot, const NuString& prefix, bool temporary);

    const bool fullEdition_;
    int32_t editorMode_ = 0;
    ParameterLists parameterLists_;
    NuParameterEditorMap* panelSlot_ = nullptr;
    NuTransportInfo transport_{-1.0, -1.0, -1.0, -1, -1};
    bool transportNeeded_ = false;
    bool dynamicParameters_ = false;
    bool fixedAdaptersBuilt_ = false;
    int32_t maxBlockLength_ = 2147483647;
    SpentMeasurement spentMeasurement_;
    uint64_t settlingStarts_ = ~uint64_t{0};
    bool rampRunning_ = false;
    int32_t maxLFOBlockSize_ = kDefaultMaxLFOBlockSize;
    bool productMeter_ = false;
    NuPluginParameterDefinition presetTriggerPrevious_;
    NuPluginParameterDefinition presetTriggerNext_;
    std::atomic<int32_t> pendingPresetStep_{0};
    PresetStepEvent presetStepEvent_;
    NotifyEvent processingInitialisedEvent_;
    std::unique_ptr<MeterGroup> meters_;
    NuPluginBlockRecord blockRecord_;
    int32_t version_ = kVersion;
    bool midSide_ = false;
    bool editorOpenCopy_ = true;
    EditorSize editorSize_;
    NuAudioEffectPluginHost* host_ = nullptr;
    NuAudioEffectPlugin* product_ = nullptr;
    NuLock preparedLock_;
    PreparedSettingsPointer preparedSettings_;
    NuPresetManagerT<NuAudioEffectPluginToAudioPluginAdapter> presetManager_;
    // Active presets: owned entries, read once at initialisation.
    NuPointerArray<NuActivePreset> activePresets_;
    uint8_t activePresetsEdit_ = 1;
    int32_t currentActivePreset_ = 0;
    double meterSampleRate_ = 0.0;
    int32_t processedMeterChannels_ = kMeterChannels;
    NuControl* metersPanel_ = nullptr;
    // The active presets editor's controls, owned by the editor's tree.
    NuControl* activePresetsPanel_ = nullptr;
    NuControl* fullEditorPanel_ = nullptr;
    NuCaptionButton* editCaptionButton_ = nullptr;
    NuControl* editButton_ = nullptr;
    NuControl* activePresetSelector_ = nullptr;
    NuControl* activePresetControls_ = nullptr;
    NuControl* activePresetKnobs_[4] = {};
    NuControl* activePresetSwitches_[4] = {};
    // The meters show their levels when the meter area is repainted.
    void OnMetersRepaint();
    void BuildMetersPanel(NuControl& panel);
    NuControl* BuildMultiParameterControl(NuControl& row, NuMultiParameter& multiParameter);
    // The frame's controls, owned by the editor's tree.
    NuCaptionButton* bypassButton_ = nullptr;
    NuCaptionButton* panicButton_ = nullptr;
    PluginParametersExt* pluginParameters_ = nullptr;
    NuPluginParameterRecords editorRecords_;
    // The layer's current non-modal window and whether it owns it.
    NuWindow* currentWindow_ = nullptr;
    bool ownsCurrentWindow_ = true;
    ControllerEditor* controllerEditor_ = nullptr;

private:
    static void OnControllerPresetStep(void* context, int32_t step);
    static void OnControllerApplied(void* context, int32_t index, double value);

    static constexpr int32_t kMultiParameterCount = 4;
    // The panel's controls, owned by the editor's tree.
    NuButton* multiCaptions_[kMultiParameterCount] = {};
    NuControl* multiSliders_[kMultiParameterCount] = {};
    NuButton* multiSwitches_[kMultiParameterCount] = {};
    NuControl* presetSliders_[kMultiParameterCount] = {};
    NuButton* presetSwitches_[kMultiParameterCount] = {};
    uint8_t buttonsCreated_ = 0;
    NotifyEvent namesEvent_;
    NotifyEvent activePresetsEvent_;
    void ForgetMultiParameterButtons() noexcept;
    // Their host parameters live in the plug-in base's list and call into
    // these objects; the list is cleared before they go (destructor).
    NuMIDIControllers controllers_;
    NuMultiParameter* multiParameters_[kMultiParameterCount] = {};
    // The open editors (null once closed) and the windows owned.
    MultiParameterEditor* multiParameterEditors_[kMultiParameterCount] = {};
    MultiParameterEditor* multiParameterEditorSlots_[kMultiParameterCount] = {};
};

// The preset manager reaches the plug-in's three preset operations.
template <>
struct NuPresetOperations<NuAudioEffectPluginToAudioPluginAdapter> {
    using T = NuAudioEffectPluginToAudioPluginAdapter;
    static bool GetContent(T& object, NuXMLItem& element, NuContentData& content, NuControl* window) {
        return object.GetPresetName(element, content, window);
    }
    static bool Save(T& object, NuXMLItem& element, int32_t presetCount, NuControl* owner, bool doNotAsk) {
        return object.SavePreset(element, presetCount, owner, doNotAsk);
    }
    static bool Load(T& object, NuXMLItem& element, NuControl* owner) { return object.LoadPreset(element, owner); }
    static bool ApplyRandom(T& object, NuXMLItem& result, NuControl* editorControl) {
        return object.LoadPreset(result, editorControl);
    }
};
