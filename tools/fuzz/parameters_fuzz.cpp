// libFuzzer target: arbitrary bytes as an XML document, restored into a
// definition table of every kind (whole, then as a trimmed group) and into
// a band record of each edition's Q range; then saved and restored again.
// The same bytes also drive the special adapters (signal generator, ADSR,
// envelope) as texts to parse and values 0..1 to write.
// A crash, a sanitizer report, a hang or a definition or band field outside
// its range (frequency and gain only need to stay finite), a non-finite
// generator, ADSR or envelope field or an envelope point outside its
// ranges or its x order is a fault.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/envelope/adsr.h"
#include "audio/signal_generator.h"
#include "core/exception.h"
#include "equalizer/band_storage.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "plugin/parameters/parameter_adsr.h"
#include "plugin/parameters/parameter_envelope.h"
#include "plugin/parameters/parameter_signal_generator.h"
#include "plugin/parameters/parameter_storage.h"
#include "plugin/product_protocol.h"

namespace {

// Ends the process on the first broken rule, so the checks below need no return value and later
// code may rely on them having held.
[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "parameters_fuzz: %s\n", what);
    std::abort();
}

// Both bounds are allowed. The condition is written as a negation so that NaN fails: every
// comparison with NaN is false, whereas "v < low || v > high" would let it through.
void Within(double v, double low, double high, const char* what) {
    if (!(v >= low && v <= high))
        Fault(what);
}

// The null at index 2 is an enumeration value without a name, which loading and saving must cope
// with. The count of 4 given in Fill has to match this array.
const char* const kNames[] = {"Normal", "Linear-phase", nullptr, "Linear-phase FFT based"};

class Product : public NuAudioEffectPlugin {
public:
    // The group definition points at this byte, so the table is valid only as long as its product
    // lives.
    uint8_t groupSwitch = 1;
};

// The group goes in first because the entry point restores the group at index 0. Each product must
// be filled by its own call, as the group's switch pointer leads back into that product.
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
    // Copied from gain, so it stays a float and only the key, range and default differ.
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

// Groups, switches and texts have no range and pass unchecked. The highest enumeration index is
// one below the count, so "mode" with 4 values allows 0 to 3.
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
    // The stored Q is a position from 0 to 1 whichever maximum Bands was given, so one check
    // serves both 10 and 20.
    Within(b.q, 0.0, 1.0, "q");
    Within(b.type, 0, 8, "type");
    Within(b.order, 0, 9, "order");
    Within(b.harmonicsDepth, -1.0, 1.0, "harmonics depth");
    Within(b.harmonicsMaxCount, 0, 16, "harmonics count");
    Within(b.harmonicsSemitones, 1.0, 48.0, "harmonics semitones");
}

// A false result and an exception both mean the bytes are no document, which is an ordinary
// outcome and no fault. The caller's size limit keeps the cast in range.
bool Parse(const uint8_t* data, size_t size, NuXMLItem& root) {
    NuMemoryStream stream;
    stream.AttachData(data, static_cast<int32_t>(size));
    try {
        return root.Load(stream);
    } catch (const NuException&) {
        return false;
    }
}

// Loads a band from the element, saves it, and loads the result into a fresh band, checking after
// each load. The second band starts from its defaults, so a type, order or switch that was not
// saved shows up as a difference unless it equals the default.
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
    // Only the discrete fields must survive exactly; frequency, gain and the rest are merely
    // checked for range. The switch is compared as on or off, so 1 and 2 count as the same.
    if (again.type != band.type || again.order != band.order || (again.enabled != 0) != (band.enabled != 0))
        Fault("band does not round-trip");
}

void Finite(double v, const char* what) {
    if (!std::isfinite(v))
        Fault(what);
}

void CheckGenerator(const NuSignalGenerator& g) {
    Finite(g.ShapePosition, "generator shape");
    Finite(g.CustomDepth, "generator morph");
    Finite(g.StepDepth, "generator step amount");
    Finite(g.Smoothness, "generator smoothness");
    for (float v : g.StepValues)
        Finite(v, "generator step value");
    const NuSignalGeneratorOperations& o = g.Operations;
    for (double v : {o.Phase, o.Skew, o.FullSkew, o.Halve})
        Finite(v, "generator transformation");
    for (int32_t k = 0; k < NuSignalGeneratorOperations::kHarmonicCopies; ++k) {
        Finite(o.HarmonicAmounts[k], "shape harmonic level");
        Finite(o.HarmonicPhases[k], "shape harmonic phase");
    }
    // These settings and the level and phase lists are checked in full, whether or not the
    // generator's current mode uses them.
    const NuSignalGeneratorHarmonics& h = g.Harmonics;
    for (double v : {h.Harmonicity, h.Slope, h.Fullness, h.FundamentalMinimum, h.SampleRatio, h.Sharpen, h.Noise,
                     h.Clean, h.Compress, h.Harmonize})
        Finite(v, "generator harmonics setting");
    for (int32_t k = 0; k < NuSignalGeneratorHarmonics::kMaxCount; ++k) {
        Finite(h.Magnitudes[k], "harmonic level");
        Finite(h.Phases[k], "harmonic phase");
    }
    // The bound is inclusive: the output table is read at kTableSize as well, one entry past the
    // nominal size.
    for (int32_t i = 0; i <= NuSignalGenerator::kTableSize; ++i)
        Finite(g.GetOutputTable()[i], "wave table");
}

// Only finiteness is required here, with no limits on times, levels or shapes.
void CheckADSR(const NuADSR& a) {
    for (double v : {a.Delay, a.Attack, a.Hold, a.Decay, a.Release, a.Sustain, a.Smoothing, a.AttackShape,
                     a.DecayShape, a.ReleaseShape})
        Finite(v, "ADSR setting");
}

void CheckEnvelope(const NuEnvelope& e) {
    for (int32_t i = 0; i < e.Points.GetCount(); ++i) {
        const NuEnvelopePoint& p = *e.Points[i];
        Within(p.x, e.MinX, e.MaxX, "envelope x");
        Within(p.y, e.MinY, e.MaxY, "envelope y");
        Finite(p.c, "envelope curvature");
        Finite(p.SmoothX1, "envelope smoothness");
        Finite(p.SmoothX2, "envelope smoothness");
        // The order is strict: two points at the same x are a fault too. The negated form also
        // catches NaN.
        if (i > 0 && !(e.Points[i - 1]->x < p.x))
            Fault("envelope x order");
    }
}

// Each step: an adapter, a parameter, a value 0..1 and a text; the text is
// parsed, and the parsed value (clamped as the format adapters do) or the
// raw value is written.
void SpecialAdapters(const uint8_t* data, size_t size) {
    Product product;
    NuSignalGenerator generator;
    NuADSR adsr;
    NuEnvelope envelope;
    // Lets y go below zero, so the points placed at 0.0 lie inside the range rather than on its
    // edge.
    envelope.MinY = -1.0;
    for (double x : {0.0, 0.25, 0.5, 0.75, 1.0})
        envelope.Points.AddPoint(x, 0.0);
    // Point 1, at x 0.25, has a fixed x and point 2, at 0.5, is locked, so writes also meet points
    // that carry restrictions.
    envelope.Points[1]->Flags |= NuEnvelopePoint::kFixedX;
    envelope.Points[2]->Flags |= NuEnvelopePoint::kLocked;

    using Common = ParameterSignalGeneratorCommon;
    ParameterSignalGeneratorT<Common> main;
    ParameterSignalGeneratorStepSequencerT<Common> steps;
    ParameterSignalGeneratorStepSequencerTypesT<Common> types;
    ParameterSignalGeneratorTransformationsT<Common> transformations;
    ParameterSignalGeneratorShapeHarmonicsT<Common> shapeHarmonics;
    ParameterSignalGeneratorHarmonicsT<Common> harmonics;
    ParameterADSRT<ParameterADSRBase> adsrAdapter;
    ParameterEnvelope envelopeAdapter;
    // The order matters: the loop below gives the generator to the first six, while the ADSR and
    // envelope adapters follow with objects of their own. A new generator adapter belongs before
    // those two, with the loop's 6 and the modulo 8 below raised to match.
    ParameterSpecialMainBase* adapters[] = {&main,           &steps,     &types,       &transformations,
                                            &shapeHarmonics, &harmonics, &adsrAdapter, &envelopeAdapter};
    for (int32_t i = 0; i < 6; ++i)
        adapters[i]->object = &generator;
    adsrAdapter.object = &adsr;
    envelopeAdapter.object = &envelope;
    for (ParameterSpecialMainBase* a : adapters)
        a->plugin = &product;

    size_t at = 0;
    // A step takes five header bytes plus its text, and a header cut short ends the loop. Sixteen
    // steps at most keep a long input from running slowly.
    for (int32_t step = 0; step < 16 && at + 5 <= size; ++step) {
        ParameterSpecialMainBase& a = *adapters[data[at] % 8];
        // The two extra values reach just past the end: with 10 parameters the index runs from 0
        // to 11, so the adapters must also cope with indices they do not have.
        const uint32_t index = data[at + 1] % (static_cast<uint32_t>(a.GetNumberOfParameters()) + 2);
        // Two bytes, low one first, spread over 0 to 1 with both ends reachable: 0xFF 0x7F gives
        // 32767 / 65535, about 0.49999.
        const double raw = (data[at + 2] | (data[at + 3] << 8)) / 65535.0;
        // One byte holds both the text length and, in its top bit, the choice of text or raw
        // value. For 0x85, which is 133, the length is 133 % 24 = 13 and the text is used.
        const size_t length = data[at + 4] % 24;
        at += 5;
        // Shortens the text to what is left of the input, so the read below stays inside it.
        const size_t take = length < size - at ? length : size - at;
        const bool useText = (data[at - 1] & 0x80) != 0;
        // A zero byte ends the text early, yet the position still moves on by the full length
        // taken.
        const NuString text =
            NuString::FromNarrow(std::string(reinterpret_cast<const char*>(data + at), take).c_str());
        at += take;
        const double parsed = a.ParseValueName(index, text);
        Finite(parsed, "parsed value");
        // A parsed 1.7 is written as 1 and -0.2 as 0. The raw value needs no clamping.
        const double value = useText ? std::fmax(0.0, std::fmin(parsed, 1.0)) : raw;
        try {
            // An adapter may refuse the write by throwing; the value is read back either way and
            // must still be finite.
            a.SetValue(index, value, false);
        } catch (const NuException&) {
        }
        Finite(a.GetValue(index), "value read back");
        (void)a.GetValueName(index);
        (void)a.GetValueNameFrom01(index, raw);
    }
    // Checked once after all steps, so the objects are judged in the state the whole sequence left
    // behind.
    CheckGenerator(generator);
    CheckADSR(adsr);
    CheckEnvelope(envelope);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t(1) << 20))
        return 0;
    // Comes before parsing, because these bytes need not be XML to drive the adapters.
    SpecialAdapters(data, size);
    NuXMLItem root;
    if (!Parse(data, size, root))
        return 0;

    Product product;
    Fill(product);
    NuParameterStorage::LoadFromNode(product, root);
    CheckDefinitions(product);
    // The second restore works on the table the first one has already changed, so the checks are
    // repeated after it.
    NuParameterStorage::RestoreParameterGroup(product, 0, root);
    CheckDefinitions(product);
    NuXMLItem saved(NuString("Parameters"));
    NuParameterStorage::SaveToNode(product, saved);
    // The saved form is read into a fresh table. Its values are checked for range only and not
    // compared with the first product's.
    Product copy;
    Fill(copy);
    NuParameterStorage::LoadFromNode(copy, saved);
    CheckDefinitions(copy);

    Bands(root, 10.0);
    Bands(root, 20.0);
    // The root was tried as a band with both maximums; its first 16 children are tried with 10
    // only, which bounds the work for wide documents.
    for (int32_t i = 0; i < root.GetSubItemCount() && i < 16; ++i) {
        Bands(*root.GetSubItemAt(i), 10.0);
    }
    return 0;
}
