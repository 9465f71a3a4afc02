#include "audio/overlap_add.h"

#include <cstdint>
#include <limits>

#include "core/exception.h"
#include "core/string.h"
#include "primitives/dispatch/catalogue.h"

namespace {

[[noreturn]] void ThrowBadMargin() {
    throw NuException(NuTranslate(NuString("Invalid overlap margin.")), kNuErrorInvalidArgument);
}

[[noreturn]] void ThrowTooLong() {
    throw NuException(NuTranslate(NuString("Block too long for the overlap margins.")), kNuErrorInvalidArgument);
}

void Zero(float* x, int32_t n) {
    if (n > 0)
        NuVectorZero(x, n);
}

void Copy(const float* source, float* destination, int32_t n) {
    if (n > 0)
        NuVectorCopy(source, destination, n);
}

// n zeros, in the memory the array already holds when it is enough.
void Recreate(NuSampleArray& array, int32_t n) {
    array.Grow(n);
    Zero(array.GetData(), n);
}

} // namespace

void NuAudioOverlapAdd::SetFront(int32_t samples) {
    if (samples < 0)
        ThrowBadMargin();
    front_ = samples;
}

void NuAudioOverlapAdd::SetBack(int32_t samples) {
    if (samples < 0)
        ThrowBadMargin();
    back_ = samples;
}

void NuAudioOverlapAdd::PrepareBuffers(int32_t n) {
    if (static_cast<int64_t>(front_) + back_ + (n > 0 ? n : 0) > std::numeric_limits<int32_t>::max())
        ThrowTooLong();
    const int32_t L = front_ + back_;
    if (tail_.GetSize() != L)
        Recreate(tail_, L);
    const int32_t H = (padFront ? 0 : front_) + (padBack ? 0 : back_);
    if (history_.GetSize() != H)
        Recreate(history_, H);
    if (work_.GetSize() < L + n)
        work_.Grow(L + n);
}

void NuAudioOverlapAdd::ReleaseBuffers() noexcept {
    // A size of 0 needs no memory of its own: the blocks stay reserved.
    tail_.Grow(0);
    work_.Grow(0);
    history_.Grow(0);
}

void NuAudioOverlapAdd::Process(float* output, const float* input, int32_t n) {
    if (n < 0)
        return;
    const int64_t margins = static_cast<int64_t>(front_) + back_;
    if (n < margins) {
        Zero(output, n);
        return;
    }
    PrepareBuffers(n);
    const int32_t L = static_cast<int32_t>(margins);
    const int32_t front = front_;
    const int32_t back = back_;
    const int32_t H = (padFront ? 0 : front) + (padBack ? 0 : back);

    float* work = work_.GetData();
    float* history = history_.GetData();
    float* tail = tail_.GetData();

    // The piece: front margin, back history when it is not padded, the block,
    // then the padded back margin. The input always lands where the margins
    // before it end, so `front` (padded back) or `L` (history of both).
    if (padFront) {
        Zero(work, front);
        Copy(history, work + front, H);
        Copy(input, work + front + H, n);
    } else {
        Copy(history, work, H);
        Copy(input, work + H, n);
    }
    if (padBack)
        Zero(work + front + n, back);

    ProcessBlock(work, L + n);

    // Kept before the output is written, so the output may be the input.
    if (H > 0)
        Copy(input + (n - H), history, H);

    for (int32_t i = 0; i < front; ++i)
        output[i] = addFront ? tail[i] + work[i] : tail[i];
    for (int32_t i = front; i < L; ++i)
        output[i] = addBack ? tail[i] + work[i] : work[i];
    Copy(work + L, output + L, n - L);

    Copy(work + n, tail, L);
}
