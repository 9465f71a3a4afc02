// Times a VST 2.4 plug-in library's processReplacing calls as a host makes
// them: 48 kHz stereo blocks of one size, ten bells set through the host
// parameters (band i a peak at 40 * 1.8^i Hz, +6 dB for even i and -6 dB
// for odd, Q 1.4), a warm-up, then every call timed alone. One line per
// block size, in microseconds per call:
//   block=64 calls=22528 mean_us=... median_us=... least_us=... max_us=...
//
//   vst2timer <library> [--blocks 64,512] [--seconds S] [--warm-up S] [--mode TEXT] [--flat] [--show]
//
// --mode loads a state whose mode is TEXT (the linear-phase editions keep
// their mode in the state, not in a host parameter); --flat leaves the
// bands at their defaults; --show prints the bands' texts as set.

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host_platform.h"
#include "plugin/vst2/vst2_interface.h"

using namespace Vst2;

namespace {

constexpr float kSampleRate = 48000.0f;

VstTimeInfo gTime{};

// A host that answers its version, its time and little else.
VstIntPtr HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    (void)effect;
    (void)index;
    (void)value;
    (void)ptr;
    (void)opt;
    if (opcode == audioMasterVersion)
        return 2400;
    if (opcode == audioMasterGetTime)
        return reinterpret_cast<VstIntPtr>(&gTime);
    return opcode == audioMasterWantMidi || opcode == audioMasterIOChanged ? 1 : 0;
}

VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string ParameterText(AEffect* effect, VstInt32 opcode, VstInt32 index) {
    char text[256] = {};
    Dispatch(effect, opcode, index, 0, text);
    text[sizeof(text) - 1] = '\0';
    return text;
}

std::string Display(AEffect* effect, VstInt32 index, double value) {
    effect->setParameter(effect, index, static_cast<float>(value));
    return ParameterText(effect, effGetParamDisplay, index);
}

// A display's number, "k" before the unit meaning thousands ("10.7 kHz").
double DisplayNumber(const std::string& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    double number = std::strtod(start, &end);
    while (*end == ' ')
        ++end;
    if (*end == 'k')
        number *= 1000.0;
    return end == start ? NAN : number;
}

// The normalized value halfway through those that show the text `at` shows
// (the displays of one text lie side by side).
double MiddleOfText(AEffect* effect, VstInt32 index, double at) {
    const std::string text = Display(effect, index, at);
    double edge[2];
    for (int side = 0; side < 2; ++side) {
        double inside = at, outside = side == 0 ? 0.0 : 1.0;
        if (Display(effect, index, outside) == text) {
            edge[side] = outside;
            continue;
        }
        while (std::fabs(outside - inside) > 1e-7) {
            const double middle = 0.5 * (inside + outside);
            (Display(effect, index, middle) == text ? inside : outside) = middle;
        }
        edge[side] = inside;
    }
    return 0.5 * (edge[0] + edge[1]);
}

// Sets a switch or a choice to the value the plug-in shows as `text`.
bool SetText(AEffect* effect, VstInt32 index, const std::string& text) {
    constexpr int kSteps = 512;
    for (int k = 0; k <= kSteps; ++k) {
        const double at = static_cast<double>(k) / kSteps;
        if (Display(effect, index, at) == text) {
            effect->setParameter(effect, index, static_cast<float>(MiddleOfText(effect, index, at)));
            return true;
        }
    }
    return false;
}

// Sets a number to the shown value nearest `target`, the displays growing
// or falling with the normalized value.
bool SetNumber(AEffect* effect, VstInt32 index, double target) {
    const bool rising = DisplayNumber(Display(effect, index, 1.0)) > DisplayNumber(Display(effect, index, 0.0));
    double below = rising ? 0.0 : 1.0, above = rising ? 1.0 : 0.0;
    while (std::fabs(above - below) > 1e-7) {
        const double middle = 0.5 * (below + above);
        const double shown = DisplayNumber(Display(effect, index, middle));
        if (std::isnan(shown))
            return false;
        (shown < target ? below : above) = middle;
    }
    const double nearer = std::fabs(DisplayNumber(Display(effect, index, below)) - target) <
                                  std::fabs(DisplayNumber(Display(effect, index, above)) - target)
                              ? below
                              : above;
    effect->setParameter(effect, index, static_cast<float>(MiddleOfText(effect, index, nearer)));
    return true;
}

const char* const kBandFields[] = {"Enable", "Frequency", "Gain", "Q", "Type"};

// Band b's (from 1) parameter kBandFields[field]. Libraries that shorten
// long names call it "Band b - Frequency"; older ones cut the full name
// ("Bands - Equalizer band b - Frequency b") at 24 characters, so bands 1
// and 10 read alike there: then the band is the run of parameters of that
// name (band 10 the second), in the order of kBandFields.
int FindBandParameter(const std::vector<std::string>& names, int band, int field) {
    const std::string wanted = "Band " + std::to_string(band) + " - " + kBandFields[field];
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == wanted)
            return static_cast<int>(i);
    auto cut = [](int b) { return std::string("Bands - Equalizer band " + std::to_string(b)).substr(0, 24); };
    int run = 0;
    for (int b = 1; b < band; ++b)
        run += cut(b) == cut(band) ? 1 : 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] != cut(band) || (i > 0 && names[i - 1] == cut(band)))
            continue;
        if (run-- > 0)
            continue;
        const size_t at = i + static_cast<size_t>(field);
        return at < names.size() && names[at] == cut(band) ? static_cast<int>(at) : -1;
    }
    return -1;
}

bool Fail(const std::string& what) {
    std::fprintf(stderr, "vst2timer: %s\n", what.c_str());
    return false;
}

bool SetTenBells(AEffect* effect, bool show) {
    std::vector<std::string> names;
    for (VstInt32 i = 0; i < effect->numParams; ++i)
        names.push_back(ParameterText(effect, effGetParamName, i));
    for (int b = 0; b < 10; ++b) {
        int index[5];
        for (int f = 0; f < 5; ++f)
            if ((index[f] = FindBandParameter(names, b + 1, f)) < 0)
                return Fail("no parameter for band " + std::to_string(b + 1) + " " + kBandFields[f]);
        const double frequency = 40.0 * std::pow(1.8, b);
        if (!SetText(effect, index[4], "Peak") || !SetNumber(effect, index[1], frequency) ||
            !SetNumber(effect, index[2], b % 2 == 0 ? 6.0 : -6.0) || !SetNumber(effect, index[3], 1.4) ||
            !SetText(effect, index[0], "On"))
            return Fail("band " + std::to_string(b + 1) + " takes no ten-bell setting");
        // The units tell a misplaced parameter.
        const std::string hz = ParameterText(effect, effGetParamDisplay, index[1]);
        const std::string db = ParameterText(effect, effGetParamDisplay, index[2]);
        if (hz.find("Hz") == std::string::npos || db.find("dB") == std::string::npos)
            return Fail("band " + std::to_string(b + 1) + " shows \"" + hz + "\" and \"" + db + "\"");
        if (show) {
            std::fprintf(stderr, "band %d:", b + 1);
            for (int f = 0; f < 5; ++f)
                std::fprintf(stderr, " %s \"%s\"", kBandFields[f], ParameterText(effect, effGetParamDisplay, index[f]).c_str());
            std::fprintf(stderr, "\n");
        }
    }
    return true;
}

std::vector<unsigned char> Inflate(const unsigned char* data, size_t size) {
    std::vector<unsigned char> text(size * 8 + 1024);
    for (;;) {
        uLongf length = static_cast<uLongf>(text.size());
        const int result = uncompress(text.data(), &length, data, static_cast<uLong>(size));
        if (result == Z_OK) {
            text.resize(length);
            return text;
        }
        if (result != Z_BUF_ERROR || text.size() > (1u << 28))
            return {};
        text.resize(text.size() * 2);
    }
}

std::string StateText(AEffect* effect) {
    void* data = nullptr;
    const VstIntPtr size = Dispatch(effect, effGetChunk, 0, 0, &data);
    if (size <= 0 || data == nullptr)
        return std::string();
    const std::vector<unsigned char> text = Inflate(static_cast<const unsigned char*>(data), static_cast<size_t>(size));
    return std::string(text.begin(), text.end());
}

// The state with every mode attribute rewritten, loaded as a host restores
// a saved state.
bool SetMode(AEffect* effect, const std::string& mode) {
    const std::string key = "parametermodeEnum=\"";
    std::string text = StateText(effect);
    size_t at = text.find(key);
    if (at == std::string::npos)
        return Fail("the state names no mode");
    for (; at != std::string::npos; at = text.find(key, at)) {
        at += key.size();
        text.replace(at, text.find('"', at) - at, mode);
    }
    std::vector<unsigned char> packed(compressBound(static_cast<uLong>(text.size())));
    uLongf length = static_cast<uLongf>(packed.size());
    if (compress2(packed.data(), &length, reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                  Z_BEST_SPEED) != Z_OK ||
        Dispatch(effect, effSetChunk, 0, static_cast<VstIntPtr>(length), packed.data()) != 1)
        return Fail("the state with mode \"" + mode + "\" is refused");
    if (StateText(effect).find(key + mode + "\"") == std::string::npos)
        return Fail("the mode \"" + mode + "\" did not hold");
    return true;
}

struct Options {
    std::string library;
    std::vector<int> blocks{64, 512};
    double seconds = 30.0;
    double warmUp = 2.0;
    std::string mode;
    bool bells = true;
    bool show = false;
};

bool TimeBlock(MainProc entry, const Options& options, int block) {
    AEffect* effect = entry(&HostCallback);
    if (effect == nullptr || effect->magic != kEffectMagic)
        return Fail("VSTPluginMain gave no effect");
    Dispatch(effect, effOpen);
    Dispatch(effect, effSetSampleRate, 0, 0, nullptr, kSampleRate);
    Dispatch(effect, effSetBlockSize, 0, block);
    if ((!options.mode.empty() && !SetMode(effect, options.mode)) || (options.bells && !SetTenBells(effect, options.show))) {
        Dispatch(effect, effClose);
        return false;
    }
    Dispatch(effect, effMainsChanged, 0, 1);

    // A second of noise on each channel, played round.
    const size_t length = static_cast<size_t>(kSampleRate) / static_cast<size_t>(block) * static_cast<size_t>(block);
    std::vector<float> noise[2];
    uint32_t seed = 0x2545F491u;
    for (std::vector<float>& channel : noise) {
        channel.resize(length);
        for (float& v : channel) {
            seed = seed * 1664525u + 1013904223u;
            v = static_cast<float>((seed >> 8) * (1.0 / 16777216.0) - 0.5) * 0.5f;
        }
    }
    std::vector<float> in[2], out[2];
    float* inPointers[2];
    float* outPointers[2];
    for (int c = 0; c < 2; ++c) {
        in[c].resize(static_cast<size_t>(block));
        out[c].resize(static_cast<size_t>(block));
        inPointers[c] = in[c].data();
        outPointers[c] = out[c].data();
    }
    gTime = VstTimeInfo{};
    gTime.sampleRate = kSampleRate;
    gTime.tempo = 120.0;
    gTime.flags = kVstTransportPlaying | kVstTempoValid;

    const int64_t warmUp = static_cast<int64_t>(options.warmUp * kSampleRate / block);
    // Whole 65536-sample spans, so that every run holds as many of mode 1's
    // frames (their work lands in a few of the calls).
    constexpr double kSpan = 65536.0;
    const double spans = std::max(1.0, std::round(options.seconds * kSampleRate / kSpan));
    const int64_t calls = static_cast<int64_t>(std::ceil(spans * kSpan / block));
    std::vector<double> times;
    times.reserve(static_cast<size_t>(calls));
    size_t position = 0;
    int64_t unfinite = 0;
    for (int64_t k = 0; k < warmUp + calls; ++k) {
        for (int c = 0; c < 2; ++c)
            std::memcpy(in[c].data(), noise[c].data() + position, sizeof(float) * static_cast<size_t>(block));
        position = (position + static_cast<size_t>(block)) % length;
        gTime.samplePos = static_cast<double>(k) * block;
        const auto start = std::chrono::steady_clock::now();
        effect->processReplacing(effect, inPointers, outPointers, block);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (k >= warmUp)
            times.push_back(seconds * 1e6);
        for (int c = 0; c < 2; ++c)
            for (float v : out[c])
                unfinite += std::isfinite(v) ? 0 : 1;
    }
    Dispatch(effect, effMainsChanged, 0, 0);
    Dispatch(effect, effClose);
    if (unfinite > 0)
        return Fail(std::to_string(unfinite) + " output samples not finite");

    double total = 0.0;
    for (double t : times)
        total += t;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    std::printf("block=%d calls=%lld mean_us=%.4f median_us=%.4f least_us=%.4f max_us=%.4f\n", block,
                static_cast<long long>(times.size()), total / static_cast<double>(times.size()),
                sorted[sorted.size() / 2], sorted.front(), sorted.back());
    std::fflush(stdout);
    return true;
}

const char* const kUsage =
    "usage: vst2timer <library> [--blocks 64,512] [--seconds S] [--warm-up S] [--mode TEXT] [--flat] [--show]\n";

bool ParseOptions(int argc, char** argv, Options& options) {
    if (argc < 2)
        return false;
    options.library = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        const bool value = i + 1 < argc;
        if (a == "--blocks" && value) {
            options.blocks.clear();
            for (const char* p = argv[++i]; *p != '\0';) {
                char* end = nullptr;
                const long n = std::strtol(p, &end, 10);
                if (end == p || n < 1 || n > 65536)
                    return false;
                options.blocks.push_back(static_cast<int>(n));
                p = *end == ',' ? end + 1 : end;
            }
        } else if (a == "--seconds" && value) {
            options.seconds = std::atof(argv[++i]);
        } else if (a == "--warm-up" && value) {
            options.warmUp = std::atof(argv[++i]);
        } else if (a == "--mode" && value) {
            options.mode = argv[++i];
        } else if (a == "--flat") {
            options.bells = false;
        } else if (a == "--show") {
            options.show = true;
        } else {
            return false;
        }
    }
    return !options.blocks.empty() && options.seconds > 0.0 && options.warmUp >= 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    std::string error;
    void* library = LoadPluginLibrary(options.library, error);
    if (library == nullptr) {
        Fail(error);
        return 1;
    }
    MainProc entry = reinterpret_cast<MainProc>(FindPluginSymbol(library, "VSTPluginMain"));
    bool ok = entry != nullptr || Fail("the library exports no VSTPluginMain");
    for (size_t i = 0; ok && i < options.blocks.size(); ++i)
        ok = TimeBlock(entry, options, options.blocks[i]);
    UnloadPluginLibrary(library);
    return ok ? 0 : 1;
}
