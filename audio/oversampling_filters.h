#pragma once
// Filters of the oversampling path: the linear-phase FIR low-passes applied
// by FFT block convolution (513 taps on blocks of 512, 2049 taps on blocks
// of 2048), the 20th-order IIR low-pass of ten biquad sections, the
// zero-stuffing step and the per-channel holder that prepares them.

#include <cstdint>

#include "audio/biquad_cascade.h"
#include "audio/fir_block_queues.h"
#include "audio/sample_array.h"
#include "audio/signal_window.h"

struct NuFFTSpec;

// Windowed-sinc low-pass with at most MaxTaps taps (odd) and its transformed
// kernel block of TransformSize floats (packed real spectrum).
template <int32_t MaxTaps, int32_t TransformSize>
struct NuFIRLowPass {
    static_assert(MaxTaps % 2 == 1 && MaxTaps < TransformSize, "odd tap count below the transform size");
    static constexpr int32_t kMaxTaps = MaxTaps;
    static constexpr int32_t kTransformSize = TransformSize;
    static constexpr double kKaiserAttenuation = 170.0; // dB

    float taps[MaxTaps];       // centred on tap count / 2
    NuSampleArray buffer;      // for the processing path
    int32_t tapCount = 0;      // odd, at most MaxTaps
    int32_t windowLength = 0;  // odd, at most the tap count
    NuSignalWindow window;     // Kaiser, 170 dB
    alignas(32) float kernel[TransformSize];
    int32_t transformSize = TransformSize;
    int32_t normalisation = 1; // 1: the inverse transform divides by the length
    float gain = 1.0f;
    int32_t transformOrder = 0;
    NuFFTSpec* spec = nullptr;
    uint8_t* workBuffer = nullptr;

    NuFIRLowPass() noexcept;
    ~NuFIRLowPass();
    NuFIRLowPass(const NuFIRLowPass&) = delete;
    NuFIRLowPass& operator=(const NuFIRLowPass&) = delete;

    // Taps of a low-pass at cut-off fc for the rate fs: requested taps with
    // the lowest bit set, at most MaxTaps; a positive transition width (Hz)
    // shortens the sinc to the Kaiser length estimate; with `windowed` the
    // sinc is multiplied by the Kaiser window of its length.
    void Design(float cutOff, float sampleRate, int32_t requestedTaps, double transitionWidth, bool windowed);

    // Copies the taps into the kernel block, zero-pads it, transforms it
    // forward (the transform set up on first use) and adds 1e-15 to each
    // value.
    void PrepareKernel();
};

using NuFIRLowPassStandard = NuFIRLowPass<513, 1024>;
using NuFIRLowPassHighQuality = NuFIRLowPass<2049, 4096>;

extern template struct NuFIRLowPass<513, 1024>;
extern template struct NuFIRLowPass<2049, 4096>;

// y receives n x factor samples: per input sample (x + 1e-15) x factor, then
// factor - 1 samples of 1e-15 (kept off denormal numbers). A factor below 1
// or n below 1 writes nothing.
void NuUpsampleZeroStuff(const float* x, int32_t n, float* y, int32_t factor) noexcept;

// Per-channel oversampling holder.
struct NuAudioPluginProcessingState {
    static constexpr int32_t kIIRSections = 10;
    // High rates above this use the high-quality FIR filter.
    static constexpr double kHighQualityRate = 200000.0;
    // IIR cut-off as a share of the host rate (20 kHz at 44100 Hz).
    static constexpr double kIIRCutOffShare = 0.45351473922902497;
    // FIR cut-off as a share of the host rate.
    static constexpr double kFIRCutOffShare = 0.49;

    double rate = 44100.0; // host sample rate
    int32_t factor = 1;    // oversampling factor
    NuSampleArray upsampledInput;
    NuSampleArray output;
    NuFIRLowPassStandard standardFilter;
    NuFIRBlockQueues<512> standardUp;
    NuFIRBlockQueues<512> standardDown;
    NuFIRLowPassHighQuality highQualityFilter;
    NuFIRBlockQueues<2048> highQualityUp;
    NuFIRBlockQueues<2048> highQualityDown;
    bool highQuality = false;
    NuAudioFilters::Filter<double> iirFilter;
    NuBiquadSectionState iirUpStates[kIIRSections];
    NuBiquadSectionState iirDownStates[kIIRSections];
    bool iirFilteringEnabled = true;
    bool linearPhaseResampling = true;
    // Samples at the high rate that one block may bring (0: not known).
    int32_t reservedSamples = 0;

    NuAudioPluginProcessingState();
    NuAudioPluginProcessingState(const NuAudioPluginProcessingState&) = delete;
    NuAudioPluginProcessingState& operator=(const NuAudioPluginProcessingState&) = delete;

    // Prepares the filters for the current rate and factor (nothing for a
    // factor of 1 or below). Linear phase: the FIR of the quality the high
    // rate calls for is designed, its kernel transformed and its two queue
    // sets restarted. Otherwise the 20 IIR states are freed and the IIR
    // low-pass is designed for this rate and factor, whatever the IIR
    // switch says (the switch only decides whether the downward path
    // filters).
    void ResetFilters();

    // Room for blocks of up to `samples` at the high rate in both arrays and
    // in the queues of the FIR filter in use, or the IIR section states
    // made: such blocks then allocate nothing. Every later reset makes the
    // same room for the filters it chooses.
    void Reserve(int32_t samples);

    // Block processing of the oversampled path (defined with the plug-in
    // base, which alone runs it). Upsample sizes both arrays to n x factor,
    // zero-stuffs `in` into the upsampled input, filters it (IIR whenever
    // linear phase is off) and zeroes the output array. Downsample filters
    // the output array (IIR only while IIR filtering is enabled) and keeps
    // every factor-th sample in `out`, added to it when accumulating.
    void Upsample(const float* in, int32_t n);
    // The filters' memories silent, as after ResetFilters, with nothing
    // designed, made or written of the queues' length.
    void Silence() noexcept;
    void Downsample(float* out, int32_t n, bool accumulate);
    // Delay of interpolation plus decimation in host samples.
    int32_t GetResamplerLatency() const noexcept;
};
