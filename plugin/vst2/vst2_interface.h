#pragma once

// The VST 2.4 binary interface as both sides see it: the effect record, the
// callback signatures, the opcodes and the records that cross the
// interface. Self-contained (no framework includes), so that the test host
// in tools/ can use it as well. Every record uses natural alignment on
// x86-64, which is what hosts lay out.

#include <cstddef>
#include <cstdint>

namespace Vst2 {

struct AEffect;

using VstInt32 = int32_t;
using VstIntPtr = intptr_t;

using HostCallback = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt);
using DispatcherProc = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                     float opt);
using ProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
using ProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs, VstInt32 sampleFrames);
using SetParameterProc = void (*)(AEffect* effect, VstInt32 index, float value);
using GetParameterProc = float (*)(AEffect* effect, VstInt32 index);
using MainProc = AEffect* (*)(HostCallback callback);

// Four characters, the first in the high byte.
constexpr VstInt32 FourCharacters(char a, char b, char c, char d) noexcept {
    return static_cast<VstInt32>((static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
                                 (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
                                 (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
                                 static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

constexpr VstInt32 kEffectMagic = FourCharacters('V', 's', 't', 'P');

struct AEffect {
    VstInt32 magic;
    DispatcherProc dispatcher;
    ProcessProc process;
    SetParameterProc setParameter;
    GetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;
    VstIntPtr reserved1;
    VstIntPtr reserved2;
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object;
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    ProcessProc processReplacing;
    ProcessDoubleProc processDoubleReplacing;
    char future[56];
};

// Effect flags.
enum : VstInt32 {
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Dispatcher opcodes (host to effect).
enum : VstInt32 {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effCanDo = 51,
    effGetTailSize = 52,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effGetSpeakerArrangement = 69,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetProcessPrecision = 77,
};

// Host callback opcodes (effect to host).
enum : VstInt32 {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetCurrentProcessLevel = 23,
};

// What the host's thread is doing when it calls (audioMasterGetCurrentProcessLevel).
enum : VstInt32 {
    kVstProcessLevelUnknown = 0,
    kVstProcessLevelUser = 1,
    kVstProcessLevelRealtime = 2,
    kVstProcessLevelPrefetch = 3,
    kVstProcessLevelOffline = 4,
};

// Plug-in categories.
enum : VstInt32 { kPlugCategUnknown = 0, kPlugCategSynth = 2 };

// Automation states.
enum : VstInt32 { kVstAutomationUnsupported = 0, kVstAutomationReadWrite = 4 };

// Text sizes the interface fixes, terminator included.
constexpr size_t kVstMaxEffectNameLen = 32;
constexpr size_t kVstMaxVendorStrLen = 64;
constexpr size_t kVstMaxProductStrLen = 64;
constexpr size_t kVstMaxLabelLen = 64;
constexpr size_t kVstMaxShortLabelLen = 8;
// Parameter texts: nominally 8 characters; hosts give more.
constexpr size_t kVstMaxParamStrLen = 8;

struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    VstInt32 flags;
};

// Time-info flags.
enum : VstInt32 {
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

// Event types.
enum : VstInt32 { kVstMidiType = 1, kVstSysExType = 6 };

// The common head of every event record.
struct VstEvent {
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    char data[16];
};

struct VstMidiEvent {
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// A block of events: numEvents pointers follow the head (declared with the
// two of the fixed record).
struct VstEvents {
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[2];
};

// Size of a VstEvents block holding n pointers.
constexpr size_t VstEventsSize(size_t n) noexcept { return offsetof(VstEvents, events) + n * sizeof(VstEvent*); }

// The pointer list of a block, for any count (the declared two are only
// the fixed record's).
inline VstEvent** VstEventPointers(VstEvents* events) noexcept {
    return reinterpret_cast<VstEvent**>(reinterpret_cast<unsigned char*>(events) + offsetof(VstEvents, events));
}

// Pin flags.
enum : VstInt32 { kVstPinIsActive = 1, kVstPinIsStereo = 1 << 1, kVstPinUseSpeaker = 1 << 2 };

// Speaker arrangement types.
enum : VstInt32 { kSpeakerArrMono = 0, kSpeakerArrStereo = 1, kSpeakerArr80Music = 25 };

struct VstPinProperties {
    char label[kVstMaxLabelLen];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

struct VstSpeakerProperties {
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    VstInt32 type;
    char future[28];
};

struct VstSpeakerArrangement {
    VstInt32 type;
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];
};

struct ERect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

struct VstKeyCode {
    VstInt32 character;
    uint8_t virt;
    uint8_t modifier;
};

// Layout checks: a host reads these records at fixed offsets.
static_assert(sizeof(void*) == 8, "the interface is defined for 64-bit code");
static_assert(sizeof(AEffect) == 192, "AEffect size");
static_assert(offsetof(AEffect, magic) == 0, "AEffect magic");
static_assert(offsetof(AEffect, dispatcher) == 8, "AEffect dispatcher");
static_assert(offsetof(AEffect, process) == 16, "AEffect process");
static_assert(offsetof(AEffect, setParameter) == 24, "AEffect setParameter");
static_assert(offsetof(AEffect, getParameter) == 32, "AEffect getParameter");
static_assert(offsetof(AEffect, numPrograms) == 40, "AEffect numPrograms");
static_assert(offsetof(AEffect, numParams) == 44, "AEffect numParams");
static_assert(offsetof(AEffect, numInputs) == 48, "AEffect numInputs");
static_assert(offsetof(AEffect, numOutputs) == 52, "AEffect numOutputs");
static_assert(offsetof(AEffect, flags) == 56, "AEffect flags");
static_assert(offsetof(AEffect, reserved1) == 64, "AEffect reserved1");
static_assert(offsetof(AEffect, reserved2) == 72, "AEffect reserved2");
static_assert(offsetof(AEffect, initialDelay) == 80, "AEffect initialDelay");
static_assert(offsetof(AEffect, realQualities) == 84, "AEffect realQualities");
static_assert(offsetof(AEffect, offQualities) == 88, "AEffect offQualities");
static_assert(offsetof(AEffect, ioRatio) == 92, "AEffect ioRatio");
static_assert(offsetof(AEffect, object) == 96, "AEffect object");
static_assert(offsetof(AEffect, user) == 104, "AEffect user");
static_assert(offsetof(AEffect, uniqueID) == 112, "AEffect uniqueID");
static_assert(offsetof(AEffect, version) == 116, "AEffect version");
static_assert(offsetof(AEffect, processReplacing) == 120, "AEffect processReplacing");
static_assert(offsetof(AEffect, processDoubleReplacing) == 128, "AEffect processDoubleReplacing");
static_assert(offsetof(AEffect, future) == 136, "AEffect reserved tail");
static_assert(kEffectMagic == 0x56737450, "magic 'VstP'");

static_assert(sizeof(VstTimeInfo) == 88, "VstTimeInfo size");
static_assert(offsetof(VstTimeInfo, samplePos) == 0, "VstTimeInfo samplePos");
static_assert(offsetof(VstTimeInfo, sampleRate) == 8, "VstTimeInfo sampleRate");
static_assert(offsetof(VstTimeInfo, nanoSeconds) == 16, "VstTimeInfo nanoSeconds");
static_assert(offsetof(VstTimeInfo, ppqPos) == 24, "VstTimeInfo ppqPos");
static_assert(offsetof(VstTimeInfo, tempo) == 32, "VstTimeInfo tempo");
static_assert(offsetof(VstTimeInfo, barStartPos) == 40, "VstTimeInfo barStartPos");
static_assert(offsetof(VstTimeInfo, cycleStartPos) == 48, "VstTimeInfo cycleStartPos");
static_assert(offsetof(VstTimeInfo, cycleEndPos) == 56, "VstTimeInfo cycleEndPos");
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64, "VstTimeInfo timeSigNumerator");
static_assert(offsetof(VstTimeInfo, timeSigDenominator) == 68, "VstTimeInfo timeSigDenominator");
static_assert(offsetof(VstTimeInfo, smpteOffset) == 72, "VstTimeInfo smpteOffset");
static_assert(offsetof(VstTimeInfo, smpteFrameRate) == 76, "VstTimeInfo smpteFrameRate");
static_assert(offsetof(VstTimeInfo, samplesToNextClock) == 80, "VstTimeInfo samplesToNextClock");
static_assert(offsetof(VstTimeInfo, flags) == 84, "VstTimeInfo flags");

static_assert(offsetof(VstEvents, numEvents) == 0, "VstEvents numEvents");
static_assert(offsetof(VstEvents, reserved) == 8, "VstEvents reserved");
static_assert(offsetof(VstEvents, events) == 16, "VstEvents events");
static_assert(VstEventsSize(3) == 16 + 8 * 3, "VstEvents grows by one pointer per event");

static_assert(sizeof(VstEvent) == 32, "VstEvent size");
static_assert(sizeof(VstMidiEvent) == 32, "VstMidiEvent size");
static_assert(offsetof(VstMidiEvent, type) == 0, "VstMidiEvent type");
static_assert(offsetof(VstMidiEvent, byteSize) == 4, "VstMidiEvent byteSize");
static_assert(offsetof(VstMidiEvent, deltaFrames) == 8, "VstMidiEvent deltaFrames");
static_assert(offsetof(VstMidiEvent, flags) == 12, "VstMidiEvent flags");
static_assert(offsetof(VstMidiEvent, noteLength) == 16, "VstMidiEvent noteLength");
static_assert(offsetof(VstMidiEvent, noteOffset) == 20, "VstMidiEvent noteOffset");
static_assert(offsetof(VstMidiEvent, midiData) == 24, "VstMidiEvent midiData");
static_assert(offsetof(VstMidiEvent, detune) == 28, "VstMidiEvent detune");
static_assert(offsetof(VstMidiEvent, noteOffVelocity) == 29, "VstMidiEvent noteOffVelocity");
static_assert(offsetof(VstMidiEvent, reserved1) == 30, "VstMidiEvent reserved");

static_assert(sizeof(VstPinProperties) == 128, "VstPinProperties size");
static_assert(offsetof(VstPinProperties, label) == 0, "VstPinProperties label");
static_assert(offsetof(VstPinProperties, flags) == 64, "VstPinProperties flags");
static_assert(offsetof(VstPinProperties, arrangementType) == 68, "VstPinProperties arrangementType");
static_assert(offsetof(VstPinProperties, shortLabel) == 72, "VstPinProperties shortLabel");
static_assert(offsetof(VstPinProperties, future) == 80, "VstPinProperties reserved");

static_assert(sizeof(VstSpeakerProperties) == 112, "VstSpeakerProperties size");
static_assert(offsetof(VstSpeakerArrangement, type) == 0, "VstSpeakerArrangement type");
static_assert(offsetof(VstSpeakerArrangement, numChannels) == 4, "VstSpeakerArrangement numChannels");
static_assert(offsetof(VstSpeakerArrangement, speakers) == 8, "VstSpeakerArrangement speakers");
static_assert(sizeof(VstSpeakerArrangement) == 8 + 8 * 112, "VstSpeakerArrangement size");

static_assert(sizeof(ERect) == 8, "ERect size");
static_assert(offsetof(ERect, top) == 0 && offsetof(ERect, left) == 2, "ERect top, left");
static_assert(offsetof(ERect, bottom) == 4 && offsetof(ERect, right) == 6, "ERect bottom, right");

static_assert(sizeof(VstKeyCode) == 8, "VstKeyCode size");
static_assert(offsetof(VstKeyCode, character) == 0, "VstKeyCode character");
static_assert(offsetof(VstKeyCode, virt) == 4, "VstKeyCode virtual key");
static_assert(offsetof(VstKeyCode, modifier) == 5, "VstKeyCode modifiers");

}  // namespace Vst2
