/*
 * Turns spectrum frames into one running pitch value, detectedPitch. For each frame
 * ProcessSpectrum refines the bins to frequencies by comparing phases with the frame before, lets
 * FindFundamental choose a bin from the magnitudes, and passes that bin's frequency through the
 * range and confirmation checks to ReportPitch, which may limit the step. Derive supplies the
 * per-frame constants these steps read, computed from rate, block size, overlap and settings. A
 * frame that fails a check leaves the detected pitch as it was.
 */
#include "audio/pitch_detector.h"

#include <algorithm>
#include <cmath>

#include "primitives/dispatch/catalogue.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kLowestSearched = 50.0;
constexpr double kHighestSearched = 2000.0;

// The largest value of x[from .. to] and its index; from when the range is empty.
int32_t MaxIndex(const float* x, int32_t from, int32_t to) noexcept {
    if (to < from)
        return from;
    float maximum = 0.0f;
    int32_t position = 0;
    // The kernel's position counts from the start of the range, so from is added back.
    NuVectorMaxIndex(x + from, to - from + 1, &maximum, &position);
    return from + position;
}

}  // namespace

NuPitchDetectorFFT::NuPitchDetectorFFT() {
    SetOverlapFraction(0.5);
    NuPitchDetectorFFT::Prepare();
    // A threshold of zero or below switches the level check in ProcessSpectrum off.
    levelThreshold = -1.0;
    minimumFrequency = 50.0;
    maximumFrequency = 2000.0;
    confirmationTime = 0.0;
    smoothingSpeed = 1.0;
}

void NuPitchDetectorFFT::Prepare() {
    // The base goes first because Derive, reached through SetSampleRate, reads the block size and
    // overlap.
    NuAudioFFTReader::Prepare();
    SetSampleRate(sampleRate);
}

void NuPitchDetectorFFT::SetSampleRate(double rate) noexcept {
    sampleRate = rate;
    detectedPitch = 0.0;
    // With 0 here no positive frequency fits the 0.8 to 1.25 range, so the next candidate starts a
    // fresh countdown.
    lastCandidate = 0.0;
    countdown = 0;
    for (double& p : previousPhases)
        p = 0.0;
    Derive();
}

void NuPitchDetectorFFT::Derive() noexcept {
    const int32_t n = GetBlockSize();
    const double rate = sampleRate;
    const bool validRate = std::isfinite(rate) && rate > 0.0;
    const double actual = GetActualOverlapFraction();
    const int32_t hop = n - GetOverlapSamples();
    confirmationFrames = 0;
    if (validRate) {
        // Rounds to the nearest frame: 0.1 s at 48000 Hz with a hop of 2048 is 2.34 frames, so 2.
        // A result of 0 means pitches are reported without confirmation.
        const double frames = std::floor(rate / hop * confirmationTime + 0.5);
        if (frames > 0.0)
            confirmationFrames = frames < 2147483647.0 ? static_cast<int32_t>(frames) : 2147483647;
    }
    if (smoothingSpeed + 1e-50 < 1.0 && validRate) {
        const double s2 = smoothingSpeed * smoothingSpeed;
        // The largest change per report, in decades of frequency. A speed of 0.5 gives 0.0625 x 20
        // + 0.01 = 1.26 decades a second, or about 0.054 for a hop of 2048 at 48000 Hz. It is
        // scaled by the confirmation frames below because a steady pitch is then reported only
        // once in that many frames.
        maximumStep = (s2 * s2 * 20.0 + 0.01) * (static_cast<double>(hop) / rate);
        if (confirmationFrames > 0)
            maximumStep *= confirmationFrames;
        smoothing = 1;
    } else {
        smoothing = 0;
    }
    // The overlap fraction must stay below 1. At 0.5 the factor is 2 and bin k is expected to
    // advance by k times pi per hop.
    overlapFactor = 1.0 / (1.0 - actual);
    expectedAdvance = kTwoPi * (1.0 - actual);
    const int32_t bins = std::min(n / 2, kBins);
    if (validRate) {
        binWidth = rate / n;
        // A very low rate would put the lowest bin past the arrays.
        const double low = std::trunc(static_cast<double>(n) * kLowestSearched / rate);
        const double high = std::trunc(static_cast<double>(n) * kHighestSearched / rate);
        // For 4096 samples at 48000 Hz the search runs from bin 4 to bin 170.
        lowestBin = static_cast<int32_t>(std::min(low, static_cast<double>(bins - 1)));
        highestBin = static_cast<int32_t>(std::min(high, static_cast<double>(bins - 1)));
    } else {
        binWidth = 0.0;
        lowestBin = 0;
        highestBin = 0;
    }
}

void NuPitchDetectorFFT::ProcessSpectrum(int32_t n, float* frame) {
    const int32_t half = std::min(n / 2, kBins);
    if (half < 1)
        return;
    NuVectorPhase(frame, phases, half);
    const int32_t end = std::min(highestBin, half);
    // Runs before any check can reject the frame, so previousPhases always belongs to the frame
    // directly before.
    for (int32_t k = lowestBin; k < end; ++k) {
        double delta = static_cast<double>(phases[k]) - previousPhases[k];
        previousPhases[k] = phases[k];
        delta -= k * expectedAdvance;
        // Wraps the deviation to -pi up to pi. At overlap 0.5 a remainder of 0.5 in bin 10 means
        // 0.5 x 2 / (2 pi) = 0.159 bins, so 10.159 bin widths.
        delta -= kTwoPi * std::floor((delta + kPi) / kTwoPi);
        frequencies[k] = (k + delta * overlapFactor / kTwoPi) * binWidth;
    }
    NuVectorMagnitude(frame, magnitudes, half);

    if (levelThreshold > 0.0) {
        float largest = 0.0f;
        NuVectorMax(magnitudes, half, &largest);
        // The threshold scales with the bin count: 0.01 with 2048 bins asks for a peak of at least
        // 20.48.
        if (half * levelThreshold > largest)
            return;
    }
    const int32_t k = FindFundamental(n);
    if (k <= 0)
        return;
    const double f = frequencies[k];
    // Written as a negation so that NaN is rejected too.
    if (!(f >= minimumFrequency && f <= maximumFrequency))
        return;
    if (confirmationFrames == 0) {
        ReportPitch(f);
        return;
    }
    // With 3 confirmation frames, a first candidate sets the countdown to 3 and the third matching
    // frame after it reports. Each match moves lastCandidate along, so a slow glide still
    // confirms; a larger jump restarts the count without a report.
    if (f >= 0.8 * lastCandidate && f <= 1.25 * lastCandidate) {
        --countdown;
        if (countdown > 0) {
            lastCandidate = f;
            return;
        }
        ReportPitch(f);
    }
    countdown = confirmationFrames;
    lastCandidate = f;
}

// Needs the magnitudes of the current frame. Returns a bin index, or -1 when the spectrum is too
// weak.
int32_t NuPitchDetectorFFT::FindFundamental(int32_t n) noexcept {
    const int32_t half = std::min(n / 2, kBins);
    if (half < 1)
        return -1;
    float largest = 0.0f;
    float smallest = 0.0f;
    NuVectorMinMax(magnitudes, half, &smallest, &largest);
    if (!(largest >= 1.0f))
        return -1;
    std::copy(magnitudes, magnitudes + half, work);

    // Peak isolation: the falling flanks of every local maximum drop to the
    // spectrum's minimum, so only peaks compete in the searches below.
    int32_t i = 1;
    while (i < half - 1) {
        if (!(work[i] > work[i - 1] && work[i] > work[i + 1])) {
            ++i;
            continue;
        }
        float right = work[i];
        for (int32_t j = i - 1; j >= 1; --j) {
            const float value = work[j];
            if (!(value < right))
                break;
            work[j] = smallest;
            right = value;
        }
        float left = work[i];
        int32_t j = i + 1;
        for (; j <= half - 1; ++j) {
            const float value = work[j];
            if (!(value < left))
                break;
            work[j] = smallest;
            left = value;
        }
        // Resumes at the first bin that no longer falls, which may begin the rise to the next
        // peak.
        i = j;
    }

    const int32_t lowest = lowestBin;
    const int32_t highest = highestBin;
    const int32_t p0 = MaxIndex(work, lowest, highest);
    int32_t b = lowest;
    if (p0 > lowest) {
        const float t = 0.01f * work[p0];
        // A peak of at least 1% below the strongest one suggests that the strongest may be a
        // harmonic. The bin next to p0 is left out of this test.
        if (p0 - 2 >= lowest && work[MaxIndex(work, lowest, p0 - 2)] >= t) {
            // A significant peak lies below p0: search the harmonic product.
            std::copy(magnitudes, magnitudes + half, work);
            b = p0;
            for (int32_t j = p0 - 1; j >= lowest; --j) {
                if (work[j] < t)
                    work[j] = 0.0f;
                else
                    b = j;
            }
            int32_t unprocessed = b;
            // Multiplies each bin by its 2nd to 4th harmonics, so a fundamental with strong
            // overtones wins. The factors come from magnitudes, which stays unchanged while work
            // is overwritten.
            for (int32_t h = 2; h <= 4; ++h) {
                int32_t j = b;
                for (; j * h < half; ++j)
                    work[j] *= magnitudes[j * h];
                unprocessed = j;
            }
            // Bins whose 4th harmonic lies past the spectrum lack factors and cannot be compared;
            // with 2048 bins these start at 512.
            for (int32_t j = std::max(b, unprocessed); j < half; ++j)
                work[j] = 0.0f;
        }
    }

    const int32_t p = MaxIndex(work, b, highest);
    // Guards against choosing an octave too high: for p = 41, bins 20, 21 and 19 are tried in
    // turn, and the first with at least a tenth of the value at p is taken.
    if (p >= 2 * lowest) {
        const int32_t q = p / 2;
        const float t2 = 0.1f * work[p];
        if (work[q] >= t2)
            return q;
        if (q + 1 < half && work[q + 1] >= t2)
            return q + 1;
        if (q - 1 >= 0 && work[q - 1] >= t2)
            return q - 1;
    }
    return p;
}

void NuPitchDetectorFFT::ReportPitch(double f) noexcept {
    // A value below 1 means no pitch yet; taking f directly also keeps 0 out of the logarithm.
    if (smoothing == 0 || detectedPitch < 1.0) {
        detectedPitch = f;
        return;
    }
    const double a = std::log10(detectedPitch);
    const double b = std::log10(f);
    // Limiting in the logarithm allows the same interval up or down at any pitch: with a step of
    // 0.05, a jump from 440 to 880 Hz reaches about 494 Hz in this report.
    detectedPitch = std::pow(10.0, std::clamp(b, a - maximumStep, a + maximumStep));
}
