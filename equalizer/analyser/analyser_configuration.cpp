// Configuration of the analyser core: decimation, FFT, window, buffers and
// the maps from FFT bins to display points; the set-up of channel levels.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "core/exception.h"
#include "core/string.h"
#include "equalizer/analyser/spectral_analyzer.h"
#include "primitives/dispatch/aligned_block.h"
#include "primitives/dispatch/catalogue.h"

using Analyzer = NuSpectralAnalyzerT<float, 1024>;

namespace {

// Far below the spacing of doubles at audio frequencies, so comparing against it amounts to a test
// for equal values.
constexpr double kEqualTolerance = 1e-50;
constexpr int32_t kMaxFFTOrder = 27;
// Decimation factors are powers of two up to this.
constexpr int64_t kMaxDecimation = int64_t(1) << 30;

// Holds a NuLock for one scope. If the constructor throws, the destructor does not run, so a lock
// that was not taken is not released.
class ChannelLock {
public:
    explicit ChannelLock(NuLock& lock) : lock_(lock) {
        if (lock_.Lock(kNuWaitForever) != 0)
            throw NuException(NuTranslate("Could not acquire mutex."), 0);
    }
    ~ChannelLock() { lock_.Unlock(); }
    ChannelLock(const ChannelLock&) = delete;
    ChannelLock& operator=(const ChannelLock&) = delete;

private:
    NuLock& lock_;
};

// Base-2 logarithm rounded down: 4096 gives 12, and 1 or less gives 0.
int32_t OrderOf(int32_t n) noexcept {
    int32_t order = 0;
    while (n > 1) {
        n >>= 1;
        ++order;
    }
    return order;
}

// Power-of-two divisor that keeps the decimated rate at 50000 or more. 192000 gives 3, rounded up
// to 4; 48000 would be too low, so the factor is halved to 2 and the rate becomes 96000. Rates up
// to 100000, and NaN, give 1.
int32_t DecimationFor(double rate) noexcept {
    if (!(rate > 100000.0))
        return 1;
    // The cap keeps the cast within int64_t; converting a larger double would be undefined.
    int64_t factor = static_cast<int64_t>(std::min(std::trunc(rate), 9.0e18)) / 50000;
    if (factor > 2) {
        int64_t p = 1;
        while (p < factor && p < kMaxDecimation)
            p <<= 1;
        factor = p;
    }
    if (rate / static_cast<double>(factor) < 50000.0)
        factor /= 2;
    return static_cast<int32_t>(std::max<int64_t>(factor, 1));
}

// Keeps the design counts growing across set-ups, so that channel states
// made for an older set-up reload their taps.
void CarryDesignCounts(NuFloatBiquadCascade& target, const NuFloatBiquadCascade& previous) noexcept {
    for (int32_t i = 0; i < NuFloatBiquadCascade::kMaxSections; ++i)
        target.sections[i].designCount = previous.sections[i].designCount;
}

} // namespace

int32_t Analyzer::WindowLength(int32_t fftSize, double effectiveRate, double timeResolution) noexcept {
    const int32_t N = std::max(fftSize, 0);
    const double r = effectiveRate * 0.02;
    const int32_t w = r >= static_cast<double>(N) ? N : (r > 0.0 ? static_cast<int32_t>(r) : 0);
    double t = timeResolution;
    if (!(t >= 0.0))
        t = 0.0;
    if (t > 1.0)
        t = 1.0;
    const double share = (1.0 - t) * (1.0 - t);
    const int32_t extra = static_cast<int32_t>(static_cast<double>(N - w) * share);
    int32_t length = std::min(N, w + extra);
    length = std::max(length, w);
    // A window of nothing would leave the normalisation undefined.
    return std::max(length, std::min(N, 1));
}

// Works in two stages, each skipped when its inputs are unchanged: the frequencies follow the
// range and the count, the FFT positions also follow size and rate. Both limits must be above zero
// for the logarithms.
void Analyzer::DisplayMap::Configure(int32_t size, double rate, double lowHz, double highHz, int32_t points) {
    points = std::max(0, std::min(points, kPoints));
    if (!(std::fabs(lowHz - low) < kEqualTolerance && std::fabs(highHz - high) < kEqualTolerance &&
          points == count)) {
        low = lowHz;
        high = highHz;
        count = points;
        logLow = std::log10(low);
        logHigh = std::log10(high);
        const double span = logHigh - logLow;
        pointsPerDecade = span != 0.0 ? count / span : 0.0;
        const double step = count > 0 ? span / count : 0.0;
        for (int32_t i = 0; i < count; ++i)
            frequencies[i] = static_cast<float>(std::pow(10.0, logLow + (i + 0.5) * step));
        // Force the positions to follow the new frequencies.
        fftSize = 0;
    }
    if (size != fftSize || !(std::fabs(rate - sampleRate) < kEqualTolerance)) {
        fftSize = size;
        sampleRate = rate;
        // Positions stop 1 Hz short of half the rate, because bin size / 2 lies just past the N /
        // 2 magnitudes. At 48000 with size 4096, 1000 Hz lands at 85.33, between two bins.
        const double top = (rate - 2.0) / 2.0;
        for (int32_t i = 0; i < count; ++i)
            positions[i] = static_cast<float>(std::min(static_cast<double>(frequencies[i]), top) * size / rate);
        if (work.GetSize() < size / 2)
            work.Grow(size / 2);
    }
}

// Everything that can throw or allocate happens here on a separate Setup, with setup_ left alone,
// so a failure changes nothing and the later swap is short.
std::unique_ptr<Analyzer::Setup> Analyzer::PrepareConfiguration(double sampleRate, int32_t fftSize,
                                                                int32_t topFrequency,
                                                                double timeResolution) const {
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate))
        throw NuException(NuTranslate("Invalid sample rate."));
    if (fftSize < 2 || (fftSize & (fftSize - 1)) != 0 || OrderOf(fftSize) > kMaxFFTOrder)
        throw NuException(NuTranslate("Invalid FFT size."));

    std::unique_ptr<Setup> s(new Setup);
    const Setup* previous = setup_.get();
    // Has to come before the filters are designed. The counts are carried over even when no input
    // filter is needed, so a later decimating set-up can still continue them.
    if (previous != nullptr) {
        CarryDesignCounts(s->inputLowPass, previous->inputLowPass);
        CarryDesignCounts(s->halfBandLowPass, previous->halfBandLowPass);
    }

    s->inputSampleRate = sampleRate;
    s->decimation = DecimationFor(sampleRate);
    if (s->decimation > 1) {
        // The lowest decimated rate is 50000, so this corner sits just under half of it, 25000.
        s->inputLowPass.DesignButterworthLowPass(24900.0f, static_cast<float>(sampleRate));
        s->effectiveSampleRate = sampleRate / s->decimation;
    } else {
        s->effectiveSampleRate = sampleRate;
    }
    double t = timeResolution;
    if (!(t >= 0.0))
        t = 0.0;
    s->timeResolution = std::min(t, 1.0);

    const int32_t N = fftSize;
    s->fft.scaling = true;
    s->fft.Create(OrderOf(N));

    const int32_t length = WindowLength(N, s->effectiveSampleRate, s->timeResolution);
    NuCreateSignalWindow(s->window, length, windowType_, false);
    s->windowNormalisation = s->window.sum > 0.0f ? 1.0f / s->window.sum : 1.0f;

    s->work.Grow(N);
    s->magnitude.Grow(N / 2);

    const double effective = s->effectiveSampleRate;
    const double nyquist = std::floor(effective) >= 9.0e18 ? 4.5e18
                                                           : static_cast<double>(
                                                                 static_cast<int64_t>(std::floor(effective)) / 2);
    s->map.Configure(N, effective, 20.0, std::min(static_cast<double>(topFrequency), nyquist), kPoints);

    // Only the ratio matters: 1 at a rate of 4 puts the corner at a quarter of the sample rate, so
    // the design does not depend on sampleRate.
    s->halfBandLowPass.DesignButterworthLowPass(1.0f, 4.0f);

    for (int32_t i = 0; i < kLevels; ++i) {
        const int32_t first = kLevelFirst[i];
        const int32_t last = kLevelLast[i];
        // Each level halves the rate but keeps N, which halves the bin width: at 48000 and 4096,
        // 11.72 Hz for level 0 and 5.86 Hz for level 1. The main map must be configured first,
        // since its frequencies set the range of each level.
        s->levelMaps[i].Configure(N, effective / static_cast<double>(int32_t(1) << i), s->map.frequencies[first],
                                  s->map.frequencies[last], last - first + 1);
    }

    s->inputScratch.Grow(kFeedPiece);
    s->levelScratch.Grow(2 * N);
    s->deharmonizeScratch.Grow(N / 2);

    static std::atomic<uint64_t> serials{0};
    // The counter is shared by all analysers and therefore atomic. Unlike an address, which the
    // allocator may reuse, a serial tells a new set-up from a destroyed one.
    s->serial = ++serials;
    s->gate = &transformGate_;
    if (transformJobs_ > 0 && N >= kDeferredMinimumSize) {
        int32_t bytes = 0;
        if (NuFFTGetBufferSize(s->fft.spec, &bytes) == NuSPStsOk && bytes > 0) {
            s->workerFFTBuffer = static_cast<uint8_t*>(NuSPMalloc(bytes));
            if (s->workerFFTBuffer == nullptr)
                throw NuException(NuTranslate("Could not create FFT."));
        }
        // Written through here, so that no page of them is first touched
        // on the audio thread.
        const auto touched = [](NuSampleArray& array, int32_t n) {
            array.Grow(n);
            std::fill_n(array.GetData(), n, 0.0f);
        };
        touched(s->workerWork, N);
        s->jobs.reset(new TransformJob[transformJobs_]);
        for (int32_t i = 0; i < transformJobs_; ++i) {
            touched(s->jobs[i].work, N);
            touched(s->jobs[i].result, N / 2);
        }
        s->jobCount = transformJobs_;
    }
    return s;
}

Analyzer::Setup::~Setup() {
    // The worker holds the gate for as long as it uses a set-up (only one
    // with job records).
    if (jobCount > 0 && gate != nullptr && gate->Lock(kNuWaitForever) == 0)
        gate->Unlock();
    NuSPFree(workerFFTBuffer);
}

// The caller's pointer receives the old set-up, so nothing is freed here and the caller chooses
// when to destroy it. The release store publishes the finished contents to a thread that loads
// activeSetup_ with acquire.
void Analyzer::SwapConfiguration(std::unique_ptr<Setup>& setup) noexcept {
    std::swap(setup_, setup);
    activeSetup_.store(setup_.get(), std::memory_order_release);
}

void Analyzer::Configure(double sampleRate, int32_t fftSize, int32_t topFrequency, double timeResolution) {
    std::unique_ptr<Setup> prepared = PrepareConfiguration(sampleRate, fftSize, topFrequency, timeResolution);
    SwapConfiguration(prepared);
}

// Returns false, leaving window untouched, when there is no set-up or when length and type would
// stay the same. SwapWindow should follow only a true result, with no SwapConfiguration in
// between, because the length belongs to the current FFT size and rate.
bool Analyzer::PrepareWindow(double timeResolution, NuSignalWindow& window) const {
    const Setup* s = setup_.get();
    if (s == nullptr)
        return false;
    const int32_t length = WindowLength(s->fft.size, s->effectiveSampleRate, timeResolution);
    if (length == s->window.length && s->window.type == windowType_)
        return false;
    NuCreateSignalWindow(window, length, windowType_, false);
    return true;
}

void Analyzer::SwapWindow(NuSignalWindow& window, double timeResolution) noexcept {
    Setup* s = setup_.get();
    if (s == nullptr)
        return;
    // The normalisation is the reciprocal of the window's sum, so the two must change together.
    // The old window goes back to the caller.
    std::swap(s->window, window);
    s->windowNormalisation = s->window.sum > 0.0f ? 1.0f / s->window.sum : 1.0f;
    double t = timeResolution;
    if (!(t >= 0.0))
        t = 0.0;
    s->timeResolution = std::min(t, 1.0);
}

// ---- Channel levels ----

void Analyzer::Channel::ResetLevel(int32_t level, int32_t historyLength, int32_t size, const RateRecord& rate) {
    if (level < 0 || level >= kLevels)
        return;
    // One lock covers the buffer, the fill count, the filter states and the processors, so another
    // holder of the lock never meets a mixture of old and new.
    ChannelLock hold(*this);
    LevelRecord& rec = levels[level];
    rec.buffer.SetSize(size);
    for (int32_t i = 0; i < rec.buffer.GetSize(); ++i)
        rec.buffer[i] = 0.0f;
    rec.fill = 0;
    for (NuFloatSectionState& st : rec.states) {
        st.Prepare(NuFloatBiquadSection());
        st.Clear();
    }
    for (int32_t k = 0; k < kSlots; ++k)
        if (processors[level][k])
            processors[level][k]->Configure(historyLength, size, rate);
}

void Analyzer::Channel::SwapLevelBuffer(int32_t level, NuSampleArray& prepared) {
    if (level < 0 || level >= kLevels)
        return;
    ChannelLock hold(*this);
    LevelRecord& rec = levels[level];
    // The buffer is sized by the caller beforehand and the old one is handed back, so this swap
    // neither allocates nor frees it under the lock.
    std::swap(rec.buffer, prepared);
    rec.fill = 0;
    NuClearFloatSectionStates(rec.states, NuFloatBiquadCascade::kMaxSections);
}

void Analyzer::Channel::FreeLevelBuffer(int32_t level) {
    if (level < 0 || level >= kLevels)
        return;
    ChannelLock hold(*this);
    levels[level].buffer.Free();
    levels[level].fill = 0;
}
