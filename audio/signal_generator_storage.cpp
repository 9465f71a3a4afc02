/*
 * Writes a signal generator's settings to an XML element and reads them back. Serialize stores
 * straight from the members and covers the settings of the current mode. LoadFromXML starts from a
 * copy of the generator, lets one of two readers overwrite what the element provides, commits the
 * copy and computes the wave table. A setting the element lacks keeps its current value or falls
 * to a default, depending on the helper that reads it. That choice has to match the writer: what
 * is removed at its default must be read with the same default.
 */
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "audio/signal_generator.h"
#include "core/exception.h"
#include "core/locale.h"
#include "io/xml_item.h"
#include "presets/preset_storage.h"
#include "ui/values/enum_names.h"

// The generator's settings as one element: attributes of the element, then
// "Envelope", "Step", "CustomSample" and "Operations" in the shape mode, or
// one "Harmonics" child in the harmonics mode. Reading goes into a copy of
// the settings that replaces the generator's only when the whole element has
// been read, so a damaged element changes nothing.

namespace {

// Values closer to 0 than this are not written.
constexpr double kZero = 1e-50;

// The order is shared with the postProcess array, its initializer, CommitTo and the list in
// Serialize; all of them have to change together.
const char* const kPostProcessNames[5] = {"PostProcess.Sharpen", "PostProcess.Noise", "PostProcess.Clean",
                                          "PostProcess.Compress", "PostProcess.Harmonize"};

NuString Name(const char* text) { return NuString(text); }

NuString Numbered(const char* prefix, int32_t number) {
    NuString name(prefix);
    name += NuString::FromInteger(number);
    return name;
}

NuString Decimal(double value) { return NuString::FromDouble(value, 12); }

// The attribute's text (names compared without case or accents); false
// when absent.
bool FindText(const NuXMLItem& item, const NuString& name, NuString& text) {
    // The search range includes its last index. A negative result means no match, and text is then
    // left unchanged.
    const int32_t at = item.FindAttributeIndex(0, item.GetAttributeCount() - 1, name);
    if (at < 0)
        return false;
    text = item.GetAttributes()[at]->value;
    return true;
}

// The attribute's number into target when present.
void ReadDecimalIfPresent(const NuXMLItem& item, const NuString& name, double& target) {
    NuString text;
    if (FindText(item, name, text))
        target = NuPresetStorage::TextToDecimal(text);
}

// The attribute's number, or 0 when absent.
double ReadDecimalOrZero(const NuXMLItem& item, const NuString& name) {
    // For settings that StoreUnlessZero removes. Reading those with ReadDecimalIfPresent would
    // keep the generator's old value where 0 was stored.
    NuString text;
    return FindText(item, name, text) ? NuPresetStorage::TextToDecimal(text) : 0.0;
}

// The result tells whether target was written. Callers preset target with the value that an absent
// attribute should mean.
bool ReadIntegerIfPresent(const NuXMLItem& item, const NuString& name, int64_t& target) {
    NuString text;
    if (!FindText(item, name, text))
        return false;
    target = NuGlobalLocale.TextToInteger(text, 10);
    return true;
}

uint8_t ReadFlag(const NuXMLItem& item, const NuString& name, uint8_t absent) {
    // Any number other than 0 reads as 1, so the flag takes one of two values whatever the element
    // holds.
    int64_t value = absent;
    ReadIntegerIfPresent(item, name, value);
    return value != 0 ? 1 : 0;
}

// Compares in 64 bits before narrowing: 4294967297 becomes high, whereas a plain cast to 32 bits
// would turn it into 1.
int32_t Clamp(int64_t value, int32_t low, int32_t high) noexcept {
    return value < low ? low : (value > high ? high : static_cast<int32_t>(value));
}

// Set when the value differs from 0, removed otherwise.
void StoreUnlessZero(NuXMLItem& item, const NuString& name, double value) {
    // The removal is needed because the element may hold an earlier store, whose value would
    // otherwise come back. NaN fails the comparison, so it is removed too.
    if (std::fabs(value) >= kZero)
        item.SetAttribute(name, Decimal(value));
    else
        item.RemoveAttribute(name);
}

void StoreFlag(NuXMLItem& item, const NuString& name, uint8_t flag) {
    if (flag != 0)
        item.SetAttributeInteger(name, flag);
    else
        item.RemoveAttribute(name);
}

// The first sub-item with exactly that name.
NuXMLItem* FindExactChild(const NuXMLItem& item, const char* name) {
    // Compares the name itself, unlike the attribute search, which ignores case and accents. The
    // child still belongs to the item; null means there is none.
    const NuString wanted(name);
    for (NuXMLItem* child : item.GetSubItems())
        if (child->GetNameRef() == wanted)
            return child;
    return nullptr;
}

// An envelope into the element, replacing what it held before.
void StoreEnvelope(NuXMLItem& element, NuEnvelope& envelope) {
    element.DeleteSubItems();
    envelope.Serialize(NuStoreContext(true, &element));
}

// Floats as 32-bit little-endian values in one compressed block.
void StoreFloats(NuXMLItem& element, const float* values, int32_t count) {
    // The bits are copied with memcpy and split by shifts, so the byte order does not depend on
    // the machine: 1.0f is 0x3F800000 and is stored as 00 00 80 3F. A count of 0 stores an empty
    // block.
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * 4);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &values[i], 4);
        for (int32_t b = 0; b < 4; ++b)
            bytes[static_cast<size_t>(i) * 4 + b] = static_cast<uint8_t>(bits >> (8 * b));
    }
    element.SetCompressedValueFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size()), true);
}

// Exactly count floats from the element's compressed block; a shorter block
// throws before anything is stored.
void LoadFloats(const NuXMLItem& element, float* values, int32_t count) {
    // Returns before the check for an empty block, so that a stored count of 0 reads back without
    // an error.
    if (count < 1)
        return;
    // An empty block holds no bytes at all (the decoder would call it a
    // broken stream instead).
    if (element.GetTextRef().IsEmpty())
        throw NuException(NuTranslate(NuString("Value doesn't have correct format.")), kNuErrorGeneral);
    // Decoded into a buffer of its own, so an exception from the decoder leaves values as they
    // were.
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * 4);
    element.GetCompressedValueToBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t bits = 0;
        for (int32_t b = 0; b < 4; ++b)
            bits |= static_cast<uint32_t>(bytes[static_cast<size_t>(i) * 4 + b]) << (8 * b);
        std::memcpy(&values[i], &bits, 4);
    }
}

// Every stored setting, read from the generator, then from an element, and
// put back into the generator only after the element was read whole.
struct StoredSettings {
    // Starts from the generator's present settings, so whatever a reader does not touch is
    // committed unchanged. This includes all settings of the mode that is not being read.
    // customTable stays empty until a sample is loaded.
    explicit StoredSettings(const NuSignalGenerator& g)
        : mode(g.Mode),
          shapePosition(g.ShapePosition),
          smoothness(g.Smoothness),
          envelopeDepth(g.EnvelopeDepth),
          envelope(g.Envelope),
          stepCount(g.StepCount),
          stepDepth(g.StepDepth),
          stepBaseLowest(g.StepBaseLowest),
          customPresent(g.CustomSamplePresent),
          customDepth(g.CustomDepth),
          harmonicsCount(g.Harmonics.Count),
          harmonicity(g.Harmonics.Harmonicity),
          slope(g.Harmonics.Slope),
          fullness(g.Harmonics.Fullness),
          fundamentalMinimum(g.Harmonics.FundamentalMinimum),
          seed(g.Harmonics.Seed),
          sampleRatio(g.Harmonics.SampleRatio),
          samplePosition(g.Harmonics.SamplePosition),
          sampleFilePath(g.Harmonics.SampleFilePath),
          postProcess{g.Harmonics.Sharpen, g.Harmonics.Noise, g.Harmonics.Clean, g.Harmonics.Compress,
                      g.Harmonics.Harmonize} {
        for (int32_t i = 0; i < NuSignalGenerator::kStepCount; ++i) {
            stepValues[i] = g.StepValues[i];
            stepTypes[i] = g.StepTypes[i];
        }
        operations = g.Operations;
        for (int32_t i = 0; i < NuSignalGeneratorHarmonics::kMaxCount; ++i) {
            magnitudes[i] = g.Harmonics.Magnitudes[i];
            phases[i] = g.Harmonics.Phases[i];
        }
    }

    // Moves the envelope and the operations out, so one copy can be committed only once.
    void CommitTo(NuSignalGenerator& g) {
        g.Mode = mode;
        g.ShapePosition = shapePosition;
        g.Smoothness = smoothness;
        g.EnvelopeDepth = envelopeDepth;
        g.Envelope = std::move(envelope);
        g.StepCount = stepCount;
        g.StepDepth = stepDepth;
        g.StepBaseLowest = stepBaseLowest;
        for (int32_t i = 0; i < NuSignalGenerator::kStepCount; ++i) {
            g.StepValues[i] = stepValues[i];
            g.StepTypes[i] = stepTypes[i];
        }
        g.CustomSamplePresent = customPresent;
        g.CustomDepth = customDepth;
        // Without a loaded sample the generator's table keeps its old content, even when
        // CustomSamplePresent becomes 0.
        if (!customTable.empty())
            for (int32_t i = 0; i < NuSignalGenerator::kTableSize; ++i)
                g.CustomTable[i] = customTable[static_cast<size_t>(i)];
        g.Operations = std::move(operations);
        NuSignalGeneratorHarmonics& h = g.Harmonics;
        h.Count = harmonicsCount;
        for (int32_t i = 0; i < NuSignalGeneratorHarmonics::kMaxCount; ++i) {
            h.Magnitudes[i] = magnitudes[i];
            h.Phases[i] = phases[i];
        }
        h.Harmonicity = harmonicity;
        h.Slope = slope;
        h.Fullness = fullness;
        h.FundamentalMinimum = fundamentalMinimum;
        h.Seed = seed;
        h.SampleRatio = sampleRatio;
        h.SamplePosition = samplePosition;
        h.SampleFilePath = sampleFilePath;
        h.Sharpen = postProcess[0];
        h.Noise = postProcess[1];
        h.Clean = postProcess[2];
        h.Compress = postProcess[3];
        h.Harmonize = postProcess[4];
    }

    void ReadShape(const NuXMLItem& element);
    void ReadHarmonics(const NuXMLItem& element);

    uint32_t mode;
    double shapePosition;
    double smoothness;
    double envelopeDepth;
    NuEnvelope envelope;
    int32_t stepCount;
    double stepDepth;
    uint8_t stepBaseLowest;
    float stepValues[NuSignalGenerator::kStepCount];
    uint8_t stepTypes[NuSignalGenerator::kStepCount];
    uint8_t customPresent;
    double customDepth;
    // Filled only when the element holds a custom sample.
    std::vector<float> customTable;
    NuSignalGeneratorOperations operations;
    int32_t harmonicsCount;
    float magnitudes[NuSignalGeneratorHarmonics::kMaxCount];
    float phases[NuSignalGeneratorHarmonics::kMaxCount];
    double harmonicity;
    double slope;
    double fullness;
    double fundamentalMinimum;
    uint64_t seed;
    double sampleRatio;
    double samplePosition;
    NuString sampleFilePath;
    double postProcess[5];
};

// Overwrites the shape settings that the element provides. An absent envelope or step block keeps
// the current one, while an absent sample or operation amount means none. An exception on the way
// leaves the generator untouched, because only this copy has changed.
void StoredSettings::ReadShape(const NuXMLItem& element) {
    NuString text;
    if (FindText(element, Name("Smoothness"), text)) {
        const double value = NuPresetStorage::TextToDecimal(text);
        smoothness = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
    }
    // Not limited here: the computation keeps the position within 0..15.
    ReadDecimalIfPresent(element, Name("value"), shapePosition);
    envelopeDepth = ReadDecimalOrZero(element, Name("EnvelopeDepth"));

    if (NuXMLItem* stored = element.FindSubItem(Name("Envelope")))
        envelope.Serialize(NuStoreContext(false, stored));

    if (NuXMLItem* step = element.FindSubItem(Name("Step"))) {
        // Preset with the current count, although the value is used only if the attribute exists.
        int64_t count = stepCount;
        // The arrays hold 32 steps; a stored count outside 1..32 cannot be used.
        if (ReadIntegerIfPresent(*step, Name("StepItemCount"), count))
            stepCount = Clamp(count, 1, NuSignalGenerator::kStepCount);
        ReadDecimalIfPresent(*step, Name("StepDepth"), stepDepth);
        // Absent means 1, because Serialize writes this attribute only when it is 0.
        stepBaseLowest = ReadFlag(*step, Name("StepBaseLowest"), 1);
        // Limited again because a count taken over from the generator has not passed the limit
        // above. Steps from this number on keep their current values.
        const int32_t steps = Clamp(stepCount, 1, NuSignalGenerator::kStepCount);
        const NuStoreContext context(false, step);
        NuPresetStorage::SerializeFloatArray(context, stepValues, steps, Name("Item"), 0);
        NuPresetStorage::LoadValueArray(context, stepTypes, steps, Name("Types"), 0, 0);
    }

    if (NuXMLItem* sample = element.FindSubItem(Name("CustomSample"))) {
        // The child's presence is itself the flag; no attribute repeats it.
        customPresent = 1;
        ReadDecimalIfPresent(*sample, Name("Depth"), customDepth);
        // LoadFloats needs room for the whole table, 8192 floats or 32768 bytes. A shorter block
        // throws and ends the whole load.
        customTable.resize(NuSignalGenerator::kTableSize);
        LoadFloats(*sample, customTable.data(), NuSignalGenerator::kTableSize);
    } else {
        customPresent = 0;
        customDepth = 0.0;
    }

    // An absent "Operations" reads as an empty one.
    const NuXMLItem empty;
    const NuXMLItem* found = element.FindSubItem(Name("Operations"));
    const NuXMLItem& ops = found != nullptr ? *found : empty;
    operations.Phase = ReadDecimalOrZero(ops, Name("Phase"));
    operations.Skew = ReadDecimalOrZero(ops, Name("Skew"));
    operations.FullSkew = ReadDecimalOrZero(ops, Name("FullSkew"));
    operations.Halve = ReadDecimalOrZero(ops, Name("Halve"));
    for (int32_t n = 0; n < NuSignalGeneratorOperations::kHarmonicCopies; ++n) {
        // The copies start at the second harmonic, so n = 0 reads "Harmonic2" and
        // "HarmonicPhase2".
        operations.HarmonicAmounts[n] = ReadDecimalOrZero(ops, Numbered("Harmonic", n + 2));
        operations.HarmonicPhases[n] = ReadDecimalOrZero(ops, Numbered("HarmonicPhase", n + 2));
    }
    operations.TransformEnabled = ReadFlag(ops, Name("TransformEnable"), 0);
    operations.AmplitudeTransformEnabled = ReadFlag(ops, Name("AmplitudeTransformEnable"), 0);
    // If the child is absent, the transform copied from the generator stays, unlike the amounts
    // above.
    if (NuXMLItem* transform = FindExactChild(ops, "Transform"))
        operations.Transform.Serialize(NuStoreContext(false, transform));
    if (NuXMLItem* transform = FindExactChild(ops, "AmplitudeTransform"))
        operations.AmplitudeTransform.Serialize(NuStoreContext(false, transform));
}

// Reads the count first, since it tells how many values the blocks must hold, then the harmonics
// in either of two forms, then the drawing settings. Post-processing amounts that are absent
// become 0; the other settings keep their current value.
void StoredSettings::ReadHarmonics(const NuXMLItem& element) {
    // An absent "Harmonics" reads as an empty one.
    NuXMLItem empty;
    NuXMLItem* found = element.FindSubItem(Name("Harmonics"));
    NuXMLItem& h = found != nullptr ? *found : empty;

    int64_t count = harmonicsCount;
    // The arrays hold 256 harmonics; a stored count outside 0..256 cannot be used.
    if (ReadIntegerIfPresent(h, Name("Count"), count))
        harmonicsCount = Clamp(count, 0, NuSignalGeneratorHarmonics::kMaxCount);
    // Covers a count that came from the generator instead of the element, so the loops below stay
    // within the arrays.
    const int32_t n = Clamp(harmonicsCount, 0, NuSignalGeneratorHarmonics::kMaxCount);

    if (const NuXMLItem* stored = FindExactChild(h, "Magnitudes")) {
        // Both blocks are decoded before either array changes.
        std::vector<float> newMagnitudes(static_cast<size_t>(n) + 1);
        // The extra entry in both vectors keeps them from being empty when n is 0.
        std::vector<float> newPhases(static_cast<size_t>(n) + 1);
        LoadFloats(*stored, newMagnitudes.data(), n);
        // With a count above 0, magnitudes without phases end in an exception: the empty item has
        // no text, which LoadFloats rejects. Half a set of harmonics is thus not accepted.
        const NuXMLItem noPhases;
        const NuXMLItem* storedPhases = h.FindSubItem(Name("Phases"));
        LoadFloats(storedPhases != nullptr ? *storedPhases : noPhases, newPhases.data(), n);
        // Harmonics from n upwards keep the values copied from the generator.
        for (int32_t i = 0; i < n; ++i) {
            magnitudes[i] = newMagnitudes[static_cast<size_t>(i)];
            phases[i] = newPhases[static_cast<size_t>(i)];
        }
    } else {
        // The older form: "X" and "Y" followed by the harmonic's number.
        const NuStoreContext context(false, &h);
        NuPresetStorage::SerializeFloatArray(context, magnitudes, n, Name("X"), 0);
        NuPresetStorage::SerializeFloatArray(context, phases, n, Name("Y"), 0);
    }

    ReadDecimalIfPresent(h, Name("Harmonicity"), harmonicity);
    ReadDecimalIfPresent(h, Name("Slope"), slope);
    ReadDecimalIfPresent(h, Name("Fullness"), fullness);
    ReadDecimalIfPresent(h, Name("FundamentalMinimum"), fundamentalMinimum);
    int64_t storedSeed = 0;
    // The digits wrap modulo 2^64, so every 64-bit seed comes back whole.
    if (ReadIntegerIfPresent(h, Name("Seed"), storedSeed))
        seed = static_cast<uint64_t>(storedSeed);
    ReadDecimalIfPresent(h, Name("SampleRatio"), sampleRatio);
    ReadDecimalIfPresent(h, Name("SamplePosition"), samplePosition);
    NuString path;
    if (FindText(h, Name("SampleFilePath"), path))
        sampleFilePath = path;
    // Zero is the absent value because Serialize removes these attributes when they are 0.
    for (int32_t i = 0; i < 5; ++i)
        postProcess[i] = ReadDecimalOrZero(h, Name(kPostProcessNames[i]));
}

}  // namespace

// Writes into an element that may hold an earlier store, so attributes and blocks that no longer
// apply are removed or replaced. Children of the other mode stay, and LoadFromXML ignores them
// because it chooses its reader by "Mode". A mode other than the two gets just its name and the
// preset index.
bool NuSignalGenerator::Serialize(NuXMLItem& element) {
    element.SetAttribute(Name("Mode"), NuSignalGeneratorModeName(static_cast<int32_t>(Mode)));
    if (Mode == kModeNormal) {
        element.SetAttribute(Name("value"), Decimal(ShapePosition));
        element.SetAttribute(Name("Smoothness"), Decimal(Smoothness));
        element.SetAttribute(Name("EnvelopeDepth"), Decimal(EnvelopeDepth));

        StoreEnvelope(*element.GetChild(Name("Envelope")), Envelope);

        NuXMLItem& step = *element.GetChild(Name("Step"));
        // Clears the items of an earlier store, which may have had more steps than this one.
        step.DeleteSubItems();
        // The same limits as in reading: they keep the array calls below within the 32 steps and
        // write a count that reads back unchanged.
        const int32_t steps = Clamp(StepCount, 1, kStepCount);
        step.SetAttributeInteger(Name("StepItemCount"), steps);
        step.SetAttribute(Name("StepDepth"), Decimal(StepDepth));
        // Written only in the case that differs from the reader's default of 1.
        if (StepBaseLowest == 0)
            step.SetAttributeInteger(Name("StepBaseLowest"), 0);
        else
            step.RemoveAttribute(Name("StepBaseLowest"));
        const NuStoreContext context(true, &step);
        // The names "Item" and "Types" and the start number have to equal those in ReadShape,
        // which uses the same calls with a reading context.
        NuPresetStorage::SerializeFloatArray(context, StepValues, steps, Name("Item"), 0);
        NuPresetStorage::LoadValueArray(context, StepTypes, steps, Name("Types"), 0, 0);

        if (CustomSamplePresent != 0) {
            NuXMLItem& sample = *element.GetChild(Name("CustomSample"));
            sample.SetAttribute(Name("Depth"), Decimal(CustomDepth));
            StoreFloats(sample, CustomTable.GetData(), kTableSize);
        } else {
            // A sample left from an earlier store would come back on reading.
            element.DeleteSubItemsNamed(Name("CustomSample"));
        }

        NuXMLItem& ops = *element.GetChild(Name("Operations"));
        // These names and the numbering from 2 are matched by ReadShape. Leaving out zeros keeps
        // an unused operation from adding attributes.
        StoreUnlessZero(ops, Name("Phase"), Operations.Phase);
        StoreUnlessZero(ops, Name("Skew"), Operations.Skew);
        StoreUnlessZero(ops, Name("FullSkew"), Operations.FullSkew);
        StoreUnlessZero(ops, Name("Halve"), Operations.Halve);
        for (int32_t n = 0; n < NuSignalGeneratorOperations::kHarmonicCopies; ++n) {
            StoreUnlessZero(ops, Numbered("Harmonic", n + 2), Operations.HarmonicAmounts[n]);
            StoreUnlessZero(ops, Numbered("HarmonicPhase", n + 2), Operations.HarmonicPhases[n]);
        }
        StoreFlag(ops, Name("TransformEnable"), Operations.TransformEnabled);
        StoreFlag(ops, Name("AmplitudeTransformEnable"), Operations.AmplitudeTransformEnabled);
        // Both transforms are stored even while their flags are off, so a curve that is switched
        // off is not lost.
        StoreEnvelope(*ops.GetChild(Name("Transform")), Operations.Transform);
        StoreEnvelope(*ops.GetChild(Name("AmplitudeTransform")), Operations.AmplitudeTransform);
    } else if (Mode == kModeHarmonics) {
        NuSignalGeneratorHarmonics& h = Harmonics;
        NuXMLItem& stored = *element.GetChild(Name("Harmonics"));
        // Both blocks are written with this limited count. LoadFloats later demands that many
        // values from each, so the attribute and the blocks must not differ.
        const int32_t count = Clamp(h.Count, 0, NuSignalGeneratorHarmonics::kMaxCount);
        stored.SetAttributeInteger(Name("Count"), count);
        StoreFloats(*stored.GetChild(Name("Magnitudes")), h.Magnitudes, count);
        StoreFloats(*stored.GetChild(Name("Phases")), h.Phases, count);
        stored.SetAttribute(Name("Harmonicity"), Decimal(h.Harmonicity));
        stored.SetAttribute(Name("Slope"), Decimal(h.Slope));
        stored.SetAttribute(Name("Fullness"), Decimal(h.Fullness));
        stored.SetAttribute(Name("FundamentalMinimum"), Decimal(h.FundamentalMinimum));
        // Written as unsigned, so a seed above the signed range keeps its digits; the reader casts
        // it back.
        stored.SetAttributeUInt64(Name("Seed"), h.Seed);
        stored.SetAttribute(Name("SampleRatio"), Decimal(h.SampleRatio));
        stored.SetAttribute(Name("SamplePosition"), Decimal(h.SamplePosition));
        stored.SetAttribute(Name("SampleFilePath"), h.SampleFilePath);
        // In the order of kPostProcessNames.
        const double post[5] = {h.Sharpen, h.Noise, h.Clean, h.Compress, h.Harmonize};
        for (int32_t i = 0; i < 5; ++i)
            StoreUnlessZero(stored, Name(kPostProcessNames[i]), post[i]);
    }
    presetManager_.StoreCurrentPresetIndex(NuStoreContext(true, &element));
    return true;
}

// Throws if a block cannot be read. By then only the local copy has changed, so the generator
// keeps its settings, preset index and wave table.
void NuSignalGenerator::LoadFromXML(NuXMLItem& element) {
    StoredSettings settings(*this);
    NuString modeName;
    // An element without "Mode" is read as the shape mode.
    settings.mode = FindText(element, Name("Mode"), modeName)
                        ? static_cast<uint32_t>(NuSignalGeneratorModeFromText(modeName))
                        : kModeNormal;
    // Anything other than the harmonics mode goes to ReadShape.
    if (settings.mode == kModeHarmonics)
        settings.ReadHarmonics(element);
    else
        settings.ReadShape(element);
    // Nothing below can fail on the element's content.
    settings.CommitTo(*this);
    // The same call as in Serialize; the false in the context makes it read the index instead of
    // storing it.
    presetManager_.StoreCurrentPresetIndex(NuStoreContext(false, &element));
    // Comes last because the table is computed from the settings just committed.
    ComputeWaveTable();
}
