// Complex FFT kernels of level 2: the plan of levels 2 and 3 (radix-4 stages first), 16 points by the general path.

#include "primitives/fft/fft_complex_body.h"
#include "primitives/fft/fft_vector_kernels.h"
#include "primitives/fft/fft_vector_tables.h"

namespace {

// The plan depends on the transform's size and not on its sign, so both directions share it and
// Inverse matters only inside the kernel. The bit-reverse table goes along because this form takes
// its source points in natural order and reorders them itself.
template <bool Inverse>
void OneCallLevel(const float* src, float* dst, uint64_t points, const float* twiddles, const int32_t* bitReverse,
                  void* work)
{
    int32_t plan[16];
    // The plan is looked up by exponent, so 1024 points ask for the plan of order 10, and points
    // has to be a power of two. The array is not initialised here, so its entries mean something
    // only as far as count. It lives on the stack, so concurrent calls share no plan.
    const int32_t count = NuFFTStagePlanLevel2(Log2(int64_t(points)), plan);
    OneCall<Inverse>(src, dst, int64_t(points), twiddles, bitReverse, work, plan, count, false);
}

// There is no bit-reverse table among the arguments, so the caller must have permuted data before
// the call, as the driver does with bitReverseCopy or bitReverseInPlace ahead of radixForward.
template <bool Inverse>
void StagesLevel(float* data, uint64_t points, const float* twiddles, void* work, int32_t interleaved)
{
    int32_t plan[16];
    const int32_t count = NuFFTStagePlanLevel2(Log2(int64_t(points)), plan);
    StagesInPlace<Inverse>(data, int64_t(points), twiddles, work, interleaved, plan, count);
}

template <bool Inverse>
void SplitOneCallLevel(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm, int32_t points,
                       const float* twiddles, const int32_t* bitReverse, void* work)
{
    int32_t plan[16];
    const int32_t count = NuFFTStagePlanLevel2(Log2(int64_t(points)), plan);
    // points arrives as int32_t here, unlike in the other forms, and is widened so that the kernel
    // gets the same 64-bit count as they pass.
    SplitOneCall<Inverse>(srcRe, srcIm, dstRe, dstIm, int64_t(points), twiddles, bitReverse, work, plan, count);
}

// Works in place on data that is already permuted: re and im must have gone through the same
// reordering, since index i of both arrays belongs to one complex point.
template <bool Inverse>
void SplitStagesLevel(float* re, float* im, int64_t points, const float* twiddles, void* work)
{
    int32_t plan[16];
    const int32_t count = NuFFTStagePlanLevel2(Log2(points), plan);
    SplitStages<Inverse>(re, im, points, twiddles, work, plan, count);
}

} // namespace

void NuFFTComplexForwardLevel2(const float* src, float* dst, uint64_t points, const float* twiddles,
                               const int32_t* bitReverse, void* work)
{
    OneCallLevel<false>(src, dst, points, twiddles, bitReverse, work);
}

void NuFFTComplexInverseLevel2(const float* src, float* dst, uint64_t points, const float* twiddles,
                               const int32_t* bitReverse, void* work)
{
    OneCallLevel<true>(src, dst, points, twiddles, bitReverse, work);
}

void NuFFTComplexStagesForwardLevel2(float* data, uint64_t points, const float* twiddles, void* work,
                                     int32_t interleavedOutput)
{
    StagesLevel<false>(data, points, twiddles, work, interleavedOutput);
}

void NuFFTComplexStagesInverseLevel2(float* data, uint64_t points, const float* twiddles, void* work,
                                     int32_t interleavedOutput)
{
    StagesLevel<true>(data, points, twiddles, work, interleavedOutput);
}

void NuFFTComplexSplitForwardLevel2(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm,
                                    int32_t points, const float* twiddles, const int32_t* bitReverse, void* work)
{
    SplitOneCallLevel<false>(srcRe, srcIm, dstRe, dstIm, points, twiddles, bitReverse, work);
}

void NuFFTComplexSplitInverseLevel2(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm,
                                    int32_t points, const float* twiddles, const int32_t* bitReverse, void* work)
{
    SplitOneCallLevel<true>(srcRe, srcIm, dstRe, dstIm, points, twiddles, bitReverse, work);
}

void NuFFTComplexSplitStagesForwardLevel2(float* re, float* im, int64_t points, const float* twiddles, void* work)
{
    SplitStagesLevel<false>(re, im, points, twiddles, work);
}

void NuFFTComplexSplitStagesInverseLevel2(float* re, float* im, int64_t points, const float* twiddles, void* work)
{
    SplitStagesLevel<true>(re, im, points, twiddles, work);
}
