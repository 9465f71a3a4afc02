/*
 * Saves and loads the analyser's settings as an XML item, sets their defaults and forces them into
 * range. NuStoreAnalyzerSettings is the way in, and both directions run through StoreAll, so a key
 * and its default are written down once for saving and loading. Store handles one attribute at a
 * time: some are always written and keep the present value when absent, others are written only
 * when they differ from a default and return to it when absent. A load fills a copy, passes it
 * through NuLimitAnalyzerSettings and only then replaces the settings.
 */
#include "equalizer/analyser/analyser_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/locale.h"
#include "equalizer/analyser/spectrum_storage.h"
#include "io/xml_item.h"
#include "ui/graphs/envelope_graph.h"

using Limits = NuAnalyzerSettingLimits;

namespace {

constexpr double kEqualTolerance = 1e-50;
constexpr uint8_t kDoubleDigits = 12;

NuColor Rgba(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) noexcept {
    NuColor c;
    c.blue = blue;
    c.green = green;
    c.red = red;
    c.alpha = alpha;
    return c;
}

NuString Key(const char* name) { return NuString(name); }

NuString IndexedKey(const char* name, int32_t index) {
    NuString key(name);
    key += NuString::FromInteger(index);
    return key;
}

// Infinities and NaN go to the fallback, not to the nearer limit; finite values are clamped, so
// 1.5 in the range 0 to 1 gives 1.
double ClampDouble(double v, double low, double high, double fallback) noexcept {
    if (!std::isfinite(v))
        return fallback;
    return std::min(std::max(v, low), high);
}

// Takes 64 bits so that a large parsed number stops at a limit before it is narrowed: 5000000000
// gives high instead of wrapping.
int32_t ClampInt(int64_t v, int32_t low, int32_t high) noexcept {
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(v, low), high));
}

int64_t ParseInteger(const NuString& text) { return NuGlobalLocale.TextToInteger(text, 10); }

// Halvings that bring n to 1 or less.
int32_t Halvings(int64_t n) noexcept {
    // Numbers that are not powers of two round down: 5000 gives 12, as 4096 does. Zero and
    // negative numbers give 0.
    int32_t count = 0;
    while (n > 1) {
        n >>= 1;
        ++count;
    }
    return count;
}

// One item and a direction; the rules of the stored form.
class Store {
public:
    Store(NuXMLItem& item, bool saving) : item_(item), saving_(saving) {}

    bool Saving() const noexcept { return saving_; }
    NuXMLItem& Item() noexcept { return item_; }

    // Always written; loaded only when present.
    void Always(const char* name, bool& v) {
        if (saving_) {
            item_.SetAttributeInteger(Key(name), v ? 1 : 0);
        } else if (Has(name)) {
            v = ParseInteger(Text()) != 0;
        }
    }
    void Always(const NuString& name, NuColor& v) {
        if (saving_) {
            item_.SetAttribute(name, v.ToHexString());
        } else if (item_.HasAttribute(name)) {
            v = NuColor::FromHexText(item_.GetCachedAttribute());
        }
    }
    void Always(const char* name, NuColor& v) { Always(Key(name), v); }

    // Written when not the load default; absent on load gives the default.
    void Optional(const char* name, bool& v, bool reference) {
        if (saving_) {
            // A value equal to the reference also removes the attribute, since the item may still
            // hold one from an earlier save that would otherwise be loaded back.
            if (v != reference)
                item_.SetAttributeInteger(Key(name), v ? 1 : 0);
            else
                item_.RemoveAttribute(Key(name));
        } else {
            v = Has(name) ? ParseInteger(Text()) != 0 : reference;
        }
    }
    void Optional(const char* name, int32_t& v, int32_t reference, int32_t low, int32_t high) {
        if (saving_) {
            if (v != reference)
                item_.SetAttributeInteger(Key(name), v);
            else
                item_.RemoveAttribute(Key(name));
        } else {
            v = Has(name) ? ClampInt(ParseInteger(Text()), low, high) : reference;
        }
    }
    void Optional(const char* name, double& v, double reference, double low, double high) {
        if (saving_) {
            // NaN fails this comparison, so it is saved as an absent attribute and comes back as
            // the reference.
            if (std::fabs(v - reference) > kEqualTolerance)
                item_.SetAttribute(Key(name), NuString::FromDouble(v, kDoubleDigits));
            else
                item_.RemoveAttribute(Key(name));
        } else {
            v = Has(name) ? ClampDouble(Text().ToDouble(), low, high, reference) : reference;
        }
    }

    // Enumerations, always written as their names.
    void Named(const char* name, int32_t& v, int32_t reference, NuString (*toText)(int32_t) noexcept,
               int32_t (*fromText)(const NuString&) noexcept) {
        // Stored by name, so renumbering the enumeration does not change what a saved document
        // means.
        if (saving_)
            item_.SetAttribute(Key(name), toText(v));
        else
            v = Has(name) ? fromText(Text()) : reference;
    }

    // The attribute's value when present (loading only).
    bool Has(const char* name) { return item_.HasAttribute(Key(name)); }
    // Takes no name: it reads what the last HasAttribute on this item found, so it must directly
    // follow a successful Has.
    NuString Text() const { return item_.GetCachedAttribute(); }

private:
    NuXMLItem& item_;
    bool saving_;
};

// The comparison graph passes false for withEnabled, as its child is visited only when
// ComparisonEnable is set on the parent. All keys here are of the Always kind, so absent ones
// leave the graph as it was.
void StoreGraph(Store& store, NuAnalyzerGraphSettings& g, bool withEnabled) {
    if (withEnabled)
        store.Always("Enabled", g.enabled);
    store.Always("Fill", g.fill);
    store.Always("Peaks", g.peaks);
    store.Always("ShowColorValues", g.showColorValues);
    store.Always("ShowColorValuesFill", g.showColorValuesFill);
    store.Always("OverrideColor", g.overrideColor);
    store.Always("Color", g.color);
}

// The child to store into: fetched or created when saving, found when
// loading (an empty stand-in when missing, so absent keys take their
// defaults without the loaded item being changed).
NuXMLItem* ChildFor(NuXMLItem& item, const char* name, bool saving, NuXMLItem& standIn) {
    // The result may point at the caller's standIn, which must live as long as the pointer is
    // used.
    if (saving)
        return item.GetChild(Key(name));
    NuXMLItem* child = item.FindSubItem(Key(name));
    return child != nullptr ? child : &standIn;
}

// The defaults passed here are part of the stored form: a value equal to its default is not
// written, so changing one changes what existing documents load. The floating-point ones match the
// fallbacks in NuLimitAnalyzerSettings and should be changed together with them.
void StoreAll(NuSpectralAnalyzerSettings& s, NuXMLItem& item, bool saving) {
    Store store(item, saving);
    store.Always("Enabled", s.enabled);
    store.Always("UseSideChain", s.useSideChain);
    store.Always("Pre", s.pre);
    store.Optional("Slope", s.slope, 3.0, Limits::kSlopeMin, Limits::kSlopeMax);
    store.Optional("Gain", s.gain, 0.0, Limits::kGainMin, Limits::kGainMax);
    store.Optional("Deharmonize", s.deharmonize, 0.0, 0.0, 1.0);
    store.Optional("Decay", s.decay, 0.0, 0.0, 1.0);
    store.Named("AnalyzerChannelMode", s.channelMode, kAnalyzerChannelMix, NuSpectralAnalyzerChannelModeToText,
                NuSpectralAnalyzerChannelModeFromText);
    store.Optional("Normalize", s.normalize, true);
    store.Optional("Freeze", s.freeze, false);
    store.Optional("SuperResolution", s.superResolution, false);
    store.Optional("ViewType", s.viewType, 0, Limits::kViewTypeMin, Limits::kViewTypeMax);
    store.Optional("Alpha", s.alpha, 1.0, 0.0, 1.0);
    store.Optional("AverageLength", s.averageLength, 0.1, 0.0, 1.0);
    store.Optional("Smoothness", s.smoothness, 0.01, 0.0, Limits::kSmoothnessMax);
    store.Optional("TimeResolution", s.timeResolution, 0.0, 0.0, 1.0);
    store.Optional("PeakDetection", s.peakDetection, 0.0, 0.0, 1.0);
    store.Optional("PeakDetectionThreshold", s.peakDetectionThreshold, -40.0, Limits::kThresholdMin,
                   Limits::kThresholdMax);
    store.Optional("MaximizedSmoothing", s.maximizedSmoothing, false);
    store.Always("EnableWhenHidden", s.enableWhenHidden);
    store.Optional("ResolutiondB", s.resolutiondB, -60, Limits::kResolutiondBMin, Limits::kResolutiondBMax);
    store.Optional("FFTSizePow", s.fftSizePow, 12, Limits::kFFTSizePowMin, Limits::kFFTSizePowMax);
    // FFTSize holds the size itself, 4096 where FFTSizePow has 12, and is read but not written. It
    // has to come after FFTSizePow so that it wins when both are present; Overlap works the same
    // way.
    if (!saving && store.Has("FFTSize"))
        s.fftSizePow = ClampInt(Halvings(ParseInteger(store.Text())), Limits::kFFTSizePowMin, Limits::kFFTSizePowMax);
    store.Optional("OverlapPow", s.overlapPow, 2, Limits::kOverlapPowMin, Limits::kOverlapPowMax);
    if (!saving && store.Has("Overlap"))
        s.overlapPow = ClampInt(Halvings(ParseInteger(store.Text())), Limits::kOverlapPowMin, Limits::kOverlapPowMax);
    store.Named("WindowType", s.windowType, kSignalWindowHann, NuSignalWindowTypeToText, NuSignalWindowTypeFromText);

    {
        NuXMLItem standIn;
        NuXMLItem* child = ChildFor(item, "Prefiltering", saving, standIn);
        NuEnvelopeGraph::Serialize(s.prefilter, NuStoreContext(saving, child));
        Store inner(*child, saving);
        inner.Optional("Depth", s.depth, 1.0, 0.0, 1.0);
    }

    for (int32_t k = 0; k < NuSpectralAnalyzerSettings::kProcessors; ++k) {
        const NuString name = IndexedKey("Processor", k);
        NuXMLItem* child = saving ? item.GetChild(name) : item.FindSubItem(name);
        if (child == nullptr)
            continue;
        Store inner(*child, saving);
        StoreGraph(inner, s.processors[k], true);
    }

    store.Optional("ComparisonEnable", s.comparisonEnable, false);
    // Read after ComparisonEnable so that it overrides it, and before the test below, which
    // decides whether the comparison is loaded at all.
    if (!saving && store.Has("ShowComparison"))
        s.comparisonEnable = ParseInteger(store.Text()) != 0;
    // The spectrum and its graph settings are stored only while the comparison is on. Loading with
    // it off keeps the spectrum already in the settings.
    if (s.comparisonEnable) {
        NuXMLItem* child = saving ? item.GetChild(Key("Comparison")) : item.FindSubItem(Key("Comparison"));
        if (child != nullptr) {
            NuStoreSpectrum(s.comparison, NuStoreContext(saving, child));
            Store inner(*child, saving);
            StoreGraph(inner, s.comparisonGraph, false);
        }
    }

    {
        NuXMLItem standIn;
        NuXMLItem* child = ChildFor(item, "Sonogram", saving, standIn);
        // A missing child keeps sonogramEnabled but sets sonogramAlpha to 0.5, because only the
        // second is Optional.
        Store inner(*child, saving);
        inner.Always("Enabled", s.sonogramEnabled);
        inner.Optional("Alpha", s.sonogramAlpha, 0.5, 0.0, 1.0);
    }

    {
        NuXMLItem* child = saving ? item.GetChild(Key("Colors")) : item.FindSubItem(Key("Colors"));
        if (child != nullptr) {
            Store inner(*child, saving);
            for (int32_t i = 0; i < NuSpectralAnalyzerSettings::kMapColors; ++i)
                inner.Always(IndexedKey("Color", i), s.colors[i]);
        }
    }
}

} // namespace

NuSpectralAnalyzerSettings::NuSpectralAnalyzerSettings() {
    // X is the base-10 logarithm of the frequency, about 1.301 to 4.301, and Y is in dB. The two
    // points at 0 make a flat curve, which NuComputePrefilterGains reports as inactive at ordinary
    // depths.
    prefilter.MinX = std::log10(20.0);
    prefilter.MaxX = std::log10(20000.0);
    prefilter.MinY = -90.0;
    prefilter.MaxY = 20.0;
    prefilter.Points.AddPoint(prefilter.MinX, 0.0);
    prefilter.Points.AddPoint(prefilter.MaxX, 0.0);

    const NuColor processorColors[kProcessors] = {Rgba(0, 0, 172, 255), Rgba(0, 172, 0, 255), Rgba(172, 0, 0, 255),
                                                  Rgba(172, 0, 172, 255)};
    // Only the first processor starts enabled, without a colour of its own in force; the others
    // are off but already override theirs.
    for (int32_t k = 0; k < kProcessors; ++k) {
        NuAnalyzerGraphSettings& p = processors[k];
        const bool first = k == 0;
        p.enabled = first;
        p.fill = first;
        p.peaks = first;
        p.showColorValues = first;
        p.showColorValuesFill = false;
        p.overrideColor = !first;
        p.color = processorColors[k];
    }
    comparisonGraph.color = Rgba(172, 0, 0, 255);

    colors[0] = Rgba(0, 0, 0, 0);
    colors[1] = Rgba(0, 0, 0, 128);
    colors[2] = Rgba(0, 0, 255, 255);
    colors[3] = Rgba(0, 255, 0, 255);
    colors[4] = Rgba(255, 0, 0, 255);
}

// Out-of-range numbers move to the nearest limit and non-finite ones to their default.
// Enumerations are checked as plain ranges, which needs the two named ends to be the lowest and
// highest values.
void NuLimitAnalyzerSettings(NuSpectralAnalyzerSettings& s) noexcept {
    s.slope = ClampDouble(s.slope, Limits::kSlopeMin, Limits::kSlopeMax, 3.0);
    s.gain = ClampDouble(s.gain, Limits::kGainMin, Limits::kGainMax, 0.0);
    s.deharmonize = ClampDouble(s.deharmonize, 0.0, 1.0, 0.0);
    s.decay = ClampDouble(s.decay, 0.0, 1.0, 0.0);
    s.channelMode = ClampInt(s.channelMode, kAnalyzerChannelLeft, kAnalyzerChannelLeftAndRight);
    s.viewType = ClampInt(s.viewType, Limits::kViewTypeMin, Limits::kViewTypeMax);
    s.alpha = ClampDouble(s.alpha, 0.0, 1.0, 1.0);
    s.averageLength = ClampDouble(s.averageLength, 0.0, 1.0, 0.1);
    s.smoothness = ClampDouble(s.smoothness, 0.0, Limits::kSmoothnessMax, 0.01);
    s.timeResolution = ClampDouble(s.timeResolution, 0.0, 1.0, 0.0);
    s.peakDetection = ClampDouble(s.peakDetection, 0.0, 1.0, 0.0);
    s.peakDetectionThreshold = ClampDouble(s.peakDetectionThreshold, Limits::kThresholdMin, Limits::kThresholdMax, -40.0);
    s.resolutiondB = ClampInt(s.resolutiondB, Limits::kResolutiondBMin, Limits::kResolutiondBMax);
    s.fftSizePow = ClampInt(s.fftSizePow, Limits::kFFTSizePowMin, Limits::kFFTSizePowMax);
    s.overlapPow = ClampInt(s.overlapPow, Limits::kOverlapPowMin, Limits::kOverlapPowMax);
    s.windowType = ClampInt(s.windowType, kSignalWindowRectangular, kSignalWindowKaiser);
    s.depth = ClampDouble(s.depth, 0.0, 1.0, 1.0);
    s.sonogramAlpha = ClampDouble(s.sonogramAlpha, 0.0, 1.0, 0.5);
    // The curve's points stay on its axes, so its gains are always finite.
    NuEnvelope& curve = s.prefilter;
    for (int32_t i = 0; i < curve.Points.GetCount(); ++i) {
        NuEnvelopePoint& point = *curve.Points[i];
        // A non-finite x goes to the left edge, and a non-finite y to 0 dB, where the gain is 1.
        point.x = ClampDouble(point.x, curve.MinX, curve.MaxX, curve.MinX);
        point.y = ClampDouble(point.y, curve.MinY, curve.MaxY, 0.0);
    }
}

void NuStoreAnalyzerSettings(NuSpectralAnalyzerSettings& settings, const NuStoreContext& context) {
    if (context.item == nullptr)
        return;
    if (context.IsSaving()) {
        StoreAll(settings, *context.item, true);
        return;
    }
    // Loaded into a copy: a damaged document that throws changes nothing.
    NuSpectralAnalyzerSettings loaded(settings);
    // Starting from a copy also supplies the values for Always keys that the document lacks; a
    // default-constructed object would reset them.
    StoreAll(loaded, *context.item, false);
    // Has to run before the move, because StoreAll does not itself range-check the enumerations
    // read by name or the curve's points.
    NuLimitAnalyzerSettings(loaded);
    settings = std::move(loaded);
}
