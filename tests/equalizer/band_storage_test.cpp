/*
 * Checks how NuStoreBand writes an equalizer band to an XML element and reads it back. Save and
 * Load make the same call through contexts that differ in one direction flag, and LoadFrom builds
 * a fresh element from name and text pairs so a test can try one attribute at a time. Band fields
 * become attributes of the element, while the harmonic switches go into a "Harmonics" child. Width
 * is special: memory holds a raw value from 0 to 1, the element holds the Q it maps to, and that
 * mapping depends on the qMax passed in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "band_test_equalizer.h"
#include "equalizer/band_storage.h"

namespace {

constexpr double kLinearQMax = 10.0;

// Frequency is held as log10 of hertz, so 3.0 means 1000 Hz. The raw width is about 0.761, which
// maps to a Q of 0.7071 when the maximum is 10.
BandPoint DefaultBand() {
    BandPoint band;
    band.frequency = 3.0;
    band.gain = 0.0;
    band.enabled = 1;
    band.q = NuBandTestEqualizer<10, 1>::DefaultRawQ();
    return band;
}

// The band is taken by value, so a temporary can be passed and the caller's record stays as it
// was.
void Save(BandPoint band, NuXMLItem& element, double qMax = kLinearQMax) {
    NuStoreContext context(true, &element);
    NuStoreBand(band, context, qMax);
}

void Load(BandPoint& band, NuXMLItem& element, double qMax = kLinearQMax) {
    NuStoreContext context(false, &element);
    NuStoreBand(band, context, qMax);
}

std::string Attribute(const NuXMLItem& element, const char* name) {
    return NuToStdString(element.GetAttribute(NuString(name), NuString("<none>")));
}

// Attributes that are not listed are really absent from the element, so the starting band shows
// which fields a load keeps and which it resets.
BandPoint LoadFrom(std::initializer_list<std::pair<const char*, const char*>> attributes, BandPoint band = DefaultBand()) {
    NuXMLItem element;
    for (const auto& a : attributes)
        element.SetAttribute(NuString(a.first), NuString(a.second));
    Load(band, element);
    return band;
}

TEST(BandStorage, DefaultBandSavesOnlyWhatDiffers) {
    NuXMLItem element;
    Save(DefaultBand(), element);
    EXPECT_EQ(element.GetAttributeCount(), 4);
    EXPECT_EQ(Attribute(element, "x"), "3");
    EXPECT_EQ(Attribute(element, "y"), "0");
    EXPECT_EQ(Attribute(element, "q"), "0.707107");
    EXPECT_EQ(Attribute(element, "type"), "Peak");
    // The child is written even when no switch is off; its presence matters on load, where it
    // resets unlisted switches.
    ASSERT_EQ(element.GetSubItemCount(), 1);
    NuXMLItem* harmonics = element.GetSubItemAt(0);
    EXPECT_EQ(harmonics->GetName(), NuString("Harmonics"));
    EXPECT_EQ(harmonics->GetAttributeCount(), 0);
    EXPECT_EQ(harmonics->GetSubItemCount(), 0);

    BandPoint disabled = DefaultBand();
    disabled.enabled = 0;
    disabled.frequency = 1.23456789012345;
    // Saving into the same element again must reuse the Harmonics child, hence the count of one
    // below. The frequency text keeps 12 significant digits.
    Save(disabled, element);
    EXPECT_EQ(Attribute(element, "enabled"), "0");
    EXPECT_EQ(Attribute(element, "x"), "1.23456789012");
    EXPECT_EQ(element.GetSubItemCount(), 1);
}

TEST(BandStorage, EverythingRoundTripsAndStaleAttributesGo) {
    BandPoint band = DefaultBand();
    band.gain = -7.25;
    band.enabled = 0;
    // Raw 0.0625 has a fourth root of 0.5, so the stored Q is 10 - 9.95 * 0.5 = 5.025.
    band.q = 0.0625;
    band.type = 5;
    band.order = 3;
    band.harmonicsDepth = -0.5;
    band.harmonicsMaxCount = 4;
    // Just off the default of 12 and exactly 12 significant digits long, so it must be written and
    // must survive the text unchanged.
    band.harmonicsSemitones = 12.0000000001;
    band.harmonicsLinear = 1;
    band.left = 0;
    band.right = 0;
    band.harmonicEnabled[4] = 0;
    NuXMLItem element;
    Save(band, element);
    EXPECT_EQ(Attribute(element, "type"), "LowPass6");
    EXPECT_EQ(Attribute(element, "Order"), "3");
    EXPECT_EQ(Attribute(element, "Harmonics.Semitones"), "12.0000000001");
    EXPECT_EQ(Attribute(element, "Harmonics.Linear"), "1");
    EXPECT_EQ(Attribute(element, "L"), "0");
    NuXMLItem* harmonics = element.FindSubItem(NuString("Harmonics"));
    ASSERT_NE(harmonics, nullptr);
    // Switches that are on leave no entry, so the one switched off is the sole attribute.
    EXPECT_EQ(harmonics->GetAttributeCount(), 1);
    EXPECT_EQ(Attribute(*harmonics, "Item4"), "0");

    BandPoint loaded = DefaultBand();
    Load(loaded, element);
    EXPECT_EQ(loaded.gain, -7.25);
    EXPECT_EQ(loaded.enabled, 0);
    // Width goes through Q text and back through a fourth power, so it is compared with a
    // tolerance, unlike the other fields.
    EXPECT_NEAR(loaded.q, 0.0625, 1e-6);
    EXPECT_EQ(loaded.type, 5);
    EXPECT_EQ(loaded.order, 3);
    EXPECT_EQ(loaded.harmonicsDepth, -0.5);
    EXPECT_EQ(loaded.harmonicsMaxCount, 4);
    EXPECT_EQ(loaded.harmonicsSemitones, 12.0000000001);
    EXPECT_EQ(loaded.harmonicsLinear, 1);
    EXPECT_EQ(loaded.left, 0);
    EXPECT_EQ(loaded.harmonicEnabled[4], 0);
    EXPECT_EQ(loaded.harmonicEnabled[3], 1);

    // Saved over the older element: back to the defaults' four attributes.
    Save(DefaultBand(), element);
    EXPECT_EQ(element.GetAttributeCount(), 4);
    EXPECT_EQ(element.FindSubItem(NuString("Harmonics"))->GetAttributeCount(), 0);
    // Exactly 12 is the default and is left out, although 12.0000000001 above was written.
    BandPoint semitones = DefaultBand();
    semitones.harmonicsSemitones = 12.0;
    Save(semitones, element);
    EXPECT_EQ(Attribute(element, "Harmonics.Semitones"), "<none>");
}

TEST(BandStorage, TypeNamesAndMissingAttributes) {
    // Type names match without regard to case, but the whole text must match: a trailing space
    // makes it unknown, and an unknown name gives type 0 rather than the band's earlier type.
    EXPECT_EQ(LoadFrom({{"type", "lowpass6"}}).type, 5);
    EXPECT_EQ(LoadFrom({{"type", "LOWPASS6"}}).type, 5);
    EXPECT_EQ(LoadFrom({{"type", "bandPASS"}}).type, 7);
    BandPoint shelf = DefaultBand();
    shelf.type = 2;
    EXPECT_EQ(LoadFrom({{"type", "LowPass6 "}}, shelf).type, 0);
    EXPECT_EQ(LoadFrom({{"type", "Unknown"}}, shelf).type, 0);
    EXPECT_EQ(LoadFrom({{"type", "AllPass"}}, shelf).type, 0);
    // A missing type keeps the old one, unlike an unknown name.
    EXPECT_EQ(LoadFrom({}, shelf).type, 2);

    BandPoint ordered = DefaultBand();
    ordered.order = 3;
    ordered.frequency = 2.5;
    ordered.enabled = 0;
    // With just "y" present, order, enabled and q fall back to fixed values, while frequency keeps
    // what the band held before.
    const BandPoint reset = LoadFrom({{"y", "4"}}, ordered);
    EXPECT_EQ(reset.order, 0);
    EXPECT_EQ(reset.frequency, 2.5);
    EXPECT_EQ(reset.gain, 4.0);
    EXPECT_EQ(reset.enabled, 1);
    EXPECT_EQ(reset.q, 1.0);  // no "q": the widest band
}

TEST(BandStorage, QTexts) {
    // Raw width runs against Q: the maximum Q is raw 0 and the minimum, 0.05, is raw 1.
    EXPECT_EQ(LoadFrom({{"q", "10"}}).q, 0.0);
    EXPECT_EQ(LoadFrom({{"q", "0.05"}}).q, 1.0);
    // A Q beyond the edition's maximum (one stored by a minimum-phase
    // edition) is that maximum, not folded back onto a wider band.
    EXPECT_EQ(LoadFrom({{"q", "12"}}).q, 0.0);
    EXPECT_EQ(LoadFrom({{"q", "20"}}).q, 0.0);
    EXPECT_EQ(LoadFrom({{"q", "1e300"}}).q, 0.0);
    EXPECT_EQ(LoadFrom({{"q", "0.01"}}).q, 1.0);
    EXPECT_EQ(LoadFrom({{"q", "-1e300"}}).q, 1.0);
    EXPECT_EQ(LoadFrom({{"q", ""}}).q, 1.0);
    BandPoint narrow = DefaultBand();
    narrow.q = 0.25;
    // Text that gives no finite number leaves the width alone, whereas a finite one out of range
    // goes to the nearer limit.
    EXPECT_EQ(LoadFrom({{"q", "nan"}}, narrow).q, 0.25);
    EXPECT_EQ(LoadFrom({{"q", "inf"}}, narrow).q, 0.25);
    // The minimum-phase range reads the same text differently.
    BandPoint minimum = DefaultBand();
    NuXMLItem element;
    element.SetAttribute(NuString("q"), NuString("20"));
    Load(minimum, element, 20.0);
    EXPECT_EQ(minimum.q, 0.0);
    // With a maximum of 20, Q 15 is in range and maps to raw (5 / 19.95)^4, about 0.0039; with a
    // maximum of 10 it would end on raw 0.
    element.SetAttribute(NuString("q"), NuString("15"));
    Load(minimum, element, 20.0);
    EXPECT_NEAR(NuQFromRaw(minimum.q, 20.0), 15.0, 1e-12);
}

TEST(BandStorage, HostileValuesAreClamped) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"Order", "1000"}, {"Order", "-5"}, {"Order", "99999999999999"},
        {"Harmonics.MaxCount", "99"}, {"Harmonics.MaxCount", "-1"},
        {"Harmonics.Semitones", "100"}, {"Harmonics.Semitones", "0"}, {"Harmonics.Semitones", "-inf"},
        {"Harmonics.Depth", "5"}, {"Harmonics.Depth", "-5"}, {"Harmonics.Depth", "nan"},
        {"enabled", "256"}, {"L", "-1"},
    };
    // Every range is checked for every case, so a bad value in one attribute must not push another
    // field out of its limits either.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " = " << c.text);
        const BandPoint band = LoadFrom({{c.name, c.text}});
        EXPECT_GE(band.order, 0);
        EXPECT_LE(band.order, 9);
        EXPECT_GE(band.harmonicsMaxCount, 0);
        EXPECT_LE(band.harmonicsMaxCount, 16);
        EXPECT_GE(band.harmonicsSemitones, 1.0);
        EXPECT_LE(band.harmonicsSemitones, 48.0);
        EXPECT_GE(band.harmonicsDepth, -1.0);
        EXPECT_LE(band.harmonicsDepth, 1.0);
    }
    EXPECT_EQ(LoadFrom({{"Order", "1000"}}).order, 9);
    EXPECT_EQ(LoadFrom({{"Harmonics.Semitones", "100"}}).harmonicsSemitones, 48.0);
    EXPECT_EQ(LoadFrom({{"Harmonics.Depth", "-5"}}).harmonicsDepth, -1.0);
    // 256 is not clamped to 1: it loads as 0, which is also what its low eight bits hold.
    EXPECT_EQ(LoadFrom({{"enabled", "256"}}).enabled, 0);
    // Frequency and gain stay unclamped but finite.
    EXPECT_EQ(LoadFrom({{"x", "7"}, {"y", "-60"}}).frequency, 7.0);
    EXPECT_EQ(LoadFrom({{"x", "nan"}}).frequency, 3.0);
    EXPECT_EQ(LoadFrom({{"y", "-inf"}}).gain, 0.0);
    // 1e999 is too large for a double, so it counts as not finite and the old gain stays.
    EXPECT_EQ(LoadFrom({{"y", "1e999"}}).gain, 0.0);
}

TEST(BandStorage, HarmonicEntriesFromAttributesAndChildren) {
    NuXMLItem element;
    NuXMLItem* harmonics = element.AddSubItem(NuString("Harmonics"));
    // Item3 is given twice with opposite values; the child element's "value" must win over the
    // attribute. Item5 and Item7 use one form each.
    harmonics->SetAttribute(NuString("Item3"), NuString("0"));
    NuXMLItem* item3 = harmonics->AddSubItem(NuString("Item3"));
    item3->SetAttribute(NuString("value"), NuString("1"));
    harmonics->SetAttribute(NuString("Item5"), NuString("0"));
    NuXMLItem* item7 = harmonics->AddSubItem(NuString("Item7"));
    item7->SetAttribute(NuString("value"), NuString("0"));
    BandPoint band = DefaultBand();
    // Item9 is not listed at all. Because the Harmonics child exists, the switch goes back to on
    // instead of keeping this 0.
    band.harmonicEnabled[9] = 0;
    Load(band, element);
    EXPECT_EQ(band.harmonicEnabled[3], 1);
    EXPECT_EQ(band.harmonicEnabled[5], 0);
    EXPECT_EQ(band.harmonicEnabled[7], 0);
    EXPECT_EQ(band.harmonicEnabled[9], 1);

    // Without the child the switches keep their values.
    NuXMLItem bare;
    BandPoint kept = DefaultBand();
    kept.harmonicEnabled[2] = 0;
    Load(kept, bare);
    EXPECT_EQ(kept.harmonicEnabled[2], 0);
}

}  // namespace
