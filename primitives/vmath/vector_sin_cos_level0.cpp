// Sine and cosine of processor level 0 (both forms).
#include "primitives/vmath/vector_sin_cos_body.h"

NuSPStatus NuVectorSinCosLevel0(const float* src, float* sinDst, float* cosDst, int32_t len)
{
    return NuScKernel<4, false>(src, sinDst, cosDst, len, kScNameAccurate);
}

int32_t NuVectorSinCosReduceLevel0(double x, double* out) { return NuScReduce(x, out); }
