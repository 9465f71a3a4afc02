/*
 * Supplies the common behaviour of a plug-in: preset lists, parameter access, channel layout,
 * sample rates and the stopping and restarting of processing. A parameter call finds the
 * automation adapter that covers the index and passes on the adapter's local index; an index
 * without an adapter is ignored or gets a neutral answer. Stop and start only leave marks in
 * atomics, while RestartPath silences what the delays and states still hold. Channel and bus
 * counts are derived from the channel names and the requested count, so those must be set before
 * the counts are asked for. Several methods are plain defaults that do nothing or return a fixed
 * value.
 */
#include "plugin/audio_plugin.h"

#include "core/decimal_text.h"
#include "core/exception.h"
#include "core/file_system.h"
#include "core/locale.h"
#include "core/module.h"
#include "core/scoped_lock.h"
#include "io/resource_container.h"
#include "io/zlib_stream.h"

namespace {

// Compares the whole name without regard to case, so "Preset" is accepted as well.
bool IsPresetElement(const NuXMLItem& item) noexcept {
    static const NuString kPreset("preset");
    return NuGlobalLocale.CompareNoCase(item.GetNameRef(), 0, kPreset, 0, 2147483647) == 0;
}

// NumberedName("Sidechain L ", 1) gives "Sidechain L 1"; a space has to be part of the prefix.
NuString NumberedName(const char* prefix, int32_t number) {
    NuString name(prefix);
    name += NuString::FromInteger(number, 10, 0, u'0');
    return name;
}

}  // namespace

// hostSampleRate_ starts as a copy of sampleRate, which must therefore be initialised earlier.
// Members are initialised in the order of their declaration, not of this list.
NuAudioPlugin::NuAudioPlugin()
    : VendorName("Korvell"),
      processingLock_(this, NuPluginLock::kProcessing),
      hostSampleRate_(sampleRate),
      stateLock_(this, NuPluginLock::kState),
      setUpLock_(this, NuPluginLock::kSetUp) {
    LoadBuiltInPrograms();
}

NuAudioPlugin::~NuAudioPlugin() {
    // The editor goes first, while the adapters, lists and processing states still exist.
    delete editor_;
    editor_ = nullptr;
    interpolationTable_.Free();
    interpolatedIndices_.Free();
    // Only adapters marked as owned are deleted here; the others belong to someone else, and just
    // their pointers are dropped.
    for (AutomationAdapter* adapter : automationAdapters_)
        if (adapter != nullptr && adapter->owned)
            delete adapter;
    automationAdapters_.Free();
    programList_.Free();
    // Processing states follow the same ownership rule, and each pointer is cleared whether or not
    // its state was deleted.
    for (ProcessingStateSlot& slot : processingStates_) {
        if (slot.owned)
            delete slot.state;
        slot.state = nullptr;
    }
}

// The built-in collection is optional: the package of this system carries
// none, and a damaged one must not keep an instance from being built.
void NuAudioPlugin::LoadBuiltInPrograms() {
    NuModule* module = NuGetModuleInstance();
    if (module == nullptr)
        return;
    try {
        NuResourceContainer::Resource& resource = module->GetResources().GetResource(NuString("nupresets"));
        bool loaded = false;
        if (resource.IsCompressed()) {
            NuZLibStream& inflater = resource.GetInflater();
            // The resource belongs to the module and not to this instance, so an earlier reader
            // may have left its stream at any position.
            resource.GetData().Seek(0, NuStream::kSeekBegin);
            inflater.Open(&resource.GetData(), false, 100);
            try {
                loaded = programDocument_.Load(inflater);
            } catch (...) {
                // The inflater is shared through the resource as well, so it is closed on failure
                // too, before the exception goes to the outer handler.
                inflater.Close();
                throw;
            }
            inflater.Close();
        } else {
            loaded = programDocument_.Load(resource.GetMemoryStream());
        }
        if (loaded)
            FillProgramList();
    } catch (const NuException&) {
        // Leaves no pointers to elements of a document whose load broke off.
        programList_.Free();
    }
}

// The list holds pointers to the document's own children, so it has to be rebuilt after every load
// of the document. Children other than presets are skipped.
void NuAudioPlugin::FillProgramList() {
    programList_.Free();
    const int32_t count = programDocument_.GetSubItemCount();
    for (int32_t i = 0; i < count; ++i) {
        NuXMLItem* child = programDocument_.GetSubItemAt(i);
        if (child != nullptr && IsPresetElement(*child))
            programList_.Append(child);
    }
}

// An empty path, a missing file and a file that fails to load all leave the present programs in
// place, without a message to the caller.
void NuAudioPlugin::LoadProgramList(const NuString& path) {
    if (path.IsEmpty())
        return;
    NuFileSystem::Attributes attributes;
    if (!NuFileSystem::GetAttributes(path, attributes))
        return;
    try {
        // A failed load leaves the document, and so the list, as it was.
        programDocument_.LoadFromFile(path);
        FillProgramList();
    } catch (const NuException&) {
    }
}

// Gives each channel of each bus in use a work buffer of at least sampleCount samples. A channel's
// position is its bus times kBusStride plus its number within the bus, so bus 1 begins at
// kBusStride however few channels bus 0 uses.
void NuAudioPlugin::EnsureChannelBuffers(int32_t sampleCount) {
    if (sampleCount <= 0)
        return;
    int32_t channels = pathInputChannels_ > pathOutputChannels_ ? pathInputChannels_ : pathOutputChannels_;
    const int32_t inBuses = GetInputBusCount();
    const int32_t outBuses = GetOutputBusCount();
    int32_t buses = inBuses > outBuses ? inBuses : outBuses;
    // More channels than the stride would run into the next bus's positions, and more buses than
    // fit would run past the arrays.
    if (channels > kBusStride)
        channels = kBusStride;
    if (buses > kMaxPositions / kBusStride)
        buses = kMaxPositions / kBusStride;
    for (int32_t b = 0; b < buses; ++b) {
        for (int32_t c = 0; c < channels; ++c) {
            const int32_t p = b * kBusStride + c;
            // Buffers never shrink here, so repeated calls with equal or smaller blocks allocate
            // nothing.
            if (workBuffers_[p].GetSize() < sampleCount)
                workBuffers_[p].Grow(sampleCount);
            // Fetched after the possible growth, which may have moved the samples.
            workInputPointers_[p] = workBuffers_[p].GetData();
        }
    }
}

void NuAudioPlugin::GenerateMIDIEvent(int32_t time, const uint8_t* message) {
    if (hostAdapter_ != nullptr)
        hostAdapter_->GenerateMIDIEvent(time, message);
}

// --- Parameters

NuAudioPlugin::AutomationAdapter* NuAudioPlugin::FindAdapter(int32_t index, uint32_t& local) const noexcept {
    return FindAutomationAdapter(index, local);
}

int32_t NuAudioPlugin::GetVisibleParameterCount() {
    return visibleParameterCount_;
}

void NuAudioPlugin::OnParametersChanged() {}

// FindAdapter turns the plug-in's index into the adapter's own, in local. An index that no adapter
// covers is ignored.
void NuAudioPlugin::SetParameter(int32_t index, double value, bool silent) {
    NuGuardBoundary("NuAudioPlugin::SetParameter", [&]() {
        uint32_t local = 0;
        if (AutomationAdapter* adapter = FindAdapter(index, local))
            adapter->SetValue(local, value, silent);
    });
}

// Differences up to 1e-7 are dropped: 0.50000001 over 0.5 changes nothing, 0.501 is set. A NaN
// difference fails both comparisons and is dropped as well, unlike in
// AutomationAdapter::SetValueIfChanged.
void NuAudioPlugin::SetParameterIfChanged(int32_t index, double value, bool silent) {
    NuGuardBoundary("NuAudioPlugin::SetParameterIfChanged", [&]() {
        uint32_t local = 0;
        if (AutomationAdapter* adapter = FindAdapter(index, local)) {
            const double difference = adapter->GetValue(local) - value;
            if (difference > 1e-7 || difference < -1e-7)
                adapter->SetValue(local, value, silent);
        }
    });
}

double NuAudioPlugin::GetParameter(int32_t index) {
    return NuGuardBoundary("NuAudioPlugin::GetParameter", 0.0, [&]() {
        uint32_t local = 0;
        AutomationAdapter* adapter = FindAdapter(index, local);
        return adapter != nullptr ? adapter->GetValue(local) : 0.0;
    });
}

NuString NuAudioPlugin::GetParameterName(int32_t index) {
    return NuGuardBoundary("NuAudioPlugin::GetParameterName", NuString(), [&]() {
        uint32_t local = 0;
        AutomationAdapter* adapter = FindAdapter(index, local);
        return adapter != nullptr ? adapter->GetParameterName(local) : NuString();
    });
}

NuString NuAudioPlugin::GetParameterID(int32_t index) {
    return ComposeParameterID(index);
}

NuString NuAudioPlugin::GetParameterText(int32_t index) {
    (void)index;
    return NuString();
}

NuString NuAudioPlugin::GetParameterValueName(int32_t index) {
    return NuGuardBoundary("NuAudioPlugin::GetParameterValueName", NuString(), [&]() {
        uint32_t local = 0;
        AutomationAdapter* adapter = FindAdapter(index, local);
        return adapter != nullptr ? adapter->GetValueName(local) : NuString();
    });
}

NuString NuAudioPlugin::GetParameterValueNameFrom01(int32_t index, double value) {
    return NuGuardBoundary("NuAudioPlugin::GetParameterValueNameFrom01", NuString(), [&]() {
        uint32_t local = 0;
        AutomationAdapter* adapter = FindAdapter(index, local);
        return adapter != nullptr ? adapter->GetValueNameFrom01(local, value) : NuString();
    });
}

// kNoValue stands for an index without an adapter as well as for text that cannot be read, so
// callers must test for it before using the result as a value.
double NuAudioPlugin::ParseParameterValueName(int32_t index, const NuString& text) {
    return NuGuardBoundary("NuAudioPlugin::ParseParameterValueName", AutomationAdapter::kNoValue, [&]() {
        uint32_t local = 0;
        AutomationAdapter* adapter = FindAdapter(index, local);
        return adapter != nullptr ? adapter->ParseValueName(local, text) : AutomationAdapter::kNoValue;
    });
}

NuString NuAudioPlugin::GetParameterUnitsName(int32_t index) {
    return NuGuardBoundary("NuAudioPlugin::GetParameterUnitsName", NuString(), [&]() {
        uint32_t local = 0;
        AutomationAdapter* adapter = FindAdapter(index, local);
        return adapter != nullptr ? adapter->GetUnitsName(local) : NuString();
    });
}

bool NuAudioPlugin::IsParameterQueryTrue(int32_t index) {
    (void)index;
    return false;
}

void NuAudioPlugin::ParameterNoOperation(int32_t index) {
    (void)index;
}

int32_t NuAudioPlugin::GetParameterType(int32_t index) {
    return NuGuardBoundary("NuAudioPlugin::GetParameterType", int32_t{0}, [&]() {
        uint32_t local = 0;
        AutomationAdapter* adapter = FindAdapter(index, local);
        // An index without an adapter answers type 1, not the 0 passed to NuGuardBoundary above.
        return adapter != nullptr ? adapter->GetType(local) : 1;
    });
}

double NuAudioPlugin::GetParameterDefaultValue(int32_t index) {
    return NuGuardBoundary("NuAudioPlugin::GetParameterDefaultValue", 0.0, [&]() {
        uint32_t local = 0;
        AutomationAdapter* adapter = FindAdapter(index, local);
        // Without an adapter the default is the middle of the normalised range.
        return adapter != nullptr ? adapter->GetDefaultValue(local) : 0.5;
    });
}

// Much stricter than NuAudioPlugin::SetParameterIfChanged: for ordinary values any difference a
// double can hold gets through.
void NuAudioPlugin::AutomationAdapter::SetValueIfChanged(uint32_t index, double value, bool silent) {
    const double difference = GetValue(index) - value;
    // A NaN difference counts as a change.
    if (!(difference < 1e-50 && difference > -1e-50))
        SetValue(index, value, silent);
}

// The default reading takes the text as a plain decimal number, the same for every parameter; an
// adapter whose value names are words needs its own.
double NuAudioPlugin::AutomationAdapter::ParseValueName(uint32_t index, const NuString& text) {
    (void)index;
    double number = 0.0;
    return NuReadDecimalText(text, number) ? number : kNoValue;
}

// --- State, channels and set-up

void NuAudioPlugin::Store(NuStoreContext& context) {
    (void)context;
}

// Without input names there are no inputs at all. A negative requested count means that none was
// requested yet, and one full bus is assumed. The result never exceeds productChannels_: a request
// for 6 with a limit of 2 gives 2.
int32_t NuAudioPlugin::GetProductInputChannels() {
    if (inputChannelNames_.GetCount() == 0)
        return 0;
    const int32_t c = requestedChannelCount_ >= 0 ? requestedChannelCount_ : channelsPerBus_;
    return c < productChannels_ ? c : productChannels_;
}

int32_t NuAudioPlugin::GetProductOutputChannels() {
    const int32_t c = requestedChannelCount_ >= 0 ? requestedChannelCount_ : channelsPerBus_;
    // A mode outside the table counts as 0, which keeps the lookup below within its bounds.
    const int32_t mode =
        effectiveChannelMode_ >= 0 && effectiveChannelMode_ < kChannelModeCount ? effectiveChannelMode_ : 0;
    if (!kModeConvertsPair[mode])
        return c < productChannels_ ? c : productChannels_;
    // A converting mode yields the product's channels only from a two-channel path; otherwise the
    // count passes through unlimited. This reads the stored pathInputChannels_, which must be up
    // to date by now.
    return pathInputChannels_ == 2 ? productChannels_ : c;
}

// The same choice as for the product's inputs, but limited by pathChannels_.
int32_t NuAudioPlugin::GetPathInputChannels() {
    if (inputChannelNames_.GetCount() == 0)
        return 0;
    const int32_t c = requestedChannelCount_ >= 0 ? requestedChannelCount_ : channelsPerBus_;
    return c < pathChannels_ ? c : pathChannels_;
}

int32_t NuAudioPlugin::GetPathOutputChannels() {
    const int32_t c = requestedChannelCount_ >= 0 ? requestedChannelCount_ : channelsPerBus_;
    return c < pathChannels_ ? c : pathChannels_;
}

namespace {

// The pointer arrays hold 16 buses; more names than that are not addressed.
int32_t BusesOf(int32_t channels, int32_t perBus) noexcept {
    // Guards the division while no bus width is set.
    if (perBus <= 0)
        return 0;
    // Names that do not fill a whole bus are not counted: 5 names at 2 per bus make 2 buses.
    const int32_t buses = channels / perBus;
    constexpr int32_t kMax = NuAudioPlugin::kMaxPositions / NuAudioPlugin::kBusStride;
    return buses < kMax ? buses : kMax;
}

}  // namespace

int32_t NuAudioPlugin::GetInputBusCount() {
    return BusesOf(inputChannelNames_.GetCount(), channelsPerBus_);
}

int32_t NuAudioPlugin::GetOutputBusCount() {
    return BusesOf(outputChannelNames_.GetCount(), channelsPerBus_);
}

void NuAudioPlugin::InvalidateEditor() {}

int32_t NuAudioPlugin::GetProcessingLatency() {
    return 0;
}

void NuAudioPlugin::BeginProcessingCall(int32_t sampleCount) {
    (void)sampleCount;
}

void NuAudioPlugin::OnProcessingStopped() {}

void NuAudioPlugin::RestartBeyondPath() {}

bool NuAudioPlugin::IsProcessingRestartWaiting() {
    return false;
}

bool NuAudioPlugin::IsBypassCrossfadeHearingProcessing() const noexcept {
    // A stop's mark has the next block snap the crossfade to its end.
    if ((restartPending_.load(std::memory_order_acquire) & kRestartBypassLines) != 0u)
        return false;
    // Loaded once, so that both flags come from the same moment of the fade. With bypass off, the
    // answer is true only while the fade is still marked short of processing; once it has arrived
    // there is no crossfade left to report.
    const uint32_t fade = bypassFadeState_.load(std::memory_order_acquire);
    return (fade & kFadeHearsProcessing) != 0u && (GetBypass() || (fade & kFadeShortOfProcessing) != 0u);
}

// Silences nothing itself. The mark waits in restartPending_ until it is taken, and fetch_or keeps
// marks that others have set. stopped_ is set before the mark, so StartProcessing can tell that a
// stop came before it.
void NuAudioPlugin::StopProcessing() {
    stopped_.store(true, std::memory_order_release);
    restartPending_.fetch_or(kRestartWholePath, std::memory_order_release);
    OnProcessingStopped();
}

// The exchange lets only the first start after a stop set the mark again; a further start leaves
// running audio undisturbed.
void NuAudioPlugin::StartProcessing() noexcept {
    // A call that came between the stop and this start, or that the stop
    // landed in, may have taken the stop's mark and queued its input.
    if (stopped_.exchange(false, std::memory_order_acq_rel))
        restartPending_.fetch_or(kRestartWholePath, std::memory_order_release);
}

// Clears what the processing path still holds. bypassToo decides whether the dry signal's delay
// lines are emptied as well or go on delivering.
void NuAudioPlugin::RestartPath(bool bypassToo) {
    // The delays keep their lengths (the latency stays as reported), their
    // samples all come out as silence.
    for (int32_t p = 0; p < kMaxPositions; ++p) {
        if (bypassToo)
            bypassDelayLines_[p].SilenceQueued();
        surroundDelayLines_[p].SilenceQueued();
        // Positions without a processing state hold null.
        if (processingStates_[p].state != nullptr)
            processingStates_[p].state->Silence();
    }
    channelModeDelay_.SilenceQueued();
    // Just one of the two marks is set. With the bypass lines silenced the crossfade snaps to its
    // end; otherwise those lines still carry the dry signal, and the fade goes to it.
    if (bypassToo)
        bypassFadeSnaps_ = true;
    else
        bypassFadeToDry_ = true;
    // Its input delays and windows hold the input from before: the output
    // that comes back out of the silence would be measured against it.
    gainCompensation_.AGCRestart();
    ++gainCompensationStarts_;
    // Comes last, so an override finds the common path already silenced.
    RestartBeyondPath();
}

// Zero means no limit, as ServesSampleRate reads it.
double NuAudioPlugin::GetMaxProcessingRate() {
    return 0.0;
}

// A negative length stands for an infinite tail; GetTailSamples passes it on unchanged.
int32_t NuAudioPlugin::GetTailLength() {
    return -1;
}

void NuAudioPlugin::UpdateLatency() {
    const int32_t latency = GetLatency();
    if (latency == lastReportedLatency_)
        return;
    // Stored before the report, so that a call made from within ReportLatency finds the value
    // unchanged and returns. Without a host adapter the value is still recorded.
    lastReportedLatency_ = latency;
    if (hostAdapter_ != nullptr)
        hostAdapter_->ReportLatency();
}

double NuAudioPlugin::GetOutputClipLevel() {
    return -1.0;
}

void NuAudioPlugin::ProcessUnprocessedChannel(int32_t channel, int32_t sampleCount, bool delayed) {
    (void)channel;
    (void)sampleCount;
    (void)delayed;
}

void NuAudioPlugin::Process(float** inputs, float** outputs, int32_t sampleCount) {
    (void)inputs;
    (void)outputs;
    (void)sampleCount;
}

void NuAudioPlugin::ProcessUpdate() {}

void NuAudioPlugin::BeginHostBlock(float** inputs, float** outputs, int32_t sampleCount, bool replacing) {
    (void)inputs;
    (void)outputs;
    (void)sampleCount;
    (void)replacing;
}

void NuAudioPlugin::EndHostBlock(float** inputs, float** outputs, int32_t sampleCount, bool replacing) {
    (void)inputs;
    (void)outputs;
    (void)sampleCount;
    (void)replacing;
}

void NuAudioPlugin::PrepareForProcessingOnce(float** inputs, float** outputs, int32_t sampleCount) {
    (void)inputs;
    (void)outputs;
    (void)sampleCount;
}

bool NuAudioPlugin::AddOutputGain(double gain) {
    (void)gain;
    return false;
}

void NuAudioPlugin::SetEditorOpen(bool open) {
    editorOpen_ = open;
}

void NuAudioPlugin::SendAutomationToHost(int32_t index, double value) {
    if (hostAdapter_ != nullptr)
        hostAdapter_->SendAutomation(index, value);
}

bool NuAudioPlugin::CanParameterBeAutomated(int32_t index) {
    (void)index;
    return true;
}

// --- Non-virtual operations

void NuAudioPlugin::SetSampleRate(double rate) {
    // Processing runs at the oversampled rate: a host rate of 48000 with factor 4 gives a
    // sampleRate of 192000. A change of the factor alone does not reach sampleRate until this is
    // called again.
    hostSampleRate_ = rate;
    sampleRate = static_cast<double>(oversamplingFactor_) * rate;
}

bool NuAudioPlugin::ServesSampleRate(double hostRate, int32_t factor) {
    const double most = GetMaxProcessingRate();
    // A limit of zero or below accepts everything. With a limit of 192000, a host rate of 48000 at
    // factor 4 just passes and 96000 at factor 4 is refused. Factors below 1 count as 1.
    return !(most > 0.0) || static_cast<double>(factor < 1 ? 1 : factor) * hostRate <= most;
}

// Processing is set up again only when the larger of the two counts changes: going from 2 in, 2
// out to 1 in, 2 out just records the new counts.
void NuAudioPlugin::SetChannelCounts(int32_t inputs, int32_t outputs) {
    const int32_t previousInputs = hostInputChannels_;
    const int32_t previousOutputs = hostOutputChannels_;
    const int32_t previousRequested = requestedChannelCount_;
    hostInputChannels_ = inputs;
    hostOutputChannels_ = outputs;
    const int32_t requested = inputs > outputs ? inputs : outputs;
    if (requested != requestedChannelCount_) {
        // Set before InitProcessing, because the channel getters derive their counts from it.
        requestedChannelCount_ = requested;
        try {
            InitProcessing();
        } catch (...) {
            // A refused set-up leaves the counts and the path it found.
            hostInputChannels_ = previousInputs;
            hostOutputChannels_ = previousOutputs;
            requestedChannelCount_ = previousRequested;
            // Builds the path again from the restored counts, as the failed attempt may have left
            // it half changed.
            try {
                InitProcessing();
            } catch (...) {
                // The first failure is the one the caller hears of.
            }
            // The inner handler has ended by now, so this rethrows the first exception and not one
            // from the second attempt.
            throw;
        }
    }
}

void NuAudioPlugin::SendAllParameterValues() {
    if (hostAdapter_ == nullptr)
        return;
    const int32_t count = visibleParameterCount_;
    for (int32_t index = 0; index < count; ++index)
        hostAdapter_->SendAutomation(index, GetParameter(index));
}

// Converts the tail from the oversampled rate to host samples: a length of 96000 at factor 4 gives
// 24000, plus 16384 for the resampler, in all 40384. A tail of zero still gets the resampler's
// share.
int32_t NuAudioPlugin::GetTailSamples() {
    int32_t tail = GetTailLength();
    if (tail > 0 && oversamplingFactor_ > 0)
        tail /= oversamplingFactor_;
    // An infinite tail (negative) stays infinite; only a finite one gets
    // the resampler's share.
    if (tail >= 0 && oversamplingFactor_ >= 2)
        tail += 16384;
    return tail;
}

// The tempo is always filled in. Position, bar start and time signature are given only during
// playback; otherwise each is -1, which readers must not take for a position.
void NuAudioPlugin::GetTransportInfo(NuTransportInfo& info) const {
    info.tempo = tempo;
    if (playing_) {
        info.songPosition = songPosition;
        info.barStart = barStart;
        info.timeSignatureNumerator = timeSignatureNumerator;
        info.timeSignatureDenominator = timeSignatureDenominator;
    } else {
        info.songPosition = -1.0;
        info.barStart = -1.0;
        info.timeSignatureNumerator = -1;
        info.timeSignatureDenominator = -1;
    }
}

// Names the main bus and inputBusCount - 1 sidechain buses. A single sidechain gets no bus number,
// several count from 1. Three stereo input buses give In L, In R, then Sidechain L 1, R 1, L 2 and
// R 2, from which GetInputBusCount gets 6 / 2 = 3. Counts below 2 leave the main bus alone.
void NuAudioPlugin::SetChannelNames(int32_t inputBusCount, bool surround) {
    NuArray<NuString> inputs;
    NuArray<NuString> outputs;
    if (!surround) {
        inputs.Append(NuString("In L"));
        inputs.Append(NuString("In R"));
        outputs.Append(NuString("Out L"));
        outputs.Append(NuString("Out R"));
        if (inputBusCount == 2) {
            inputs.Append(NuString("Sidechain L"));
            inputs.Append(NuString("Sidechain R"));
        } else if (inputBusCount > 2) {
            for (int32_t k = 1; k < inputBusCount; ++k) {
                inputs.Append(NumberedName("Sidechain L ", k));
                inputs.Append(NumberedName("Sidechain R ", k));
            }
        }
        // Must match the number of names added per bus, since the bus counts are found by dividing
        // by it.
        channelsPerBus_ = 2;
    } else {
        for (int32_t c = 0; c < 8; ++c)
            inputs.Append(NumberedName("In ", c));
        for (int32_t c = 0; c < 8; ++c)
            outputs.Append(NumberedName("Out ", c));
        if (inputBusCount == 2) {
            for (int32_t c = 0; c < 8; ++c)
                inputs.Append(NumberedName("Sidechain ", c));
        } else if (inputBusCount > 2) {
            for (int32_t k = 1; k < inputBusCount; ++k) {
                NuString prefix = NumberedName("Sidechain ", k);
                prefix += " ";
                for (int32_t c = 0; c < 8; ++c) {
                    // Bus first, then channel: the last name for three surround input buses is
                    // "Sidechain 2 7".
                    NuString name = prefix;
                    name += NuString::FromInteger(c, 10, 0, u'0');
                    inputs.Append(name);
                }
            }
        }
        channelsPerBus_ = 8;
    }
    // The finished arrays replace the old ones only here, so an exception while the names are
    // being built leaves the previous layout whole.
    inputChannelNames_ = std::move(inputs);
    outputChannelNames_ = std::move(outputs);
}
