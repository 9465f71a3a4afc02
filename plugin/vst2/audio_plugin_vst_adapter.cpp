#include "plugin/vst2/audio_plugin_vst_adapter.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "core/exception.h"
#include "core/held_lock.h"
#include "core/module.h"
#include "core/scoped_lock.h"
#include "core/string.h"
#include "plugin/audio_plugin.h"
#include "plugin/host_editor.h"
#include "plugin/host_state.h"
#include "plugin/parameters/parameter_special.h"
#include "plugin/sending_automation.h"
#include "plugin/vst2/audio_plugin_vst_editor.h"
#include "plugin/vst2/short_parameter_name.h"
#include "plugin/vst2/host_text.h"

namespace Vst2 {

namespace {

constexpr int32_t kSlots = NuAudioPlugin::kMaxPositions;
constexpr int32_t kStride = NuAudioPlugin::kBusStride;

// Parameter names are cut to this many characters before conversion.
constexpr int32_t kParameterNameCharacters = 24;

// The time information the two callers ask for.
constexpr VstInt32 kBlockTimeFilter = kVstTransportChanged | kVstTransportPlaying | kVstTransportCycleActive |
                                      kVstAutomationWriting | kVstAutomationReading | kVstPpqPosValid |
                                      kVstTempoValid | kVstBarsValid | kVstCyclePosValid | kVstTimeSigValid;
constexpr VstInt32 kEventTimeFilter = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
static_assert(kBlockTimeFilter == 0x3EC7, "block time filter");
static_assert(kEventTimeFilter == 0x2E00, "event time filter");

// A framework text into a host buffer, as 8-bit text, bounded.
void CopyText(char* destination, size_t capacity, const NuString& text) {
    NuMemoryBlockRef narrow(text.ToNarrow(true));
    const char* bytes = narrow ? reinterpret_cast<const char*>(narrow->GetData()) : nullptr;
    const uint32_t size = narrow ? narrow->GetSize() : 0;
    CopyHostText(destination, capacity, bytes, bytes != nullptr ? HostTextLength(bytes, size) : 0);
}

// floor(x), plus 1 when the fraction is at least one half.
double RoundHalfUp(double x) noexcept {
    const double whole = std::floor(x);
    return x - whole >= 0.5 ? whole + 1.0 : whole;
}

// The plug-in's protected channel lists, for the cut that old hosts need.
struct ChannelListAccess : NuAudioPlugin {
    static void Restrict(NuAudioPlugin& plugin, int32_t inputs, int32_t outputs) {
        NuArray<NuString>& in = plugin.*(&ChannelListAccess::inputChannelNames_);
        NuArray<NuString>& out = plugin.*(&ChannelListAccess::outputChannelNames_);
        while (in.GetCount() > inputs && in.GetCount() > 0)
            in.RemoveAt(in.GetCount() - 1);
        while (out.GetCount() > outputs && out.GetCount() > 0)
            out.RemoveAt(out.GetCount() - 1);
        plugin.*(&ChannelListAccess::channelsPerBus_) = 2;
    }
};

int32_t ParameterCountOf(NuAudioPlugin* plugin) {
    if (plugin == nullptr)
        throw NuException(NuString("Error creating Vst plugin object."));
    return plugin->GetVisibleParameterCount();
}

}  // namespace

NuAudioPluginVSTAdapter::NuAudioPluginVSTAdapter(HostCallback callback, NuAudioPlugin* plugin, VstInt32 uniqueID)
    : AudioEffectX(callback, 0, 0), formatInstance_(NuPluginFormat::kVST2), plugin_(plugin) {
    numParams_ = ParameterCountOf(plugin);
    cEffect_.numParams = numParams_;
    pending_.Resize(numParams_);
    plugin_->SetFormatName(NuString("VST"));
    plugin_->SetHostAdapter(this);
    // The block size a host that never sets one sends.
    plugin_->SetMaximumBlockSize(getBlockSize());
    try {
        if (callback != nullptr) {
            const VstInt32 version = getMasterVersion();
            int32_t inputs = plugin_->GetInputChannelNames().GetCount();
            int32_t outputs = plugin_->GetOutputChannelNames().GetCount();
            if (version < 2300 && inputs >= 1) {
                const int32_t perBus = plugin_->GetChannelsPerBus() > 0 ? plugin_->GetChannelsPerBus() : 1;
                const int32_t stereoInputs = (inputs / perBus) * 2;
                inputs = inputs < stereoInputs ? inputs : stereoInputs;
                outputs = outputs < 2 ? outputs : 2;
                RestrictToStereoBuses(inputs, outputs);
            }
            const int32_t reportedInputs = version < 100 && inputs < 2 ? 2 : inputs;
            setNumInputs(reportedInputs);
            setNumOutputs(outputs);
            setUniqueID(uniqueID);
            programsAreChunks(true);
            canProcessReplacing(true);
            isSynth(plugin_->GetReceivesMIDI() && inputs == 0);
            ReportLatency();
            resume();
        }
        // Without an editor the host sees no editor flag and every editor
        // opcode answers 0.
        if (NuHostEditor::IsOffered()) {
            vstEditor_ = new NuEditor(this);
            setEditor(vstEditor_);
        }
        plugin_->InitProcessing();
    } catch (...) {
        plugin_->SetHostAdapter(nullptr);
        plugin_.reset();
        formatInstance_.Release();
        throw;
    }
}

NuAudioPluginVSTAdapter::~NuAudioPluginVSTAdapter() {
    NuGuardBoundary("NuAudioPluginVSTAdapter::~NuAudioPluginVSTAdapter", [this] { plugin_.reset(); });
    formatInstance_.Release();
    // The base deletes the editor object, which no longer touches the plug-in.
    vstEditor_ = nullptr;
}

int32_t NuAudioPluginVSTAdapter::GetLiveCount() noexcept {
    return NuFormatInstance::GetCount(NuPluginFormat::kVST2);
}

void NuAudioPluginVSTAdapter::RestrictToStereoBuses(int32_t inputs, int32_t outputs) {
    ChannelListAccess::Restrict(*plugin_, inputs, outputs);
}

// --- Processing

void NuAudioPluginVSTAdapter::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    NuGuardBoundary("NuAudioPluginVSTAdapter::processReplacing",
                    [&] { PerformProcessing(inputs, outputs, sampleFrames, true); });
}

void NuAudioPluginVSTAdapter::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
    NuGuardBoundary("NuAudioPluginVSTAdapter::process",
                    [&] { PerformProcessing(inputs, outputs, sampleFrames, false); });
}

void NuAudioPluginVSTAdapter::SpreadChannels(float** host, int32_t hostCount, int32_t channels, int32_t perBus,
                                             float** slots) noexcept {
    for (int32_t i = 0; i < kSlots; ++i)
        slots[i] = nullptr;
    if (perBus < 1)
        perBus = 1;
    if (perBus > kStride)
        perBus = kStride;
    int32_t buses = channels / perBus;
    if (buses > kSlots / kStride)
        buses = kSlots / kStride;
    if (host == nullptr)
        return;
    for (int32_t bus = 0; bus < buses; ++bus) {
        const int32_t first = bus * perBus;
        // Never read past the pointers the host was told to give.
        if (first >= hostCount || host[first] == nullptr)
            continue;
        float** target = slots + bus * kStride;
        for (int32_t k = 0; k < perBus; ++k)
            target[k] = first + k < hostCount ? host[first + k] : nullptr;
        for (int32_t k = perBus; k < kStride; ++k)
            target[k] = target[perBus - 1];
    }
}

void NuAudioPluginVSTAdapter::PerformProcessing(float** inputs, float** outputs, VstInt32 frames,
                                                bool replacing) {
    NuGuardBoundary("NuAudioPluginVSTAdapter::PerformProcessing", [&] {
        if (frames <= 0 || outputs == nullptr)
            return;
        // A host that sets parameters from inside the call (through its
        // time-info or event callbacks) is on the audio thread: those writes
        // must not wait for the product's mutex.
        ParameterSpecialMainBase::ProcessingThreadScope processingThread;
        // The block runs with the changes set before it or not at all:
        // while a state save or load holds the processing lock they wait
        // and this block is silence.
        NuPluginLock& processing = plugin_->GetProcessingLock();
        const bool held = processing.Lock(0) == 0;
        NuHeldLock heldProcessing(held ? &processing : nullptr);
        if (held)
            DeliverKeptValues();
        // Asked every block: a host says it here when it renders offline.
        plugin_->SetOfflineProcessing(getCurrentProcessLevel() == kVstProcessLevelOffline);
        PrepareProcessing();
        // The plug-in base rewrites the arrays it is given and reads 8 slots
        // per bus, so the host's own arrays never reach it.
        float* in[kSlots];
        float* out[kSlots];
        const int32_t perBus = plugin_->GetChannelsPerBus();
        SpreadChannels(inputs, cEffect_.numInputs, plugin_->GetInputChannelNames().GetCount(), perBus, in);
        SpreadChannels(outputs, cEffect_.numOutputs, plugin_->GetOutputChannelNames().GetCount(), perBus, out);
        if (held) {
            plugin_->ProcessHostBuffers(in, out, frames, replacing);
        } else {
            for (float* channel : out)
                if (channel != nullptr)
                    std::memset(channel, 0, sizeof(float) * static_cast<size_t>(frames));
        }
        SendMIDIOutput();
    });
}

void NuAudioPluginVSTAdapter::TakeTimeInfo(const VstTimeInfo& info) {
    NuAudioPlugin& plugin = *plugin_;
    plugin.songPosition = info.ppqPos;
    plugin.tempo = info.tempo;
    plugin.timeSignatureNumerator = info.timeSigNumerator;
    plugin.timeSignatureDenominator = info.timeSigDenominator;
    int32_t quarters = info.timeSigDenominator / 4;
    if (quarters < 1)
        quarters = 1;
    plugin.barStart = RoundHalfUp(quarters * info.barStartPos) / quarters;
}

void NuAudioPluginVSTAdapter::PrepareProcessing() {
    NuGuardBoundary("NuAudioPluginVSTAdapter::PrepareProcessing", [&] {
        if (!plugin_->GetAdvanceSongPosition())
            return;
        const VstTimeInfo* info = getTimeInfo(kBlockTimeFilter);
        if (info == nullptr)
            return;
        TakeTimeInfo(*info);
        NuAudioPlugin& plugin = *plugin_;
        if (info->cycleEndPos - 1e-20 > info->cycleStartPos) {
            plugin.cycleStart = info->cycleStartPos;
            plugin.cycleEnd = info->cycleEndPos;
        } else {
            plugin.cycleStart = -1.0;
            plugin.cycleEnd = -1.0;
        }
        if ((info->flags & kVstTransportPlaying) != 0) {
            // A jump (a locate, a loop) is not yet playback from here.
            if (!(std::fabs(info->ppqPos - previousPPQ_) > 2.0))
                plugin.SetPlaying(true);
            previousPPQ_ = info->ppqPos;
        } else {
            plugin.SetPlaying(false);
        }
    });
}

VstInt32 NuAudioPluginVSTAdapter::processEvents(VstEvents* events) {
    return NuGuardBoundary<VstInt32>("NuAudioPluginVSTAdapter::processEvents", 0, [&]() -> VstInt32 {
        if (events != nullptr && events->numEvents >= 1) {
            if (const VstTimeInfo* info = getTimeInfo(kEventTimeFilter))
                TakeTimeInfo(*info);
            VstEvent* const* list = VstEventPointers(events);
            for (VstInt32 i = 0; i < events->numEvents; ++i) {
                const VstEvent* event = list[i];
                if (event == nullptr || event->type != kVstMidiType)
                    continue;
                const VstMidiEvent* midi = reinterpret_cast<const VstMidiEvent*>(event);
                plugin_->ProcessMIDIEvent(midi->deltaFrames, reinterpret_cast<const uint8_t*>(midi->midiData));
            }
        }
        if (NuModule* module = NuGetModuleInstance())
            module->MarkProcessingActive();
        return 1;
    });
}

// --- MIDI output

void NuAudioPluginVSTAdapter::GenerateMIDIEvent(int32_t sampleOffset, const uint8_t* message) {
    if (message == nullptr)
        return;
    NuScopedLock lock(midiLock_, kNuWaitForever);
    const size_t count = midiQueue_.size() + 1;
    if (count > midiQueue_.capacity()) {
        size_t capacity = count;
        if (count > 2) {
            capacity = 1;
            while (capacity < count)
                capacity <<= 1;
        }
        midiQueue_.reserve(capacity);
    }
    VstMidiEvent record;
    std::memset(&record, 0, sizeof(record));
    record.type = kVstMidiType;
    record.byteSize = static_cast<VstInt32>(sizeof(VstMidiEvent));
    record.deltaFrames = sampleOffset;
    std::memcpy(record.midiData, message, 4);
    midiQueue_.push_back(record);
}

void NuAudioPluginVSTAdapter::SendMIDIOutput() {
    std::vector<VstMidiEvent> records;
    {
        NuScopedLock lock(midiLock_, kNuWaitForever);
        if (midiQueue_.empty())
            return;
        records.swap(midiQueue_);
    }
    if (getHostCallback() == nullptr)
        return;
    const size_t n = records.size();
    std::vector<unsigned char> block(VstEventsSize(n > 2 ? n : 2), 0);
    VstEvents* events = reinterpret_cast<VstEvents*>(block.data());
    events->numEvents = static_cast<VstInt32>(n);
    VstEvent** pointers = VstEventPointers(events);
    for (size_t i = 0; i < n; ++i)
        pointers[i] = reinterpret_cast<VstEvent*>(&records[i]);
    sendVstEventsToHost(events);
}

int32_t NuAudioPluginVSTAdapter::GetQueuedMIDICount() {
    NuScopedLock lock(midiLock_, kNuWaitForever);
    return static_cast<int32_t>(midiQueue_.size());
}

size_t NuAudioPluginVSTAdapter::GetQueuedMIDICapacity() {
    NuScopedLock lock(midiLock_, kNuWaitForever);
    return midiQueue_.capacity();
}

// --- Parameters

void NuAudioPluginVSTAdapter::setParameter(VstInt32 index, float value) {
    NuGuardBoundary("NuAudioPluginVSTAdapter::setParameter", [&] {
        // The echo of the adapter's own send; the host's changes from
        // other threads, or of other parameters, arrive meanwhile.
        if (NuSendingAutomation::IsEcho(this, index) || !std::isfinite(value))
            return;
        if (index < 0 || index >= plugin_->GetVisibleParameterCount())
            return;
        const double clamped = value < 0.0f ? 0.0 : (value > 1.0f ? 1.0 : static_cast<double>(value));
        // A chunk being saved or loaded holds the processing lock: the audio
        // thread does not wait, nor does it write beside the save; the
        // change waits for the next block (or the next save or load).
        NuPluginLock& processing = plugin_->GetProcessingLock();
        if (processing.Lock(0) != 0) {
            pending_.Keep(index, clamped, 0);
            return;
        }
        NuHeldLock heldProcessing(&processing);
        NuScopedLock state(plugin_->GetStateLock(), kNuWaitForever);
        pending_.DropKept(index);
        plugin_->SetParameter(index, clamped, false);
    });
}

void NuAudioPluginVSTAdapter::DeliverKeptValues() {
    if (!pending_.MayHoldKept())
        return;
    NuScopedLock state(plugin_->GetStateLock(), kNuWaitForever);
    pending_.TakeEveryKept([&](int32_t index, double value, uint32_t) { plugin_->SetParameter(index, value, false); });
}

float NuAudioPluginVSTAdapter::getParameter(VstInt32 index) {
    return NuGuardBoundary<float>("NuAudioPluginVSTAdapter::getParameter", 0.0f, [&]() -> float {
        if (index < 0 || index >= plugin_->GetVisibleParameterCount())
            return 0.0f;
        // What the host set reads back, also while it waits.
        double kept = 0.0;
        if (pending_.PeekKept(index, kept))
            return static_cast<float>(kept);
        return static_cast<float>(plugin_->GetParameter(index));
    });
}

void NuAudioPluginVSTAdapter::getParameterName(VstInt32 index, char* text, size_t capacity) {
    CopyHostText(text, capacity, "");
    NuGuardBoundary("NuAudioPluginVSTAdapter::getParameterName", [&] {
        if (index < 0 || index >= plugin_->GetVisibleParameterCount())
            return;
        // Cut as they are, the long names of one group would all read alike.
        CopyText(text, capacity, NuShortParameterName(plugin_->GetParameterID(index), kParameterNameCharacters));
    });
}

void NuAudioPluginVSTAdapter::getParameterDisplay(VstInt32 index, char* text, size_t capacity) {
    CopyHostText(text, capacity, "");
    NuGuardBoundary("NuAudioPluginVSTAdapter::getParameterDisplay", [&] {
        if (index < 0 || index >= plugin_->GetVisibleParameterCount())
            return;
        CopyText(text, capacity, plugin_->GetParameterValueName(index));
    });
}

void NuAudioPluginVSTAdapter::getParameterLabel(VstInt32 index, char* text, size_t capacity) {
    CopyHostText(text, capacity, "");
    NuGuardBoundary("NuAudioPluginVSTAdapter::getParameterLabel", [&] {
        if (index < 0 || index >= plugin_->GetVisibleParameterCount())
            return;
        CopyText(text, capacity, plugin_->GetParameterUnitsName(index));
    });
}

VstInt32 NuAudioPluginVSTAdapter::getAutomationState() {
    return NuGuardBoundary<VstInt32>("NuAudioPluginVSTAdapter::getAutomationState", kVstAutomationUnsupported,
                                     [&]() -> VstInt32 {
                                         return plugin_->GetVisibleParameterCount() >= 1
                                                    ? kVstAutomationReadWrite
                                                    : kVstAutomationUnsupported;
                                     });
}

void NuAudioPluginVSTAdapter::SendAutomation(int32_t index, double value) {
    if (index < 0 || index >= plugin_->GetVisibleParameterCount())
        return;
    NuSendingAutomation sending(this, index);
    setParameterAutomated(index, static_cast<float>(value));
}

bool NuAudioPluginVSTAdapter::IsSendingAutomation() const noexcept { return NuSendingAutomation::IsSending(this); }

void NuAudioPluginVSTAdapter::SendBypassAutomation(bool on) { (void)on; }

// --- Set-up

void NuAudioPluginVSTAdapter::setSampleRate(float rate) {
    NuGuardBoundary("NuAudioPluginVSTAdapter::setSampleRate", [&] {
        // A rate the plug-in does not serve is ignored, its set-up kept.
        if (!plugin_->ServesSampleRate(rate, plugin_->GetOversamplingFactor()))
            return;
        AudioEffectX::setSampleRate(rate);
        if (std::isfinite(rate) && rate > 100.0f) {
            plugin_->SetSampleRate(rate);
            plugin_->InitProcessing();
        }
    });
}

void NuAudioPluginVSTAdapter::setBlockSize(VstInt32 size) {
    NuGuardBoundary("NuAudioPluginVSTAdapter::setBlockSize", [&] {
        AudioEffectX::setBlockSize(size);
        plugin_->SetMaximumBlockSize(size);
    });
}

void NuAudioPluginVSTAdapter::resume() {
    NuGuardBoundary("NuAudioPluginVSTAdapter::resume", [&] {
        const bool synth = isFlaggedSynth();
        if (synth || canDo("receiveVstMidiEvent") == 1)
            wantEvents(1);
        plugin_->InitProcessing();
        plugin_->StartProcessing();
    });
}

void NuAudioPluginVSTAdapter::suspend() {
    NuGuardBoundary("NuAudioPluginVSTAdapter::suspend", [&] { plugin_->StopProcessing(); });
}

VstInt32 NuAudioPluginVSTAdapter::startProcess() {
    NuGuardBoundary("NuAudioPluginVSTAdapter::startProcess", [&] { plugin_->StartProcessing(); });
    return 0;
}

VstInt32 NuAudioPluginVSTAdapter::stopProcess() {
    NuGuardBoundary("NuAudioPluginVSTAdapter::stopProcess", [&] { plugin_->StopProcessing(); });
    return 0;
}

void NuAudioPluginVSTAdapter::ReportLatency() {
    NuGuardBoundary("NuAudioPluginVSTAdapter::ReportLatency", [&] {
        setInitialDelay(plugin_->GetLatency());
        ioChanged();
    });
}

VstInt32 NuAudioPluginVSTAdapter::canDo(const char* text) {
    return NuGuardBoundary<VstInt32>("NuAudioPluginVSTAdapter::canDo", 0, [&]() -> VstInt32 {
        if (text == nullptr)
            return 0;
        static const char* const kReceive[] = {"receiveVstEvents", "receiveVstEvent", "receiveVstMidiEvents",
                                               "receiveVstMidiEvent"};
        static const char* const kSend[] = {"sendVstEvents", "sendVstEvent", "sendVstMidiEvents",
                                            "sendVstMidiEvent"};
        static const char* const kAlways[] = {"plugAsChannelInsert", "canMono", "plugAsSend",
                                              "receiveVstTimeInfo"};
        for (const char* name : kReceive)
            if (std::strcmp(text, name) == 0)
                return plugin_->GetReceivesMIDI() ? 1 : -1;
        for (const char* name : kSend)
            if (std::strcmp(text, name) == 0)
                return plugin_->GetSendsMIDI() ? 1 : -1;
        for (const char* name : kAlways)
            if (std::strcmp(text, name) == 0)
                return 1;
        if (std::strcmp(text, "bypass") == 0)
            return -1;
        return 0;
    });
}

bool NuAudioPluginVSTAdapter::GetPinProperties(VstInt32 index, VstPinProperties* pin, bool input) {
    if (pin == nullptr)
        return false;
    const NuArray<NuString>& names = input ? plugin_->GetInputChannelNames() : plugin_->GetOutputChannelNames();
    if (index < 0 || index >= names.GetCount())
        return false;
    CopyText(pin->label, sizeof(pin->label), names[index]);
    switch (plugin_->GetChannelsPerBus()) {
    case 1:
        pin->flags = kVstPinIsActive;
        pin->arrangementType = kSpeakerArrMono;
        break;
    case 2:
        pin->flags = kVstPinIsActive | kVstPinIsStereo;
        pin->arrangementType = kSpeakerArrStereo;
        break;
    default:
        pin->flags = kVstPinIsActive | kVstPinUseSpeaker;
        pin->arrangementType = kSpeakerArr80Music;
        break;
    }
    return true;
}

bool NuAudioPluginVSTAdapter::getInputProperties(VstInt32 index, VstPinProperties* pin) {
    return NuGuardBoundary<bool>("NuAudioPluginVSTAdapter::getInputProperties", false,
                                 [&] { return GetPinProperties(index, pin, true); });
}

bool NuAudioPluginVSTAdapter::getOutputProperties(VstInt32 index, VstPinProperties* pin) {
    return NuGuardBoundary<bool>("NuAudioPluginVSTAdapter::getOutputProperties", false,
                                 [&] { return GetPinProperties(index, pin, false); });
}

bool NuAudioPluginVSTAdapter::setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) {
    return NuGuardBoundary<bool>("NuAudioPluginVSTAdapter::setSpeakerArrangement", false, [&]() -> bool {
        const int32_t inputCount = plugin_->GetInputChannelNames().GetCount();
        const int32_t outputCount = plugin_->GetOutputChannelNames().GetCount();
        if (input != nullptr && (input->numChannels < 0 || input->numChannels > inputCount))
            return false;
        if (output != nullptr && (output->numChannels < 0 || output->numChannels > outputCount))
            return false;
        const int32_t perBus = plugin_->GetChannelsPerBus();
        const int32_t inputBuses = perBus > 0 ? inputCount / perBus : 0;
        int32_t inputChannels = -1;
        if (inputBuses == 0)
            inputChannels = 0;
        else if (input != nullptr)
            inputChannels = input->numChannels < perBus ? input->numChannels : perBus;
        int32_t outputChannels = 1;
        if (output != nullptr) {
            outputChannels = output->numChannels < perBus ? output->numChannels : perBus;
            if (outputChannels < 1)
                outputChannels = 1;
        }
        plugin_->SetChannelCounts(inputChannels, outputChannels);
        return true;
    });
}

bool NuAudioPluginVSTAdapter::getEffectName(char* text, size_t capacity) {
    CopyHostText(text, capacity, "");
    return NuGuardBoundary<bool>("NuAudioPluginVSTAdapter::getEffectName", false, [&] {
        CopyText(text, capacity, plugin_->ProductName);
        return true;
    });
}

bool NuAudioPluginVSTAdapter::getProductString(char* text, size_t capacity) {
    CopyHostText(text, capacity, "");
    return NuGuardBoundary<bool>("NuAudioPluginVSTAdapter::getProductString", false, [&] {
        CopyText(text, capacity, plugin_->ProductName);
        return true;
    });
}

bool NuAudioPluginVSTAdapter::getVendorString(char* text, size_t capacity) {
    CopyHostText(text, capacity, "");
    return NuGuardBoundary<bool>("NuAudioPluginVSTAdapter::getVendorString", false, [&] {
        CopyText(text, capacity, plugin_->VendorName);
        return true;
    });
}

// --- Host state

VstInt32 NuAudioPluginVSTAdapter::getChunk(void** data, bool isPreset) {
    (void)isPreset;
    if (data == nullptr)
        return 0;
    return NuGuardBoundary<VstInt32>("NuAudioPluginVSTAdapter::getChunk", 0, [&]() -> VstInt32 {
        {
            // Every value the host has set is in the chunk, also one that
            // met a busy processing lock. Store takes its own locks, the
            // first of them before the processing lock.
            NuScopedLock processing(plugin_->GetProcessingLock(), kNuWaitForever);
            DeliverKeptValues();
        }
        NuMemoryBlockRef block = NuHostState::Save(*plugin_);
        if (!block || block->GetSize() == 0 || block->GetSize() > 0x7FFFFFFFu)
            throw NuException(NuString("The state could not be saved."));
        // The host's pointer stays valid until the next getChunk.
        chunkBlock_ = std::move(block);
        *data = chunkBlock_->GetData();
        return static_cast<VstInt32>(chunkBlock_->GetSize());
    });
}

VstInt32 NuAudioPluginVSTAdapter::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    (void)isPreset;
    return NuGuardBoundary<VstInt32>("NuAudioPluginVSTAdapter::setChunk", 0, [&]() -> VstInt32 {
        {
            // Older than the chunk, which then replaces them.
            NuScopedLock processing(plugin_->GetProcessingLock(), kNuWaitForever);
            DeliverKeptValues();
        }
        NuHostState::Load(*plugin_, data, byteSize);
        return 1;
    });
}

}  // namespace Vst2
