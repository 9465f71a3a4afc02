#pragma once

#include <algorithm>
#include <cstdint>

#include "audio/signal_window.h"
#include "core/object.h"

struct NuFFTSpec;
class NuAudioFFTProcessor;

// What a block's staged transforms work in while they are under way.
// Processors that do their slices at different times may share one: a
// processor that needs it while another's block is under way in it
// finishes that block first.
struct NuAudioFFTWorkspace {
    static constexpr int32_t kMaxBlockSize = 32768;
    // Half spectra (bins 0 to L/2 as complex pairs) of every sub-transform
    // of one step, with room for the extra bin each holds.
    static constexpr int32_t kMaxSubTransforms = 16;
    static constexpr int32_t kStageValues = kMaxBlockSize + 2 * kMaxSubTransforms + 2;
    // The sub-transforms one after another while they are made, and the
    // packed spectrum between the steps.
    alignas(16) float frame[kMaxBlockSize];
    alignas(16) double stageA[kStageValues];
    alignas(16) double stageB[kStageValues];
    // The processor whose block is under way in it.
    NuAudioFFTProcessor* owner = nullptr;
};

// The operations an overlapped FFT block processor offers its owner.
class NuAudioFFTProcessorBase {
public:
    virtual ~NuAudioFFTProcessorBase() = default;
    // Makes a changed block size take effect.
    virtual void Prepare() = 0;
    // Drops all buffered audio.
    virtual void Reset() = 0;
    // Changes a block's spectrum in place (packed real-FFT layout: the 0 Hz
    // and Nyquist terms first, then real and imaginary part per bin).
    virtual void ProcessSpectrum(int32_t n, float* frame) = 0;
};

// A short-time Fourier processor: cuts the stream into overlapping blocks of
// N samples, windows them, lets ProcessSpectrum change each spectrum,
// transforms back and overlap-adds into an output of the input's length.
// With a spectrum left unchanged the output is the input delayed by N plus
// the slack. With a slack, the call that completes a block only notes it;
// the work follows in fixed slices spread evenly over the next
// min(slack, hop) samples, so no call does a whole block's work: the
// transforms are staged (radix-2 steps over sixteen interleaved
// sub-transforms), and each slice takes an even share of the block's work
// as it costs: sub-transforms (windowed as they are gathered, or added
// into the output), butterflies of one step or the next, the spectrum
// step. The output differs from the plain transforms' by rounding only,
// and is the same for every split into calls.
// All block buffers live inside the object; construct it on the heap.
class NuAudioFFTProcessor : public NuAudioFFTProcessorBase, public NuObject {
public:
    static constexpr int32_t kMaxBlockSize = 32768;

    NuAudioFFTProcessor();
    ~NuAudioFFTProcessor() override;

    NuAudioFFTProcessor(const NuAudioFFTProcessor&) = delete;
    NuAudioFFTProcessor& operator=(const NuAudioFFTProcessor&) = delete;

    // When the window's length differs from N: a complementary Hann window of
    // N samples, then Reset. Otherwise nothing.
    void Prepare() override;
    // Output position and input fill to 0, input block and accumulator cleared.
    void Reset() override;
    // Reset, as a processor that has run on silence for ever: the first
    // block completes a hop in, reading silence before the start, so that
    // the output plays all of the input from the start on rather than the
    // rise of the blocks that never were. The latency stays. With a slack
    // (else as Reset).
    void ResetOnSilence();
    // Input block and accumulator cleared and a pending block dropped; the
    // positions stay, so blocks complete where they did.
    void Silence();
    // What came in before now is silence from here on, written nowhere: a
    // block that reaches back before here reads zeros there, the output of
    // what came before is silent, and a pending block is dropped; the
    // positions stay. With a slack (else as Silence).
    void SilenceBefore();
    // Does nothing here.
    void ProcessSpectrum(int32_t n, float* frame) override {}

    // Consumes n input samples and writes exactly n output samples; output
    // may be input. Sets the transform up (also for n = 0) when N changed.
    void Process(float* output, const float* input, int32_t n);

    int32_t GetBlockSize() const noexcept { return blockSize_; }
    // A power of two from 2 to 32768, else NuException (code 2) and no
    // change. Takes effect through Prepare.
    void SetBlockSize(int32_t n);
    int32_t GetOverlapFactor() const noexcept { return overlapFactor_; }
    // Blocks overlapping each output sample (hop N / factor); from 1 to
    // 32768, else NuException (code 2) and no change.
    void SetOverlapFactor(int32_t factor);
    bool GetSynthesisWindow() const noexcept { return synthesisWindow_; }
    // Windows every block a second time after the inverse transform.
    void SetSynthesisWindow(bool on) noexcept { synthesisWindow_ = on; }
    static constexpr int32_t kMaxSlack = kMaxBlockSize / 2;
    int32_t GetSlack() const noexcept { return slack_; }
    // Extra output delay, 0 to kMaxSlack samples, else NuException (code 2)
    // and no change. A change drops all buffered audio.
    void SetSlack(int32_t samples);
    // Processors fed side by side, each in a window of its own (index of
    // count), do their slices one after another over the spread instead of
    // all in the same calls; they may then share a workspace (nullptr: the
    // processor's own), which holds one block's work at a time. Set both
    // between blocks.
    void SetSliceWindow(int32_t index, int32_t count) noexcept;
    void SetWorkspace(NuAudioFFTWorkspace* shared);
    // A completed block whose slices are not all done yet.
    bool HasPendingBlock() const noexcept { return pending_; }
    // Does the pending block's remaining slices now.
    void FinishBlock();

    float GetOutputScale() const noexcept { return outputScale_; }
    uint8_t GetNormalisationSelector() const noexcept { return normalisationSelector_; }
    // The N the transform was set up for (0: none yet).
    int32_t GetTransformSize() const noexcept { return transformSize_; }
    int32_t GetInputFill() const noexcept { return inputFill_; }
    const NuSignalWindow& GetWindow() const noexcept { return window_; }
    // With a slack: samples consumed since the last Reset. In BlockCompleted
    // it is where the completed block ends.
    int64_t GetPosition() const noexcept { return position_; }

protected:
    // With a slack: called in the call that completes a block, before any of
    // its slices (what the spectrum step needs to decide then).
    virtual void BlockCompleted() {}

private:
    static constexpr int32_t kRingMask = 2 * kMaxBlockSize - 1;
    // The staged transform: at most 2^kMaxLevels sub-transforms; a block's
    // slices are as many as two for each step and eight for each half of
    // the sub-transforms.
    static constexpr int32_t kMaxLevels = 4;
    static constexpr int32_t kSlicesPerStep = 2;
    static constexpr int32_t kLeafSlices = 8;
    static constexpr int32_t kRowGroups = 16;
    static_assert(NuAudioFFTWorkspace::kMaxBlockSize == kMaxBlockSize &&
                      NuAudioFFTWorkspace::kMaxSubTransforms == 1 << kMaxLevels,
                  "a workspace holds the largest block's stages");

    void SetUpTransform();
    // Consumes at most N - fill samples, so no output is written ahead of
    // the input read.
    void ProcessRun(float* output, const float* input, int32_t n, int32_t retained, int32_t hop);
    void ProcessWithSlack(float* output, const float* input, int32_t n, int32_t retained, int32_t hop);
    void RunSlice();
    // Forward transform with the denormal guard; inverse with scale and
    // synthesis window.
    void TransformForward();
    void TransformBack();
    // The staged transform's pieces: rows [first, last) of the windowed
    // block gathered into the sub-transforms' inputs; sub-transforms
    // [first, last); butterflies [first, last) of forward step `level`; the
    // spectrum step; butterflies of inverse step `level`; inverse
    // sub-transforms; rows of them added into the accumulator.
    void GatherRows(int32_t first, int32_t last);
    void ForwardLeaves(int32_t first, int32_t last);
    void CombineStep(int32_t level, int32_t first, int32_t last);
    void SpectrumStep();
    void SplitStep(int32_t level, int32_t first, int32_t last);
    void InverseLeaves(int32_t first, int32_t last);
    void AddRows(int32_t first, int32_t last);
    int32_t LeafCount() const noexcept { return 1 << levels_; }
    int32_t LeafSlices() const noexcept { return std::min(kLeafSlices, LeafCount()); }
    int32_t SliceCount() const noexcept { return 2 * LeafSlices() + 2 * kSlicesPerStep * levels_; }
    // A block's work in order: the gathering, the forward sub-transforms,
    // the forward steps, the spectrum step, the inverse steps, the inverse
    // sub-transforms, the adding; each part in units (groups of rows,
    // sub-transforms, butterflies, the spectrum step as one) of one cost.
    int32_t PartCount() const noexcept { return 2 * levels_ + 5; }
    int32_t RowGroups() const noexcept { return std::min(kRowGroups, leafSize_); }
    int32_t PartUnits(int32_t part) const noexcept;
    int64_t UnitCost(int32_t part) const noexcept;
    int64_t BlockCost() const noexcept;
    void RunUnits(int32_t part, int32_t first, int32_t last);
    // The pending block's slices start from its first part.
    void StartSlices() noexcept;
    double* Stage(int32_t index) noexcept { return index % 2 == 0 ? workspace_->stageA : workspace_->stageB; }
    float* Frame() noexcept { return workspace_->frame; }
    // The workspace taken for this processor's block (another's under way
    // there finished first), and given back when its block is done.
    void TakeWorkspace();
    void ReleaseWorkspace() noexcept;
    // The stream position at which slice s of the pending block is due.
    int64_t SliceDue(int32_t s) const noexcept;

    int32_t outputPosition_ = 0;
    int32_t inputFill_ = 0;
    int32_t blockSize_ = 1024;
    int32_t transformSize_ = 0;
    // 0: transform without scaling; 1: inverse divided by the length.
    uint8_t normalisationSelector_ = 1;
    float outputScale_ = 1.0f;
    int32_t transformOrder_ = 0;
    NuFFTSpec* spec_ = nullptr;
    uint8_t* workBuffer_ = nullptr;
    int32_t overlapFactor_ = 8;
    NuSignalWindow window_;
    bool synthesisWindow_ = false;
    // The hop the buffered audio was cut with.
    int32_t bufferedHop_ = 0;

    // With a slack the accumulator is a ring of 2 kMaxBlockSize samples.
    int32_t slack_ = 0;
    int32_t sliceWindow_ = 0;
    int32_t sliceWindows_ = 1;
    int64_t position_ = 0;
    int32_t framePosition_ = 0;
    bool pending_ = false;
    int32_t nextSlice_ = 0;
    // Where the pending block's work is: its part, the units of it done,
    // and the cost of all done.
    int32_t part_ = 0;
    int32_t unit_ = 0;
    int64_t costDone_ = 0;
    int64_t completedAt_ = 0;
    int32_t pendingHop_ = 0;
    // Stream position of the pending block's first sample.
    int64_t frameStart_ = 0;
    // Input before this stream position reads as silence, and so does the
    // output it made.
    int64_t silentUntil_ = 0;
    // The pending block goes unmade; the next one still adds where it falls.
    void DropPendingBlock() noexcept;

    // The staged transform's sub-transform, made with the main one.
    int32_t levels_ = 0;
    int32_t leafSize_ = 0;
    int32_t leafOrder_ = 0;
    NuFFTSpec* leafSpec_ = nullptr;
    uint8_t* leafBuffer_ = nullptr;

    // With a slack a ring of 2 kMaxBlockSize samples.
    alignas(16) float inputBlock_[2 * kMaxBlockSize];
    alignas(16) float accumulator_[2 * kMaxBlockSize];
    // The steps between the sub-transforms add in double, so the staged
    // output rounds about as the plain transforms do; the processor's own
    // workspace, or a shared one.
    NuAudioFFTWorkspace own_;
    NuAudioFFTWorkspace* workspace_ = &own_;
    // e^(-2 pi i k / N) for k from 0 to N/4, as pairs.
    alignas(16) double twiddles_[kMaxBlockSize / 2 + 2];
};

// The analysis half: windows and transforms overlapping blocks and hands
// each spectrum to ProcessSpectrum, producing no output. Construct it on
// the heap.
class NuAudioFFTReader : public NuObject {
public:
    static constexpr int32_t kMaxBlockSize = 32768;

    NuAudioFFTReader();
    ~NuAudioFFTReader() override;

    NuAudioFFTReader(const NuAudioFFTReader&) = delete;
    NuAudioFFTReader& operator=(const NuAudioFFTReader&) = delete;

    // Limits the fill to N, makes a plain Hann window of N samples unless it
    // is one already, and recomputes the overlap samples.
    virtual void Prepare();
    // Called once per complete block; does nothing here.
    virtual void ProcessSpectrum(int32_t n, float* frame) {}

    // Consumes n samples. Sets the transform up (also for n = 0) when N changed.
    void Feed(const float* input, int32_t n);

    int32_t GetBlockSize() const noexcept { return blockSize_; }
    // A power of two from 2 to 32768, else NuException (code 2) and no
    // change. Takes effect through Prepare.
    void SetBlockSize(int32_t n);
    double GetOverlapFraction() const noexcept { return overlapFraction_; }
    // The share of a block the next block repeats; takes effect through Prepare.
    void SetOverlapFraction(double fraction) noexcept { overlapFraction_ = fraction; }
    double GetActualOverlapFraction() const noexcept { return actualOverlapFraction_; }
    int32_t GetOverlapSamples() const noexcept { return overlapSamples_; }
    int32_t GetInputFill() const noexcept { return inputFill_; }
    int32_t GetTransformSize() const noexcept { return transformSize_; }
    const NuSignalWindow& GetWindow() const noexcept { return window_; }

private:
    void SetUpTransform();

    alignas(16) float inputBlock_[kMaxBlockSize];
    alignas(16) float frame_[kMaxBlockSize];
    int32_t inputFill_ = 0;
    int32_t blockSize_ = 4096;
    double overlapFraction_ = 0.0;
    double actualOverlapFraction_ = 0.0;
    int32_t overlapSamples_ = 0;
    NuSignalWindow window_;
    int32_t transformSize_ = 0;
    // The reader never transforms back, so the choice has no effect.
    uint8_t normalisationSelector_ = 1;
    int32_t transformOrder_ = 0;
    NuFFTSpec* spec_ = nullptr;
    uint8_t* workBuffer_ = nullptr;
};
