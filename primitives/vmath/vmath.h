#pragma once
// Vector mathematics: elementary functions over float vectors, element by
// element. Every function has an accurate form and an A11 form; each form is
// one entry that calls one of five kernels by the processor level
// (primitives/dispatch/dispatch.h).
//
// Conventions shared by every kernel:
//  - Pointers are tested first (any null: NuSPStsNullPtr), then the length
//    (below 1: NuSPStsSizeErr); in both cases nothing is read or written and
//    MXCSR is not touched.
//  - The body runs under NuVMathFPControl: round to nearest, no flush-to-zero,
//    no denormals-are-zero; the caller's MXCSR comes back as it was.
//  - Elements are computed in increasing index order. A block whose elements
//    are all in the vector path's range is computed there; otherwise the whole
//    block goes through the element path. The status is the warning of the
//    highest-index element that set one, else NuSPStsOk.
//  - Every product and sum is rounded on its own (no fused multiply-add).
//  - Kernels demand no alignment. Where a function allows it, the destination
//    may be the source itself: every element is read before its result of the
//    same index is written.
//
// Level files (*_level0.cpp .. *_level4.cpp) include this header; everything
// inline here sits in an anonymous namespace so each level keeps its own copy
// built with its own instruction set.

#include <xmmintrin.h>

#include <cstdint>
#include <cstring>

#include "primitives/dispatch/status.h"

// ---- Function types (every kernel of a form has exactly its entry's type) ----
using NuVectorMathUnaryFn = NuSPStatus(const float* src, float* dst, int32_t len);
using NuVectorSinCosFn = NuSPStatus(const float* src, float* sinDst, float* cosDst, int32_t len);
using NuVectorPowConstFn = NuSPStatus(const float* src, float exponent, float* dst, int32_t len);
using NuVectorPowFn = NuSPStatus(const float* x, const float* y, float* dst, int32_t len);

// ---- The fourteen entries ----
NuSPStatus NuVectorLn(const float* src, float* dst, int32_t len);
NuSPStatus NuVectorLnA11(const float* src, float* dst, int32_t len);
NuSPStatus NuVectorExp(const float* src, float* dst, int32_t len);
NuSPStatus NuVectorExpA11(const float* src, float* dst, int32_t len);
NuSPStatus NuVectorSinCos(const float* src, float* sinDst, float* cosDst, int32_t len);
NuSPStatus NuVectorSinCosA11(const float* src, float* sinDst, float* cosDst, int32_t len);
NuSPStatus NuVectorLog10(const float* src, float* dst, int32_t len);
NuSPStatus NuVectorLog10A11(const float* src, float* dst, int32_t len);
NuSPStatus NuVectorSqrt(const float* src, float* dst, int32_t len);
NuSPStatus NuVectorSqrtA11(const float* src, float* dst, int32_t len);
NuSPStatus NuVectorPowConst(const float* src, float exponent, float* dst, int32_t len);
NuSPStatus NuVectorPowConstA11(const float* src, float exponent, float* dst, int32_t len);
NuSPStatus NuVectorPow(const float* x, const float* y, float* dst, int32_t len);
NuSPStatus NuVectorPowA11(const float* x, const float* y, float* dst, int32_t len);

// Raises the floating-point exception of a warning code by one double
// operation: 12 overflow, 17 underflow, 18 divide-by-zero, 19 invalid; any
// other code does nothing. Index, vectors and name are not used. src2 is src1
// again and dst2 dst1 again for a function of one argument and one result.
void NuVectorMathError(int32_t code, int32_t index, const float* src1, const float* src2,
                       float* dst1, float* dst2, const char* name);

// ---- Shared tables (read-only, the same for every level) ----

// 2^(j/128) as hi_j (rounded toward zero to float) and lo_j = (2^(j/128) - hi_j)
// / hi_j rounded to nearest; entry j at byte 8*j, hi first. Read by the
// exponential and both powers.
struct NuVectorExpEntry {
    float hi;
    float lo;
};
extern const NuVectorExpEntry NuVectorExpTable[128];

// ln(1 + j/256) and 1/(1 + j/256), both correctly rounded, j = 0..256.
// Read by both powers.
struct NuVectorPowLogEntry {
    double ln;
    double reciprocal;
};
extern const NuVectorPowLogEntry NuVectorPowLogTable[257];

// The 52 fraction bits of 2^(j/128) correctly rounded to double (sign and
// exponent fields zero), j = 0..127. Read by both powers.
extern const uint64_t NuVectorPowFractionTable[128];

// MXCSR bits a kernel clears for its run: flush-to-zero (15), rounding
// control (13, 14), denormals-are-zero (6).
constexpr uint32_t NuVMathMXCSRMask = 0xE040;

namespace {

// Kernel-scoped floating-point control: clears NuVMathMXCSRMask when any of
// it is set and then writes the whole entry value back on destruction (which
// also drops the flags raised meanwhile). When nothing needed clearing the
// register is never written, so flags raised during the call stay visible.
class NuVMathFPControl {
public:
    NuVMathFPControl() : m_saved(_mm_getcsr()), m_changed((m_saved & NuVMathMXCSRMask) != 0)
    {
        if (m_changed)
            _mm_setcsr(m_saved & ~NuVMathMXCSRMask);
    }
    ~NuVMathFPControl()
    {
        if (m_changed)
            _mm_setcsr(m_saved);
    }
    NuVMathFPControl(const NuVMathFPControl&) = delete;
    NuVMathFPControl& operator=(const NuVMathFPControl&) = delete;

private:
    uint32_t m_saved;
    bool m_changed;
};

inline uint32_t NuVMathBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

inline float NuVMathFloat(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

inline uint64_t NuVMathBitsD(double d)
{
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

inline double NuVMathDouble(uint64_t u)
{
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// Unaligned scalar access to vector elements.
inline float NuVMathLoad(const float* p)
{
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

inline uint32_t NuVMathLoadBits(const float* p)
{
    uint32_t u;
    std::memcpy(&u, p, sizeof u);
    return u;
}

inline void NuVMathStore(float* p, float f) { std::memcpy(p, &f, sizeof f); }
inline void NuVMathStoreBits(float* p, uint32_t u) { std::memcpy(p, &u, sizeof u); }

// The value unchanged, hidden from the optimizer: keeps operations such as
// x * 1.0f (which quiets a signalling NaN) from being folded away.
inline float NuVMathOpaque(float v)
{
    __asm__("" : "+x"(v));
    return v;
}

// Positive normal float: 0x00800000 <= b <= 0x7F7FFFFF.
inline bool NuVMathIsPositiveNormal(uint32_t b) { return b - 0x00800000u < 0x7F000000u; }

} // namespace
