/*
 * Tests how a signal generator is written to an XML element and read back. Writing is checked by
 * the attributes, children and number texts it leaves, and reading by loading short hand-written
 * documents into generators with known marker values. The stored form depends on the mode: shape
 * settings and harmonics are written separately, and loading one mode leaves the other's fields
 * alone. A load that fails has to leave settings, preset index and output table as they were. The
 * last test calls the float array routine directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audio/signal_generator.h"
#include "presets/preset_storage.h"
#include "tests/presets/presets_test_support.h"

using namespace presets_test;

namespace {

std::string Attribute(const NuXMLItem& item, const char* name) {
    // The default text stands for a missing attribute, so it cannot be confused with one that is
    // present but empty.
    return S(item.GetAttribute(U(name), U("<absent>")));
}

bool Has(const NuXMLItem& item, const char* name) {
    return item.FindAttributeIndex(0, item.GetAttributeCount() - 1, U(name)) >= 0;
}

// Returns the names in the element's own order, so the comparisons below fix the order as well as
// the set.
std::vector<std::string> AttributeNames(const NuXMLItem& item) {
    std::vector<std::string> names;
    for (const NuAttribute* attribute : item.GetAttributes())
        names.push_back(S(attribute->name));
    return names;
}

std::vector<std::string> ChildNames(const NuXMLItem& item) {
    std::vector<std::string> names;
    for (const NuXMLItem* child : item.GetSubItems())
        names.push_back(S(child->GetNameRef()));
    return names;
}

NuXMLItem Stored(NuSignalGenerator& generator) {
    NuXMLItem element(U("state"));
    // EXPECT is used because ASSERT returns without a value and so works only in void functions.
    EXPECT_TRUE(generator.Serialize(element));
    return element;
}

// The stored settings of one mode (the preset index aside) as text.
std::string ModeSettings(const NuSignalGenerator& generator, uint32_t mode) {
    // Works on a copy because the mode has to be switched to reach the fields of the other mode,
    // and the caller's generator must not change.
    NuSignalGenerator copy;
    copy = generator;
    copy.Mode = mode;
    NuXMLItem element(U("g"));
    copy.Serialize(element);
    return Body(element);
}

// Every stored setting of both modes, to compare whole generators.
std::string Settings(const NuSignalGenerator& generator) {
    // One serialization covers the fields of one mode, so both texts are joined. The real mode
    // goes in front because ModeSettings overrides it in its copies.
    return "Mode " + std::to_string(generator.Mode) + ModeSettings(generator, NuSignalGenerator::kModeNormal) +
           ModeSettings(generator, NuSignalGenerator::kModeHarmonics);
}

std::vector<float> Table(const NuSignalGenerator& generator) {
    // The copy lets a test hold on to an old table while the generator recomputes its own.
    const float* table = generator.GetOutputTable();
    return std::vector<float>(table, table + NuSignalGenerator::kTableSize + 1);
}

// The compressed-block text of count floats (little-endian).
std::string Block(const std::vector<float>& values) {
    std::vector<uint8_t> bytes;
    for (float v : values) {
        uint32_t bits;
        // Reads the bits of the float through memcpy, then emits them low byte first whatever the
        // machine's byte order: 1.0f has the bits 0x3F800000 and becomes 00 00 80 3F.
        std::memcpy(&bits, &v, 4);
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<uint8_t>(bits >> (8 * b)));
    }
    NuXMLItem holder;
    holder.SetCompressedValueFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size()), true);
    return S(holder.GetTextRef());
}

void Load(NuSignalGenerator& generator, const std::string& text) {
    NuXMLItem element = Parse(text);
    generator.LoadFromXML(element);
}

// A generator with every stored field away from its default, in the mode
// given.
void SetEveryField(NuSignalGenerator& g, uint32_t mode) {
    // The values are meant to survive a round trip through text. Sixteenths fit the six decimals
    // of the step values, and the doubles fit in twelve significant digits.
    g.Mode = mode;
    g.ShapePosition = 7.25;
    g.Smoothness = 0.375;
    g.EnvelopeDepth = 0.625;
    g.Envelope.Points[1]->y = 0.5;
    g.Envelope.Points[2]->x = 0.625;
    g.StepCount = 12;
    g.StepDepth = 0.75;
    g.StepBaseLowest = 0;
    // Fills the whole array, not just the 12 steps in use. The values run from -0.5 to 1.4375 and
    // the types from 0 to 31.
    for (int i = 0; i < NuSignalGenerator::kStepCount; ++i) {
        g.StepValues[i] = static_cast<float>(i) / 16.0f - 0.5f;
        g.StepTypes[i] = static_cast<uint8_t>(i % 37);
    }
    g.CustomSamplePresent = 1;
    g.CustomDepth = 0.3;
    // Scatters the samples over -1 to 1 so that neighbours differ: for i = 1, 7919 % 2001 is 1916,
    // which gives 0.916. The largest product, 8191 * 7919, still fits an int.
    for (int i = 0; i < NuSignalGenerator::kTableSize; ++i)
        g.CustomTable[i] = static_cast<float>((i * 7919) % 2001 - 1000) / 1000.0f;
    NuSignalGeneratorOperations& o = g.Operations;
    o.Phase = -0.125;
    o.Skew = 0.25;
    o.FullSkew = -0.5;
    o.Halve = 0.1;
    for (int n = 0; n < NuSignalGeneratorOperations::kHarmonicCopies; ++n) {
        // Values that twelve digits hold exactly.
        o.HarmonicAmounts[n] = (n + 1) / 16.0;
        o.HarmonicPhases[n] = n / 8.0;
    }
    o.TransformEnabled = 1;
    o.AmplitudeTransformEnabled = 1;
    o.Transform.Points.AddPoint(0.5, 0.25);
    o.Transform.SortPoints();
    o.AmplitudeTransform.Points[0]->y = -0.5;
    NuSignalGeneratorHarmonics& h = g.Harmonics;
    h.Count = 200;
    // Fills the arrays beyond the count of 200. Entries past the count are not stored, so a text
    // comparison does not see them.
    for (int i = 0; i < NuSignalGeneratorHarmonics::kMaxCount; ++i) {
        h.Magnitudes[i] = 1.0f / static_cast<float>(i + 1);
        h.Phases[i] = static_cast<float>(i % 10) / 10.0f;
    }
    h.Harmonicity = -0.25;
    h.Slope = 0.125;
    h.Fullness = 0.875;
    h.FundamentalMinimum = 0.5;
    // The top bit is set and the low digits matter, so reading the seed as a signed number or
    // through a double would alter it.
    h.Seed = 0xFEDCBA9876543210ull;
    h.SampleRatio = 0.4;
    h.SamplePosition = 0.6;
    // The path holds characters outside ASCII, so it also tests the text encoding on the way
    // through a document.
    h.SampleFilePath = NuString(u"C:/Samples/B\u00e4sse \u266a.wav");
    h.Sharpen = 0.1;
    h.Noise = 0.2;
    h.Clean = 0.3;
    h.Compress = 0.4;
    h.Harmonize = 0.5;
}

}  // namespace

// ---- Writing --------------------------------------------------------------

TEST(SignalGeneratorStorage, ShapeModeWritesItsAttributesAndChildrenOnly) {
    NuSignalGenerator generator;
    generator.Smoothness = 0.25;
    generator.StepValues[0] = 0.5f;
    generator.StepTypes[3] = 5;
    generator.GetPresetManager().SetCurrentPresetIndex(4);
    const NuXMLItem element = Stored(generator);

    EXPECT_EQ(AttributeNames(element),
              (std::vector<std::string>{"CurrentPresetIndex", "EnvelopeDepth", "Mode", "Smoothness", "value"}));
    EXPECT_EQ(ChildNames(element), (std::vector<std::string>{"Envelope", "Step", "Operations"}));
    EXPECT_EQ(Attribute(element, "Mode"), "Normal");
    EXPECT_EQ(Attribute(element, "value"), "5");
    EXPECT_EQ(Attribute(element, "Smoothness"), "0.25");
    EXPECT_EQ(Attribute(element, "EnvelopeDepth"), "0");
    EXPECT_EQ(Attribute(element, "CurrentPresetIndex"), "4");
    // Covers both the Harmonics child and the attributes of the harmonic copies, which are left
    // out while they are 0.
    EXPECT_EQ(Body(element).find("Harmonic"), std::string::npos);

    const NuXMLItem& envelope = *element.GetSubItemAt(0);
    EXPECT_EQ(envelope.GetSubItemCount(), 4) << "one Point child per point";

    const NuXMLItem& step = *element.GetSubItemAt(1);
    EXPECT_EQ(Attribute(step, "StepItemCount"), "8");
    EXPECT_EQ(Attribute(step, "StepDepth"), "0");
    // A flag of 1 is expressed by leaving the attribute out, and reading a Step without it gives 1
    // again.
    EXPECT_FALSE(Has(step, "StepBaseLowest")) << "the flag is set";
    // Step values have six fixed decimals, while the doubles around them use the shortest form of
    // up to twelve digits.
    EXPECT_EQ(Attribute(step, "Item0"), "0.500000");
    EXPECT_EQ(Attribute(step, "Item1"), "-1.000000");
    EXPECT_EQ(Attribute(step, "Item7"), "-1.000000");
    EXPECT_FALSE(Has(step, "Item8")) << "one value per step";
    EXPECT_EQ(Attribute(step, "Types3"), "5");
    EXPECT_FALSE(Has(step, "Types0"));
    // The count, the depth, eight items and one type make 11, so a further attribute that no check
    // names would be noticed.
    EXPECT_EQ(step.GetAttributeCount(), 11);

    const NuXMLItem& ops = *element.GetSubItemAt(2);
    EXPECT_EQ(ops.GetAttributeCount(), 0) << "all operations are 0";
    EXPECT_EQ(ChildNames(ops), (std::vector<std::string>{"Transform", "AmplitudeTransform"}));
}

TEST(SignalGeneratorStorage, DecimalFractionTexts) {
    struct Case {
        double value;
        const char* text;
    };
    // Twelve significant digits are kept. The thirteen digits of 1234567890123 lose their last one
    // and switch to an exponent, and values below 0.0001 do so too. A third is cut to twelve
    // digits, so it does not come back exactly.
    const Case cases[] = {{5.0, "5"},          {0.5, "0.5"},         {0.25, "0.25"},
                          {1e-13, "1e-13"},    {0.0001, "0.0001"},   {0.00001, "1e-05"},
                          {-2.5, "-2.5"},      {123456789012.0, "123456789012"},
                          {1234567890123.0, "1.23456789012e+12"},    {1.0 / 3.0, "0.333333333333"}};
    for (const Case& c : cases) {
        NuSignalGenerator generator;
        // The shape position is written as it stands, without being held to the waveform range,
        // which lets this test use any number.
        generator.ShapePosition = c.value;
        EXPECT_EQ(Attribute(Stored(generator), "value"), c.text) << c.value;
    }
}

TEST(SignalGeneratorStorage, ValuesNearZeroAndClearFlagsAreRemoved) {
    NuSignalGenerator generator;
    generator.StepBaseLowest = 0;
    // 1e-60 counts as zero and is dropped, while -1e-50 below is still written. The sign plays no
    // part.
    generator.Operations.Phase = 1e-60;
    generator.Operations.Skew = -1e-50;
    // The attribute number is the array index plus 2, so index 6 is stored as HarmonicPhase8.
    generator.Operations.HarmonicPhases[6] = 0.75;
    generator.Operations.AmplitudeTransformEnabled = 1;
    // An element stored before, holding values that are now 0.
    NuXMLItem element = Parse(
        "<state><Operations Phase=\"0.3\" Halve=\"0.2\" TransformEnable=\"1\"/>"
        "<Step StepBaseLowest=\"0\" Types2=\"4\"><Item0 value=\"9\"/></Step></state>");
    // Writes into a used element, so stale attributes have to be removed as well as current ones
    // written. Phase, Halve and TransformEnable would otherwise come back on the next load.
    generator.Serialize(element);

    const NuXMLItem& ops = *element.FindSubItem(U("Operations"));
    EXPECT_EQ(AttributeNames(ops),
              (std::vector<std::string>{"AmplitudeTransformEnable", "HarmonicPhase8", "Skew"}));
    EXPECT_EQ(Attribute(ops, "Skew"), "-1e-50");
    EXPECT_EQ(Attribute(ops, "HarmonicPhase8"), "0.75");
    EXPECT_EQ(Attribute(ops, "AmplitudeTransformEnable"), "1");

    const NuXMLItem& step = *element.FindSubItem(U("Step"));
    EXPECT_EQ(Attribute(step, "StepBaseLowest"), "0");
    EXPECT_FALSE(Has(step, "Types2"));
    // On reading, a value in a child wins over the attribute of the same name. A leftover Item0
    // child with 9 would therefore override the 1.000000 written as an attribute.
    EXPECT_EQ(step.GetSubItemCount(), 0) << "the old children are gone";
    EXPECT_EQ(Attribute(step, "Item0"), "1.000000");

    generator.StepBaseLowest = 1;
    generator.Serialize(element);
    EXPECT_FALSE(Has(*element.FindSubItem(U("Step")), "StepBaseLowest"));
}

TEST(SignalGeneratorStorage, HarmonicsModeWritesOneHarmonicsChild) {
    NuSignalGenerator generator;
    generator.Mode = NuSignalGenerator::kModeHarmonics;
    generator.Harmonics.Count = 3;
    generator.Harmonics.Magnitudes[1] = 0.5f;
    generator.Harmonics.Phases[2] = 0.25f;
    // The largest unsigned 64-bit value, which does not fit a signed 64-bit integer.
    generator.Harmonics.Seed = 18446744073709551615ull;
    // Counts as zero and is missing from the names below. The post-process values are left out at
    // zero, whereas settings such as SampleRatio are written even when untouched.
    generator.Harmonics.Sharpen = 1e-60;
    generator.Harmonics.Noise = 0.5;
    const NuXMLItem element = Stored(generator);

    EXPECT_EQ(AttributeNames(element), (std::vector<std::string>{"CurrentPresetIndex", "Mode"}));
    EXPECT_EQ(Attribute(element, "Mode"), "Harmonics");
    EXPECT_EQ(ChildNames(element), (std::vector<std::string>{"Harmonics"}));
    const NuXMLItem& h = *element.GetSubItemAt(0);
    EXPECT_EQ(ChildNames(h), (std::vector<std::string>{"Magnitudes", "Phases"}));
    EXPECT_EQ(AttributeNames(h),
              (std::vector<std::string>{"Count", "Fullness", "FundamentalMinimum", "Harmonicity",
                                        "PostProcess.Noise", "SampleFilePath", "SamplePosition", "SampleRatio",
                                        "Seed", "Slope"}));
    EXPECT_EQ(Attribute(h, "Count"), "3");
    EXPECT_EQ(Attribute(h, "Seed"), "18446744073709551615");
    EXPECT_EQ(Attribute(h, "Slope"), "-0.5");
    // The block holds exactly Count floats, here three, and not the whole array.
    EXPECT_EQ(S(h.GetSubItemAt(0)->GetTextRef()), Block({1.0f, 0.5f, 0.0f}));
    EXPECT_EQ(S(h.GetSubItemAt(1)->GetTextRef()), Block({0.0f, 0.0f, 0.25f}));
}

TEST(SignalGeneratorStorage, CountsOutsideTheArraysAreWrittenWithinThem) {
    NuSignalGenerator generator;
    // The array has 32 steps. Writing has to limit the count, both in the attribute and in the
    // number of items read from the array.
    generator.StepCount = 100;
    NuXMLItem element = Stored(generator);
    const NuXMLItem& step = *element.FindSubItem(U("Step"));
    EXPECT_EQ(Attribute(step, "StepItemCount"), "32");
    EXPECT_TRUE(Has(step, "Item31"));
    EXPECT_FALSE(Has(step, "Item32"));

    generator.Mode = NuSignalGenerator::kModeHarmonics;
    generator.Harmonics.Count = 1000;
    // The element is assigned anew, so the step reference taken from its old content must not be
    // used from here on.
    element = Stored(generator);
    EXPECT_EQ(Attribute(*element.FindSubItem(U("Harmonics")), "Count"), "256");
    // A negative count is written as 0.
    generator.Harmonics.Count = -4;
    element = Stored(generator);
    EXPECT_EQ(Attribute(*element.FindSubItem(U("Harmonics")), "Count"), "0");
}

// ---- Reading --------------------------------------------------------------

TEST(SignalGeneratorStorage, ElementAttributesOnReading) {
    // Missing attributes are not treated alike: without Smoothness or value the generator keeps
    // its own, but without EnvelopeDepth the depth becomes 0.
    struct Case {
        const char* name;
        const char* element;
        uint32_t mode;
        double smoothness;  // the generator had 0.3
        double envelopeDepth;  // the generator had 0.7
        double shapePosition;  // the generator had 2
    };
    const Case cases[] = {
        {"smoothness above 1", "<g Smoothness=\"1.5\" EnvelopeDepth=\"0.5\"/>", 0, 1.0, 0.5, 2.0},
        {"smoothness below 0", "<g Smoothness=\"-0.2\"/>", 0, 0.0, 0.0, 2.0},
        {"no smoothness is kept, no depth is 0", "<g Mode=\"Normal\" value=\"4.5\"/>", 0, 0.3, 0.0, 4.5},
        {"a position of 20 is kept for the computation, which holds it at 15", "<g value=\"20\"/>", 0, 0.3, 0.0,
         15.0},
        {"no Mode", "<g/>", 0, 0.3, 0.0, 2.0},
        {"unknown Mode", "<g Mode=\"Sideways\" value=\"3\"/>", 0, 0.3, 0.0, 3.0},
        {"empty Mode", "<g Mode=\"\" value=\"3\"/>", 0, 0.3, 0.0, 3.0},
        {"Mode compared without case", "<g Mode=\"harmonics\" value=\"3\"/>", 1, 0.3, 0.7, 2.0},
        {"attribute names compared without case", "<g MODE=\"NORMAL\" SMOOTHNESS=\"0.5\"/>", 0, 0.5, 0.0, 2.0},
        {"text that is not a number", "<g Smoothness=\"abc\" value=\"nan\" EnvelopeDepth=\"0x1p-1\"/>", 0, 0.0,
         0.0, 0.0},
        {"a number too large", "<g Smoothness=\"0.4\" value=\"1e999\"/>", 0, 0.4, 0.0, 0.0},
        {"leading number of the text", "<g Smoothness=\" 0.125xyz\" value=\"3.5e0.1\"/>", 0, 0.125, 0.0, 3.5},
    };
    // Numbers are read from the front of the text up to the first character that does not fit, so
    // 3.5e0.1 is 3.5 and the hexadecimal form is 0. Text without a number, nan and overflow also
    // give 0. The position 20 ends as 15 because loading also computes the table, which limits it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NuSignalGenerator generator;
        // Starting in harmonics mode makes the fallback visible: a missing, empty or unknown Mode
        // has to switch the generator to normal.
        generator.Mode = NuSignalGenerator::kModeHarmonics;
        generator.Smoothness = 0.3;
        generator.EnvelopeDepth = 0.7;
        generator.ShapePosition = 2.0;
        Load(generator, c.element);
        EXPECT_EQ(generator.Mode, c.mode);
        EXPECT_DOUBLE_EQ(generator.Smoothness, c.smoothness);
        EXPECT_DOUBLE_EQ(generator.EnvelopeDepth, c.envelopeDepth);
        EXPECT_DOUBLE_EQ(generator.ShapePosition, c.shapePosition);
    }
}

TEST(SignalGeneratorStorage, StepSequenceOnReading) {
    struct Case {
        const char* name;
        const char* step;
        int32_t count;
        uint8_t baseLowest;
        double depth;
        std::vector<float> values;  // the first five
        std::vector<uint8_t> types;  // the first five
        float last;                  // value 31
    };
    // Before each case: count 8, flag 0, depth 0.5, values 9, types 7.
    const Case cases[] = {
        {"no Step: every step field stays", "", 8, 0, 0.5, {9, 9, 9, 9, 9}, {7, 7, 7, 7, 7}, 9},
        {"count 4, no flag, types and values beyond the count stay",
         "<Step StepItemCount=\"4\" Item0=\"0.5\" Item2=\"-0.25\" Types1=\"3\"/>", 4, 1, 0.5,
         {0.5f, 0, -0.25f, 0, 9}, {0, 3, 0, 0, 7}, 9},
        {"older children beside attributes", "<Step StepItemCount=\"3\" StepBaseLowest=\"0\" StepDepth=\"0.125\" "
         "Item1=\"0.1\"><item1 value=\"0.75\"/><TYPES2 value=\"36\"/></Step>", 3, 0, 0.125,
         {0, 0.75f, 0, 9, 9}, {0, 0, 36, 7, 7}, 9},
        {"no count: the generator's count decides", "<Step Item7=\"1\" Types7=\"1\"/>", 8, 1, 0.5,
         {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 9},
        {"a type is kept in 8 bits", "<Step StepItemCount=\"1\" Types0=\"260\"/>", 1, 1, 0.5, {0, 9, 9, 9, 9},
         {4, 7, 7, 7, 7}, 9},
        {"count above 32 reads 32", "<Step StepItemCount=\"40\" Item31=\"0.25\" Item39=\"1\"/>", 32, 1, 0.5,
         {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0.25f},
        {"count 0 reads 1", "<Step StepItemCount=\"0\" Item0=\"0.5\" Item1=\"1\"/>", 1, 1, 0.5,
         {0.5f, 9, 9, 9, 9}, {0, 7, 7, 7, 7}, 9},
        {"negative count reads 1", "<Step StepItemCount=\"-5\"/>", 1, 1, 0.5, {0, 9, 9, 9, 9}, {0, 7, 7, 7, 7}, 9},
        {"count digits up to the first other character", "<Step StepItemCount=\"2.9\"/>", 2, 1, 0.5,
         {0, 0, 9, 9, 9}, {0, 0, 7, 7, 7}, 9},
    };
    // With a Step element, entries below the count become 0 unless they are named, and those from
    // the count on stay. For a count of 4 with Item0 and Item2 the values are 0.5, 0, -0.25, 0,
    // and the fifth keeps its 9. The count is held between 1 and 32. A missing flag reads as 1,
    // but a missing depth is kept. A type of 260 keeps its low 8 bits, which is 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NuSignalGenerator generator;
        generator.StepCount = 8;
        generator.StepBaseLowest = 0;
        generator.StepDepth = 0.5;
        // The markers 9 and 7 fill the whole arrays, so an entry that the load did not touch can
        // be told from one set to 0.
        for (int i = 0; i < NuSignalGenerator::kStepCount; ++i) {
            generator.StepValues[i] = 9.0f;
            generator.StepTypes[i] = 7;
        }
        Load(generator, std::string("<g>") + c.step + "</g>");
        EXPECT_EQ(generator.StepCount, c.count);
        EXPECT_EQ(generator.StepBaseLowest, c.baseLowest);
        EXPECT_DOUBLE_EQ(generator.StepDepth, c.depth);
        for (int i = 0; i < 5; ++i) {
            EXPECT_FLOAT_EQ(generator.StepValues[i], c.values[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(generator.StepTypes[i], c.types[static_cast<size_t>(i)]) << i;
        }
        // The last slot changes only when 32 steps are read. In that case Item39 must be ignored,
        // as there is no slot for it.
        EXPECT_FLOAT_EQ(generator.StepValues[31], c.last);
    }
}

TEST(SignalGeneratorStorage, CustomSampleAndOperationsOnReading) {
    // One generator goes through the three loads in turn, so each set of checks builds on the
    // state the load before left.
    NuSignalGenerator generator;
    generator.CustomSamplePresent = 1;
    generator.CustomDepth = 0.5;
    generator.Operations.Phase = 0.5;
    generator.Operations.TransformEnabled = 1;
    generator.Operations.Transform.Points.AddPoint(0.5, 0.75);
    generator.Operations.Transform.SortPoints();
    // No custom sample: none, depth 0. No operations: all 0, transforms kept.
    Load(generator, "<g/>");
    EXPECT_EQ(generator.CustomSamplePresent, 0);
    EXPECT_EQ(generator.CustomDepth, 0.0);
    EXPECT_EQ(generator.Operations.Phase, 0.0);
    EXPECT_EQ(generator.Operations.TransformEnabled, 0);
    // Two points were there and one was added. An element without Operations clears the numbers
    // and switches but not the curves.
    EXPECT_EQ(generator.Operations.Transform.Points.GetCount(), 3);

    // Transforms only under their exact names; the harmonic copies by number.
    Load(generator,
         "<g><operations Harmonic2=\"0.5\" HarmonicPhase8=\"0.25\" Halve=\"-0.5\" AmplitudeTransformEnable=\"1\">"
         "<transform><Point x=\"0\" y=\"0\"/><Point x=\"1\" y=\"1\"/></transform>"
         "<AmplitudeTransform><Point x=\"-1\" y=\"1\"/><Point x=\"1\" y=\"-1\"/></AmplitudeTransform>"
         "</operations></g>");
    const NuSignalGeneratorOperations& o = generator.Operations;
    // Harmonic2 is the first copy, so the number less 2 gives the index, here 0, and 6 for
    // HarmonicPhase8.
    EXPECT_EQ(o.HarmonicAmounts[0], 0.5);
    EXPECT_EQ(o.HarmonicPhases[6], 0.25);
    EXPECT_EQ(o.Halve, -0.5);
    EXPECT_EQ(o.AmplitudeTransformEnabled, 1);
    EXPECT_EQ(o.Transform.Points.GetCount(), 3) << "\"transform\" is not \"Transform\"";
    ASSERT_EQ(o.AmplitudeTransform.Points.GetCount(), 2);
    EXPECT_EQ(o.AmplitudeTransform.Points[0]->y, 1.0);

    // A custom sample: present, with its depth and 8192 values.
    std::vector<float> sample(NuSignalGenerator::kTableSize);
    // Dividing by 8192, a power of two, is exact in a float, so the samples can be compared
    // without tolerance.
    for (size_t i = 0; i < sample.size(); ++i)
        sample[i] = static_cast<float>(i) / 8192.0f;
    Load(generator, "<g><CUSTOMSAMPLE Depth=\"0.25\">" + Block(sample) + "</CUSTOMSAMPLE></g>");
    EXPECT_EQ(generator.CustomSamplePresent, 1);
    EXPECT_EQ(generator.CustomDepth, 0.25);
    // The last sample shows that the whole block was copied.
    EXPECT_EQ(generator.CustomTable[8191], sample[8191]);
    EXPECT_EQ(generator.CustomTable[1], sample[1]);
}

TEST(SignalGeneratorStorage, HarmonicsOnReading) {
    struct Case {
        const char* name;
        std::string element;
        int32_t count;
        std::vector<float> magnitudes;  // the first four
        std::vector<float> phases;      // the first four
    };
    // Before each case: count 2, magnitudes 0.5, phases 0.125.
    const std::string blocks = "<Magnitudes>" + Block({1.0f, 0.5f, 0.25f}) + "</Magnitudes><phases>" +
                               Block({0.0f, 0.75f, 0.5f}) + "</phases>";
    // The phases child is in lower case and is still found, but Magnitudes needs its exact name.
    // One case below writes it in lower case: the block of 1.0 is then ignored and the older X0
    // value, 0.75, is read.
    const std::string withBlocks = "<g Mode=\"Harmonics\"><Harmonics Count=\"3\">" + blocks + "</Harmonics></g>";
    const Case cases[] = {
        {"no Harmonics child: the count's values read as 0", "<g Mode=\"Harmonics\"/>", 2,
         {0, 0, 0.5f, 0.5f}, {0, 0, 0.125f, 0.125f}},
        {"blocks", withBlocks, 3, {1, 0.5f, 0.25f, 0.5f}, {0, 0.75f, 0.5f, 0.125f}},
        {"older form", "<g Mode=\"Harmonics\"><harmonics Count=\"3\" X0=\"1\" X1=\"0.5\" Y1=\"0.25\">"
         "<X2 value=\"0.25\"/></harmonics></g>", 3, {1, 0.5f, 0.25f, 0.5f}, {0, 0.25f, 0, 0.125f}},
        {"Magnitudes only under its exact name", "<g Mode=\"Harmonics\"><Harmonics Count=\"1\" X0=\"0.75\">"
         "<magnitudes>" + Block({1.0f}) + "</magnitudes></Harmonics></g>", 1, {0.75f, 0.5f, 0.5f, 0.5f},
         {0, 0.125f, 0.125f, 0.125f}},
        {"count 0", "<g Mode=\"Harmonics\"><Harmonics Count=\"0\"><Magnitudes/></Harmonics></g>", 0,
         {0.5f, 0.5f, 0.5f, 0.5f}, {0.125f, 0.125f, 0.125f, 0.125f}},
        {"count below 0 reads 0", "<g Mode=\"Harmonics\"><Harmonics Count=\"-7\" X0=\"1\"/></g>", 0,
         {0.5f, 0.5f, 0.5f, 0.5f}, {0.125f, 0.125f, 0.125f, 0.125f}},
    };
    // The older form keeps magnitudes in X and phases in Y, numbered from 0, as attributes or as
    // children with a value. Entries below the count that are not named become 0, even when the
    // Harmonics child is missing, and those beyond it keep their markers. A count of 0 therefore
    // changes no entry.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NuSignalGenerator generator;
        generator.Harmonics.Count = 2;
        for (int i = 0; i < NuSignalGeneratorHarmonics::kMaxCount; ++i) {
            generator.Harmonics.Magnitudes[i] = 0.5f;
            generator.Harmonics.Phases[i] = 0.125f;
        }
        Load(generator, c.element);
        EXPECT_EQ(generator.Mode, NuSignalGenerator::kModeHarmonics);
        EXPECT_EQ(generator.Harmonics.Count, c.count);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(generator.Harmonics.Magnitudes[i], c.magnitudes[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(generator.Harmonics.Phases[i], c.phases[static_cast<size_t>(i)]) << i;
        }
    }

    // A count above 256 reads 256: the whole arrays, nothing beyond.
    NuSignalGenerator generator;
    std::vector<float> values(256, 0.25f);
    // A distinct last value shows that entry 255 was read and not left over or shifted.
    values[255] = 1.0f;
    // The blocks hold 256 values for a stated count of 300, so the count has to be limited before
    // it is used to check their length.
    Load(generator, "<g Mode=\"Harmonics\"><Harmonics Count=\"300\"><Magnitudes>" + Block(values) +
                        "</Magnitudes><Phases>" + Block(values) + "</Phases></Harmonics></g>");
    EXPECT_EQ(generator.Harmonics.Count, 256);
    EXPECT_EQ(generator.Harmonics.Magnitudes[255], 1.0f);
    EXPECT_EQ(generator.Harmonics.Phases[255], 1.0f);

    // Settings absent keep theirs; post-process values absent read 0.
    generator.Harmonics.Harmonicity = 0.9;
    generator.Harmonics.Seed = 77;
    generator.Harmonics.Clean = 0.5;
    // Continues with the generator from above, whose harmonics were set by hand just before. Clean
    // is 0.5 there and has to fall to 0, while Harmonicity and Seed stay.
    Load(generator, "<g Mode=\"Harmonics\"><Harmonics Slope=\"0.25\" PostProcess.Noise=\"0.5\"/></g>");
    EXPECT_EQ(generator.Harmonics.Harmonicity, 0.9);
    EXPECT_EQ(generator.Harmonics.Seed, 77u);
    EXPECT_EQ(generator.Harmonics.Slope, 0.25);
    EXPECT_EQ(generator.Harmonics.Noise, 0.5);
    EXPECT_EQ(generator.Harmonics.Clean, 0.0);
}

TEST(SignalGeneratorStorage, EachModeLeavesTheOtherModesFields) {
    NuSignalGenerator source;
    SetEveryField(source, NuSignalGenerator::kModeNormal);
    NuSignalGenerator target;
    // Marker values that the shape element must not disturb, although its source has harmonics of
    // 200 values and another seed.
    target.Harmonics.Count = 7;
    target.Harmonics.Seed = 5;
    NuXMLItem element = Stored(source);
    target.LoadFromXML(element);
    EXPECT_EQ(target.Harmonics.Count, 7);
    EXPECT_EQ(target.Harmonics.Seed, 5u);
    EXPECT_EQ(target.ShapePosition, 7.25);

    NuSignalGenerator harmonics;
    SetEveryField(harmonics, NuSignalGenerator::kModeHarmonics);
    // The second load goes into the same target, so its shape fields can only come from the first
    // element.
    element = Stored(harmonics);
    target.LoadFromXML(element);
    EXPECT_EQ(target.Harmonics.Count, 200);
    EXPECT_EQ(target.ShapePosition, 7.25) << "kept from the shape element";
    EXPECT_EQ(target.StepCount, 12);
}

TEST(SignalGeneratorStorage, EveryFieldRoundTripsThroughADocument) {
    for (uint32_t mode : {NuSignalGenerator::kModeNormal, NuSignalGenerator::kModeHarmonics}) {
        SCOPED_TRACE(mode);
        NuSignalGenerator source;
        SetEveryField(source, mode);
        // A negative index is stored and read back as it is, without being checked against the
        // collection.
        source.GetPresetManager().SetCurrentPresetIndex(-3);
        NuSignalGenerator target;
        // Taken before the load, so the last check can show that the table really changed.
        const std::vector<float> fresh = Table(target);
        // Goes through document text and not just the element in memory, so escaping, encoding and
        // the rounding of numbers are part of the test.
        NuXMLItem parsed = Parse(Compact(Stored(source)));
        target.LoadFromXML(parsed);
        EXPECT_EQ(target.Mode, mode);
        // Compares the stored mode alone, because the target still has its defaults in the fields
        // of the other.
        EXPECT_EQ(ModeSettings(target, mode), ModeSettings(source, mode));
        EXPECT_EQ(target.GetPresetManager().GetCurrentPresetIndex(), -3);
        if (mode == NuSignalGenerator::kModeHarmonics) {
            EXPECT_EQ(target.Harmonics.Seed, 0xFEDCBA9876543210ull);
            EXPECT_EQ(target.Harmonics.SampleFilePath, source.Harmonics.SampleFilePath);
        } else {
            EXPECT_EQ(target.CustomTable[4321], source.CustomTable[4321]);
        }
        // The table is the one the settings give.
        source.ComputeWaveTable();
        EXPECT_EQ(Table(target), Table(source));
        EXPECT_NE(Table(target), fresh);
    }
}

TEST(SignalGeneratorStorage, CurrentPresetIndexOnReading) {
    struct Case {
        const char* text;
        int32_t index;
    };
    // An absent attribute keeps the 9 set below, whereas an empty or non-numeric one gives 0.
    // Numbers outside 32 bits stop at the nearest limit and do not wrap. The lowest limit is
    // written as a subtraction because 2147483648 does not fit an int literal.
    const Case cases[] = {{nullptr, 9},         {"12abc", 12},        {"-3", -3},   {"", 0},
                          {"x5", 0},            {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "absent");
        NuSignalGenerator generator;
        generator.GetPresetManager().SetCurrentPresetIndex(9);
        NuXMLItem element(U("g"));
        // The attribute is given in lower case, so this also checks that its name is matched
        // without regard to case.
        if (c.text)
            element.SetAttribute(U("currentpresetindex"), U(c.text));
        generator.LoadFromXML(element);
        EXPECT_EQ(generator.GetPresetManager().GetCurrentPresetIndex(), c.index);
    }
}

// ---- Failures -------------------------------------------------------------

TEST(SignalGeneratorStorage, ADamagedElementChangesNothing) {
    // One sample short of 8192, so a check that merely looked for some data would accept it.
    const std::string shortSample = "<CustomSample Depth=\"1\">" + Block(std::vector<float>(8191, 0.5f)) +
                                    "</CustomSample>";
    // Each element first holds changes that would apply, then the damage.
    const std::string shape =
        "<g Mode=\"Normal\" value=\"3\" Smoothness=\"0.9\" EnvelopeDepth=\"1\" CurrentPresetIndex=\"7\">"
        "<Envelope><Point x=\"0\" y=\"1\"/><Point x=\"1\" y=\"1\"/></Envelope>";
    // Leaves the Harmonics child open, and each case adds its own content and closing tags. The
    // count of 3 is what the lengths of the blocks are measured against.
    const std::string harmonics =
        "<g Mode=\"Harmonics\" CurrentPresetIndex=\"7\"><Harmonics Count=\"3\" Seed=\"1\" Slope=\"1\">";
    struct Case {
        const char* name;
        std::string element;
        const char* message;
    };
    // The generator starts in the other mode than the element's.
    const Case cases[] = {
        {"short custom sample", shape + "<Step StepItemCount=\"2\" Item0=\"1\"/>" + shortSample + "</g>",
         "Value doesn't have correct format."},
        {"empty custom sample", shape + "<CustomSample/></g>", "Value doesn't have correct format."},
        {"step value child without value", shape + "<Step StepItemCount=\"3\"><Item2/></Step></g>",
         "Could not find required attribute (value)."},
        {"step type child without value", shape + "<Step><Types7 Value2=\"1\"/></Step></g>",
         "Could not find required attribute (value)."},
        {"damage in a later child", shape + "<Operations Phase=\"0.5\"/>" + shortSample + "</g>",
         "Value doesn't have correct format."},
        {"short magnitudes", harmonics + "<Magnitudes>" + Block({1.0f, 1.0f}) + "</Magnitudes><Phases>" +
         Block({0, 0, 0}) + "</Phases></Harmonics></g>", "Value doesn't have correct format."},
        {"no phases beside magnitudes", harmonics + "<Magnitudes>" + Block({1.0f, 1.0f, 1.0f}) +
         "</Magnitudes></Harmonics></g>", "Value doesn't have correct format."},
        {"empty phases", harmonics + "<Magnitudes>" + Block({1.0f, 1.0f, 1.0f}) +
         "</Magnitudes><Phases></Phases></Harmonics></g>", "Value doesn't have correct format."},
        {"older Y child without value", harmonics + "<Y1 v=\"1\"/></Harmonics></g>",
         "Could not find required attribute (value)."},
    };
    // The order inside the elements matters. Valid settings, and in one case a whole Operations
    // child, come before the damage, so the test passes only if a load applies nothing until
    // everything has been read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NuSignalGenerator generator;
        SetEveryField(generator, NuSignalGenerator::kModeNormal);
        generator.ShapePosition = 5.0;
        const bool harmonicsElement = c.element.find("Mode=\"Harmonics\"") != std::string::npos;
        // Starting in the opposite mode makes a switch that happened before the failure visible.
        generator.Mode = harmonicsElement ? NuSignalGenerator::kModeNormal : NuSignalGenerator::kModeHarmonics;
        generator.GetPresetManager().SetCurrentPresetIndex(2);
        // Brings the table in line with the settings, so the comparison below can tell an
        // untouched table from one computed from a half-loaded element.
        generator.ComputeWaveTable();
        const std::string before = Settings(generator);
        const std::vector<float> table = Table(generator);
        NuXMLItem element = Parse(c.element);
        // A separate copy, because the load receives the element itself and could alter it.
        const NuXMLItem original(element);
        EXPECT_TRUE(ThrowsMessage([&] { generator.LoadFromXML(element); }, c.message));
        EXPECT_EQ(Settings(generator), before);
        EXPECT_EQ(generator.GetPresetManager().GetCurrentPresetIndex(), 2);
        EXPECT_EQ(Table(generator), table) << "not recomputed";
        EXPECT_EQ(Body(element), Body(original)) << "reading leaves the element as it was";
    }
}

// ---- The float array routine ----------------------------------------------

TEST(SignalGeneratorStorage, FloatArrayOfAnyCount) {
    float values[3] = {0.5f, -1.0f, 0.125f};
    NuXMLItem element = Parse("<e X6=\"old\"/>");
    // The last argument is the number of the first name, so three values from 5 on become X5, X6
    // and X7. The X6 already there is overwritten, not duplicated.
    NuPresetStorage::SerializeFloatArray(NuStoreContext(true, &element), values, 3, U("X"), 5);
    EXPECT_EQ(Body(element), "<e X5=\"0.500000\" X6=\"-1.000000\" X7=\"0.125000\"/>");
    NuPresetStorage::SerializeFloatArray(NuStoreContext(true, &element), values, 0, U("Y"), 0);
    EXPECT_EQ(element.GetAttributeCount(), 3) << "a count below 1 does nothing";

    struct Case {
        const char* text;
        float value;
    };
    // The limit is that of a float: 3e38 is kept, but 1e39 becomes 0 although a double could hold
    // it. An exponent sign without digits is ignored, so 1e reads as 1.
    const Case cases[] = {{"0.25", 0.25f}, {"-2.5e1", -25.0f}, {"  7", 7.0f},  {"+3", 3.0f}, {".5", 0.5f},
                          {"nan", 0.0f},   {"inf", 0.0f},      {"0x10", 0.0f}, {"1e39", 0.0f},
                          {"1e999", 0.0f}, {"3e38", 3e38f},    {"", 0.0f},     {"-", 0.0f}, {"1e", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NuXMLItem stored(U("e"));
        stored.SetAttribute(U("Y0"), U(c.text));
        // The second entry guards the end: with a count of 1 it must keep its 9.
        float loaded[2] = {9.0f, 9.0f};
        NuPresetStorage::SerializeFloatArray(NuStoreContext(false, &stored), loaded, 1, U("Y"), 0);
        EXPECT_EQ(loaded[0], c.value);
        EXPECT_EQ(loaded[1], 9.0f);
    }
}
