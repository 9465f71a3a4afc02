// Custom samples, sample pitch detection and the harmonics synthesis of the
// signal generator.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "audio/delay_line.h"
#include "audio/pitch_detector.h"
#include "audio/sample_conversion.h"
#include "audio/signal_generator.h"
#include "core/exception.h"
#include "core/global_objects.h"
#include "core/string_format.h"
#include "primitives/dispatch/catalogue.h"
#include "primitives/vmath/vmath.h"

namespace {

constexpr int32_t kSize = kNuSignalGeneratorTableSize;
constexpr int32_t kCount = NuSignalGeneratorHarmonics::kMaxCount;
constexpr int32_t kAnalysisSpan = 16384;
// The transform is created by its order, not its length: 2^13 = 8192, which has to agree with
// kSize.
constexpr int32_t kHarmonicsOrder = 13;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kZero = 1e-50;
constexpr double kActive = 1e-5;

// Indexed by semitones above the nearest lower octave of the fundamental: 0 (an octave) weighs
// 1.0, 7 (a fifth) 0.8.
const double kConsonance[12] = {1.0, 0.1, 0.6, 0.3, 0.3, 0.5, 0.15, 0.8, 0.15, 0.4, 0.45, 0.2};

// Frame i of the first channel as a float: 16-bit storage converted, a
// value that is not finite read as silence.
float SampleAt(const NuAudioData& data, int64_t i) noexcept {
    float v;
    if (data.GetSixteenBitStorage() != 0)
        v = static_cast<float>(reinterpret_cast<const int16_t*>(data.GetChannel(0))[i]) * kNuScale16Bit;
    else
        v = data.GetChannel(0)[i];
    return std::isfinite(v) ? v : 0.0f;
}

// Gives 0 for no channels, a null first channel or a negative frame count, so callers need a
// single test before they call SampleAt, which checks neither pointer nor index.
int32_t UsableFrames(const NuAudioData& data) noexcept {
    if (data.GetChannelCount() < 1 || data.GetChannel(0) == nullptr)
        return 0;
    return std::max(data.GetFrameCount(), 0);
}

// The synthesis' own 64-bit generator.
class SeedStream {
public:
    // The products wrap modulo 2^64. Seed 0 gives state 0, which still works because Step adds a
    // constant before the first value is used.
    explicit SeedStream(uint64_t seed) noexcept : z_((seed + 1) * (seed * 0xABCDEF12ull)) {}
    // The factor is 2^-64. A state close to 2^64 rounds up when converted to double, so the result
    // can be exactly 1.
    double Unit() noexcept {
        Step();
        return static_cast<double>(z_) * 5.421010862427522e-20;
    }
    double Signed() noexcept {
        Step();
        return static_cast<double>(z_) * 1.0842021724855044e-19 - 1.0;
    }

private:
    void Step() noexcept { z_ = z_ * 214013ull + 2531011ull; }
    uint64_t z_;
};

double Clamp01(double v) noexcept { return std::min(std::max(v, 0.0), 1.0); }

// Rates harmonic n (1 or higher) by its nearest semitone, less a penalty for being out of tune.
// Harmonic 3 lies 19.02 semitones up: semitone 19 % 12 = 7 gives 0.8, and d = 0.04 takes off
// almost nothing. Harmonic 7 lies 33.69 up: semitone 10 gives 0.45, and d = -0.62 takes off 0.39,
// leaving about 0.06.
double Consonance(int32_t n) noexcept {
    const double c = 12.0 * std::log2(static_cast<double>(n));
    const double t = std::floor(c + 0.5);
    const double d = 2.0 * (c - t);
    const int32_t semitone = static_cast<int32_t>(t) % 12;
    return std::max(kConsonance[semitone] - d * d, 0.0);
}

// Four pieces that meet at their borders, so moving the setting causes no jump: h = 0.5 gives the
// consonance itself, 0 gives 1 for all harmonics, and -0.5 gives 1 - consonance. Beyond 0.5 on
// either side the exponent grows from 1 to 5 at h = 1 or -1.
double HarmonicityFactor(double h, double consonance) noexcept {
    if (h >= 0.5)
        return std::pow(consonance, (h - 0.5) * 8.0 + 1.0);
    if (h >= 0.0)
        return 2.0 * h * consonance + (1.0 - 2.0 * h);
    if (h > -0.5)
        return 1.0 + 2.0 * h * consonance;
    return std::pow(1.0 - consonance, (-h - 0.5) * 8.0 + 1.0);
}

}  // namespace

void NuSignalGenerator::SetCustomSample(const NuAudioData& sample) {
    const int32_t frames = UsableFrames(sample);
    // Thrown before the table is touched, so a rejected sample leaves the previous one in place.
    if (frames < 1)
        throw NuException(NuTranslate(NuString("Specified sample is empty")));
    float* custom = CustomTable.GetData();
    float peak = 0.0f;
    for (int64_t i = 0; i < kSize; ++i) {
        // Picks the nearest earlier frame without interpolation: 16384 frames take every second
        // one, 4096 frames repeat each one twice. The product needs 64 bits, since 8191 * frames
        // passes the 32-bit range at roughly 262,000 frames.
        custom[i] = SampleAt(sample, (i * frames) / kSize);
        peak = std::max(peak, std::fabs(custom[i]));
    }
    // A nearly silent sample keeps its level, as dividing by its peak would blow up noise or
    // divide by 0.
    if (peak > 1e-8f) {
        const float scale = 1.0f / peak;
        for (int32_t i = 0; i < kSize; ++i)
            custom[i] *= scale;
    }
    CustomSamplePresent = 1;
}

// Builds Magnitudes and Phases from two sources: the harmonics of one period cut from the sample,
// and harmonics drawn from Seed. w is the share of the drawn ones. It stays 1 when the sample is
// too short or has no pitch, so the synthesis below still runs and only StatusText tells the
// difference. The post-processing alters Magnitudes after ConvertToHarmonics has computed the wave
// table, and the table is not computed again here.
void NuSignalGenerator::DetectSamplePitch() {
    NuSignalGeneratorHarmonics& h = Harmonics;
    const NuAudioData& sample = h.Sample;
    const int32_t frames = UsableFrames(sample);
    double w = 1.0;

    if (frames < kSize) {
        h.StatusText = NuTranslate(NuString("Sample not loaded or too short."));
    } else {
        const double position = std::isfinite(h.SamplePosition) ? h.SamplePosition : 0.0;
        double start = std::trunc(frames * position);
        // Moves the start back so that 16384 frames follow it, or to 0 for a shorter sample. With
        // 20000 frames and position 0.9, 18000 becomes 3616.
        start = std::max(std::min(start, static_cast<double>(frames) - kAnalysisSpan), 0.0);
        const int32_t s = static_cast<int32_t>(start);
        const int32_t available = frames - s;
        const double rate = sample.GetSampleRate();

        const double second = std::isfinite(rate) ? std::floor(rate + 0.5) : 0.0;
        // Feeds about one second, at least 8192 frames and no more than are available. The lower
        // bound cannot pass the end, because at least 8192 frames remain after any start chosen
        // above. A rate that is not finite gives 8192.
        const int32_t fed = static_cast<int32_t>(
            std::max(static_cast<double>(kSize), std::min(second, static_cast<double>(available))));
        // Every read below stays inside x[0 .. read - 1].
        const int32_t read = std::min(available, std::max(fed, kAnalysisSpan + 1));
        std::vector<float> x(static_cast<size_t>(read));
        for (int32_t i = 0; i < read; ++i)
            x[i] = SampleAt(sample, int64_t(s) + i);

        double f = 0.0;
        {
            auto detector = std::make_unique<NuPitchDetectorFFT>();
            detector->SetSampleRate(rate);
            detector->minimumFrequency = 20.0;
            detector->Feed(x.data(), fed);
            f = detector->GetDetectedPitch();
        }

        bool found = false;
        int32_t begin = 0;
        int32_t length = 0;
        // A NaN pitch fails the first comparison. The period is capped at one table, as the buffer
        // below holds no more.
        if (f > 10.0 && std::isfinite(f)) {
            const int32_t period = static_cast<int32_t>(std::min(std::trunc(rate / f), static_cast<double>(kSize)));
            // Stays at kSize when no rising zero crossing is found, so the cut then starts one
            // table into the data.
            begin = kSize;
            for (int32_t i = 0; i < kSize && i + 1 < read; ++i) {
                if (x[i] < 0.0f && x[i + 1] >= 0.0f) {
                    begin = i + 1;
                    break;
                }
            }
            length = kSize;
            // Starting two samples before the expected period skips crossings made by overtones
            // while allowing for a slightly low estimate. At 44100 Hz and 440 Hz the period is 100
            // and the search starts at k = 98. The length includes the crossing sample, so a
            // crossing at k = 100 gives 101.
            for (int32_t k = std::max(period - 2, 1); k < kSize && begin + k < read; ++k) {
                if (x[begin + k - 1] < 0.0f && x[begin + k] >= 0.0f) {
                    length = k + 1;
                    break;
                }
            }
            // The fallback length of 8192 may reach past the data read, and the copy below relies
            // on this test.
            found = int64_t(begin) + length <= read;
        }

        if (!found) {
            h.StatusText = NuTranslate(NuString("Unable to detect sample pitch."));
        } else {
            std::vector<float> buffer(kSize, 0.0f);
            std::copy(x.begin() + begin, x.begin() + begin + length, buffer.begin());
            NuStretchLinear(buffer.data(), length, kSize);
            NuAudioData& one = h.OnePeriod;
            // OnePeriod is created again only when its layout differs or its buffers are borrowed;
            // otherwise its own buffer is overwritten.
            if (one.GetChannelCount() != 1 || one.GetFrameCount() != kSize || one.GetSampleRate() != rate ||
                one.GetSixteenBitStorage() != 0 || one.HasBorrowedBuffers())
                one.Create(1, rate, kSize, false);
            std::copy(buffer.begin(), buffer.end(), one.GetChannel(0));
            // Overwrites Magnitudes and Phases, so it has to come before the blending below, which
            // reads them as the sample's share.
            ConvertToHarmonics(buffer.data());
            NuStringFormat message(
                NuTranslate(NuString("Sample analyzed successfuly.\nDetected pitch {0}Hz, length of a period {1} samples")));
            message.AddDouble(f).AddInteger(length);
            h.StatusText = message.ToString();
            w = 1.0 - h.SampleRatio;
        }
    }

    // Restarted from Seed on each call, so equal settings draw equal harmonics. The noise further
    // down continues the same stream, so adding or removing a draw here changes it too.
    SeedStream random(h.Seed);
    if (std::fabs(w) >= kZero) {
        // Fullness decides how many harmonics survive the clamp. At 1 the range is 0 to 1 and r is
        // used as it is. At 0 it is -1000 to 201, so r below about 0.833 clamps to 0 and nearly
        // all the rest to 1.
        const double p = std::pow(1.0 - h.Fullness, 10.0);
        const double low = -1000.0 * p;
        const double high = 200.0 * p + 1.0;
        const double e = 10.0 * h.Slope * h.Slope;
        double fresh[kCount];
        fresh[0] = (1.0 - h.FundamentalMinimum) * random.Unit() + h.FundamentalMinimum;
        // The fundamental's phase is pulled towards 0 instead of towards a random value.
        h.Phases[0] = static_cast<float>(h.Phases[0] * (1.0 - w));
        for (int32_t k = 1; k < kCount; ++k) {
            h.Phases[k] = static_cast<float>(random.Unit() * w + h.Phases[k] * (1.0 - w));
            const double g = HarmonicityFactor(h.Harmonicity, Consonance(k + 1));
            const double r = random.Unit();
            double a = Clamp01((1.0 - r) * low + r * high);
            const double x = static_cast<double>(k) / kCount;
            // A positive slope weakens the low harmonics, a negative one the high. Slope 0.5 gives
            // e = 2.5, so k = 128 (x = 0.5) is scaled by 0.18; slope 0 gives a factor of 1
            // throughout.
            a *= h.Slope >= 0.0 ? std::pow(x, e) : std::pow(1.0 - x, e);
            fresh[k] = a * g;
        }
        // With nothing left of the old magnitudes they are not read at all, since an infinite one
        // times 0 would give NaN.
        const bool whole = std::fabs(w - 1.0) < kZero;
        for (int32_t k = 0; k < kCount; ++k) {
            const double v = whole ? fresh[k] : h.Magnitudes[k] * (1.0 - w) + w * fresh[k];
            h.Magnitudes[k] = static_cast<float>(v);
        }
    }
    // Settings that are not finite must not reach the tables, nor phases a
    // sample ratio far outside 0 to 1 weighed by as much.
    for (int32_t k = 0; k < kCount; ++k) {
        if (!std::isfinite(h.Magnitudes[k]))
            h.Magnitudes[k] = 0.0f;
        h.Phases[k] = NuSignalGenerator::BoundedPhase(h.Phases[k]);
    }

    float* m = h.Magnitudes;
    float peak = 0.0f;
    for (int32_t k = 0; k < kCount; ++k)
        peak = std::max(peak, m[k]);
    if (peak > 1e-10f) {
        const float scale = 1.0f / peak;
        for (int32_t k = 0; k < kCount; ++k)
            m[k] *= scale;
    }

    if (std::fabs(h.Sharpen) >= kZero && std::isfinite(h.Sharpen)) {
        // The exponent runs from 0.25 at -1 to 4 at 1. With the peak at 1, a magnitude of 0.5
        // becomes 0.84 or 0.06 while the peak stays.
        NuVectorPowConst(m, static_cast<float>(std::pow(4.0, h.Sharpen)), m, kCount);
    }
    if (h.Noise > kActive) {
        // Starts at 1 so that the fundamental gets no noise.
        for (int32_t k = 1; k < kCount; ++k)
            m[k] = static_cast<float>(Clamp01(m[k] + random.Signed() * h.Noise));
    }
    if (h.Clean > kActive) {
        const float c = static_cast<float>(h.Clean);
        // Below 0.9 c is cut, and the band up to c is stretched over 0 to c so that no step
        // appears at either border. With c = 0.5, 0.475 becomes 0.25 and 0.5 stays.
        const float lo = 0.9f * c;
        for (int32_t k = 0; k < kCount; ++k) {
            if (m[k] < lo)
                m[k] = 0.0f;
            else if (m[k] < c)
                m[k] = (m[k] - lo) * c / (c - lo);
        }
    }
    if (h.Compress > kActive) {
        // Two straight lines meeting where q maps to 1 - q, with 0 and 1 fixed. Compress 0.5 lifts
        // 0.2505 to 0.7495. The factor 0.499 keeps q at 0.001 for Compress 1, so the division by q
        // stays defined.
        const double q = 0.5 - 0.499 * h.Compress;
        for (int32_t k = 0; k < kCount; ++k) {
            const double v = m[k];
            m[k] = static_cast<float>(v < q ? v * (1.0 - q) / q : (v - q) * q / (1.0 - q) + (1.0 - q));
        }
    }
    if (h.Harmonize > kActive) {
        // Adds each harmonic to its octaves with falling strength: at 0.5, a fundamental of 1 adds
        // 0.5 to harmonic 2, 0.25 to 4 and 0.125 to 8. Going down from 128 reads each source
        // before lower harmonics have added to it, so contributions do not pile up.
        for (int32_t j = kCount / 2; j >= 1; --j) {
            double v = m[j - 1];
            for (int32_t n = 2 * j; n <= kCount && v >= 1e-5; n *= 2) {
                v *= h.Harmonize;
                m[n - 1] = static_cast<float>(m[n - 1] + v);
            }
        }
    }
    // Settings outside their ranges (a fundamental minimum of -1e26, say)
    // can leave magnitudes far outside 0 to 1 even without post-processing,
    // and their sum would overflow the wave table; within the ranges this
    // changes nothing.
    for (int32_t k = 0; k < kCount; ++k)
        m[k] = std::isfinite(m[k]) ? static_cast<float>(Clamp01(m[k])) : 0.0f;
}

// Phases count in cycles, so dropping whole cycles keeps the angle. Values within the limit are
// returned unchanged, even negative ones; beyond it a remainder of -0.25 becomes 0.75.
float NuSignalGenerator::BoundedPhase(float phase) noexcept {
    if (!std::isfinite(phase))
        return 0.0f;
    if (std::fabs(phase) <= kMaxHarmonicPhase)
        return phase;
    double within = std::fmod(static_cast<double>(phase), 1.0);
    if (within < 0.0)
        within += 1.0;
    return within >= 1.0 ? 0.0f : static_cast<float>(within);
}

void NuSignalGenerator::ConvertToHarmonics(const float* period) {
    NuSignalGeneratorHarmonics& h = Harmonics;
    float* a = workA_.GetData();
    float* b = workB_.GetData();
    float* c = workC_.GetData();
    for (int32_t i = 0; i < kSize; ++i)
        a[i] = std::isfinite(period[i]) ? period[i] : 0.0f;
    if (h.Fft.size != kSize)
        h.Fft.Create(kHarmonicsOrder);
    h.Fft.Forward(a);
    for (int32_t i = 0; i < kSize; ++i)
        a[i] += 1e-15f;
    // The spectrum holds real and imaginary parts in turn. Bin 0, the constant part, is skipped,
    // so index k is harmonic k + 1.
    for (int32_t k = 0; k < kCount; ++k) {
        const double re = a[2 * (k + 1)];
        const double im = a[2 * (k + 1) + 1];
        // The second root makes the magnitude the square root of the amplitude, which lifts weak
        // harmonics: 0.01 becomes 0.1.
        b[k] = static_cast<float>(std::sqrt(std::sqrt(re * re + im * im)));
        c[k] = static_cast<float>(std::atan2(im, re));
    }
    float low = b[0];
    float high = b[0];
    for (int32_t k = 1; k < kCount; ++k) {
        low = std::min(low, b[k]);
        high = std::max(high, b[k]);
    }
    // Maps the weakest harmonic to 0 and the strongest to 1. A flat spectrum is left as it is,
    // since its range would be a division by almost 0.
    if (!(high - low < 1e-20f)) {
        const float range = high - low;
        for (int32_t k = 0; k < kCount; ++k)
            b[k] = (b[k] - low) / range;
    }
    for (int32_t k = 0; k < kCount; ++k) {
        h.Magnitudes[k] = b[k];
        if (b[k] > 0.001f) {
            // The quarter turn converts the bin's angle to the sine phase of the synthesis: a pure
            // sine has the angle -pi/2 and gets phase 0. Adding a full turn keeps fmod's argument
            // positive. Results just below 1 are set to 0, the same point of the cycle.
            float phase = static_cast<float>(std::fmod(c[k] + kPi / 2.0 + kTwoPi, kTwoPi) / kTwoPi);
            h.Phases[k] = phase >= 0.99999f ? 0.0f : phase;
        } else {
            h.Phases[k] = 0.0f;
        }
    }
    // Set before the computation, which works from the current Mode.
    Mode = kModeHarmonics;
    ComputeWaveTable();
}

// Renders the shape mode into output_, analyses that table and then renders again from the
// harmonics found. The order matters: the first ComputeWaveTable needs Mode at normal and the
// second needs the new Magnitudes and Phases. The lock is held throughout.
void NuSignalGenerator::ConvertShapeToHarmonics() {
    NuLocker lock(lock_, kNuWaitForever);
    NuSignalGeneratorHarmonics& h = Harmonics;
    if (h.Fft.size != kSize)
        h.Fft.Create(kHarmonicsOrder);
    Mode = kModeNormal;
    ComputeWaveTable();
    float* a = workA_.GetData();
    const float* table = output_.GetData();
    for (int32_t i = 0; i < kSize; ++i)
        a[i] = std::isfinite(table[i]) ? table[i] : 0.0f;
    h.Fft.Forward(a);
    // The synthesis writes bin k + 1 as (A sin phi, -A cos phi).
    double amplitude[kCount];
    double largest = 0.0;
    for (int32_t k = 0; k < kCount; ++k) {
        const double re = a[2 * (k + 1)];
        const double im = a[2 * (k + 1) + 1];
        amplitude[k] = std::sqrt(re * re + im * im);
        largest = std::max(largest, amplitude[k]);
        // Solves the relation above for phi: the bin (A, 0) gives atan2(A, 0) = pi/2, a phase of
        // 0.25.
        double phase = std::atan2(re, -im) / kTwoPi;
        if (phase < 0.0)
            phase += 1.0;
        // Just below 1 rounds to 1 in single precision.
        const float single = static_cast<float>(phase);
        h.Phases[k] = single >= 1.0f ? 0.0f : single;
    }
    // Scaled by the largest amplitude alone, unlike ConvertToHarmonics, which also subtracts the
    // weakest. A silent table gives all zeros.
    for (int32_t k = 0; k < kCount; ++k)
        h.Magnitudes[k] = largest > 0.0 ? static_cast<float>(std::sqrt(amplitude[k] / largest)) : 0.0f;
    Mode = kModeHarmonics;
    ComputeWaveTable();
}
