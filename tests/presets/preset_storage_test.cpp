/*
 * Checks how NuPresetStorage writes colours, number arrays and step sequences into an XML element
 * and reads them back, using elements held in memory only. The flag in NuStoreContext picks the
 * direction, true for writing and false for reading, so LoadValueArray and StoreFloatArray each
 * work both ways whatever their names say. Stored elements are compared as text, while loads start
 * from hand-written elements with missing, damaged or surplus entries. Targets are often filled
 * with an odd value first, to tell an untouched entry from one set to its default.
 */
#include <gtest/gtest.h>

#include <string>

#include "presets/preset_storage.h"
#include "presets_test_support.h"

using namespace presets_test;

namespace {

std::string Text(const NuColor& color) { return S(color.ToHexString()); }

}  // namespace

TEST(PresetStorage, ColourTextRoundTrips) {
    const NuColor orange{0, 128, 255, 255};  // blue, green, red, alpha
    EXPECT_EQ(Text(orange), "FF8000FF");
    const NuColor back = NuPresetStorage::ColorFromText(U("FF8000FF"));
    EXPECT_EQ(back.red, 255);
    EXPECT_EQ(back.green, 128);
    EXPECT_EQ(back.blue, 0);
    EXPECT_EQ(back.alpha, 255);
    // The text runs red, green, blue, alpha although the struct starts with blue, so {1, 2, 3, 4}
    // gives 03, 02, 01, 04.
    EXPECT_EQ(Text(NuColor{1, 2, 3, 4}), "03020104");

    // Six digits carry no alpha, which then becomes 255. Lower-case digits are accepted.
    const NuColor six = NuPresetStorage::ColorFromText(U("12ab34"));
    EXPECT_EQ(six.red, 0x12);
    EXPECT_EQ(six.green, 0xAB);
    EXPECT_EQ(six.blue, 0x34);
    EXPECT_EQ(six.alpha, 255);

    NuXMLItem element(U("preset"));
    // An element without the attribute loads as opaque black.
    const NuColor missing = NuPresetStorage::LoadColor(element);
    EXPECT_EQ(Text(missing), "000000FF");
    NuPresetStorage::StoreColor(element, orange);
    // The second store must overwrite "value" and leave nothing of the first.
    NuPresetStorage::StoreColor(element, NuColor{9, 9, 9, 9});
    EXPECT_EQ(Body(element), "<preset value=\"09090909\"/>");
}

TEST(PresetStorage, FourColoursWithAMissingOne) {
    NuXMLItem element(U("preset"));
    NuColor colors[4] = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}};
    NuPresetStorage::StoreColors(element, colors);
    EXPECT_EQ(Body(element),
              "<preset value0=\"01010101\" value1=\"02020202\" value2=\"03030303\" value3=\"04040404\"/>");
    // The attribute was written as "value2", so its removal here relies on names matching without
    // case.
    element.RemoveAttribute(U("VALUE2"));
    NuColor loaded[4];
    NuPresetStorage::LoadColors(element, loaded);
    EXPECT_EQ(Text(loaded[1]), "02020202");
    EXPECT_EQ(Text(loaded[2]), "000000FF");
}

TEST(PresetStorage, ValueArrayStoresOnlyEntriesBesideTheDefault) {
    NuXMLItem element(U("preset"));
    uint8_t values[4] = {0, 5, 0, 200};
    // Entries equal to the default 0 are left out. Bytes are written as signed numbers, so 200
    // appears as 200 - 256 = -56.
    NuPresetStorage::LoadValueArray(NuStoreContext(true, &element), values, 4, U("Types"), 0, 0);
    EXPECT_EQ(Body(element), "<preset Types1=\"5\" Types3=\"-56\"/>");
    uint8_t zeros[4] = {};
    // Storing into a used element has to remove the old Types1 and Types3, or a later load would
    // bring them back.
    NuPresetStorage::LoadValueArray(NuStoreContext(true, &element), zeros, 4, U("Types"), 0, 0);
    EXPECT_EQ(Body(element), "<preset/>");

    // An entry may be an attribute or a sub-item with a "value", in either letter case. Reading
    // "12x" stops at the x and gives 12, and -1 wraps to 255 in a byte.
    NuXMLItem stored = Parse("<preset Types0=\"7\" Types2=\"12x\"><TYPES1 value=\"-1\"/><Types3/></preset>");
    uint8_t loaded[3] = {9, 9, 9};
    NuPresetStorage::LoadValueArray(NuStoreContext(false, &stored), loaded, 3, U("Types"), 0, 0);
    EXPECT_EQ(loaded[0], 7);
    EXPECT_EQ(loaded[1], 255);
    EXPECT_EQ(loaded[2], 12);
    // With three entries the empty Types3 was not reached; with four it is, and it throws for lack
    // of a "value".
    uint8_t four[4] = {};
    EXPECT_TRUE(ThrowsMessage(
        [&] { NuPresetStorage::LoadValueArray(NuStoreContext(false, &stored), four, 4, U("Types"), 0, 0); },
        "Could not find required attribute (value)."));
    EXPECT_EQ(four[2], 12) << "entries before the damaged one are loaded";
    uint8_t none[1] = {3};
    NuPresetStorage::LoadValueArray(NuStoreContext(false, &stored), none, 0, U("Types"), 0, 0);
    EXPECT_EQ(none[0], 3);
}

TEST(PresetStorage, FloatArrayHoldsExactly32Values) {
    float values[32];
    for (int i = 0; i < 32; ++i)
        values[i] = i * 0.25f - 1.0f;
    NuXMLItem element(U("preset"));
    NuPresetStorage::StoreFloatArray(NuStoreContext(true, &element), values, U("Item"), 0);
    EXPECT_EQ(element.GetAttributeCount(), 32);
    EXPECT_EQ(S(element.GetAttribute(U("Item0"), NuString())), "-1.000000");
    EXPECT_EQ(S(element.GetAttribute(U("Item31"), NuString())), "6.750000");

    // Covers a leading space, text that is no number (loads as 0), a sub-item with an exponent,
    // and Item40, which lies past the 32 entries.
    NuXMLItem stored = Parse("<preset Item0=\" 0.5\" Item1=\"abc\" Item40=\"9\"><item2 value=\"-2.25e1\"/></preset>");
    float loaded[32];
    // The 7 shows that absent entries are set to 0 and not left alone.
    for (float& v : loaded)
        v = 7.0f;
    NuPresetStorage::StoreFloatArray(NuStoreContext(false, &stored), loaded, U("Item"), 0);
    EXPECT_FLOAT_EQ(loaded[0], 0.5f);
    EXPECT_FLOAT_EQ(loaded[1], 0.0f);
    EXPECT_FLOAT_EQ(loaded[2], -22.5f);
    EXPECT_FLOAT_EQ(loaded[3], 0.0f);
    EXPECT_FLOAT_EQ(loaded[31], 0.0f);
}

TEST(PresetStorage, StepSequenceBody) {
    float values[32];
    uint8_t types[32];
    for (int i = 0; i < 32; ++i) {
        values[i] = static_cast<float>(i) / 32.0f;
        types[i] = static_cast<uint8_t>(i % 3);
    }
    NuXMLItem element(U("preset"));
    NuPresetStorage::StoreStepSequence(element, values, 5, &types);
    EXPECT_EQ(S(element.GetAttribute(U("Count"), NuString())), "5");
    EXPECT_EQ(S(element.GetAttribute(U("Item1"), NuString())), "0.031250");
    EXPECT_EQ(S(element.GetAttribute(U("Types1"), NuString())), "1");
    EXPECT_FALSE(element.HasAttribute(U("Types0")));
    // types[5] is 5 % 3 = 2, not the default, so only the count of 5 can keep it out.
    EXPECT_FALSE(element.HasAttribute(U("Types5")));

    // "Count" 4 without types: four types of 0, the others unchanged.
    NuXMLItem four = Parse("<preset Count=\"4\" Item0=\"1\"/>");
    float v[32] = {};
    uint8_t t[32];
    for (uint8_t& x : t)
        x = 9;
    int32_t count = 16;
    NuPresetStorage::LoadStepSequence(four, v, count, &t);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::string(t, t + 6), std::string("\0\0\0\0\x09\x09", 6));
    EXPECT_FLOAT_EQ(v[0], 1.0f);

    // Counts outside 1 to 32 are clamped before the types are read.
    struct Case {
        const char* count;
        int32_t loaded;
    } cases[] = {{"0", 1}, {"-5", 1}, {"33", 32}, {"99999999999", 32}, {"x", 1}, {"32", 32}};
    for (const Case& c : cases) {
        NuXMLItem body(U("preset"));
        body.SetAttribute(U("Count"), U(c.count));
        // Types40 lies past the 32 bytes of typesIn, so an unclamped count such as 99999999999
        // would lead the loader beyond the array.
        body.SetAttribute(U("Types40"), U("3"));
        uint8_t typesIn[32] = {};
        int32_t n = 8;
        NuPresetStorage::LoadStepSequence(body, v, n, &typesIn);
        EXPECT_EQ(n, c.loaded) << c.count;
    }
    // Without "Count" the count stays; without types only values load.
    NuXMLItem noCount = Parse("<preset Item3=\"0.75\"/>");
    int32_t kept = 7;
    NuPresetStorage::LoadStepSequence(noCount, v, kept, nullptr);
    EXPECT_EQ(kept, 7);
    EXPECT_FLOAT_EQ(v[3], 0.75f);
}

TEST(PresetStorage, DamagedStepEntryLeavesTheStepsAlone) {
    NuXMLItem body = Parse("<preset Count=\"3\" Item0=\"0.5\"><Types1/></preset>");
    float v[32] = {};
    uint8_t t[32] = {};
    int32_t n = 8;
    // Types1 has no "value". The throw comes before anything is handed over: the count stays 8
    // despite "Count" 3 and v[0] stays 0 despite Item0. LoadValueArray differs, as it keeps the
    // entries read before the damaged one.
    EXPECT_THROW(NuPresetStorage::LoadStepSequence(body, v, n, &t), NuException);
    EXPECT_EQ(n, 8);
    EXPECT_FLOAT_EQ(v[0], 0.0f);
}
