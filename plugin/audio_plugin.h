#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

#include "audio/array_queue.h"
#include "audio/gain_compensation.h"
#include "audio/oversampling_filters.h"
#include "audio/sample_array.h"
#include "core/array.h"
#include "core/event.h"
#include "core/event_target.h"
#include "core/lock.h"
#include "core/relaxed_access.h"
#include "core/string.h"
#include "core/thread.h"
#include "io/xml_item.h"
#include "plugin/audio_plugin_adapter.h"
#include "plugin/midi_processor.h"
#include "plugin/plugin_lock.h"

class NuControl;
class NuStyle;
class NuWindow;

// The base that carries the parameter operations shared by the plug-in and
// its automation adapters; it holds no state.
template <typename Base>
class NuAudioPluginAutomation : public Base {
public:
    ~NuAudioPluginAutomation() override = default;
};

// Transport record handed to the effect layer.
struct NuTransportInfo {
    double tempo = 120.0;
    double songPosition = -1.0;
    double barStart = -1.0;
    int32_t timeSignatureNumerator = -1;
    int32_t timeSignatureDenominator = -1;
};

// The host-facing plug-in object: the one interface through which the
// format adapters drive an instance. Locks are always taken in the order
// processing lock A, set-up lock C, state lock B.
class NuAudioPlugin : public NuAudioPluginAutomation<NuMIDIProcessor> {
public:
    using ProcessingState = NuAudioPluginProcessingState;
    using GainCompensationState = NuAudioPluginGainCompensationState;
    class AutomationAdapter;
    class AutomationUpdateRequestThread;

    // One record per global parameter while any parameter is interpolated.
    struct InterpolationRecord {
        int32_t adapterIndex = 0;
        int32_t localIndex = 0;
        double previous = 0.0;
        double target = 0.0;
        double current = 0.0;
        double step = 0.0;
        // What the adapter answered right after the ramp's last step: any
        // other answer means someone edited the parameter meanwhile.
        double shown = 0.0;
        bool interpolated = false;
        bool changing = false;
    };

    struct ProcessingStateSlot {
        ProcessingState* state = nullptr;
        bool owned = true;
    };

    static constexpr int32_t kMaxPositions = 128;   // 16 buses x 8 pointers
    static constexpr int32_t kBusStride = 8;
    static constexpr int32_t kChannelModeCount = 8;
    // Product and path channels of each channel mode, and whether the mode
    // converts a channel pair. The channels of a bus beyond a mode's path
    // (channels 2 to 7 of a surround bus in the pair modes) play their input
    // a latency later, bypassed or not, as the Surround mode does with the
    // channels it leaves out: nothing else says what they do, and the path
    // used to drop them.
    static constexpr int32_t kProductChannelsOfMode[kChannelModeCount] = {2, 1, 1, 1, 1, 2, 2, 8};
    static constexpr int32_t kPathChannelsOfMode[kChannelModeCount] = {2, 2, 2, 2, 2, 2, 2, 8};
    static constexpr bool kModeConvertsPair[kChannelModeCount] = {false, false, false, true,
                                                                   true,  true,  true,  false};

    // Throws only for failures other than a missing or damaged built-in
    // program collection, which leaves the program list empty.
    NuAudioPlugin();
    ~NuAudioPlugin() override;
    NuAudioPlugin(const NuAudioPlugin&) = delete;
    NuAudioPlugin& operator=(const NuAudioPlugin&) = delete;

    // --- MIDI operations (NuMIDIProcessor); GenerateMIDIEvent reaches the host.
    void GenerateMIDIEvent(int32_t time, const uint8_t* message) override;

    // --- Parameter operations (the registry fills them in).
    virtual int32_t GetVisibleParameterCount();
    // Runs after interpolated values were applied; nothing here.
    virtual void OnParametersChanged();
    // Hosts set with silent false; silent changes the value and tells nobody.
    virtual void SetParameter(int32_t index, double value, bool silent = false);
    virtual void SetParameterIfChanged(int32_t index, double value, bool silent = false);
    virtual double GetParameter(int32_t index);
    virtual NuString GetParameterName(int32_t index);
    virtual NuString GetParameterID(int32_t index);
    virtual NuString GetParameterText(int32_t index);
    virtual NuString GetParameterValueName(int32_t index);
    virtual NuString GetParameterValueNameFrom01(int32_t index, double value);
    virtual double ParseParameterValueName(int32_t index, const NuString& text);
    virtual NuString GetParameterUnitsName(int32_t index);
    virtual bool IsParameterQueryTrue(int32_t index);
    virtual void ParameterNoOperation(int32_t index);
    virtual int32_t GetParameterType(int32_t index);
    virtual double GetParameterDefaultValue(int32_t index);

    // --- State, channels and set-up.
    // Loading with an editor present re-lays the editor out (editor
    // hosting); saving stores nothing here.
    virtual void Store(NuStoreContext& context);
    virtual int32_t GetProductInputChannels();
    virtual int32_t GetProductOutputChannels();
    virtual int32_t GetPathInputChannels();
    virtual int32_t GetPathOutputChannels();
    virtual int32_t GetInputBusCount();
    virtual int32_t GetOutputBusCount();
    virtual void InvalidateEditor();
    // Processing set-up: takes locks C then B (audio_plugin_oversampling).
    virtual void InitProcessing();
    // Latency of the processing at the processing rate.
    virtual int32_t GetProcessingLatency();
    // The highest processing rate the plug-in serves (0: any).
    virtual double GetMaxProcessingRate();
    virtual int32_t GetTailLength();
    // Reports GetLatency to the host adapter when it changed.
    virtual void UpdateLatency();
    // Negative: no clipping.
    virtual double GetOutputClipLevel();
    virtual void ProcessUnprocessedChannel(int32_t channel, int32_t sampleCount, bool delayed);
    virtual void Process(float** inputs, float** outputs, int32_t sampleCount);
    virtual void ProcessUpdate();
    virtual void BeginHostBlock(float** inputs, float** outputs, int32_t sampleCount, bool replacing);
    virtual void EndHostBlock(float** inputs, float** outputs, int32_t sampleCount, bool replacing);
    virtual void PrepareForProcessingOnce(float** inputs, float** outputs, int32_t sampleCount);
    // At the very start of a host's processing call, lock A held, before
    // its changes, the interpolation or the sub-blocks: what another thread
    // handed to the next block is made here, so that the whole block plays
    // it (sampleCount 0: a call before the block's changes are in).
    virtual void BeginProcessingCall(int32_t sampleCount);
    // The host stopped calling: stopped processing, deactivated or
    // suspended the plug-in (StopProcessing, after its marks). Takes no
    // lock it would wait for.
    virtual void OnProcessingStopped();
    // The path restarts (RestartPath): what lies beyond the base, the
    // layer and the product, plays nothing it held (locks A and B held).
    virtual void RestartBeyondPath();
    // A restart of the processed side waits beyond the base (a mode switch
    // for its queues or for the bypass crossfade): the crossfade then
    // heads to the dry input, so that the restart finds it there.
    virtual bool IsProcessingRestartWaiting();
    // Adds a linear gain (in dB) to the product's output gain; false when
    // there is none.
    virtual bool AddOutputGain(double gain);
    virtual void SetEditorOpen(bool open);
    // Asks the host adapter; the editor itself is resized by editor hosting.
    virtual bool ChangeEditorSize(int32_t width, int32_t height);
    virtual void SendAutomationToHost(int32_t index, double value);
    virtual bool CanParameterBeAutomated(int32_t index);

    // --- Non-virtual operations.
    void SetSampleRate(double rate);
    // What the adapters call when the host stops calling, then
    // OnProcessingStopped; and when it starts again. The first call after
    // a start that follows a stop restarts the path, so that it plays
    // nothing from before the start: not what came before the stop, nor
    // what calls between the two or a call the stop landed in brought. A
    // start after no stop restarts nothing. Either may come from the audio
    // thread, also inside a call, and neither waits: both set marks, and
    // the stop also makes, on its own thread, what was handed to the next
    // call (a reset, a mode switch waiting for a block) where the product's
    // mutex is free at once (OnProcessingStopped); else the next call or
    // the editor's next look makes it.
    void StopProcessing();
    void StartProcessing() noexcept;
    // The next call restarts the processed side of the path (a mode switch
    // took effect); the bypass delay lines go on, holding the present input
    // a latency ago, as every mode has the same latency.
    void RequestProcessingRestart() noexcept {
        restartPending_.fetch_or(kRestartProcessing, std::memory_order_release);
    }
    // The bypass crossfade is under way and hears the processed side: a
    // restart of the processed side now (a mode switch) would cut what it
    // plays. Read at a call's start (lock A held), before the call's work.
    bool IsBypassCrossfadeHearingProcessing() const noexcept;
    // The longest block the host says it will send, in host samples (0: it
    // said nothing). The next processing set-up sizes the whole block path
    // for it, so that no processing call allocates; a longer block is then
    // processed in pieces of the prepared length.
    void SetMaximumBlockSize(int32_t samples) noexcept { maximumBlockSize_ = samples < 0 ? 0 : samples; }
    int32_t GetMaximumBlockSize() const noexcept { return maximumBlockSize_; }
    // The length the last set-up prepared the block path for; 0 when none
    // (blocks then grow the buffers as they come).
    int32_t GetPreparedBlockSize() const noexcept { return preparedBlockSize_; }
    // Whether a host rate at an oversampling factor gives a processing rate
    // the plug-in serves: the adapters and the oversampling refuse one it
    // does not before they change anything.
    bool ServesSampleRate(double hostRate, int32_t factor);
    // A set-up that throws leaves the previous counts and processing path,
    // and the exception goes on to the caller.
    void SetChannelCounts(int32_t inputs, int32_t outputs);
    void SendAllParameterValues();
    // Plug-in tail in host samples.
    int32_t GetTailSamples();
    void GetTransportInfo(NuTransportInfo& info) const;
    // Latency in host samples, as reported to the host.
    int32_t GetLatency();

    // Channel names; the layer sets them from the product's input-bus count.
    void SetChannelNames(int32_t inputBusCount, bool surround);
    const NuArray<NuString>& GetInputChannelNames() const noexcept { return inputChannelNames_; }
    const NuArray<NuString>& GetOutputChannelNames() const noexcept { return outputChannelNames_; }

    // Program list: the "preset" children of the program document.
    void LoadProgramList(const NuString& path);
    const NuArray<NuXMLItem*>& GetProgramList() const noexcept { return programList_; }
    NuXMLItem& GetProgramDocument() noexcept { return programDocument_; }

    // Grows the work buffers of every used position to n samples.
    void EnsureChannelBuffers(int32_t sampleCount);
    // Host blocks (or sub-blocks) that an exception cut short: a lock a
    // long operation held, a failure of the path or of the layer's
    // processing. Counted since the instance was made.
    int64_t GetFailedBlockCount() const noexcept { return failedBlocks_.load(std::memory_order_relaxed); }
    void NoteFailedBlock() noexcept { failedBlocks_.fetch_add(1, std::memory_order_relaxed); }

    // The single audio entry (audio_plugin_host_buffers).
    void ProcessHostBuffers(float** inputs, float** outputs, int32_t sampleCount, bool replacing);
    // Repairs one channel-pointer array in place.
    void FixAudioBuffers(float** channels, int32_t hostChannels, int32_t busCount, bool isInput,
                         int32_t sampleCount);

    // Channel modes and sub-blocks (audio_plugin_sub_blocks).
    void ProcessChannelsAndBlocks(float** inputs, float** outputs, int32_t sampleCount);
    bool InterpolationPrepare(int32_t sampleCount);
    void InterpolationProcess(int32_t samplesDone);
    void InterpolationFinish();

    // The processing state of a channel position, created when missing.
    ProcessingState& GetProcessingState(int32_t position);

    // --- Accessors for the adapters and the layer.
    NuPluginLock& GetProcessingLock() noexcept { return processingLock_; }
    NuPluginLock& GetSetUpLock() noexcept { return setUpLock_; }
    NuPluginLock& GetStateLock() noexcept { return stateLock_; }
    void SetHostAdapter(NuAudioPluginAdapter* adapter) noexcept { hostAdapter_ = adapter; }
    NuAudioPluginAdapter* GetHostAdapter() const noexcept { return hostAdapter_; }
    double GetHostSampleRate() const noexcept { return hostSampleRate_; }
    int32_t GetChannelsPerBus() const noexcept { return channelsPerBus_; }
    int32_t GetHostInputChannels() const noexcept { return hostInputChannels_; }
    int32_t GetHostOutputChannels() const noexcept { return hostOutputChannels_; }
    // The editor's Bypass button writes the flag on its own thread.
    bool GetBypass() const noexcept { return NuLoadRelaxed(bypass_); }
    void SetBypass(bool on) noexcept { NuStoreRelaxed(bypass_, on); }
    void SetPlaying(bool playing) noexcept { playing_ = playing; }
    // The host renders offline, as fast as it goes, rather than in real
    // time: set by the format adapters from what the host tells them.
    bool IsOfflineProcessing() const noexcept { return offline_.load(std::memory_order_relaxed); }
    void SetOfflineProcessing(bool on) noexcept { offline_.store(on, std::memory_order_relaxed); }
    // The host interface the instance was made for ("VST", "VST3"); empty
    // until a format adapter takes it.
    const NuString& GetFormatName() const noexcept { return formatName_; }
    void SetFormatName(const NuString& name) { formatName_ = name; }
    int32_t GetOversamplingFactor() const noexcept { return oversamplingFactor_; }
    void SetOversamplingFactor(int32_t factor) noexcept { oversamplingFactor_ = factor < 1 ? 1 : factor; }
    bool GetLinearPhaseResampling() const noexcept { return linearPhaseResampling_; }
    void SetLinearPhaseResampling(bool on) noexcept { linearPhaseResampling_ = on; }
    bool GetGainCompensationRequested() const noexcept { return gainCompensationRequested_; }
    void SetGainCompensationRequested(bool on) noexcept { gainCompensationRequested_ = on; }
    bool GetGainCompensationActive() const noexcept { return gainCompensationActive_; }
    GainCompensationState& GetGainCompensationState() noexcept { return gainCompensation_; }
    // How often the compensation's measurement started afresh (a set-up
    // with it on, or a restart of the path); under lock B.
    uint64_t GetGainCompensationStarts() const noexcept { return gainCompensationStarts_; }
    int32_t GetRequestedChannelMode() const noexcept { return requestedChannelMode_; }
    void SetRequestedChannelMode(int32_t mode) noexcept {
        requestedChannelMode_ = mode < 0 || mode >= kChannelModeCount ? 0 : mode;
    }
    int32_t GetEffectiveChannelMode() const noexcept { return effectiveChannelMode_; }
    bool GetRequestedSurroundChannel(int32_t channel) const noexcept {
        return channel >= 0 && channel < 8 && requestedSurroundChannels_[channel];
    }
    void SetRequestedSurroundChannel(int32_t channel, bool on) noexcept {
        if (channel >= 0 && channel < 8)
            requestedSurroundChannels_[channel] = on;
    }
    int32_t GetMaximumSubBlock() const noexcept { return maximumSubBlock_; }
    void SetMaximumSubBlock(int32_t samples) noexcept { maximumSubBlock_ = samples; }
    int32_t GetInterpolationBlock() const noexcept { return interpolationBlock_; }
    void SetInterpolationBlock(int32_t samples) noexcept { interpolationBlock_ = samples; }
    int32_t GetBypassLatency() const noexcept { return bypassLatency_; }
    int32_t GetLastReportedLatency() const noexcept { return lastReportedLatency_; }
    bool GetReceivesMIDI() const noexcept { return receivesMIDI_; }
    bool GetSendsMIDI() const noexcept { return sendsMIDI_; }
    bool GetCopyInputsWhenInPlace() const noexcept { return copyInputsWhenInPlace_; }
    bool GetAdvanceSongPosition() const noexcept { return advanceSongPosition_; }
    bool IsEditorOpen() const noexcept { return editorOpen_; }
    int32_t GetWorkBufferCapacity(int32_t position) const noexcept {
        return position >= 0 && position < kMaxPositions ? workBuffers_[position].GetCapacity() : 0;
    }
    int32_t GetWorkBufferSize(int32_t position) const noexcept {
        return position >= 0 && position < kMaxPositions ? workBuffers_[position].GetSize() : 0;
    }
    // Cached at each processing set-up.
    int32_t GetCachedPathInputChannels() const noexcept { return pathInputChannels_; }
    int32_t GetCachedPathOutputChannels() const noexcept { return pathOutputChannels_; }
    int32_t GetCachedProductInputChannels() const noexcept { return productInputChannels_; }
    int32_t GetCachedProductOutputChannels() const noexcept { return productOutputChannels_; }

    // --- Configuration files (audio_plugin_configuration.cpp). Every call
    // reads the whole file; every setter writes it back at once, so all
    // instances see each other's changes. Setters pass save errors on.
    static NuString GetGlobalConfigurationPath();
    static NuString GetPluginConfigurationPath();
    int32_t IsSurroundEnabled();
    void SetSurroundEnabled(int32_t enabled);
    int32_t IsConfirmationEnabled();
    void SetConfirmationEnabled(int32_t enabled);
    // "TabletMode" into the process-wide flag, when the file has it.
    void ApplyTabletMode();
    void StoreTabletMode();
    // The stored default editor size within the work area; 0 x 0 when none.
    void GetDefaultEditorSize(int32_t& width, int32_t& height);
    void SetDefaultEditorSize(int32_t width, int32_t height);
    void ResetDefaultEditorSize();
    // The editor window's current size as the default; nothing without one.
    void SetCurrentSizeAsDefault();
    // The attribute that holds this product's default editor size.
    NuString GetDefaultSizeKey() const;
    int32_t GetEditorMode();
    void SetEditorMode(int32_t mode);
    // Errors end at its own boundary; StoreDefaultSettings throws them, for
    // callers that report them.
    void SetDefaultSettingsToCurrent();
    void StoreDefaultSettings();
    // False when no whole default-settings document is stored.
    bool LoadDefaultSettings();
    // --- End of configuration files.

    NuString ProductName;
    NuString VendorName;

protected:
    int32_t totalParameterCount_ = 0;
    int32_t visibleParameterCount_ = 0;
    NuArray<NuXMLItem*> programList_;
    NuArray<NuString> inputChannelNames_;
    NuArray<NuString> outputChannelNames_;
    int32_t requestedChannelCount_ = -1;
    int32_t hostInputChannels_ = -1;
    int32_t hostOutputChannels_ = -1;
    int32_t channelsPerBus_ = 2;
    int32_t busStride_ = kBusStride;
    bool receivesMIDI_ = false;
    bool sendsMIDI_ = false;
    bool copyInputsWhenInPlace_ = true;
    bool advanceSongPosition_ = true;
    int32_t oversamplingFactor_ = 1;
    bool linearPhaseResampling_ = true;
    bool gainCompensationRequested_ = false;
    NuAudioPluginAdapter* hostAdapter_ = nullptr;
    bool playing_ = false;
    // Written by the adapters' set-up and processing calls, on either thread.
    std::atomic<bool> offline_{false};
    NuString formatName_;
    bool bypass_ = false;
    NuPluginLock processingLock_;
    int32_t bypassLatency_ = 0;
    NuArrayQueue<float> bypassDelayLines_[kMaxPositions];
    double hostSampleRate_ = 44100.0;
    int32_t maximumBlockSize_ = 0;
    int32_t preparedBlockSize_ = 0;
    NuObject* editor_ = nullptr;
    bool editorAttached_ = false;
    bool editorOpen_ = false;
    NuSampleArray workBuffers_[kMaxPositions];
    float* workInputPointers_[kMaxPositions] = {};
    float* workOutputPointers_[kMaxPositions] = {};
    NuSampleArray silentInputBuffer_;
    NuSampleArray discardOutputBuffer_;
    ProcessingStateSlot processingStates_[kMaxPositions];
    GainCompensationState gainCompensation_;
    uint64_t gainCompensationStarts_ = 0;
    bool gainCompensationActive_ = false;
    int32_t maximumSubBlock_ = 2147483647;
    int32_t interpolationBlock_ = 256;
    NuPluginLock stateLock_;
    NuPluginLock setUpLock_;
    int32_t requestedChannelMode_ = 0;
    int32_t effectiveChannelMode_ = 0;
    int32_t channelModeLatency_ = 0;
    NuArrayQueue<float> channelModeDelay_;
    bool requestedSurroundChannels_[8] = {true, true, true, true, true, true, true, true};
    bool effectiveSurroundChannels_[8] = {true, true, true, true, true, true, true, true};
    int32_t enabledSurroundChannels_ = 0;
    float* packedInputPointers_[kMaxPositions] = {};
    float* packedOutputPointers_[kMaxPositions] = {};
    NuArrayQueue<float> surroundDelayLines_[kMaxPositions];
    int32_t productChannels_ = 0;
    int32_t pathChannels_ = 0;
    int32_t productInputChannels_ = 0;
    int32_t productOutputChannels_ = 0;
    int32_t pathInputChannels_ = 0;
    int32_t pathOutputChannels_ = 0;
    int32_t lastReportedLatency_ = 0;
    NuXMLItem programDocument_;
    // Sorted by first parameter index; owned.
    NuArray<AutomationAdapter*> automationAdapters_;
    bool interpolationResetPending_ = true;
    NuArray<InterpolationRecord> interpolationTable_;
    NuArray<int32_t> interpolatedIndices_;

private:
    void FillProgramList();
    void LoadBuiltInPrograms();
    // The adapter that holds a global index, and the local index in it.
    AutomationAdapter* FindAdapter(int32_t index, uint32_t& local) const noexcept;

    // --- Host-block path
    static int32_t ClampBusCount(int32_t buses) noexcept {
        return buses < 0 ? 0 : (buses > kMaxPositions / kBusStride ? kMaxPositions / kBusStride : buses);
    }
    // The block body between the locks; throws NuException to be silenced.
    void ProcessLockedHostBlock(float** inputs, float** outputs, int32_t sampleCount, bool replacing);
    // The processing of a block from the layer's block start to its end,
    // on the input copies.
    void ProcessPath(float** in, float** outputs, int32_t sampleCount, bool replacing);
    // Every bypass delay line of the first `common` buses takes the block's
    // input; where the dry input is needed, its position's dry buffer gets
    // the input a latency ago.
    void DelayBypassInputs(float** in, int32_t common, int32_t pathOut, int32_t sampleCount, bool dryNeeded);
    // The outputs while bypassed or crossing to or from it: the dry input,
    // the processed output, or the crossfade between them, which moves
    // toward the dry input or toward the processing.
    void MixBypass(float* const* in, float** outputs, float* const* processed, int32_t common, int32_t outBuses,
                   int32_t pathOut, int32_t sampleCount, bool towardDry, bool replacing);
    static float BypassFadeGain(int32_t fade, int32_t length) noexcept;
    // The channels of each bus beyond the path's outputs, up to the bus's
    // width: the host input a latency ago through the bypass delay lines
    // (which they keep fed), at the host rate; output buses without an
    // input bus play silence.
    void PassBeyondPath(float** inputs, float** outputs, int32_t common, int32_t outBuses, int32_t pathOut,
                        int32_t sampleCount, bool replacing);
    // The positions of each bus that the bypass delay lines serve: the
    // path's, and those beyond it up to the bus's width.
    int32_t GetBypassLineChannels(int32_t maxPath) const noexcept;
    // Every part of the path that holds audio or levels from before plays
    // silence for it: the delay lines, the resamplers, the gain
    // compensation and what lies beyond (RestartBeyondPath); the bypass
    // delay lines only with `bypassToo` (not after a mode switch alone).
    // Any restart that is not a set-up is this one; a delay added to the
    // path joins it. At a call's start, before any of its input is queued
    // (locks A and B held); it writes nothing of a delay's length.
    void RestartPath(bool bypassToo);
    // A block longer than the prepared length, piece by piece, each piece
    // through the block body as a block of its own.
    void ProcessHostBlockInPieces(float** inputs, float** outputs, int32_t sampleCount, bool replacing);
    // Sizes every buffer of the block path for blocks of `samples` host
    // samples (the processing set-up, under locks C and B).
    void PrepareBlockBuffers(int32_t samples, int32_t inBuses, int32_t maxBuses, int32_t commonBuses,
                             int32_t maxPath);
    // Copies the used input channels (with the denormal offset on the path
    // input channels) into the instance's input copies, so that nothing
    // downstream writes through a host input pointer.
    void CopyHostInputs(float** inputs, int32_t inBuses, int32_t pathIn, int32_t maxPath, int32_t sampleCount);
    void ProcessSubBlocks(float** in, float** out, int32_t sampleCount, int32_t inBuses, int32_t outBuses);
    AutomationAdapter* InterpolationAdapter(const InterpolationRecord& record) const noexcept;
    static bool InterpolationEdited(InterpolationRecord& record, AutomationAdapter& adapter);
    // Brings a bypass delay line to exactly `samples` samples, dropping the
    // oldest or appending zeros.
    static void TrimDelayLine(NuArrayQueue<float>& line, int32_t samples);
    // Makes a queue hold exactly `samples` zeros.
    static void PrimeDelayLine(NuArrayQueue<float>& line, int32_t samples);

    NuSampleArray inputCopies_[kMaxPositions];
    float* inputCopyPointers_[kMaxPositions] = {};
    // Each position's input a latency ago, for the bypass (and for an
    // accumulating call, the channels beyond the path).
    NuSampleArray bypassDry_[kMaxPositions];
    // The crossfade from the bypass to the processing: 0 the dry input
    // alone, bypassFadeLength_ the processing alone; after a set-up or a
    // stop the first block takes its place at once. A restart of the
    // processed side alone waits while the crossfade hears that side, and
    // the crossfade meanwhile heads to the dry input; from there the
    // processed side starts again, and a crossing to the processing fades
    // the dry input out over its silence. Where a restart came anyway, a
    // bypassed block takes the dry input at once (the processed side has
    // nothing to fade from).
    int32_t bypassFade_ = 0;
    int32_t bypassFadeLength_ = 1;
    bool bypassFadeSnaps_ = true;
    bool bypassFadeToDry_ = false;
    // Where the crossfade stood after the last block, for the next call's
    // start, which may come without lock B: kFadeHearsProcessing (above 0)
    // and kFadeShortOfProcessing (below the length); 0 after a set-up,
    // whose first block snaps.
    static constexpr uint32_t kFadeHearsProcessing = 1u;
    static constexpr uint32_t kFadeShortOfProcessing = 2u;
    std::atomic<uint32_t> bypassFadeState_{0u};
    // The bypass delay lines the blocks of the last set-up kept fed: the
    // others hold what an earlier one left.
    int32_t bypassFedBuses_ = 0;
    int32_t bypassFedChannels_ = 0;
    // The restart marks, one word: the whole path for a stop and the start
    // after it, the processed side for a mode switch; taken together at the
    // start of the next call, which restarts what any of them asks for.
    static constexpr uint32_t kRestartProcessing = 1u;
    static constexpr uint32_t kRestartBypassLines = 2u;
    static constexpr uint32_t kRestartWholePath = kRestartProcessing | kRestartBypassLines;
    std::atomic<uint32_t> restartPending_{0u};
    // A stop came that no start has followed yet.
    std::atomic<bool> stopped_{false};
    std::atomic<int64_t> failedBlocks_{0};
    // Stays all zeros: read for positions that have no input at all.
    NuSampleArray zeroBuffer_;
    float* subBlockInputs_[kMaxPositions] = {};
    float* subBlockOutputs_[kMaxPositions] = {};

    // --- Host parameters: the registry and its numbering, the editor-update
    // list and lookup by name (parameter_registry.cpp, parameter_lookup.cpp).
public:
    struct ParameterLookupEntry {
        NuString name;  // the identifier
        int32_t index = 0;
    };
    struct ParameterLookupTable {
        static constexpr int32_t kBuckets = 32;
        NuArray<ParameterLookupEntry> buckets[kBuckets];
        int32_t count = 0;
        // Set once the buckets are complete; readers on any thread check it
        // before reading them.
        std::atomic<bool> built{false};
        void Clear() noexcept;
    };

    void AddAutomationAdapter(AutomationAdapter* adapter);
    void UpdateParameterIndices();
    void DestroyTemporaryAutomationAdapters();
    // The adapter owning a global index and the local index in it; null for
    // an index outside 0..total - 1 or before numbering.
    AutomationAdapter* FindAutomationAdapter(int32_t index, uint32_t& local) const noexcept;
    // Prefix, adapter name and parameter name joined by " - ".
    NuString ComposeParameterID(int32_t index);
    int32_t GetTotalParameterCount() const noexcept { return totalParameterCount_; }
    // Changes whenever the parameters are numbered again or temporary ones
    // go: indices looked up before a change may be stale after it.
    uint32_t GetParameterNumbering() const noexcept { return parameterNumbering_.load(std::memory_order_acquire); }
    int32_t GetAutomationAdapterCount() const noexcept { return automationAdapters_.GetCount(); }
    AutomationAdapter* GetAutomationAdapterAt(int32_t position) const noexcept {
        return position >= 0 && position < automationAdapters_.GetCount() ? automationAdapters_[position] : nullptr;
    }
    const NuArray<InterpolationRecord>& GetInterpolationTable() const noexcept { return interpolationTable_; }
    const NuArray<int32_t>& GetInterpolatedIndices() const noexcept { return interpolatedIndices_; }

    // Any thread, after a non-silent change: queues the adapter once. The
    // processing thread neither waits for the list nor grows it: when the
    // list is held or full, the next request refreshes every adapter.
    void NeedUpdateEditor(AutomationAdapter* adapter) noexcept;
    // Processing thread: an adapter kept values it could not write; the next
    // block that holds the state lock writes them.
    void NoteSpecialValuesPending() noexcept { specialValuesPending_.store(true, std::memory_order_release); }
    // User-interface thread: refreshes every queued adapter (every adapter
    // after a change the processing thread could not queue).
    void OnAutomationUpdateRequest() noexcept;
    // Readable without the list's mutex.
    int32_t GetUpdateListCount() const noexcept { return updateListCount_.load(std::memory_order_acquire); }
    bool IsWholeUpdatePending() const noexcept { return wholeUpdatePending_.load(std::memory_order_acquire); }
    bool IsUpdatePending(const AutomationAdapter* adapter);

    int32_t FindParameterByID(const NuString& identifier);
    int32_t FindParameterByName(const NuString& name, NuString* found = nullptr);

private:
    void BuildLookupTable(ParameterLookupTable& table, bool simplified);
    // Builds the table on first use; lookups may come from several threads.
    void EnsureLookupTable(ParameterLookupTable& table, bool simplified);
    static int32_t LookupBucket(const NuString& text) noexcept;
    static int32_t LookupIn(const ParameterLookupTable& table, const NuString& text) noexcept;
    static NuString SimplifyIdentifier(const NuString& identifier);
    // Room in the update list for every adapter.
    void ReserveUpdateList();

    NuMutex updateListMutex_;
    std::atomic<bool> specialValuesPending_{false};
    // Keeps its capacity (one slot an adapter, reserved whenever the
    // parameters are numbered), so queueing an adapter never allocates.
    std::vector<AutomationAdapter*> updateList_;
    std::atomic<int32_t> updateListCount_{0};
    std::atomic<bool> wholeUpdatePending_{false};
    NuLock lookupLock_;
    ParameterLookupTable exactLookup_;
    ParameterLookupTable simplifiedLookup_;
    std::atomic<uint32_t> parameterNumbering_{0};
    bool sortBeforeNumbering_ = true;

    // --- Editor hosting (audio_plugin_editor.cpp, audio_plugin_editor.h).
    // The editor mutex is the set-up lock C; it is taken before the
    // editor window's GUI lock.
public:
    class NuEditor;

    // Queues the editor refresh of the adapters that changed, every 100 ms
    // while any did; one per plug-in, started with the first editor.
    class AutomationUpdateRequestThread : public NuThread {
    public:
        static constexpr int32_t kPeriodMs = 100;

        explicit AutomationUpdateRequestThread(NuAudioPlugin* owner);
        ~AutomationUpdateRequestThread() override;

        NuAudioPlugin* GetOwner() const noexcept { return owner_; }
        void SetOwner(NuAudioPlugin* owner) noexcept { owner_ = owner; }
        // The event whose delivery runs the owner's OnAutomationUpdateRequest.
        NuEvent<NuOnNotifyParams>& GetUpdateRequestEvent() noexcept { return updateRequestEvent_; }

    protected:
        int32_t Run() override;

    private:
        class Receiver : public NuEventTarget {
        public:
            explicit Receiver(AutomationUpdateRequestThread& thread) noexcept : thread_(thread) {}
            void OnUpdateRequest(NuOnNotifyParams* params);

        private:
            AutomationUpdateRequestThread& thread_;
        };

        NuAudioPlugin* owner_;
        Receiver receiver_;
        NuEvent<NuOnNotifyParams> updateRequestEvent_;
    };

    // True when this call built the editor; false when one exists or the
    // window system cannot be made.
    virtual bool CreateEditor();
    // Creates the process-wide window system when there is none.
    virtual bool InitializeNuWindows();
    // The editor control (base: a NuEditor of this plug-in).
    virtual NuControl* NewEditor(NuControl* parent, NuStyle* style);
    // Builds the editor's contents (base: nothing).
    virtual void CreateEditorContents(NuControl& editor);
    // Called just before the editor's contents go (base: nothing).
    virtual void BeforeEditorDestroyed(NuControl& editor);
    // Before the adapters read the editor's size or show it: embedding
    // settings, minimal size and the configured default size.
    void PrepareEditor();
    // The editor's first size: the configured default size, else the
    // product's editor size at the style's scale, never below what the
    // contents need. Any editor of this plug-in's kind (the render tool's too).
    void ApplyEditorSize(NuControl& editor);
    // A size the host gave (VST 3 onSize), kept within the editor's minimum
    // and the largest window.
    void ResizeEditorForHost(int32_t width, int32_t height);
    // Rebuilds the contents of the editor; without one it is CreateEditor.
    bool RecreateEditor();
    void DestroyEditor();
    // Asks the update thread to stop and waits for it (the layer's
    // ClearAutomationAdapters and the destructor call it).
    void StopEditorUpdateThread();

    NuControl* GetEditor() const noexcept;
    // The editor's window; null without an editor.
    NuWindow* GetEditorWindow() const noexcept;
    bool HasEditor() const noexcept { return editorAttached_; }
    bool IsEditorPrepared() const noexcept { return editorPrepared_; }
    // The product's editor size: where the editor starts (at scale 1.0).
    void SetEditorSize(int32_t width, int32_t height) noexcept {
        editorWidth_ = width;
        editorHeight_ = height;
    }
    int32_t GetEditorWidth() const noexcept { return editorWidth_; }
    int32_t GetEditorHeight() const noexcept { return editorHeight_; }
    bool IsEditorUpdateThreadRunning() const noexcept { return updateThread_.HasSystemThread(); }
    // How often the update thread was started.
    int32_t GetEditorUpdateThreadStarts() const noexcept { return updateThreadStarts_; }
    // True while ChangeEditorSize resizes the editor after the host agreed.
    bool IsResizingEditorForHost() const noexcept { return resizingForHost_; }

private:
    void StartEditorUpdateThread();

    bool editorPrepared_ = false;
    int32_t editorWidth_ = 0;
    int32_t editorHeight_ = 0;
    bool resizingForHost_ = false;
    int32_t updateThreadStarts_ = 0;
    // Last member: stopped before anything it reads goes.
    AutomationUpdateRequestThread updateThread_{this};
    // --- End of editor hosting.
};

// One range of host parameters (global indices first .. first + count - 1)
// over the object that really holds the values.
class NuAudioPlugin::AutomationAdapter : public NuAudioPluginAutomation<NuEventTarget> {
public:
    AutomationAdapter() = default;
    ~AutomationAdapter() override = default;

    virtual int32_t GetNumberOfParameters() { return 0; }
    virtual void ParametersApplied() {}
    virtual void SetValue(uint32_t index, double value, bool silent) {
        (void)index;
        (void)value;
        (void)silent;
    }
    virtual void SetValueIfChanged(uint32_t index, double value, bool silent);
    virtual double GetValue(uint32_t index) {
        (void)index;
        return 0.0;
    }
    virtual NuString GetParameterName(uint32_t index) {
        (void)index;
        return NuString();
    }
    virtual NuString GetParameterID(uint32_t index) { return GetParameterName(index); }
    virtual NuString GetName() { return name; }
    virtual NuString GetValueName(uint32_t index) {
        (void)index;
        return NuString();
    }
    virtual NuString GetValueNameFrom01(uint32_t index, double value) {
        (void)index;
        (void)value;
        return NuString();
    }
    // The normalised value a typed text stands for, or kNoValue when the
    // text is no value of the parameter. Here: the text as one number.
    virtual double ParseValueName(uint32_t index, const NuString& text);
    virtual NuString GetUnitsName(uint32_t index) {
        (void)index;
        return NuString();
    }
    virtual bool IsInterpolated(uint32_t index) {
        (void)index;
        return false;
    }
    virtual void SetInterpolating(uint32_t index, bool on) {
        (void)index;
        (void)on;
    }
    virtual int32_t GetType(uint32_t index) {
        (void)index;
        return 1;
    }
    virtual double GetDefaultValue(uint32_t index) {
        (void)index;
        return 0.5;
    }

    static constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

    uint32_t count = 1;
    uint32_t firstIndex = 0;
    bool owned = true;
    bool temporary = false;
    NuAudioPlugin* owner = nullptr;
    NuString identifierPrefix;
    NuString name;
    uint32_t order = 0;

    // --- Host parameters (automation_adapter.cpp).
    virtual void ConnectEvents() {}
    virtual void UpdateEditor() {}
    virtual bool IsRandomizable() { return true; }
    virtual void Randomize(double amount);

    // Values sent to the host through the owner; nothing without an owner.
    void SendAutomation(uint32_t index) noexcept;
    void SendAutomationValue(uint32_t index, double value) noexcept;
    void SendAutomationValueWithChange(uint32_t index, double value) noexcept;
    void SendAllAutomation() noexcept;
};
