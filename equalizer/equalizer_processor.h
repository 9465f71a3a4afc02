#pragma once

#include <cstdint>
#include <memory>

#include "audio/array_queue.h"
#include "audio/biquad_cascade.h"
#include "audio/biquad_section.h"
#include "audio/fft_processor.h"
#include "audio/overlap_add.h"
#include "audio/sample_array.h"
#include "audio/signal_window.h"
#include "equalizer/backward_pass.h"
#include "equalizer/equalizer_base.h"
#include "equalizer/equalizer_kernel.h"
#include "equalizer/filter_type.h"

// Channel states every equalizer holds.
constexpr int32_t kNuEqualizerChannelCount = 8;
// FFT size of mode 2, frame length of mode 1.
constexpr int32_t kNuEqualizerFFTSize = 32768;
// Samples between the moment a mode-1 block or a mode-2 frame is complete
// and the moment its first output sample is due: its work is spread over
// them instead of falling into the one callback that completes it. At least
// one mode-2 hop, at most one mode-1 block.
constexpr int32_t kNuEqualizerSlack = 12288;
// Latency of every linear-phase mode.
constexpr int32_t kNuEqualizerLatency = kNuEqualizerFFTSize + kNuEqualizerSlack;
// Longest piece ProcessChannel hands to the modes, so no queue grows.
constexpr int32_t kNuEqualizerMaxPiece = 8192;
// Every queue is reserved for this many samples at set-up.
constexpr int32_t kNuEqualizerQueueReserve = 65536;

// True when channels 0 and 1 have both buffers and neither channel's
// output overlaps the other's buffers: run together, neither reads what
// the other wrote.
inline bool NuSeparateChannelPair(float** inputs, float** outputs, int32_t n) noexcept {
    if (inputs == nullptr || outputs == nullptr) return false;
    for (int32_t c = 0; c < 2; ++c)
        if (inputs[c] == nullptr || outputs[c] == nullptr) return false;
    const uintptr_t bytes = sizeof(float) * static_cast<uintptr_t>(n > 0 ? n : 0);
    const auto apart = [bytes](const float* a, const float* b) {
        const uintptr_t x = reinterpret_cast<uintptr_t>(a);
        const uintptr_t y = reinterpret_cast<uintptr_t>(b);
        return x + bytes <= y || y + bytes <= x;
    };
    return apart(outputs[0], inputs[1]) && apart(outputs[0], outputs[1]) && apart(outputs[1], inputs[0]);
}

template <int N, int L, int Z>
class NuEqualizerProcessor;

// ---------------------------------------------------------------------------
// Linear-phase editions: three modes, 0 "Normal", 1 "Linear-phase",
// 2 "Linear-phase FFT based", all with the same latency.
template <int N, int Z>
class NuEqualizerProcessor<N, 1, Z>
    : public NuEqualizerBase<N, 1, 0, 0, NuAudioFilters::Filter<double>, FilterType::FilterType> {
public:
    using Base = NuEqualizerBase<N, 1, 0, 0, NuAudioFilters::Filter<double>, FilterType::FilterType>;
    static constexpr int32_t kSectionCapacity = Base::kSectionCapacity;
    static constexpr int32_t kBinCount = kNuEqualizerFFTSize / 2;
    // Kernel groups: the free auto-listen band-pass, then one per band.
    static constexpr int32_t kGroupCount = N + 1;
    // Most sections one band expands into (17 copies, each doubled).
    static constexpr int32_t kMaxGroupSections = 34;

    // Mode 2's kernel for one frame: the kernel in play, or while a new
    // one is blended in, `share` of it and the rest of the one before.
    struct KernelChoice {
        const float* kernel = nullptr;
        const float* from = nullptr;
        float share = 1.0f;
    };
    // Frames over which a new kernel is blended in. The frames overlap
    // sixteen times, and each leaks a little of what a narrow band holds
    // off; frames of one kernel cancel much of it in their sum, frames of
    // two kernels side by side do not.
    static constexpr int32_t kKernelBlendFrames = 16;
    // A kernel a block asks for lands at the first frame that ends at least
    // this long after the block: the worker's time to make it (a hop).
    static constexpr int32_t kKernelLead = kNuEqualizerFFTSize / 16;
    static_assert(kKernelLead >= NuEqualizerKernel::kHop && NuEqualizerKernel::kSize == kNuEqualizerFFTSize,
                  "the kernel's frames are these frames, and a block's request lands after the next one");

    // Mode 2's overlapped FFT processor; its spectrum step applies the kernel
    // that was chosen when the frame was completed.
    class FFTProcessorType : public NuAudioFFTProcessor {
    public:
        FFTProcessorType();
        void ProcessSpectrum(int32_t n, float* frame) override;
        NuEqualizerProcessor* equalizer = nullptr;
        // No kernel while the bands are off.
        KernelChoice choice;
        // Frames completed since the last reset: the channels' frames of a
        // hop have the same count.
        int64_t frames = 0;

    protected:
        void BlockCompleted() override;
    };

    // Mode 1's overlap-add processor; its frame step fades the frame and runs
    // list 2 backward over it.
    class OverlapPhaseProcessorType : public NuAudioOverlapAdd {
    public:
        OverlapPhaseProcessorType();
        NuEqualizerProcessor* equalizer = nullptr;

    protected:
        void ProcessBlock(float* samples, int32_t length) override;
    };

    // Mode 1's work on one gathered block, done in slices over the slack
    // after it: the frame gathered, the backward passes over it, the
    // overlap-add, the forward pass over the block in pieces, the block
    // handed to the wet queue. List 2 and the bands switch are taken as the
    // block found them, so a change while the work is under way reaches the
    // next block, as it would have with the work done at once.
    //
    // Where the forward pass would take the block's list as a jump, the
    // frames' crossing from the last block's list to it would reach a
    // narrow band of the forward pass as a change of its input, which it
    // rings with. Such a block is made twice: as the last list makes it
    // (this frame through it too) and as the new one does (the last frame
    // through the new list too). The forward pass follows the last list
    // over the first, and at the switch crossfades into the new list, rerun
    // over the second from the block's start.
    // The stages of one block's work, in order; the sample-moving ones go in
    // chunks, so that no slice moves a whole block.
    enum PhaseStage : int32_t { kGather, kEdgeFades, kBackward, kOverlapAdd, kForward, kDeliver };

    struct PhaseJob {
        std::unique_ptr<NuBiquadSection[]> sections;
        std::unique_ptr<int32_t[]> keys;
        int32_t sectionCount = 0;
        // The list the forward pass follows, and where in the block it
        // follows the block's own: where the frames cross from the last
        // block's sections to these, so that the two passes take a change
        // at one point of the signal.
        std::unique_ptr<NuBiquadSection[]> followed;
        int32_t followedCount = 0;
        int32_t switchAt = 0;
        int32_t forwardAt = 0;
        bool active = false;
        bool framed = false;
        bool pending = false;
        // The Dry/wet amount taken with the block's sections: its output
        // is mixed with the depth of the bands that made it, crossing from
        // the last block's over a band crossfade's time around the middle
        // of the frames' crossing to them.
        float depth = 1.0f;
        float leftDepth = 1.0f;
        int32_t depthAt = 0;
        // The gain level taken with the block's sections: its frames carry
        // it, and the dry part crosses to it with the frames.
        float level = 1.0f;
        float leftLevel = 1.0f;
        int64_t gatheredAt = 0;
        int32_t nextSlice = 0;
        // The block's slices: one every spacing samples, count of them.
        int32_t spacing = 16;
        int32_t slices = 1;
        // Work units each slice does, what the slices so far have left
        // undone or done in advance, and the units done since the gathering.
        int64_t share = 0;
        int64_t credit = 0;
        int64_t done = 0;
        int32_t stage = 0;
        int32_t group = 0;
        NuBackwardPass pass;
        int32_t piece = 0;
        // The block is made twice (above); the frame the backward passes
        // are on (0 this one, 1 this one through the last list, 2 the last
        // one through this list).
        bool twice = false;
        int32_t frameOf = 0;
        // The block's list differs from the last by a jump.
        bool jumps = false;
        // Gathered before a restart: it hands the wet queue silence.
        bool silent = false;
    };

    // How far a mode's own queues and buffers are back at the mode's
    // start: the blocks bring those of the modes not running there in
    // bounded steps, so that a switch into one writes nothing of its size.
    struct Freshness {
        bool done = false;
        // The next of the mode's items, and how much of it is written.
        int32_t item = 0;
        int32_t filled = 0;
        // Mode 1's levels were filled at this gain level, or at several;
        // only they are made again (the rest is at its start).
        float level = 1.0f;
        bool mixedLevel = false;
        bool levelsOnly = false;
    };

    struct ChannelState {
        ChannelState();
        ~ChannelState();
        ChannelState(const ChannelState&) = delete;
        ChannelState& operator=(const ChannelState&) = delete;

        // Mode 0's list 1 or mode 1's forward list, whichever runs.
        NuBandSectionStates states;
        std::unique_ptr<FFTProcessorType> fft;
        std::unique_ptr<OverlapPhaseProcessorType> overlap;
        NuArrayQueue<float> wet;
        NuArrayQueue<float> dry;
        // Mode 1: the input gathered into blocks.
        NuArrayQueue<float> input;
        // Mode 0: the input delayed by the FFT size, the latency of the
        // other modes, before the bands.
        NuArrayQueue<float> aligned;
        // Mode 0: the filtered output held for the slack.
        NuArrayQueue<float> later;
        // Mode 1: the depth of each input sample, so that the mix uses the
        // depth its samples came in with.
        NuArrayQueue<float> depths;
        // Mode 1: the gain level of each input sample's dry part, likewise.
        NuArrayQueue<float> levels;
        PhaseJob job;
        std::unique_ptr<float[]> block;
        // Mode 1: the input of the block before the last one, and the frames
        // and the block a twice-made block needs besides its own.
        std::unique_ptr<float[]> earlier;
        std::unique_ptr<float[]> frameOld;
        std::unique_ptr<float[]> framePrevious;
        std::unique_ptr<float[]> blockNew;
        // Mode 1 samples since its queues were primed.
        int64_t position = 0;
        // The mode whose queues the channel runs (-1: none yet), and how
        // far those of modes 0 and 1 are at their start.
        int32_t runningMode = -1;
        Freshness fresh[2];
        // Mode 1 after a restart: the last block's input (and the one
        // before it) and the carried tail are silence until the next block
        // writes them.
        bool historySilent = false;
        bool tailSilent = false;
    };

    NuEqualizerProcessor();
    ~NuEqualizerProcessor() override;

    // Rebuilds list 1 (every mode), list 2 (mode 1) and marks mode 2's kernel
    // for evaluation, under the equalizer lock. Throws "Could not acquire
    // mutex." and what the designers throw (with the lock released).
    void PrepareFilters();
    void RecomputeFilters() override { PrepareFilters(); }

    // Processing set-up: states 0 .. n-1 get everything the three modes use,
    // so that processing allocates nothing, and every mode's start.
    void InitChannels(int32_t n);
    void InitChannel(ChannelState& state);
    // Whether every channel set up holds the mode's start, so that a
    // switch into it writes nothing of its queues' size.
    bool IsModeReady(int32_t mode) const noexcept;
    // Writes what is left of the mode's start in every channel now.
    void MakeModeReady(int32_t mode);
    // A block's step (of n samples' worth) at the start of the modes not
    // running, in every channel set up; every block of the channels makes
    // it (ProcessChannelBlocks).
    void KeepModesReady(int32_t n);
    // Values the switches into a mode wrote of its start themselves, what
    // the blocks had not made ready (a test seam).
    int64_t GetModeStartWrites() const noexcept { return modeStartWrites_; }
    // Restarts one channel for the current mode (primes its delay on a mode
    // change). In mode 2 the kernel of the bands at the reset is made here,
    // by the worker or, when none runs or it is held, evaluated here, and
    // the next frame plays it; unless resetLeavesKernelToWorker is set.
    void Reset(ChannelState& state);
    // After the host stopped: every channel set up plays nothing of what
    // it held, as if its mode had started afresh, writing nothing of its
    // queues' length (it may come on the audio thread). Under the lock.
    void Restart();
    // Set by an owner whose resets may come while the audio thread runs, or
    // on it: a reset in mode 2 waits for nothing, and its kernel lands as a
    // band change made before the next block does (without a worker the
    // first frame evaluates it).
    bool resetLeavesKernelToWorker = false;
    // Before such a reset, off the audio thread: the kernel of the bands as
    // mode 2 takes them at `sampleRate` with `depth` is requested under the
    // lock, to land at the next frame, and waited for without it (the
    // worker's kernel under way, then this one; at once when no worker runs
    // or it is held). Throws "Could not acquire mutex." and what the
    // designers throw.
    void PrepareStreamKernel(double sampleRate, float depth);
    // One block of one channel; input and output are distinct buffers of n
    // samples. Takes the lock (throws "Could not acquire mutex.").
    void ProcessChannel(ChannelState& state, const float* input, float* output, int32_t n);
    // The same by index; channels not set up by InitChannels are ignored.
    void ProcessChannel(int32_t channel, const float* input, float* output, int32_t n);
    // Channels 0 .. channels-1 by index, the same to the bit as one after
    // another; in mode 0 the first two run their band sections together.
    void ProcessChannelBlocks(float** inputs, float** outputs, int32_t n, int32_t channels);

    ChannelState& GetChannelState(int32_t channel) noexcept { return *channels_[channel]; }
    int32_t GetInitializedChannelCount() const noexcept { return initializedChannels_; }

    // Samples from a mode-1 block's start to where its forward pass starts
    // the crossfade to the block's sections (inside the frames' crossing),
    // and the most it can be; 0 in the other modes.
    int32_t GetBandSwitchOffset() const noexcept;
    static constexpr int32_t kMaxBandSwitchOffset = 16384;

    // The output gain set with the newest band change, against the one the
    // output stage applies: mode 2's kernels and mode 1's blocks made from
    // then on carry it, so that it lands where their change does and
    // through the same crossing. Under the lock; 1 where no change carries one.
    void SetGainLevel(float level);
    float GetGainLevel() const noexcept { return gainLevel_; }
    // A Gain changed alone: every list is heard at it, so the level that
    // goes on is that of what sounds now. A mode-1 block whose frames are
    // not scaled yet, and mode 2's kernel not yet in play, take it instead
    // of the level set with their band change. Under the lock.
    float SettleGainLevel();
    // True while mode 2's frames that sound were made at more than one Gain
    // level (a level came in with a kernel less than a frame's length ago):
    // no one factor at the output then moves them all to a new Gain.
    bool AreFrameLevelsMixed() const noexcept {
        return this->mode == 2 && decidedGeneration_ >= 0 && framesAtLevel_ < kFramesPerWindow;
    }
    // False while mode 2's stream has put no kernel into play: its first
    // one plays at once, with the gain the stage gives it.
    bool IsKernelStreamUnderway() const noexcept { return this->mode != 2 || decidedGeneration_ >= 0; }

    // Mode 2's gain pairs (32768 floats), evaluated first when stale and
    // put into play; valid until the next band change.
    const float* GetKernel();
    bool IsKernelStale() const noexcept { return kernel_->IsStale(); }
    // Kernels put into play so far (each one evaluation).
    int64_t GetKernelEvaluationCount() const noexcept { return kernel_->GetEvaluationCount(); }
    // Frames that kept the old kernel because the new one was not finished.
    int64_t GetKernelDeferralCount() const noexcept { return kernel_->GetDeferralCount(); }
    // Kernels evaluated inside a block call.
    int64_t GetAudioKernelEvaluationCount() const noexcept { return kernel_->GetAudioEvaluationCount(); }
    // The thread that evaluates mode 2's kernels off the audio thread;
    // started at processing set-up (throws what a thread start throws).
    // Without it the first frame after a change evaluates the kernel.
    void StartKernelWorker() { kernel_->StartWorker(); }
    void StopKernelWorker() { kernel_->StopWorker(); }
    bool HasKernelWorker() const noexcept { return kernel_->HasWorker(); }
    // Test seams: hold the worker back, or let it sleep before each kernel;
    // wait (never on the audio thread) until it has finished every kernel
    // requested so far (one no block has sent lands at the next frame), or
    // only those the blocks so far have sent it; the kernels it finished.
    void HoldKernelWorker(bool held) { kernel_->HoldWorker(held); }
    // A held worker let on by one evaluation, which it holds unfinished
    // until the next step (NuEqualizerKernel::StepHeldWorker).
    void StepKernelWorker() { kernel_->StepHeldWorker(); }
    void SetKernelWorkerLag(int32_t milliseconds) noexcept { kernel_->SetWorkerLag(milliseconds); }
    void WaitForKernel() { kernel_->WaitForWorker(); }
    void WaitForSentKernels() { kernel_->WaitForSentRequests(); }
    int64_t GetWorkerKernelEvaluationCount() const noexcept { return kernel_->GetWorkerEvaluationCount(); }
    // What the worker has cost, how late the kernels went into play, and a
    // wait until the worker sleeps (NuEqualizerKernel).
    NuEqualizerKernel::WorkerCost GetKernelWorkerCost() const noexcept { return kernel_->GetWorkerCost(); }
    int64_t GetKernelLateSamples() const noexcept { return kernel_->GetLateSamples(); }
    int64_t GetMostKernelLateSamples() const noexcept { return kernel_->GetMostLateSamples(); }
    void WaitForKernelWorkerAsleep() const { kernel_->WaitForWorkerAsleep(); }
    // The kernel as the plain product of every section of list 1, left to
    // right, into 32768 floats (for comparison; not used by processing).
    void BuildKernelEager(float* kernel) const;
    // Comparison switch: PrepareFilters in mode 2 builds the kernel at once,
    // the plain way, instead of marking it stale.
    void SetEagerKernel(bool on) noexcept { eagerKernel_ = on; }

    // Mode 1's frame step at once (fade, backward pass of list 2), and the
    // same with other sections.
    void ProcessFrame(float* frame, int32_t length);
    void ProcessFrameWith(const NuBiquadSection* sections, int32_t count, float* frame, int32_t length);
    // Mode 1: slices of one block's work, one every this many samples. Above
    // 50 kHz a slice comes as often as the shortest block a host commonly
    // calls with, so that such calls each take one slice instead of two in
    // every other; at the usual rates that block's period is long beside a
    // slice, and half as many slices keep the steady cost down.
    static constexpr int32_t kPhaseSliceSpacing = 16;
    static constexpr int32_t kLowRatePhaseSliceSpacing = 32;
    static constexpr double kLowSliceRate = 50000.0;
    int32_t PhaseSliceSpacing() const noexcept {
        return this->sampleRate <= kLowSliceRate ? kLowRatePhaseSliceSpacing : kPhaseSliceSpacing;
    }
    // What is left of a channel's mode-1 job, in the units its slices share.
    int64_t GetPhaseWorkLeft(int32_t channel) const noexcept {
        return channel >= 0 && channel < initializedChannels_ ? RemainingPhaseWork(*channels_[channel]) : 0;
    }
    // Mode 2's spectrum step.
    void ApplyKernel(int32_t count, float* spectrum);
    // The same for one channel's frame: the first frame of a block on the
    // block's first channel decides which kernel plays.
    void ApplyChannelKernel(FFTProcessorType& fft, int32_t count, float* spectrum);
    // The decision alone, when the frame is complete (none: bands off).
    KernelChoice DecideChannelKernel(FFTProcessorType& fft);
    // A spectrum times a frame's kernel.
    static void MultiplyByKernel(const KernelChoice& choice, int32_t count, float* spectrum);

    // Fields the owner sets besides those of the base.
    int32_t oversamplingFactor = 1;
    // Set before each block, under the lock: the host renders offline. Mode
    // 2's frames then wait for the kernel due there (or make it) instead of
    // keeping the one in play, so that a render does not depend on how fast
    // the worker runs.
    bool offline = false;
    // The Dry/wet amount an owner sets with depth at its resets (negative:
    // none). Mode 0 folds it into the band gains at every rebuild, not only
    // at the one after the reset, which leaves depth at 1.
    float dryWet = -1.0f;

    int32_t fftSize = kNuEqualizerFFTSize;
    int32_t overlapLength = 0;
    int32_t fadeLength = 0;
    NuSignalWindow phaseWindow;
    NuSampleArray scratch;

    NuBiquadSection sections2[kSectionCapacity];
    int32_t sectionCount2 = 0;
    // The key of each section of list 1 and of list 2.
    int32_t sectionKeys[kSectionCapacity] = {};
    int32_t sectionKeys2[kSectionCapacity] = {};

private:
    void PrepareFiltersLocked();
    // Mode 1's dry levels: n of a block's from `start` (see PushLevels in
    // the source), and the queue refilled at the current level.
    void PushLevels(ChannelState& state, float from, float to, int32_t start, int32_t blockLength, int32_t n);
    void FillLevels(ChannelState& state);
    // Mode 1's depths: n of a block's from `start`, the last block's depth
    // crossing to this one's around depthAt (see PushDepths in the source).
    void PushDepths(ChannelState& state, float from, float to, int32_t start, int32_t depthAt, int32_t n);
    // n copies of value onto the queue.
    void PushValue(NuArrayQueue<float>& queue, float value, int32_t n);
    // Mode 2's kernel of the current lists and level, for the worker.
    void RequestKernel();
    // What a kernel is made from: the sections with their groups, at the
    // current gain level.
    NuEqualizerKernel::Source KernelSource(const NuBiquadSection* sections, int32_t count, const int32_t* groupStart,
                                           const int32_t* groupCount, float depth, double sampleRate,
                                           int32_t fftSize) const noexcept {
        return {count, sections, groupStart, groupCount, depth, sampleRate, fftSize, gainLevel_};
    }
    // What list 1 is built from: the bands and the auditions.
    struct ListBands {
        // The list's, or an array's.
        const typename Base::BandList* list = nullptr;
        const BandPoint* bands = nullptr;
        int32_t bandCount = 0;
        const BandPoint& Band(int32_t b) const noexcept { return list != nullptr ? (*list)[b] : bands[b]; }
        bool autoListen = false;
        int32_t autoListenBand = -1;
        bool freeAutoListen = false;
        double freeAutoListenFrequency = 0.0;
        double freeAutoListenQ = 0.0;
    };
    // List 1 and its groups with the bands expanded as `how` says; the bands
    // it takes (first .. last) and the band count. Without keys no band's
    // design is kept or taken.
    int32_t BuildListOne(const NuBandExpansion& how, const ListBands& from, NuBiquadSection* list, int32_t* keys,
                         int32_t& count, int32_t* groupStart, int32_t* groupCount, int32_t* firstBand = nullptr,
                         int32_t* lastBand = nullptr) const;
    // The equalizer's own bands and auditions, under the lock.
    ListBands OwnListBands() const noexcept;
    // A reset's part in mode 2's kernel (see Reset).
    void StartStreamKernel();
    bool FrameFits(int32_t length) const noexcept;
    // Where in a mode-1 block the Dry/wet and the forward pass take the
    // block's settings: around the middle of the frames' crossing.
    int32_t DepthSwitchAt(int32_t blockLength) const noexcept;
    int32_t ForwardSwitchAt(int32_t blockLength) const noexcept;
    // The edge fades of fade positions from .. to-1 (0 .. fadeLength for all).
    void FadeFrameEdges(float* frame, int32_t length, int32_t from, int32_t to);
    void FadeFrameFront(float* frame);
    // Section states of the current mode take their sections' taps now, so
    // that no callback after a set-up, reset or band change has to.
    void PrimeSectionStates(ChannelState& state) noexcept;
    void ProcessPiece(ChannelState& state, const float* input, float* output, int32_t n);
    void ProcessPhasePiece(ChannelState& state, const float* input, float* output, int32_t n);
    void MixPhaseOutput(ChannelState& state, const float* input, float* output, int32_t n);
    void PushDepth(ChannelState& state, float depth, int32_t n);
    void StartPhaseJob(ChannelState& state, int32_t blockLength);
    void DropPhaseJob(ChannelState& state);
    // One slice's share of the work, or all that is left.
    void AdvancePhaseJob(ChannelState& state, bool all);
    // What is left of a job's work, in the units of its slices.
    int64_t RemainingPhaseWork(const ChannelState& state) const noexcept;
    void RunDuePhaseSlices(ChannelState& state);
    // Frames whose spectrum step is still to come use the kernel in play:
    // they finish before it is changed in place or given back to the worker.
    void FinishPendingFrames();
    void EnsurePhaseWindow();
    // A block of n samples: the first channel's starts the host block.
    void BeginChannelBlock(ChannelState& state, int32_t n) noexcept;
    // The end of the frame where a kernel the block sends lands.
    static int64_t LandingFrame(const FFTProcessorType& fft, int32_t n) noexcept;
    void InvalidateSectionStates(ChannelState& state) noexcept;
    // The kernel's mark of a block call, for as long as the object lives.
    class ProcessingScope {
    public:
        explicit ProcessingScope(NuEqualizerKernel& kernel) noexcept : kernel_(kernel), was_(kernel.IsProcessing()) {
            kernel_.SetProcessing(true);
        }
        ~ProcessingScope() { kernel_.SetProcessing(was_); }
        ProcessingScope(const ProcessingScope&) = delete;
        ProcessingScope& operator=(const ProcessingScope&) = delete;

    private:
        NuEqualizerKernel& kernel_;
        const bool was_;
    };
    // What the channel has filtered starts again from rest (the input it
    // delays stays), after its output ran away.
    void RestartChannel(ChannelState& state);
    void RestartPhaseFilters(ChannelState& state) noexcept;
    static void ReserveQueue(NuArrayQueue<float>& queue);
    static void ZeroQueue(NuArrayQueue<float>& queue);
    // One item of a mode's start: a queue of `count` zeros, or of the gain
    // level, or a buffer of `count` zeros.
    struct FreshItem {
        NuArrayQueue<float>* queue = nullptr;
        float* buffer = nullptr;
        int32_t count = 0;
        bool level = false;
    };
    static constexpr int32_t kFreshItems = 9;
    // Mode 1's levels among its items (FreshItemsOf).
    static constexpr int32_t kLevelsItem = 4;
    // Mode 1's levels were made at the current Gain level alone.
    bool LevelsFit(const Freshness& f) const noexcept;
    int32_t FreshItemsOf(ChannelState& state, int32_t mode, FreshItem* items) const noexcept;
    // Up to `budget` values of the mode's start written (the budget taken
    // down by them); true once it is whole.
    bool MakeFresh(ChannelState& state, int32_t mode, int64_t& budget);
    // The mode's start to be written again, from its first item.
    static void MarkStale(ChannelState& state, int32_t mode) noexcept;
    // The channel enters the current mode afresh: what is left of its start
    // is written, and the mode it leaves is brought back by the blocks.
    void EnterMode(ChannelState& state);
    // One channel's part of Restart.
    void RestartStream(ChannelState& state);

    // Where mode 2's frames are made, one channel's at a time; it outlives
    // the channels.
    std::unique_ptr<NuAudioFFTWorkspace> fftWorkspace_;
    std::unique_ptr<ChannelState> channels_[kNuEqualizerChannelCount];
    int32_t initializedChannels_ = 0;
    int64_t modeStartWrites_ = 0;

    std::unique_ptr<NuEqualizerKernel> kernel_;
    bool eagerKernel_ = false;
    float gainLevel_ = 1.0f;

    // The channels of one host block come in rising order: a channel not
    // above the last one starts a block, and its first frame decides.
    int32_t lastChannel_ = kNuEqualizerChannelCount;
    const FFTProcessorType* decider_ = nullptr;
    bool decisionPending_ = false;

    // Mode 2's blend: the kernel the frames had before the one in play
    // (as they had it, partly blended; the one before, which frames of
    // other channels may still take), the share of the one in play the
    // last frame took, the frames left, and the request of the kernel the
    // last frame was decided with (-1: none since the stream started).
    void KeepSoundingKernel();
    // A stream's first frame ends a hop into it, before any kernel of the
    // stream's own changes can land (kKernelLead): it plays the one in play
    // without deciding the stream's first kernel, which the next frames
    // then play at once. So do the frames of its first frame length that
    // (in real time) have only a kernel older than the one offline frames
    // decide: the newest due at the first frame that lands one. The first
    // kernel decided is then that one or newer, as offline, and plays at
    // once where it lands; one the worker finished first (the stream's
    // first block's), decided and blended from, would keep a share that
    // later changes in every block let fade only slowly. The kernel
    // favours that request meanwhile, so a worker busy past its frame
    // still makes it before the newer ones.
    KernelChoice Blended(const float* kernel, bool undecided);
    std::unique_ptr<float[]> blendFrom_;
    std::unique_ptr<float[]> blendSpare_;
    float blendShare_ = 1.0f;
    int32_t blendLeft_ = 0;
    int64_t decidedGeneration_ = -1;
    // The newest request due at the stream's first frame that had one due,
    // while no kernel is decided (-1: none yet).
    int64_t firstDue_ = -1;
    // The blend kept since the last frame decided (once a hop).
    bool blendKept_ = false;
    // What the first channel's frames took, by their count, for the other
    // channels' frames of the same hops.
    static constexpr int32_t kShareRing = 64;
    int64_t frameAt_[kShareRing] = {};
    const float* kernelAt_[kShareRing] = {};
    const float* fromAt_[kShareRing] = {};
    float shareAt_[kShareRing] = {};
    bool blendingAt_[kShareRing] = {};

    // Where each group's sections lie in list 1 (set by PrepareFilters).
    int32_t groupStart_[kGroupCount] = {};
    int32_t groupCount_[kGroupCount] = {};

    // The Gain levels of the kernel in play and of the one blended from.
    float playingLevel_ = 1.0f;
    float blendFromLevel_ = 1.0f;
    // The level the deciding channel's last frame was made at, and the
    // frames since it changed (up to a frame's length of hops).
    static constexpr int32_t kFramesPerWindow = 16;
    float frameLevel_ = 1.0f;
    int32_t framesAtLevel_ = kFramesPerWindow;
    // The level of mode 2's requests from a generation on, the newest
    // changes kept, so that the level of the kernel in play is known.
    struct LevelFrom {
        int64_t generation;
        float level;
    };
    static constexpr int32_t kLevelHistory = 64;
    LevelFrom levelFrom_[kLevelHistory] = {{0, 1.0f}};
    int32_t levelCount_ = 1;
    void NoteRequestLevel() noexcept;
    float LevelOfGeneration(int64_t generation) const noexcept;
};

// ---------------------------------------------------------------------------
// Minimum-phase editions: the band sections as causal IIR filters only, no
// latency; depth scales the band gains.
template <int N, int Z>
class NuEqualizerProcessor<N, 0, Z>
    : public NuEqualizerBase<N, 0, 0, 0, NuAudioFilters::Filter<double>, FilterType::FilterType> {
public:
    using Base = NuEqualizerBase<N, 0, 0, 0, NuAudioFilters::Filter<double>, FilterType::FilterType>;
    static constexpr int32_t kSectionCapacity = Base::kSectionCapacity;

    struct ChannelState {
        ChannelState();
        NuBandSectionStates states;
        // The version of the list the states follow (0: none yet).
        uint64_t followed = 0;
    };

    NuEqualizerProcessor();
    ~NuEqualizerProcessor() override;

    void PrepareFilters();
    void RecomputeFilters() override { PrepareFilters(); }

    void InitChannels(int32_t n);
    void InitChannel(ChannelState& state);
    void Reset(ChannelState&) {}
    // After the host stopped: every channel's sections start from rest.
    void Restart();
    // Takes no lock of its own: the product's mutex covers it.
    void ProcessChannel(ChannelState& state, const float* input, float* output, int32_t n);
    void ProcessChannel(int32_t channel, const float* input, float* output, int32_t n);
    // Channels 0 .. channels-1 by index, the same to the bit as one after
    // another; the first two run their band sections together.
    void ProcessChannelBlocks(float** inputs, float** outputs, int32_t n, int32_t channels);

    ChannelState& GetChannelState(int32_t channel) noexcept { return *channels_[channel]; }
    int32_t GetInitializedChannelCount() const noexcept { return initializedChannels_; }

    // The key of each section of the list.
    int32_t sectionKeys[kSectionCapacity] = {};

private:
    // The states follow the sections' keys and take their taps at set-up and
    // band changes.
    void PrimeSectionStates(ChannelState& state) noexcept;
    void RestartIfRunaway(ChannelState& state, float* output, int32_t n) noexcept;
    // The sections start again from rest and take the list's taps.
    void RestartSections(ChannelState& state) noexcept;

    std::unique_ptr<ChannelState> channels_[kNuEqualizerChannelCount];
    int32_t initializedChannels_ = 0;
    // Raised by every rebuild of the list: a block follows it only when it
    // changed, instead of comparing every section's taps.
    uint64_t listVersion_ = 1;
};

// The four editions.
using NuEqualizerFullLinear = NuEqualizerProcessor<10, 1, 0>;
using NuEqualizerFullMinimum = NuEqualizerProcessor<10, 0, 0>;
using NuEqualizerReducedLinear = NuEqualizerProcessor<6, 1, 0>;
using NuEqualizerReducedMinimum = NuEqualizerProcessor<6, 0, 0>;

extern template class NuEqualizerProcessor<10, 1, 0>;
extern template class NuEqualizerProcessor<6, 1, 0>;
extern template class NuEqualizerProcessor<10, 0, 0>;
extern template class NuEqualizerProcessor<6, 0, 0>;
