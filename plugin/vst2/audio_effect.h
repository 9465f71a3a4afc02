#pragma once

#include <cstdint>

#include "plugin/vst2/vst2_interface.h"

namespace Vst2 {

class AudioEffect;

// The editor face a VST 2 host drives through the dispatcher.
class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) noexcept : effect_(effect) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    virtual AudioEffect* getEffect() { return effect_; }
    virtual bool getRect(ERect** rect) {
        if (rect != nullptr)
            *rect = nullptr;
        return false;
    }
    // Keeps the host's parent window; open from then on.
    virtual bool open(void* parent) {
        systemWindow_ = parent;
        return false;
    }
    virtual void close() {}
    virtual bool isOpen() { return systemWindow_ != nullptr; }
    virtual void idle() {}
    virtual bool onKeyDown(VstKeyCode& keyCode) {
        (void)keyCode;
        return false;
    }
    virtual bool onKeyUp(VstKeyCode& keyCode) {
        (void)keyCode;
        return false;
    }
    virtual bool onWheel(float distance) {
        (void)distance;
        return false;
    }
    virtual bool setKnobMode(VstInt32 mode) {
        (void)mode;
        return false;
    }

    void* getSystemWindow() const noexcept { return systemWindow_; }

protected:
    AudioEffect* effect_;
    void* systemWindow_ = nullptr;
};

// The effect side of the interface: fills the AEffect record the host sees,
// routes every dispatcher opcode to a virtual operation and offers the
// calls back to the host. Unknown opcodes answer 0.
class AudioEffect {
public:
    AudioEffect(HostCallback callback, VstInt32 programs, VstInt32 parameters) noexcept;
    // Deletes the installed editor.
    virtual ~AudioEffect();
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    AEffect* getAeffect() noexcept { return &cEffect_; }
    // The effect behind a host's record, or null when it is not one of ours.
    static AudioEffect* FromAEffect(AEffect* effect) noexcept;

    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    // Overridable operations.
    virtual void open() {}
    virtual void close() {}
    virtual void setSampleRate(float rate) { sampleRate_ = rate; }
    virtual void setBlockSize(VstInt32 size) { blockSize_ = size; }
    virtual void suspend() {}
    virtual void resume() {}
    virtual void setParameter(VstInt32 index, float value) {
        (void)index;
        (void)value;
    }
    virtual float getParameter(VstInt32 index) {
        (void)index;
        return 0.0f;
    }
    // Each writes into a host buffer of `capacity` bytes (terminator included).
    virtual void getParameterLabel(VstInt32 index, char* text, size_t capacity);
    virtual void getParameterDisplay(VstInt32 index, char* text, size_t capacity);
    virtual void getParameterName(VstInt32 index, char* text, size_t capacity);
    virtual VstInt32 getChunk(void** data, bool isPreset) {
        (void)isPreset;
        if (data != nullptr)
            *data = nullptr;
        return 0;
    }
    virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) {
        (void)data;
        (void)byteSize;
        (void)isPreset;
        return 0;
    }
    virtual void process(float** inputs, float** outputs, VstInt32 sampleFrames) {
        (void)inputs;
        (void)outputs;
        (void)sampleFrames;
    }
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
        (void)inputs;
        (void)outputs;
        (void)sampleFrames;
    }
    virtual void processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames) {
        (void)inputs;
        (void)outputs;
        (void)sampleFrames;
    }
    virtual bool canParameterBeAutomated(VstInt32 index) {
        (void)index;
        return true;
    }
    virtual bool string2parameter(VstInt32 index, char* text) {
        (void)index;
        (void)text;
        return false;
    }

    // Calls to the host.
    // The effect's own setParameter first, then "automate" to the host.
    virtual void setParameterAutomated(VstInt32 index, float value);
    VstInt32 getMasterVersion();
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);

    // The record's fields.
    void setUniqueID(VstInt32 id) noexcept { cEffect_.uniqueID = id; }
    void setNumInputs(VstInt32 inputs) noexcept { cEffect_.numInputs = inputs; }
    void setNumOutputs(VstInt32 outputs) noexcept { cEffect_.numOutputs = outputs; }
    void setInitialDelay(VstInt32 delay) noexcept { cEffect_.initialDelay = delay; }
    void canProcessReplacing(bool on = true) noexcept { setFlag(effFlagsCanReplacing, on); }
    void programsAreChunks(bool on = true) noexcept { setFlag(effFlagsProgramChunks, on); }
    void isSynth(bool on = true) noexcept { setFlag(effFlagsIsSynth, on); }
    bool isFlaggedSynth() const noexcept { return (cEffect_.flags & effFlagsIsSynth) != 0; }
    // Installs (and owns) the editor; sets or clears effFlagsHasEditor.
    void setEditor(AEffEditor* editor) noexcept;
    AEffEditor* getEditor() const noexcept { return editor_; }

    float getSampleRate() const noexcept { return sampleRate_; }
    VstInt32 getBlockSize() const noexcept { return blockSize_; }
    HostCallback getHostCallback() const noexcept { return audioMaster_; }

protected:
    void setFlag(VstInt32 flag, bool on) noexcept {
        cEffect_.flags = on ? (cEffect_.flags | flag) : (cEffect_.flags & ~flag);
    }

    float sampleRate_ = 44100.0f;
    VstInt32 blockSize_ = 1024;
    VstInt32 numPrograms_;
    VstInt32 numParams_;
    HostCallback audioMaster_;
    AEffEditor* editor_ = nullptr;
    AEffect cEffect_;
};

// The 2.x opcodes: events, pins, speaker arrangements, texts, canDo, and
// the 2.x calls to the host.
class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(HostCallback callback, VstInt32 programs, VstInt32 parameters) noexcept
        : AudioEffect(callback, programs, parameters) {}
    ~AudioEffectX() override = default;

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    virtual VstInt32 processEvents(VstEvents* events) {
        (void)events;
        return 0;
    }
    // `text` is a terminated host text of at most kMaxHostTextBytes bytes.
    virtual VstInt32 canDo(const char* text) {
        (void)text;
        return 0;
    }
    virtual bool getInputProperties(VstInt32 index, VstPinProperties* pin) {
        (void)index;
        (void)pin;
        return false;
    }
    virtual bool getOutputProperties(VstInt32 index, VstPinProperties* pin) {
        (void)index;
        (void)pin;
        return false;
    }
    virtual bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) {
        (void)input;
        (void)output;
        return false;
    }
    virtual bool getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output);
    virtual bool getEffectName(char* text, size_t capacity);
    virtual bool getVendorString(char* text, size_t capacity);
    virtual bool getProductString(char* text, size_t capacity);
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstInt32 getPlugCategory() { return isFlaggedSynth() ? kPlugCategSynth : kPlugCategUnknown; }
    virtual bool setBypass(bool on) {
        (void)on;
        return false;
    }
    virtual VstInt32 getGetTailSize() { return 0; }
    virtual VstInt32 getVstVersion() { return 2400; }
    virtual VstInt32 startProcess() { return 0; }
    virtual VstInt32 stopProcess() { return 0; }
    virtual bool setProcessPrecision(VstInt32 precision) {
        (void)precision;
        return false;
    }
    virtual VstInt32 getAutomationState() { return kVstAutomationUnsupported; }

    // Calls to the host.
    void wantEvents(VstInt32 filter = 1);
    // Null when the host gives none.
    VstTimeInfo* getTimeInfo(VstInt32 filter);
    bool sendVstEventsToHost(VstEvents* events);
    bool ioChanged();
    bool sizeWindow(VstInt32 width, VstInt32 height);
    // kVstProcessLevelUnknown without a host or for an answer outside the levels.
    VstInt32 getCurrentProcessLevel();

    // Host texts are read up to their terminator and at most this far.
    static constexpr size_t kMaxHostTextBytes = 256;
};

}  // namespace Vst2
