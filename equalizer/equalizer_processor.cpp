#include "equalizer/equalizer_processor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/vector_kernels.h"
#include "core/lock.h"
#include "core/processor_features.h"
#include "equalizer/backward_pass.h"
#include "equalizer/kernel_magnitude.h"
#include "primitives/iir/iir_state.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kOverlapFront = 16384;
constexpr int32_t kFadeLength = 8192;
constexpr int32_t kPhaseWindowLength = 16384;
// 20000/44100 of the host rate: the anti-alias corner when oversampling.
constexpr double kAntiAliasFraction = 0.45351473922902497;

// What a pre-made section state holds until its section is first seen.
NuBiquadSection IdentitySection() {
    NuBiquadSection s;
    s.b0 = 1.0;
    return s;
}

void ZeroFloats(float* x, int32_t n) {
    if (x != nullptr && n > 0) std::memset(x, 0, static_cast<size_t>(n) * sizeof(float));
}

// Creates every IIR state of a block now, so that processing never has to,
// and writes its work buffers once: the first callback would otherwise
// fault every fresh page of them in.
void MakeSectionStates(NuBiquadSectionState* states, int32_t count) {
    static const NuBiquadSection identity = IdentitySection();
    for (int32_t i = 0; i < count; ++i) {
        NuIIRStateDouble* iir = states[i].RefreshSectionState(identity);
        states[i].doubleSeen = -1;
        if (iir == nullptr) continue;
        for (double* work : {iir->Work, iir->Work2})
            if (work != nullptr) std::memset(work, 0, sizeof(double) * NuIIRBlockLength);
    }
}


// K sections of the list run backward over the frame as a wavefront: section
// k works one sample behind section k - 1, so the K recursions proceed side
// by side, while every sample still passes each section in list order in
// transposed direct form II, rounded to float between sections.
template <int K>
void BackwardPass(const NuBiquadSection* sections, float* frame, int32_t length) {
    double b0[K], b1[K], b2[K], m1[K], m2[K], s1[K], s2[K];
    for (int k = 0; k < K; ++k) {
        b0[k] = sections[k].b0;
        b1[k] = sections[k].b1;
        b2[k] = sections[k].b2;
        m1[k] = sections[k].m1;
        m2[k] = sections[k].m2;
        s1[k] = 0.0;
        s2[k] = 0.0;
    }
    auto step = [&](int k, int32_t i) {
        const double x = frame[i];
        const double y = b0[k] * x + s1[k];
        s1[k] = b1[k] * x + s2[k] + m1[k] * y;
        s2[k] = b2[k] * x + m2[k] * y;
        frame[i] = static_cast<float>(y);
    };
    const int32_t last = length - 1;
    // Wavefront step j: section k handles sample last - (j - k).
    for (int32_t j = 0; j < K - 1; ++j)
        for (int k = 0; k <= j; ++k) step(k, last - (j - k));
    for (int32_t j = K - 1; j <= last; ++j)
        for (int k = 0; k < K; ++k) step(k, last - (j - k));
    for (int32_t j = last + 1; j < last + K; ++j)
        for (int k = j - last; k < K; ++k) step(k, last - (j - k));
}

}  // namespace

// --- FFT and overlap processor types --------------------------------------

template <int N, int Z>
NuEqualizerProcessor<N, 1, Z>::FFTProcessorType::FFTProcessorType() {
    SetOverlapFactor(16);
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::FFTProcessorType::ProcessSpectrum(int32_t n, float* frame) {
    if (equalizer != nullptr) equalizer->ApplyChannelKernel(*this, n, frame);
}

template <int N, int Z>
NuEqualizerProcessor<N, 1, Z>::OverlapPhaseProcessorType::OverlapPhaseProcessorType() {
    padFront = false;
    padBack = true;
    addFront = true;
    addBack = true;
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::OverlapPhaseProcessorType::ProcessBlock(float* samples, int32_t length) {
    if (equalizer != nullptr) equalizer->ProcessFrame(samples, length);
}

template <int N, int Z>
NuEqualizerProcessor<N, 1, Z>::ChannelState::ChannelState()
    : fft(new FFTProcessorType()), overlap(new OverlapPhaseProcessorType()) {}

template <int N, int Z>
NuEqualizerProcessor<N, 1, Z>::ChannelState::~ChannelState() {
    fft.reset();
    overlap.reset();
    wet.Free();
    dry.Free();
    input.Free();
    NuFreeEqualizerBandStates(states, kSectionCapacity);
}

// --- Construction ------------------------------------------------------------

template <int N, int Z>
NuEqualizerProcessor<N, 1, Z>::NuEqualizerProcessor()
    : kernel_(new NuEqualizerKernel(kSectionCapacity, kGroupCount, kMaxGroupSections)),
      blockBuffer_(new float[kNuEqualizerFFTSize]) {
    phaseWindow.type = kNuSignalWindowHann;
    phaseWindow.length = 0;
    ZeroFloats(blockBuffer_.get(), kNuEqualizerFFTSize);
    for (auto& s : sections2) s.designCount = 0;
    for (auto& c : channels_) c.reset(new ChannelState());
}

template <int N, int Z>
NuEqualizerProcessor<N, 1, Z>::~NuEqualizerProcessor() = default;

// --- Filter preparation --------------------------------------------------------

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::EnsurePhaseWindow() {
    if (phaseWindow.type != kNuSignalWindowHann || phaseWindow.length != kPhaseWindowLength ||
        phaseWindow.samples.GetSize() != kPhaseWindowLength)
        NuCreateSignalWindow(phaseWindow, kPhaseWindowLength, kNuSignalWindowHann, true);
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::PrepareFilters() {
    {
        NuLocker guard(this->lockPointer, kNuWaitForever);
        PrepareFiltersLocked();
    }
    // Woken once the lock is free: a worker that runs at once keeps no one waiting.
    kernel_->WakeWorker();
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::PrepareFiltersLocked() {
    Base::RecomputeFilters();
    this->bandGraphLock = this->lockPointer;

    this->sectionCount = 0;
    for (int32_t g = 0; g < kGroupCount; ++g) {
        groupStart_[g] = 0;
        groupCount_[g] = 0;
    }
    const int32_t bandCount = std::min<int32_t>(N, this->bands.GetCount());
    int32_t first = 0;
    int32_t last = bandCount - 1;
    if (this->bandAutoListen && this->autoListenBand >= 0) first = last = std::min(this->autoListenBand, N - 1);
    if (this->freeAutoListen) {
        if (NuDesignListenBandPass(this->sections[0], this->freeAutoListenFrequency, this->freeAutoListenQ,
                                   this->sampleRate, Base::kQMax)) {
            this->sectionCount = 1;
            groupCount_[0] = 1;
        }
        first = 0;
        last = -1;
    }
    for (int32_t b = first; b <= last && b < bandCount; ++b) {
        const BandPoint& band = this->bands[b];
        if (!band.enabled) continue;
        const int32_t start = this->sectionCount;
        this->AddBandSections(band, this->sections, this->sectionCount, false);
        groupStart_[b + 1] = start;
        groupCount_[b + 1] = this->sectionCount - start;
    }

    fftSize = kNuEqualizerFFTSize;
    overlapLength = kOverlapFront;
    fadeLength = kFadeLength;
    EnsurePhaseWindow();

    switch (this->mode) {
    case 0:
        this->depth = 1.0f;
        break;
    case 1: {
        sectionCount2 = 0;
        if (this->freeAutoListen) {
            if (NuDesignListenBandPass(sections2[0], this->freeAutoListenFrequency, this->freeAutoListenQ,
                                       this->sampleRate, Base::kQMax))
                sectionCount2 = 1;
        } else {
            for (int32_t b = first; b <= last && b < bandCount; ++b) {
                const BandPoint& band = this->bands[b];
                if (band.enabled) this->AddBandSections(band, sections2, sectionCount2, true);
            }
        }
        if (oversamplingFactor > 1 && sectionCount2 < kSectionCapacity) {
            NuBiquadSection& s = sections2[sectionCount2];
            const double fc = (this->sampleRate / oversamplingFactor) * kAntiAliasFraction;
            const double w = kTwoPi * fc / this->sampleRate;
            s.type = FilterType::LowPass;
            s.frequency = fc;
            s.sampleRate = this->sampleRate;
            s.q = 0.73;
            s.gain = 0.0;
            s.cosW = std::cos(w);
            s.alpha = std::sin(w) / 1.46;
            s.DesignFilter(1.0);
            ++sectionCount2;
        }
        break;
    }
    case 2: {
        NuEqualizerKernel::Source source;
        source.sectionCount = this->sectionCount;
        source.sections = this->sections;
        source.groupStart = groupStart_;
        source.groupCount = groupCount_;
        source.depth = this->depth;
        source.sampleRate = this->sampleRate;
        source.fftSize = fftSize;
        // Evaluated by the worker, else by the first spectrum (or reader) that needs it.
        kernel_->Request(source);
        if (eagerKernel_) {
            BuildKernelEager(kernel_->GetPlaying());
            kernel_->MarkCurrent();
        }
        break;
    }
    default:
        break;
    }
    for (int32_t c = 0; c < initializedChannels_; ++c) PrimeSectionStates(*channels_[c]);
    this->graphRefresh = 1;
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::PrimeSectionStates(ChannelState& state) noexcept {
    // The taps the next block of the current mode would load, loaded now.
    const NuBiquadSection* list = this->mode == 0 ? this->sections : this->mode == 1 ? sections2 : nullptr;
    const int32_t count = std::min(this->mode == 0 ? this->sectionCount : sectionCount2, kSectionCapacity);
    if (list == nullptr) return;
    for (int32_t i = 0; i < count; ++i) state.states[i].RefreshSectionState(list[i]);
}

// --- Mode 2 kernel -----------------------------------------------------------

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::BuildKernelEager(float* kernel) const {
    const double binWidth = this->sampleRate / fftSize;
    const float d = this->depth;
    for (int32_t i = 0; i < kBinCount; ++i) {
        const double f = i * binWidth;
        double p = 1.0;
        // e^-jw once per bin for the sections at the equalizer's rate (the same values each would make).
        NuComplexDouble z1{0, 0}, z2{0, 0};
        if (this->sectionCount > 0) NuBandResponse::UnitCircle(kTwoPi * f / this->sampleRate, z1, z2);
        for (int32_t k = 0; k < this->sectionCount; ++k) {
            const NuBiquadSection& s = this->sections[k];
            p *= s.sampleRate == this->sampleRate ? NuBandResponse::SectionMagnitude(s, z1, z2)
                                                  : NuBandResponse::SectionMagnitude(s, f);
        }
        const double g = static_cast<double>(d) * p + static_cast<double>(1.0f - d);
        kernel[2 * i] = kernel[2 * i + 1] = static_cast<float>(g);
    }
}

template <int N, int Z>
const float* NuEqualizerProcessor<N, 1, Z>::GetKernel() {
    NuLocker guard(this->lockPointer, kNuWaitForever);
    return kernel_->MakeCurrent();
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::ApplyKernel(int32_t count, float* spectrum) {
    if (!this->bandsActive) return;
    NuMultiplyFloatVectors(spectrum, spectrum, kernel_->MakeCurrent(), std::min(count, kNuEqualizerFFTSize));
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::ApplyChannelKernel(const FFTProcessorType& fft, int32_t count, float* spectrum) {
    if (!this->bandsActive) return;
    const float* kernel = nullptr;
    if (&fft == decider_ && decisionPending_) {
        decisionPending_ = false;
        // A block with at most one frame may leave a kernel the worker has
        // not finished for the next frame, one hop later.
        const int32_t hop = fftSize / std::max(1, std::min(fft.GetOverlapFactor(), fftSize));
        kernel = kernel_->Decide(blockLength_ <= hop);
    } else {
        // Without a worker every frame takes the newest kernel, as the
        // deciding one would.
        kernel = kernel_->HasWorker() ? kernel_->GetPlaying() : kernel_->MakeCurrent();
    }
    NuMultiplyFloatVectors(spectrum, spectrum, kernel, std::min(count, kNuEqualizerFFTSize));
}

// --- Mode 1 frame -------------------------------------------------------------

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::ProcessFrame(float* frame, int32_t length) {
    const int32_t F = fadeLength;
    if (F <= 0 || phaseWindow.length < 2 * F || phaseWindow.samples.GetSize() < 2 * F || length < 2 * F) return;
    const float* W = phaseWindow.GetData();
    ZeroFloats(frame, F);
    for (int32_t i = 0; i < F; ++i) frame[F + i] = frame[F + i] * W[i];
    float* tail = frame + (length - F);
    for (int32_t i = 0; i < F; ++i) tail[i] = tail[i] * W[F + i];

    if (this->bandsActive) {
        const int32_t count = std::min(sectionCount2, kSectionCapacity);
        int32_t k = 0;
        if (NuHasSSE2() && length >= 8) {
            for (; k + 8 <= count; k += 8) {
                NuSectionTaps5 taps[8];
                for (int32_t q = 0; q < 8; ++q) {
                    const NuBiquadSection& s = sections2[k + q];
                    taps[q] = {s.b0, s.b1, s.b2, s.m1, s.m2};
                }
                NuBackwardPassEightSSE2(taps, frame, length);
            }
        }
        for (; k + 4 <= count && length >= 4; k += 4) BackwardPass<4>(sections2 + k, frame, length);
        for (; k + 2 <= count && length >= 2; k += 2) BackwardPass<2>(sections2 + k, frame, length);
        for (; k < count; ++k) BackwardPass<1>(sections2 + k, frame, length);
    }
    for (int32_t i = 0; i < F; ++i) frame[i] = frame[i] * W[i];
}

// --- Channels -------------------------------------------------------------------

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::ReserveQueue(NuArrayQueue<float>& queue) {
    const int32_t count = queue.GetCount();
    queue.Clear();
    if (queue.GetCapacity() < kNuEqualizerQueueReserve) {
        queue.PushZeros(kNuEqualizerQueueReserve);
        queue.Clear();
    }
    queue.PushZeros(count);
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::InitChannels(int32_t n) {
    n = std::min(std::max(n, 0), kNuEqualizerChannelCount);
    fftSize = kNuEqualizerFFTSize;
    overlapLength = kOverlapFront;
    fadeLength = kFadeLength;
    EnsurePhaseWindow();
    scratch.Grow(kNuEqualizerMaxPiece);
    kernel_->PrepareTable(this->sampleRate);
    for (int32_t c = 0; c < n; ++c) {
        InitChannel(*channels_[c]);
        PrimeSectionStates(*channels_[c]);
    }
    initializedChannels_ = n;
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::InitChannel(ChannelState& state) {
    this->ReleaseSectionStates(state.states);
    MakeSectionStates(state.states, kSectionCapacity);

    FFTProcessorType& fft = *state.fft;
    if (fft.GetBlockSize() != fftSize) {
        fft.SetBlockSize(fftSize);
        fft.Prepare();
    }
    float none = 0.0f;
    fft.Process(&none, &none, 0); // sets the transform up now
    fft.equalizer = this;
    fft.Reset();

    OverlapPhaseProcessorType& overlap = *state.overlap;
    overlap.equalizer = this;
    overlap.SetFront(kOverlapFront);
    overlap.SetBack(0);
    // The sizes the next block of 16384 samples needs, silent.
    overlap.GetTail().Grow(kOverlapFront);
    overlap.GetHistory().Grow(kOverlapFront);
    if (overlap.GetWork().GetSize() < 2 * kOverlapFront) overlap.GetWork().Grow(2 * kOverlapFront);
    ZeroFloats(overlap.GetTail().GetData(), overlap.GetTail().GetSize());
    ZeroFloats(overlap.GetHistory().GetData(), overlap.GetHistory().GetSize());
    ZeroFloats(overlap.GetWork().GetData(), overlap.GetWork().GetSize());

    ReserveQueue(state.input);
    ReserveQueue(state.wet);
    ReserveQueue(state.dry);
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::InvalidateSectionStates(ChannelState& state) noexcept {
    for (NuBiquadSectionState& s : state.states) {
        s.doubleSeen = -1;
        NuIIRStateDouble* iir = s.doubleState;
        if (iir != nullptr && iir->DelayLine != nullptr && iir->SectionCount > 0)
            std::memset(iir->DelayLine, 0, static_cast<size_t>(2 * iir->SectionCount) * sizeof(double));
    }
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::Reset(ChannelState& state) {
    switch (this->mode) {
    case 0:
        if (this->modeChanged) {
            state.input.Clear();
            state.input.PushZeros(fftSize);
        }
        break;
    case 1: {
        OverlapPhaseProcessorType& overlap = *state.overlap;
        if (overlap.GetFront() != overlapLength) overlap.SetFront(overlapLength);
        if (overlap.GetBack() != 0) overlap.SetBack(0);
        if (this->modeChanged) {
            state.input.Clear();
            state.input.PushZeros(fftSize - overlap.GetBack() - overlap.GetFront());
            state.wet.Clear();
            state.dry.Clear();
            state.dry.PushZeros(fftSize);
            ZeroFloats(overlap.GetTail().GetData(), overlap.GetTail().GetSize());
            ZeroFloats(overlap.GetHistory().GetData(), overlap.GetHistory().GetSize());
            ZeroFloats(overlap.GetWork().GetData(), overlap.GetWork().GetSize());
        }
        break;
    }
    case 2:
        state.fft->Prepare();
        kernel_->StartStream();
        break;
    default:
        break;
    }
    // The two IIR lists share the states by position and count their designs
    // independently: after a mode change every state takes its taps afresh
    // from a silent memory.
    if (this->modeChanged) {
        InvalidateSectionStates(state);
        PrimeSectionStates(state);
    }
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::ProcessChannel(int32_t channel, const float* input, float* output, int32_t n) {
    if (channel < 0 || channel >= initializedChannels_) return;
    ProcessChannel(*channels_[channel], input, output, n);
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::ProcessChannel(ChannelState& state, const float* input, float* output,
                                                   int32_t n) {
    if (n <= 0 || input == nullptr || output == nullptr) return;
    NuLocker guard(this->lockPointer, kNuWaitForever);
    BeginChannelBlock(state, n);
    for (int32_t done = 0; done < n;) {
        const int32_t m = std::min(n - done, kNuEqualizerMaxPiece);
        ProcessPiece(state, input + done, output + done, m);
        done += m;
    }
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::BeginChannelBlock(ChannelState& state, int32_t n) noexcept {
    int32_t index = kNuEqualizerChannelCount;
    for (int32_t c = 0; c < kNuEqualizerChannelCount; ++c)
        if (channels_[c].get() == &state) index = c;
    if (index >= kNuEqualizerChannelCount || index <= lastChannel_) {
        decider_ = state.fft.get();
        decisionPending_ = true;
        blockLength_ = n;
    }
    lastChannel_ = index;
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::ProcessPiece(ChannelState& state, const float* input, float* output,
                                                 int32_t n) {
    switch (this->mode) {
    case 0:
        state.input.Push(input, n);
        state.input.Pop(output, n);
        if (this->bandsActive)
            NuBiquadProcessSections(this->sections, std::min(this->sectionCount, kSectionCapacity), state.states,
                                    output, output, n);
        break;
    case 1: {
        OverlapPhaseProcessorType& overlap = *state.overlap;
        const int32_t B = fftSize - overlap.GetBack() - overlap.GetFront();
        if (B <= 0 || B > kNuEqualizerFFTSize) return;
        float* block = blockBuffer_.get();
        state.input.Push(input, n);
        while (state.input.GetCount() >= B) {
            state.input.Pop(block, B);
            overlap.Process(block, block, B);
            if (this->bandsActive)
                NuBiquadProcessSections(sections2, std::min(sectionCount2, kSectionCapacity), state.states, block,
                                        block, B);
            state.wet.Push(block, B);
        }
        const float d = this->depth;
        if (scratch.GetSize() < n) scratch.Grow(n);
        float* wet = scratch.GetData();
        if (d < 1.0f) {
            state.dry.Push(input, n);
            state.dry.Pop(output, n);
            state.wet.Pop(wet, n);
            NuKernelMix2(output, output, 1.0f - d, wet, d, n);
        } else {
            state.wet.Pop(output, n);
            state.dry.Push(input, n);
            state.dry.Pop(wet, std::min(n, state.dry.GetCount()));
        }
        break;
    }
    case 2:
        state.fft->Process(output, input, n);
        break;
    default:
        break;
    }
}

template class NuEqualizerProcessor<10, 1, 0>;
template class NuEqualizerProcessor<6, 1, 0>;
