#include "audio/fft_processor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "audio/vector_kernels.h"
#include "core/exception.h"
#include "core/string.h"
#include "primitives/dispatch/aligned_block.h"
#include "primitives/dispatch/catalogue.h"

namespace {

constexpr float kDenormalGuard = 1e-15f;
// What each unit of a block's staged work costs, measured on an x86-64
// server core in the product's build (a unit is about 10 ps there), so that
// equal shares take equal time: per sample gathered and windowed, per
// sample of a forward and of an inverse sub-transform, per sample added
// into the output, per butterfly of a forward and of an inverse step, per
// value of the spectrum step.
constexpr int64_t kGatherSampleCost = 70;
constexpr int64_t kForwardLeafSampleCost = 60;
constexpr int64_t kInverseLeafSampleCost = 57;
constexpr int64_t kAddSampleCost = 45;
constexpr int64_t kCombineCost = 163;
constexpr int64_t kSplitCost = 117;
constexpr int64_t kSpectrumValueCost = 6;
constexpr int32_t kFlagInverseDivides = 2;
constexpr int32_t kFlagNoScaling = 8;

bool IsBlockSize(int32_t n, int32_t limit) {
    return n >= 2 && n <= limit && (n & (n - 1)) == 0;
}

[[noreturn]] void ThrowBadBlockSize() {
    throw NuException(NuTranslate(NuString("Invalid FFT block size.")), kNuErrorInvalidArgument);
}

int32_t Log2(int32_t n) {
    int32_t order = 0;
    while ((int32_t{1} << order) < n)
        ++order;
    return order;
}

void Zero(float* x, int32_t n) {
    if (n > 0)
        NuVectorZero(x, n);
}

void Copy(const float* source, float* destination, int32_t n) {
    if (n > 0)
        NuVectorCopy(source, destination, n);
}

void Move(const float* source, float* destination, int32_t n) {
    if (n > 0)
        NuVectorMove(source, destination, n);
}

void ReleaseTransform(NuFFTSpec*& spec, uint8_t*& buffer) {
    if (spec != nullptr)
        NuFFTFreeSpec(spec);
    spec = nullptr;
    NuSPFree(buffer);
    buffer = nullptr;
}

// Status codes of the set-up are not reported: a failed set-up leaves the
// transforms refusing to run, never touching memory.
void MakeTransform(NuFFTSpec*& spec, uint8_t*& buffer, int32_t& size, int32_t& order, int32_t n, int32_t flag) {
    ReleaseTransform(spec, buffer);
    order = Log2(n);
    NuFFTSpec* made = nullptr;
    if (NuFFTInitSpec(&made, order, flag, 1) == NuSPStsOk)
        spec = made;
    int32_t bytes = 0;
    if (spec != nullptr && NuFFTGetBufferSize(spec, &bytes) == NuSPStsOk && bytes > 0)
        buffer = static_cast<uint8_t*>(NuSPMalloc(bytes));
    size = n;
}

} // namespace

// ---- NuAudioFFTProcessor ----

NuAudioFFTProcessor::NuAudioFFTProcessor() {
    NuCreateSignalWindow(window_, blockSize_, kNuSignalWindowHann, true);
    NuAudioFFTProcessor::Reset();
}

NuAudioFFTProcessor::~NuAudioFFTProcessor() {
    ReleaseWorkspace();
    ReleaseTransform(spec_, workBuffer_);
    ReleaseTransform(leafSpec_, leafBuffer_);
}

void NuAudioFFTProcessor::SetBlockSize(int32_t n) {
    if (!IsBlockSize(n, kMaxBlockSize))
        ThrowBadBlockSize();
    blockSize_ = n;
}

void NuAudioFFTProcessor::SetOverlapFactor(int32_t factor) {
    if (factor < 1 || factor > kMaxBlockSize)
        throw NuException(NuTranslate(NuString("Invalid FFT overlap factor.")), kNuErrorInvalidArgument);
    overlapFactor_ = factor;
}

void NuAudioFFTProcessor::Prepare() {
    if (window_.length == blockSize_)
        return;
    NuCreateSignalWindow(window_, blockSize_, kNuSignalWindowHann, true);
    Reset();
}

void NuAudioFFTProcessor::SetSliceWindow(int32_t index, int32_t count) noexcept {
    sliceWindows_ = std::max(count, 1);
    sliceWindow_ = std::min(std::max(index, 0), sliceWindows_ - 1);
}

void NuAudioFFTProcessor::SetWorkspace(NuAudioFFTWorkspace* shared) {
    NuAudioFFTWorkspace* next = shared != nullptr ? shared : &own_;
    if (next == workspace_)
        return;
    FinishBlock();
    ReleaseWorkspace();
    workspace_ = next;
}

void NuAudioFFTProcessor::TakeWorkspace() {
    NuAudioFFTProcessor* owner = workspace_->owner;
    if (owner == this)
        return;
    if (owner != nullptr)
        owner->FinishBlock();
    workspace_->owner = this;
}

void NuAudioFFTProcessor::ReleaseWorkspace() noexcept {
    if (workspace_->owner == this)
        workspace_->owner = nullptr;
}

void NuAudioFFTProcessor::SetSlack(int32_t samples) {
    if (samples < 0 || samples > kMaxSlack)
        throw NuException(NuTranslate(NuString("Invalid FFT slack.")), kNuErrorInvalidArgument);
    if (samples == slack_)
        return;
    slack_ = samples;
    Reset();
}

void NuAudioFFTProcessor::Reset() {
    outputPosition_ = 0;
    inputFill_ = 0;
    position_ = 0;
    framePosition_ = 0;
    silentUntil_ = 0;
    pending_ = false;
    StartSlices();
    ReleaseWorkspace();
    NuVectorZero(inputBlock_, 2 * kMaxBlockSize);
    NuVectorZero(accumulator_, 2 * kMaxBlockSize);
    bufferedHop_ = blockSize_ / std::min(overlapFactor_, blockSize_);
}

void NuAudioFFTProcessor::ResetOnSilence() {
    Reset();
    // The blocks' ring reads the silence the reset left before the start.
    if (slack_ > 0) {
        inputFill_ = blockSize_ - bufferedHop_;
        framePosition_ = (bufferedHop_ - blockSize_) & kRingMask;
    }
}

void NuAudioFFTProcessor::DropPendingBlock() noexcept {
    if (pending_)
        framePosition_ = (framePosition_ + pendingHop_) & kRingMask;
    pending_ = false;
    StartSlices();
    ReleaseWorkspace();
}

void NuAudioFFTProcessor::Silence() {
    DropPendingBlock();
    NuVectorZero(inputBlock_, 2 * kMaxBlockSize);
    NuVectorZero(accumulator_, 2 * kMaxBlockSize);
}

void NuAudioFFTProcessor::SilenceBefore() {
    if (slack_ == 0) {
        Silence();
        return;
    }
    DropPendingBlock();
    silentUntil_ = position_;
}

void NuAudioFFTProcessor::SetUpTransform() {
    MakeTransform(spec_, workBuffer_, transformSize_, transformOrder_, blockSize_,
                  normalisationSelector_ != 0 ? kFlagInverseDivides : kFlagNoScaling);
    // The staged steps add unscaled sums; Process always asks for those.
    const int32_t N = blockSize_;
    levels_ = std::min(kMaxLevels, transformOrder_ - 1);
    MakeTransform(leafSpec_, leafBuffer_, leafSize_, leafOrder_, N >> levels_, kFlagNoScaling);
    // Touched now, so the first block's slices meet no fresh pages.
    TakeWorkspace();
    std::fill(Stage(0), Stage(0) + NuAudioFFTWorkspace::kStageValues, 0.0);
    std::fill(Stage(1), Stage(1) + NuAudioFFTWorkspace::kStageValues, 0.0);
    NuVectorZero(Frame(), kMaxBlockSize);
    NuFFTForwardReal(Frame(), leafSpec_, leafBuffer_);
    NuFFTInverseReal(Frame(), leafSpec_, leafBuffer_);
    ReleaseWorkspace();
    for (int32_t k = 0; k <= N / 4; ++k) {
        const double w = -2.0 * 3.14159265358979323846 * static_cast<double>(k) / static_cast<double>(N);
        twiddles_[2 * k] = std::cos(w);
        twiddles_[2 * k + 1] = std::sin(w);
    }
}

void NuAudioFFTProcessor::Process(float* output, const float* input, int32_t n) {
    const int32_t N = blockSize_;
    // An owner that changed N without Prepare would read past the window.
    if (window_.length != N)
        NuAudioFFTProcessor::Prepare();
    // A factor above N would make the hop 0.
    const int32_t overlap = std::min(overlapFactor_, N);

    const float S = synthesisWindow_ ? window_.sumOfSquares : window_.sum;
    outputScale_ = 1.0f / (static_cast<float>(overlapFactor_) * S);
    const int32_t hop = N / overlap;
    const int32_t retained = N - hop;

    normalisationSelector_ = 0;
    if (transformSize_ != N)
        SetUpTransform();

    // Positions and fill kept for another hop no longer fit the accumulator.
    if (hop != bufferedHop_) {
        Reset();
        bufferedHop_ = hop;
    }

    if (slack_ > 0) {
        ProcessWithSlack(output, input, n, retained, hop);
        return;
    }
    int32_t done = 0;
    while (done < n) {
        const int32_t run = std::min(n - done, N - inputFill_);
        ProcessRun(output + done, input + done, run, retained, hop);
        done += run;
    }
}

int64_t NuAudioFFTProcessor::SliceDue(int32_t s) const noexcept {
    // Each window's slices in the middle of equal steps of its share of
    // the spread, the last one before the call that completes the next block.
    const int64_t spread = std::min(slack_, pendingHop_);
    const int64_t slices = SliceCount();
    return completedAt_ + spread * (2 * (sliceWindow_ * slices + s) + 1) / (2 * slices * sliceWindows_);
}

void NuAudioFFTProcessor::ProcessWithSlack(float* output, const float* input, int32_t n, int32_t retained,
                                           int32_t hop) {
    const int32_t N = blockSize_;
    int32_t done = 0;
    while (done < n) {
        while (pending_ && SliceDue(nextSlice_) <= position_)
            RunSlice();
        int64_t run = std::min(n - done, N - inputFill_);
        if (pending_)
            run = std::min(run, SliceDue(nextSlice_) - position_);
        const int32_t m = static_cast<int32_t>(run);
        // The input first: output may be input. With a slack the input is a
        // ring too, so a completed block stays where it is for its slices.
        const int32_t at = static_cast<int32_t>(position_ & kRingMask);
        const int32_t ahead = std::min(m, kRingMask + 1 - at);
        Copy(input + done, inputBlock_ + at, ahead);
        Copy(input + done + ahead, inputBlock_, m - ahead);
        inputFill_ += m;
        // Every block that reaches these samples was added a slack ago at
        // the latest; a read position is zeroed for the block that comes
        // round the ring to it next.
        const int32_t read = static_cast<int32_t>((position_ - N - slack_) & kRingMask);
        const int32_t first = std::min(m, kRingMask + 1 - read);
        Copy(accumulator_ + read, output + done, first);
        Zero(accumulator_ + read, first);
        Copy(accumulator_, output + done + first, m - first);
        Zero(accumulator_, m - first);
        const int64_t silent = silentUntil_ - (position_ - N - slack_);
        if (silent > 0)
            Zero(output + done, static_cast<int32_t>(std::min<int64_t>(silent, m)));
        position_ += m;
        done += m;
        if (inputFill_ == N) {
            FinishBlock();
            frameStart_ = position_ - N;
            inputFill_ = retained;
            BlockCompleted();
            pending_ = true;
            StartSlices();
            completedAt_ = position_;
            pendingHop_ = hop;
        }
    }
}

void NuAudioFFTProcessor::TransformForward() {
    NuFFTForwardReal(Frame(), spec_, workBuffer_);
    NuVectorAddConstInPlace(kDenormalGuard, Frame(), blockSize_);
}

void NuAudioFFTProcessor::TransformBack() {
    NuFFTInverseReal(Frame(), spec_, workBuffer_);
    if (std::fabs(static_cast<double>(outputScale_) - 1.0) >= 1e-20)
        NuMultiplyVector(Frame(), blockSize_, outputScale_);
    if (synthesisWindow_)
        NuKernelMultiply(Frame(), Frame(), window_.GetData(), blockSize_);
}


// The block as 2^levels interleaved sequences x[R n + j]: gathered (and
// windowed) into the frame one after another, each one's half spectrum,
// then radix-2 steps that join the sequences x[2M n + r] and
// x[2M n + r + M] into x[M n + r] until M is 1, the last step writing the
// packed spectrum; the inverse splits them again in the opposite order,
// each sequence back in the frame, and adds them into the accumulator where
// their samples fall. Gathering and adding go through the block in order,
// so each touches its memory once.
void NuAudioFFTProcessor::GatherRows(int32_t first, int32_t last) {
    const int32_t R = LeafCount();
    const int32_t L = leafSize_;
    const float* window = window_.GetData();
    // Samples before this one of the block read as silence.
    const int64_t silent = silentUntil_ - frameStart_;
    // Sequence by sequence over the rows: what they read stays in the cache.
    for (int32_t j = 0; j < R; ++j) {
        float* leaf = Frame() + j * L;
        const int32_t quiet =
            silent > j ? static_cast<int32_t>(std::min<int64_t>((silent - j + R - 1) / R, last)) : first;
        int32_t n = first;
        for (; n < quiet; ++n)
            leaf[n] = 0.0f;
        for (; n < last; ++n)
            leaf[n] = inputBlock_[(frameStart_ + R * n + j) & kRingMask] * window[R * n + j];
    }
}

void NuAudioFFTProcessor::ForwardLeaves(int32_t first, int32_t last) {
    const int32_t L = leafSize_;
    const int32_t h = L / 2 + 1;
    for (int32_t j = first; j < last; ++j) {
        float* leaf = Frame() + j * L;
        NuFFTForwardReal(leaf, leafSpec_, leafBuffer_);
        if (levels_ == 0) {
            NuVectorAddConstInPlace(kDenormalGuard, Frame(), L);
            continue;
        }
        double* c = Stage(0) + 2 * h * j;
        c[0] = leaf[0];
        c[1] = 0.0;
        std::copy(leaf + 2, leaf + L, c + 2);
        c[2 * (h - 1)] = leaf[1];
        c[2 * (h - 1) + 1] = 0.0;
    }
}

void NuAudioFFTProcessor::CombineStep(int32_t level, int32_t first, int32_t last) {
    const int32_t M = 1 << (levels_ - 1 - level);
    const int32_t half = blockSize_ / (2 * M);
    const int32_t inner = half / 2 + 1;
    const bool packed = M == 1;
    const double* in = Stage(level);
    double* out = Stage(level + 1);
    const double* w = twiddles_;
    for (int32_t i = first; i < last;) {
        const int32_t r = i / inner;
        const int32_t end = std::min(last - r * inner, inner);
        const double* __restrict e = in + 2 * inner * r;
        const double* __restrict o = in + 2 * inner * (r + M);
        int32_t k = i - r * inner;
        if (packed) {
            // The last step writes the packed spectrum with the denormal
            // guard added: the 0 Hz and Nyquist terms, both real, lead it.
            float* __restrict x = Frame();
            const float g = kDenormalGuard;
            if (k == 0) {
                x[0] = static_cast<float>(e[0] + o[0]) + g;
                x[1] = static_cast<float>(e[0] - o[0]) + g;
                k = 1;
            }
            for (; k < end; ++k) {
                const double wr = w[2 * k], wi = w[2 * k + 1];
                const double tr = wr * o[2 * k] - wi * o[2 * k + 1];
                const double ti = wr * o[2 * k + 1] + wi * o[2 * k];
                const double er = e[2 * k], ei = e[2 * k + 1];
                x[2 * k] = static_cast<float>(er + tr) + g;
                x[2 * k + 1] = static_cast<float>(ei + ti) + g;
                x[2 * (half - k)] = static_cast<float>(er - tr) + g;
                x[2 * (half - k) + 1] = static_cast<float>(ti - ei) + g;
            }
        } else {
            double* __restrict x = out + 2 * (half + 1) * r;
            for (; k < end; ++k) {
                const double wr = w[2 * M * k], wi = w[2 * M * k + 1];
                const double tr = wr * o[2 * k] - wi * o[2 * k + 1];
                const double ti = wr * o[2 * k + 1] + wi * o[2 * k];
                const double er = e[2 * k], ei = e[2 * k + 1];
                x[2 * k] = er + tr;
                x[2 * k + 1] = ei + ti;
                x[2 * (half - k)] = er - tr;
                x[2 * (half - k) + 1] = ti - ei;
            }
        }
        i = r * inner + end;
    }
}

void NuAudioFFTProcessor::SpectrumStep() { ProcessSpectrum(blockSize_, Frame()); }

void NuAudioFFTProcessor::SplitStep(int32_t level, int32_t first, int32_t last) {
    const int32_t M = 1 << level;
    const int32_t half = blockSize_ / (2 * M);
    const int32_t inner = half / 2 + 1;
    const bool packed = M == 1;
    const double* in = Stage(levels_ + level);
    double* out = Stage(levels_ + level + 1);
    const double* w = twiddles_;
    for (int32_t i = first; i < last;) {
        const int32_t r = i / inner;
        const int32_t end = std::min(last - r * inner, inner);
        double* __restrict e = out + 2 * inner * r;
        double* __restrict o = out + 2 * inner * (r + M);
        int32_t k = i - r * inner;
        // The first step reads the packed spectrum, the others half spectra.
        const auto split = [&](auto x) {
            if (packed && k == 0) {
                e[0] = static_cast<double>(x[0]) + x[1];
                e[1] = 0.0;
                o[0] = static_cast<double>(x[0]) - x[1];
                o[1] = 0.0;
                k = 1;
            }
            for (; k < end; ++k) {
                const double ar = x[2 * k], ai = x[2 * k + 1];
                const double br = x[2 * (half - k)], bi = -static_cast<double>(x[2 * (half - k) + 1]);
                e[2 * k] = ar + br;
                e[2 * k + 1] = ai + bi;
                const double dr = ar - br, di = ai - bi;
                const double wr = w[2 * M * k], wi = w[2 * M * k + 1];
                o[2 * k] = dr * wr + di * wi;
                o[2 * k + 1] = di * wr - dr * wi;
            }
        };
        if (packed)
            split(static_cast<const float*>(Frame()));
        else
            split(in + 2 * (half + 1) * r);
        i = r * inner + end;
    }
}

void NuAudioFFTProcessor::InverseLeaves(int32_t first, int32_t last) {
    const int32_t L = leafSize_;
    const int32_t h = L / 2 + 1;
    for (int32_t j = first; j < last; ++j) {
        float* leaf = Frame() + j * L;
        // Without steps the frame holds the spectrum already.
        if (levels_ > 0) {
            const double* c = Stage(2 * levels_) + 2 * h * j;
            leaf[0] = static_cast<float>(c[0]);
            leaf[1] = static_cast<float>(c[2 * (h - 1)]);
            for (int32_t n = 2; n < L; ++n)
                leaf[n] = static_cast<float>(c[n]);
        }
        NuFFTInverseReal(leaf, leafSpec_, leafBuffer_);
    }
}

void NuAudioFFTProcessor::AddRows(int32_t first, int32_t last) {
    const int32_t R = LeafCount();
    const int32_t L = leafSize_;
    const bool scale = std::fabs(static_cast<double>(outputScale_) - 1.0) >= 1e-20;
    const float* window = window_.GetData();
    for (int32_t j = 0; j < R; ++j) {
        const float* leaf = Frame() + j * L;
        for (int32_t n = first; n < last; ++n) {
            float v = leaf[n];
            if (scale)
                v *= outputScale_;
            if (synthesisWindow_)
                v *= window[R * n + j];
            accumulator_[(framePosition_ + R * n + j) & kRingMask] += v;
        }
    }
}

void NuAudioFFTProcessor::FinishBlock() {
    while (pending_)
        RunSlice();
}

void NuAudioFFTProcessor::StartSlices() noexcept {
    nextSlice_ = 0;
    part_ = 0;
    unit_ = 0;
    costDone_ = 0;
}

int32_t NuAudioFFTProcessor::PartUnits(int32_t part) const noexcept {
    const int32_t N = blockSize_;
    const auto butterflies = [&](int32_t M) { return M * (N / (4 * M) + 1); };
    if (part == 0 || part == PartCount() - 1)
        return RowGroups();
    if (part == 1 || part == PartCount() - 2)
        return LeafCount();
    if (part <= levels_ + 1)
        return butterflies(1 << (levels_ + 1 - part));
    if (part == levels_ + 2)
        return 1;
    return butterflies(1 << (part - levels_ - 3));
}

int64_t NuAudioFFTProcessor::UnitCost(int32_t part) const noexcept {
    if (part == 0)
        return kGatherSampleCost * (blockSize_ / RowGroups());
    if (part == PartCount() - 1)
        return kAddSampleCost * (blockSize_ / RowGroups());
    if (part == 1)
        return kForwardLeafSampleCost * leafSize_;
    if (part == PartCount() - 2)
        return kInverseLeafSampleCost * leafSize_;
    if (part <= levels_ + 1)
        return kCombineCost;
    if (part == levels_ + 2)
        return kSpectrumValueCost * blockSize_;
    return kSplitCost;
}

int64_t NuAudioFFTProcessor::BlockCost() const noexcept {
    int64_t cost = 0;
    for (int32_t part = 0; part < PartCount(); ++part)
        cost += UnitCost(part) * PartUnits(part);
    return cost;
}

void NuAudioFFTProcessor::RunUnits(int32_t part, int32_t first, int32_t last) {
    const auto rows = [&](int32_t unit) {
        return static_cast<int32_t>(static_cast<int64_t>(leafSize_) * unit / RowGroups());
    };
    if (part == 0)
        GatherRows(rows(first), rows(last));
    else if (part == 1)
        ForwardLeaves(first, last);
    else if (part <= levels_ + 1)
        CombineStep(part - 2, first, last);
    else if (part == levels_ + 2)
        SpectrumStep();
    else if (part < PartCount() - 2)
        SplitStep(part - levels_ - 3, first, last);
    else if (part == PartCount() - 2)
        InverseLeaves(first, last);
    else
        AddRows(rows(first), rows(last));
}

void NuAudioFFTProcessor::RunSlice() {
    // Slice s ends where (s + 1) / S of the block's cost is done: it runs the
    // units whose middle falls before that, the last one all that is left.
    const int32_t slices = SliceCount();
    const bool last = nextSlice_ + 1 >= slices;
    const int64_t end = last ? 0 : BlockCost() * (nextSlice_ + 1) / slices;
    TakeWorkspace();
    while (part_ < PartCount()) {
        const int32_t units = PartUnits(part_);
        const int64_t cost = UnitCost(part_);
        const int64_t fit = last ? units : (end - costDone_ + cost / 2) / cost;
        const int32_t k = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(fit, 0), units - unit_));
        if (k > 0) {
            RunUnits(part_, unit_, unit_ + k);
            unit_ += k;
            costDone_ += cost * k;
        }
        if (unit_ < units)
            break;
        ++part_;
        unit_ = 0;
    }
    if (part_ >= PartCount()) {
        framePosition_ = (framePosition_ + pendingHop_) & kRingMask;
        pending_ = false;
        ReleaseWorkspace();
    }
    ++nextSlice_;
}

void NuAudioFFTProcessor::ProcessRun(float* output, const float* input, int32_t n, int32_t retained, int32_t hop) {
    const int32_t N = blockSize_;
    Copy(input, inputBlock_ + inputFill_, n);
    inputFill_ += n;
    int32_t written = 0;
    if (inputFill_ == N) {
        TakeWorkspace();
        const float* window = window_.GetData();
        NuKernelMultiply(Frame(), inputBlock_, window, N);
        TransformForward();
        ProcessSpectrum(N, Frame());
        TransformBack();
        // A plain add (times exactly 1).
        NuKernelMultiplyAddConst(accumulator_ + N, Frame(), N, 1.0f);
        ReleaseWorkspace();

        written = std::min(hop, n);
        Copy(accumulator_ + outputPosition_, output, written);
        outputPosition_ += written - hop;

        Move(accumulator_ + hop, accumulator_, retained + N);
        Zero(accumulator_ + retained + N, hop);
        Move(inputBlock_ + hop, inputBlock_, retained);
        inputFill_ = retained;
    }
    const int32_t owed = n - written;
    Copy(accumulator_ + outputPosition_, output + written, owed);
    outputPosition_ += owed;
}

// ---- NuAudioFFTReader ----

NuAudioFFTReader::NuAudioFFTReader() { NuCreateSignalWindow(window_, blockSize_, kNuSignalWindowHann, false); }

NuAudioFFTReader::~NuAudioFFTReader() { ReleaseTransform(spec_, workBuffer_); }

void NuAudioFFTReader::SetBlockSize(int32_t n) {
    if (!IsBlockSize(n, kMaxBlockSize))
        ThrowBadBlockSize();
    blockSize_ = n;
}

void NuAudioFFTReader::Prepare() {
    const int32_t N = blockSize_;
    inputFill_ = std::min(inputFill_, N);
    if (window_.type != kNuSignalWindowHann || window_.length != N)
        NuCreateSignalWindow(window_, N, kNuSignalWindowHann, false);
    // Compared in double first, so a non-finite or huge fraction never
    // reaches the integer conversion.
    const double samples = std::trunc(static_cast<double>(N) * overlapFraction_);
    if (samples >= static_cast<double>(N - 1))
        overlapSamples_ = N - 1;
    else if (samples > 0.0)
        overlapSamples_ = static_cast<int32_t>(samples);
    else
        overlapSamples_ = 0;
    actualOverlapFraction_ = static_cast<double>(overlapSamples_) / static_cast<double>(N);
}

void NuAudioFFTReader::SetUpTransform() {
    MakeTransform(spec_, workBuffer_, transformSize_, transformOrder_, blockSize_,
                  normalisationSelector_ != 0 ? kFlagInverseDivides : kFlagNoScaling);
}

void NuAudioFFTReader::Feed(const float* input, int32_t n) {
    const int32_t N = blockSize_;
    // An owner that changed N without Prepare would read past the window
    // and could be left with a hop of 0.
    if (window_.type != kNuSignalWindowHann || window_.length != N)
        NuAudioFFTReader::Prepare();
    if (transformSize_ != N)
        SetUpTransform();

    int32_t done = 0;
    while (done < n) {
        const int32_t take = std::min(n - done, N - inputFill_);
        Copy(input + done, inputBlock_ + inputFill_, take);
        inputFill_ += take;
        done += take;
        if (inputFill_ < N)
            break;
        NuKernelMultiply(frame_, inputBlock_, window_.GetData(), N);
        NuFFTForwardReal(frame_, spec_, workBuffer_);
        NuVectorAddConstInPlace(kDenormalGuard, frame_, N);
        ProcessSpectrum(N, frame_);
        Move(inputBlock_ + (N - overlapSamples_), inputBlock_, overlapSamples_);
        inputFill_ = overlapSamples_;
    }
}
