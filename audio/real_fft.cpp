/*
 * Releases what was put into the transform and clears both raw pointers once they are freed.
 */
#include "audio/real_fft.h"

#include "primitives/dispatch/aligned_block.h"
#include "primitives/dispatch/catalogue.h"

NuRealFFT::~NuRealFFT() {
    third.Free();
    if (spec != nullptr)
        NuFFTFreeSpec(spec);
    spec = nullptr;
    NuSPFree(workBuffer);
    workBuffer = nullptr;
    second.Free();
    first.Free();
}
