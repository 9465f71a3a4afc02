// A headless VST 3 host for tests: loads a plug-in bundle (or a plain
// library file) as a host does (InitDll or ModuleEntry, then
// GetPluginFactory), checks what the factory and the instance show,
// processes a WAV file in blocks of changing length, writes the result,
// saves the state, restores it into a second instance from a stream that
// delivers 100 bytes per read and compares; then sets the bypass and three
// parameters as a host with a stopped transport does (controller values,
// then a zero-sample flush) and checks that the state carries them into a
// fresh instance. Exits non-zero on any failed expectation.
//
//   vst3host <Name.vst3> <input.wav> <output.wav> [--expect-gain G] [--expect-latency N] [--editor]
//
// With --editor-script FILE the host only opens the editor, plays the
// file's mouse steps into it as real window messages and reports the edits
// its component handler received; --expect-band-edits B then requires
// edits of band B's "Enable", "Frequency" and "Gain".

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor_script.h"
#include "host_checks.h"
#include "host_objects.h"
#include "host_platform.h"
#include "plugin/vst3/vst3_interface.h"
#include "wav_file.h"

using namespace Vst3;

namespace {

// Copies up to the first zero or the limit, so a full array without a terminator is read no
// further than its size. Any unit from 128 up becomes '?', which keeps the result plain ASCII for
// printing and for comparison with ASCII titles.
std::string Narrow(const char16* text, size_t limit) {
    std::string result;
    for (size_t i = 0; i < limit && text[i] != 0; ++i)
        result.push_back(text[i] < 128 ? static_cast<char>(text[i]) : '?');
    return result;
}

// A record handed to the plug-in with canary bytes after it: the plug-in
// must write no further than the record.
template <typename Record>
struct Guarded {
    // The canary follows the record directly, since bytes need no alignment. The order of the two
    // fields is what makes an overrun land in it.
    Record record;
    unsigned char canary[64];

    // The record starts as zeros, so a text field the plug-in leaves alone reads as an empty
    // string and not as stray memory.
    Guarded() {
        std::memset(&record, 0, sizeof(record));
        std::memset(canary, 0xA5, sizeof(canary));
    }
    // Meant to be asked after the plug-in's call; it sees a change in any of the 64 bytes behind
    // the record.
    bool Intact() const {
        for (unsigned char byte : canary)
            if (byte != 0xA5)
                return false;
        return true;
    }
};

// Existence here means that the path can be opened for reading.
bool FileExists(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

// A bundle <Name>.vst3 holds the library as
// Contents/x86_64-win/<Name>.vst3 (Windows) or
// Contents/x86_64-linux/<Name>.so (Linux); any other path is the library.
std::string PathOfLibrary(const std::string& given) {
    // Trailing separators go first, or the part after the last one would be empty. "out/Eq.vst3/"
    // becomes "out/Eq.vst3", the stem "Eq", and on Linux the inner path
    // "out/Eq.vst3/Contents/x86_64-linux/Eq.so". A lone "/" is kept.
    std::string name = given;
    while (name.size() > 1 && (name.back() == '/' || name.back() == '\\'))
        name.pop_back();
    const size_t slash = name.find_last_of("/\\");
    std::string stem = slash == std::string::npos ? name : name.substr(slash + 1);
    // Greater than 5, not equal: a name that is only ".vst3" keeps it, so the stem is never empty
    // through this cut.
    if (stem.size() > 5 && stem.compare(stem.size() - 5, 5, ".vst3") == 0)
        stem.resize(stem.size() - 5);
#if defined(_WIN32)
    const std::string inner = name + "/Contents/x86_64-win/" + stem + ".vst3";
#else
    const std::string inner = name + "/Contents/x86_64-linux/" + stem + ".so";
#endif
    // The disk decides, not the ending: without the inner file the path goes to the loader just as
    // it was given.
    return FileExists(inner) ? inner : given;
}

// --- One instance: component and controller faces of one object.

struct Instance {
    // Each of the three pointers holds a reference of its own to the one object, and Destroy
    // releases each of them once.
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    // The plug-in keeps a pointer to this member between Create and Destroy, so an Instance must
    // stay in place while it is in use.
    Vst3Host::ComponentHandler handler;

    bool Valid() const { return component != nullptr && processor != nullptr && controller != nullptr; }
};

// One context for all instances. As a global it outlives each of them, so a pointer kept from
// initialize stays good.
Vst3Host::HostApplication gContext;

// Gives a new instance its three faces, initializes it and connects the handler. False means that
// a face is missing and the instance is not to be used. A refused initialize is recorded as a
// failed expectation, but the answer is still true and the caller goes on with its checks.
bool Create(IPluginFactory* factory, const char* cid, Instance& instance, const std::string& what) {
    void* object = nullptr;
    if (factory->createInstance(cid, kIComponentIID.Data(), &object) != kResultOk || object == nullptr) {
        Fail(what + ": createInstance of the class gives an IComponent");
        return false;
    }
    instance.component = static_cast<IComponent*>(object);
    instance.processor = Vst3Host::Query<IAudioProcessor>(instance.component, kIAudioProcessorIID);
    instance.controller = Vst3Host::Query<IEditController>(instance.component, kIEditControllerIID);
    Expect(instance.processor != nullptr, what + ": the component is an IAudioProcessor");
    Expect(instance.controller != nullptr, what + ": the component is its own IEditController");
    // These two interfaces must not be offered. If one comes back all the same, it is released at
    // once, as its reference would spoil the count that Destroy expects to reach 0.
    for (const Uid& refused : {kIEditController2IID, kIUnitInfoIID}) {
        FUnknown* face = Vst3Host::Query<FUnknown>(instance.component, refused);
        Expect(face == nullptr, what + ": IEditController2 and IUnitInfo are not answered");
        if (face != nullptr)
            face->release();
    }
    if (!instance.Valid())
        return false;
    // Component and controller are one object, yet a host initializes each face, so the same
    // object gets two calls and has to accept both. Destroy mirrors this with two terminate calls.
    Expect(instance.component->initialize(&gContext) == kResultOk, what + ": initialize");
    Expect(instance.controller->initialize(&gContext) == kResultOk, what + ": the controller's initialize");
    instance.controller->setComponentHandler(&instance.handler);
    return true;
}

// Brings the instance from initialized to processing. The order is that of the interface: bus
// arrangements and the setup while inactive, then setActive, and setProcessing last. Destroy
// undoes the last two in reverse.
void SetUp(Instance& instance, double rate, int32 block) {
    SpeakerArrangement stereo = kStereo;
    const int32 inputs = instance.component->getBusCount(kAudio, kInput);
    // At least one entry, so the pointer handed over is a real one even for a plug-in without
    // inputs. The count passed along stays the true one: with 0 inputs the vector holds 1 entry
    // and the call says 0.
    std::vector<SpeakerArrangement> ins(static_cast<size_t>(inputs > 0 ? inputs : 1), stereo);
    Expect(instance.processor->setBusArrangements(ins.data(), inputs, &stereo, 1) == kResultOk,
           "setBusArrangements with stereo buses");
    // The block is the largest number of samples a later process call may carry. Process goes up
    // to 4096, so its callers have to pass at least that here.
    ProcessSetup setup{0, kSample32, block, rate};
    Expect(instance.processor->canProcessSampleSize(kSample32) == kResultTrue, "32-bit samples");
    Expect(instance.processor->setupProcessing(setup) == kResultOk, "setupProcessing");
    Expect(instance.component->setActive(1) == kResultOk, "setActive");
    instance.processor->setProcessing(1);
}

// Takes the instance down in the reverse order of Create and SetUp. An instance that Create
// refused is left alone, and so is one already destroyed, because its pointers are null.
void Destroy(Instance& instance) {
    if (!instance.Valid())
        return;
    instance.processor->setProcessing(0);
    instance.component->setActive(0);
    // The handler lives inside the instance, so the plug-in has to forget it before the instance
    // is reset below.
    instance.controller->setComponentHandler(nullptr);
    instance.controller->terminate();
    instance.component->terminate();
    instance.controller->release();
    instance.processor->release();
    // The component goes last because its answer is the one checked: 0 shows that no reference
    // taken through any face is left over.
    Expect(instance.component->release() == 0, "the last release destroys the instance");
    instance = Instance();
}

// --- Checks of the factory and a fresh instance.

bool CheckFactory(IPluginFactory* factory, Guarded<PClassInfo2>& found) {
    // Checks the factory's records and fills found, whose class identifier the caller needs to
    // create instances. Wrong texts or counts are recorded as failures and do not stop the run.
    Guarded<PFactoryInfo> info;
    Expect(factory->getFactoryInfo(&info.record) == kResultOk, "getFactoryInfo");
    Expect(info.Intact(), "getFactoryInfo stays inside its record");
    Expect(std::strcmp(info.record.vendor, "Korvell") == 0, "factory vendor \"Korvell\"");
    Expect(info.record.flags == kUnicode, "factory flags 16 (unicode)");
    Expect(factory->countClasses() == 1, "one class");

    IPluginFactory2* second = Vst3Host::Query<IPluginFactory2>(factory, kIPluginFactory2IID);
    Expect(second != nullptr, "the factory is an IPluginFactory2");
    // The only early way out: without this interface there is no class record, and so no
    // identifier to go on with.
    if (second == nullptr)
        return false;
    Expect(second->getClassInfo2(0, &found.record) == kResultOk, "getClassInfo2");
    Expect(found.Intact(), "getClassInfo2 stays inside its record");
    second->release();
    const PClassInfo2& c = found.record;
    std::printf("class \"%s\", category \"%s\", sub-categories \"%s\", version \"%s\", %s\n", c.name, c.category,
                c.subCategories, c.version, c.sdkVersion);
    Expect(std::strcmp(c.category, kVstAudioEffectClass) == 0, "category \"Audio Module Class\"");
    Expect(std::strcmp(c.subCategories, "Fx|EQ") == 0, "sub-categories \"Fx|EQ\"");
    Expect(std::strcmp(c.version, "7.10") == 0, "version \"7.10\"");
    Expect(std::strcmp(c.sdkVersion, "VST 3.5.2") == 0, "SDK version \"VST 3.5.2\"");
    Expect(c.cardinality == kManyInstances, "cardinality 0x7FFFFFFF");
    Expect(c.name[0] != 0, "the class has a name");

    Guarded<PClassInfo> plain;
    Expect(factory->getClassInfo(0, &plain.record) == kResultOk && plain.Intact(), "getClassInfo");
    // memcmp over all 16 bytes, since an identifier is binary and may hold zeros, at which a
    // string comparison would stop.
    Expect(std::memcmp(plain.record.cid, c.cid, 16) == 0, "both class records carry one identifier");
    // Index 1 is the first past the single class, so it must be refused.
    Expect(factory->getClassInfo(1, &plain.record) != kResultOk, "no second class");
    return true;
}

// Looks at what a fresh instance shows: parameters, MIDI mapping and buses. It needs only Create;
// main runs it before SetUp, so the plug-in has to answer while still inactive.
void CheckInstance(Instance& instance) {
    IEditController& controller = *instance.controller;
    const int32 count = controller.getParameterCount();
    std::printf("%d host parameters\n", count);
    Expect(count >= 131, "at least the bypass and the 130 controller parameters");
    bool bypass = false;
    int32 controllers = 0;
    for (int32 i = 0; i < count; ++i) {
        Guarded<ParameterInfo> info;
        // A parameter that cannot be read is recorded and skipped, so the rest are still checked.
        if (controller.getParameterInfo(i, info.record) != kResultOk) {
            Fail("getParameterInfo " + std::to_string(i));
            continue;
        }
        Expect(info.Intact(), "getParameterInfo stays inside its record");
        const ParameterInfo& p = info.record;
        // Identifiers fall into three groups: 32767 is the bypass, 10000 to 10129 are the
        // controller parameters, and the others are the plug-in's own. Only the last group is
        // asked for a value text here.
        if (p.id == 32767) {
            bypass = Narrow(p.title, 128) == "Bypass" && p.stepCount == 1 && p.flags == (kCanAutomate | kIsBypass);
        } else if (p.id >= 10000 && p.id < 10130) {
            // Titles count from 1 and identifiers from 10000, so 10000 must be "Controller 1" and
            // 10129 "Controller 130". A wrong title adds nothing, and the sum then misses the 130
            // expected below.
            controllers += Narrow(p.title, 128) == "Controller " + std::to_string(p.id - 10000 + 1) ? 1 : 0;
        } else {
            Guarded<String128> text;
            Expect(controller.getParamStringByValue(p.id, p.defaultNormalizedValue, text.record) == kResultOk,
                   "a value text of parameter " + std::to_string(p.id));
            Expect(text.Intact(), "value texts stay inside their String128");
        }
    }
    Expect(bypass, "parameter 32767 \"Bypass\" with step count 1 and flags 0x10001");
    Expect(controllers == 130, "parameters 10000 to 10129 titled \"Controller 1\" to \"Controller 130\"");
    ParameterInfo past{};
    // Indices run from 0 to count - 1, so count itself is the first that must be refused.
    Expect(controller.getParameterInfo(count, past) != kResultOk, "no parameter past the count");

    IMidiMapping* mapping = Vst3Host::Query<IMidiMapping>(instance.component, kIMidiMappingIID);
    Expect(mapping != nullptr, "the controller maps MIDI controllers");
    if (mapping != nullptr) {
        ParamID id = 0;
        // Controller numbers map straight onto the identifiers: 10000 + 129 = 10129, the last of
        // the 130. Number 130 would be one past them and is refused below.
        Expect(mapping->getMidiControllerAssignment(0, 0, 129, id) == kResultOk && id == 10129,
               "pitch bend maps to 10129");
        Expect(mapping->getMidiControllerAssignment(0, 0, 130, id) == kResultFalse, "controller 130 is not mapped");
        mapping->release();
    }

    for (int32 dir : {kInput, kOutput}) {
        const int32 buses = instance.component->getBusCount(kAudio, dir);
        for (int32 b = 0; b < buses; ++b) {
            Guarded<BusInfo> bus;
            Expect(instance.component->getBusInfo(kAudio, dir, b, bus.record) == kResultOk && bus.Intact(),
                   "getBusInfo");
            // Bus names and layouts are only printed, for comparison by eye; what is checked is
            // that each record can be read and is not overrun.
            std::printf("%s bus %d \"%s\": %d channels, type %d, flags %u\n", dir == kInput ? "input" : "output", b,
                        Narrow(bus.record.name, 128).c_str(), bus.record.channelCount, bus.record.busType,
                        bus.record.flags);
        }
    }
    Expect(instance.component->getBusCount(kAudio, kOutput) >= 1, "an audio output bus");
}

// --- Processing.

std::vector<std::vector<float>> Process(Instance& instance, const WavData& input) {
    // Runs the whole input through the plug-in and returns two channels of the same length.
    // Buffers and pointer tables are built once, then each turn fills the input, calls process and
    // copies the output. The result starts with the plug-in's first output sample, so any latency
    // is still in it; main hands the latency on together with the output.
    const int32_t frames = input.GetFrames();
    const int32 inputBuses = instance.component->getBusCount(kAudio, kInput);
    const int32_t channels = static_cast<int32_t>(input.channels.size());
    std::vector<std::vector<float>> out(2, std::vector<float>(static_cast<size_t>(frames)));
    // Two channels for each input bus, each as long as the largest block. Without input buses one
    // pair is still made so the tables are not empty, but the plug-in is then given a null pointer
    // instead.
    std::vector<std::vector<float>> inBlock(static_cast<size_t>(2 * (inputBuses > 0 ? inputBuses : 1)),
                                            std::vector<float>(4096));
    std::vector<std::vector<float>> outBlock(2, std::vector<float>(4096));
    std::vector<float*> inPointers(inBlock.size());
    std::vector<float*> outPointers(2);
    std::vector<AudioBusBuffers> inBuses(static_cast<size_t>(inputBuses > 0 ? inputBuses : 1));
    AudioBusBuffers outBus{};
    for (size_t i = 0; i < inBlock.size(); ++i)
        inPointers[i] = inBlock[i].data();
    for (size_t b = 0; b < inBuses.size(); ++b) {
        inBuses[b] = AudioBusBuffers{};
        inBuses[b].numChannels = 2;
        // Bus b takes entries 2b and 2b + 1, so bus 1 points at entries 2 and 3. The buses point
        // into this table, which must therefore not be resized from here on.
        inBuses[b].channelBuffers32 = &inPointers[2 * b];
    }
    outPointers[0] = outBlock[0].data();
    outPointers[1] = outBlock[1].data();
    outBus.numChannels = 2;
    outBus.channelBuffers32 = outPointers.data();

    ProcessContext context;
    // Zeroed first: the fields whose validity flags are not set in state below stay 0.
    std::memset(&context, 0, sizeof(context));
    context.sampleRate = input.sampleRate;
    context.tempo = 120.0;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    context.state = kPlaying | kProjectTimeMusicValid | kTempoValid | kTimeSigValid;

    // Uneven lengths show a plug-in that counts on a fixed block size. They repeat until the file
    // is used up, and the last block is cut. For 5000 frames one round gives 1 + 37 + 512 + 4096 =
    // 4646, then come 1 and 37, and the next 512 is cut to 316.
    const int32_t lengths[] = {1, 37, 512, 4096};
    int32_t done = 0;
    int32_t turn = 0;
    while (done < frames) {
        int32_t n = lengths[turn++ % 4];
        if (n > frames - done)
            n = frames - done;
        // Main bus from the file; side-chain buses silent.
        for (size_t c = 0; c < inBlock.size(); ++c)
            for (int32_t i = 0; i < n; ++i)
                inBlock[c][static_cast<size_t>(i)] =
                    c < 2 && static_cast<int32_t>(c) < channels ? input.channels[c][static_cast<size_t>(done + i)] : 0.0f;
        // A value that stands out: a sample the plug-in fails to write shows as 7.0 in the result,
        // not as silence or as leftovers of the block before.
        for (auto& block : outBlock)
            std::fill(block.begin(), block.end(), 7.0f);
        // New lists for each block, all empty: this run sends no automation and no notes, and what
        // the plug-in puts into outEvents is not looked at.
        Vst3Host::ParameterChanges changes;
        Vst3Host::EventList events;
        Vst3Host::EventList outEvents;
        context.projectTimeSamples = done;
        // Position in quarter notes: 120 a minute are 2 a second, so at 48000 Hz sample 48000 is 1
        // second and position 2.0. The factor has to change along with the tempo above.
        context.projectTimeMusic = done / static_cast<double>(input.sampleRate) * 2.0;
        ProcessData data;
        std::memset(&data, 0, sizeof(data));
        data.symbolicSampleSize = kSample32;
        data.numSamples = n;
        data.numInputs = inputBuses;
        // One stereo output, to match the single output arrangement that SetUp announced.
        data.numOutputs = 1;
        data.inputs = inputBuses > 0 ? inBuses.data() : nullptr;
        data.outputs = &outBus;
        data.inputParameterChanges = &changes;
        data.inputEvents = &events;
        data.outputEvents = &outEvents;
        data.processContext = &context;
        // A failed call is recorded and the loop goes on, so the result keeps its full length for
        // the checks that follow.
        if (instance.processor->process(data) != kResultOk)
            Fail("process answers kResultOk");
        // Only the first n samples belong to this block; the rest of the buffer still holds the
        // fill value.
        for (size_t c = 0; c < 2; ++c)
            std::copy(outBlock[c].begin(), outBlock[c].begin() + n, out[c].begin() + done);
        done += n;
    }
    return out;
}

// --- State.

std::vector<uint8_t> SaveState(Instance& instance, const std::string& what) {
    Vst3Host::MemoryStream stream;
    // The plug-in has to look at the count of bytes taken and send the rest again: 1500 bytes
    // offered at once go in as 700, 700 and 100.
    stream.writePiece = 700;   // a host stream that takes part of each write
    // An empty state counts as a failure even when the call succeeds. The bytes received are
    // returned in any case, and callers compare them.
    if (instance.component->getState(&stream) != kResultOk || stream.data.empty())
        Fail(what + ": getState");
    return stream.data;
}

// A call without samples, as hosts make to deliver changes while the
// transport stands: null buffers, only the parameter changes.
void Flush(Instance& instance, Vst3Host::ParameterChanges& changes) {
    // Zeroing leaves the buffer pointers, the events and the context null, while the bus counts
    // below are the real ones. The plug-in must therefore apply the changes without touching
    // audio.
    ProcessData data;
    std::memset(&data, 0, sizeof(data));
    data.symbolicSampleSize = kSample32;
    data.numSamples = 0;
    data.numInputs = instance.component->getBusCount(kAudio, kInput);
    data.numOutputs = instance.component->getBusCount(kAudio, kOutput);
    data.inputParameterChanges = &changes;
    Expect(instance.processor->process(data) == kResultOk, "a zero-sample process answers kResultOk");
}

// Bypass and parameters set through the controller, flushed to the
// processor with zero samples, saved, and loaded into a fresh instance.
void CheckZeroSampleFlush(IPluginFactory* factory, const char* cid, double rate) {
    constexpr ParamID kBypass = 32767;
    Instance first;
    // Works on instances of its own, so no earlier check has changed what it starts from.
    if (!Create(factory, cid, first, "flush instance"))
        return;
    SetUp(first, rate, 4096);
    // Taken before anything is moved; the state after the flush must differ from it.
    const std::vector<uint8_t> before = SaveState(first, "flush instance");
    IEditController& controller = *first.controller;
    Expect(controller.getParamNormalized(kBypass) == 0.0, "the bypass starts off");
    Expect(controller.setParamNormalized(kBypass, 1.0) == kResultOk, "setParamNormalized of the bypass");
    Expect(controller.getParamNormalized(kBypass) == 1.0, "the controller answers the bypass it was given");

    Vst3Host::ParameterChanges changes;
    // The value travels both ways, as from a host: setParamNormalized told the controller, and
    // this change tells the processor.
    changes.Add(kBypass, {1.0});
    // Three plug-in parameters move to the far end of their range.
    struct Moved {
        ParamID id;
        ParamValue value;
    };
    std::vector<Moved> moved;
    const int32 count = controller.getParameterCount();
    for (int32 i = 0; i < count && moved.size() < 3; ++i) {
        ParameterInfo info{};
        // Keeps to the plug-in's own parameters. The bypass and the controller parameters have
        // identifiers from 10000 up, so the bypass does not get a second point in its queue.
        if (controller.getParameterInfo(i, info) != kResultOk || info.id >= 10000 ||
            (info.flags & kCanAutomate) == 0)
            continue;
        // Picks the end that is farther away, 0.3 going to 1.0 and 0.5 to 0.0. Each value thus
        // moves by at least half the range and cannot end where it began.
        const ParamValue value = controller.getParamNormalized(info.id) < 0.5 ? 1.0 : 0.0;
        controller.setParamNormalized(info.id, value);
        changes.Add(info.id, {value});
        moved.push_back(Moved{info.id, value});
    }
    // With fewer than three parameters the check is recorded as failed, but those found are still
    // flushed and compared.
    Expect(moved.size() == 3, "three plug-in parameters to change");
    if (moved.size() == 3)
        std::printf("zero-sample flush: bypass on, parameters %u, %u and %u to %g, %g and %g\n", moved[0].id,
                    moved[1].id, moved[2].id, moved[0].value, moved[1].value, moved[2].value);
    Flush(first, changes);
    Expect(controller.getParamNormalized(kBypass) == 1.0, "the controller keeps the bypass after the flush");

    const std::vector<uint8_t> after = SaveState(first, "flush instance after the flush");
    Expect(after != before, "the zero-sample flush changes the state");
    Instance second;
    if (Create(factory, cid, second, "fresh instance")) {
        // Set up before it loads, so the state arrives at an instance that is already active and
        // processing.
        SetUp(second, rate, 4096);
        Vst3Host::MemoryStream stream(after);
        Expect(second.component->setState(&stream) == kResultOk, "the fresh instance loads the state");
        Expect(second.controller->getParamNormalized(kBypass) == 1.0,
               "the fresh instance's controller reads the bypass from the state");
        // The values read back may differ by a small rounding, less than 1e-6; the states compared
        // below must match byte for byte.
        for (const Moved& m : moved)
            Expect(std::fabs(second.controller->getParamNormalized(m.id) - m.value) < 1e-6,
                   "parameter " + std::to_string(m.id) + " of the flush is in the state");
        Expect(SaveState(second, "fresh instance") == after, "the fresh instance saves the same state");
        Destroy(second);
    }
    Destroy(first);
}

// Every plug-in parameter automated to kAutomationValue through the
// processor, then the texts of that value read back and parsed again;
// named parameters show the expected text.
void CheckAutomation(Instance& instance, const HostOptions& options) {
    // Moves every automatable parameter below 10000 in one flush, then checks the way from value
    // to text and back. The texts are asked for by value, so they do not depend on whether the
    // flush was applied; SaveState in main later picks up what it changed.
    IEditController& controller = *instance.controller;
    Vst3Host::ParameterChanges changes;
    std::vector<ParameterInfo> automated;
    const int32 count = controller.getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        ParameterInfo info{};
        if (controller.getParameterInfo(i, info) != kResultOk || info.id >= 10000 ||
            (info.flags & kCanAutomate) == 0)
            continue;
        // All the changes are gathered first and sent together, so the plug-in gets one call with
        // one point for each parameter.
        changes.Add(info.id, {kAutomationValue});
        automated.push_back(info);
    }
    Flush(instance, changes);
    // One mark for each expected text. The first parameter with the title is compared and sets the
    // mark, and a later one with the same title is passed over.
    std::vector<bool> found(options.expectedTexts.size(), false);
    for (const ParameterInfo& info : automated) {
        const std::string title = Narrow(info.title, 128);
        const std::string what = "automated parameter " + std::to_string(info.id) + " \"" + title + "\"";
        Guarded<String128> text;
        Expect(controller.getParamStringByValue(info.id, kAutomationValue, text.record) == kResultOk,
               what + ": a value text");
        Expect(text.Intact(), what + ": the text stays inside its String128");
        const std::string shown = Narrow(text.record, 128);
        // Outside 0..1 on purpose: if the plug-in refuses a text, it must leave this value
        // untouched.
        ParamValue parsed = -1.0;
        if (shown.empty()) {
            // A parameter that shows no text has none to read back: an empty
            // text is no value.
            Expect(controller.getParamValueByString(info.id, text.record, parsed) == kResultFalse && parsed == -1.0,
                   what + ": an empty text is refused");
        } else {
            // Hands back the plug-in's own text, not the narrowed copy in which units beyond ASCII
            // have become '?'. The parsed value needs only to lie in range, since a rounded text
            // cannot give the exact value back.
            Expect(controller.getParamValueByString(info.id, text.record, parsed) == kResultOk, what + ": parsed");
            Expect(parsed >= 0.0 && parsed <= 1.0, what + ": the parsed value lies within 0..1");
        }
        std::printf("automated %u \"%s\" = %g (\"%s\", parsed %g)\n", info.id, title.c_str(), kAutomationValue,
                    shown.c_str(), parsed);
        for (size_t k = 0; k < options.expectedTexts.size(); ++k) {
            if (found[k] || options.expectedTexts[k].first != title)
                continue;
            found[k] = true;
            Expect(shown == options.expectedTexts[k].second, what + " shows \"" + options.expectedTexts[k].second + "\"");
        }
    }
    // Without this loop, an expected title that no parameter carries would pass unnoticed.
    for (size_t k = 0; k < found.size(); ++k)
        Expect(found[k], "a parameter titled \"" + options.expectedTexts[k].first + "\"");
}

// Takes a view through its whole life: create, attach, idle, resize, remove, release. The view's
// name is case-sensitive, so "Editor" must be refused and "editor" accepted. Where plug-ins offer
// no editors, the right answer to "editor" is null and the check ends there.
void CheckEditor(Instance& instance, const HostOptions& options) {
    IPlugView* refused = instance.controller->createView("Editor");
    Expect(refused == nullptr, "createView(\"Editor\") answers null");
    IPlugView* view = instance.controller->createView("editor");
    if (!PluginsOfferEditors()) {
        Expect(view == nullptr, "createView(\"editor\") answers null (no editor on this platform)");
        if (view != nullptr)
            view->release();
        std::printf("editor: none on this platform\n");
        return;
    }
    Expect(view != nullptr, "createView(\"editor\") gives a view");
    if (view == nullptr)
        return;
    Expect(view->isPlatformTypeSupported("HWND") == kResultTrue, "the view supports HWND");
    ViewRect rect{};
    Expect(view->getSize(&rect) == kResultOk, "getSize");
    const int32 width = rect.right - rect.left;
    const int32 height = rect.bottom - rect.top;
    std::printf("editor %d x %d\n", width, height);
    Expect(width > 0 && height > 0, "the editor has a size");
    Vst3Host::PlugFrame frame;
    // The frame is set before attaching, so the plug-in can already ask for a size while it builds
    // its window.
    view->setFrame(&frame);
    // The host window is larger than the view by 40 and 60; later resizes keep the same margins.
    void* parent = CreateEditorParent(width + 40, height + 60, "vst3host");
    Expect(view->attached(parent, "HWND") == kResultOk, "attached to a host window");
    // Gives the messages that opening the window has queued a chance to run before the size is
    // read again.
    for (int i = 0; i < 10; ++i)
        PumpEditorParent();
    ViewRect attached{};
    Expect(view->getSize(&attached) == kResultOk && attached.right == rect.right && attached.bottom == rect.bottom,
           "attaching keeps the size the host was told");
    CheckEditorIdle(parent, width, height, 20, options.expectViewer, nullptr);
    // Asks for the smallest size there is, so the plug-in raises the rectangle to its own minimum.
    // That answer serves as the expected minimum further down.
    ViewRect narrow{0, 0, 1, 1};
    Expect(view->checkSizeConstraint(&narrow) == kResultTrue && narrow.right >= 1 && narrow.bottom >= 1,
           "checkSizeConstraint keeps a size at least the editor's minimal size");
    // As a host resizes: larger first, then below the minimum, which the
    // editor keeps at its minimal size.
    std::vector<EditorPaint> paints;
    // Starts at 0, so right and bottom are also the width and height compared below.
    ViewRect larger{0, 0, width + 120, height + 80};
    Expect(view->checkSizeConstraint(&larger) == kResultTrue, "checkSizeConstraint of a larger size");
    // The host window grows first, so the larger view fits into it when onSize arrives.
    ResizeEditorParent(parent, larger.right + 40, larger.bottom + 60);
    view->onSize(&larger);
    RunEditorMessages(parent, 200, paints);
    ViewRect now{};
    Expect(view->getSize(&now) == kResultOk, "getSize after onSize");
    std::printf("editor resized to %d x %d\n", now.right - now.left, now.bottom - now.top);
    Expect(now.right - now.left == larger.right && now.bottom - now.top == larger.bottom,
           "onSize gives the editor the host's width and height");
    ViewRect small{0, 0, 200, 150};
    view->onSize(&small);
    RunEditorMessages(parent, 200, paints);
    Expect(view->getSize(&now) == kResultOk, "getSize after a size below the minimum");
    std::printf("editor sized below its minimum: %d x %d (minimum %d x %d)\n", now.right - now.left,
                now.bottom - now.top, narrow.right, narrow.bottom);
    // The limit holds for each side alone. With a minimum of 640 x 120, the 200 x 150 asked for
    // would have to end as 640 x 150.
    Expect(now.right - now.left == std::max<int32>(small.right, narrow.right) &&
               now.bottom - now.top == std::max<int32>(small.bottom, narrow.bottom),
           "a size below the minimum leaves the editor at its minimum");
    // The order matters: the view leaves its window while that still exists, pending messages run,
    // the local frame is forgotten, and only then is the view released and the host window
    // destroyed.
    view->removed();
    PumpEditorParent();
    view->setFrame(nullptr);
    Expect(view->release() == 0, "the host's release destroys the view");
    DestroyEditorParent(parent);
}

struct ScriptOptions {
    std::string path;
    int expectedBand = 0;  // 1-based; 0: none required
};

// The editor under the script's mouse steps; the host's edits by title.
void CheckEditorScript(Instance& instance, const ScriptOptions& script) {
    // Plays a script into an open editor and judges the edits that reach the instance's handler.
    // The script is read before the platform is asked, so a fault in it fails the run even where
    // no steps can be posted.
    std::vector<EditorScriptStep> steps;
    std::string error;
    if (!ReadEditorScript(script.path, steps, error)) {
        Fail(error);
        return;
    }
    if (!CanPostEditorScript()) {
        std::printf("editor script: %zu steps read; this platform has no real windows to post them to\n", steps.size());
        // Not a failure: on such a platform only the reading of the script is checked.
        return;
    }
    IPlugView* view = instance.controller->createView("editor");
    Expect(view != nullptr, "createView(\"editor\") gives a view");
    if (view == nullptr)
        return;
    ViewRect rect{};
    Expect(view->getSize(&rect) == kResultOk, "getSize");
    Vst3Host::PlugFrame frame;
    view->setFrame(&frame);
    void* parent = CreateEditorParent(rect.right - rect.left + 40, rect.bottom - rect.top + 60, "vst3host");
    // A host that grows its window when the editor asks (opening Bands).
    frame.onResize = [parent](IPlugView* resized, const ViewRect& size) {
        // Runs inside the plug-in's resizeView call. The host window grows first so that the view
        // fits, then onSize tells the view its new size.
        ResizeEditorParent(parent, size.right - size.left + 40, size.bottom - size.top + 60);
        // onSize takes a pointer it may write through, and the request is const, so it gets a
        // copy.
        ViewRect given = size;
        resized->onSize(&given);
    };
    Expect(view->attached(parent, "HWND") == kResultOk, "attached to a host window");
    std::vector<EditorPaint> paints;
    // Lets the editor open and settle. The lists are cleared after that, so edits made while
    // opening are not taken for the script's.
    RunEditorMessages(parent, 300, paints);
    instance.handler.begins.clear();
    instance.handler.edits.clear();
    instance.handler.ends.clear();
    Expect(PlayEditorScript(parent, steps), "the editor script is posted");
    std::printf("editor script: %zu steps posted\n", steps.size());

    // Titles by identifier, for identifiers below 10000. An identifier of 7 grows a table of 5 to
    // 8 entries, and any not listed stay empty. Larger identifiers do not grow the table, so it
    // never exceeds 10000 entries and the test before the assignment keeps them out.
    std::vector<std::string> titles;
    for (int32 i = 0; i < instance.controller->getParameterCount(); ++i) {
        ParameterInfo info{};
        if (instance.controller->getParameterInfo(i, info) != kResultOk)
            continue;
        if (titles.size() <= info.id && info.id < 10000)
            titles.resize(info.id + 1);
        if (info.id < titles.size())
            titles[info.id] = Narrow(info.title, 128);
    }
    // An identifier outside the table is shown as its number; this covers the bypass and the
    // controller parameters.
    auto titleOf = [&](ParamID id) { return id < titles.size() ? titles[id] : std::to_string(id); };
    std::vector<std::string> edited;
    for (const Vst3Host::ComponentHandler::Edit& edit : instance.handler.edits) {
        const std::string title = titleOf(edit.id);
        std::printf("performEdit %u \"%s\" %g\n", edit.id, title.c_str(), edit.value);
        // Each edit is checked for its range. The begin and end calls printed below are not
        // matched against the edits.
        Expect(edit.value >= 0.0 && edit.value <= 1.0, "performEdit of \"" + title + "\" within 0..1");
        edited.push_back(title);
    }
    for (ParamID id : instance.handler.begins)
        std::printf("beginEdit %u \"%s\"\n", id, titleOf(id).c_str());
    for (ParamID id : instance.handler.ends)
        std::printf("endEdit %u \"%s\"\n", id, titleOf(id).c_str());
    if (script.expectedBand > 0) {
        // The number appears twice in a title: band 3 and "Gain" give "Bands - Equalizer band 3 -
        // Gain 3". One edit for each of the three titles is enough, with any value and in any
        // order.
        const std::string number = std::to_string(script.expectedBand);
        for (const char* name : {"Enable", "Frequency", "Gain"}) {
            // As the editions' golden parameter lists name them.
            const std::string title = "Bands - Equalizer band " + number + " - " + name + " " + number;
            Expect(std::find(edited.begin(), edited.end(), title) != edited.end(),
                   "the host receives performEdit of \"" + title + "\"");
        }
    }
    // Same order as in CheckEditor. Here the frame's callback also holds the parent window, so the
    // view must forget the frame before that window goes.
    view->removed();
    PumpEditorParent();
    view->setFrame(nullptr);
    Expect(view->release() == 0, "the host's release destroys the view");
    DestroyEditorParent(parent);
}

const char* const kUsage =
    "usage: vst3host <Name.vst3> <input.wav> <output.wav> [--expect-gain G] [--expect-latency N] [--editor [--no-viewer]] [--automate]\n"
    "                [--expect-text NAME|TEXT]... [--editor-script FILE [--expect-band-edits B]]\n";

}  // namespace

// Sorts the options, loads the library, gets its factory and runs either the script check or the
// full series. Exit code 2 means a fault in this host's own options and 1 a library that does not
// load or gives no factory; otherwise the code comes from StartHost or FinishChecks. Most failed
// expectations do not end the run, so one run can report several.
int main(int argc, char** argv) {
    // This host's own options; the rest are the common ones.
    ScriptOptions script;
    std::vector<char*> common;
    // Starts at 0, so the program's name stays first in the common arguments, where StartHost gets
    // an argv of the usual shape.
    for (int i = 0; i < argc; ++i) {
        const bool scriptPath = std::strcmp(argv[i], "--editor-script") == 0;
        const bool band = std::strcmp(argv[i], "--expect-band-edits") == 0;
        if (!scriptPath && !band) {
            common.push_back(argv[i]);
            continue;
        }
        char* end = nullptr;
        const long value = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
        // The missing argument is tested first, because end is still null then. A file name also
        // goes through strtol above, but its result is judged only for the band.
        if (i + 1 >= argc || (band && (end == argv[i + 1] || *end != 0 || value < 1 || value > 10))) {
            std::printf("%s needs %s\n%s", argv[i], band ? "a band number 1 to 10" : "a file", kUsage);
            return 2;
        }
        if (scriptPath)
            script.path = argv[i + 1];
        else
            script.expectedBand = static_cast<int>(value);
        // Steps over the value, which would otherwise be taken for a common argument.
        ++i;
    }
    // Tested after the loop, so the two options may come in either order.
    if (script.expectedBand > 0 && script.path.empty()) {
        std::printf("--expect-band-edits needs --editor-script\n%s", kUsage);
        return 2;
    }
    HostOptions options;
    WavData input;
    // Any code but 0 ends the program with it; on 0 the options and the input are ready to use.
    if (const int code = StartHost(static_cast<int>(common.size()), common.data(), kUsage, options, input))
        return code;
    std::string error;
    const std::string path = PathOfLibrary(options.library);
    void* library = LoadPluginLibrary(path, error);
    if (library == nullptr) {
        std::printf("FAIL: cannot load %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
#if defined(_WIN32)
    // InitDll has to run before the factory is asked for. A missing export is recorded as a
    // failure, and the call is skipped.
    auto init = reinterpret_cast<InitModuleProc>(FindPluginSymbol(library, "InitDll"));
    auto exit = reinterpret_cast<ExitModuleProc>(FindPluginSymbol(library, "ExitDll"));
    Expect(init != nullptr && exit != nullptr, "the library exports InitDll and ExitDll");
    if (init != nullptr)
        Expect(init(), "InitDll answers true");
#else
    // On this side the entry point is required and takes the library's handle; it too runs before
    // the factory is asked for.
    auto entry = reinterpret_cast<ModuleEntryProc>(FindPluginSymbol(library, "ModuleEntry"));
    auto exit = reinterpret_cast<ExitModuleProc>(FindPluginSymbol(library, "ModuleExit"));
    Expect(entry != nullptr && exit != nullptr, "the library exports ModuleEntry and ModuleExit");
    if (entry != nullptr)
        Expect(entry(library), "ModuleEntry answers true");
#endif
    auto getFactory = reinterpret_cast<GetFactoryProc>(FindPluginSymbol(library, "GetPluginFactory"));
    Expect(getFactory != nullptr, "the library exports GetPluginFactory");
    IPluginFactory* factory = getFactory != nullptr ? getFactory() : nullptr;
    Expect(factory != nullptr, "GetPluginFactory gives a factory");
    if (factory == nullptr) {
        UnloadPluginLibrary(library);
        return 1;
    }
    // Each call hands out a reference, even to the same object, so the second one is released
    // right away and the first is kept until the end.
    IPluginFactory* again = getFactory();
    Expect(again == factory, "GetPluginFactory answers the same factory every time");
    if (again != nullptr)
        again->release();

    // Filled by CheckFactory; its identifier is used for every instance created below, so it must
    // outlive both branches.
    Guarded<PClassInfo2> classInfo;
    Instance first;
    if (!script.path.empty()) {
        // A short run: the editor under the script, nothing else.
        if (CheckFactory(factory, classInfo) && Create(factory, classInfo.record.cid, first, "script instance")) {
            SetUp(first, input.sampleRate, 4096);
            CheckEditorScript(first, script);
            Destroy(first);
        }
    } else if (CheckFactory(factory, classInfo) && Create(factory, classInfo.record.cid, first, "first instance")) {
        // Comes before SetUp, while the instance is initialized but not yet active.
        CheckInstance(first);
        SetUp(first, input.sampleRate, 4096);
        const int32_t latency = static_cast<int32_t>(first.processor->getLatencySamples());
        std::printf("latency %d samples\n", latency);
        const std::vector<std::vector<float>> output = Process(first, input);
        CheckAndWriteOutput(options, input, output, latency);
        // Expected texts are shown at the automation value, so asking for any of them runs the
        // automation check even without its own option.
        if (options.automate || !options.expectedTexts.empty())
            CheckAutomation(first, options);
        if (options.withEditor)
            CheckEditor(first, options);

        // Taken after the automation and editor checks, so the state carries whatever they changed
        // and the restore below has more to prove than the defaults.
        const std::vector<uint8_t> state = SaveState(first, "first instance");
        CheckStateFormat(state);
        // The comparisons further down go byte for byte, which makes sense only if saving twice
        // gives the same bytes.
        Expect(SaveState(first, "first instance, again") == state, "two getState calls give the same state");

        Instance second;
        if (Create(factory, classInfo.record.cid, second, "second instance")) {
            SetUp(second, input.sampleRate, 4096);
            Vst3Host::MemoryStream pieces(state);
            // The plug-in has to go on reading until it has everything: a state of 250 bytes
            // arrives as 100, 100 and 50.
            pieces.readPiece = 100;
            Expect(second.component->setState(&pieces) == kResultOk, "setState from 100-byte reads");
            // The position only moves as bytes are read, so this shows that none were left over.
            Expect(pieces.position == state.size(), "setState reads the whole state");
            Expect(SaveState(second, "second instance") == state, "the restored instance saves the same state");

            // As hosts do after a project load: the controller gets the same
            // state, which it takes without loading it again.
            std::vector<ParamValue> loaded;
            for (int32 i = 0; i < second.controller->getParameterCount(); ++i) {
                ParameterInfo info{};
                second.controller->getParameterInfo(i, info);
                loaded.push_back(second.controller->getParamNormalized(info.id));
            }
            // A stream of its own, starting at 0; the one above has been read to its end.
            Vst3Host::MemoryStream forController(state);
            Expect(second.controller->setComponentState(&forController) == kResultOk,
                   "setComponentState of the loaded state");
            for (int32 i = 0; i < second.controller->getParameterCount(); ++i) {
                ParameterInfo info{};
                second.controller->getParameterInfo(i, info);
                // Exact equality on purpose: the values were loaded a moment ago, and being told
                // the same state again must not shift them even by a rounding.
                Expect(second.controller->getParamNormalized(info.id) == loaded[static_cast<size_t>(i)],
                       "parameter " + std::to_string(info.id) + " keeps its loaded value after setComponentState");
            }
            Expect(SaveState(second, "second instance after setComponentState") == state,
                   "setComponentState changes no state");

            // Refused states leave the instance as it was.
            Vst3Host::MemoryStream noise({0x13, 0x77, 0xA0, 0x01, 0xFE, 0x42, 0x00, 0x99, 0x5C, 0x3D});
            Expect(second.component->setState(&noise) == kResultFalse, "setState of random bytes is refused");
            Vst3Host::MemoryStream truncated(
                std::vector<uint8_t>(state.begin(), state.begin() + static_cast<std::ptrdiff_t>(state.size() / 2)));
            Expect(second.component->setState(&truncated) == kResultFalse, "setState of half a state is refused");
            Vst3Host::MemoryStream failing(state);
            // Two reads bring about half of the state, then the third fails. Of 1000 bytes each
            // read gives at most 251, so the plug-in holds 502 when the stream breaks off and must
            // not apply them.
            failing.readPiece = static_cast<int32>(state.size() / 4 + 1);
            failing.failReadsAfter = 2;
            Expect(second.component->setState(&failing) == kResultFalse, "a stream failing mid-way is refused");
            Vst3Host::MemoryStream halfForController(
                std::vector<uint8_t>(state.begin(), state.begin() + static_cast<std::ptrdiff_t>(state.size() / 2)));
            Expect(second.controller->setComponentState(&halfForController) == kResultFalse,
                   "setComponentState of half a state is refused");
            Vst3Host::MemoryStream emptyForController(std::vector<uint8_t>{});
            Expect(second.controller->setComponentState(&emptyForController) == kResultFalse,
                   "setComponentState of an empty stream is refused");
            // Checked once after all five refusals: had any of them been applied in part, the
            // saved bytes would differ from the state loaded at the start.
            Expect(SaveState(second, "second instance after refusals") == state, "refused states change nothing");
            Destroy(second);
        }
        Destroy(first);
        // Runs after both instances are gone and makes new ones, so it also shows that the factory
        // can still create after a full teardown.
        CheckZeroSampleFlush(factory, classInfo.record.cid, input.sampleRate);
    }
    // Gives back the host's reference from the first GetPluginFactory call. The answer must be at
    // least 1, as the library still holds its own.
    Expect(factory->release() >= 1, "the library keeps its factory");
#if defined(_WIN32)
    // The exit call comes after the last object is released and before the unloading, while its
    // code is still in memory.
    if (exit != nullptr)
        Expect(exit(), "ExitDll answers true");
#else
    if (exit != nullptr)
        Expect(exit(), "ModuleExit answers true");
#endif
    // From here on every pointer into the plug-in is dead, the factory and the exit function among
    // them.
    UnloadPluginLibrary(library);

    return FinishChecks();
}
