// Symmetric clip and magnitude threshold kernels (SSE3, shared by levels 1
// to 4): a head up to the 16-byte boundary of the destination, two vectors
// per step (one for the 32-bit magnitude threshold), then halving steps.
#include "primitives/vector/clip_symmetric.h"

#include "primitives/vector/periphery_pass.h"

namespace {

// Common base of the kernels: element size and elements per step go to the pass, and the two
// vectors are the constants each operator reads. Sizes 4 and 8 make 32 bytes, or two vectors per
// step.
template <int kElemBytes, int kBlockElems>
struct NuClipShape : NuPassShape<kElemBytes, kBlockElems> {
    // Held as integer vectors for every element type; float kernels only reinterpret the bits.
    // What negative contains depends on the kernel: N, a sign mask or a 16-bit pattern.
    __m128i level, negative;
};

// minps(x, L) is (x < L ? x : L) and maxps(t, N) is (t > N ? t : N).
struct NuClip32f : NuClipShape<4, 8> {
    __m128i operator()(__m128i x) const
    {
        // Operand order matters: minps returns its second operand when either is NaN, so a NaN
        // element turns into the level. With L = 2, x = -5 passes here and becomes -2 in the next
        // step.
        const __m128 t = _mm_min_ps(_mm_castsi128_ps(x), _mm_castsi128_ps(level));
        return _mm_castps_si128(_mm_max_ps(t, _mm_castsi128_ps(negative)));
    }
};

struct NuClip64f : NuClipShape<8, 4> {
    __m128i operator()(__m128i x) const
    {
        const __m128d t = _mm_min_pd(_mm_castsi128_pd(x), _mm_castsi128_pd(level));
        return _mm_castpd_si128(_mm_max_pd(t, _mm_castsi128_pd(negative)));
    }
};

struct NuClip16s : NuClipShape<2, 16> {
    // The lower bound is applied last and so wins when the level is negative: L = -3 gives N = 3,
    // and every element becomes 3.
    __m128i operator()(__m128i x) const { return _mm_max_epi16(_mm_min_epi16(x, level), negative); }
};

struct NuClip32s : NuClipShape<4, 8> {
    __m128i operator()(__m128i x) const
    {
        // SSE3 has no signed 32-bit minimum or maximum, so a comparison mask picks between the two
        // values.
        const __m128i t = NuPassSelect(_mm_cmplt_epi32(x, level), x, level);
        return NuPassSelect(_mm_cmpgt_epi32(t, negative), t, negative);
    }
};

// level holds L, negative holds the sign mask S.
struct NuAbs32f : NuClipShape<4, 8> {
    __m128i operator()(__m128i x) const
    {
        // Clears the sign so that one maximum serves both signs. With L = 1, x = -0.5 gives 0.5,
        // is raised to 1 and gets its sign back as -1.
        const __m128 magnitude = _mm_castsi128_ps(_mm_andnot_si128(negative, x));
        // The level is the second operand, so a NaN magnitude yields the level.
        const __m128 t = _mm_max_ps(magnitude, _mm_castsi128_ps(level));
        return _mm_or_si128(_mm_castps_si128(t), _mm_and_si128(x, negative));
    }
};

struct NuAbs64f : NuClipShape<8, 4> {
    __m128i operator()(__m128i x) const
    {
        const __m128d magnitude = _mm_castsi128_pd(_mm_andnot_si128(negative, x));
        const __m128d t = _mm_max_pd(magnitude, _mm_castsi128_pd(level));
        return _mm_or_si128(_mm_castpd_si128(t), _mm_and_si128(x, negative));
    }
};

// negative holds W, the 16-bit pattern of -L.
struct NuAbs16s : NuClipShape<2, 16> {
    __m128i operator()(__m128i p) const
    {
        // For L = 100, W is 65436. The element 5 is raised to 100, while -5, seen as 65531, stays
        // as it is.
        const __m128i u = _mm_adds_epu16(_mm_subs_epu16(p, level), level); // unsigned max(p, L)
        // Brings 65531 down by 95 to 65436, which reads as -100; 100 is below W and stays.
        return _mm_subs_epu16(u, _mm_subs_epu16(u, negative));            // unsigned min(u, W)
    }
};

// Steps by one vector, unlike the other kernels, which take two.
struct NuAbs32s : NuClipShape<4, 4> {
    __m128i operator()(__m128i x) const
    {
        const __m128i raised = NuPassSelect(_mm_cmplt_epi32(x, level), level, x);
        const __m128i lowered = NuPassSelect(_mm_cmpgt_epi32(x, negative), negative, x);
        // The arithmetic shift spreads the sign bit into a full mask. With L = 10, x = -3 has the
        // candidates 10 and -10 and takes -10; x = 0 counts as positive and takes 10.
        return NuPassSelect(_mm_srai_epi32(x, 31), lowered, raised);
    }
};

inline __m128i NuBits32(float f)
{
    return _mm_set1_epi32(static_cast<int32_t>(NuFloatBits(f)));
}

inline __m128i NuBits64(double d)
{
    int64_t v;
    // Copies the bits rather than converting the value, and avoids reading a double through an
    // integer pointer.
    std::memcpy(&v, &d, sizeof v);
    return _mm_set1_epi64x(v);
}

inline int16_t NuNegate16(int32_t level)
{
    // Only the low 16 bits count: 70000 is taken as 4464 and gives -4464, and -32768 maps to
    // itself.
    return static_cast<int16_t>(static_cast<uint16_t>(0u - static_cast<uint16_t>(level)));
}

inline int32_t NuNegate32(int32_t level)
{
    // Unsigned subtraction wraps, where negating -2^31 as a signed value would overflow.
    return static_cast<int32_t>(0u - static_cast<uint32_t>(level));
}

} // namespace

void NuVectorClipSymmetric32f(const float* src, float* dst, int32_t len, const float* level)
{
    // Read once before the pass, so writing dst cannot change the level in the middle of a run.
    const float l = *level;
    NuClip32f k;
    k.level = NuBits32(l);
    // Subtracting from zero is not the same as changing the sign: a level of +0 gives +0 here, not
    // -0.
    k.negative = NuBits32(0.0f - l);
    NuPassRun(k, src, dst, len);
}

void NuVectorThresholdAbs32f(const float* src, float* dst, int32_t len, const float* level)
{
    const float l = *level;
    NuAbs32f k;
    k.level = NuBits32(l);
    // The two patterns differ only in the sign: for L = 1, 0x3F800000 XOR 0xBF800000 leaves
    // 0x80000000.
    k.negative = _mm_xor_si128(NuBits32(l), NuBits32(0.0f - l));
    NuPassRun(k, src, dst, len);
}

void NuVectorClipSymmetric64f(const double* src, double* dst, int32_t len, const double* level)
{
    const double l = *level;
    NuClip64f k;
    k.level = NuBits64(l);
    k.negative = NuBits64(0.0 - l);
    NuPassRun(k, src, dst, len);
}

void NuVectorThresholdAbs64f(const double* src, double* dst, int32_t len, const double* level)
{
    const double l = *level;
    NuAbs64f k;
    k.level = NuBits64(l);
    // The 64-bit form of the same mask, with only bit 63 set for a level such as 1.0.
    k.negative = _mm_xor_si128(NuBits64(l), NuBits64(0.0 - l));
    NuPassRun(k, src, dst, len);
}

void NuVectorClipSymmetric16s(const int16_t* src, int16_t* dst, int32_t len, int32_t level)
{
    NuClip16s k;
    // Uses the same low 16 bits as NuNegate16, so both bounds come from one value even if the int
    // is out of range.
    k.level = _mm_set1_epi16(static_cast<int16_t>(level));
    k.negative = _mm_set1_epi16(NuNegate16(level));
    NuPassRun(k, src, dst, len);
}

void NuVectorThresholdAbs16s(const int16_t* src, int16_t* dst, int32_t len, int32_t level)
{
    NuAbs16s k;
    k.level = _mm_set1_epi16(static_cast<int16_t>(level));
    k.negative = _mm_set1_epi16(NuNegate16(level));
    NuPassRun(k, src, dst, len);
}

void NuVectorClipSymmetric32s(const int32_t* src, int32_t* dst, int32_t len, int32_t level)
{
    NuClip32s k;
    k.level = _mm_set1_epi32(level);
    k.negative = _mm_set1_epi32(NuNegate32(level));
    NuPassRun(k, src, dst, len);
}

void NuVectorThresholdAbs32s(const int32_t* src, int32_t* dst, int32_t len, int32_t level)
{
    NuAbs32s k;
    k.level = _mm_set1_epi32(level);
    // For a level of -2^31 both bounds are equal, as the negation wraps back to it.
    k.negative = _mm_set1_epi32(NuNegate32(level));
    NuPassRun(k, src, dst, len);
}
