#include "audio/biquad_cascade.h"

#include <cstring>

#include "primitives/dispatch/catalogue.h"

void NuBiquadProcessSections(const NuBiquadSection* sections, int32_t count, NuBiquadSectionState* states,
                             const float* input, float* output, int32_t n) noexcept {
    if (count < 1 || n < 1)
        return;
    for (int32_t i = 0; i < count; ++i) {
        const float* source = i == 0 ? input : output;
        NuIIRStateDouble* state = states[i].RefreshSectionState(sections[i]);
        if (state != nullptr) {
            NuIIRFilterDouble(source, output, n, state);
        } else if (source != output) {
            // No state this block (creation failed): the section passes the
            // samples, and the next block tries again.
            std::memmove(output, source, static_cast<size_t>(n) * sizeof(float));
        }
        NuVectorAddConstInPlace(static_cast<float>(kNuBiquadEpsilon), output, n);
    }
}
