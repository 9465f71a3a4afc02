#pragma once
// Shared by the product fuzz targets: the full edition, one product for the
// whole run set up as a host would, and how a fault is reported.

#include <cstdio>
#include <cstdlib>

#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/edition.h"
#include "tools/fuzz/fixed_draws.h"

const NuEdition& NuGetEdition() noexcept {
    static const NuEdition edition{10, true, true, true};
    return edition;
}

namespace nu_product_fuzz {

[[noreturn]] inline void Fault(const char* target, const char* what) {
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

inline TonalignAudioEffectPlugin& Product() {
    static TonalignAudioEffectPlugin* product = [] {
        auto* p = new TonalignAudioEffectPlugin(NuGetEdition());
        p->InitProcessing(2, 48000.0);
        p->Reset();
        // The product's worker threads run beside the caller, their
        // coverage landing on whichever input runs then; without them the
        // audio thread does their work, as when the system refuses threads.
        p->GetEqualizer().EndKernelThread();
        p->analyser.StopTransformWorker();
        return p;
    }();
    return *product;
}

}  // namespace nu_product_fuzz

// The product is made before the first input: its worker threads run for a
// moment before they end, and what they cover then lands on no input. It
// takes its generators' seeds from the fixed draws, as every input does.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    NuFuzzFixClockAndDraws();
    nu_product_fuzz::Product();
    return 0;
}
