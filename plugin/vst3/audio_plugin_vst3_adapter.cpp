#include "plugin/vst3/audio_plugin_vst3_adapter.h"

#include <cmath>
#include <cstring>

#include "core/exception.h"
#include "core/held_lock.h"
#include "core/scoped_lock.h"
#include "io/xml_item.h"
#include "plugin/audio_plugin.h"
#include "plugin/host_state.h"
#include "plugin/parameters/parameter_special.h"
#include "plugin/sending_automation.h"

using namespace Vst3;

namespace {

// Texts handed to hosts: at most 127 units and the terminator.
void CopyToString128(String128 destination, const NuString& text) noexcept {
    const int32_t length = text.GetLength() < 127 ? text.GetLength() : 127;
    for (int32_t i = 0; i < length; ++i)
        destination[i] = text.GetChar(i);
    destination[length] = 0;
}

// A host text: up to its terminator, never more than 1024 units.
// A host's text, read no further than 1024 units; false when it has no
// terminator there.
bool ReadHostText(const char16* text, NuString& result) {
    constexpr int32_t kLimit = 1024;
    int32_t length = 0;
    while (length < kLimit && text[length] != 0)
        ++length;
    if (length == kLimit)
        return false;
    result = NuString(text, length);
    return true;
}

// A host value: NaN and infinities are refused, the rest kept within 0..1.
bool SanitizeValue(ParamValue& value) noexcept {
    if (!std::isfinite(value))
        return false;
    value = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
    return true;
}

// Rounds half up, as the bar positions of every host format do.
double RoundHalfUp(double value) noexcept {
    const double whole = std::floor(value);
    return value - whole >= 0.5 ? whole + 1.0 : whole;
}

// The difference below which a plug-in value counts as unchanged.
constexpr double kSameValue = 1e-7;

// Raised while this thread is inside a call to the host: a host that echoes
// the plug-in's own edit through setParamNormalized gives nothing new, and
// the plug-in may hold its locks meanwhile.
thread_local int32_t tCallingHost = 0;

class CallingHost {
public:
    CallingHost() noexcept { ++tCallingHost; }
    ~CallingHost() { --tCallingHost; }
    CallingHost(const CallingHost&) = delete;
    CallingHost& operator=(const CallingHost&) = delete;
};

}  // namespace

NuAudioPluginVST3Adapter::NuAudioPluginVST3Adapter(NuAudioPlugin* plugin) : plugin_(plugin) {
    if (!plugin_)
        throw NuException(NuString("No plug-in for the VST3 adapter."), kNuErrorInvalidArgument);
    plugin_->SetFormatName(NuString("VST3"));
}

NuAudioPluginVST3Adapter::~NuAudioPluginVST3Adapter() {
    // A view the host still holds must not reach back into a freed adapter.
    if (view_ != nullptr)
        DetachView();
    // The plug-in goes first, then the module (when this was its last user).
    plugin_.reset();
    instance_.Release();
}

// --- FUnknown.

tresult NuAudioPluginVST3Adapter::queryInterface(const TUID iid, void** obj) {
    if (obj == nullptr)
        return kInvalidArgument;
    void* face = nullptr;
    if (kIEditControllerIID.Matches(iid))
        face = static_cast<IEditController*>(this);
    else if (kIMidiMappingIID.Matches(iid))
        face = static_cast<IMidiMapping*>(this);
    else if (kIAudioProcessorIID.Matches(iid))
        face = static_cast<IAudioProcessor*>(this);
    else if (kIComponentIID.Matches(iid) || kIPluginBaseIID.Matches(iid) || kFUnknownIID.Matches(iid))
        face = static_cast<IComponent*>(this);
    else if (kIConnectionPointIID.Matches(iid))
        face = static_cast<IConnectionPoint*>(this);
    if (face == nullptr) {
        *obj = nullptr;
        return kNoInterface;
    }
    addRef();
    *obj = face;
    return kResultOk;
}

uint32 NuAudioPluginVST3Adapter::addRef() {
    return ++references_;
}

uint32 NuAudioPluginVST3Adapter::release() {
    const uint32 count = --references_;
    if (count == 0)
        delete this;
    return count;
}

// --- IPluginBase.

tresult NuAudioPluginVST3Adapter::initialize(FUnknown* context) {
    (void)context;
    // The component face and the controller face both arrive here.
    if (initialized_)
        return kResultOk;
    return NuGuardBoundary("NuAudioPluginVST3Adapter::initialize", kResultOk, [&]() -> tresult {
        previousPPQ_ = 0.0;
        resizing_ = false;
        activating_ = false;
        inputArrangement_ = kStereo;
        outputArrangement_ = kStereo;
        plugin_->SetHostAdapter(this);
        plugin_->SetChannelCounts(2, 2);
        SetupBuses();
        eventInputs_.clear();
        eventOutputs_.clear();
        if (plugin_->GetReceivesMIDI()) {
            Bus bus;
            bus.name = NuString("Midi In");
            bus.mediaType = kEvent;
            bus.flags = kDefaultActive;
            bus.channelCount = 16;
            bus.active = true;
            eventInputs_.push_back(bus);
        }
        if (plugin_->GetSendsMIDI()) {
            Bus bus;
            bus.name = NuString("Midi Out");
            bus.mediaType = kEvent;
            bus.flags = kDefaultActive;
            bus.channelCount = 16;
            bus.active = true;
            eventOutputs_.push_back(bus);
        }
        CreateParameterList();
        plugin_->SetSampleRate(44100.0);
        plugin_->InitProcessing();
        initialized_ = true;
        return kResultOk;
    });
}

tresult NuAudioPluginVST3Adapter::terminate() {
    return NuGuardBoundary("NuAudioPluginVST3Adapter::terminate", kResultOk, [&]() -> tresult {
        audioInputs_.clear();
        audioOutputs_.clear();
        eventInputs_.clear();
        eventOutputs_.clear();
        initialized_ = false;
        return kResultOk;
    });
}

// --- Buses.

std::vector<NuAudioPluginVST3Adapter::Bus>* NuAudioPluginVST3Adapter::BusList(MediaType type,
                                                                             BusDirection dir) noexcept {
    if (type == kAudio)
        return dir == kInput ? &audioInputs_ : (dir == kOutput ? &audioOutputs_ : nullptr);
    if (type == kEvent)
        return dir == kInput ? &eventInputs_ : (dir == kOutput ? &eventOutputs_ : nullptr);
    return nullptr;
}

void NuAudioPluginVST3Adapter::SetupBuses() {
    const int32_t perBus = plugin_->GetChannelsPerBus() > 0 ? plugin_->GetChannelsPerBus() : 2;
    const int32_t inBuses = plugin_->GetInputChannelNames().GetCount() / perBus;
    const int32_t outBuses = plugin_->GetOutputChannelNames().GetCount() / perBus;
    audioInputs_.clear();
    audioOutputs_.clear();

    auto audioBus = [](const NuString& name, SpeakerArrangement arrangement, BusType type, uint32 flags) {
        Bus bus;
        bus.name = name;
        bus.mediaType = kAudio;
        bus.busType = type;
        bus.flags = flags;
        bus.arrangement = arrangement;
        bus.channelCount = GetChannelCount(arrangement);
        bus.active = (flags & kDefaultActive) != 0;
        return bus;
    };
    if (inBuses == 1 || inBuses == 2)
        audioInputs_.push_back(audioBus(NuString("Stereo In"), inputArrangement_, kMain, kDefaultActive));
    if (inBuses == 2)
        audioInputs_.push_back(audioBus(NuString("Sidechain"), inputArrangement_, kAux, 0));
    if (outBuses == 1) {
        audioOutputs_.push_back(audioBus(NuString("Stereo Out"), outputArrangement_, kMain, kDefaultActive));
    } else {
        for (int32_t b = 1; b <= outBuses; ++b) {
            NuString name = NuString::Concat(NuString("Stereo Out "), NuString::FromInteger(b));
            audioOutputs_.push_back(audioBus(name, outputArrangement_, kMain, kDefaultActive));
        }
    }
}

tresult NuAudioPluginVST3Adapter::getControllerClassId(TUID classId) {
    (void)classId;
    return kResultFalse;
}

tresult NuAudioPluginVST3Adapter::setIoMode(IoMode mode) {
    (void)mode;
    return kNotImplemented;
}

int32 NuAudioPluginVST3Adapter::getBusCount(MediaType type, BusDirection dir) {
    const std::vector<Bus>* list = BusList(type, dir);
    return list != nullptr ? static_cast<int32>(list->size()) : 0;
}

tresult NuAudioPluginVST3Adapter::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) {
    const std::vector<Bus>* list = BusList(type, dir);
    if (list == nullptr || index < 0 || index >= static_cast<int32>(list->size()))
        return kInvalidArgument;
    const Bus& source = (*list)[static_cast<size_t>(index)];
    std::memset(&bus, 0, sizeof(bus));
    bus.mediaType = type;
    bus.direction = dir;
    bus.channelCount = source.channelCount;
    CopyToString128(bus.name, source.name);
    bus.busType = source.busType;
    bus.flags = source.flags;
    return kResultOk;
}

tresult NuAudioPluginVST3Adapter::getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) {
    (void)inInfo;
    (void)outInfo;
    return kNotImplemented;
}

tresult NuAudioPluginVST3Adapter::activateBus(MediaType type, BusDirection dir, int32 index, TBool state) {
    std::vector<Bus>* list = BusList(type, dir);
    if (list == nullptr || index < 0 || index >= static_cast<int32>(list->size()))
        return kInvalidArgument;
    (*list)[static_cast<size_t>(index)].active = state != 0;
    return kResultTrue;
}

tresult NuAudioPluginVST3Adapter::setActive(TBool state) {
    return NuGuardBoundary("NuAudioPluginVST3Adapter::setActive", kResultOk, [&]() -> tresult {
        activating_ = true;
        try {
            if (state != 0) {
                plugin_->InitProcessing();
                plugin_->StartProcessing();
            } else {
                plugin_->StopProcessing();
            }
        } catch (...) {
            activating_ = false;
            throw;
        }
        activating_ = false;
        return kResultOk;
    });
}

tresult NuAudioPluginVST3Adapter::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                     SpeakerArrangement* outputs, int32 numOuts) {
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr))
        return kInvalidArgument;
    return NuGuardBoundary("NuAudioPluginVST3Adapter::setBusArrangements", kResultFalse, [&]() -> tresult {
        SpeakerArrangement proposedIn = numIns > 0 ? inputs[0] : inputArrangement_;
        SpeakerArrangement proposedOut = numOuts > 0 ? outputs[0] : outputArrangement_;
        int32_t maxIn = 0;
        int32_t maxOut = 0;
        for (int32 i = 0; i < numIns; ++i)
            maxIn = GetChannelCount(inputs[i]) > maxIn ? GetChannelCount(inputs[i]) : maxIn;
        for (int32 i = 0; i < numOuts; ++i)
            maxOut = GetChannelCount(outputs[i]) > maxOut ? GetChannelCount(outputs[i]) : maxOut;
        const int32_t perBus = plugin_->GetChannelsPerBus();
        const SpeakerArrangement substitute = perBus == 2 ? kStereo : k80Music;
        if (maxIn > perBus)
            proposedIn = substitute;
        if (maxOut > perBus)
            proposedOut = substitute;
        const bool refused = maxIn > perBus || maxOut > perBus;
        // A refused proposal is always answered as refused, also when the
        // substitutes equal what is stored.
        if (!refused && proposedIn == inputArrangement_ && proposedOut == outputArrangement_)
            return kResultOk;
        const SpeakerArrangement previousIn = inputArrangement_;
        const SpeakerArrangement previousOut = outputArrangement_;
        inputArrangement_ = proposedIn;
        outputArrangement_ = proposedOut;
        SetupBuses();
        // Refused, the host reads the substitutes from the buses and plays
        // them (and a proposal of them later is no change): the plug-in
        // runs with them from now on.
        const int32_t inputs = maxIn > perBus ? GetChannelCount(proposedIn) : maxIn;
        const int32_t outputs = maxOut > perBus ? GetChannelCount(proposedOut) : maxOut;
        if (refused && proposedIn == previousIn && proposedOut == previousOut)
            return kResultFalse;
        try {
            plugin_->SetChannelCounts(inputs, outputs);
        } catch (...) {
            // The plug-in keeps its previous counts; the buses follow them.
            inputArrangement_ = previousIn;
            outputArrangement_ = previousOut;
            SetupBuses();
            throw;
        }
        return refused ? kResultFalse : kResultOk;
    });
}

tresult NuAudioPluginVST3Adapter::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
    const std::vector<Bus>* list = BusList(kAudio, dir);
    if (list == nullptr || index < 0 || index >= static_cast<int32>(list->size()))
        return kInvalidArgument;
    arr = (*list)[static_cast<size_t>(index)].arrangement;
    return kResultTrue;
}

tresult NuAudioPluginVST3Adapter::canProcessSampleSize(int32 symbolicSampleSize) {
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 NuAudioPluginVST3Adapter::getLatencySamples() {
    return NuGuardBoundary("NuAudioPluginVST3Adapter::getLatencySamples", uint32(0), [&]() -> uint32 {
        const int32_t latency = plugin_->GetLatency();
        return latency > 0 ? static_cast<uint32>(latency) : 0u;
    });
}

uint32 NuAudioPluginVST3Adapter::getTailSamples() {
    return NuGuardBoundary("NuAudioPluginVST3Adapter::getTailSamples", uint32(0), [&]() -> uint32 {
        const int32_t tail = plugin_->GetTailSamples();
        return tail < 0 ? kInfiniteTail : static_cast<uint32>(tail);
    });
}

tresult NuAudioPluginVST3Adapter::setupProcessing(ProcessSetup& setup) {
    return NuGuardBoundary("NuAudioPluginVST3Adapter::setupProcessing", kResultOk, [&]() -> tresult {
        const double rate = setup.sampleRate;
        const bool rated = std::isfinite(rate) && rate > 100.0 && rate < 2147483647.0;
        // A rate the plug-in does not serve is refused, its set-up kept.
        if (rated && !plugin_->ServesSampleRate(RoundHalfUp(rate), plugin_->GetOversamplingFactor()))
            return kResultFalse;
        // The buffers of the block path are sized for it by the set-up.
        plugin_->SetMaximumBlockSize(setup.maxSamplesPerBlock);
        if (rated) {
            plugin_->SetSampleRate(RoundHalfUp(rate));
            plugin_->InitProcessing();
        }
        processSetup_ = setup;
        plugin_->SetOfflineProcessing(setup.processMode == kOffline);
        return kResultOk;
    });
}

tresult NuAudioPluginVST3Adapter::setProcessing(TBool state) {
    NuGuardBoundary("NuAudioPluginVST3Adapter::setProcessing", [&]() {
        if (state == 0)
            plugin_->StopProcessing();
        else
            plugin_->StartProcessing();
    });
    return kNotImplemented;
}

// --- Processing.

void NuAudioPluginVST3Adapter::SetParameterFromHost(ParamID id, ParamValue value) {
    NuGuardBoundary("NuAudioPluginVST3Adapter::SetParameterFromHost", [&]() {
        const int32_t index = IndexOf(id);
        if (index < 0 || !SanitizeValue(value))
            return;
        NuPluginLock& processing = plugin_->GetProcessingLock();
        // A state save or load holds the processing lock; the audio thread
        // does not wait for it, and the change is not lost either.
        if (processing.Lock(0) != 0) {
            pending_.Keep(index, value, pending_.GetMark(index));
            return;
        }
        NuHeldLock heldProcessing(&processing);
        NuScopedLock state(plugin_->GetStateLock(), kNuWaitForever);
        DeliverHostValue(index, value, true, 0);
    });
}

ParamID NuAudioPluginVST3Adapter::IdAt(int32_t index) const noexcept {
    if (index < pluginParameterCount_)
        return static_cast<ParamID>(index);
    if (index == pluginParameterCount_)
        return kBypassId;
    return kFirstControllerId + static_cast<ParamID>(index - pluginParameterCount_ - 1);
}

double NuAudioPluginVST3Adapter::GetPluginValue(int32_t index) {
    if (index == pluginParameterCount_)
        return plugin_->GetBypass() ? 1.0 : 0.0;
    return plugin_->GetParameter(index);
}

void NuAudioPluginVST3Adapter::DeliverHostValue(int32_t index, ParamValue value, bool fresh, uint32_t seen) {
    // Marks are made under the state lock, so the one seen here is older
    // than this change, as is a change kept before.
    if (fresh) {
        seen = pending_.GetMark(index);
        pending_.DropKept(index);
    }
    const ParamID id = IdAt(index);
    if (id == kBypassId) {
        plugin_->SetBypass(value > 0.5);
    } else if (id >= kFirstControllerId) {
        const int32_t controller = static_cast<int32_t>(id - kFirstControllerId);
        if (controller == kPitchBend)
            plugin_->ProcessPitchBend(0, plugin_->songPosition, 0, 2.0 * value - 1.0);
        else
            plugin_->ProcessMIDIController(0, plugin_->songPosition, 0, static_cast<uint8_t>(controller), value);
    } else if (!NuSendingAutomation::IsEcho(this, id)) {
        plugin_->SetParameterIfChanged(static_cast<int32_t>(id), value, false);
    }
    pending_.Unmark(index, seen);
}

void NuAudioPluginVST3Adapter::DeliverKeptValues() {
    if (!pending_.MayHoldKept())
        return;
    NuScopedLock state(plugin_->GetStateLock(), kNuWaitForever);
    pending_.TakeEveryKept(
        [&](int32_t index, ParamValue value, uint32_t seen) { DeliverHostValue(index, value, false, seen); });
}

void NuAudioPluginVST3Adapter::DeliverPendingValues() {
    NuScopedLock state(plugin_->GetStateLock(), kNuWaitForever);
    // The plug-in's parameters and the bypass; controller changes are MIDI
    // input and wait for the audio thread.
    const int32_t count = pluginParameterCount_ + 1;
    for (int32_t index = 0; index < count && index < pending_.GetCount(); ++index) {
        ParamValue value = 0.0;
        double base = 0.0;
        // A value the plug-in changed itself after the host gave its own
        // (the automatic equalization, the editor) wins.
        if (pending_.TakeMark(index, value, base) && std::fabs(GetPluginValue(index) - base) <= kSameValue)
            DeliverHostValue(index, value, false, 0);
        uint32_t seen = 0;
        if (pending_.TakeKept(index, value, seen))
            DeliverHostValue(index, value, false, seen);
    }
}

void NuAudioPluginVST3Adapter::TakeParameterChanges(IParameterChanges& changes, bool bypass) {
    const int32 count = changes.getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        IParamValueQueue* queue = changes.getParameterData(i);
        if (queue == nullptr)
            continue;
        const ParamID id = queue->getParameterId();
        if ((id == kBypassId) != bypass)
            continue;
        const int32 points = queue->getPointCount();
        if (points < 1)
            continue;
        int32 offset = 0;
        ParamValue value = 0.0;
        // Every change of a block lands before it, at its final value.
        if (queue->getPoint(points - 1, offset, value) != kResultOk || !SanitizeValue(value))
            continue;
        SetParameterFromHost(id, value);
    }
}

void NuAudioPluginVST3Adapter::TakeTransport(const ProcessContext& context) {
    NuAudioPlugin& plugin = *plugin_;
    const uint32 state = context.state;
    if ((state & kProjectTimeMusicValid) != 0 && std::isfinite(context.projectTimeMusic))
        plugin.songPosition = context.projectTimeMusic;
    if ((state & kTempoValid) != 0 && std::isfinite(context.tempo))
        plugin.tempo = context.tempo;
    if ((state & kTimeSigValid) != 0) {
        plugin.timeSignatureNumerator = context.timeSigNumerator;
        plugin.timeSignatureDenominator = context.timeSigDenominator;
    }
    if ((state & kBarPositionValid) != 0 && std::isfinite(context.barPositionMusic)) {
        const int32_t quarter = context.timeSigDenominator / 4;
        const double q = quarter > 1 ? static_cast<double>(quarter) : 1.0;
        plugin.barStart = RoundHalfUp(q * context.barPositionMusic) / q;
    }
    if ((state & kCycleActive) != 0 && context.cycleEndMusic - 1e-20 > context.cycleStartMusic) {
        plugin.cycleStart = context.cycleStartMusic;
        plugin.cycleEnd = context.cycleEndMusic;
    } else {
        plugin.cycleStart = -1.0;
        plugin.cycleEnd = -1.0;
    }
    if ((state & kPlaying) != 0) {
        // A jump (a locate while playing) keeps the flag as it was.
        if (!(std::fabs(plugin.songPosition - previousPPQ_) > 2.0))
            plugin.SetPlaying(true);
        previousPPQ_ = plugin.songPosition;
    } else {
        plugin.SetPlaying(false);
    }
}

void NuAudioPluginVST3Adapter::TakeEvents(IEventList& events, const ProcessContext* context) {
    NuAudioPlugin& plugin = *plugin_;
    const bool positioned = context != nullptr && (context->state & kProjectTimeMusicValid) != 0;
    const int32 count = events.getEventCount();
    for (int32 i = 0; i < count; ++i) {
        Event event;
        std::memset(&event, 0, sizeof(event));
        if (events.getEvent(i, event) != kResultOk)
            continue;
        const double rate = plugin.GetHostSampleRate();
        const double position =
            positioned && rate > 0.0 ? plugin.songPosition + event.sampleOffset * plugin.tempo / (rate * 60.0) : 0.0;
        if (event.type == kNoteOnEvent || event.type == kNoteOffEvent) {
            const bool on = event.type == kNoteOnEvent;
            double velocity = on ? event.noteOn.velocity : event.noteOff.velocity;
            const int16 channel = on ? event.noteOn.channel : event.noteOff.channel;
            const int16 pitch = on ? event.noteOn.pitch : event.noteOff.pitch;
            // Out-of-range numbers would wrap into other notes as bytes.
            if (!SanitizeValue(velocity) || channel < 0 || channel > 15 || pitch < 0 || pitch > 127)
                continue;
            NuMIDINoteEvent note;
            note.time = event.sampleOffset;
            note.position = position;
            note.channel = static_cast<uint8_t>(channel);
            note.note = static_cast<uint8_t>(pitch);
            note.velocity = velocity;
            note.on = on;
            plugin.ProcessNotePerform(note);
        } else if (event.type == kDataEvent) {
            if (event.data.bytes == nullptr)
                continue;
            // Never read past the event's own size.
            uint8_t message[4] = {0, 0, 0, 0};
            const uint32 size = event.data.size < 4 ? event.data.size : 4;
            std::memcpy(message, event.data.bytes, size);
            plugin.ProcessMIDIEvent(event.sampleOffset, message);
        }
    }
}

tresult NuAudioPluginVST3Adapter::process(ProcessData& data) {
    return NuGuardBoundary("NuAudioPluginVST3Adapter::process", kResultOk, [&]() -> tresult {
        // Hosts flush changes with zero-sample calls while the transport
        // stands: the changes and events count, the audio path does not run.
        const bool audio = data.numSamples >= 1;
        // A host may switch to offline rendering from one call to the next.
        plugin_->SetOfflineProcessing(data.processMode == kOffline);
        // Automation delivered here must not wait for the product's mutex.
        ParameterSpecialMainBase::ProcessingThreadScope processingThread;
        // The block runs with the changes it brings or not at all: while a
        // state save or load holds the processing lock, the changes wait
        // for the next call and this block is silence.
        NuPluginLock& processing = plugin_->GetProcessingLock();
        const bool held = processing.Lock(0) == 0;
        NuHeldLock heldProcessing(held ? &processing : nullptr);
        // The bypass lands at the block's start like every change of it,
        // but first: a mode switch the editor handed to this block waits
        // while the bypass crossfade this starts hears the processed side.
        if (data.inputParameterChanges != nullptr)
            TakeParameterChanges(*data.inputParameterChanges, true);
        // What the editor handed to the next block comes before anything
        // else of the block, then the kept changes, older than this call's
        // own.
        if (held) {
            plugin_->BeginProcessingCall(0);
            DeliverKeptValues();
        }
        if (data.inputParameterChanges != nullptr)
            TakeParameterChanges(*data.inputParameterChanges, false);
        if (audio && data.processContext != nullptr && plugin_->GetAdvanceSongPosition())
            TakeTransport(*data.processContext);
        if (data.inputEvents != nullptr)
            TakeEvents(*data.inputEvents, data.processContext);
        if (!audio || (data.numInputs == 0 && data.numOutputs == 0))
            return kResultOk;

        float* inputs[kMaxBuses * kChannelsPerSlotBus] = {};
        float* outputs[kMaxBuses * kChannelsPerSlotBus] = {};
        const int32_t perBus = plugin_->GetChannelsPerBus() > 0 ? plugin_->GetChannelsPerBus() : 2;
        const bool single = data.symbolicSampleSize == kSample32;
        auto spread = [&](float** slots, int32_t buses, const AudioBusBuffers* host, int32 hostCount) {
            if (buses > kMaxBuses)
                buses = kMaxBuses;
            for (int32_t b = 0; b < buses && b < hostCount; ++b) {
                if (!single || host == nullptr || host[b].channelBuffers32 == nullptr)
                    continue;
                int32 channels = host[b].numChannels;
                channels = channels < 0 ? 0 : (channels > kChannelsPerSlotBus ? kChannelsPerSlotBus : channels);
                for (int32 c = 0; c < channels; ++c)
                    slots[b * kChannelsPerSlotBus + c] = host[b].channelBuffers32[c];
            }
        };
        spread(inputs, plugin_->GetInputChannelNames().GetCount() / perBus, data.inputs, data.numInputs);
        spread(outputs, plugin_->GetOutputChannelNames().GetCount() / perBus, data.outputs, data.numOutputs);
        if (held) {
            plugin_->ProcessHostBuffers(inputs, outputs, data.numSamples, true);
        } else {
            for (float* channel : outputs)
                if (channel != nullptr)
                    std::memset(channel, 0, sizeof(float) * static_cast<size_t>(data.numSamples));
        }

        if (data.outputEvents != nullptr)
            SendMIDIOutput(*data.outputEvents);
        return kResultOk;
    });
}

void NuAudioPluginVST3Adapter::SendMIDIOutput(IEventList& events) {
    NuScopedLock lock(midiLock_, kNuWaitForever);
    for (Event& event : midiQueue_)
        events.addEvent(event);
    midiQueue_.clear();
}

void NuAudioPluginVST3Adapter::GenerateMIDIEvent(int32_t sampleOffset, const uint8_t* message) {
    NuGuardBoundary("NuAudioPluginVST3Adapter::GenerateMIDIEvent", [&]() {
        if (message == nullptr)
            return;
        const uint8_t kind = message[0] & 0xF0;
        if (kind != 0x90 && kind != 0x80)
            return;
        Event event;
        std::memset(&event, 0, sizeof(event));
        event.busIndex = 0;
        event.sampleOffset = sampleOffset;
        event.ppqPosition = 0.0;
        event.flags = 0;
        const float velocity = static_cast<float>(message[2]) * (1.0f / 127.0f);
        if (kind == 0x90) {
            event.type = kNoteOnEvent;
            event.noteOn.channel = static_cast<int16>(message[0] & 0x0F);
            event.noteOn.pitch = message[1];
            event.noteOn.tuning = 0.0f;
            event.noteOn.velocity = velocity;
            event.noteOn.length = 0;
            event.noteOn.noteId = -1;
        } else {
            event.type = kNoteOffEvent;
            event.noteOff.channel = static_cast<int16>(message[0] & 0x0F);
            event.noteOff.pitch = message[1];
            event.noteOff.velocity = velocity;
            event.noteOff.noteId = -1;
            event.noteOff.tuning = 0.0f;
        }
        NuScopedLock lock(midiLock_, kNuWaitForever);
        const size_t needed = midiQueue_.size() + 1;
        if (needed > midiQueue_.capacity()) {
            // Small counts as they are, then powers of two.
            size_t capacity = needed;
            if (needed > 2) {
                capacity = 1;
                while (capacity < needed)
                    capacity <<= 1;
            }
            midiQueue_.reserve(capacity);
        }
        midiQueue_.push_back(event);
    });
}

int32_t NuAudioPluginVST3Adapter::GetQueuedMIDICount() {
    NuScopedLock lock(midiLock_, kNuWaitForever);
    return static_cast<int32_t>(midiQueue_.size());
}

size_t NuAudioPluginVST3Adapter::GetQueuedMIDICapacity() {
    NuScopedLock lock(midiLock_, kNuWaitForever);
    return midiQueue_.capacity();
}

// --- Host state.

namespace {

// Reads a host stream to its end (or its first failing read) into reader.
void CollectState(IBStream* stream, NuHostStateReader& reader) {
    uint8_t piece[NuHostState::kReadPieceSize];
    for (;;) {
        int32 done = 0;
        const tresult result = stream->read(piece, NuHostState::kReadPieceSize, &done);
        if (result != kResultOk || done <= 0)
            break;
        if (done > NuHostState::kReadPieceSize)
            throw NuException(NuString("The host stream delivered more than it was asked for."), kNuErrorStream);
        reader.Append(piece, done);
    }
}

}  // namespace

tresult NuAudioPluginVST3Adapter::getState(IBStream* state) {
    if (state == nullptr)
        return kInvalidArgument;
    return NuGuardBoundary("NuAudioPluginVSTAdapter::getState", kResultFalse, [&]() { return WriteState(state); });
}

tresult NuAudioPluginVST3Adapter::setState(IBStream* state) {
    if (state == nullptr)
        return kInvalidArgument;
    return NuGuardBoundary("NuAudioPluginVSTAdapter::setState", kResultFalse, [&]() { return ReadState(state); });
}

tresult NuAudioPluginVST3Adapter::WriteState(IBStream* stream) {
    {
        // The state holds every value the host has set, also those no
        // processing call has delivered yet (a host that saves before the
        // first block). Store takes its own locks, the first of them before
        // the processing lock, so that lock is not held on.
        NuScopedLock processing(plugin_->GetProcessingLock(), kNuWaitForever);
        DeliverPendingValues();
    }
    NuMemoryBlockRef block = NuHostState::Save(*plugin_);
    uint8_t* bytes = static_cast<uint8_t*>(block->GetData());
    int64_t remaining = static_cast<int64_t>(block->GetSize());
    while (remaining > 0) {
        const int32 piece = remaining > 0x40000000 ? 0x40000000 : static_cast<int32>(remaining);
        int32 written = 0;
        const tresult result = stream->write(bytes, piece, &written);
        // A stream that takes less than it was given has not saved the state.
        if (result != kResultOk || written <= 0 || written > piece)
            return kResultFalse;
        bytes += written;
        remaining -= written;
    }
    return kResultOk;
}

tresult NuAudioPluginVST3Adapter::ReadState(IBStream* stream) {
    NuHostStateReader reader;
    CollectState(stream, reader);
    {
        // The host's earlier values first, so that the state replaces them
        // and a damaged state that loads nothing keeps them.
        NuScopedLock processing(plugin_->GetProcessingLock(), kNuWaitForever);
        DeliverPendingValues();
    }
    reader.Load(*plugin_);
    RefreshControllerValues();
    return kResultOk;
}

// --- IEditController.

// Hosts hand the controller the component's state after every setState.
// This one object is both sides and setState has already loaded it, so the
// state is only checked and the controller's values are brought up to date;
// loading it again would run every load step twice.
tresult NuAudioPluginVST3Adapter::setComponentState(IBStream* state) {
    if (state == nullptr)
        return kInvalidArgument;
    return NuGuardBoundary("NuAudioPluginVSTAdapter::setComponentState", kResultFalse, [&]() {
        NuHostStateReader reader;
        CollectState(state, reader);
        NuXMLItem root;
        NuHostState::Parse(reader.GetData(), reader.GetSize(), root);
        RefreshControllerValues();
        return kResultOk;
    });
}

void NuAudioPluginVST3Adapter::CreateParameterList() {
    parameters_.clear();
    auto add = [this](ParamID id, const NuString& title, int32 stepCount, double defaultValue, int32 flags) {
        Parameter parameter;
        std::memset(&parameter.info, 0, sizeof(parameter.info));
        parameter.info.id = id;
        CopyToString128(parameter.info.title, title);
        parameter.info.stepCount = stepCount;
        parameter.info.defaultNormalizedValue = defaultValue;
        parameter.info.unitId = kRootUnitId;
        parameter.info.flags = flags;
        parameters_.push_back(parameter);
    };
    const int32_t count = plugin_->GetVisibleParameterCount();
    for (int32_t index = 0; index < count; ++index) {
        const double defaultValue = static_cast<double>(static_cast<float>(plugin_->GetParameterDefaultValue(index)));
        add(static_cast<ParamID>(index), plugin_->GetParameterID(index),
            plugin_->GetParameterType(index) == 4 ? 1 : 0, defaultValue, kCanAutomate);
    }
    add(kBypassId, NuString("Bypass"), 1, 0.0, kCanAutomate | kIsBypass);
    for (int32_t k = 0; k < kControllerCount; ++k)
        add(kFirstControllerId + static_cast<ParamID>(k),
            NuString::Concat(NuString("Controller "), NuString::FromInteger(k + 1)), 0, 0.0, 0);
    pluginParameterCount_ = count;
    values_.reset(new std::atomic<double>[parameters_.size()]);
    for (size_t i = 0; i < parameters_.size(); ++i)
        values_[i].store(parameters_[i].info.defaultNormalizedValue, std::memory_order_relaxed);
    pending_.Resize(static_cast<int32_t>(parameters_.size()));
    RefreshControllerValues();
}

int32_t NuAudioPluginVST3Adapter::IndexOf(ParamID id) const noexcept {
    if (values_ == nullptr)
        return -1;
    if (id < static_cast<ParamID>(pluginParameterCount_))
        return static_cast<int32_t>(id);
    if (id == kBypassId)
        return pluginParameterCount_;
    if (id >= kFirstControllerId && id < kFirstControllerId + static_cast<ParamID>(kControllerCount))
        return pluginParameterCount_ + 1 + static_cast<int32_t>(id - kFirstControllerId);
    return -1;
}

void NuAudioPluginVST3Adapter::StoreControllerValue(ParamID id, ParamValue value) noexcept {
    const int32_t index = IndexOf(id);
    if (index >= 0 && SanitizeValue(value))
        values_[static_cast<size_t>(index)].store(value, std::memory_order_relaxed);
}

void NuAudioPluginVST3Adapter::RefreshControllerValues() {
    if (values_ == nullptr)
        return;
    for (int32_t index = 0; index < pluginParameterCount_; ++index)
        StoreControllerValue(static_cast<ParamID>(index), plugin_->GetParameter(index));
    StoreControllerValue(kBypassId, plugin_->GetBypass() ? 1.0 : 0.0);
}

int32 NuAudioPluginVST3Adapter::getParameterCount() {
    return static_cast<int32>(parameters_.size());
}

tresult NuAudioPluginVST3Adapter::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
    if (paramIndex < 0 || paramIndex >= static_cast<int32>(parameters_.size()))
        return kResultFalse;
    info = parameters_[static_cast<size_t>(paramIndex)].info;
    return kResultOk;
}

tresult NuAudioPluginVST3Adapter::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) {
    if (string == nullptr || !SanitizeValue(valueNormalized))
        return kResultFalse;
    return NuGuardBoundary("NuAudioPluginVST3Adapter::getParamStringByValue", kResultFalse, [&]() -> tresult {
        if (id >= static_cast<ParamID>(plugin_->GetVisibleParameterCount()))
            return kResultFalse;
        CopyToString128(string, plugin_->GetParameterValueNameFrom01(static_cast<int32_t>(id), valueNormalized));
        return kResultOk;
    });
}

tresult NuAudioPluginVST3Adapter::getParamValueByString(ParamID id, char16* string, ParamValue& valueNormalized) {
    if (string == nullptr)
        return kResultFalse;
    return NuGuardBoundary("NuAudioPluginVST3Adapter::getParamValueByString", kResultFalse, [&]() -> tresult {
        if (id >= static_cast<ParamID>(plugin_->GetVisibleParameterCount()))
            return kResultFalse;
        // A text longer than any value text is no value; cut, its start
        // could read as one.
        NuString text;
        if (!ReadHostText(string, text))
            return kResultFalse;
        double parsed = plugin_->ParseParameterValueName(static_cast<int32_t>(id), text);
        // A normalised value leaves here within 0..1 whatever the text says.
        if (!SanitizeValue(parsed))
            return kResultFalse;
        valueNormalized = parsed;
        return kResultOk;
    });
}

ParamValue NuAudioPluginVST3Adapter::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
    (void)id;
    return valueNormalized;
}

ParamValue NuAudioPluginVST3Adapter::plainParamToNormalized(ParamID id, ParamValue plainValue) {
    (void)id;
    return plainValue;
}

ParamValue NuAudioPluginVST3Adapter::getParamNormalized(ParamID id) {
    // The controller's own copy: what the host stored last, not what the
    // processor has applied so far.
    const int32_t index = IndexOf(id);
    return index >= 0 ? values_[static_cast<size_t>(index)].load(std::memory_order_relaxed) : 0.0;
}

tresult NuAudioPluginVST3Adapter::setParamNormalized(ParamID id, ParamValue value) {
    const int32_t index = IndexOf(id);
    if (index < 0 || !SanitizeValue(value))
        return kResultFalse;
    return NuGuardBoundary("NuAudioPluginVST3Adapter::setParamNormalized", kResultFalse, [&]() -> tresult {
        // The plug-in itself changes through process; until a call delivers
        // the value, the state keeps it in place of the plug-in's (the
        // controller values of MIDI controllers are no part of the state).
        if (index <= pluginParameterCount_ && tCallingHost == 0) {
            // Under the state lock, which a delivery holds as well: the mark
            // is either older than a delivery or newer than all of it. The
            // audio thread holds it only for one block or one change.
            NuScopedLock state(plugin_->GetStateLock(), kNuWaitForever);
            pending_.Mark(index, value, GetPluginValue(index));
        }
        StoreControllerValue(id, value);
        return kResultOk;
    });
}

tresult NuAudioPluginVST3Adapter::setComponentHandler(IComponentHandler* handler) {
    componentHandler_ = handler;
    return kResultOk;
}

// --- IConnectionPoint.

tresult NuAudioPluginVST3Adapter::connect(IConnectionPoint* other) {
    if (other == nullptr)
        return kInvalidArgument;
    if (peer_ != nullptr)
        return kResultFalse;
    peer_ = other;
    return kResultOk;
}

tresult NuAudioPluginVST3Adapter::disconnect(IConnectionPoint* other) {
    if (peer_ != nullptr && peer_ == other) {
        peer_ = nullptr;
        return kResultOk;
    }
    return kResultFalse;
}

tresult NuAudioPluginVST3Adapter::notify(IMessage* message) {
    (void)message;
    return kResultFalse;
}

// --- IMidiMapping.

tresult NuAudioPluginVST3Adapter::getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                              CtrlNumber midiControllerNumber, ParamID& id) {
    (void)busIndex;
    (void)channel;
    // Only the controllers the parameter list holds.
    if (midiControllerNumber < 0 || midiControllerNumber >= kControllerCount)
        return kResultFalse;
    id = kFirstControllerId + static_cast<ParamID>(midiControllerNumber);
    return kResultOk;
}

// --- NuAudioPluginAdapter.

void NuAudioPluginVST3Adapter::PerformEdit(ParamID id, ParamValue value) {
    StoreControllerValue(id, value);
    // While the host hears of the edit, its echo through process on this
    // thread is ignored; its changes from other threads arrive.
    CallingHost callingHost;
    NuSendingAutomation sending(this, id);
    componentHandler_->performEdit(id, value);
}

bool NuAudioPluginVST3Adapter::IsSendingAutomation() const noexcept { return NuSendingAutomation::IsSending(this); }

void NuAudioPluginVST3Adapter::SendAutomation(int32_t index, double value) {
    NuGuardBoundary("NuAudioPluginVST3Adapter::SendAutomation", [&]() {
        if (index < 0 || index >= plugin_->GetVisibleParameterCount())
            return;
        // The plug-in's own change is newer than a host value not delivered yet.
        const int32_t slot = IndexOf(static_cast<ParamID>(index));
        pending_.Unmark(slot, pending_.GetMark(slot));
        if (componentHandler_ != nullptr)
            PerformEdit(static_cast<ParamID>(index), value);
    });
}

void NuAudioPluginVST3Adapter::SendBypassAutomation(bool on) {
    NuGuardBoundary("NuAudioPluginVST3Adapter::SendBypassAutomation", [&]() {
        const int32_t slot = IndexOf(kBypassId);
        pending_.Unmark(slot, pending_.GetMark(slot));
        if (componentHandler_ != nullptr)
            PerformEdit(kBypassId, on ? 1.0 : 0.0);
    });
}

void NuAudioPluginVST3Adapter::ReportLatency() {
    NuGuardBoundary("NuAudioPluginVST3Adapter::ReportLatency", [&]() {
        // setActive re-initialises the processing; the host reads the
        // latency after it anyway.
        if (!activating_ && componentHandler_ != nullptr) {
            CallingHost callingHost;
            componentHandler_->restartComponent(kLatencyChanged);
        }
    });
}
