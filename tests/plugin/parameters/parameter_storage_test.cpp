/*
 * Checks how parameter values become attributes of an XML element and come back. Saving writes one
 * text per definition under "parameter" plus its key; loading parses the text, brings it into
 * range or takes the default when the attribute is missing, and then resets the product once. Most
 * tests change the values in one rig, save, load into a second rig and compare. The others feed
 * single texts to the parser, read values ahead of the load, carry one group's values to another
 * group, or repeat the round trip under a locale with a decimal comma.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cmath>
#include <string>

#include "parameter_fixture.h"
#include "plugin/parameters/parameter_storage.h"

namespace {

// The table holds the address of the member groupSwitch, so a rig must not be copied or moved: the
// copy's table would still point into the old rig.
struct StorageRig {
    RecordingProduct product;
    uint8_t groupSwitch = 1;
    StorageRig() { FillTestDefinitions(product.GetInformation().parameters, &groupSwitch); }
    NuPluginParameterDefinition& Def(int32_t i) { return product.GetInformation().parameters[i]; }
};

std::string Attribute(const NuXMLItem& element, const char* name) {
    return NuToStdString(element.GetAttribute(NuString(name), NuString("<none>")));
}

void ExpectWrittenTexts(const NuXMLItem& element) {
    EXPECT_EQ(Attribute(element, "parameteroutput"), "0");
    EXPECT_EQ(Attribute(element, "parametergain"), "-3.25");
    // Floats are written with 12 significant digits: 0.123456789012345 ends after twelve decimals,
    // and 12345678.901234567 keeps four, since eight digits stand before the point.
    EXPECT_EQ(Attribute(element, "parameteramount"), "0.123456789012");
    EXPECT_EQ(Attribute(element, "parameterdepth"), "12345678.9012");
    EXPECT_EQ(Attribute(element, "parameteroffset"), "-7");
    // An enumeration is stored by name under the key plus "Enum", and no index is written. The
    // name still finds its value if the list is reordered.
    EXPECT_EQ(Attribute(element, "parametermodeEnum"), "Linear-phase FFT based");
    EXPECT_EQ(Attribute(element, "parametermode"), "<none>");
    EXPECT_EQ(Attribute(element, "parameterSoftSaturation"), "0");
    EXPECT_EQ(Attribute(element, "parameterlabel"), "second");
}

void ChangeEverything(StorageRig& rig) {
    // Each new value differs from its default, so a value that is not stored or not restored shows
    // up.
    rig.groupSwitch = 0;
    rig.Def(1).value = -3.25;
    rig.Def(2).value = 0.123456789012345;
    // Far above the maximum of 100. Saving writes it as it is, while loading would clamp it, so
    // tests that expect it back raise the maximum first.
    rig.Def(3).value = 12345678.901234567;
    rig.Def(4).intValue = -7;
    rig.Def(5).valueIndex = 2;
    rig.Def(6).boolValue = 0;
    rig.Def(7).text = NuString("second");
}

TEST(ParameterStorage, SaveAndLoadRestoreEveryValue) {
    StorageRig saved;
    ChangeEverything(saved);
    NuXMLItem element;
    EXPECT_FALSE(NuParameterStorage::SaveToNode(saved.product, element));
    EXPECT_EQ(saved.product.saveCount, 1);
    ExpectWrittenTexts(element);

    StorageRig loaded;
    loaded.Def(3).maximum = 1e9;
    // A value left over from processing; the load has to replace it together with the stored
    // value.
    loaded.Def(2).processingValue = 99.0;
    EXPECT_FALSE(NuParameterStorage::LoadFromNode(loaded.product, element));
    EXPECT_EQ(loaded.groupSwitch, 0);
    EXPECT_EQ(loaded.Def(1).value, -3.25);
    // The value comes back as its text says, not with the digits that were cut off on saving.
    EXPECT_EQ(loaded.Def(2).value, 0.123456789012);
    EXPECT_EQ(loaded.Def(2).processingValue, 0.123456789012);
    EXPECT_EQ(loaded.Def(4).intValue, -7);
    EXPECT_EQ(loaded.Def(5).valueIndex, 2);
    EXPECT_EQ(loaded.Def(5).restoredByName, 1);
    EXPECT_EQ(loaded.Def(6).boolValue, 0);
    EXPECT_EQ(loaded.Def(7).text, NuString("second"));
    EXPECT_EQ(loaded.product.loadCount, 1);
    // One reset for the whole load, although seven parameters and a group switch are not restored
    // in one piece.
    EXPECT_EQ(loaded.product.resetCount, 1);
}

// Values read ahead of the caller's locks and written later give what the
// one-step load gives; they serve only the element they were read from and
// only a table that has not been defined again, and they serve once.
TEST(ParameterStorage, ValuesReadAheadServeTheirElementOnce) {
    StorageRig saved;
    ChangeEverything(saved);
    NuXMLItem element;
    NuParameterStorage::SaveToNode(saved.product, element);

    StorageRig direct;
    // The one-step load sets the standard. It clamps depth to 100, so the comparison below covers
    // clamping on both paths too.
    NuParameterStorage::LoadFromNode(direct.product, element);
    NuXMLItem expected;
    NuParameterStorage::SaveToNode(direct.product, expected);

    StorageRig ahead;
    NuParameterStorage::RestoredValues values;
    NuParameterStorage::ReadRestoredValues(ahead.product, element, values);
    // Nothing is written while reading.
    EXPECT_EQ(ahead.groupSwitch, 1);
    EXPECT_NE(ahead.Def(1).value, -3.25);
    // Set in between; the load decides the value, so it goes.
    ahead.Def(4).intValue = 3;
    // With the values at hand the load writes them over whatever was set since they were read, so
    // offset is -7 again.
    EXPECT_FALSE(NuParameterStorage::LoadFromNode(ahead.product, element, &values));
    NuXMLItem result;
    NuParameterStorage::SaveToNode(ahead.product, result);
    EXPECT_EQ(Attribute(result, "parameteroffset"), "-7");
    for (const char* name : {"parameteroutput", "parametergain", "parameteramount", "parameterdepth", "parameteroffset",
                             "parametermodeEnum", "parameterSoftSaturation", "parameterlabel"})
        EXPECT_EQ(Attribute(result, name), Attribute(expected, name)) << name;
    EXPECT_EQ(ahead.Def(5).restoredByName, direct.Def(5).restoredByName);
    EXPECT_EQ(ahead.Def(2).processingValue, direct.Def(2).processingValue);
    // The load used the values up, so a second use reports false and writes nothing.
    EXPECT_FALSE(NuParameterStorage::ApplyRestoredValues(ahead.product, element, values));

    struct Case {
        const char* name;
        bool otherElement;
        bool redefined;
    };
    for (const Case& c : {Case{"another element", true, false}, Case{"table defined again", false, true}}) {
        StorageRig rig;
        NuParameterStorage::RestoredValues read;
        NuParameterStorage::ReadRestoredValues(rig.product, element, read);
        // Has the same content as the element that was read. The values are still refused, because
        // they are tied to the element itself and not to its texts.
        NuXMLItem other(element);
        if (c.redefined)
            rig.product.GetInformation().parameters.Append(NuPluginParameterDefinition());
        const NuXMLItem& target = c.otherElement ? other : element;
        EXPECT_FALSE(NuParameterStorage::ApplyRestoredValues(rig.product, target, read)) << c.name;
        EXPECT_EQ(rig.groupSwitch, 1) << c.name;
        EXPECT_NE(rig.Def(1).value, -3.25) << c.name;
    }
}

TEST(ParameterStorage, EmptyElementRestoresDefaults) {
    StorageRig rig;
    // Moves the values off their defaults first, so the checks prove that the load wrote them.
    ChangeEverything(rig);
    rig.Def(1).defaultValue = 0.70710678;
    NuXMLItem element;
    NuParameterStorage::LoadFromNode(rig.product, element);
    EXPECT_EQ(rig.groupSwitch, 1);
    EXPECT_EQ(rig.Def(1).value, 0.707107);  // defaults travel with 6 decimals
    EXPECT_EQ(rig.Def(2).value, 25.0);
    EXPECT_EQ(rig.Def(4).intValue, 3);
    EXPECT_EQ(rig.Def(5).valueIndex, 1);
    // The index came from the default and not from a stored name.
    EXPECT_EQ(rig.Def(5).restoredByName, 0);
    EXPECT_EQ(rig.Def(6).boolValue, 1);
    // The empty element clears a text; the "first" given in the table does not come back.
    EXPECT_TRUE(rig.Def(7).text.IsEmpty());
}

struct TextCase {
    int32_t definition;
    const char* attribute;
    const char* text;
    double expected;
};

double Held(StorageRig& rig, int32_t i) {
    const NuPluginParameterDefinition& d = rig.Def(i);
    switch (d.kind) {
    case NuPluginParameterDefinition::kKindFloat: return d.value;
    case NuPluginParameterDefinition::kKindInteger: return d.intValue;
    case NuPluginParameterDefinition::kKindEnumeration: return d.valueIndex;
    case NuPluginParameterDefinition::kKindOnOff: return d.boolValue;
    // Meant for the group, which keeps its state in the rig and not in the definition. A text
    // definition would land here too and report the switch.
    default: return rig.groupSwitch;
    }
}

TEST(ParameterStorage, StoredTextsOfEveryKind) {
    // Numbers are parsed first and brought into range afterwards: "7e3" is 7000 and becomes 24,
    // "12abc" reads as 12 and becomes 10. Amount has the default 25 and offset 3, so their results
    // of 0 show that an unreadable text counts as zero and does not fall back to the default. An
    // unknown mode name does fall back. A switch keeps the low byte: 258 - 256 = 2, and
    // 99999999999 stops at 2147483647, whose low byte is 255.
    const TextCase cases[] = {
        {1, "parametergain", "7e3", 24.0},        {1, "parametergain", "-99", -24.0},
        {1, "parametergain", "abc", 0.0},         {1, "parametergain", "nan", 0.0},
        {1, "parametergain", "inf", 0.0},         {1, "parametergain", "-inf", 0.0},
        {2, "parameteramount", "-5", 0.0},        {2, "parameteramount", "1e400", 0.0},
        {4, "parameteroffset", " 5", 0.0},        {4, "parameteroffset", "12abc", 10.0},
        {4, "parameteroffset", "-", 0.0},         {4, "parameteroffset", "-4", -4.0},
        {4, "parameteroffset", "99999999999999999999", 10.0},
        {4, "parameteroffset", "-99999999999999999999", -10.0},
        {5, "parametermodeEnum", "linear-phase", 1.0},  {5, "parametermodeEnum", "LINEAR-PHASE FFT BASED", 2.0},
        {5, "parametermodeEnum", "Linear", 1.0},  // the default
        {5, "parametermode", "2", 2.0},           {5, "parametermode", "7", 2.0},
        {5, "parametermode", "-3", 0.0},          {5, "parametermode", "0", 0.0},
        {6, "parameterSoftSaturation", "2", 2.0}, {6, "parameterSoftSaturation", "258", 2.0},
        {6, "parameterSoftSaturation", "99999999999", 255.0},
        {0, "parameteroutput", "0", 0.0},         {0, "parameteroutput", "3", 3.0},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attribute << " = '" << c.text << "'");
        // A new rig per case, so a value from the case before cannot pass for a result.
        StorageRig rig;
        NuXMLItem element;
        element.SetAttribute(NuString(c.attribute), NuString(c.text));
        NuParameterStorage::RestoreParameters(element, rig.Def(c.definition), false);
        EXPECT_EQ(Held(rig, c.definition), c.expected);
    }
    // A float -1..1 reads 7 as 1; a text that is no number reads 0.
    NuPluginParameterDefinition narrow = MakeFloat("N", "n", -1.0, 1.0, 0.5, 0, 0);
    NuXMLItem element;
    element.SetAttribute(NuString("parametern"), NuString("7"));
    NuParameterStorage::RestoreParameters(element, narrow, false);
    EXPECT_EQ(narrow.value, 1.0);
    element.SetAttribute(NuString("parametern"), NuString("x"));
    NuParameterStorage::RestoreParameters(element, narrow, false);
    EXPECT_EQ(narrow.value, 0.0);
}

TEST(ParameterStorage, IntegerParserSaturates) {
    EXPECT_EQ(NuParameterStorage::ParseInteger(NuString("2147483647")), 2147483647);
    EXPECT_EQ(NuParameterStorage::ParseInteger(NuString("2147483648")), 2147483647);
    // The lowest value is written as a difference because 2147483648 does not fit in an int, so
    // the minus sign would be applied to a wider type.
    EXPECT_EQ(NuParameterStorage::ParseInteger(NuString("-2147483648")), -2147483647 - 1);
    EXPECT_EQ(NuParameterStorage::ParseInteger(NuString("-2147483649")), -2147483647 - 1);
    // The escape is a digit of another script. Parsing stops at it and keeps the 12, so other
    // Unicode digits do not count.
    EXPECT_EQ(NuParameterStorage::ParseInteger(NuString(u"12\u0663")), 12);
    // A plus sign is not accepted, so no digit is read and the result is 0.
    EXPECT_EQ(NuParameterStorage::ParseInteger(NuString("+3")), 0);
    EXPECT_EQ(NuParameterStorage::ParseInteger(NuString()), 0);
}

TEST(ParameterStorage, TrimmedNamesCarryAGroupBetweenInstances) {
    // Trimming takes the number off the end of the key together with a space before it, so "gain3"
    // and "gain 12" share one attribute name. That is what lets a group saved from one instance
    // load into another.
    NuPluginParameterDefinition d = MakeFloat("Gain", "gain3", 0, 1, 0, 0, 0);
    EXPECT_EQ(NuParameterStorage::AttributeName(d, true), NuString("parametergain"));
    d.key = NuString("gain 12");
    EXPECT_EQ(NuParameterStorage::AttributeName(d, true), NuString("parametergain"));
    EXPECT_EQ(NuParameterStorage::AttributeName(d, false), NuString("parametergain 12"));

    // Two instances of one group: definitions 0..2 and 3..5.
    RecordingProduct product;
    NuArray<NuPluginParameterDefinition>& table = product.GetInformation().parameters;
    uint8_t switches[2] = {1, 1};
    for (int instance = 0; instance < 2; ++instance) {
        const std::string n = std::to_string(instance + 1);
        NuPluginParameterDefinition group;
        group.kind = NuPluginParameterDefinition::kKindGroup;
        group.key = NuString::FromNarrow(("band" + n).c_str());
        group.groupSwitch = &switches[instance];
        table.Append(group);
        NuPluginParameterDefinition gain = MakeFloat("Gain", "", -10, 10, 0, 0, 0);
        gain.key = NuString::FromNarrow(("gain" + n).c_str());
        table.Append(gain);
        NuPluginParameterDefinition mode;
        mode.kind = NuPluginParameterDefinition::kKindEnumeration;
        mode.key = NuString::FromNarrow(("mode " + n).c_str());
        mode.valueNames = kModeNames;
        mode.valueCount = 3;
        table.Append(mode);
    }
    // The first instance moves away from the values of the second, so the restore below has
    // something to carry over.
    switches[0] = 0;
    table[1].value = 4.5;
    table[2].valueIndex = 2;
    NuXMLItem element;
    NuParameterStorage::StoreParameterGroup(product, 0, element);
    // Three attributes and not six: the group ends where the next group definition begins.
    // Otherwise the second instance would overwrite the first under the same trimmed names.
    EXPECT_EQ(element.GetAttributeCount(), 3);
    EXPECT_EQ(Attribute(element, "parameterband"), "0");
    EXPECT_EQ(Attribute(element, "parametergain"), "4.5");
    EXPECT_EQ(Attribute(element, "parametermodeEnum"), "Linear-phase FFT based");

    // Starts at the second group's definition, so the element's trimmed names are applied to
    // entries 3 to 5.
    NuParameterStorage::RestoreParameterGroup(product, 3, element);
    EXPECT_EQ(switches[1], 0);
    EXPECT_EQ(table[4].value, 4.5);
    EXPECT_EQ(table[5].valueIndex, 2);
    // Restoring a group resets the product but does not call its own Store, unlike a full load.
    EXPECT_EQ(product.resetCount, 1);
    EXPECT_EQ(product.loadCount, 0);

    // First beyond the table: nothing.
    NuXMLItem untouched;
    // The table has six entries, so 6 is the first index past the end.
    NuParameterStorage::StoreParameterGroup(product, 6, untouched);
    NuParameterStorage::RestoreParameterGroup(product, -1, untouched);
    EXPECT_EQ(untouched.GetAttributeCount(), 0);
    EXPECT_EQ(product.resetCount, 1);
}

TEST(ParameterStorage, SameTextsUnderADecimalCommaLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale may overwrite the text behind the returned
    // pointer.
    const std::string saved = previous != nullptr ? previous : "C";
    // The POSIX name first, then the Windows runtime's names.
    const char* const candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "de-DE", "German_Germany.1252"};
    const char* chosen = nullptr;
    for (const char* candidate : candidates)
        if (std::setlocale(LC_ALL, candidate) != nullptr) {
            chosen = candidate;
            break;
        }
    // The failed attempts left the locale as it was, so nothing has to be put back before
    // skipping.
    if (chosen == nullptr)
        GTEST_SKIP() << "no German locale is installed";
    char probe[32];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    // Not a fatal check, so the test runs on to the line that restores the locale, which holds for
    // the whole process.
    EXPECT_STREQ(probe, "0,5") << "the locale " << chosen << " writes no decimal comma";
    StorageRig rig;
    ChangeEverything(rig);
    NuXMLItem element;
    NuParameterStorage::SaveToNode(rig.product, element);
    StorageRig loaded;
    loaded.Def(3).maximum = 1e9;
    NuParameterStorage::LoadFromNode(loaded.product, element);
    // The conversions run while the comma locale is active and their results are kept; the
    // comparisons follow once the old locale is back.
    const std::string fromDouble = NuToStdString(NuString::FromDouble(0.5, 6));
    const double toDouble = NuString("2.75").ToDouble();
    std::setlocale(LC_ALL, saved.c_str());
    ExpectWrittenTexts(element);
    EXPECT_EQ(loaded.Def(1).value, -3.25);
    // A parser that followed the locale would stop at the point and give 12345678.
    EXPECT_EQ(loaded.Def(3).value, 12345678.9012);
    EXPECT_EQ(fromDouble, "0.500000");
    EXPECT_EQ(toDouble, 2.75);
}

}  // namespace
