/*
 * Tests that analyser settings survive the trip into XML attributes and back, and that old, absent
 * or out-of-range values load in a defined way. One function, NuStoreAnalyzerSettings, works in
 * both directions, chosen by the flag in NuStoreContext; Saved and Loaded wrap the two directions
 * around a copy of the settings. Changed supplies settings that differ from the defaults, and
 * ExpectSame compares two sets field by field. Other tests put raw text into an item and check
 * what the fields become. The first and last tests go through StoreSettings of the analyser
 * itself.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/exception.h"
#include "equalizer/analyser/advanced_analyzer.h"
#include "equalizer/analyser/analyser_settings.h"
#include "io/xml_item.h"

namespace {

// Gives the marker "<absent>" for a missing attribute, so a test can tell a key that was not
// written from one written with empty text.
std::string Attr(const NuXMLItem& item, const char* name) {
    return NuToStdString(item.GetAttribute(NuString(name), NuString("<absent>")));
}

// A set ignores the order of attributes, and comparing whole sets catches an unexpected extra key
// as well as a missing one.
std::set<std::string> AttributeNames(const NuXMLItem& item) {
    std::set<std::string> names;
    for (int32_t i = 0; i < item.GetAttributeCount(); ++i)
        names.insert(NuToStdString(item.GetAttributes()[i]->name));
    return names;
}

// Keeps the order of the children, unlike AttributeNames, because the first test reaches the
// processors by position.
std::vector<std::string> ChildNames(const NuXMLItem& item) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
        names.push_back(NuToStdString(item.GetSubItemAt(i)->GetName()));
    return names;
}

// Takes a copy because the store function also loads and so needs settings it may change; this way
// tests can pass const objects.
NuXMLItem Saved(NuSpectralAnalyzerSettings s) {
    NuXMLItem item(NuString("Analyzer"));
    NuStoreAnalyzerSettings(s, NuStoreContext(true, &item));
    return item;
}

// The start argument is the state before loading. It decides the result for keys that are kept
// when absent, so tests pass Changed() to tell "kept" from "reset to the default". The caller's
// own object stays untouched.
NuSpectralAnalyzerSettings Loaded(NuXMLItem& item, NuSpectralAnalyzerSettings start = NuSpectralAnalyzerSettings()) {
    NuStoreAnalyzerSettings(start, NuStoreContext(false, &item));
    return start;
}

// Gives null when there is no such child, which one test relies on. Callers that dereference the
// result must know the child exists.
NuXMLItem* Child(NuXMLItem& item, const char* name) { return item.FindSubItem(NuString(name)); }

TEST(AnalyzerSettings, FreshAnalyserStoresExactlyTheAlwaysWrittenSet) {
    NuSpectralAnalyzerAdvanced analyzer;
    NuXMLItem item(NuString("Analyzer"));
    analyzer.StoreSettings(NuStoreContext(true, &item));

    // Keys such as Slope or Gain are missing from this set because they are written only when they
    // differ from their default. These six are written even at the default.
    EXPECT_EQ(AttributeNames(item), (std::set<std::string>{"AnalyzerChannelMode", "Enabled", "EnableWhenHidden",
                                                           "Pre", "UseSideChain", "WindowType"}));
    EXPECT_EQ(Attr(item, "Enabled"), "1");
    EXPECT_EQ(Attr(item, "UseSideChain"), "0");
    EXPECT_EQ(Attr(item, "Pre"), "0");
    EXPECT_EQ(Attr(item, "EnableWhenHidden"), "1");
    EXPECT_EQ(Attr(item, "AnalyzerChannelMode"), "Mix");
    EXPECT_EQ(Attr(item, "WindowType"), "Hann");

    EXPECT_EQ(ChildNames(item), (std::vector<std::string>{"Prefiltering", "Processor0", "Processor1", "Processor2",
                                                          "Processor3", "Sonogram", "Colors"}));
    // The Prefiltering item is created even when its Depth is at the default and therefore left
    // out.
    EXPECT_EQ(Attr(*Child(item, "Prefiltering"), "Depth"), "<absent>");
    // The text is red, green, blue, alpha with two hex digits each: "0000ACFF" is an opaque blue
    // of strength 172.
    const char* colors[] = {"0000ACFF", "00AC00FF", "AC0000FF", "AC00ACFF"};
    for (int32_t k = 0; k < 4; ++k) {
        // Prefiltering is child 0, so processor k is child 1 + k. This depends on the child order
        // checked above.
        NuXMLItem& p = *item.GetSubItemAt(1 + k);
        EXPECT_EQ(AttributeNames(p), (std::set<std::string>{"Color", "Enabled", "Fill", "OverrideColor", "Peaks",
                                                            "ShowColorValues", "ShowColorValuesFill"}));
        // Only the first processor starts switched on; the other three start off but with their
        // own colour, so OverrideColor runs the opposite way.
        const std::string first = k == 0 ? "1" : "0";
        EXPECT_EQ(Attr(p, "Enabled"), first);
        EXPECT_EQ(Attr(p, "Fill"), first);
        EXPECT_EQ(Attr(p, "Peaks"), first);
        EXPECT_EQ(Attr(p, "ShowColorValues"), first);
        EXPECT_EQ(Attr(p, "ShowColorValuesFill"), "0");
        EXPECT_EQ(Attr(p, "OverrideColor"), k == 0 ? "0" : "1");
        EXPECT_EQ(Attr(p, "Color"), colors[k]);
    }
    NuXMLItem& sonogram = *Child(item, "Sonogram");
    EXPECT_EQ(AttributeNames(sonogram), (std::set<std::string>{"Alpha", "Enabled"}));
    EXPECT_EQ(Attr(sonogram, "Enabled"), "0");
    EXPECT_EQ(Attr(sonogram, "Alpha"), "1");
    NuXMLItem& map = *Child(item, "Colors");
    const char* mapColors[] = {"00000000", "00000080", "0000FFFF", "00FF00FF", "FF0000FF"};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(Attr(map, ("Color" + std::to_string(i)).c_str()), mapColors[i]);
}

// Every field away from its default.
NuSpectralAnalyzerSettings Changed() {
    // The values must also lie inside the ranges that loading enforces, such as 10 to 18 for
    // fftSizePow and -9 to 9 for slope. A value outside would be limited on load, and the round
    // trip would then fail for the wrong reason.
    NuSpectralAnalyzerSettings s;
    s.enabled = false;
    s.useSideChain = true;
    s.pre = true;
    s.slope = -4.5;
    s.gain = 12.25;
    s.deharmonize = 0.3;
    s.decay = 0.7;
    s.channelMode = kAnalyzerChannelLeftAndRight;
    s.normalize = false;
    s.freeze = true;
    s.superResolution = true;
    s.viewType = 2;
    s.alpha = 0.5;
    // Twelve decimals show whether saving shortens the number; the round-trip test checks this
    // text digit by digit.
    s.averageLength = 0.123456789012;
    s.smoothness = 0.05;
    s.timeResolution = 0.25;
    s.peakDetection = 0.6;
    s.peakDetectionThreshold = -70.0;
    s.maximizedSmoothing = true;
    s.enableWhenHidden = false;
    s.resolutiondB = -120;
    s.fftSizePow = 15;
    s.overlapPow = 5;
    s.windowType = kSignalWindowKaiser;
    s.depth = 0.4;
    // ExpectSame pairs points by index, so the added point is sorted into place before anything is
    // saved.
    s.prefilter.Points.AddPoint(3.0, 6.0);
    s.prefilter.SortPoints();
    // The flags are flipped instead of set to a fixed value because the defaults differ between
    // processors: enabled is true for the first and false for the rest, so one constant would
    // equal the default somewhere.
    for (int32_t k = 0; k < 4; ++k) {
        NuAnalyzerGraphSettings& p = s.processors[k];
        p.enabled = !p.enabled;
        p.fill = !p.fill;
        p.peaks = !p.peaks;
        p.showColorValues = !p.showColorValues;
        p.showColorValuesFill = !p.showColorValuesFill;
        p.overrideColor = !p.overrideColor;
        // The index is part of the colour, so swapped processors would show up in the comparison.
        p.color = {static_cast<uint8_t>(k), 1, 2, 3};
    }
    s.comparisonEnable = true;
    // Each point gets its own value, 0.5 at index 500 for example, so a shifted or shortened curve
    // cannot pass.
    for (int32_t i = 0; i < 1024; ++i)
        s.comparison[i] = 0.001f * static_cast<float>(i);
    // No enabled flag is set here: the Comparison item is saved without an Enabled attribute, and
    // ExpectSame does not compare one either.
    s.comparisonGraph.fill = true;
    s.comparisonGraph.peaks = true;
    s.comparisonGraph.showColorValues = true;
    s.comparisonGraph.showColorValuesFill = true;
    s.comparisonGraph.overrideColor = false;
    s.comparisonGraph.color = {9, 8, 7, 6};
    s.sonogramEnabled = true;
    s.sonogramAlpha = 0.25;
    for (int32_t i = 0; i < 5; ++i)
        s.colors[i] = {static_cast<uint8_t>(10 * i), 20, 30, 40};
    return s;
}

// Alpha counts too, so two colours that differ only in opacity are not the same.
bool SameColor(const NuColor& a, const NuColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// Doubles are compared for exact equality, so saving must write enough digits to get the same
// value back. A new settings field has to be added both here and in Changed, or its round trip
// goes unchecked. The ASSERT lines end only this helper; the calling test carries on.
void ExpectSame(const NuSpectralAnalyzerSettings& a, const NuSpectralAnalyzerSettings& b) {
    EXPECT_EQ(a.enabled, b.enabled);
    EXPECT_EQ(a.useSideChain, b.useSideChain);
    EXPECT_EQ(a.pre, b.pre);
    EXPECT_EQ(a.slope, b.slope);
    EXPECT_EQ(a.gain, b.gain);
    EXPECT_EQ(a.deharmonize, b.deharmonize);
    EXPECT_EQ(a.decay, b.decay);
    EXPECT_EQ(a.channelMode, b.channelMode);
    EXPECT_EQ(a.normalize, b.normalize);
    EXPECT_EQ(a.freeze, b.freeze);
    EXPECT_EQ(a.superResolution, b.superResolution);
    EXPECT_EQ(a.viewType, b.viewType);
    EXPECT_EQ(a.alpha, b.alpha);
    EXPECT_EQ(a.averageLength, b.averageLength);
    EXPECT_EQ(a.smoothness, b.smoothness);
    EXPECT_EQ(a.timeResolution, b.timeResolution);
    EXPECT_EQ(a.peakDetection, b.peakDetection);
    EXPECT_EQ(a.peakDetectionThreshold, b.peakDetectionThreshold);
    EXPECT_EQ(a.maximizedSmoothing, b.maximizedSmoothing);
    EXPECT_EQ(a.enableWhenHidden, b.enableWhenHidden);
    EXPECT_EQ(a.resolutiondB, b.resolutiondB);
    EXPECT_EQ(a.fftSizePow, b.fftSizePow);
    EXPECT_EQ(a.overlapPow, b.overlapPow);
    EXPECT_EQ(a.windowType, b.windowType);
    EXPECT_EQ(a.depth, b.depth);
    // Must be fatal: the loop indexes both lists with the count of the first.
    ASSERT_EQ(a.prefilter.Points.GetCount(), b.prefilter.Points.GetCount());
    for (int32_t i = 0; i < a.prefilter.Points.GetCount(); ++i) {
        // Point coordinates may differ by 1e-11, unlike the plain doubles above.
        EXPECT_NEAR(a.prefilter.Points[i]->x, b.prefilter.Points[i]->x, 1e-11);
        EXPECT_NEAR(a.prefilter.Points[i]->y, b.prefilter.Points[i]->y, 1e-11);
    }
    for (int32_t k = 0; k < 4; ++k) {
        const NuAnalyzerGraphSettings& p = a.processors[k];
        const NuAnalyzerGraphSettings& q = b.processors[k];
        // The streamed index names the processor in the failure message, since the line number is
        // the same for all four.
        EXPECT_EQ(p.enabled, q.enabled) << k;
        EXPECT_EQ(p.fill, q.fill) << k;
        EXPECT_EQ(p.peaks, q.peaks) << k;
        EXPECT_EQ(p.showColorValues, q.showColorValues) << k;
        EXPECT_EQ(p.showColorValuesFill, q.showColorValuesFill) << k;
        EXPECT_EQ(p.overrideColor, q.overrideColor) << k;
        EXPECT_TRUE(SameColor(p.color, q.color)) << k;
    }
    EXPECT_EQ(a.comparisonEnable, b.comparisonEnable);
    // Stops at the first difference instead of reporting up to 1024 of them. The checks further
    // down are then skipped as well.
    for (int32_t i = 0; i < 1024; ++i)
        ASSERT_EQ(a.comparison[i], b.comparison[i]) << i;
    EXPECT_EQ(a.comparisonGraph.fill, b.comparisonGraph.fill);
    EXPECT_EQ(a.comparisonGraph.peaks, b.comparisonGraph.peaks);
    EXPECT_EQ(a.comparisonGraph.showColorValues, b.comparisonGraph.showColorValues);
    EXPECT_EQ(a.comparisonGraph.showColorValuesFill, b.comparisonGraph.showColorValuesFill);
    EXPECT_EQ(a.comparisonGraph.overrideColor, b.comparisonGraph.overrideColor);
    EXPECT_TRUE(SameColor(a.comparisonGraph.color, b.comparisonGraph.color));
    EXPECT_EQ(a.sonogramEnabled, b.sonogramEnabled);
    EXPECT_EQ(a.sonogramAlpha, b.sonogramAlpha);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_TRUE(SameColor(a.colors[i], b.colors[i])) << i;
}

TEST(AnalyzerSettings, EveryKeyRoundTrips) {
    const NuSpectralAnalyzerSettings changed = Changed();
    NuXMLItem item = Saved(changed);
    // Loading starts from default settings, so a key that is not written, or not read, shows up as
    // a default where a changed value is expected.
    ExpectSame(Loaded(item), changed);
    EXPECT_EQ(Attr(item, "AverageLength"), "0.123456789012");
    EXPECT_EQ(Attr(item, "AnalyzerChannelMode"), "Left and right");
    EXPECT_EQ(Attr(item, "WindowType"), "Kaiser");
    EXPECT_EQ(Attr(*Child(item, "Prefiltering"), "Depth"), "0.4");

    // Back to the defaults in the same item: the optional keys go away and
    // loading gives the defaults again.
    NuSpectralAnalyzerSettings defaults;
    // Saving has to remove a key that is already there, not merely skip it. A leftover Slope of
    // -4.5 from the first save would otherwise be loaded in place of 3.0.
    NuStoreAnalyzerSettings(defaults, NuStoreContext(true, &item));
    for (const char* key : {"Slope", "Gain", "Deharmonize", "Decay", "Normalize", "Freeze", "SuperResolution",
                            "ViewType", "Alpha", "AverageLength", "Smoothness", "TimeResolution", "PeakDetection",
                            "PeakDetectionThreshold", "MaximizedSmoothing", "ResolutiondB", "FFTSizePow",
                            "OverlapPow", "ComparisonEnable"})
        EXPECT_EQ(Attr(item, key), "<absent>") << key;
    // Starts from the changed settings, so the defaults must come from the loader: slope goes from
    // -4.5 to 3.0 and fftSizePow from 15 to 12 although neither key is present.
    NuSpectralAnalyzerSettings reloaded = Loaded(item, changed);
    EXPECT_EQ(reloaded.slope, 3.0);
    EXPECT_EQ(reloaded.fftSizePow, 12);
    EXPECT_EQ(reloaded.normalize, true);
    EXPECT_EQ(reloaded.comparisonEnable, false);
}

// An absent key follows one of two rules: the field keeps its present value, or it is reset to a
// fixed load default. The start values differ from the defaults, so the two outcomes cannot be
// confused.
TEST(AnalyzerSettings, AbsentKeysFollowTheirRules) {
    NuXMLItem empty(NuString("Analyzer"));
    const NuSpectralAnalyzerSettings changed = Changed();
    const NuSpectralAnalyzerSettings s = Loaded(empty, changed);
    // Always-written keys stay as they were.
    EXPECT_EQ(s.enabled, changed.enabled);
    EXPECT_EQ(s.useSideChain, changed.useSideChain);
    EXPECT_EQ(s.pre, changed.pre);
    EXPECT_EQ(s.enableWhenHidden, changed.enableWhenHidden);
    EXPECT_EQ(s.processors[2].enabled, changed.processors[2].enabled);
    EXPECT_EQ(s.sonogramEnabled, changed.sonogramEnabled);
    // The others take their load defaults.
    EXPECT_EQ(s.slope, 3.0);
    EXPECT_EQ(s.alpha, 1.0);
    // Channel mode and window type are written even at their defaults, yet when absent they are
    // reset to Mix and Hann and do not keep the old value.
    EXPECT_EQ(s.channelMode, kAnalyzerChannelMix);
    EXPECT_EQ(s.windowType, kSignalWindowHann);
    // The whole Prefiltering child is missing here, and depth still goes from 0.4 back to 1.
    EXPECT_EQ(s.depth, 1.0);
    // A sonogram without "Alpha" is at half opacity, not the new analyser's 1.
    EXPECT_EQ(s.sonogramAlpha, 0.5);
}

// Older keys hold the size itself where the newer ones hold its power of two: FFTSize 8192 is 2^13
// and loads as 13. The result is limited afterwards, so 1, which is 2^0, becomes 10 and 2^30
// becomes 18. Overlap 0 has no logarithm and loads as 0. Enumeration names match in any letter
// case, and "Stereo" loads as 2 instead of failing.
TEST(AnalyzerSettings, LegacyKeysAndEnumerationNames) {
    // The pointer to member lets one loop check different fields. It fits because the three fields
    // used here are all int32_t.
    struct Case {
        const char* key;
        const char* text;
        int32_t NuSpectralAnalyzerSettings::*field;
        int32_t expected;
    } cases[] = {
        {"FFTSize", "8192", &NuSpectralAnalyzerSettings::fftSizePow, 13},
        {"FFTSize", "4096", &NuSpectralAnalyzerSettings::fftSizePow, 12},
        {"FFTSize", "1", &NuSpectralAnalyzerSettings::fftSizePow, 10},
        {"FFTSize", "1073741824", &NuSpectralAnalyzerSettings::fftSizePow, 18},
        {"Overlap", "16", &NuSpectralAnalyzerSettings::overlapPow, 4},
        {"Overlap", "0", &NuSpectralAnalyzerSettings::overlapPow, 0},
        {"AnalyzerChannelMode", "left and right", &NuSpectralAnalyzerSettings::channelMode, 3},
        {"AnalyzerChannelMode", "LEFT AND RIGHT", &NuSpectralAnalyzerSettings::channelMode, 3},
        {"AnalyzerChannelMode", "Right", &NuSpectralAnalyzerSettings::channelMode, 1},
        {"AnalyzerChannelMode", "Stereo", &NuSpectralAnalyzerSettings::channelMode, 2},
        {"AnalyzerChannelMode", "", &NuSpectralAnalyzerSettings::channelMode, 2},
        {"WindowType", "Blackman", &NuSpectralAnalyzerSettings::windowType, 3},
        {"WindowType", "gauss", &NuSpectralAnalyzerSettings::windowType, 7},
        {"WindowType", "Hanning", &NuSpectralAnalyzerSettings::windowType, 0},
    };
    // A new item for each case makes sure that one key alone decides the result.
    for (const Case& c : cases) {
        NuXMLItem item(NuString("Analyzer"));
        item.SetAttribute(NuString(c.key), NuString(c.text));
        EXPECT_EQ(Loaded(item).*c.field, c.expected) << c.key << " = " << c.text;
    }

    // "FFTSize" is read after "FFTSizePow" and wins.
    NuXMLItem both(NuString("Analyzer"));
    // The two keys disagree on purpose, 11 against 2^13, so the result tells which one was used.
    both.SetAttribute(NuString("FFTSizePow"), NuString("11"));
    both.SetAttribute(NuString("FFTSize"), NuString("8192"));
    EXPECT_EQ(Loaded(both).fftSizePow, 13);
}

TEST(AnalyzerSettings, ComparisonIsReadOnlyWhileEnabled) {
    NuSpectralAnalyzerSettings source = Changed();
    NuXMLItem item = Saved(source);
    // Fatal because the next check dereferences the child.
    ASSERT_NE(Child(item, "Comparison"), nullptr);
    // The switch for the comparison is ComparisonEnable on the parent item, not an attribute of
    // the child.
    EXPECT_EQ(Attr(*Child(item, "Comparison"), "Enabled"), "<absent>");

    // Only the switch changes; the Comparison child with its curve stays in the item. Index 500
    // would load as 0.5 if it were read, so 0 shows that it was passed over.
    item.SetAttribute(NuString("ComparisonEnable"), NuString("0"));
    const NuSpectralAnalyzerSettings ignored = Loaded(item);
    EXPECT_FALSE(ignored.comparisonEnable);
    EXPECT_EQ(ignored.comparison[500], 0.0f);
    EXPECT_FALSE(ignored.comparisonGraph.fill);

    // The legacy switch enables it as well.
    item.RemoveAttribute(NuString("ComparisonEnable"));
    // ComparisonEnable, still "0" from the step before, was removed first, so ShowComparison alone
    // decides here.
    item.SetAttribute(NuString("ShowComparison"), NuString("1"));
    const NuSpectralAnalyzerSettings read = Loaded(item);
    EXPECT_TRUE(read.comparisonEnable);
    EXPECT_EQ(read.comparison[500], source.comparison[500]);
    EXPECT_TRUE(read.comparisonGraph.fill);

    // Disabled, nothing is written.
    source.comparisonEnable = false;
    // The curve and the graph flags still hold changed values, so the missing child is due to the
    // switch alone.
    NuXMLItem off = Saved(source);
    EXPECT_EQ(Child(off, "Comparison"), nullptr);
}

// The C locale applies to the whole process and changes the decimal point in printf-style output
// and strtod-style input. The same settings are saved before and after the switch and must give
// the same text.
TEST(AnalyzerSettings, NumbersAreTheSameUnderACommaLocale) {
    const NuSpectralAnalyzerSettings changed = Changed();
    NuXMLItem plain = Saved(changed);
    // Called with null, setlocale only reports the current locale. The string it returns may be
    // overwritten by the next call, so it is copied before the loop tries other names.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string restore = previous != nullptr ? previous : "C";
    bool set = false;
    // Locale names differ between platforms. A failed setlocale returns null and leaves the locale
    // as it was, so names can be tried in turn until one works.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "German_Germany.1252", "German", "de-DE"})
        if (!set && std::setlocale(LC_ALL, name) != nullptr)
            set = true;
    // Nothing was changed if no name worked, so there is no locale to restore before skipping.
    if (!set)
        GTEST_SKIP() << "no German locale is available";
    char decimal[16];
    std::snprintf(decimal, sizeof decimal, "%.1f", 0.5);
    EXPECT_STREQ(decimal, "0,5"); // the locale really uses a comma
    // Both the save and the load run while the comma is in force, since either direction could
    // depend on it.
    NuXMLItem comma = Saved(changed);
    const NuSpectralAnalyzerSettings loaded = Loaded(comma);
    // Put back before the comparisons, so that the checks below and later tests run under the
    // earlier locale.
    std::setlocale(LC_ALL, restore.c_str());
    for (const char* key : {"Slope", "Gain", "Deharmonize", "Decay", "Alpha", "AverageLength", "Smoothness",
                            "TimeResolution", "PeakDetection", "PeakDetectionThreshold"})
        EXPECT_EQ(Attr(comma, key), Attr(plain, key)) << key;
    EXPECT_EQ(Attr(comma, "Gain"), "12.25");
    ExpectSame(loaded, changed);
}

// The expected value is a double for numbers, integers and switches alike, which lets one table
// cover them all; Field converts to match.
struct LimitCase {
    const char* key;
    const char* text;
    double expected;
};

// Maps a key to the field it loads into. Switches become 1 or 0. A new key in the table below
// needs a line here.
double Field(const NuSpectralAnalyzerSettings& s, const std::string& key) {
    if (key == "Slope") return s.slope;
    if (key == "Gain") return s.gain;
    if (key == "Deharmonize") return s.deharmonize;
    if (key == "Decay") return s.decay;
    if (key == "Alpha") return s.alpha;
    if (key == "AverageLength") return s.averageLength;
    if (key == "Smoothness") return s.smoothness;
    if (key == "TimeResolution") return s.timeResolution;
    if (key == "PeakDetection") return s.peakDetection;
    if (key == "PeakDetectionThreshold") return s.peakDetectionThreshold;
    if (key == "ResolutiondB") return s.resolutiondB;
    if (key == "FFTSizePow") return s.fftSizePow;
    if (key == "OverlapPow") return s.overlapPow;
    if (key == "ViewType") return s.viewType;
    if (key == "Normalize") return s.normalize;
    if (key == "Enabled") return s.enabled;
    // An unknown key is recorded as a failure; the 0.0 alone could match a case that expects 0.
    ADD_FAILURE() << key;
    return 0.0;
}

// Finite numbers outside a range go to the nearest limit: Gain -60 loads as -48. Text too large
// for a double is different: 1e400 gives Gain 0, not its upper limit. For nan the result depends
// on the field, 0 for Deharmonize and 0.01 for Smoothness. "garbage" gives Slope 0, whereas an
// absent Slope gives 3.
TEST(AnalyzerSettings, HostileValuesLoadInsideTheEditorRanges) {
    // ViewType "-2147483649" is one below the smallest int32_t. Wrapped around it would be a large
    // positive number and end at the upper limit 2, so the expected 0 shows that the limit is
    // applied before narrowing. For switches, a nonzero number of either sign means true.
    const LimitCase cases[] = {
        {"FFTSizePow", "30", 18},          {"FFTSizePow", "31", 18},
        {"FFTSizePow", "-5", 10},          {"FFTSizePow", "99999999999999999999", 18},
        {"OverlapPow", "40", 12},          {"OverlapPow", "-1", 0},
        {"ResolutiondB", "0", -30},        {"ResolutiondB", "-1000", -180},
        {"Slope", "100", 9},               {"Slope", "-1e300", -9},
        {"Gain", "1e400", 0},              {"Gain", "-60", -48},
        {"Deharmonize", "nan", 0},         {"Decay", "2", 1},
        {"Alpha", "inf", 1},               {"Alpha", "-0.5", 0},
        {"AverageLength", "3600", 1},      {"AverageLength", "-inf", 0.1},
        {"Smoothness", "0.5", 0.2},        {"Smoothness", "NAN", 0.01},
        {"TimeResolution", "7", 1},        {"PeakDetection", "-3", 0},
        {"PeakDetectionThreshold", "20", 0}, {"PeakDetectionThreshold", "-500", -100},
        {"ViewType", "3", 2},              {"ViewType", "-2147483649", 0},
        {"Normalize", "7", 1},             {"Enabled", "-3", 1},
        {"Slope", "garbage", 0},
    };
    for (const LimitCase& c : cases) {
        NuXMLItem item(NuString("Analyzer"));
        item.SetAttribute(NuString(c.key), NuString(c.text));
        EXPECT_EQ(Field(Loaded(item), c.key), c.expected) << c.key << " = " << c.text;
    }

    NuXMLItem nested(NuString("Analyzer"));
    // GetChild supplies the item although nested starts out empty, where FindSubItem would give
    // null.
    nested.GetChild(NuString("Prefiltering"))->SetAttribute(NuString("Depth"), NuString("5"));
    nested.GetChild(NuString("Sonogram"))->SetAttribute(NuString("Alpha"), NuString("nan"));
    const NuSpectralAnalyzerSettings s = Loaded(nested);
    EXPECT_EQ(s.depth, 1.0);
    // For nan the sonogram opacity takes its load default of 0.5, not one of the ends of its
    // range.
    EXPECT_EQ(s.sonogramAlpha, 0.5);

    // Legacy sizes are limited the same way.
    NuXMLItem legacy(NuString("Analyzer"));
    // 64 is 2^6 and is raised to 10; 1000000 lies just under 2^20 and is lowered to 12.
    legacy.SetAttribute(NuString("FFTSize"), NuString("64"));
    legacy.SetAttribute(NuString("Overlap"), NuString("1000000"));
    const NuSpectralAnalyzerSettings l = Loaded(legacy);
    EXPECT_EQ(l.fftSizePow, 10);
    EXPECT_EQ(l.overlapPow, 12);
}

// Loading is all or nothing: if any part fails, the target keeps the values it had before the
// call.
TEST(AnalyzerSettings, ADamagedDocumentChangesNothing) {
    NuSpectralAnalyzerSettings changed = Changed();
    NuXMLItem item = Saved(changed);
    // The child exists because Changed switches the comparison on, and for the same reason loading
    // reads this text and fails on it.
    Child(item, "Comparison")->SetText(NuString("ZZ"));
    // Three slopes are in play: 1 in the document, -4.5 from Changed and -2 in the target. Only an
    // untouched target can still hold -2 afterwards.
    item.SetAttribute(NuString("Slope"), NuString("1"));
    NuSpectralAnalyzerSettings target = Changed();
    target.slope = -2.0;
    EXPECT_THROW(NuStoreAnalyzerSettings(target, NuStoreContext(false, &item)), NuException);
    EXPECT_EQ(target.slope, -2.0);
    // A reset to the defaults would give 12 here.
    EXPECT_EQ(target.fftSizePow, 15);
}

TEST(AnalyzerSettings, AdvancedAnalyzerLoadsCoreFieldsAndSmoothness) {
    NuSpectralAnalyzerAdvanced analyzer;
    NuXMLItem item(NuString("Analyzer"));
    item.SetAttribute(NuString("Smoothness"), NuString("0.001"));
    item.SetAttribute(NuString("PeakDetection"), NuString("1"));
    item.SetAttribute(NuString("PeakDetectionThreshold"), NuString("-55"));
    analyzer.StoreSettings(NuStoreContext(false, &item));
    // Smoothness is not kept as a plain number in the analyser but shows in its smoothing kernel,
    // where 0.001 gives a radius of 1.
    EXPECT_EQ(analyzer.smoothingKernel.GetRadius(), 1);
    EXPECT_EQ(analyzer.peakDetection, 1.0);
    EXPECT_EQ(analyzer.peakDetectionThreshold, -55.0);

    // Changes the analyser's own field after loading. Saving must pick up this live value and not
    // the 1 that was loaded.
    analyzer.peakDetection = 0.25;
    NuXMLItem saved(NuString("Analyzer"));
    analyzer.StoreSettings(NuStoreContext(true, &saved));
    EXPECT_EQ(Attr(saved, "PeakDetection"), "0.25");
}

} // namespace
