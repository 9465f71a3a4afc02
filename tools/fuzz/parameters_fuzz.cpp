// libFuzzer target: arbitrary bytes as an XML document, restored into a
// definition table of every kind (whole, then as a trimmed group) and into
// a band record of each edition's Q range; then saved and restored again.
// A crash, a sanitizer report, a hang or a definition or band field outside
// its range (frequency and gain only need to stay finite) is a fault.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/exception.h"
#include "equalizer/band_storage.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "plugin/parameters/parameter_storage.h"
#include "plugin/product_protocol.h"

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "parameters_fuzz: %s\n", what);
    std::abort();
}

void Within(double v, double low, double high, const char* what) {
    if (!(v >= low && v <= high))
        Fault(what);
}

const char* const kNames[] = {"Normal", "Linear-phase", nullptr, "Linear-phase FFT based"};

class Product : public NuAudioEffectPlugin {
public:
    uint8_t groupSwitch = 1;
};

void Fill(Product& product) {
    NuArray<NuPluginParameterDefinition>& table = product.GetInformation().parameters;
    NuPluginParameterDefinition group;
    group.kind = NuPluginParameterDefinition::kKindGroup;
    group.key = NuString("band1");
    group.groupSwitch = &product.groupSwitch;
    table.Append(group);
    NuPluginParameterDefinition gain;
    gain.kind = NuPluginParameterDefinition::kKindFloat;
    gain.key = NuString("gain1");
    gain.minimum = -24.0;
    gain.maximum = 24.0;
    table.Append(gain);
    NuPluginParameterDefinition amount = gain;
    amount.key = NuString("amount");
    amount.minimum = 0.0;
    amount.maximum = 1.0;
    amount.defaultValue = 0.5;
    table.Append(amount);
    NuPluginParameterDefinition offset;
    offset.kind = NuPluginParameterDefinition::kKindInteger;
    offset.key = NuString("offset 2");
    offset.intMinimum = -10;
    offset.intMaximum = 10;
    table.Append(offset);
    NuPluginParameterDefinition mode;
    mode.kind = NuPluginParameterDefinition::kKindEnumeration;
    mode.key = NuString("mode");
    mode.valueNames = kNames;
    mode.valueCount = 4;
    table.Append(mode);
    NuPluginParameterDefinition on;
    on.kind = NuPluginParameterDefinition::kKindOnOff;
    on.key = NuString("SoftSaturation");
    table.Append(on);
    NuPluginParameterDefinition label;
    label.kind = NuPluginParameterDefinition::kKindText;
    label.key = NuString("label");
    table.Append(label);
}

void CheckDefinitions(Product& product) {
    for (const NuPluginParameterDefinition& d : product.GetInformation().parameters) {
        switch (d.kind) {
        case NuPluginParameterDefinition::kKindFloat: Within(d.value, d.minimum, d.maximum, "float value"); break;
        case NuPluginParameterDefinition::kKindInteger:
            Within(d.intValue, d.intMinimum, d.intMaximum, "integer value");
            break;
        case NuPluginParameterDefinition::kKindEnumeration:
            Within(d.valueIndex, 0, d.valueCount - 1, "enumeration index");
            break;
        default: break;
        }
    }
}

void CheckBand(const BandPoint& b) {
    if (!std::isfinite(b.frequency) || !std::isfinite(b.gain))
        Fault("frequency or gain not finite");
    Within(b.q, 0.0, 1.0, "q");
    Within(b.type, 0, 8, "type");
    Within(b.order, 0, 9, "order");
    Within(b.harmonicsDepth, -1.0, 1.0, "harmonics depth");
    Within(b.harmonicsMaxCount, 0, 16, "harmonics count");
    Within(b.harmonicsSemitones, 1.0, 48.0, "harmonics semitones");
}

bool Parse(const uint8_t* data, size_t size, NuXMLItem& root) {
    NuMemoryStream stream;
    stream.AttachData(data, static_cast<int32_t>(size));
    try {
        return root.Load(stream);
    } catch (const NuException&) {
        return false;
    }
}

void Bands(NuXMLItem& element, double qMax) {
    BandPoint band;
    band.frequency = 3.0;
    NuStoreContext load(false, &element);
    NuStoreBand(band, load, qMax);
    CheckBand(band);
    NuXMLItem saved(NuString("Band"));
    NuStoreContext save(true, &saved);
    NuStoreBand(band, save, qMax);
    BandPoint again;
    NuStoreContext reload(false, &saved);
    NuStoreBand(again, reload, qMax);
    CheckBand(again);
    if (again.type != band.type || again.order != band.order || (again.enabled != 0) != (band.enabled != 0))
        Fault("band does not round-trip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t(1) << 20))
        return 0;
    NuXMLItem root;
    if (!Parse(data, size, root))
        return 0;

    Product product;
    Fill(product);
    NuParameterStorage::LoadFromNode(product, root);
    CheckDefinitions(product);
    NuParameterStorage::RestoreParameterGroup(product, 0, root);
    CheckDefinitions(product);
    NuXMLItem saved(NuString("Parameters"));
    NuParameterStorage::SaveToNode(product, saved);
    Product copy;
    Fill(copy);
    NuParameterStorage::LoadFromNode(copy, saved);
    CheckDefinitions(copy);

    Bands(root, 10.0);
    Bands(root, 20.0);
    for (int32_t i = 0; i < root.GetSubItemCount() && i < 16; ++i) {
        Bands(*root.GetSubItemAt(i), 10.0);
    }
    return 0;
}
