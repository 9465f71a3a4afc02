#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/lock.h"
#include "core/memory_block.h"
#include "plugin/audio_plugin_adapter.h"
#include "plugin/format_instance.h"
#include "plugin/pending_host_values.h"
#include "plugin/vst2/audio_effect.h"

class NuAudioPlugin;

namespace Vst2 {

// Presents one plug-in instance to a VST 2.4 host: host calls become calls
// of the plug-in base, and the plug-in's requests (automation, MIDI output,
// latency, editor size) become host callbacks. Owns the plug-in.
class NuAudioPluginVSTAdapter : public AudioEffectX, public NuAudioPluginAdapter {
public:
    class NuEditor;

    // Takes ownership of the plug-in (also when the construction throws).
    // uniqueID: the edition's four characters, given to hosts that call back.
    NuAudioPluginVSTAdapter(HostCallback callback, NuAudioPlugin* plugin, VstInt32 uniqueID);
    ~NuAudioPluginVSTAdapter() override;

    // Live VST 2 adapters in the process.
    static int32_t GetLiveCount() noexcept;

    NuAudioPlugin* GetPlugin() const noexcept { return plugin_.get(); }
    NuEditor* GetVstEditor() const noexcept { return vstEditor_; }
    // True while the calling thread sends one of this adapter's parameters.
    bool IsSendingAutomation() const noexcept;
    double GetPreviousPPQ() const noexcept { return previousPPQ_; }
    // The bytes last handed out by getChunk (null before the first).
    const NuMemoryBlock* GetChunkBlock() const noexcept { return chunkBlock_.Get(); }

    // --- Operations the host reaches through the dispatcher.
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterName(VstInt32 index, char* text, size_t capacity) override;
    void getParameterDisplay(VstInt32 index, char* text, size_t capacity) override;
    void getParameterLabel(VstInt32 index, char* text, size_t capacity) override;
    void setSampleRate(float rate) override;
    // Kept for the next set-up (resume), which sizes the block path for it.
    void setBlockSize(VstInt32 size) override;
    void resume() override;
    // The host calls no block until it resumes or starts again; the first
    // call after that plays nothing from before.
    void suspend() override;
    VstInt32 startProcess() override;
    VstInt32 stopProcess() override;
    VstInt32 canDo(const char* text) override;
    VstInt32 getAutomationState() override;
    bool getInputProperties(VstInt32 index, VstPinProperties* pin) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* pin) override;
    bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) override;
    bool getEffectName(char* text, size_t capacity) override;
    bool getVendorString(char* text, size_t capacity) override;
    bool getProductString(char* text, size_t capacity) override;
    VstInt32 getVendorVersion() override { return 1; }
    VstInt32 processEvents(VstEvents* events) override;
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

    // --- NuAudioPluginAdapter.
    void SendAutomation(int32_t index, double value) override;
    void SendBypassAutomation(bool on) override;
    void GenerateMIDIEvent(int32_t sampleOffset, const uint8_t* message) override;
    void ReportLatency() override;
    bool ChangeEditorSize(int32_t width, int32_t height) override;

    // Spreads a host array of hostCount pointers, bus by bus (perBus host
    // pointers each), into 128 slots 8 apart; the last pointer of a bus
    // fills its unused slots, and a bus whose first pointer is missing
    // stays null.
    static void SpreadChannels(float** host, int32_t hostCount, int32_t channels, int32_t perBus,
                               float** slots) noexcept;

    // MIDI records waiting for the end of the block.
    int32_t GetQueuedMIDICount();
    size_t GetQueuedMIDICapacity();

private:
    void PerformProcessing(float** inputs, float** outputs, VstInt32 frames, bool replacing);
    void PrepareProcessing();
    // PPQ position, tempo, time signature and the rounded bar start.
    void TakeTimeInfo(const VstTimeInfo& info);
    void SendMIDIOutput();
    // The changes kept while the processing lock was busy; the caller holds
    // that lock.
    void DeliverKeptValues();
    bool GetPinProperties(VstInt32 index, VstPinProperties* pin, bool input);
    // Cuts the channel lists for hosts before 2.3 (stereo buses only).
    void RestrictToStereoBuses(int32_t inputs, int32_t outputs);

    // Before the plug-in, so that the plug-in always goes first.
    NuFormatInstance formatInstance_;
    std::unique_ptr<NuAudioPlugin> plugin_;
    NuEditor* vstEditor_ = nullptr;
    NuMemoryBlockRef chunkBlock_;
    double previousPPQ_ = 0.0;
    NuLock midiLock_;
    std::vector<VstMidiEvent> midiQueue_;
    // A change per parameter that met the processing lock held elsewhere.
    NuPendingHostValues pending_;
};

}  // namespace Vst2
