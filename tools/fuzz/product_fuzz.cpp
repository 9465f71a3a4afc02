// libFuzzer target: the product's host state and its source-analysis files.
// The first byte chooses what the rest is: even, an XML document whose root
// goes to the product's LoadFromNode; odd, the bytes of a source-analysis
// file. Refusals are NuExceptions and must leave the product's state (or
// the source spectrum) exactly as it was; a crash, a sanitizer report, a
// leak, a hang, a stored magnitude that is negative or not finite or a
// loaded area value outside its range is a fault.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/exception.h"
#include "equalizer/product/source_analysis_file.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "tools/fuzz/areas_checks.h"
#include "tools/fuzz/product_fuzz_common.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"

namespace {

constexpr int32_t kPoints = TonalignAudioEffectPlugin::kPoints;

[[noreturn]] void Fault(const char* what) { nu_product_fuzz::Fault("product_fuzz", what); }

using nu_product_fuzz::Product;

// The product's own part of the state as text.
std::string StateText(TonalignAudioEffectPlugin& product) {
    NuXMLItem node(NuString("Tonalign"));
    NuStoreContext context(true, &node);
    product.Store(context);
    NuMemoryStream stream;
    node.Save(stream, true);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetLength()));
}

void CheckSpectrum(const float* spectrum, const char* what) {
    for (int32_t i = 0; i < kPoints; ++i)
        if (!std::isfinite(spectrum[i]) || spectrum[i] < 0.0f)
            Fault(what);
}

void CheckProduct(TonalignAudioEffectPlugin& product) {
    if (product.targetAnalysisDefined)
        CheckSpectrum(product.targetSpectrum, "damaged target analysis accepted");
    if (product.sourceAnalysisDefined)
        CheckSpectrum(product.sourceSpectrum, "damaged source analysis accepted");
    const int32_t bands = product.GetEqualizer().GetBandCount();
    if (product.maxBandsValue < 1 || product.maxBandsValue > bands)
        Fault("Maximal bands outside 1 to N");
    if (const char* problem = nu_areas_fuzz::OutOfRange(product.GetEqualizer().areas))
        Fault(problem);
}

void FuzzState(const uint8_t* data, size_t size) {
    NuXMLItem root;
    NuMemoryStream stream;
    stream.AttachData(data, static_cast<int32_t>(size));
    try {
        if (!root.Load(stream))
            return;
    } catch (const NuException&) {
        return;
    }
    TonalignAudioEffectPlugin& product = Product();
    const std::string before = StateText(product);
    try {
        product.LoadFromNode(&root);
    } catch (const NuException&) {
        if (StateText(product) != before)
            Fault("a refused state changed the product");
    }
    CheckProduct(product);

    // What was loaded saves and loads back to itself.
    NuXMLItem saved(NuString("Tonalign"));
    product.SaveToNode(&saved);
    const std::string once = StateText(product);
    product.LoadFromNode(&saved);
    if (StateText(product) != once)
        Fault("a saved state does not load back to itself");
}

void FuzzFile(const uint8_t* data, size_t size) {
    TonalignAudioEffectPlugin& product = Product();
    float before[kPoints];
    std::memcpy(before, product.sourceSpectrum, sizeof(before));
    NuMemoryStream stream;
    stream.AttachData(data, static_cast<int32_t>(size));
    try {
        NuSourceAnalysisFile::Read(stream, product.sourceSpectrum);
    } catch (const NuException&) {
        if (std::memcmp(before, product.sourceSpectrum, sizeof(before)) != 0)
            Fault("a refused file changed the source analysis");
        return;
    }
    CheckSpectrum(product.sourceSpectrum, "a file with damaged values was accepted");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (size_t(1) << 21))
        return 0;
    if ((data[0] & 1) == 0)
        FuzzState(data + 1, size - 1);
    else
        FuzzFile(data + 1, size - 1);
    return 0;
}
