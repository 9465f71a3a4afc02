// libFuzzer target: custom samples and the sample pitch analysis of the
// signal generator. The input gives a frame count (0 to 70000), a sample
// rate, the harmonics settings and the sample bytes, repeated as float
// samples up to the frame count. The sample lies in an array of exactly its
// frames and guards, so a read outside it is reported by the address
// sanitizer; a table holding a value that is not finite is a fault.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/audio_data.h"
#include "audio/signal_generator.h"
#include "core/exception.h"

namespace {

constexpr int32_t kMaxFrames = 70000;
constexpr int32_t kTable = NuSignalGenerator::kTableSize;

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "sample_analysis_fuzz: %s\n", what);
    std::abort();
}

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    template <typename T>
    T Take() {
        T value{};
        uint8_t bytes[sizeof(T)] = {};
        for (size_t i = 0; i < sizeof(T) && at < size; ++i)
            bytes[i] = data[at++];
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
};

void CheckFinite(const float* x, int32_t n, const char* what) {
    for (int32_t i = 0; i < n; ++i)
        if (!std::isfinite(x[i]))
            Fault(what);
}

NuSignalGenerator& Generator() {
    static NuSignalGenerator* generator = new NuSignalGenerator();
    return *generator;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    const int32_t frames = static_cast<int32_t>(in.Take<uint32_t>() % (kMaxFrames + 1));
    const double rate = in.Take<double>();
    NuSignalGenerator& g = Generator();
    NuSignalGeneratorHarmonics& h = g.Harmonics;
    h.Harmonicity = in.Take<double>();
    h.Slope = in.Take<double>();
    h.Fullness = in.Take<double>();
    h.FundamentalMinimum = in.Take<double>();
    h.Seed = in.Take<uint64_t>();
    h.SampleRatio = in.Take<double>();
    h.SamplePosition = in.Take<double>();
    h.Sharpen = in.Take<double>();
    h.Noise = in.Take<double>();
    h.Clean = in.Take<double>();
    h.Compress = in.Take<double>();
    h.Harmonize = in.Take<double>();
    h.Count = in.Take<uint8_t>() + (in.Take<uint8_t>() & 1);

    // Frames and the two guards, nothing more.
    std::unique_ptr<float[]> block(new float[static_cast<size_t>(frames) + 2]);
    block[0] = 0.0f;
    block[static_cast<size_t>(frames) + 1] = 0.0f;
    const size_t rest = size - in.at;
    for (int32_t i = 0; i < frames; ++i) {
        uint8_t bytes[4] = {};
        for (int32_t b = 0; b < 4 && rest > 0; ++b)
            bytes[b] = data[in.at + (static_cast<size_t>(i) * 4 + b) % rest];
        std::memcpy(&block[static_cast<size_t>(i) + 1], bytes, 4);
    }
    float* channel = block.get() + 1;

    NuAudioData borrowed;
    borrowed.AttachBorrowed(1, frames, &channel, rate);
    try {
        g.SetCustomSample(borrowed);
    } catch (const NuException&) {
        if (frames >= 1)
            Fault("a sample with frames was refused");
    }
    CheckFinite(g.CustomTable.GetData(), kTable, "the custom table holds a value that is not finite");

    h.Sample.AttachBorrowed(1, frames, &channel, rate);
    g.DetectSamplePitch();
    h.Sample = NuAudioData();
    CheckFinite(h.Magnitudes, NuSignalGeneratorHarmonics::kMaxCount, "a magnitude is not finite");
    CheckFinite(h.Phases, NuSignalGeneratorHarmonics::kMaxCount, "a phase is not finite");
    // Settings inside their ranges give magnitudes inside 0 to 1.
    auto within = [](double v, double low) { return v >= low && v <= 1.0; };
    const bool inRange = within(h.Harmonicity, -1.0) && within(h.Slope, -1.0) && within(h.Fullness, 0.0) &&
                         within(h.FundamentalMinimum, 0.0) && within(h.SampleRatio, 0.0) &&
                         within(h.Sharpen, -1.0) && within(h.Noise, 0.0) && within(h.Clean, 0.0) &&
                         within(h.Compress, 0.0) && within(h.Harmonize, 0.0);
    if (inRange)
        for (float m : h.Magnitudes)
            if (m < 0.0f || m > 1.0f)
                Fault("a magnitude lies outside 0 to 1");
    if (h.OnePeriod.GetFrameCount() > 0)
        CheckFinite(h.OnePeriod.GetChannel(0), h.OnePeriod.GetFrameCount(), "the period holds a value that is not finite");

    g.Mode = NuSignalGenerator::kModeHarmonics;
    g.ComputeWaveTable();
    CheckFinite(g.GetOutputTable(), kTable + 1, "the wave table holds a value that is not finite");
    g.Mode = NuSignalGenerator::kModeNormal;
    g.CustomDepth = 1.0;
    g.CustomSamplePresent = 1;
    g.ComputeWaveTable();
    CheckFinite(g.GetOutputTable(), kTable + 1, "the custom wave table holds a value that is not finite");
    g.CustomDepth = 0.0;
    return 0;
}
