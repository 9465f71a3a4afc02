// A headless VST 2.4 host for tests: loads a plug-in library as a host
// does, checks what it finds, processes a WAV file in blocks of changing
// length, writes the result, saves the state, restores it into a second
// instance and compares. Exits non-zero on any failed expectation.
//
//   vst2host <library> <input.wav> <output.wav> [--expect-gain G] [--expect-latency N] [--editor]
//   vst2host --generate <output> [seconds] [float|pcm24|aiff|flac]

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host_checks.h"
#include "host_platform.h"
#include "plugin/vst2/vst2_interface.h"
#include "wav_file.h"

using namespace Vst2;

namespace {

// --- The host side of the callback.

struct HostState {
    // The plug-in gets this record's address from audioMasterGetTime, and Process updates the
    // position in it before each block.
    VstTimeInfo time{};
    int32_t automateCalls = 0;
    // main expects at least one such call from the first instance before SetUp.
    int32_t ioChangedCalls = 0;
    int32_t wantMidiCalls = 0;
    int32_t sizeWindowCalls = 0;
    int32_t receivedEvents = 0;
};

// One state for all instances, as the callback doesn't look at the effect that calls; the counts
// of both instances add up.
HostState gHost;

// Leaves the effect unused, so the plug-in can already call it from inside its entry function,
// before a record exists.
VstIntPtr HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    (void)effect;
    (void)index;
    (void)opt;
    switch (opcode) {
    case audioMasterVersion:
        // The same number that CheckRecord wants back from effGetVstVersion.
        return 2400;
    case audioMasterAutomate:
        ++gHost.automateCalls;
        return 0;
    case audioMasterWantMidi:
        ++gHost.wantMidiCalls;
        return 1;
    case audioMasterGetTime:
        (void)value;
        return reinterpret_cast<VstIntPtr>(&gHost.time);
    case audioMasterProcessEvents: {
        const VstEvents* events = static_cast<const VstEvents*>(ptr);
        if (events != nullptr && events->numEvents > 0)
            gHost.receivedEvents += events->numEvents;
        return 1;
    }
    case audioMasterIOChanged:
        ++gHost.ioChangedCalls;
        return 1;
    case audioMasterSizeWindow:
        ++gHost.sizeWindowCalls;
        return 1;
    // 0 tells the plug-in that the host doesn't handle the request.
    default:
        return 0;
    }
}

// The defaults let a call name just the arguments its opcode uses, as in Dispatch(effect,
// effOpen).
VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// A text buffer handed to the plug-in, followed by canary bytes that must
// stay untouched.
std::string ReadText(AEffect* effect, VstInt32 opcode, size_t size, VstInt32 index, const std::string& what) {
    constexpr size_t kCanary = 64;
    // For a size of 25 the buffer has 89 bytes, and bytes 25 to 88 must still be 0x5A afterwards.
    // The zero in the first byte makes a plug-in that writes nothing give an empty text rather
    // than an unterminated one.
    std::vector<char> buffer(size + kCanary, '\x5A');
    buffer[0] = '\0';
    Dispatch(effect, opcode, index, 0, buffer.data());
    for (size_t i = size; i < buffer.size(); ++i)
        if (buffer[i] != '\x5A') {
            Fail(what + ": the plug-in wrote past the " + std::to_string(size) + "-byte buffer");
            break;
        }
    // The search ends at the promised size, so a zero among the canary bytes doesn't count as the
    // end of the text.
    if (std::memchr(buffer.data(), 0, size) == nullptr) {
        Fail(what + ": text not terminated");
        return std::string();
    }
    return std::string(buffer.data());
}

// Takes the bytes from the highest down: 0x41422031 gives "AB 1". Bytes outside printable ASCII
// show as '?'.
std::string FourCharacterText(VstInt32 id) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((id >> shift) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

// Null means that the failure is already counted. A record without the magic isn't used any
// further, not even to close it, since its function pointers can't be relied on.
AEffect* CreateInstance(MainProc entry) {
    AEffect* effect = entry(&HostCallback);
    if (effect == nullptr) {
        Fail("VSTPluginMain answered null");
        return nullptr;
    }
    if (effect->magic != kEffectMagic) {
        Fail("the effect record lacks the magic 'VstP'");
        return nullptr;
    }
    return effect;
}

// The rate and the block size are set while processing is still off, and effMainsChanged with 1
// turns it on last. maxBlock is a promise to the plug-in: main gives 4096, the longest block that
// Process sends.
void SetUp(AEffect* effect, int32_t sampleRate, int32_t maxBlock) {
    Dispatch(effect, effOpen);
    Dispatch(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    Dispatch(effect, effSetBlockSize, 0, maxBlock);
    Dispatch(effect, effMainsChanged, 0, 1);
}

// Undoes SetUp in reverse, processing off before the close. The plug-in frees its record on
// effClose, so the effect must not be touched afterwards.
void Close(AEffect* effect) {
    Dispatch(effect, effMainsChanged, 0, 0);
    Expect(Dispatch(effect, effClose) == 1, "effClose answers 1");
}

// --- Checks of one fresh instance.

void CheckRecord(AEffect* effect) {
    // main calls this before SetUp, so the plug-in has to answer everything here without having
    // been opened.
    std::printf("uniqueID '%s', version %d, flags 0x%X, programs %d, parameters %d, inputs %d, outputs %d, delay %d\n",
                FourCharacterText(effect->uniqueID).c_str(), effect->version, effect->flags, effect->numPrograms,
                effect->numParams, effect->numInputs, effect->numOutputs, effect->initialDelay);
    Expect(effect->dispatcher != nullptr && effect->processReplacing != nullptr && effect->setParameter != nullptr &&
               effect->getParameter != nullptr,
           "the record's functions are set");
    Expect((effect->flags & effFlagsCanReplacing) != 0, "flag: can replace");
    Expect((effect->flags & effFlagsProgramChunks) != 0, "flag: program chunks");
    if (PluginsOfferEditors())
        Expect((effect->flags & effFlagsHasEditor) != 0, "flag: has editor");
    else
        Expect((effect->flags & effFlagsHasEditor) == 0, "flag: no editor (none on this platform)");
    Expect((effect->flags & effFlagsCanDoubleReplacing) == 0, "flag: no double replacing");
    Expect(effect->numPrograms == 0, "no programs");
    Expect(effect->version == 1, "version 1");
    Expect(effect->numOutputs >= 1 && effect->numOutputs <= 128, "output count");
    Expect(effect->numInputs >= 0 && effect->numInputs <= 128, "input count");
    Expect(Dispatch(effect, effGetVstVersion) == 2400, "VST version 2400");
    Expect(Dispatch(effect, effGetVendorVersion) == 1, "vendor version 1");

    const std::string name = ReadText(effect, effGetEffectName, kVstMaxEffectNameLen, 0, "effect name");
    const std::string vendor = ReadText(effect, effGetVendorString, kVstMaxVendorStrLen, 0, "vendor");
    const std::string product = ReadText(effect, effGetProductString, kVstMaxProductStrLen, 0, "product");
    std::printf("effect \"%s\", vendor \"%s\", product \"%s\"\n", name.c_str(), vendor.c_str(), product.c_str());
    Expect(vendor == "Korvell", "vendor \"Korvell\"");
    Expect(!name.empty() && name == product, "effect name equals product");

    struct CanDo {
        const char* text;
        VstIntPtr expected;   // 2: 1 or -1
    };
    // In VST terms -1 is a plain no and 0 means "don't know", so "bypass" must be refused outright
    // while an invented text gets 0. The two MIDI answers may go either way but not stay open.
    const CanDo canDos[] = {{"bypass", -1},   {"something", 0},      {"plugAsChannelInsert", 1},
                            {"canMono", 1},   {"receiveVstTimeInfo", 1}, {"receiveVstMidiEvent", 2},
                            {"sendVstMidiEvent", 2}};
    for (const CanDo& c : canDos) {
        const VstIntPtr answer = Dispatch(effect, effCanDo, 0, 0, const_cast<char*>(c.text));
        std::printf("canDo \"%s\": %d\n", c.text, static_cast<int>(answer));
        if (c.expected == 2)
            Expect(answer == 1 || answer == -1, std::string("canDo ") + c.text);
        else
            Expect(answer == c.expected, std::string("canDo ") + c.text);
    }

    for (VstInt32 i = 0; i < effect->numParams; ++i) {
        const std::string what = "parameter " + std::to_string(i);
        // 25 bytes hold 24 characters and the closing zero.
        const std::string pname = ReadText(effect, effGetParamName, 25, i, what + " name");
        const std::string display = ReadText(effect, effGetParamDisplay, 25, i, what + " display");
        const std::string label = ReadText(effect, effGetParamLabel, 25, i, what + " label");
        const float value = effect->getParameter(effect, i);
        std::printf("parameter %d \"%s\" = %g (\"%s\" \"%s\")\n", i, pname.c_str(), value, display.c_str(),
                    label.c_str());
        Expect(value >= 0.0f && value <= 1.0f, what + " value within 0..1");
        Expect(pname.size() <= 24, what + " name at most 24 characters");
    }

    for (VstInt32 i = 0; i < effect->numInputs; ++i) {
        struct {
            VstPinProperties pin;
            unsigned char canary[32];
        } record;
        // Filling the record beforehand makes a label without its zero show up, since untouched
        // bytes aren't zero. The canary lies behind the pin, where a plug-in with a longer record
        // would write.
        std::memset(&record, 0x5A, sizeof(record));
        Expect(Dispatch(effect, effGetInputProperties, i, 0, &record.pin) == 1, "input properties");
        Expect(std::memchr(record.pin.label, 0, sizeof(record.pin.label)) != nullptr, "input label terminated");
        for (unsigned char c : record.canary)
            if (c != 0x5A) {
                Fail("input properties wrote past the record");
                break;
            }
    }
    VstPinProperties pin{};
    // Pins count from 0, so numInputs is the first index without one; with two inputs that is
    // index 2.
    Expect(Dispatch(effect, effGetInputProperties, effect->numInputs, 0, &pin) == 0, "no pin past the inputs");
    Expect(Dispatch(effect, effGetOutputProperties, effect->numOutputs, 0, &pin) == 0, "no pin past the outputs");

    // Arguments out of range get neutral answers.
    Expect(Dispatch(effect, 12345) == 0, "unknown opcode answers 0");
    Expect(effect->getParameter(effect, -1) == 0.0f, "getParameter(-1) answers 0");
    Expect(effect->getParameter(effect, effect->numParams + 100) == 0.0f, "getParameter past the end answers 0");
    // Nothing is compared after these three calls, they only have to return. A NaN that reached
    // the signal would show with --expect-gain, as CheckOutput counts it as differing.
    effect->setParameter(effect, -1, 0.5f);
    effect->setParameter(effect, effect->numParams + 100, 0.5f);
    effect->setParameter(effect, 0, std::nanf(""));
    Expect(Dispatch(effect, effCanDo, 0, 0, nullptr) == 0, "canDo(null) answers 0");
    Expect(Dispatch(effect, effGetChunk, 0, 0, nullptr) == 0, "getChunk(null) answers 0");
}

// Every parameter set as a host's automation does, then read back: the
// value stays within 0..1 and the texts are whole; named parameters show
// the expected text.
void CheckAutomation(AEffect* effect, const HostOptions& options) {
    // All parameters are set before the first is read, so each text is taken with the whole set at
    // the automation value.
    for (VstInt32 i = 0; i < effect->numParams; ++i)
        effect->setParameter(effect, i, static_cast<float>(kAutomationValue));
    // One mark per expectation, so the first parameter of a name decides and later ones of that
    // name are passed over. Two expectations for the same name are both held against that first
    // parameter.
    std::vector<bool> found(options.expectedTexts.size(), false);
    for (VstInt32 i = 0; i < effect->numParams; ++i) {
        const std::string what = "automated parameter " + std::to_string(i);
        const std::string pname = ReadText(effect, effGetParamName, 25, i, what + " name");
        const std::string display = ReadText(effect, effGetParamDisplay, 25, i, what + " display");
        const float value = effect->getParameter(effect, i);
        std::printf("automated %d \"%s\" = %g (\"%s\")\n", i, pname.c_str(), value, display.c_str());
        Expect(value >= 0.0f && value <= 1.0f, what + " value within 0..1");
        for (size_t k = 0; k < options.expectedTexts.size(); ++k) {
            if (found[k] || options.expectedTexts[k].first != pname)
                continue;
            found[k] = true;
            Expect(display == options.expectedTexts[k].second,
                   what + " \"" + pname + "\" shows \"" + options.expectedTexts[k].second + "\"");
        }
    }
    // An expectation that met no parameter fails here, so a misspelled name can't pass unnoticed.
    for (size_t k = 0; k < found.size(); ++k)
        Expect(found[k], "a parameter named \"" + options.expectedTexts[k].first + "\"");
}

// --- Processing.

std::vector<std::vector<float>> Process(AEffect* effect, const WavData& input) {
    const int32_t frames = input.GetFrames();
    const int32_t channels = static_cast<int32_t>(input.channels.size());
    const int32_t ins = effect->numInputs;
    const int32_t outs = effect->numOutputs;
    std::vector<std::vector<float>> out(static_cast<size_t>(outs), std::vector<float>(static_cast<size_t>(frames)));
    // The lengths repeat in turn and the last block is cut to what is left: 5000 frames go as 1,
    // 37, 512, 4096, 1, 37 and 316. A longer entry would need larger block buffers below and a
    // larger block size in SetUp.
    const int32_t lengths[] = {1, 37, 512, 4096};
    std::vector<std::vector<float>> inBlock(static_cast<size_t>(ins), std::vector<float>(4096));
    std::vector<std::vector<float>> outBlock(static_cast<size_t>(outs), std::vector<float>(4096));
    // Keeps at least one slot, so that a plug-in without inputs still gets a real array, holding a
    // null pointer.
    std::vector<float*> inPointers(static_cast<size_t>(ins > 0 ? ins : 1), nullptr);
    std::vector<float*> outPointers(static_cast<size_t>(outs));
    int32_t done = 0;
    int32_t turn = 0;
    gHost.time = VstTimeInfo{};
    gHost.time.sampleRate = input.sampleRate;
    gHost.time.tempo = 120.0;
    gHost.time.timeSigNumerator = 4;
    gHost.time.timeSigDenominator = 4;
    // The flags name the time fields that the plug-in may rely on. samplePos and ppqPos belong to
    // them and are brought up to date in the loop.
    gHost.time.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid;
    while (done < frames) {
        int32_t n = lengths[turn++ % 4];
        if (n > frames - done)
            n = frames - done;
        for (int32_t c = 0; c < ins; ++c) {
            // Inputs beyond the file's channels get silence, so a mono file reaches only the first
            // input of a stereo plug-in. File channels beyond the inputs are left out.
            for (int32_t i = 0; i < n; ++i)
                inBlock[c][i] = c < channels ? input.channels[c][done + i] : 0.0f;
            inPointers[c] = inBlock[c].data();
        }
        for (int32_t c = 0; c < outs; ++c) {
            // Overwrites the last block's samples, so outputs that the plug-in leaves alone, or
            // adds to instead of replacing, stand out as wrong values instead of looking like
            // sound.
            std::fill(outBlock[c].begin(), outBlock[c].end(), 7.0f);
            outPointers[c] = outBlock[c].data();
        }
        gHost.time.samplePos = done;
        // The position in quarter notes: 120 a minute are 2 a second, so sample 22050 at 44100 Hz
        // is at 1.0. The factor belongs to the tempo set above and has to change with it.
        gHost.time.ppqPos = done / static_cast<double>(input.sampleRate) * 2.0;
        VstEvents none{};
        Dispatch(effect, effProcessEvents, 0, 0, &none);
        effect->processReplacing(effect, inPointers.data(), outPointers.data(), n);
        for (int32_t c = 0; c < outs; ++c)
            std::copy(outBlock[c].begin(), outBlock[c].begin() + n, out[c].begin() + done);
        // Moves on by the cut length, so the loop ends exactly at the input's last frame.
        done += n;
    }
    return out;
}

// --- State.

std::vector<unsigned char> GetChunk(AEffect* effect, const std::string& what) {
    // The plug-in sets this pointer to memory of its own, and the size comes back as the answer. A
    // failure is counted here and gives an empty vector.
    void* data = nullptr;
    const VstIntPtr size = Dispatch(effect, effGetChunk, 0, 0, &data);
    if (size <= 0 || data == nullptr) {
        Fail(what + ": getChunk gave no state");
        return {};
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // Copied at once, because the plug-in may reuse its memory at the next effGetChunk.
    return std::vector<unsigned char>(bytes, bytes + size);
}

void CheckEditor(AEffect* effect, const HostOptions& options) {
    ERect* rect = nullptr;
    if (!PluginsOfferEditors()) {
        // The library claims no editor: every editor opcode answers 0.
        Expect(Dispatch(effect, effEditGetRect, 0, 0, &rect) == 0 && rect == nullptr, "editor getRect answers 0");
        Expect(Dispatch(effect, effEditOpen, 0, 0, CreateEditorParent(400, 300, "vst2host")) == 0,
               "editor open answers 0");
        Expect(Dispatch(effect, effEditIdle) == 0 && Dispatch(effect, effEditClose) == 0, "editor idle and close");
        std::printf("editor: none on this platform\n");
        return;
    }
    Expect(Dispatch(effect, effEditGetRect, 0, 0, &rect) == 1 && rect != nullptr, "editor getRect before open");
    if (rect == nullptr)
        return;
    // Kept as plain numbers because the plug-in owns the rectangle and may hand out the same one
    // after opening; comparing that with itself would prove nothing.
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    std::printf("editor %d x %d\n", width, height);
    Expect(width > 0 && height > 0, "the editor has a size");
    // The extra 40 and 60 give the frame and caption some room, as the Win32 window takes these as
    // outer sizes.
    void* parent = CreateEditorParent(width + 40, height + 60, "vst2host");
    Expect(parent != nullptr, "host window made");
    Expect(Dispatch(effect, effEditOpen, 0, 0, parent) == 1, "editor open");
    // Gives the editor ten rounds of idle calls and messages, in which a late change of size could
    // happen, before the size is asked for again.
    for (int i = 0; i < 10; ++i) {
        Dispatch(effect, effEditIdle);
        PumpEditorParent();
    }
    ERect* opened = nullptr;
    Expect(Dispatch(effect, effEditGetRect, 0, 0, &opened) == 1 && opened != nullptr &&
               opened->right - opened->left == width && opened->bottom - opened->top == height,
           "opening keeps the size the host was told");
    // The host's idle call before each timer tick: both run the periodic
    // update, which repaints the viewer alone.
    CheckEditorIdle(parent, width, height, 20, options.expectViewer, [effect] { Dispatch(effect, effEditIdle); });
    // The editor closes while its parent still exists; destroying the parent first would take the
    // editor's window away from under the plug-in.
    Dispatch(effect, effEditClose);
    PumpEditorParent();
    DestroyEditorParent(parent);
}

// The noise starts from a fixed seed and the sweep depends only on the length, so the same
// arguments give the same signal.
int Generate(const std::string& path, double seconds, TestFileFormat format) {
    WavData data;
    data.sampleRate = 44100;
    const int32_t frames = static_cast<int32_t>(seconds * data.sampleRate);
    data.channels.assign(2, std::vector<float>(static_cast<size_t>(frames)));
    uint32_t noise = 0x12345678u;
    double phase = 0.0;
    for (int32_t i = 0; i < frames; ++i) {
        // A logarithmic sweep from 20 Hz to 20 kHz on the left, noise on the right.
        const double t = i / static_cast<double>(frames);
        // 20 * 1000^t rises by equal ratios in equal times: 20 Hz at the start, about 632 Hz
        // halfway and close to 20 kHz at the end.
        const double frequency = 20.0 * std::pow(1000.0, t);
        // The phase is summed step by step because the frequency changes; the sine of frequency
        // times time would sweep at another rate.
        phase += 2.0 * 3.14159265358979323846 * frequency / data.sampleRate;
        data.channels[0][i] = static_cast<float>(0.5 * std::sin(phase));
        noise = noise * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which fit a signed integer, and the rest centres them:
        // 0xC00000 becomes 0.25. The values run from -0.5 to just below 0.5.
        data.channels[1][i] = static_cast<float>((static_cast<int32_t>(noise >> 8) - (1 << 23)) / double(1 << 24));
    }
    std::string error;
    if (!WriteAudio(path, data, format, error)) {
        std::printf("FAIL: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

const char* const kUsage =
    "usage: vst2host <library> <input.wav> <output.wav> [--expect-gain G] [--expect-latency N] [--editor [--no-viewer]] [--automate]\n"
    "                [--expect-text NAME|TEXT]...\n"
    "       vst2host --generate <output> [seconds] [float|pcm24|aiff|flac]\n";

}  // namespace

int main(int argc, char** argv) {
    // Taken before StartHost, which would read the word as the path of a library.
    if (argc >= 3 && std::strcmp(argv[1], "--generate") == 0) {
        TestFileFormat format = TestFileFormat::kFloatWave;
        if (argc >= 5 && !ParseTestFileFormat(argv[4], format)) {
            std::printf("%s", kUsage);
            return 2;
        }
        return Generate(argv[2], argc >= 4 ? std::atof(argv[3]) : 2.0, format);
    }
    HostOptions options;
    WavData input;
    // 0 means go on, so any other answer is itself the exit code.
    if (const int code = StartHost(argc, argv, kUsage, options, input))
        return code;

    std::string error;
    void* library = LoadPluginLibrary(options.library, error);
    if (library == nullptr) {
        std::printf("FAIL: %s\n", error.c_str());
        return 1;
    }
    MainProc entry = reinterpret_cast<MainProc>(FindPluginSymbol(library, "VSTPluginMain"));
    Expect(entry != nullptr, "the library exports VSTPluginMain");
#if defined(_WIN32)
    // Older hosts look for the entry function under this name.
    Expect(FindPluginSymbol(library, "main") != nullptr, "the library exports main");
#endif
    // The expectation above has printed the failure. This exit and the one after CreateInstance
    // answer 1 themselves, as they don't get to FinishChecks.
    if (entry == nullptr) {
        UnloadPluginLibrary(library);
        return 1;
    }

    AEffect* first = CreateInstance(entry);
    if (first == nullptr) {
        UnloadPluginLibrary(library);
        return 1;
    }
    CheckRecord(first);
    // Tested before SetUp, so the report has to come while the instance is made or during
    // CheckRecord.
    Expect(gHost.ioChangedCalls >= 1, "the latency was reported (audioMasterIOChanged)");
    SetUp(first, input.sampleRate, 4096);
    // Read after SetUp, because a latency may depend on the sample rate and the block size set
    // there.
    const int32_t latency = first->initialDelay;
    std::printf("latency %d samples\n", latency);
    const std::vector<std::vector<float>> output = Process(first, input);
    CheckAndWriteOutput(options, input, output, latency);
    // Runs after the output has been compared, since it moves every parameter and would change the
    // gain. The state saved below therefore carries the automated values.
    if (options.automate || !options.expectedTexts.empty())
        CheckAutomation(first, options);

    if (options.withEditor)
        CheckEditor(first, options);

    // The state round trip.
    const std::vector<unsigned char> state = GetChunk(first, "first instance");
    CheckStateFormat(state);
    // The comparisons with the second instance go byte by byte, so saving has to be repeatable: a
    // time or a counter inside the state would already fail here.
    const std::vector<unsigned char> again = GetChunk(first, "first instance, again");
    Expect(again == state, "two getChunk calls give the same state");

    // Made while the first instance is still open, so the library has to serve two at once.
    AEffect* second = CreateInstance(entry);
    if (second != nullptr) {
        SetUp(second, input.sampleRate, 4096);
        // effSetChunk takes a pointer that isn't const; the copy keeps the saved state intact for
        // the comparisons below.
        std::vector<unsigned char> copy = state;
        Expect(Dispatch(second, effSetChunk, 0, static_cast<VstIntPtr>(copy.size()), copy.data()) == 1,
               "setChunk of the saved state answers 1");
        const std::vector<unsigned char> restored = GetChunk(second, "second instance");
        Expect(restored == state, "the restored instance saves the same state");

        // Refused states leave the instance as it was.
        unsigned char noise[10] = {0x13, 0x77, 0xA0, 0x01, 0xFE, 0x42, 0x00, 0x99, 0x5C, 0x3D};
        Expect(Dispatch(second, effSetChunk, 0, sizeof(noise), noise) == 0, "setChunk of random bytes answers 0");
        // Half of the compressed bytes still begin with a good header, so the plug-in has to
        // notice that the data breaks off.
        std::vector<unsigned char> truncated(state.begin(),
                                             state.begin() + static_cast<std::ptrdiff_t>(state.size() / 2));
        Expect(Dispatch(second, effSetChunk, 0, static_cast<VstIntPtr>(truncated.size()), truncated.data()) == 0,
               "setChunk of a truncated state answers 0");
        // Readable XML, but not compressed and with another root; the size leaves out the closing
        // zero.
        const char other[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?><other a=\"1\"/>";
        Expect(Dispatch(second, effSetChunk, 0, sizeof(other) - 1, const_cast<char*>(other)) == 0,
               "setChunk of another document answers 0");
        // A bad size with good data, then a good size without data, so each argument is tried
        // alone.
        Expect(Dispatch(second, effSetChunk, 0, -5, copy.data()) == 0, "setChunk with a negative size answers 0");
        Expect(Dispatch(second, effSetChunk, 0, 100, nullptr) == 0, "setChunk without data answers 0");
        // One comparison after all five refusals, against the state restored before them; a change
        // made by any one of them shows here.
        Expect(GetChunk(second, "second instance after refusals") == state, "refused states change nothing");
        Close(second);
    }
    // Both instances are closed before the library goes, because the code that closes them lies in
    // it.
    Close(first);
    UnloadPluginLibrary(library);

    return FinishChecks();
}
