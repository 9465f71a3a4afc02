/*
 * Checks the kernel that multiplies input, window and gain and writes the product to two outputs,
 * with the SSE flag off and on. Marked buffers show whether it writes outside its count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/vector_kernels.h"
#include "core/processor_features.h"

namespace {

// Every count from 0 to 41 at every float offset from a 16-byte boundary,
// outputs at their own offsets: the SSE form against the plain model.
TEST(WindowToTwo, KernelMatchesThePlainModelAtEveryAlignment) {
    for (bool sse : {false, true}) {
        // Overrides the flag for one pass and restores it at the end of the pass.
        NuScopedProcessorFeatures flags(sse);
        for (int32_t n = 0; n <= 41; ++n) {
            for (int32_t offset = 0; offset < 4; ++offset) {
                // The highest index touched is 3 + 41 = 44, the mark after the last output, so
                // these sizes leave room at every offset.
                alignas(16) float in[48];
                alignas(16) float window[48];
                alignas(16) float out1[52];
                alignas(16) float out2[52];
                for (int32_t i = 0; i < 48; ++i) {
                    in[i] = std::sin(0.37f * i) * 3.0f;
                    window[i] = 0.5f - 0.5f * std::cos(0.1f * i);
                }
                for (float& v : out1)
                    v = -7.0f;
                for (float& v : out2)
                    v = -7.0f;
                const float gain = 1.7f;
                // The window stays aligned while the input and the outputs move, and out2 moves
                // the opposite way: offset 1 puts it at 2.
                NuVectorWindowToTwo(out1 + offset, out2 + (3 - offset), in + offset, window, n, gain);
                for (int32_t i = 0; i < n; ++i) {
                    const float model = in[offset + i] * window[i] * gain;
                    // The tolerance is relative, so where the window is 0 the output must be
                    // exactly 0.
                    ASSERT_NEAR(out1[offset + i], model, 1e-6f * std::fabs(model)) << n << "/" << offset << "/" << i;
                    ASSERT_EQ(out2[3 - offset + i], out1[offset + i]);
                }
                // Nothing past the count is written.
                EXPECT_EQ(out1[offset + n], -7.0f);
                EXPECT_EQ(out2[3 - offset + n], -7.0f);
                if (offset > 0) {
                    EXPECT_EQ(out1[offset - 1], -7.0f);
                }
            }
        }
    }
}

TEST(WindowToTwo, NegativeCountWritesNothing) {
    float in[4] = {1, 2, 3, 4};
    float out1[4] = {};
    float out2[4] = {};
    NuVectorWindowToTwo(out1, out2, in, in, -3, 1.0f);
    EXPECT_EQ(out1[0], 0.0f);
    EXPECT_EQ(out2[0], 0.0f);
}

}  // namespace
