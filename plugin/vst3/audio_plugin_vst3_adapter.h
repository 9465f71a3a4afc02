#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/lock.h"
#include "core/string.h"
#include "plugin/audio_plugin_adapter.h"
#include "plugin/format_instance.h"
#include "plugin/pending_host_values.h"
#include "plugin/vst3/vst3_interface.h"

class NuAudioPlugin;

// Presents one plug-in instance to a VST 3 host as a single object that is
// component, audio processor and edit controller at once, with one
// reference count for all its faces. Host calls become calls of the plug-in
// base; the plug-in's requests (automation, MIDI output, latency, editor
// size) go to the host's component handler and plug frame. Owns the plug-in.
class NuAudioPluginVST3Adapter : public Vst3::IComponent,
                                 public Vst3::IAudioProcessor,
                                 public Vst3::IEditController,
                                 public Vst3::IConnectionPoint,
                                 public Vst3::IMidiMapping,
                                 public NuAudioPluginAdapter {
public:
    class NuEditor;

    // Parameter ids besides the plug-in's 0 .. n - 1.
    static constexpr Vst3::ParamID kBypassId = 32767;
    static constexpr Vst3::ParamID kFirstControllerId = 10000;
    static constexpr int32_t kControllerCount = 130;
    static constexpr int32_t kMaxBuses = 16;
    static constexpr int32_t kChannelsPerSlotBus = 8;

    // Takes ownership of the plug-in (also when the construction throws).
    // The reference count starts at 1 (the creator's reference).
    explicit NuAudioPluginVST3Adapter(NuAudioPlugin* plugin);
    NuAudioPluginVST3Adapter(const NuAudioPluginVST3Adapter&) = delete;
    NuAudioPluginVST3Adapter& operator=(const NuAudioPluginVST3Adapter&) = delete;

    // The face the factory hands out first (the audio processor).
    Vst3::FUnknown* GetUnknown() noexcept { return static_cast<Vst3::IAudioProcessor*>(this); }

    // --- FUnknown (every face).
    Vst3::tresult queryInterface(const Vst3::TUID iid, void** obj) override;
    Vst3::uint32 addRef() override;
    Vst3::uint32 release() override;

    // --- IPluginBase (component and controller alike).
    Vst3::tresult initialize(Vst3::FUnknown* context) override;
    Vst3::tresult terminate() override;

    // --- IComponent.
    Vst3::tresult getControllerClassId(Vst3::TUID classId) override;
    Vst3::tresult setIoMode(Vst3::IoMode mode) override;
    Vst3::int32 getBusCount(Vst3::MediaType type, Vst3::BusDirection dir) override;
    Vst3::tresult getBusInfo(Vst3::MediaType type, Vst3::BusDirection dir, Vst3::int32 index,
                             Vst3::BusInfo& bus) override;
    Vst3::tresult getRoutingInfo(Vst3::RoutingInfo& inInfo, Vst3::RoutingInfo& outInfo) override;
    Vst3::tresult activateBus(Vst3::MediaType type, Vst3::BusDirection dir, Vst3::int32 index,
                              Vst3::TBool state) override;
    Vst3::tresult setActive(Vst3::TBool state) override;
    // The host state (component and controller share both).
    Vst3::tresult setState(Vst3::IBStream* state) override;
    Vst3::tresult getState(Vst3::IBStream* state) override;

    // --- IAudioProcessor.
    Vst3::tresult setBusArrangements(Vst3::SpeakerArrangement* inputs, Vst3::int32 numIns,
                                     Vst3::SpeakerArrangement* outputs, Vst3::int32 numOuts) override;
    Vst3::tresult getBusArrangement(Vst3::BusDirection dir, Vst3::int32 index,
                                    Vst3::SpeakerArrangement& arr) override;
    Vst3::tresult canProcessSampleSize(Vst3::int32 symbolicSampleSize) override;
    Vst3::uint32 getLatencySamples() override;
    Vst3::tresult setupProcessing(Vst3::ProcessSetup& setup) override;
    Vst3::tresult setProcessing(Vst3::TBool state) override;
    Vst3::tresult process(Vst3::ProcessData& data) override;
    Vst3::uint32 getTailSamples() override;

    // --- IEditController.
    Vst3::tresult setComponentState(Vst3::IBStream* state) override;
    Vst3::int32 getParameterCount() override;
    Vst3::tresult getParameterInfo(Vst3::int32 paramIndex, Vst3::ParameterInfo& info) override;
    Vst3::tresult getParamStringByValue(Vst3::ParamID id, Vst3::ParamValue valueNormalized,
                                        Vst3::String128 string) override;
    Vst3::tresult getParamValueByString(Vst3::ParamID id, Vst3::char16* string,
                                        Vst3::ParamValue& valueNormalized) override;
    Vst3::ParamValue normalizedParamToPlain(Vst3::ParamID id, Vst3::ParamValue valueNormalized) override;
    Vst3::ParamValue plainParamToNormalized(Vst3::ParamID id, Vst3::ParamValue plainValue) override;
    Vst3::ParamValue getParamNormalized(Vst3::ParamID id) override;
    Vst3::tresult setParamNormalized(Vst3::ParamID id, Vst3::ParamValue value) override;
    Vst3::tresult setComponentHandler(Vst3::IComponentHandler* handler) override;
    Vst3::IPlugView* createView(Vst3::FIDString name) override;

    // --- IConnectionPoint.
    Vst3::tresult connect(Vst3::IConnectionPoint* other) override;
    Vst3::tresult disconnect(Vst3::IConnectionPoint* other) override;
    Vst3::tresult notify(Vst3::IMessage* message) override;

    // --- IMidiMapping.
    Vst3::tresult getMidiControllerAssignment(Vst3::int32 busIndex, Vst3::int16 channel,
                                              Vst3::CtrlNumber midiControllerNumber, Vst3::ParamID& id) override;

    // --- NuAudioPluginAdapter.
    void SendAutomation(int32_t index, double value) override;
    void SendBypassAutomation(bool on) override;
    void GenerateMIDIEvent(int32_t sampleOffset, const uint8_t* message) override;
    void ReportLatency() override;
    bool ChangeEditorSize(int32_t width, int32_t height) override;

    // One host parameter change (the last point of a queue). While another
    // thread holds the processing lock (a state save or load) the change
    // waits for the next processing call; unknown ids are ignored.
    void SetParameterFromHost(Vst3::ParamID id, Vst3::ParamValue value);

    // --- Inspection.
    NuAudioPlugin* GetPlugin() const noexcept { return plugin_.get(); }
    Vst3::uint32 GetReferenceCount() const noexcept { return references_.load(); }
    bool IsInitialized() const noexcept { return initialized_; }
    Vst3::SpeakerArrangement GetInputArrangement() const noexcept { return inputArrangement_; }
    Vst3::SpeakerArrangement GetOutputArrangement() const noexcept { return outputArrangement_; }
    const Vst3::ProcessSetup& GetProcessSetup() const noexcept { return processSetup_; }
    double GetPreviousPPQ() const noexcept { return previousPPQ_; }
    // True while the calling thread sends one of this adapter's parameters.
    bool IsSendingAutomation() const noexcept;
    bool IsResizing() const noexcept { return resizing_; }
    Vst3::IComponentHandler* GetComponentHandler() const noexcept { return componentHandler_; }
    Vst3::IPlugFrame* GetPlugFrame() const noexcept { return plugFrame_; }
    NuEditor* GetView() const noexcept { return view_; }
    Vst3::IConnectionPoint* GetPeer() const noexcept { return peer_; }
    int32_t GetQueuedMIDICount();
    size_t GetQueuedMIDICapacity();

private:
    friend class NuEditor;

    struct Bus {
        NuString name;
        Vst3::MediaType mediaType = Vst3::kAudio;
        Vst3::BusType busType = Vst3::kMain;
        Vst3::uint32 flags = 0;
        Vst3::SpeakerArrangement arrangement = 0;
        int32_t channelCount = 0;
        bool active = false;
    };

    struct Parameter {
        Vst3::ParameterInfo info;
    };

    // Reached only through release.
    ~NuAudioPluginVST3Adapter() override;

    std::vector<Bus>* BusList(Vst3::MediaType type, Vst3::BusDirection dir) noexcept;
    void SetupBuses();
    void CreateParameterList();
    // The place of a host parameter in the list and in values_, or -1.
    int32_t IndexOf(Vst3::ParamID id) const noexcept;
    // Keeps a value (clamped to 0..1, NaN refused) as the controller's.
    void StoreControllerValue(Vst3::ParamID id, Vst3::ParamValue value) noexcept;
    // The controller's values of the plug-in parameters and the bypass
    // from the plug-in (after set-up and state loads).
    void RefreshControllerValues();
    void TakeTransport(const Vst3::ProcessContext& context);
    void TakeEvents(Vst3::IEventList& events, const Vst3::ProcessContext* context);
    // The call's changes at their final values; the bypass's alone, or
    // every other.
    void TakeParameterChanges(Vst3::IParameterChanges& changes, bool bypass);
    // The host parameter at a place of the list.
    Vst3::ParamID IdAt(int32_t index) const noexcept;
    // The plug-in's own value of a plug-in parameter or the bypass.
    double GetPluginValue(int32_t index);
    // Applies a change to the plug-in; the caller holds the processing and
    // state locks. fresh: a change of this call (it replaces the mark it
    // finds), else one kept with the mark seen then.
    void DeliverHostValue(int32_t index, Vst3::ParamValue value, bool fresh, uint32_t seen);
    // Audio thread, holding the processing lock: the changes kept while
    // that lock was busy.
    void DeliverKeptValues();
    // Another thread, holding the processing lock: the plug-in takes the
    // values the host gave the controller or the processor that no call has
    // delivered, unless it changed the value itself since.
    void DeliverPendingValues();
    void SendMIDIOutput(Vst3::IEventList& events);
    // performEdit; meanwhile the host's echo of it on this thread is ignored.
    void PerformEdit(Vst3::ParamID id, Vst3::ParamValue value);
    Vst3::tresult ReadState(Vst3::IBStream* stream);
    Vst3::tresult WriteState(Vst3::IBStream* stream);
    // Called by the view's destructor: forgets the view and its frame.
    void ForgetView(NuEditor* view) noexcept;
    // Unlinks the kept view (replaced, or the adapter goes first).
    void DetachView() noexcept;

    std::unique_ptr<NuAudioPlugin> plugin_;
    NuFormatInstance instance_{NuPluginFormat::kVST3};
    std::atomic<Vst3::uint32> references_{1};
    bool initialized_ = false;
    Vst3::SpeakerArrangement inputArrangement_ = Vst3::kStereo;
    Vst3::SpeakerArrangement outputArrangement_ = Vst3::kStereo;
    double previousPPQ_ = 0.0;
    bool resizing_ = false;
    Vst3::IPlugFrame* plugFrame_ = nullptr;
    Vst3::IComponentHandler* componentHandler_ = nullptr;
    NuEditor* view_ = nullptr;
    NuLock midiLock_;
    std::vector<Vst3::Event> midiQueue_;
    bool activating_ = false;

    Vst3::IConnectionPoint* peer_ = nullptr;
    Vst3::ProcessSetup processSetup_{0, Vst3::kSample32, 1024, 44100.0};
    std::vector<Bus> audioInputs_;
    std::vector<Bus> audioOutputs_;
    std::vector<Bus> eventInputs_;
    std::vector<Bus> eventOutputs_;
    std::vector<Parameter> parameters_;
    int32_t pluginParameterCount_ = 0;
    // The controller's normalised value of every host parameter, in list
    // order. Written by the host's controller calls and by edits the
    // plug-in sends (from any thread), so each is atomic.
    std::unique_ptr<std::atomic<double>[]> values_;
    // In list order as well: what the host set and the plug-in has not got.
    NuPendingHostValues pending_;
};
