#include "plugin/vst2/audio_effect.h"

#include <cstring>

#include "plugin/vst2/host_text.h"

namespace Vst2 {

namespace {

// Buffer sizes handed to the text operations: the interface's fixed sizes,
// and for parameter texts 24 characters and the terminator.
constexpr size_t kParameterTextBytes = 25;

// Nothing may unwind into the host: the thunks answer 0 for anything that
// escaped the operations' own boundaries.
VstIntPtr DispatcherThunk(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                          float opt) {
    AudioEffect* object = AudioEffect::FromAEffect(effect);
    if (object == nullptr)
        return 0;
    try {
        return object->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

void ProcessThunk(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (AudioEffect* object = AudioEffect::FromAEffect(effect)) {
        try {
            object->process(inputs, outputs, sampleFrames);
        } catch (...) {
        }
    }
}

void ProcessReplacingThunk(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (AudioEffect* object = AudioEffect::FromAEffect(effect)) {
        try {
            object->processReplacing(inputs, outputs, sampleFrames);
        } catch (...) {
        }
    }
}

void ProcessDoubleReplacingThunk(AEffect* effect, double** inputs, double** outputs, VstInt32 sampleFrames) {
    if (AudioEffect* object = AudioEffect::FromAEffect(effect)) {
        try {
            object->processDoubleReplacing(inputs, outputs, sampleFrames);
        } catch (...) {
        }
    }
}

void SetParameterThunk(AEffect* effect, VstInt32 index, float value) {
    if (AudioEffect* object = AudioEffect::FromAEffect(effect)) {
        try {
            object->setParameter(index, value);
        } catch (...) {
        }
    }
}

float GetParameterThunk(AEffect* effect, VstInt32 index) {
    if (AudioEffect* object = AudioEffect::FromAEffect(effect)) {
        try {
            return object->getParameter(index);
        } catch (...) {
        }
    }
    return 0.0f;
}

}  // namespace

AudioEffect::AudioEffect(HostCallback callback, VstInt32 programs, VstInt32 parameters) noexcept
    : numPrograms_(programs), numParams_(parameters), audioMaster_(callback) {
    std::memset(&cEffect_, 0, sizeof(cEffect_));
    cEffect_.magic = kEffectMagic;
    cEffect_.dispatcher = &DispatcherThunk;
    cEffect_.process = &ProcessThunk;
    cEffect_.setParameter = &SetParameterThunk;
    cEffect_.getParameter = &GetParameterThunk;
    cEffect_.numPrograms = programs;
    cEffect_.numParams = parameters;
    cEffect_.numInputs = 1;
    cEffect_.numOutputs = 2;
    cEffect_.ioRatio = 1.0f;
    cEffect_.object = this;
    cEffect_.uniqueID = FourCharacters('N', 'o', 'E', 'f');
    cEffect_.version = 1;
    cEffect_.processReplacing = &ProcessReplacingThunk;
    cEffect_.processDoubleReplacing = &ProcessDoubleReplacingThunk;
}

AudioEffect::~AudioEffect() {
    delete editor_;
    editor_ = nullptr;
}

AudioEffect* AudioEffect::FromAEffect(AEffect* effect) noexcept {
    if (effect == nullptr || effect->magic != kEffectMagic)
        return nullptr;
    return static_cast<AudioEffect*>(effect->object);
}

void AudioEffect::setEditor(AEffEditor* editor) noexcept {
    if (editor_ != editor)
        delete editor_;
    editor_ = editor;
    setFlag(effFlagsHasEditor, editor != nullptr);
}

void AudioEffect::getParameterLabel(VstInt32 index, char* text, size_t capacity) {
    (void)index;
    CopyHostText(text, capacity, "");
}

void AudioEffect::getParameterDisplay(VstInt32 index, char* text, size_t capacity) {
    (void)index;
    CopyHostText(text, capacity, "");
}

void AudioEffect::getParameterName(VstInt32 index, char* text, size_t capacity) {
    (void)index;
    CopyHostText(text, capacity, "");
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

VstInt32 AudioEffect::getMasterVersion() {
    VstInt32 version = 1;
    if (audioMaster_ != nullptr) {
        version = static_cast<VstInt32>(callHost(audioMasterVersion));
        if (version == 0)
            version = 1;
    }
    return version;
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    if (audioMaster_ == nullptr)
        return 0;
    return audioMaster_(&cEffect_, opcode, index, value, ptr, opt);
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        delete this;
        return 1;
    case effGetParamLabel:
        getParameterLabel(index, static_cast<char*>(ptr), ptr != nullptr ? kParameterTextBytes : 0);
        return 0;
    case effGetParamDisplay:
        getParameterDisplay(index, static_cast<char*>(ptr), ptr != nullptr ? kParameterTextBytes : 0);
        return 0;
    case effGetParamName:
        getParameterName(index, static_cast<char*>(ptr), ptr != nullptr ? kParameterTextBytes : 0);
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<VstInt32>(value));
        return 0;
    case effMainsChanged:
        if (value == 0)
            suspend();
        else
            resume();
        return 0;
    case effEditGetRect:
        if (editor_ == nullptr)
            return 0;
        return editor_->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
        if (editor_ == nullptr)
            return 0;
        return editor_->open(ptr) ? 1 : 0;
    case effEditClose:
        if (editor_ != nullptr)
            editor_->close();
        return 0;
    case effEditIdle:
        if (editor_ != nullptr)
            editor_->idle();
        return 0;
    case effGetChunk:
        if (ptr == nullptr)
            return 0;
        return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
        if (value < 0 || value > 0x7FFFFFFF)
            return 0;
        return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
        return string2parameter(index, static_cast<char*>(ptr)) ? 1 : 0;
    default:
        return 0;
    }
}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
    case effProcessEvents:
        return processEvents(static_cast<VstEvents*>(ptr));
    case effGetInputProperties:
        if (ptr == nullptr)
            return 0;
        return getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        if (ptr == nullptr)
            return 0;
        return getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    case effSetSpeakerArrangement:
        return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                     static_cast<VstSpeakerArrangement*>(ptr))
                   ? 1
                   : 0;
    case effSetBypass:
        return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
        return ptr != nullptr && getEffectName(static_cast<char*>(ptr), kVstMaxEffectNameLen) ? 1 : 0;
    case effGetVendorString:
        return ptr != nullptr && getVendorString(static_cast<char*>(ptr), kVstMaxVendorStrLen) ? 1 : 0;
    case effGetProductString:
        return ptr != nullptr && getProductString(static_cast<char*>(ptr), kVstMaxProductStrLen) ? 1 : 0;
    case effGetVendorVersion:
        return getVendorVersion();
    case effCanDo: {
        if (ptr == nullptr)
            return 0;
        // The host's text, read at most kMaxHostTextBytes far and terminated here.
        char text[kMaxHostTextBytes + 1];
        CopyHostText(text, sizeof(text), static_cast<const char*>(ptr),
                     HostTextLength(static_cast<const char*>(ptr), kMaxHostTextBytes));
        return canDo(text);
    }
    case effGetTailSize:
        return getGetTailSize();
    case effGetVstVersion:
        return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp: {
        if (editor_ == nullptr)
            return 0;
        VstKeyCode keyCode{};
        keyCode.character = index;
        keyCode.virt = static_cast<uint8_t>(value);
        keyCode.modifier = static_cast<uint8_t>(opt);
        const bool used = opcode == effEditKeyDown ? editor_->onKeyDown(keyCode) : editor_->onKeyUp(keyCode);
        return used ? 1 : 0;
    }
    case effSetEditKnobMode:
        if (editor_ == nullptr)
            return 0;
        return editor_->setKnobMode(static_cast<VstInt32>(value)) ? 1 : 0;
    case effGetSpeakerArrangement:
        return getSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement**>(value),
                                     static_cast<VstSpeakerArrangement**>(ptr))
                   ? 1
                   : 0;
    case effStartProcess:
        return startProcess();
    case effStopProcess:
        return stopProcess();
    case effSetProcessPrecision:
        return setProcessPrecision(static_cast<VstInt32>(value)) ? 1 : 0;
    default:
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

bool AudioEffectX::getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output) {
    if (input != nullptr)
        *input = nullptr;
    if (output != nullptr)
        *output = nullptr;
    return false;
}

bool AudioEffectX::getEffectName(char* text, size_t capacity) {
    CopyHostText(text, capacity, "");
    return false;
}

bool AudioEffectX::getVendorString(char* text, size_t capacity) {
    CopyHostText(text, capacity, "");
    return false;
}

bool AudioEffectX::getProductString(char* text, size_t capacity) {
    CopyHostText(text, capacity, "");
    return false;
}

void AudioEffectX::wantEvents(VstInt32 filter) { callHost(audioMasterWantMidi, 0, filter); }

VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter) {
    return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

bool AudioEffectX::sendVstEventsToHost(VstEvents* events) {
    return callHost(audioMasterProcessEvents, 0, 0, events) == 1;
}

bool AudioEffectX::ioChanged() { return callHost(audioMasterIOChanged) != 0; }

VstInt32 AudioEffectX::getCurrentProcessLevel() {
    const VstIntPtr level = callHost(audioMasterGetCurrentProcessLevel);
    return level >= kVstProcessLevelUnknown && level <= kVstProcessLevelOffline ? static_cast<VstInt32>(level)
                                                                                : kVstProcessLevelUnknown;
}

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) {
    return callHost(audioMasterSizeWindow, width, height) != 0;
}

}  // namespace Vst2
