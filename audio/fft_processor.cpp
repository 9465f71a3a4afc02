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

NuAudioFFTProcessor::~NuAudioFFTProcessor() { ReleaseTransform(spec_, workBuffer_); }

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
    pending_ = false;
    nextSlice_ = 0;
    NuVectorZero(inputBlock_, kMaxBlockSize);
    NuVectorZero(accumulator_, 2 * kMaxBlockSize);
    bufferedHop_ = blockSize_ / std::min(overlapFactor_, blockSize_);
}

void NuAudioFFTProcessor::SetUpTransform() {
    MakeTransform(spec_, workBuffer_, transformSize_, transformOrder_, blockSize_,
                  normalisationSelector_ != 0 ? kFlagInverseDivides : kFlagNoScaling);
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
    const int64_t spread = std::min(slack_, pendingHop_);
    return completedAt_ + spread * (2 * s + lane_ + 1) / (2 * kSlices);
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
        // The input first: output may be input.
        Copy(input + done, inputBlock_ + inputFill_, m);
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
        position_ += m;
        done += m;
        if (inputFill_ == N) {
            FinishBlock();
            NuKernelMultiply(frame_, inputBlock_, window_.GetData(), N);
            Move(inputBlock_ + hop, inputBlock_, retained);
            inputFill_ = retained;
            BlockCompleted();
            pending_ = true;
            nextSlice_ = 0;
            completedAt_ = position_;
            pendingHop_ = hop;
        }
    }
}

void NuAudioFFTProcessor::TransformForward() {
    NuFFTForwardReal(frame_, spec_, workBuffer_);
    NuVectorAddConstInPlace(kDenormalGuard, frame_, blockSize_);
}

void NuAudioFFTProcessor::TransformBack() {
    NuFFTInverseReal(frame_, spec_, workBuffer_);
    if (std::fabs(static_cast<double>(outputScale_) - 1.0) >= 1e-20)
        NuMultiplyVector(frame_, blockSize_, outputScale_);
    if (synthesisWindow_)
        NuKernelMultiply(frame_, frame_, window_.GetData(), blockSize_);
}

void NuAudioFFTProcessor::FinishBlock() {
    while (pending_)
        RunSlice();
}

void NuAudioFFTProcessor::RunSlice() {
    const int32_t N = blockSize_;
    switch (nextSlice_) {
    case 0:
        TransformForward();
        break;
    case 1:
        ProcessSpectrum(N, frame_);
        break;
    case 2:
        TransformBack();
        break;
    default: {
        const int32_t first = std::min(N, kRingMask + 1 - framePosition_);
        NuKernelMultiplyAddConst(accumulator_ + framePosition_, frame_, first, 1.0f);
        if (first < N)
            NuKernelMultiplyAddConst(accumulator_, frame_ + first, N - first, 1.0f);
        framePosition_ = (framePosition_ + pendingHop_) & kRingMask;
        pending_ = false;
        break;
    }
    }
    ++nextSlice_;
}

void NuAudioFFTProcessor::ProcessRun(float* output, const float* input, int32_t n, int32_t retained, int32_t hop) {
    const int32_t N = blockSize_;
    Copy(input, inputBlock_ + inputFill_, n);
    inputFill_ += n;
    int32_t written = 0;
    if (inputFill_ == N) {
        const float* window = window_.GetData();
        NuKernelMultiply(frame_, inputBlock_, window, N);
        TransformForward();
        ProcessSpectrum(N, frame_);
        TransformBack();
        // A plain add (times exactly 1).
        NuKernelMultiplyAddConst(accumulator_ + N, frame_, N, 1.0f);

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
