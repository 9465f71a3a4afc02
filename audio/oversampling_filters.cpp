/*
 * Prepares the low-pass filters for audio that runs at a multiple of the host rate. Design writes
 * a windowed sinc into the taps and PrepareKernel turns those taps into a spectrum, so the two run
 * in that order whenever cut-off or rate changes. ResetFilters picks a short FIR, a long FIR or an
 * IIR cascade from the rate, the factor and the linear-phase switch, and records the FIR choice in
 * highQuality. Reserve and Silence branch on the same fields, so after a change to them
 * ResetFilters has to come first.
 */
#include "audio/oversampling_filters.h"

#include <cmath>
#include <cstring>

#include "audio/vector_kernels.h"
#include "primitives/dispatch/aligned_block.h"
#include "primitives/dispatch/catalogue.h"
#include "primitives/fft/fft_spec.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// About -300 dB and so inaudible, yet far above the smallest normal float (about 1.2e-38): silence
// with this added stays a normal number.
constexpr float kFloor = 1e-15f;

// Kaiser length estimate for 188 dB: 2 pi x 2.285.
constexpr double kKaiserLengthScale = 14.357078426905355;

// Rounds up: 1024 gives 10, and so would 1000. n must not exceed 2^30, or the shift leaves the
// range of int32_t.
int32_t Log2(int32_t n) noexcept {
    int32_t order = 0;
    while ((1 << order) < n)
        ++order;
    return order;
}

}  // namespace

template <int32_t MaxTaps, int32_t TransformSize>
NuFIRLowPass<MaxTaps, TransformSize>::NuFIRLowPass() noexcept {
    std::memset(taps, 0, sizeof(taps));
    std::memset(kernel, 0, sizeof(kernel));
    window.type = kNuSignalWindowKaiser;
    window.kaiserAttenuation = kKaiserAttenuation;
}

template <int32_t MaxTaps, int32_t TransformSize>
NuFIRLowPass<MaxTaps, TransformSize>::~NuFIRLowPass() {
    if (spec != nullptr)
        NuFFTFreeSpec(spec);
    spec = nullptr;
    NuSPFree(workBuffer);
    workBuffer = nullptr;
    window.samples.Free();
    buffer.Free();
}

template <int32_t MaxTaps, int32_t TransformSize>
void NuFIRLowPass<MaxTaps, TransformSize>::Design(float cutOff, float sampleRate, int32_t requestedTaps,
                                                  double transitionWidth, bool windowed) {
    // An odd count gives the symmetric taps a single centre and a delay of whole samples: 512
    // becomes 513, 0 becomes 1.
    int32_t n = requestedTaps | 1;
    if (n < 1 || n > MaxTaps)
        n = n < 1 ? 1 : MaxTaps;
    int32_t length = n;
    if (transitionWidth > 0.0) {
        // A width of 1000 Hz at 96000 Hz gives 180 / (0.0104167 x 14.357) = 1203.6, hence 1203
        // taps when n is larger than that.
        const double estimate = 180.0 / ((transitionWidth / static_cast<double>(sampleRate)) * kKaiserLengthScale);
        // Compared before converting, so NaN and huge estimates stay at n.
        if (estimate >= 0.0 && estimate < static_cast<double>(n))
            length = static_cast<int32_t>(estimate) | 1;
        if (length > n)
            length = n;
    }
    tapCount = n;
    windowLength = length;

    // Twice the cut-off over the rate is also the sinc's limit at k = 0, where the loop's formula
    // would divide by zero. 21609 Hz at 88200 Hz gives a centre tap of 0.49.
    const double v = 2.0 * static_cast<double>(cutOff) / static_cast<double>(sampleRate);
    const int32_t centre = n / 2;
    taps[centre] = static_cast<float>(v);
    const int32_t half = length / 2;
    for (int32_t k = 1; k <= half; ++k) {
        const double kd = static_cast<double>(k);
        const float tap = static_cast<float>(std::sin(kd * v * kPi) / (kd * kPi));
        taps[centre - k] = tap;
        taps[centre + k] = tap;
    }
    // An earlier, longer design may have left values out here, and PrepareKernel copies all
    // tapCount taps, so they are cleared.
    for (int32_t k = half + 1; k <= n / 2; ++k) {
        taps[centre - k] = 0.0f;
        taps[centre + k] = 0.0f;
    }

    if (windowed) {
        // The window depends on the length but not on the cut-off, so a redesign of the same
        // length reuses it.
        if (window.length != length || window.type != kNuSignalWindowKaiser ||
            window.samples.GetSize() != length) {
            window.kaiserAttenuation = kKaiserAttenuation;
            NuCreateSignalWindow(window, length, kNuSignalWindowKaiser, false);
        }
        // Both counts are odd, so the difference halves exactly and the window's middle meets the
        // centre tap: n = 513 and length = 301 start at 106, and 106 + 150 = 256.
        float* first = taps + (n - length) / 2;
        NuKernelMultiply(first, first, window.GetData(), length);
    }
}

template <int32_t MaxTaps, int32_t TransformSize>
void NuFIRLowPass<MaxTaps, TransformSize>::PrepareKernel() {
    const int32_t count = tapCount < 0 ? 0 : (tapCount > MaxTaps ? MaxTaps : tapCount);
    std::memcpy(kernel, taps, static_cast<size_t>(count) * sizeof(float));
    // The padding gives the convolution room: a block of 512 with 513 taps yields 512 + 513 - 1 =
    // 1024 samples, just the transform size, so nothing wraps round into the block's start.
    std::memset(kernel + count, 0, static_cast<size_t>(TransformSize - count) * sizeof(float));
    // The transform is kept for later designs, so normalisation is read only here; changing it
    // afterwards has no effect while spec exists.
    if (spec == nullptr) {
        transformSize = TransformSize;
        transformOrder = Log2(TransformSize);
        NuFFTSpec* created = nullptr;
        NuFFTInitSpec(&created, transformOrder, normalisation == 1 ? NuFFTNormInverse : NuFFTNormNone, 1);
        spec = created;
        if (spec != nullptr) {
            int32_t bytes = 0;
            NuFFTGetBufferSize(spec, &bytes);
            NuSPFree(workBuffer);
            workBuffer = bytes > 0 ? static_cast<uint8_t*>(NuSPMalloc(bytes)) : nullptr;
        }
    }
    if (spec != nullptr)
        NuFFTForwardReal(kernel, spec, workBuffer);
    NuVectorAddConstInPlace(kFloor, kernel, TransformSize);
}

// The member bodies are in this source file and the header declares these sizes extern, so a
// further size needs a line in both places to link.
template struct NuFIRLowPass<513, 1024>;
template struct NuFIRLowPass<2049, 4096>;

void NuUpsampleZeroStuff(const float* x, int32_t n, float* y, int32_t factor) noexcept {
    if (n < 1 || factor < 1)
        return;
    const float gain = static_cast<float>(factor);
    if (factor == 2) {
        for (int32_t i = 0; i < n; ++i) {
            y[0] = (x[i] + kFloor) * gain;
            y[1] = kFloor;
            y += 2;
        }
    } else if (factor == 4) {
        for (int32_t i = 0; i < n; ++i) {
            y[0] = (x[i] + kFloor) * gain;
            y[1] = kFloor;
            y[2] = kFloor;
            y[3] = kFloor;
            y += 4;
        }
    } else {
        for (int32_t i = 0; i < n; ++i) {
            *y++ = (x[i] + kFloor) * gain;
            for (int32_t j = 1; j < factor; ++j)
                *y++ = kFloor;
        }
    }
}

namespace {

// Less than a block waits in the input queue; the output queue holds the
// block it runs ahead by, and a call adds at most its own samples to it.
template <int32_t MaxTaps, int32_t TransformSize, int32_t BlockSize>
void ReserveConvolution(NuFIRLowPass<MaxTaps, TransformSize>& filter, NuFIRBlockQueues<BlockSize>& up,
                        NuFIRBlockQueues<BlockSize>& down, int32_t samples) {
    // Both directions share this one buffer, while each has its own queues.
    filter.buffer.Reserve(TransformSize);
    for (NuFIRBlockQueues<BlockSize>* queues : {&up, &down}) {
        queues->input.Reserve(BlockSize + samples);
        queues->output.Reserve(BlockSize + samples);
    }
}

}  // namespace

// With the default factor of 1 this returns at once; the first real design happens when the owner
// has set rate and factor and calls ResetFilters.
NuAudioPluginProcessingState::NuAudioPluginProcessingState() { ResetFilters(); }

void NuAudioPluginProcessingState::Reserve(int32_t samples) {
    // Remembered even when the factor leaves nothing else to reserve, so that a later ResetFilters
    // can make the room.
    reservedSamples = samples < 0 ? 0 : samples;
    upsampledInput.Reserve(reservedSamples);
    output.Reserve(reservedSamples);
    if (factor <= 1 || reservedSamples == 0)
        return;
    if (!linearPhaseResampling) {
        iirFilter.PrepareStates(iirUpStates);
        iirFilter.PrepareStates(iirDownStates);
    } else if (highQuality) {
        ReserveConvolution(highQualityFilter, highQualityUp, highQualityDown, reservedSamples);
    } else {
        ReserveConvolution(standardFilter, standardUp, standardDown, reservedSamples);
    }
}

void NuAudioPluginProcessingState::Silence() noexcept {
    // Only the filters in use hold anything: a change of factor, rate or
    // kind of filter resets the ones it takes up.
    if (factor <= 1)
        return;
    if (!linearPhaseResampling) {
        NuSilenceSectionStates(iirUpStates, kIIRSections);
        NuSilenceSectionStates(iirDownStates, kIIRSections);
    } else if (highQuality) {
        highQualityUp.Silence();
        highQualityDown.Silence();
    } else {
        standardUp.Silence();
        standardDown.Silence();
    }
}

void NuAudioPluginProcessingState::ResetFilters() {
    if (factor <= 1)
        return;
    const double highRate = rate * static_cast<double>(factor);
    if (linearPhaseResampling) {
        // 48000 Hz at factor 4 gives 192000 and stays with the standard filter; at factor 8 it
        // gives 384000 and takes the long one.
        highQuality = highRate > kHighQualityRate;
        const float cutOff = static_cast<float>(rate * kFIRCutOffShare);
        const float fs = static_cast<float>(highRate);
        if (highQuality) {
            // The negative transition width turns the shortening off, so the sinc spans all taps.
            highQualityFilter.Design(cutOff, fs, NuFIRLowPassHighQuality::kMaxTaps, -1.0, true);
            highQualityFilter.PrepareKernel();
            highQualityUp.Reset();
            highQualityDown.Reset();
        } else {
            standardFilter.Design(cutOff, fs, NuFIRLowPassStandard::kMaxTaps, -1.0, true);
            standardFilter.PrepareKernel();
            standardUp.Reset();
            standardDown.Reset();
        }
    } else {
        NuReleaseSectionStates(iirUpStates, kIIRSections);
        NuReleaseSectionStates(iirDownStates, kIIRSections);
        NuBiquadSection::DesignLowPassCascade(iirFilter, rate * kIIRCutOffShare, highRate, kIIRSections);
    }
    // Comes last because it needs the highQuality value just chosen and has to remake the IIR
    // states just released.
    if (reservedSamples > 0)
        Reserve(reservedSamples);
}
