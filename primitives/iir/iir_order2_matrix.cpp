// Eight-output matrix of an order-2 direct form (level-4 direct-form loader).
#include "primitives/iir/iir_state.h"

int32_t NuIIRBuildOrder2BlockMatrix(int32_t order, const float* taps, float* matrix)
{
    if (order != 2)
        return 0;
    const float b0 = taps[0], b1 = taps[1], b2 = taps[2], a1 = taps[3], a2 = taps[4];
    float(*k)[8] = reinterpret_cast<float(*)[8]>(matrix);
    for (int32_t i = 0; i < 120; ++i)
        matrix[i] = 0.0f;
    for (int32_t c = 0; c < 8; ++c) {
        k[c][c] = b2;
        k[c + 1][c] = b1;
        k[c + 2][c] = b0;
    }
    const float na1 = -a1;
    k[10][0] = 0.0f - a2;
    k[11][0] = 0.0f - a1;
    k[11][1] = 0.0f - a2;
    for (int32_t r = 0; r < 12; ++r)
        k[r][1] = k[r][1] + na1 * k[r][0];
    for (int32_t c = 2; c < 8; ++c) {
        // Rows of the inputs and of the outputs group the update differently.
        for (int32_t r = 0; r < 8; ++r) {
            const float t = na1 * k[r][c - 1] - a2 * k[r][c - 2];
            k[r][c] = k[r][c] + t;
        }
        for (int32_t r = 8; r < 12; ++r) {
            const float t = na1 * k[r][c - 1] + k[r][c];
            k[r][c] = t - a2 * k[r][c - 2];
        }
    }
    return 1;
}
