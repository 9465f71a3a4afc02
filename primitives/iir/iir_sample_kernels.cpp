// Scale factors and the float 16-bit output form shared by the kernels.
#include "primitives/iir/iir_sample_kernels.h"

#include <cmath>
#include <cstring>

float NuIIRScaleFactorFloat(int32_t s)
{
    const uint32_t bits = 0x3F800000u - uint32_t(s) * (1u << 23);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

double NuIIRScaleFactorDouble(int32_t s)
{
    const uint64_t bits = 0x3FF0000000000000ull - uint64_t(int64_t(s)) * (1ull << 52);
    double f;
    std::memcpy(&f, &bits, 8);
    return f;
}

int16_t NuIIRFloatToInt16Scaled(float y, float f)
{
    const float v = y * f;
    if (std::isnan(v))
        return -32768;
    if (v >= 32767.0f)
        return 32767;
    if (v <= -32768.0f)
        return -32768;
    // Default rounding: nearest, ties to even.
    return int16_t(std::nearbyint(v));
}

int16_t NuIIRDoubleToInt16Scaled(double y, double f)
{
    double v = y * f;
    v = (v < 32767.0) ? v : 32767.0; // a NaN takes the limit
    v = (v > -32768.0) ? v : -32768.0;
    return int16_t(std::nearbyint(v));
}

int32_t NuIIRDoubleToInt32Scaled(double y, double f)
{
    double v = y * f;
    v = (v < 2147483647.0) ? v : 2147483647.0;
    v = (v > -2147483648.0) ? v : -2147483648.0;
    return int32_t(std::nearbyint(v));
}
