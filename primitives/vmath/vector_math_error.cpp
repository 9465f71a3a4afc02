#include "primitives/vmath/vmath.h"

void NuVectorMathError(int32_t code, int32_t, const float*, const float*, float*, float*, const char*)
{
    // Volatile operands and result keep each operation at run time, where
    // it raises its flag (or traps when the caller unmasked it).
    volatile double a = 0.0;
    volatile double b = 0.0;
    volatile double r = 0.0;
    switch (code) {
    case NuSPStsOverflow:
        a = NuVMathDouble(0x7FEFFFFFFFFFFFFFull);
        r = a * a;
        break;
    case NuSPStsUnderflow:
        a = NuVMathDouble(0x0010000000000001ull);
        r = a * a;
        break;
    case NuSPStsSingularity:
        a = 1.0;
        b = 0.0;
        r = a / b;
        break;
    case NuSPStsDomain:
        a = 0.0;
        b = 0.0;
        r = a / b;
        break;
    default:
        break;
    }
    (void)r;
}
