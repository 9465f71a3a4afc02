#include "equalizer/equalizer_processor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "audio/sample_guard.h"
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

void ZeroFloats(float* x, int32_t n) {
    if (x != nullptr && n > 0) std::memset(x, 0, static_cast<size_t>(n) * sizeof(float));
}

// Mode 1's forward pass goes in pieces of at most this many section-samples
// (the band states give the same output however their calls are cut).
constexpr int32_t kForwardPieceWork = 16384;
// The least a forward piece runs, in samples and in section-samples (about
// a microsecond, no more than a chunk below), so that each call's set-up of
// its sections stays small beside its samples while no piece takes much
// more than a slice's share: every channel's pieces fall in the same calls,
// and eight channels' larger pieces together took most of the shortest
// period.
constexpr int32_t kMinForwardPiece = 16;
constexpr int32_t kMinForwardPieceWork = 512;
// Samples moved per chunk: about one slice's share of the work with ten
// ordinary bands, so that no slice moves much more than its share.
constexpr int32_t kPhaseChunk = 1024;
// What each step of the work costs, in time measured on an x86-64 server
// core in the product's build (a unit is about 0.25 ns there), so that
// equal shares of it take equal time: per sample gathered, per sample
// faded at each edge, per sample overlap-added, per sample handed on (with
// its depth and level), per section-sample of the forward pass. Gathering
// touches the frame's cold memory, the forward sections run one at a time:
// both cost far more than their sample counts.
constexpr int64_t kGatherCost = 8;
constexpr int64_t kEdgeFadeCost = 6;
constexpr int64_t kOverlapAddCost = 6;
constexpr int64_t kDeliverCost = 11;
constexpr int64_t kForwardCost = 9;

// The backward passes group the sections of list 2 by eight (SSE2), four,
// two and one, in list order.
int32_t BackwardGroupSize(int32_t first, int32_t count, int32_t length, bool sse2) {
    if (sse2 && length >= 8 && first + 8 <= count) return 8;
    if (first + 4 <= count && length >= 4) return 4;
    if (first + 2 <= count && length >= 2) return 2;
    return 1;
}

// One step of a backward group: the eight-section form runs two sections
// per vector, the smaller groups one at a time, a lone section slowest.
int64_t BackwardStepCost(int32_t size) {
    if (size >= 8) return 32;
    if (size == 1) return 14;
    return 7 * static_cast<int64_t>(size);
}

NuSectionTaps5 TapsOf(const NuBiquadSection& s) { return {s.b0, s.b1, s.b2, s.m1, s.m2}; }

void BeginBackwardGroup(NuBackwardPass& pass, const NuBiquadSection* sections, int32_t first, int32_t count,
                        int32_t length) {
    const bool sse2 = NuHasSSE2();
    const int32_t size = BackwardGroupSize(first, count, length, sse2);
    NuSectionTaps5 taps[NuBackwardPass::kMaxSections];
    for (int32_t q = 0; q < size; ++q) taps[q] = TapsOf(sections[first + q]);
    pass.Begin(taps, size, sse2);
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

// A budget without bound.
constexpr int64_t kWhole = std::numeric_limits<int64_t>::max();

}  // namespace

// --- FFT and overlap processor types --------------------------------------

template <int N, int Z>
NuEqualizerProcessor<N, 1, Z>::FFTProcessorType::FFTProcessorType() {
    SetOverlapFactor(kNuEqualizerFFTSize / NuEqualizerKernel::kHop);
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::FFTProcessorType::BlockCompleted() {
    choice = equalizer != nullptr ? equalizer->DecideChannelKernel(*this) : KernelChoice{};
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::FFTProcessorType::ProcessSpectrum(int32_t n, float* frame) {
    if (GetSlack() == 0) {
        if (equalizer != nullptr) equalizer->ApplyChannelKernel(*this, n, frame);
        return;
    }
    MultiplyByKernel(choice, n, frame);
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::MultiplyByKernel(const KernelChoice& choice, int32_t count, float* spectrum) {
    if (choice.kernel == nullptr) return;
    const int32_t n = std::min(count, kNuEqualizerFFTSize);
    if (choice.from == nullptr) {
        NuMultiplyFloatVectors(spectrum, spectrum, choice.kernel, n);
        return;
    }
    const float a = choice.share;
    const float* to = choice.kernel;
    const float* from = choice.from;
    for (int32_t i = 0; i < n; ++i) spectrum[i] = spectrum[i] * (from[i] + a * (to[i] - from[i]));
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
    : states(kSectionCapacity), fft(new FFTProcessorType()), overlap(new OverlapPhaseProcessorType()),
      block(new float[kOverlapFront]), earlier(new float[kOverlapFront]()), frameOld(new float[2 * kOverlapFront]()),
      framePrevious(new float[2 * kOverlapFront]()), blockNew(new float[kOverlapFront]()) {
    job.sections.reset(new NuBiquadSection[kSectionCapacity]);
    job.keys.reset(new int32_t[kSectionCapacity]());
    job.followed.reset(new NuBiquadSection[kSectionCapacity]);
    ZeroFloats(block.get(), kOverlapFront);
}

template <int N, int Z>
NuEqualizerProcessor<N, 1, Z>::ChannelState::~ChannelState() {
    fft.reset();
    overlap.reset();
    wet.Free();
    dry.Free();
    input.Free();
    aligned.Free();
    later.Free();
    depths.Free();
    levels.Free();
}

// --- Construction ------------------------------------------------------------

template <int N, int Z>
NuEqualizerProcessor<N, 1, Z>::NuEqualizerProcessor()
    : fftWorkspace_(new NuAudioFFTWorkspace()),
      kernel_(new NuEqualizerKernel(kSectionCapacity, kGroupCount, kMaxGroupSections)),
      blendFrom_(new float[kNuEqualizerFFTSize]()), blendSpare_(new float[kNuEqualizerFFTSize]()) {
    phaseWindow.type = kNuSignalWindowHann;
    phaseWindow.length = 0;
    std::fill(frameAt_, frameAt_ + kShareRing, int64_t{-1});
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
    NuLocker guard(this->lockPointer, kNuWaitForever);
    PrepareFiltersLocked();
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::PrepareFiltersLocked() {
    if (this->mode == 0 && dryWet >= 0.0f) this->depth = dryWet;
    Base::RecomputeFilters();
    this->automationAdapter.NoteFiltersRebuilt();
    // The band graph reads the copy without a lock, to find the lock it takes.
    NuStoreRelaxed(this->bandGraphLock, this->lockPointer);

    int32_t first = 0;
    int32_t last = -1;
    const int32_t bandCount = BuildListOne(this->BandExpansion(false), OwnListBands(), this->sections, sectionKeys,
                                           this->sectionCount, groupStart_, groupCount_, &first, &last);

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
                                       this->sampleRate, Base::kQMax)) {
                sectionCount2 = 1;
                sectionKeys2[0] = kNuListenSectionKey;
            }
        } else {
            for (int32_t b = first; b <= last && b < bandCount; ++b) {
                const BandPoint& band = this->bands[b];
                if (band.enabled) this->AddBandSections(band, b, sections2, sectionCount2, true, sectionKeys2);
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
            sectionKeys2[sectionCount2] = kNuAntiAliasSectionKey;
            ++sectionCount2;
        }
        break;
    }
    case 2:
        RequestKernel();
        break;
    default:
        break;
    }
    for (int32_t c = 0; c < initializedChannels_; ++c) PrimeSectionStates(*channels_[c]);
    this->graphRefresh = 1;
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::RequestKernel() {
    // Evaluated by the worker, else by the first spectrum (or reader) that needs it.
    kernel_->Request(
        KernelSource(this->sections, this->sectionCount, groupStart_, groupCount_, this->depth, this->sampleRate, fftSize));
    NoteRequestLevel();
    if (eagerKernel_) {
        FinishPendingFrames();
        KeepSoundingKernel();
        BuildKernelEager(kernel_->GetPlaying());
        kernel_->MarkCurrent();
    }
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::SetGainLevel(float level) {
    if (SameBits(level, gainLevel_)) return;
    gainLevel_ = level;
    // Mode 2's newest kernel is made again with it; mode 1's next block takes it.
    if (this->mode == 2) RequestKernel();
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::NoteRequestLevel() noexcept {
    if (SameBits(levelFrom_[levelCount_ - 1].level, gainLevel_)) return;
    if (levelCount_ == kLevelHistory) {
        std::copy(levelFrom_ + 1, levelFrom_ + kLevelHistory, levelFrom_);
        --levelCount_;
    }
    levelFrom_[levelCount_++] = {kernel_->GetRequestedGeneration(), gainLevel_};
}

template <int N, int Z>
float NuEqualizerProcessor<N, 1, Z>::LevelOfGeneration(int64_t generation) const noexcept {
    for (int32_t k = levelCount_ - 1; k >= 0; --k)
        if (levelFrom_[k].generation <= generation) return levelFrom_[k].level;
    return levelFrom_[0].level;
}

template <int N, int Z>
float NuEqualizerProcessor<N, 1, Z>::SettleGainLevel() {
    float level = gainLevel_;
    if (this->mode == 1) {
        // The newest block made (or being made) sets the level, unless its
        // frames are still to be scaled: then it takes its last one's.
        const PhaseJob& first = channels_[0]->job;
        level = first.pending && first.stage < kOverlapAdd ? first.leftLevel : first.level;
        for (int32_t c = 0; c < initializedChannels_; ++c) {
            PhaseJob& job = channels_[c]->job;
            if (job.pending && job.stage < kOverlapAdd) job.level = level;
        }
    } else if (this->mode == 2 && decidedGeneration_ >= 0 && kernel_->IsStale()) {
        // The kernel in play sounds on; the one still to come takes its level.
        level = playingLevel_;
    }
    SetGainLevel(level);
    return level;
}

template <int N, int Z>
typename NuEqualizerProcessor<N, 1, Z>::ListBands NuEqualizerProcessor<N, 1, Z>::OwnListBands() const noexcept {
    ListBands from;
    from.bandCount = std::min<int32_t>(N, this->bands.GetCount());
    from.list = &this->bands;
    from.autoListen = NuLoadRelaxed(this->bandAutoListen) != 0;
    from.autoListenBand = this->autoListenBand;
    from.freeAutoListen = this->freeAutoListen != 0;
    from.freeAutoListenFrequency = this->freeAutoListenFrequency;
    from.freeAutoListenQ = this->freeAutoListenQ;
    return from;
}

template <int N, int Z>
int32_t NuEqualizerProcessor<N, 1, Z>::BuildListOne(const NuBandExpansion& how, const ListBands& from,
                                                    NuBiquadSection* list, int32_t* keys, int32_t& count,
                                                    int32_t* groupStart, int32_t* groupCount, int32_t* firstBand,
                                                    int32_t* lastBand) const {
    count = 0;
    for (int32_t g = 0; g < kGroupCount; ++g) {
        groupStart[g] = 0;
        groupCount[g] = 0;
    }
    const int32_t bandCount = from.bandCount;
    int32_t first = 0;
    int32_t last = bandCount - 1;
    if (from.autoListen && from.autoListenBand >= 0) first = last = std::min(from.autoListenBand, N - 1);
    if (from.freeAutoListen) {
        if (NuDesignListenBandPass(list[0], from.freeAutoListenFrequency, from.freeAutoListenQ, how.sampleRate,
                                   Base::kQMax)) {
            count = 1;
            if (keys != nullptr) keys[0] = kNuListenSectionKey;
            groupCount[0] = 1;
        }
        first = 0;
        last = -1;
    }
    if (firstBand != nullptr) *firstBand = first;
    if (lastBand != nullptr) *lastBand = last;
    for (int32_t b = first; b <= last && b < bandCount; ++b) {
        const BandPoint& band = from.Band(b);
        if (!band.enabled) continue;
        const int32_t start = count;
        this->AddBandSectionsAs(how, band, b, list, count, keys);
        groupStart[b + 1] = start;
        groupCount[b + 1] = count - start;
    }
    return bandCount;
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::PrimeSectionStates(ChannelState& state) noexcept {
    // Mode 1's states follow the list of the block they filter, taken when
    // the block is gathered (StartPhaseJob).
    if (this->mode == 0)
        state.states.Follow(sectionKeys, this->sections, std::min(this->sectionCount, kSectionCapacity), true);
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
        const double g = (static_cast<double>(d) * p + static_cast<double>(1.0f - d)) * gainLevel_;
        kernel[2 * i] = kernel[2 * i + 1] = std::isfinite(g) ? static_cast<float>(std::min(g, kNuKernelCeiling)) : 0.0f;
    }
}

template <int N, int Z>
const float* NuEqualizerProcessor<N, 1, Z>::GetKernel() {
    NuLocker guard(this->lockPointer, kNuWaitForever);
    if (kernel_->IsStale()) FinishPendingFrames();
    return kernel_->MakeCurrent();
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::FinishPendingFrames() {
    for (int32_t c = 0; c < initializedChannels_; ++c) channels_[c]->fft->FinishBlock();
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::ApplyKernel(int32_t count, float* spectrum) {
    if (!this->bandsActive) return;
    NuMultiplyFloatVectors(spectrum, spectrum, kernel_->MakeCurrent(), std::min(count, kNuEqualizerFFTSize));
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::ApplyChannelKernel(FFTProcessorType& fft, int32_t count, float* spectrum) {
    MultiplyByKernel(DecideChannelKernel(fft), count, spectrum);
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::KeepSoundingKernel() {
    // The kernel the frames have now, blended or not, is what a new one
    // is blended in from; a blend under way goes on from it. Made beside
    // the one the frames blend from, which frames of the other channels
    // this block may still take.
    if (decidedGeneration_ < 0 || blendKept_) return;
    blendKept_ = true;
    const float* playing = kernel_->GetPlaying();
    const float* was = blendFrom_.get();
    float* from = blendSpare_.get();
    if (blendLeft_ > 0) {
        const float a = blendShare_;
        for (int32_t i = 0; i < kNuEqualizerFFTSize; ++i) from[i] = was[i] + a * (playing[i] - was[i]);
        blendFromLevel_ = blendFromLevel_ + a * (playingLevel_ - blendFromLevel_);
        blendShare_ = 0.0f;
    } else {
        std::memcpy(from, playing, sizeof(float) * kNuEqualizerFFTSize);
        blendFromLevel_ = playingLevel_;
    }
    blendFrom_.swap(blendSpare_);
}

template <int N, int Z>
typename NuEqualizerProcessor<N, 1, Z>::KernelChoice NuEqualizerProcessor<N, 1, Z>::Blended(const float* kernel,
                                                                                         bool undecided) {
    blendKept_ = false;
    const int64_t generation = kernel_->GetPlayingGeneration();
    if (undecided && decidedGeneration_ < 0) {
        playingLevel_ = LevelOfGeneration(generation);
        return {kernel, nullptr, 1.0f};
    }
    if (generation != decidedGeneration_) {
        playingLevel_ = LevelOfGeneration(generation);
        // A stream's first kernel plays at once: nothing sounded before it.
        if (decidedGeneration_ >= 0) {
            blendShare_ = 0.0f;
            blendLeft_ = kKernelBlendFrames;
        } else {
            blendLeft_ = 0;
        }
        decidedGeneration_ = generation;
    }
    if (blendLeft_ <= 0) return {kernel, nullptr, 1.0f};
    blendShare_ += (1.0f - blendShare_) / static_cast<float>(blendLeft_);
    --blendLeft_;
    return {kernel, blendFrom_.get(), blendShare_};
}

template <int N, int Z>
typename NuEqualizerProcessor<N, 1, Z>::KernelChoice NuEqualizerProcessor<N, 1, Z>::DecideChannelKernel(
    FFTProcessorType& fft) {
    const int64_t frame = fft.frames++;
    const int32_t slot = static_cast<int32_t>(frame % kShareRing);
    // The frames of the block's first channel decide and move a blend on,
    // one step a hop; the other channels' frames come at the same hops and
    // take what they took.
    if (&fft != decider_) {
        if (!this->bandsActive) return {};
        // A hop the first channel had no frame at (a host that left it out).
        if (frameAt_[slot] != frame) return {kernel_->GetPlaying(), nullptr, 1.0f};
        if (kernelAt_[slot] == nullptr) return {};
        return {kernelAt_[slot], blendingAt_[slot] ? fromAt_[slot] : nullptr, shareAt_[slot]};
    }
    frameAt_[slot] = frame;
    const bool first = decisionPending_;
    decisionPending_ = false;
    if (!this->bandsActive) {
        kernelAt_[slot] = nullptr;
        kernel_->PassFrame(fft.GetPosition());
        return {};
    }
    int64_t newestDue = -1;
    if (!kernel_->HasWorker()) {
        // Every frame takes the newest kernel, evaluated here.
        if (kernel_->IsStale()) {
            FinishPendingFrames();
            KeepSoundingKernel();
            kernel_->MakeCurrent();
        }
    } else {
        // The newest kernel due at this frame's end, as the blocks sent them.
        const int32_t landing = kernel_->Landing(fft.GetPosition(), offline, &newestDue);
        if (landing >= 0) {
            FinishPendingFrames();
            KeepSoundingKernel();
            // At a later frame of the block the other channels' frames of
            // the earlier ones, still to come, keep the kernel they had.
            kernel_->PutIntoPlay(landing, !first);
        }
    }
    // Within the stream's first frame length its frames hold only part of
    // it: there, until the kernel due at the first frame that lands one
    // (or a newer one) is in play, the frames leave the stream's first
    // kernel undecided, as the stream's first frame does.
    if (frame > 0 && decidedGeneration_ < 0 && firstDue_ < 0 && newestDue >= 0) {
        firstDue_ = newestDue;
        kernel_->Favour(firstDue_);
    }
    const bool undecided =
        frame == 0 || (frame + 1 < kFramesPerWindow && kernel_->GetPlayingGeneration() < firstDue_);
    const KernelChoice choice = Blended(kernel_->GetPlaying(), undecided);
    if (!undecided && firstDue_ >= 0) {
        firstDue_ = -1;
        kernel_->Favour(-1);
    }
    kernelAt_[slot] = choice.kernel;
    fromAt_[slot] = choice.from;
    shareAt_[slot] = choice.share;
    blendingAt_[slot] = choice.from != nullptr;
    // The Gain level this frame is made at, and for how many frames it has held.
    const float level =
        choice.from != nullptr ? blendFromLevel_ + choice.share * (playingLevel_ - blendFromLevel_) : playingLevel_;
    framesAtLevel_ = SameBits(level, frameLevel_) ? std::min(framesAtLevel_ + 1, kFramesPerWindow) : 0;
    frameLevel_ = level;
    return choice;
}

// --- Mode 1 frame -------------------------------------------------------------

template <int N, int Z>
bool NuEqualizerProcessor<N, 1, Z>::FrameFits(int32_t length) const noexcept {
    const int32_t F = fadeLength;
    return F > 0 && phaseWindow.length >= 2 * F && phaseWindow.samples.GetSize() >= 2 * F && length >= 2 * F;
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::FadeFrameEdges(float* frame, int32_t length, int32_t from, int32_t to) {
    const int32_t F = fadeLength;
    const float* W = phaseWindow.GetData();
    ZeroFloats(frame + from, to - from);
    for (int32_t i = from; i < to; ++i) frame[F + i] = frame[F + i] * W[i];
    float* tail = frame + (length - F);
    for (int32_t i = from; i < to; ++i) tail[i] = tail[i] * W[F + i];
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::FadeFrameFront(float* frame) {
    // The part of the backward response that ran into the leading silence.
    const float* W = phaseWindow.GetData();
    for (int32_t i = 0; i < fadeLength; ++i) frame[i] = frame[i] * W[i];
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::ProcessFrame(float* frame, int32_t length) {
    ProcessFrameWith(sections2, this->bandsActive ? std::min(sectionCount2, kSectionCapacity) : 0, frame, length);
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::ProcessFrameWith(const NuBiquadSection* sections, int32_t count, float* frame,
                                                     int32_t length) {
    if (!FrameFits(length)) return;
    FadeFrameEdges(frame, length, 0, fadeLength);
    NuBackwardPass pass;
    for (int32_t k = 0; k < count; k += pass.count) {
        BeginBackwardGroup(pass, sections, k, count, length);
        pass.Run(frame, length, pass.StepCount(length));
    }
    FadeFrameFront(frame);
}

// --- Mode 1 in slices ----------------------------------------------------------

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::StartPhaseJob(ChannelState& state, int32_t blockLength) {
    PhaseJob& job = state.job;
    if (job.pending) AdvancePhaseJob(state, true);
    OverlapPhaseProcessorType& overlap = *state.overlap;
    const int32_t front = overlap.GetFront();
    const int32_t length = front + blockLength;
    // The sizes the overlap-add keeps for these margins, in the memory
    // InitChannel reserved; after a margin change or released buffers they
    // are made anew, silent, as the base's own block would.
    overlap.PrepareBuffers(blockLength);

    job.framed = FrameFits(length);
    job.active = this->bandsActive != 0;
    job.leftDepth = job.depth;
    job.depth = this->depth;
    job.leftLevel = job.level;
    job.level = gainLevel_;
    job.sectionCount = job.active ? std::min(sectionCount2, kSectionCapacity) : 0;
    for (int32_t i = 0; i < job.sectionCount; ++i) {
        job.sections[i] = sections2[i];
        job.keys[i] = sectionKeys2[i];
    }
    // The frames cross from the last block's sections to these over the
    // block's last fadeLength samples; the forward pass crossfades to them
    // around the middle of that.
    job.depthAt = job.framed ? DepthSwitchAt(blockLength) : 0;
    job.switchAt = job.framed ? ForwardSwitchAt(blockLength) : 0;
    job.forwardAt = 0;
    // Made twice where the forward pass would jump, and its rerun over the
    // block up to the switch can be done within the block.
    const bool jumps = job.switchAt > 0 && state.states.IsJump(job.keys.get(), job.sections.get(), job.sectionCount);
    job.twice = job.framed && jumps &&
                state.states.WouldJump(job.keys.get(), job.sections.get(), job.sectionCount) &&
                state.states.CanRerun(job.sectionCount, job.switchAt, blockLength - job.switchAt);
    job.frameOf = 0;

    job.jumps = jumps;
    job.silent = false;
    job.stage = kGather;
    job.group = 0;
    job.piece = 0;
    job.pending = true;
    job.spacing = PhaseSliceSpacing();
    job.slices = kNuEqualizerSlack / job.spacing;
    const int64_t work = RemainingPhaseWork(state);
    job.share = (work + job.slices - 1) / job.slices;
    job.credit = 0;
    job.done = 0;
    job.gatheredAt = state.position;
    job.nextSlice = 0;
}

template <int N, int Z>
int64_t NuEqualizerProcessor<N, 1, Z>::RemainingPhaseWork(const ChannelState& state) const noexcept {
    // What is left of the job in work units, from the stage it is at, with
    // the band states' rerun and crossfade as they stand now: a rerun under
    // way or a jump at the switch runs beside the forward pass for every
    // sample it processes, which no fixed plan made at the gathering knows.
    const PhaseJob& job = state.job;
    if (!job.pending) return 0;
    const OverlapPhaseProcessorType& overlap = *state.overlap;
    const int32_t front = overlap.GetFront();
    const int32_t blockLength = fftSize - overlap.GetBack() - front;
    const int32_t length = front + blockLength;
    const int64_t frames = job.twice ? 3 : 1;
    const int32_t stage = job.stage;
    const auto samplesLeft = [&](int32_t stageOf, int32_t total) -> int64_t {
        if (stage > stageOf) return 0;
        if (stage < stageOf) return total;
        return std::max<int64_t>(0, total - static_cast<int64_t>(job.piece) * kPhaseChunk);
    };
    int64_t work = kGatherCost * frames * samplesLeft(kGather, blockLength);
    if (job.framed) {
        work += kEdgeFadeCost * frames * samplesLeft(kEdgeFades, fadeLength);
        if (stage <= kBackward) {
            const bool sse2 = NuHasSSE2();
            // The frames still to pass backward, each through its list.
            const auto pass = [&](int32_t count, int32_t fromGroup, int32_t doneSteps) {
                int64_t w = 0;
                for (int32_t k = fromGroup; k < count;) {
                    const int32_t g = BackwardGroupSize(k, count, length, sse2);
                    w += BackwardStepCost(g) * (length + g - 1 - (k == fromGroup ? doneSteps : 0));
                    k += g;
                }
                return std::max<int64_t>(w, 0);
            };
            const int32_t lists[3] = {job.sectionCount, job.followedCount, job.sectionCount};
            const int32_t firstFrame = stage == kBackward ? job.frameOf : 0;
            for (int32_t f = firstFrame; f < (job.twice ? 3 : 1); ++f) {
                const bool current = stage == kBackward && f == job.frameOf;
                work += pass(lists[f], current ? job.group : 0,
                             current && job.group < lists[f] ? job.pass.step : 0);
            }
        }
    }
    work += kOverlapAddCost * (job.twice ? 2 : 1) * samplesLeft(kOverlapAdd, blockLength);
    if (stage <= kForward) {
        // Before the switch the list that sounds runs as it does now; after
        // it this block's (beside the old one over a crossfade), and a
        // rerun goes on at its rate, or a jump's starts.
        const NuBandSectionStates& states = state.states;
        const int32_t at = stage == kForward ? job.forwardAt : 0;
        const bool switched = stage == kForward && job.forwardAt > job.switchAt;
        const int64_t before = std::max(0, job.switchAt - at);
        const int64_t after = blockLength - std::max(at, job.switchAt);
        int64_t forward = states.GetLoad() * before;
        if (switched) {
            forward += states.GetLoad() * after;
        } else {
            const int64_t rerun = job.jumps ? std::max(states.GetRerunRate(), states.RerunRateFor(job.sectionCount, 0))
                                            : states.GetRerunRate();
            const int64_t fade = std::min<int64_t>(after, NuBandSectionStates::FadeLengthAt(this->sampleRate));
            forward += (job.sectionCount + rerun) * after + static_cast<int64_t>(states.GetCount()) * fade;
        }
        work += kForwardCost * forward;
    }
    work += kDeliverCost * samplesLeft(kDeliver, blockLength);
    return work;
}

template <int N, int Z>
int32_t NuEqualizerProcessor<N, 1, Z>::DepthSwitchAt(int32_t blockLength) const noexcept {
    return std::min(std::max(blockLength - fadeLength / 2, 0), blockLength - 1);
}

template <int N, int Z>
int32_t NuEqualizerProcessor<N, 1, Z>::ForwardSwitchAt(int32_t blockLength) const noexcept {
    return std::max(DepthSwitchAt(blockLength) - NuBandSectionStates::FadeLengthAt(this->sampleRate) / 2, 0);
}

template <int N, int Z>
int32_t NuEqualizerProcessor<N, 1, Z>::GetBandSwitchOffset() const noexcept {
    if (this->mode != 1) return 0;
    const int32_t blockLength = fftSize - overlapLength;
    if (blockLength <= 0 || blockLength > kMaxBandSwitchOffset || !FrameFits(fftSize)) return 0;
    return ForwardSwitchAt(blockLength);
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::DropPhaseJob(ChannelState& state) {
    PhaseJob& job = state.job;
    if (!job.pending) return;
    const int32_t blockLength = fftSize - state.overlap->GetBack() - state.overlap->GetFront();
    // The block's input still queued goes, and its output is silence.
    if (job.stage == kGather)
        for (int32_t left = std::min(blockLength - job.piece * kPhaseChunk, state.input.GetCount()); left > 0;) {
            const int32_t m = std::min(left, scratch.GetSize());
            if (m <= 0) break;
            state.input.Pop(scratch.GetData(), m);
            left -= m;
        }
    const int32_t delivered = job.stage == kDeliver ? job.piece * kPhaseChunk : 0;
    state.wet.PushZeros(blockLength - delivered);
    PushDepth(state, job.depth, blockLength - delivered);
    PushLevels(state, job.level, job.level, 0, 0, blockLength - delivered);
    job.pending = false;
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::AdvancePhaseJob(ChannelState& state, bool all) {
    PhaseJob& job = state.job;
    OverlapPhaseProcessorType& overlap = *state.overlap;
    const int32_t front = overlap.GetFront();
    const int32_t blockLength = fftSize - overlap.GetBack() - front;
    const int32_t length = front + blockLength;
    float* frame = overlap.GetWork().GetData();
    float* history = overlap.GetHistory().GetData();
    float* tail = overlap.GetTail().GetData();
    float* block = state.block.get();
    float* earlier = state.earlier.get();
    float* old = state.frameOld.get();
    float* previous = state.framePrevious.get();
    const size_t bytes = sizeof(float);
    // Each slice takes an even share of what is left over the slices left,
    // so that work the plan did not see is spread over them too instead of
    // falling into the last one.
    const int32_t slicesLeft = std::max(job.slices - job.nextSlice, 1);
    job.share = (RemainingPhaseWork(state) + slicesLeft - 1) / slicesLeft;
    job.credit = std::min<int64_t>(job.credit, 0) + job.share;
    const int64_t credit = job.credit;
    while (job.pending && (all || job.credit > 0)) {
        const int32_t start = job.piece * kPhaseChunk;
        const int32_t m = std::min(kPhaseChunk, blockLength - start);
        switch (job.stage) {
        case kGather:
            if (state.historySilent) {
                // Input from before a restart: silence, as after a start.
                if (job.twice) {
                    ZeroFloats(previous + start, m);
                    ZeroFloats(previous + front + start, m);
                }
                ZeroFloats(earlier + start, m);
                ZeroFloats(frame + start, m);
            } else {
                // The last frame as it was (the block before the last one's
                // input, then the last one's), for a block made twice.
                if (job.twice) {
                    std::memcpy(previous + start, earlier + start, bytes * static_cast<size_t>(m));
                    std::memcpy(previous + front + start, history + start, bytes * static_cast<size_t>(m));
                }
                std::memcpy(earlier + start, history + start, bytes * static_cast<size_t>(m));
                // The frame: the previous block's input, then this block's.
                std::memcpy(frame + start, history + start, bytes * static_cast<size_t>(m));
            }
            state.input.Pop(frame + front + start, m);
            std::memcpy(history + start, frame + front + start, bytes * static_cast<size_t>(m));
            if (job.twice) {
                std::memcpy(old + start, frame + start, bytes * static_cast<size_t>(m));
                std::memcpy(old + front + start, frame + front + start, bytes * static_cast<size_t>(m));
            }
            job.credit -= kGatherCost * m * (job.twice ? 3 : 1);
            if (start + m >= blockLength) {
                job.stage = kEdgeFades;
                job.piece = 0;
                state.historySilent = false;
            } else {
                ++job.piece;
            }
            break;
        case kEdgeFades: {
            const int32_t to = std::min(start + kPhaseChunk, fadeLength);
            if (job.framed && start < to) {
                FadeFrameEdges(frame, length, start, to);
                if (job.twice) {
                    FadeFrameEdges(old, length, start, to);
                    FadeFrameEdges(previous, length, start, to);
                }
                job.credit -= kEdgeFadeCost * (to - start) * (job.twice ? 3 : 1);
            }
            if (job.framed && to < fadeLength) {
                ++job.piece;
                break;
            }
            job.stage = kBackward;
            job.piece = 0;
            job.group = 0;
            job.frameOf = 0;
            if (job.framed && job.sectionCount > 0)
                BeginBackwardGroup(job.pass, job.sections.get(), 0, job.sectionCount, length);
            break;
        }
        case kBackward: {
            NuBackwardPass& pass = job.pass;
            // This frame through the block's list; for a block made twice,
            // then through the last list, and the last frame through the
            // block's list.
            const NuBiquadSection* list = job.frameOf == 1 ? job.followed.get() : job.sections.get();
            const int32_t count = job.frameOf == 1 ? job.followedCount : job.sectionCount;
            float* on = job.frameOf == 0 ? frame : job.frameOf == 1 ? old : previous;
            if (!job.framed || job.group >= count) {
                if (job.framed && job.twice && job.frameOf < 2) {
                    ++job.frameOf;
                    job.group = 0;
                    const NuBiquadSection* next = job.frameOf == 1 ? job.followed.get() : job.sections.get();
                    const int32_t nextCount = job.frameOf == 1 ? job.followedCount : job.sectionCount;
                    if (nextCount > 0) BeginBackwardGroup(pass, next, 0, nextCount, length);
                    break;
                }
                job.stage = kOverlapAdd;
                break;
            }
            if (pass.Done(length)) {
                job.group += pass.count;
                if (job.group < count) BeginBackwardGroup(pass, list, job.group, count, length);
                break;
            }
            const int64_t stepCost = BackwardStepCost(pass.count);
            int32_t until = pass.StepCount(length);
            if (!all) {
                const int64_t steps = std::max<int64_t>(1, (job.credit + stepCost - 1) / stepCost);
                until = static_cast<int32_t>(std::min<int64_t>(until, pass.step + steps));
            }
            job.credit -= static_cast<int64_t>(until - pass.step) * stepCost;
            pass.Run(on, length, until);
            break;
        }
        case kOverlapAdd: {
            // The part of the backward response that ran into the leading
            // silence is faded in; then the carried tail plus the frame's
            // front, and the frame's back half is carried to the next block.
            if (job.framed && start < fadeLength) {
                const float* W = phaseWindow.GetData();
                for (float* f : {frame, job.twice ? old : nullptr, job.twice ? previous : nullptr})
                    if (f != nullptr)
                        for (int32_t i = start; i < std::min(start + m, fadeLength); ++i) f[i] = f[i] * W[i];
            }
            // Each frame at the gain level of the list that made it: the
            // last block's carried tail has its own.
            if (!SameBits(job.level, 1.0f)) {
                NuKernelMultiplyConstTo(frame + start, frame + start, m, job.level);
                NuKernelMultiplyConstTo(frame + blockLength + start, frame + blockLength + start, m, job.level);
                if (job.twice) NuKernelMultiplyConstTo(previous + blockLength + start, previous + blockLength + start, m, job.level);
            }
            if (job.twice && !SameBits(job.leftLevel, 1.0f)) NuKernelMultiplyConstTo(old + start, old + start, m, job.leftLevel);
            // A tail carried from before a restart is silence.
            const float* carried = state.tailSilent ? nullptr : tail;
            if (job.twice) {
                // The block as the last list makes it, and as this one does.
                float* made = state.blockNew.get();
                for (int32_t i = start; i < start + m; ++i) block[i] = (carried != nullptr ? carried[i] : 0.0f) + old[i];
                for (int32_t i = start; i < start + m; ++i) made[i] = previous[blockLength + i] + frame[i];
            } else if (carried != nullptr) {
                for (int32_t i = start; i < start + m; ++i) block[i] = carried[i] + frame[i];
            } else {
                std::memcpy(block + start, frame + start, bytes * static_cast<size_t>(m));
            }
            std::memcpy(tail + start, frame + blockLength + start, bytes * static_cast<size_t>(m));
            job.credit -= kOverlapAddCost * m * (job.twice ? 2 : 1);
            if (start + m >= blockLength) {
                job.stage = kForward;
                job.piece = 0;
                state.tailSilent = false;
            } else {
                ++job.piece;
            }
            break;
        }
        case kForward: {
            // The forward pass follows the block's sections at switchAt, a
            // jump crossfaded and a small move glided as in mode 0; an empty
            // list runs too, to keep the recent input a rerun needs.
            if (job.forwardAt == job.switchAt) {
                if (job.twice)
                    state.states.FollowOwnInput(job.keys.get(), job.sections.get(), job.sectionCount,
                                                state.blockNew.get(), job.switchAt);
                else
                    state.states.Follow(job.keys.get(), job.sections.get(), job.sectionCount, true);
                std::swap(job.sections, job.followed);
                job.followedCount = job.sectionCount;
            }
            // The pass goes as far as the slice's credit reaches, at the
            // load the states run at now; what it ran is what it cost.
            const int64_t load = std::max<int64_t>(state.states.GetLoad(), 1);
            const int32_t end = job.forwardAt < job.switchAt ? job.switchAt : blockLength;
            const int64_t reach = all ? kForwardPieceWork / load : (job.credit + kForwardCost * load - 1) / (kForwardCost * load);
            const int64_t least = std::max<int64_t>(kMinForwardPieceWork / load, kMinForwardPiece);
            const int32_t k = static_cast<int32_t>(std::min<int64_t>(
                end - job.forwardAt, std::max<int64_t>(std::min<int64_t>(reach, kForwardPieceWork / load), least)));
            // After the switch a block made twice goes on as this list makes
            // it; the last list sounds on over the crossfade as it made it.
            const bool own = job.twice && job.forwardAt >= job.switchAt;
            const int64_t worked = state.states.GetWork();
            state.states.Process(job.followed.get(), job.followedCount,
                                 own ? state.blockNew.get() + job.forwardAt : block + job.forwardAt,
                                 block + job.forwardAt, k, own ? block + job.forwardAt : nullptr);
            job.credit -= kForwardCost * std::max<int64_t>(state.states.GetWork() - worked, k);
            job.forwardAt += k;
            if (job.forwardAt >= blockLength) {
                job.stage = kDeliver;
                job.piece = 0;
            }
            break;
        }
        default:
            if (job.silent) {
                state.wet.PushZeros(m);
            } else {
                // A block the filters ran away in is silence, and they start
                // again from rest for the next one.
                if (!NuSamplesWithin(block + start, m, kNuRunawayLevel)) {
                    ZeroFloats(block + start, blockLength - start);
                    RestartPhaseFilters(state);
                }
                state.wet.Push(block + start, m);
            }
            PushDepths(state, job.leftDepth, job.depth, start, job.depthAt, m);
            PushLevels(state, job.leftLevel, job.level, start, blockLength, m);
            job.credit -= kDeliverCost * m;
            if (start + m >= blockLength)
                job.pending = false;
            else
                ++job.piece;
            break;
        }
    }
    job.done += credit - job.credit;
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::RunDuePhaseSlices(ChannelState& state) {
    PhaseJob& job = state.job;
    while (job.pending && job.gatheredAt + static_cast<int64_t>(job.nextSlice + 1) * job.spacing <= state.position) {
        const bool last = job.nextSlice + 1 >= job.slices;
        AdvancePhaseJob(state, last);
        ++job.nextSlice;
    }
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::ProcessPhasePiece(ChannelState& state, const float* input, float* output,
                                                      int32_t n) {
    OverlapPhaseProcessorType& overlap = *state.overlap;
    const int32_t B = fftSize - overlap.GetBack() - overlap.GetFront();
    if (B <= 0 || B > kOverlapFront || overlap.GetBack() != 0) return;
    for (int32_t done = 0; done < n;) {
        RunDuePhaseSlices(state);
        if (!state.job.pending && state.input.GetCount() >= B) {
            StartPhaseJob(state, B);
            continue;
        }
        // Up to the next slice or the next gathered block, so that each
        // happens at its own sample whatever the call lengths.
        int64_t m = n - done;
        if (state.input.GetCount() < B) m = std::min<int64_t>(m, B - state.input.GetCount());
        if (state.job.pending)
            m = std::min<int64_t>(m, state.job.gatheredAt +
                                         static_cast<int64_t>(state.job.nextSlice + 1) * state.job.spacing -
                                         state.position);
        const int32_t k = static_cast<int32_t>(std::max<int64_t>(1, m));
        state.input.Push(input + done, k);
        state.position += k;
        done += k;
    }
    // The slices only add to the wet queue, so the piece's output is mixed
    // once after them, the same samples as mixed between them.
    MixPhaseOutput(state, input, output, n);
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::PushDepth(ChannelState& state, float depth, int32_t n) {
    PushValue(state.depths, depth, n);
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::PushDepths(ChannelState& state, float from, float to, int32_t start,
                                               int32_t depthAt, int32_t n) {
    // Samples start.. of a block: the last block's depth, then a raised
    // cosine to this one's over a band crossfade's time centred on depthAt,
    // the samples over which the forward pass crossfades to the block's
    // bands. A host that hands the move to a call of one sample thus hears
    // it over as long.
    if (SameBits(from, to)) {
        PushValue(state.depths, to, n);
        return;
    }
    const int32_t length = NuBandSectionStates::FadeLengthAt(this->sampleRate);
    const int32_t rampAt = std::max(depthAt - length / 2, 0);
    const double w = 0.5 * kTwoPi / length;
    // The cosine turned on a sample at a time from each piece's first.
    const double c1 = std::cos(w), s1 = std::sin(w);
    float* values = scratch.GetData() + 2 * kNuEqualizerMaxPiece;
    for (int32_t done = 0; done < n;) {
        const int32_t m = std::min(n - done, kNuEqualizerMaxPiece);
        const int32_t k0 = start + done - rampAt;
        double c = std::cos(w * (k0 + 1)), s = std::sin(w * (k0 + 1));
        for (int32_t i = 0; i < m; ++i) {
            const int32_t k = k0 + i;
            values[i] = k < 0             ? from
                        : k >= length - 1 ? to
                                          : from + (to - from) * static_cast<float>(0.5 - 0.5 * c);
            const double next = c * c1 - s * s1;
            s = s * c1 + c * s1;
            c = next;
        }
        state.depths.Push(values, m);
        done += m;
    }
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::PushValue(NuArrayQueue<float>& queue, float value, int32_t n) {
    float* values = scratch.GetData() + 2 * kNuEqualizerMaxPiece;
    for (int32_t done = 0; done < n;) {
        const int32_t m = std::min(n - done, kNuEqualizerMaxPiece);
        for (int32_t i = 0; i < m; ++i) values[i] = value;
        queue.Push(values, m);
        done += m;
    }
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::PushLevels(ChannelState& state, float from, float to, int32_t start,
                                               int32_t blockLength, int32_t n) {
    // Samples start.. of a block: the last level, then a ramp to this one
    // over the frames' crossing (the block's last fadeLength samples).
    if (SameBits(from, to)) {
        PushValue(state.levels, to, n);
        return;
    }
    float* values = scratch.GetData() + 2 * kNuEqualizerMaxPiece;
    const int32_t crossing = blockLength - fadeLength;
    for (int32_t done = 0; done < n;) {
        const int32_t m = std::min(n - done, kNuEqualizerMaxPiece);
        for (int32_t i = 0; i < m; ++i) {
            const int32_t at = start + done + i;
            values[i] = at >= blockLength ? to
                        : at < crossing   ? from
                                          : from + (to - from) * static_cast<float>(at - crossing + 1) /
                                                                 static_cast<float>(fadeLength);
        }
        state.levels.Push(values, m);
        done += m;
    }
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::MixPhaseOutput(ChannelState& state, const float* input, float* output,
                                                   int32_t n) {
    float* wet = scratch.GetData();
    float* dry = wet + kNuEqualizerMaxPiece;
    float* depths = dry + kNuEqualizerMaxPiece;
    float* levels = depths + kNuEqualizerMaxPiece;
    // The depths came with the wet samples, a block's with its sections.
    state.depths.Pop(depths, n);
    state.levels.Pop(levels, n);
    state.dry.Push(input, n);
    state.dry.Pop(dry, n);
    state.wet.Pop(wet, n);
    for (int32_t i = 0; i < n;) {
        int32_t j = i + 1;
        while (j < n && SameBits(depths[j], depths[i]) && SameBits(levels[j], levels[i])) ++j;
        const float di = depths[i];
        if (di < 1.0f)
            NuKernelMix2(output + i, dry + i, (1.0f - di) * levels[i], wet + i, di, j - i);
        else
            std::memcpy(output + i, wet + i, sizeof(float) * static_cast<size_t>(j - i));
        i = j;
    }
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
    scratch.Grow(4 * kNuEqualizerMaxPiece);
    kernel_->PrepareTable(this->sampleRate);
    // The frames start afresh, where no request's landing frame falls.
    kernel_->DropRequests();
    std::fill(frameAt_, frameAt_ + kShareRing, int64_t{-1});
    decidedGeneration_ = -1;
    firstDue_ = -1;
    kernel_->Favour(-1);
    blendLeft_ = 0;
    blendKept_ = false;
    for (int32_t c = 0; c < n; ++c) {
        InitChannel(*channels_[c]);
        // The reruns' fixed budget holds for the whole callback.
        channels_[c]->states.ShareRerunBudget(n, this->sampleRate);
        PrimeSectionStates(*channels_[c]);
    }
    // Mode 2's channels do their frames' slices one after another over the
    // hop, each in a window of its own, so that no callback carries every
    // channel's frame work at once; their frames are then under way one at
    // a time and share one workspace, whose memory stays in the cache.
    for (int32_t c = 0; c < n; ++c) {
        channels_[c]->fft->SetWorkspace(fftWorkspace_.get());
        channels_[c]->fft->SetSliceWindow(c, n);
    }
    initializedChannels_ = n;
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::InitChannel(ChannelState& state) {
    // Sized for the rate here, at set-up.
    state.states.Reserve(this->sampleRate);
    InvalidateSectionStates(state);

    FFTProcessorType& fft = *state.fft;
    if (fft.GetBlockSize() != fftSize) {
        fft.SetBlockSize(fftSize);
        fft.Prepare();
    }
    float none = 0.0f;
    fft.Process(&none, &none, 0); // sets the transform up now
    fft.equalizer = this;
    fft.choice = KernelChoice{};
    fft.frames = 0;
    fft.SetSlack(kNuEqualizerSlack);
    // Mode 2 plays the input from the set-up on at once, as after a
    // restart, instead of rising over a block's length.
    fft.ResetOnSilence();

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
    ZeroFloats(state.earlier.get(), kOverlapFront);
    state.historySilent = false;
    state.tailSilent = false;

    // A block whose work is dropped still owes the wet queue its samples.
    DropPhaseJob(state);
    ZeroFloats(state.block.get(), kOverlapFront);
    ReserveQueue(state.input);
    ReserveQueue(state.aligned);
    ReserveQueue(state.wet);
    ReserveQueue(state.dry);
    ReserveQueue(state.later);
    ReserveQueue(state.depths);
    ReserveQueue(state.levels);
    FillLevels(state);
    // Every mode's start, here at set-up where no block waits for it: the
    // channel runs the current mode from it, whatever it ran before or sat
    // out since.
    for (int32_t m = 0; m < 2; ++m) {
        MarkStale(state, m);
        int64_t all = kWhole;
        MakeFresh(state, m, all);
    }
    state.runningMode = this->mode;
}

template <int N, int Z>
int32_t NuEqualizerProcessor<N, 1, Z>::FreshItemsOf(ChannelState& state, int32_t mode, FreshItem* items) const noexcept {
    int32_t k = 0;
    const auto queue = [&](NuArrayQueue<float>& q, int32_t count, bool level = false) {
        items[k++] = FreshItem{&q, nullptr, count, level};
    };
    const auto buffer = [&](float* data, int32_t count) { items[k++] = FreshItem{nullptr, data, count, false}; };
    if (mode == 0) {
        queue(state.aligned, fftSize);
        queue(state.later, kNuEqualizerSlack);
    } else if (mode == 1) {
        OverlapPhaseProcessorType& overlap = *state.overlap;
        queue(state.input, fftSize - overlap.GetBack() - overlap.GetFront());
        queue(state.wet, kNuEqualizerSlack);
        queue(state.dry, fftSize + kNuEqualizerSlack);
        queue(state.depths, kNuEqualizerSlack);
        // Item kLevelsItem, which KeepModesReady makes again alone.
        queue(state.levels, kNuEqualizerSlack, true);
        buffer(overlap.GetTail().GetData(), overlap.GetTail().GetSize());
        buffer(overlap.GetHistory().GetData(), overlap.GetHistory().GetSize());
        buffer(overlap.GetWork().GetData(), overlap.GetWork().GetSize());
        buffer(state.earlier.get(), kOverlapFront);
    }
    return k;
}

template <int N, int Z>
bool NuEqualizerProcessor<N, 1, Z>::MakeFresh(ChannelState& state, int32_t mode, int64_t& budget) {
    if (mode < 0 || mode > 1) return true;
    Freshness& f = state.fresh[mode];
    if (f.done) return true;
    FreshItem items[kFreshItems];
    int32_t count = FreshItemsOf(state, mode, items);
    if (f.levelsOnly) count = std::min(count, kLevelsItem + 1);
    while (f.item < count && budget > 0) {
        const FreshItem& it = items[f.item];
        const int32_t k = static_cast<int32_t>(std::min<int64_t>(budget, std::max(it.count - f.filled, 0)));
        if (it.queue != nullptr) {
            if (f.filled == 0) it.queue->Clear();
            if (!it.level) {
                it.queue->PushZeros(k);
            } else {
                if (f.filled == 0) {
                    f.level = gainLevel_;
                    f.mixedLevel = false;
                } else if (!SameBits(f.level, gainLevel_)) {
                    f.mixedLevel = true;
                }
                PushValue(*it.queue, gainLevel_, k);
            }
        } else {
            ZeroFloats(it.buffer + f.filled, k);
        }
        f.filled += k;
        budget -= k;
        if (f.filled >= it.count) {
            ++f.item;
            f.filled = 0;
        }
    }
    f.done = f.item >= count;
    if (f.done) f.levelsOnly = false;
    return f.done;
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::MarkStale(ChannelState& state, int32_t mode) noexcept {
    if (mode >= 0 && mode < 2) state.fresh[mode] = Freshness{};
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::EnterMode(ChannelState& state) {
    // A mode entered again starts afresh too: its queues as they stand are not its start.
    if (state.runningMode >= 0) MarkStale(state, state.runningMode);
    int64_t all = kWhole;
    MakeFresh(state, this->mode, all);
    modeStartWrites_ += kWhole - all;
    state.runningMode = this->mode;
    if (this->mode == 1 && !LevelsFit(state.fresh[1])) {
        // The dry part's level is the one of the switch (a Gain changed in
        // the switch's own block).
        state.levels.Clear();
        PushValue(state.levels, gainLevel_, kNuEqualizerSlack);
        modeStartWrites_ += kNuEqualizerSlack;
    }
}

template <int N, int Z>
bool NuEqualizerProcessor<N, 1, Z>::IsModeReady(int32_t mode) const noexcept {
    if (mode < 0 || mode > 1) return true;
    // Mode 1's levels made at another Gain do not hold a switch back: a
    // Gain that moves in every block would hold it for ever. The blocks
    // make them again meanwhile; what they have not, the switch writes.
    for (int32_t c = 0; c < initializedChannels_; ++c)
        if (channels_[c]->runningMode != mode && !channels_[c]->fresh[mode].done) return false;
    return true;
}

template <int N, int Z>
bool NuEqualizerProcessor<N, 1, Z>::LevelsFit(const Freshness& f) const noexcept {
    return !f.mixedLevel && SameBits(f.level, gainLevel_);
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::MakeModeReady(int32_t mode) {
    for (int32_t c = 0; c < initializedChannels_; ++c) {
        if (channels_[c]->runningMode == mode) continue;
        int64_t all = kWhole;
        MakeFresh(*channels_[c], mode, all);
    }
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::KeepModesReady(int32_t n) {
    // A few memory passes of the block's length, far below its own work.
    const int64_t step = std::max<int64_t>(16 * static_cast<int64_t>(std::max(n, 0)), 8192);
    for (int32_t c = 0; c < initializedChannels_; ++c) {
        ChannelState& state = *channels_[c];
        // Mode 1's dry levels made at another Gain are made again here, so
        // that the switch into it writes none of them.
        Freshness& phase = state.fresh[1];
        if (state.runningMode != 1 && phase.done && !LevelsFit(phase)) {
            phase.done = false;
            phase.item = kLevelsItem;
            phase.filled = 0;
            phase.levelsOnly = true;
        }
        int64_t budget = step;
        for (int32_t m = 0; m < 2 && budget > 0; ++m)
            if (m != state.runningMode) MakeFresh(state, m, budget);
    }
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::InvalidateSectionStates(ChannelState& state) noexcept {
    state.states.Clear();
    // The first block after it has no bands before its own to cross from.
    state.job.followedCount = 0;
    state.job.depth = this->depth;
    state.job.level = gainLevel_;
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::FillLevels(ChannelState& state) {
    // As many levels as queued, each the current one (the dry part before
    // any block sounds at it).
    const int32_t count = state.levels.GetCount();
    state.levels.Clear();
    PushValue(state.levels, gainLevel_, count);
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::ZeroQueue(NuArrayQueue<float>& queue) {
    // The same count of silence, in the memory the queue has.
    const int32_t count = queue.GetCount();
    queue.Clear();
    queue.PushZeros(count);
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::RestartPhaseFilters(ChannelState& state) noexcept {
    state.states.Clear();
    // The forward pass is handed the list its states follow: none, until
    // its next switch point, as in a channel started here.
    state.job.followedCount = 0;
    OverlapPhaseProcessorType& overlap = *state.overlap;
    ZeroFloats(overlap.GetTail().GetData(), overlap.GetTail().GetSize());
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::RestartChannel(ChannelState& state) {
    state.states.Clear();
    PrimeSectionStates(state);
    ZeroQueue(state.later);
    if (this->mode == 1) {
        RestartPhaseFilters(state);
        ZeroQueue(state.wet);
    } else if (this->mode == 2) {
        // Its frames stay at the hops of the other channels' and keep their
        // count, so they take the blend shares of the hops they complete in.
        state.fft->Silence();
    }
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::Reset(ChannelState& state) {
    // A frame of mode 2 under way goes on with the kernel it was given:
    // whatever changes the kernel in play finishes the frames first. The
    // reset itself does no frame's work (it may come on the audio thread).
    if (this->modeChanged) state.job.pending = false;
    switch (this->mode) {
    case 0:
        // The queues start afresh: the delay primed, the slack silent.
        if (this->modeChanged) EnterMode(state);
        break;
    case 1: {
        OverlapPhaseProcessorType& overlap = *state.overlap;
        if (overlap.GetFront() != overlapLength || overlap.GetBack() != 0) {
            overlap.SetFront(overlapLength);
            overlap.SetBack(0);
            overlap.ReleaseBuffers();
            MarkStale(state, 1);
        }
        if (this->modeChanged) {
            EnterMode(state);
            state.position = 0;
        }
        break;
    }
    case 2:
        if (this->modeChanged) {
            EnterMode(state);
            // What its frames held from before it was left is silence.
            state.fft->SilenceBefore();
        }
        state.fft->Prepare();
        // A reset keeps the frames' history and a blend under way goes on;
        // a mode entered afresh has no kernel to blend from.
        if (this->modeChanged) {
            decidedGeneration_ = -1;
            firstDue_ = -1;
            kernel_->Favour(-1);
            blendLeft_ = 0;
            blendKept_ = false;
            state.fft->frames = 0;
            std::fill(frameAt_, frameAt_ + kShareRing, int64_t{-1});
        }
        StartStreamKernel();
        break;
    default:
        break;
    }
    // The two IIR lists share the states: after a mode change, which starts
    // the queues afresh, every state starts at rest.
    if (this->modeChanged) {
        InvalidateSectionStates(state);
        PrimeSectionStates(state);
    }
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::Restart() {
    for (int32_t c = 0; c < initializedChannels_; ++c) RestartStream(*channels_[c]);
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::RestartStream(ChannelState& state) {
    // Every queue keeps its length (the latency stays); what it holds comes
    // out as silence, and the sections start from rest, as at the mode's
    // start.
    switch (this->mode) {
    case 0:
        state.aligned.SilenceQueued();
        state.later.SilenceQueued();
        break;
    case 1: {
        PhaseJob& job = state.job;
        if (job.pending) {
            // Its samples are still owed to the wet queue, at their time;
            // what it had still to gather goes, as it would have.
            job.silent = true;
            if (job.stage == kGather) {
                const int32_t blockLength = fftSize - state.overlap->GetBack() - state.overlap->GetFront();
                state.input.Discard(blockLength - job.piece * kPhaseChunk);
            }
            if (job.stage != kDeliver) {
                job.stage = kDeliver;
                job.piece = 0;
            }
        }
        state.input.SilenceQueued();
        state.wet.SilenceQueued();
        state.dry.SilenceQueued();
        state.historySilent = true;
        state.tailSilent = true;
        break;
    }
    case 2:
        state.fft->SilenceBefore();
        break;
    default:
        break;
    }
    InvalidateSectionStates(state);
    PrimeSectionStates(state);
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::StartStreamKernel() {
    // As after a band change: the next block sends it, and it lands where
    // that block's changes land.
    if (!kernel_->IsStale() || resetLeavesKernelToWorker) return;
    // Made here, not by the block that completes the next frame, which
    // plays it.
    if (!kernel_->WaitForNewest()) {
        FinishPendingFrames();
        KeepSoundingKernel();
        kernel_->MakeCurrent();
    }
}

// Taken and compared byte for byte.
static_assert(std::is_trivially_copyable<BandPoint>::value, "bands are copied as bytes");

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::PrepareStreamKernel(double sampleRate, float depth) {
    // Its own list, never the audio thread's: each caller builds apart.
    BandPoint bands[N];
    ListBands from;
    NuBandExpansion how;
    {
        NuLocker guard(this->lockPointer, kNuWaitForever);
        if (!kernel_->HasWorker()) return;
        from = OwnListBands();
        for (int32_t b = 0; b < from.bandCount; ++b) std::memcpy(&bands[b], &from.Band(b), sizeof(BandPoint));
        from.list = nullptr;
        from.bands = bands;
        how = this->BandExpansion(false);
    }
    // Every band's design, outside the lock that the blocks take.
    how.mode = 2;
    how.sampleRate = sampleRate;
    how.depth = depth;
    how.scale = depth;
    how.autoListen = from.autoListen && from.autoListenBand >= 0;
    std::unique_ptr<NuBiquadSection[]> sections(new NuBiquadSection[kSectionCapacity]);
    int32_t groupStart[kGroupCount] = {};
    int32_t groupCount[kGroupCount] = {};
    int32_t count = 0;
    BuildListOne(how, from, sections.get(), nullptr, count, groupStart, groupCount);
    NuEqualizerKernel::Ticket ticket;
    {
        NuLocker guard(this->lockPointer, kNuWaitForever);
        // Bands edited meanwhile request their own kernel as they rebuild.
        const ListBands now = OwnListBands();
        bool same = now.bandCount == from.bandCount && now.autoListen == from.autoListen &&
                    now.autoListenBand == from.autoListenBand && now.freeAutoListen == from.freeAutoListen &&
                    now.freeAutoListenFrequency == from.freeAutoListenFrequency &&
                    now.freeAutoListenQ == from.freeAutoListenQ;
        for (int32_t b = 0; same && b < now.bandCount; ++b)
            same = std::memcmp(&now.Band(b), &bands[b], sizeof(BandPoint)) == 0;
        if (!same) return;
        kernel_->Request(KernelSource(sections.get(), count, groupStart, groupCount, depth, sampleRate,
                                      kNuEqualizerFFTSize));
        NoteRequestLevel();
        ticket = kernel_->SendNow();
    }
    // This one only: the requests that blocks send meanwhile go to the
    // worker behind it.
    kernel_->WaitFor(ticket);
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
    const ProcessingScope processing(*kernel_);
    BeginChannelBlock(state, n);
    for (int32_t done = 0; done < n;) {
        const int32_t m = std::min(n - done, kNuEqualizerMaxPiece);
        ProcessPiece(state, input + done, output + done, m);
        done += m;
    }
    if (!NuSamplesWithin(output, n, kNuRunawayLevel)) {
        RestartChannel(state);
        ZeroFloats(output, n);
    }
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::ProcessChannelBlocks(float** inputs, float** outputs, int32_t n,
                                                         int32_t channels) {
    int32_t c = 0;
    if (n > 0 && channels >= 2 && initializedChannels_ >= 2 && NuSeparateChannelPair(inputs, outputs, n)) {
        NuLocker guard(this->lockPointer, kNuWaitForever);
        const ProcessingScope processing(*kernel_);
        if (this->mode == 0 && this->bandsActive) {
            ChannelState* pair[2] = {channels_[0].get(), channels_[1].get()};
            BeginChannelBlock(*pair[0], n);
            BeginChannelBlock(*pair[1], n);
            for (int32_t done = 0; done < n;) {
                const int32_t m = std::min(n - done, kNuEqualizerMaxPiece);
                const int32_t count = std::min(this->sectionCount, kSectionCapacity);
                float* out[2] = {outputs[0] + done, outputs[1] + done};
                for (int32_t k = 0; k < 2; ++k) {
                    pair[k]->aligned.Push(inputs[k] + done, m);
                    pair[k]->aligned.Pop(out[k], m);
                    pair[k]->states.Follow(sectionKeys, this->sections, count, true);
                }
                NuBandSectionStates::ProcessPair(pair[0]->states, pair[1]->states, this->sections, count, out[0],
                                                 out[0], out[1], out[1], m);
                for (int32_t k = 0; k < 2; ++k) pair[k]->later.Delay(out[k], out[k], m);
                done += m;
            }
            for (int32_t k = 0; k < 2; ++k) {
                if (!NuSamplesWithin(outputs[k], n, kNuRunawayLevel)) {
                    RestartChannel(*pair[k]);
                    ZeroFloats(outputs[k], n);
                }
            }
            c = 2;
        }
    }
    for (; c < channels; ++c) ProcessChannel(c, inputs[c], outputs[c], n);
    NuLocker guard(this->lockPointer, kNuWaitForever);
    KeepModesReady(n);
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::BeginChannelBlock(ChannelState& state, int32_t n) noexcept {
    int32_t index = kNuEqualizerChannelCount;
    for (int32_t c = 0; c < kNuEqualizerChannelCount; ++c)
        if (channels_[c].get() == &state) index = c;
    if (index >= kNuEqualizerChannelCount || index <= lastChannel_) {
        decider_ = state.fft.get();
        decisionPending_ = true;
        // The block's changes are all in: the worker may make their kernel.
        kernel_->SendRequest(LandingFrame(*state.fft, n));
    }
    lastChannel_ = index;
}

template <int N, int Z>
int64_t NuEqualizerProcessor<N, 1, Z>::LandingFrame(const FFTProcessorType& fft, int32_t n) noexcept {
    // The first frame that ends kKernelLead samples or more after the block.
    const int64_t due = fft.GetPosition() + n + kKernelLead;
    const int64_t next = fft.GetPosition() + (fft.GetBlockSize() - fft.GetInputFill());
    const int64_t hop = std::max(fft.GetBlockSize() / std::max(fft.GetOverlapFactor(), 1), 1);
    return due <= next ? next : next + (due - next + hop - 1) / hop * hop;
}

template <int N, int Z>
void NuEqualizerProcessor<N, 1, Z>::ProcessPiece(ChannelState& state, const float* input, float* output,
                                                 int32_t n) {
    switch (this->mode) {
    case 0:
        state.aligned.Push(input, n);
        state.aligned.Pop(output, n);
        if (this->bandsActive) {
            const int32_t count = std::min(this->sectionCount, kSectionCapacity);
            state.states.Follow(sectionKeys, this->sections, count, true);
            state.states.Process(this->sections, count, output, output, n);
        }
        state.later.Delay(output, output, n);
        break;
    case 1:
        ProcessPhasePiece(state, input, output, n);
        break;
    case 2:
        state.fft->Process(output, input, n);
        break;
    default:
        break;
    }
}

template class NuEqualizerProcessor<10, 1, 0>;
template class NuEqualizerProcessor<6, 1, 0>;
