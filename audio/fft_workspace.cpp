/*
 * Owns one real-FFT set-up record and its work buffer, and runs in-place transforms through them.
 * Create builds both and Release frees both; moving hands them over. Forward and Inverse leave the
 * data alone while spec is null, so an empty workspace passes data through unchanged.
 */
#include "audio/fft_workspace.h"

#include <cmath>
#include <utility>

#include "core/exception.h"
#include "core/string.h"
#include "primitives/dispatch/aligned_block.h"
#include "primitives/dispatch/catalogue.h"

NuFFTWorkspace::NuFFTWorkspace(NuFFTWorkspace&& other) noexcept
    : size(other.size), scaling(other.scaling), gain(other.gain), order(other.order), spec(other.spec),
      buffer(other.buffer) {
    // Emptying the source keeps its destructor from freeing what now belongs here; its scaling and
    // gain stay as they were.
    other.spec = nullptr;
    other.buffer = nullptr;
    other.size = 0;
    other.order = 0;
}

NuFFTWorkspace& NuFFTWorkspace::operator=(NuFFTWorkspace&& other) noexcept {
    // Without this test a self-move would release the very record it is about to take.
    if (this != &other) {
        Release();
        size = other.size;
        scaling = other.scaling;
        gain = other.gain;
        order = other.order;
        spec = other.spec;
        buffer = other.buffer;
        other.spec = nullptr;
        other.buffer = nullptr;
        other.size = 0;
        other.order = 0;
    }
    return *this;
}

// Reads scaling once, so a later change to it takes effect only at the next Create.
void NuFFTWorkspace::Create(int32_t newOrder) {
    Release();
    NuFFTSpec* made = nullptr;
    if (NuFFTInitSpec(&made, newOrder, scaling ? 2 : 8, 1) != NuSPStsOk || made == nullptr)
        throw NuException(NuTranslate("Could not create FFT."));
    int32_t bytes = 0;
    uint8_t* work = nullptr;
    if (NuFFTGetBufferSize(made, &bytes) == NuSPStsOk && bytes > 0) {
        work = static_cast<uint8_t*>(NuSPMalloc(bytes));
        if (work == nullptr) {
            // made is still a local here, so it has to be freed by hand before the throw.
            NuFFTFreeSpec(made);
            throw NuException(NuTranslate("Could not create FFT."));
        }
    }
    // Members are set only after the last throw, so a failure leaves the state Release made. Order
    // 10 gives size 1024.
    spec = made;
    buffer = work;
    order = newOrder;
    size = int32_t(1) << newOrder;
}

void NuFFTWorkspace::Forward(float* data) const noexcept {
    if (spec != nullptr)
        NuFFTForwardReal(data, spec, buffer);
}

void NuFFTWorkspace::Inverse(float* data) const noexcept {
    if (spec == nullptr)
        return;
    NuFFTInverseReal(data, spec, buffer);
    // Floats next to 1 lie about 6e-8 or more away, so in effect only a gain of exactly 1 skips
    // the loop.
    if (std::fabs(gain - 1.0f) >= 1e-20f)
        for (int32_t i = 0; i < size; ++i)
            data[i] *= gain;
}

void NuFFTWorkspace::Release() noexcept {
    if (spec != nullptr) {
        NuFFTFreeSpec(spec);
        spec = nullptr;
    }
    NuSPFree(buffer);
    buffer = nullptr;
    size = 0;
    order = 0;
}
