/*
 * Builds and runs the product side of an equalizer plug-in: it defines the parameter table,
 * connects the equalizer and the analyser's extra graphs, prepares processing and stores the state
 * as XML. Parameters are found by table position, which shifts by one in editions without a Mode
 * entry, so lookups go through ParameterIndex. Analyser updates asked for on the audio thread are
 * noted in an atomic and carried out later from another call. A load is first parsed into buffers
 * of its own, parked in preparedLoad_ under the product mutex, and taken over by Store when node
 * and starting state still match.
 */
#include "equalizer/product/tonalign_audio_effect_plugin.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "core/decimal_text.h"
#include "core/exception.h"
#include "core/file.h"
#include "core/locale.h"
#include "core/module.h"
#include "core/scoped_lock.h"
#include "core/string_format.h"
#include "equalizer/band_storage.h"
#include "equalizer/product/product_editor_factory.h"
#include "plugin/parameters/parameter_special.h"
#include "plugin/parameters/parameter_storage.h"
#include "ui/values/value_formats.h"

namespace {

// Base-10 logarithms of 20 and 20000. The source envelope's X axis is log10 of the frequency, so
// 100 Hz sits at 2.0 and 1 kHz at 3.0.
constexpr double kLog20 = 1.3010299956639813;
constexpr double kLog20000 = 4.3010299956639813;

// Definition flags read by the parameter panel and the parameter layer.
constexpr uint8_t kEmphasised = 0x02;
constexpr uint8_t kHiddenFromPanel = 0x04;
// The group constants go into three different bytes (flags, flags2, flags3), so equal numbers do
// not mean the same thing: 0x02 is kEmphasised in flags but kOutputGain in flags3.
constexpr uint8_t kGroupBox = 0x80;
constexpr uint8_t kGroupBox2 = 0x80;
constexpr uint8_t kGroupBox3 = 0x01;
constexpr uint8_t kOutputGain = 0x02;
// The usual set for a parameter. Mode and Gain spell out their flags instead, because each leaves
// part of this set out.
constexpr uint8_t kDefaults = NuPluginParameterDefinition::kFlagHostParameter |
                              NuPluginParameterDefinition::kFlagResetOnChange |
                              NuPluginParameterDefinition::kFlagRandomizable;

const char* const kModeNames[] = {"Normal", "Linear-phase", "Linear-phase FFT based"};
const char* const kChannelModeNames[] = {"Left", "Right", "Mix", "Left and right"};

// Both bounds belong to the range. A typed 30 % for Smoothness arrives as 0.3 and becomes its
// maximum, 0.2.
double ClampToDefinition(const NuPluginParameterDefinition& definition, double value) {
    if (value < definition.minimum) return definition.minimum;
    if (value > definition.maximum) return definition.maximum;
    return value;
}

// Shown as percent, typed as percent.
void PercentText(NuString& result, NuPluginParameterDefinition& definition, const NuString& text) {
    // One function serves both directions: empty text asks for the display text in result, other
    // text is parsed into definition.value and leaves result untouched.
    if (text.IsEmpty()) {
        result = NuFormatPercents(definition.value);
        return;
    }
    // Other texts leave the value alone: they are no value.
    double typed = 0.0;
    // The percent sign is handed to the reader as the unit. Typing 50 stores 0.5, and typing 150
    // for Dry/wet gives 1.5, which is limited to 1.0.
    if (NuReadDecimalText(text, typed, NuString("%")))
        definition.value = ClampToDefinition(definition, typed * 0.01);
}

// Shown as a duration, typed in milliseconds.
void TimeText(NuString& result, NuPluginParameterDefinition& definition, const NuString& text) {
    // Works in both directions as PercentText does. The stored value is in seconds, while typed
    // numbers count as milliseconds.
    if (text.IsEmpty()) {
        result = NuGlobalLocale.TimeToText(definition.value);
        return;
    }
    double typed = 0.0;
    // Typing 500 stores 0.5, and typing 9000 for Average length gives 9.0, which is limited to its
    // maximum of 5.0. Text that cannot be read changes nothing.
    if (NuReadDecimalText(text, typed, NuString("ms")))
        definition.value = ClampToDefinition(definition, typed * 0.001);
}

// The current, processing and interpolated values all start at the default, so a reader of any of
// them gets the same number before the first change.
NuPluginParameterDefinition Float(const char* name, const char* key, double minimum, double maximum,
                                  double defaultValue, uint8_t flags, const char* description) {
    NuPluginParameterDefinition d;
    d.kind = NuPluginParameterDefinition::kKindFloat;
    d.name = NuString(name);
    d.key = NuString(key);
    d.description = NuString(description);
    d.minimum = minimum;
    d.maximum = maximum;
    d.defaultValue = defaultValue;
    d.value = defaultValue;
    d.processingValue = defaultValue;
    d.interpolatedValue = defaultValue;
    d.flags = flags;
    return d;
}

// count must match the length of names, since nothing here can check it; the callers pass 3 with
// kModeNames and 4 with kChannelModeNames.
NuPluginParameterDefinition Enumeration(const char* name, const char* key, const char* const* names, int32_t count,
                                        int32_t defaultIndex, uint8_t flags, const char* description) {
    NuPluginParameterDefinition d;
    d.kind = NuPluginParameterDefinition::kKindEnumeration;
    d.name = NuString(name);
    d.key = NuString(key);
    d.description = NuString(description);
    d.valueNames = names;
    d.valueCount = count;
    d.defaultIndex = defaultIndex;
    d.valueIndex = defaultIndex;
    d.flags = flags;
    return d;
}

// Band count and linear phase are template arguments, so each supported combination has to be
// written out as its own type. Any band count other than 6 gets the 10-band processor, the same
// rule the constructor uses for the upper limit of maxBands.
std::unique_ptr<NuProductEqualizer> MakeEqualizer(TonalignAudioEffectPlugin& product, const NuEdition& edition) {
    if (edition.bandCount == 6) {
        if (edition.linearPhase)
            return std::make_unique<NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 6, 1, 0>>(product);
        return std::make_unique<NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 6, 0, 0>>(product);
    }
    if (edition.linearPhase)
        return std::make_unique<NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 10, 1, 0>>(product);
    return std::make_unique<NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 10, 0, 0>>(product);
}

// Returns an empty string when there is no module instance. Otherwise it returns the path even if
// the folder could not be created, so callers must not take its existence for granted.
NuString AnalysisFolder() {
    NuModule* module = NuGetModuleInstance();
    if (module == nullptr)
        return NuString();
    NuString folder = NuFile::CombinePath(module->GetDataPathCopy(), NuString("Comparisons"));
    try {
        NuFile::CreatePath(folder);
    } catch (const NuException&) {
        // Only the dialogs' start folder; they fall back to their own.
    }
    return folder;
}

bool HasAttribute(NuXMLItem& item, const char* name) {
    return item.HasAttribute(NuString(name));
}

// The fallback is text and takes the same way through the parser as a stored value, so "4" yields
// 4 when the attribute is absent.
int32_t ReadInteger(const NuXMLItem& item, const char* name, const char* fallback) {
    return static_cast<int32_t>(
        NuGlobalLocale.TextToInteger(item.GetAttribute(NuString(name), NuString(fallback)), 10));
}

// The flag of one stored analysis and, when it is set, its decoded
// spectrum. A flag read as set needs its value; a flag that is absent keeps
// the analysis unless a value comes along.
std::unique_ptr<float[]> DecodeAnalysis(NuXMLItem& node, const char* flagName, const char* itemName,
                                        uint8_t& defined) {
    // defined comes in with the present flag and goes out with the new one. With the flag absent
    // and defined at 1, a missing element returns null and leaves defined at 1, which tells the
    // caller to keep its spectrum. With the flag absent and defined at 0, an element that is there
    // is ignored.
    const bool present = HasAttribute(node, flagName);
    if (present)
        defined = ReadInteger(node, flagName, "0") != 0 ? 1 : 0;
    if (defined == 0)
        return nullptr;
    const NuXMLItem* item = node.FindSubItem(NuString(itemName));
    if (item == nullptr) {
        if (!present)
            return nullptr;
        throw NuException(NuTranslate(NuString("Invalid file contents. The file does not hold a source analysis.")),
                          kNuErrorStream);
    }
    // The floats land in a buffer of their own, so an exception from the decoder leaves the
    // caller's spectrum as it was and the buffer is freed on the way out.
    std::unique_ptr<float[]> spectrum(new float[TonalignAudioEffectPlugin::kPoints]);
    TonalignAudioEffectPlugin::DecodeStoredSpectrum(*item, spectrum.get());
    return spectrum;
}

// Sub-items, attributes and text are cleared separately, because a leftover of any of the three
// would be saved along with the new content.
NuXMLItem* EmptyChild(NuXMLItem& node, const char* name) {
    NuXMLItem* child = node.GetChild(NuString(name));
    child->DeleteSubItems();
    child->DeleteAttributes();
    child->SetText(NuString());
    return child;
}

NuString Decimal(int32_t value) {
    return NuString::FromInteger(value, 10, 0, u'0');
}

}  // namespace

// The bytes are in the order blue, green, red, alpha, while the notes beside them read alpha
// first: 00 40 AC FF is FFAC4000. The constructor picks entries by index, so their order matters.
const NuColor TonalignAudioEffectPlugin::kColors[4] = {
    {0x00, 0x60, 0x00, 0xFF},  // FF006000 analyser processors
    {0x00, 0xAC, 0x00, 0xFF},  // FF00AC00 real-time curve
    {0x00, 0x40, 0xAC, 0xFF},  // FFAC4000 source (orange)
    {0xAC, 0x40, 0x00, 0xFF},  // FF0040AC target (blue)
};

TonalignAudioEffectPlugin::TonalignAudioEffectPlugin(const NuEdition& edition)
    : maxBands(NuValue::ValueRef<int>::Bind(maxBandsValue), 1, edition.bandCount == 6 ? 6 : 10),
      bottomFrequency(NuValue::ValueRef<double>::Bind(bottomFrequencyValue), 20.0, 20000.0),
      topFrequency(NuValue::ValueRef<double>::Bind(topFrequencyValue), 20.0, 20000.0),
      spaceInMixLimit(NuValue::ValueRef<double>::Bind(spaceInMixLimitValue), -100.0, 0.0),
      algorithm(NuValue::ValueRef<int>::Bind(algorithmValue)),
      edition_(edition) {
    // Has to be set before DefineParameters, which already looks up entries through
    // ParameterIndex. With -1, Gain moves from table position 2 to 1, because the Mode entry is
    // not there.
    indexOffset_ = edition_.linearPhase ? 0 : -1;
    // The processor receives a reference to a product that is still being constructed and whose
    // parameter table is not filled yet. Its parameter indices are therefore handed over at the
    // end of this constructor.
    equalizer = MakeEqualizer(*this, edition_);
    DefineParameters();
    // The band parameters come from the equalizer's own adapter, after the
    // definitions in the host's list.
    {
        NuPluginSpecialParameter bands;
        bands.kind = NuPluginSpecialParameter::kReadyMadeAdapter;
        bands.name = NuString("Bands");
        // The list keeps a plain pointer to an adapter that belongs to the equalizer, so the
        // equalizer must not be replaced while this entry exists.
        bands.object = static_cast<NuAudioPlugin::AutomationAdapter*>(&equalizer->GetAutomationAdapter());
        bands.order = 0;
        GetInformation().specialParameters.Append(std::move(bands));
    }

    // The two graph states are further channels of the analyser: the live
    // curve builds only the moving average, the accumulator only the average
    // since its last reset.
    analyser.lock = GetLockPointer();
    // Transforms from the default size up leave the audio thread, so that
    // the channels' transforms of a hop do not all land in one callback: one
    // job record per channel (two, and the two graph states) and two to spare.
    analyser.SetTransformJobs(6);
    try {
        analyser.StartTransformWorker();
    } catch (const NuException&) {
        // Without a worker the audio thread does them itself, as it can.
    }
    // The analyser receives plain pointers to members of this object, here and in furtherGraphs
    // below. The destructor clears its lists for that reason.
    analyser.AddGraphState(&realTimeCurve.channel, 0);
    analyser.AddGraphState(&accumulator.channel, 1);
    realTimeCurve.display.color = kColors[1];
    // The accumulated curve has the same blue as the stored target, while the live curve is green
    // and the stored source orange.
    accumulator.display.color = kColors[3];
    targetGraph.color = kColors[3];
    sourceGraph.color = kColors[2];
    analyser.furtherGraphs.push_back(&realTimeCurve.display);
    analyser.furtherGraphs.push_back(&accumulator.display);
    analyser.furtherGraphs.push_back(&targetGraph);
    analyser.furtherGraphs.push_back(&sourceGraph);
    analyser.settings.alpha = 0.5;
    // The processors' own curves share one dark green and are drawn without fill, which keeps the
    // four further graphs readable on top of them.
    for (NuAnalyzerGraphSettings& processor : analyser.settings.processors) {
        processor.fill = false;
        processor.overrideColor = true;
        processor.color = kColors[0];
    }
    analyser.leftAxisRange = false;
    analyser.rightAxisRange = true;
    analyser.comparisonOffered = false;
    GetInformation().flags = static_cast<uint8_t>(GetInformation().flags | 0x0C);

    // The hand-drawn source curve: 20 Hz at -20 dB, 100 Hz and 1 kHz at
    // 0 dB, 20 kHz at -40 dB.
    sourceEnvelope.MinX = kLog20;
    // The ranges set here also matter later: a load keeps the ranges of the present envelope and
    // compares them before it takes over an envelope parsed ahead.
    sourceEnvelope.MaxX = kLog20000;
    sourceEnvelope.MinY = -90.0;
    sourceEnvelope.MaxY = 0.0;
    sourceEnvelope.Points.AddPoint(kLog20, -20.0);
    sourceEnvelope.Points.AddPoint(2.0, 0.0);
    sourceEnvelope.Points.AddPoint(3.0, 0.0);
    sourceEnvelope.Points.AddPoint(kLog20000, -40.0);

    analysisFilterName = NuTranslate(NuString("Source analysis files"));
    analysisExtensions.push_back(NuString("TonaqComparison"));
    analysisFolder = AnalysisFolder();

    // Settings of the automatic equalization.
    maxBands.SetFormat(NuString("{0}"));
    maxBands.SetIncrement(1);
    maxBands.SetMaximumIncrement(10);
    // The default of 4 is also the value a load uses when the state has no "MaxAdaptionBars"
    // attribute, so the two must change together.
    maxBands.SetDefault(4);
    bottomFrequency.SetIncrement(1.0);
    bottomFrequency.SetMaximumIncrement(100.0);
    bottomFrequency.SetDefault(20.0);
    topFrequency.SetIncrement(1.0);
    topFrequency.SetMaximumIncrement(100.0);
    topFrequency.SetDefault(20000.0);
    spaceInMixLimit.SetFormat(NuString("{+0.2} dB"));
    spaceInMixLimit.SetDefault(-40.0);
    // Two points on the diagonal, from (0, 0) to (1, 1), are the starting shape. A load replaces
    // them when the state has a "TonaqEnvelope" element.
    transformation.Points.AddPoint(0.0, 0.0);
    transformation.Points.AddPoint(1.0, 1.0);

    // The output stage's soft saturation.
    equalizer->shaper.Configure(0, 0.0);
    equalizer->shaper.evenAmount = 0.8;
    // The indices are resolved once here and stay valid because the table is not rearranged
    // afterwards. They already include the shift for editions without Mode, so they must not be
    // shifted again.
    equalizer->gainIndex = ParameterIndex(kProductParameterGain);
    equalizer->saturationIndex = ParameterIndex(kProductParameterSoftSaturation);
    equalizer->gain.scale = NuGainParameter::kDecibels;
    equalizer->gain.current = Definition(kProductParameterGain).value;
    // Previous and current gain start equal, so no change of level is pending when processing
    // begins.
    equalizer->gain.previous = equalizer->gain.current;
}

TonalignAudioEffectPlugin::~TonalignAudioEffectPlugin() {
    // The analyser must not keep pointers to members that go before it.
    analyser.graphEditor = nullptr;
    // graphEditor and the three lists hold pointers to things the analyser does not own. Emptying
    // them first means its own destruction cannot reach a member that is already gone, whatever
    // the order of the members.
    analyser.furtherGraphs.clear();
    analyser.furtherChannels.clear();
    analyser.furtherChannelProcessors.clear();
}

void TonalignAudioEffectPlugin::DefineParameters() {
    NuArray<NuPluginParameterDefinition>& table = GetInformation().parameters;
    // Starts from an empty table, so a second call would rebuild the entries and not append them
    // twice.
    table.Free();
    if (edition_.linearPhase) {
        // The one entry that depends on the edition, and it must stay first: ParameterIndex makes
        // up for its absence with a single offset for everything behind it. The default index 1
        // selects "Linear-phase". It carries neither the host parameter flag nor the randomizable
        // one.
        table.Append(Enumeration("Mode", "mode", kModeNames, 3, 1,
                                 NuPluginParameterDefinition::kFlagResetOnChange | kEmphasised,
                                 "<name>Mode</name> defines equalizer type."));
    }
    table.Append(Float("Dry/wet", "depth", 0.0, 1.0, 1.0, kDefaults | kEmphasised,
                       "<name>Dry/wet</name> defines ratio between dry and wet signals. 100% means fully processed, "
                       "0% means no processing at all. In normal mode only peak and shelf filters are affected "
                       "correctly, other filters are left at 100% unless the ratio is set to 0%, in which case the "
                       "equalizer is bypassed."));
    // Has the host parameter flag but not the reset and randomizable flags that kDefaults would
    // add.
    table.Append(Float("Gain", "gain", -24.0, 24.0, 0.0, NuPluginParameterDefinition::kFlagHostParameter,
                       "<name>Gain</name> defines output gain applied after the equalization."));
    table.Append(Float("Soft saturation", "SoftSaturation", 0.0, 1.0, 0.0, kDefaults,
                       "<name>Soft saturation</name> defines amount of saturation simulating analog equalizers."));
    {
        // The group is a table entry like the others and takes a position, 4 with Mode and 3
        // without. It is the first entry after those of the equalizer, which is where
        // OnParameterChanged draws its line.
        NuPluginParameterDefinition group;
        group.kind = NuPluginParameterDefinition::kKindGroup;
        group.name = NuString("Analyser");
        group.description = NuString(
            "<name>Analyser panel</name> contains settings of the analyser engine. None of the parameters affect "
            "the resulting sound, <reference>Smoothness</reference> affects automatic equalization however.");
        group.flags = kGroupBox;
        group.flags2 = kGroupBox2;
        group.flags3 = kGroupBox3;
        table.Append(std::move(group));
    }
    table.Append(Float("Smoothness", "smooth", 0.0, 0.2, 0.05, kDefaults | kEmphasised,
                       "<name>Smoothness</name> makes the analyser smooth out the curve, so it contains less "
                       "bumping. It approximates energy in each frequency and the resulting graph may be easier to "
                       "understand. Also the smoothness affects the automatic equalization. Usually higher value "
                       "provides more natural results, however you should verify using your ears."));
    table.Append(Float("Average length", "average", 0.0, 5.0, 1.0, kDefaults,
                       "<name>Averaging</name> makes the analyser show mean values over a specified period of "
                       "time, which makes the values \"jump\" less and display more user-friendly value, which is "
                       "however not so accurate in the time-domain."));
    // The RESERVED entries are hidden from the panel but keep their place, key and default.
    // Removing one would shift the positions of those behind it and break the fixed mapping in
    // ParameterIndex.
    table.Append(Float("RESERVED1", "slope", 0.0, 6.0, 3.0, kDefaults | kHiddenFromPanel,
                       "<name>Slope</name> makes the analyser increase magnitude of higher frequencies, since they "
                       "are typically lower in energy. 3dB per octave is a typical value, which makes pink noise "
                       "horizontal as pink noise contains equal energy in each octave."));
    table.Append(Float("RESERVED2", "overlap", 0.0, 0.8, 0.5, kDefaults | kHiddenFromPanel,
                       "<name>Overlapping</name> makes the analyser perform multiple FFT processing on the same "
                       "data which results in better precision at the cost of higher CPU impact."));
    table.Append(Enumeration("RESERVED3", "channelmode", kChannelModeNames, 4, 2, kDefaults | kHiddenFromPanel,
                             "<name>Channel mode</name> defines which channels should be analyzed."));
    table.Append(Float("RESERVED4", "analyzergain", -24.0, 24.0, 0.0, kDefaults | kHiddenFromPanel,
                       "<name>Gain</name> defines input gain applied on the analyzed signal."));
    {
        NuPluginParameterDefinition d;
        d.kind = NuPluginParameterDefinition::kKindOnOff;
        d.name = NuString("RESERVED5");
        d.key = NuString("psychoacousticsimulation");
        d.description = NuString(
            "<name>Psycho-acoustic simulation</name> makes the source signal processed through a filter that "
            "emulates human perceivation of sound. Theory says, that if the result is a horizontal line in 0dB "
            "slope, then the frequencies are equally balanced. When enabled, <reference>Slope</reference> "
            "parameter is ignored.");
        d.flags = kDefaults | kHiddenFromPanel;
        table.Append(std::move(d));
    }

    // References into the table are taken only now that the last entry is appended, so the table
    // can no longer grow and move an entry away from under them.
    NuPluginParameterDefinition& dryWet = table[ParameterIndex(kProductParameterDryWet)];
    dryWet.textFunction = PercentText;
    NuPluginParameterDefinition& gain = table[ParameterIndex(kProductParameterGain)];
    gain.format = NuString("{+0.2} dB");
    gain.flags3 = kOutputGain;
    table[ParameterIndex(kProductParameterSoftSaturation)].textFunction = PercentText;
    table[ParameterIndex(kProductParameterSmoothness)].textFunction = PercentText;
    table[ParameterIndex(kProductParameterAverageLength)].textFunction = TimeText;
    table[ParameterIndex(kProductParameterSlope)].format = NuString("{+0.2} dB");
    table[ParameterIndex(kProductParameterOverlap)].textFunction = PercentText;
    table[ParameterIndex(kProductParameterAnalyzerGain)].format = NuString("{+0.2} dB");
}

// Turns a parameter into its table position, or -1 when it has none. That is the case for numbers
// outside the enumeration and for Mode in an edition without linear phase.
int32_t TonalignAudioEffectPlugin::ParameterIndex(NuProductParameter parameter) const noexcept {
    if (parameter < 0 || parameter >= kProductParameterCount)
        return -1;
    if (parameter == kProductParameterMode && !edition_.linearPhase)
        return -1;
    // The table must follow the order of the enumeration for this to hold. Dry/wet, for example,
    // is at position 1 with Mode in front of it and at 0 without.
    return static_cast<int32_t>(parameter) + indexOffset_;
}

NuPluginParameterDefinition& TonalignAudioEffectPlugin::Definition(NuProductParameter parameter) {
    const int32_t index = ParameterIndex(parameter);
    // Catches the -1 for a missing Mode as well as a lookup in a table that is not filled yet. The
    // returned reference points into the table and is meant for short use.
    if (index < 0 || index >= GetInformation().parameters.GetCount())
        throw NuException(NuString("Index out of range."), kNuErrorInvalidArgument);
    return GetInformation().parameters[index];
}

// Gives one number for any kind of parameter: an enumeration yields its index and an on/off
// parameter 0 or 1.
double TonalignAudioEffectPlugin::EffectiveValue(NuProductParameter parameter) {
    const NuPluginParameterDefinition& d = Definition(parameter);
    switch (d.kind) {
    case NuPluginParameterDefinition::kKindFloat:
        // While a parameter is moving, the interpolated value is the one in effect; value already
        // holds the destination.
        return (d.flags & NuPluginParameterDefinition::kFlagInterpolating) != 0 ? d.interpolatedValue : d.value;
    case NuPluginParameterDefinition::kKindEnumeration:
        return d.valueIndex;
    case NuPluginParameterDefinition::kKindOnOff:
        return d.boolValue;
    default:
        return d.value;
    }
}

float TonalignAudioEffectPlugin::GetDryWet() {
    return static_cast<float>(EffectiveValue(kProductParameterDryWet));
}

// Editions without Mode report 0, the index of "Normal". The check comes first because Definition
// would throw for the missing entry.
int32_t TonalignAudioEffectPlugin::GetModeValue() {
    return edition_.linearPhase ? Definition(kProductParameterMode).valueIndex.Load() : 0;
}

void TonalignAudioEffectPlugin::OnParameterChanged(int32_t index) {
    // Mode, Dry/wet, Gain and Soft saturation come first in the table, four entries with Mode and
    // three without. They do not concern the analyser, so changes to them end here.
    const int32_t equalizerDefinitions = edition_.linearPhase ? 4 : 3;
    if (index < equalizerDefinitions || index >= GetInformation().parameters.GetCount())
        return;
    // Only Average length and Overlap ask for a rebuild; the remaining analyser parameters are
    // content with the lighter update.
    const bool rebuild =
        index == ParameterIndex(kProductParameterAverageLength) || index == ParameterIndex(kProductParameterOverlap);
    RequestAnalysisUpdate(rebuild);
}

void TonalignAudioEffectPlugin::RequestAnalysisUpdate(bool reconfigure) {
    // Holds the thread that last processed, with 0 standing for none. Without the test for 0, that
    // state could be mistaken for a real thread number.
    const uint32_t thread = audioThread.load(std::memory_order_acquire);
    // Inside a host's processing call (a VST 3 host hands its parameter
    // changes over there, before the first block has run) or on the thread
    // that last processed.
    if (ParameterSpecialMainBase::IsProcessingThread() || (thread != 0 && thread == NuCurrentThreadId())) {
        // The audio thread must not rebuild the analyser: the update waits
        // for the user-interface thread.
        const int32_t wanted = reconfigure ? 2 : 1;
        int32_t pending = pendingAnalysisUpdate.load(std::memory_order_relaxed);
        // Raises the pending level but never lowers it: 0 becomes 1 or 2, 1 can become 2, and a
        // waiting 2 stays when only 1 is wanted. A failed exchange reloads pending, so the
        // condition is tested again with the latest value and a rebuild asked for meanwhile is not
        // lost.
        while (pending < wanted &&
               !pendingAnalysisUpdate.compare_exchange_weak(pending, wanted, std::memory_order_acq_rel)) {
        }
        return;
    }
    UpdateAnalysisState(reconfigure);
}

void TonalignAudioEffectPlugin::RunPendingAnalysisUpdate() {
    // Reading and clearing happen in one step. A request that arrives after the exchange stays in
    // the atomic for the next call, and two callers cannot both run the same one.
    const int32_t pending = pendingAnalysisUpdate.exchange(0, std::memory_order_acq_rel);
    if (pending != 0)
        UpdateAnalysisState(pending == 2);
}

int32_t TonalignAudioEffectPlugin::InitProcessing(int32_t channels, double rate) {
    // Checked before any member changes, so a refused set-up leaves the previous one in place. The
    // form !(rate > 0.0) also refuses NaN, for which every comparison is false, and isfinite
    // refuses infinity.
    if (channels < 1 || channels > kChannels || !(rate > 0.0) || !std::isfinite(rate))
        throw NuException(NuString("Invalid processing set-up."), kNuErrorInvalidArgument);
    // Above it the crossfades and ramps would no longer keep their time.
    if (rate > kMaxSampleRate)
        throw NuException(NuStringFormat(NuString("Sample rates above {0} Hz are not supported."))
                              .AddInteger(static_cast<int64_t>(kMaxSampleRate))
                              .ToString(),
                          kNuErrorInvalidArgument);
    // Takes care of an update left by the audio thread before the set-up changes. Other entry
    // points here, such as OnResetEqualizer and OnEqSettings, begin the same way.
    RunPendingAnalysisUpdate();
    {
        NuScopedLock lock(GetProductMutex(), kNuWaitForever);
        channelCount = channels;
        sampleRate = rate;
        GetInformation().outputChannelCount = channels;
        analyser.lock = GetLockPointer();
        analyser.sampleRate = rate;
        // Room for the latency and the longest piece, so that Process never
        // grows a queue; the next Reset primes them again.
        const int32_t room = kNuEqualizerLatency + kProcessPiece;
        for (NuArrayQueue<float>& queue : displayDelay) {
            queue.Clear();
            // A queue that is large enough is left alone, so repeated set-ups do not allocate
            // again. Otherwise the zeros are pushed just to make it grow, and the second Clear
            // empties it while the room gained stays.
            if (queue.GetCapacity() < room) {
                queue.PushZeros(room);
                queue.Clear();
            }
        }
        storedLatency = 0;
        // The set-up's own reset follows before any block.
        streaming_.store(false, std::memory_order_release);
        if (analyser.mixBuffer.GetCapacity() < NuSampleArray::CapacityFor(room))
            analyser.mixBuffer.Grow(room);
    }
    // Runs after the block above has released the mutex and has stored the new rate and channel
    // count, which the rebuilt analyser has to use.
    UpdateAnalysisState(true);
    // The mutex is taken a second time because the analyser update between the two sections runs
    // without it.
    NuScopedLock lock(GetProductMutex(), kNuWaitForever);
    equalizer->InitChannels(channels);
    modeFresh_ = true;
    return 0;
}

// A null editor detaches. Both pointers change under one lock, so code holding the mutex never
// sees the new editor together with the old graph.
void TonalignAudioEffectPlugin::AttachEditor(NuProductEditor* newEditor) {
    NuScopedLock lock(GetProductMutex(), kNuWaitForever);
    editor = newEditor;
    analyser.graphEditor = newEditor != nullptr ? newEditor->GetAnalyzerGraphEditor() : nullptr;
}

// Resets the bands under the mutex, then lets go of it before calling the editor. Controls of all
// bands are refreshed before the first band change is reported, so the editor does not show old
// values next to new ones.
void TonalignAudioEffectPlugin::OnResetEqualizer() {
    RunPendingAnalysisUpdate();
    {
        NuScopedLock lock(GetProductMutex(), kNuWaitForever);
        equalizer->ResetBands(true);
    }
    if (editor != nullptr) {
        for (int32_t band = 0; band < equalizer->GetBandCount(); ++band)
            editor->RefreshBandControls(band);
        editor->InvalidateEditor();
        for (int32_t band = 0; band < equalizer->GetBandCount(); ++band)
            equalizer->OnBandChanged(band);
    }
    // The analyser settings have not changed, so the lighter update is enough before processing
    // itself is reset.
    UpdateAnalysisState(false);
    Reset();
}

void TonalignAudioEffectPlugin::OnEqSettings() {
    RunPendingAnalysisUpdate();
    const NuProductEditorFactory* factory = NuGetProductEditorFactory();
    // Both the factory and its function may be missing; then the call ends after the pending
    // update.
    if (factory != nullptr && factory->eqSettings != nullptr)
        factory->eqSettings(*this);
}

// --- Guards

TonalignAudioEffectPlugin::ProductLock::ProductLock(TonalignAudioEffectPlugin& product, int32_t wait)
    : product_(product) {
    // A timeout counts as failure too. Since the exception leaves the constructor, the destructor
    // does not run and a mutex that was never acquired is not unlocked.
    if (product_.GetProductMutex().Lock(wait) != 0)
        throw NuException(NuString("Could not acquire mutex."), kNuErrorGeneral);
}

TonalignAudioEffectPlugin::ProductLock::~ProductLock() {
    product_.GetProductMutex().Unlock();
}

namespace {

// The counter is read by the audio thread under the plug-in lock, so it is
// changed under both.
void ChangeProcessingDisabled(TonalignAudioEffectPlugin& product, int32_t step) {
    NuSynchronizer& mutex = product.GetProductMutex();
    const bool locked = mutex.Lock(kNuWaitForever) == 0;
    NuLock& pluginLock = product.GetPluginLock();
    // Both names can refer to one lock object, so the addresses are compared as the same base
    // type. If they match, the second lock is skipped, and the unlocks below release just what was
    // acquired here.
    const bool same = static_cast<NuSynchronizer*>(&pluginLock) == &mutex;
    // The product mutex comes first and the plug-in lock second. Other code that needs both must
    // keep this order, or two threads could block each other.
    const bool pluginLocked = !same && pluginLock.Lock(kNuWaitForever) == 0;
    // A counter and not a flag, so scopes can nest: with two of them open it stands two higher,
    // and ending one leaves processing disabled.
    product.GetInformation().processingDisabled += step;
    if (pluginLocked) pluginLock.Unlock();
    if (locked) mutex.Unlock();
}

}  // namespace

TonalignAudioEffectPlugin::ProcessingDisabledScope::ProcessingDisabledScope(TonalignAudioEffectPlugin& product,
                                                                            NuSynchronizer* heldLock)
    : product_(product), heldLock_(heldLock) {
    // heldLock is not acquired here: the caller passes a lock it already holds, or null for none,
    // and the scope takes over its release.
    ChangeProcessingDisabled(product_, 1);
}

TonalignAudioEffectPlugin::ProcessingDisabledScope::~ProcessingDisabledScope() {
    // Processing is enabled again before the held lock is released, so whoever waits for that lock
    // already finds the counter restored.
    ChangeProcessingDisabled(product_, -1);
    if (heldLock_ != nullptr)
        heldLock_->Unlock();
}

// --- State

void TonalignAudioEffectPlugin::StoreBandPoints(const NuStoreContext& context, NuPullPointList<BandPoint>& bands,
                                                const NuString& name) {
    if (context.item == nullptr)
        return;
    NuXMLItem& item = *context.item;
    // Saving and loading hand the same Q limit to NuStoreBand, so both directions work against one
    // range.
    const double qMax = equalizer->GetQMax();
    if (context.IsSaving()) {
        // The old elements go first, because AddSubItem appends and a reused node would otherwise
        // collect the points of several saves.
        item.DeleteSubItems();
        for (int32_t i = 0; i < bands.GetCount(); ++i) {
            NuStoreContext band(true, item.AddSubItem(name));
            NuStoreBand(bands[i], band, qMax);
        }
        return;
    }
    NuXMLItem::Iterator elements(&item, name);
    // Elements belong to bands by position alone. Ten stored points loaded into six bands fill
    // those six and the last four are ignored; six points loaded into ten bands leave the last
    // four bands as they are.
    for (int32_t i = 0; i < bands.GetCount(); ++i) {
        NuXMLItem* element = elements.Next();
        if (element == nullptr)
            break;
        NuStoreContext band(false, element);
        NuStoreBand(bands[i], band, qMax);
    }
}

namespace {

// An envelope with only the ranges a load keeps from the present one.
NuEnvelope RangesOf(const NuEnvelope& envelope) {
    // The points stay out on purpose: the copy is a starting state for Serialize, which then reads
    // the stored points into it.
    NuEnvelope ranges;
    ranges.MinX = envelope.MinX;
    ranges.MaxX = envelope.MaxX;
    ranges.MinY = envelope.MinY;
    ranges.MaxY = envelope.MaxY;
    ranges.StoreRanges = envelope.StoreRanges;
    return ranges;
}

// Compares exactly, without tolerance, because it answers whether the ranges were touched between
// parsing and loading. If they were, the envelope parsed ahead no longer counts.
bool SameRanges(const NuEnvelope& a, const NuEnvelope& b) noexcept {
    return a.MinX == b.MinX && a.MaxX == b.MaxX && a.MinY == b.MinY && a.MaxY == b.MaxY &&
           a.StoreRanges == b.StoreRanges;
}

}  // namespace

// Expects a node that is not null; its callers check that. It changes no member, and an exception
// from the decoding simply discards what was prepared.
std::unique_ptr<TonalignAudioEffectPlugin::PreparedLoad> TonalignAudioEffectPlugin::PrepareOwnLoad(NuXMLItem* node) {
    // The decoding and copying happen here, outside the mutex; a damaged
    // analysis is refused before anything changes.
    auto prepared = std::make_unique<PreparedLoad>();
    {
        // Takes a snapshot of whatever the parse depends on: the two flags, which stand in for
        // absent attributes, and the envelope ranges. Store compares it with the values of its own
        // time.
        NuScopedLock lock(GetProductMutex(), kNuWaitForever);
        prepared->targetBefore = targetAnalysisDefined;
        prepared->sourceBefore = sourceAnalysisDefined;
        prepared->transformationRanges = RangesOf(transformation);
        prepared->sourceEnvelopeRanges = RangesOf(sourceEnvelope);
    }
    // Kept as identification, to tell whether a prepared load belongs to the node at hand.
    prepared->node = node;
    // DecodeAnalysis changes the flag it is given, so it works on a copy and the earlier value
    // remains for the comparison in Store.
    prepared->targetDefined = prepared->targetBefore;
    prepared->sourceDefined = prepared->sourceBefore;
    prepared->target = DecodeAnalysis(*node, "TargetAnalysisDefined", "TargetAnalysis", prepared->targetDefined);
    prepared->source = DecodeAnalysis(*node, "SourceAnalysisDefined", "SourceAnalysis", prepared->sourceDefined);
    // Without the element, hasTransformation stays false and the present envelope survives the
    // load.
    if (NuXMLItem* item = node->FindSubItem(NuString("TonaqEnvelope"))) {
        prepared->transformation = prepared->transformationRanges;
        prepared->transformation.Serialize(NuStoreContext(false, item));
        prepared->hasTransformation = true;
    }
    if (NuXMLItem* item = node->FindSubItem(NuString("SourceAnalysisEnvelope"))) {
        prepared->sourceEnvelope = prepared->sourceEnvelopeRanges;
        prepared->sourceEnvelope.Serialize(NuStoreContext(false, item));
        prepared->hasSourceEnvelope = true;
    }
    return prepared;
}

// Gathers the product's own parts and the base class's parameter values in one object, which
// LoadPrepared later recognises by its type.
std::unique_ptr<NuPlugin::PreparedState> TonalignAudioEffectPlugin::PrepareLoad(NuXMLItem* node) {
    if (node == nullptr)
        return nullptr;
    auto prepared = std::make_unique<PreparedNode>();
    prepared->own = PrepareOwnLoad(node);
    // The base result is an object of its own, so its values are swapped over and the rest of it
    // is thrown away. If it is of another type, the values are simply not taken along.
    if (std::unique_ptr<NuPlugin::PreparedState> parameters = NuAudioEffectPlugin::PrepareLoad(node))
        if (auto* read = dynamic_cast<PreparedParameters*>(parameters.get()))
            std::swap(prepared->values, read->values);
    return prepared;
}

bool TonalignAudioEffectPlugin::LoadFromNode(NuXMLItem* node) {
    if (node == nullptr)
        return NuAudioEffectPlugin::LoadFromNode(node);
    // The own parts alone: the parameters are read where the base reads them.
    PreparedNode prepared;
    prepared.values.reset();
    // A damaged analysis throws here, before LoadPrepared has been entered, so the running state
    // stays as it was.
    prepared.own = PrepareOwnLoad(node);
    return LoadPrepared(node, &prepared);
}

bool TonalignAudioEffectPlugin::LoadPrepared(NuXMLItem* node, NuPlugin::PreparedState* state) {
    if (node == nullptr)
        return NuAudioEffectPlugin::LoadFromNode(node);
    // A state of another type gives null here. The product's parts are then prepared from the node
    // again, and the base class receives null in place of the state.
    auto* prepared = dynamic_cast<PreparedNode*>(state);
    std::unique_ptr<PreparedLoad> own;
    // Three conditions have to hold before the prepared parts are used, and the node is the
    // decisive one: parts parsed from a different node would load the wrong state.
    if (prepared != nullptr && prepared->own && prepared->own->node == node)
        own = std::move(prepared->own);
    else
        own = PrepareOwnLoad(node);
    {
        // The mutex is held just for the hand-over. The costly parsing is already done by this
        // point.
        NuScopedLock lock(GetProductMutex(), kNuWaitForever);
        preparedLoad_ = std::move(own);
    }
    struct Collect {
        TonalignAudioEffectPlugin& product;
        std::unique_ptr<PreparedLoad> left;
        // Runs on a normal return as well as on an exception from the base class. It empties
        // preparedLoad_, so no parts with an outdated node pointer wait there for a later load.
        ~Collect() {
            {
                NuScopedLock lock(product.GetProductMutex(), kNuWaitForever);
                left = std::move(product.preparedLoad_);
            }
            // What the load replaced is freed here, outside the mutex.
            left.reset();
        }
    } collect{*this, nullptr};
    return NuAudioEffectPlugin::LoadPrepared(node, prepared);
}

void TonalignAudioEffectPlugin::Store(NuStoreContext& context) {
    if (context.item == nullptr)
        return;
    NuXMLItem& node = *context.item;

    // Saving runs through this branch and returns; everything below it is loading.
    if (context.IsSaving()) {
        // Stores that append or leave out defaults start from an empty
        // element, so a reused node ends up as a fresh one.
        NuStoreContext analyzer(true, EmptyChild(node, "Analyzer"));
        analyser.StoreSettings(analyzer);
        // The flag is written in both cases, so a later load sees an explicit 0 and does not fall
        // back to whatever analysis it has. An undefined analysis also removes its element, which
        // a reused node may still carry.
        node.SetAttribute(NuString("TargetAnalysisDefined"), Decimal(targetAnalysisDefined != 0 ? 1 : 0));
        if (targetAnalysisDefined != 0)
            StoreSpectrum(targetSpectrum, NuStoreContext(true, node.GetChild(NuString("TargetAnalysis"))));
        else
            node.DeleteSubItemsNamed(NuString("TargetAnalysis"));
        node.SetAttribute(NuString("SourceAnalysisDefined"), Decimal(sourceAnalysisDefined != 0 ? 1 : 0));
        if (sourceAnalysisDefined != 0)
            StoreSpectrum(sourceSpectrum, NuStoreContext(true, node.GetChild(NuString("SourceAnalysis"))));
        else
            node.DeleteSubItemsNamed(NuString("SourceAnalysis"));
        node.SetAttribute(NuString("MaxAdaptionBars"), Decimal(maxBands.GetValue()));
        node.SetAttribute(NuString("NeverAmplify"), Decimal(neverAmplify != 0 ? 1 : 0));
        node.SetAttribute(NuString("DisablePassNotch"), Decimal(disablePassNotch != 0 ? 1 : 0));
        bottomFrequency.Store(*node.GetChild(NuString("AdaptionFrequencyMin")));
        topFrequency.Store(*node.GetChild(NuString("AdaptionFrequencyMax")));
        spaceInMixLimit.Store(*node.GetChild(NuString("SpaceInMixLimit")));
        // Stored as a name and not as a number, so the meaning does not depend on the order of the
        // enumeration.
        node.SetAttribute(NuString("AdaptionAlgorithm"), NuValueEnum<NuFAAlgorithm>::IndexToText(algorithm.GetIndex()));
        transformation.Serialize(NuStoreContext(true, EmptyChild(node, "TonaqEnvelope")));
        // Needs no EmptyChild, because StoreBandPoints deletes the old points itself.
        StoreBandPoints(NuStoreContext(true, node.GetChild(NuString("graph"))), equalizer->GetBands(),
                        NuString("point"));
        equalizer->areas.Serialize(NuStoreContext(true, EmptyChild(node, "Areas")));
        sourceEnvelope.Serialize(NuStoreContext(true, EmptyChild(node, "SourceAnalysisEnvelope")));
        return;
    }

    // Loading: both analyses are decoded first, so a damaged one is refused
    // before anything changes.
    RunPendingAnalysisUpdate();
    // Parsed ahead by LoadFromNode when this is its node and nothing the
    // parse depended on has changed since.
    std::unique_ptr<PreparedLoad> prepared;
    // Moved out only when it was parsed from this very node. Otherwise it stays where it is, and
    // the parts are decoded from the node below.
    if (preparedLoad_ && preparedLoad_->node == &node)
        prepared = std::move(preparedLoad_);
    // Gives the remaining parts back to preparedLoad_ when Store ends, also by an exception. After
    // a swap they contain the replaced envelopes, which LoadPrepared then frees outside the mutex.
    struct HandBack {
        std::unique_ptr<PreparedLoad>& from;
        std::unique_ptr<PreparedLoad>& to;
        ~HandBack() {
            if (from)
                to = std::move(from);
        }
    } handBack{prepared, preparedLoad_};
    uint8_t targetDefined = targetAnalysisDefined;
    uint8_t sourceDefined = sourceAnalysisDefined;
    std::unique_ptr<float[]> target;
    std::unique_ptr<float[]> source;
    // An absent flag attribute means keeping the present one, so the parts hold only if both flags
    // still have the values seen while parsing. If the target was undefined then and is defined
    // now, both analyses are decoded again.
    if (prepared && prepared->targetBefore == targetDefined && prepared->sourceBefore == sourceDefined) {
        targetDefined = prepared->targetDefined;
        sourceDefined = prepared->sourceDefined;
        target = std::move(prepared->target);
        source = std::move(prepared->source);
    } else {
        target = DecodeAnalysis(node, "TargetAnalysisDefined", "TargetAnalysis", targetDefined);
        source = DecodeAnalysis(node, "SourceAnalysisDefined", "SourceAnalysis", sourceDefined);
    }

    NuStoreContext analyzer(false, node.GetChild(NuString("Analyzer")));
    analyser.StoreSettings(analyzer);
    // The flag is taken over even without a new spectrum. A null target with the flag at 1 means
    // that the state said nothing about the analysis, and the stored spectrum remains in use.
    targetAnalysisDefined = targetDefined;
    if (target)
        std::memcpy(targetSpectrum, target.get(), sizeof(targetSpectrum));
    sourceAnalysisDefined = sourceDefined;
    if (source)
        std::memcpy(sourceSpectrum, source.get(), sizeof(sourceSpectrum));

    // Maximal bands: 4 when absent, limited to the edition's bands.
    int32_t bands = ReadInteger(node, "MaxAdaptionBars", "4");
    // A state saved with 10 bands gives 6 in the six-band edition, and a stored 0 becomes the
    // minimum of 1.
    if (bands < maxBands.GetMinimum()) bands = maxBands.GetMinimum();
    if (bands > maxBands.GetMaximum()) bands = maxBands.GetMaximum();
    if (bands != maxBands.GetValue())
        maxBands.SetValue(bands);

    // From here on, an absent attribute or element leaves the present setting alone, unlike the
    // maximal bands above, which fall back to 4.
    if (HasAttribute(node, "NeverAmplify"))
        neverAmplify = ReadInteger(node, "NeverAmplify", "0") != 0 ? 1 : 0;
    if (HasAttribute(node, "DisablePassNotch"))
        disablePassNotch = ReadInteger(node, "DisablePassNotch", "0") != 0 ? 1 : 0;

    if (NuXMLItem* item = node.FindSubItem(NuString("AdaptionFrequencyMin")))
        bottomFrequency.Load(*item);
    if (NuXMLItem* item = node.FindSubItem(NuString("AdaptionFrequencyMax")))
        topFrequency.Load(*item);
    if (NuXMLItem* item = node.FindSubItem(NuString("SpaceInMixLimit")))
        spaceInMixLimit.Load(*item);

    if (HasAttribute(node, "AdaptionAlgorithm")) {
        const NuString name = node.GetAttribute(NuString("AdaptionAlgorithm"), NuString());
        // A name that is empty or matches no algorithm ends at index 0. The comparison ignores
        // case, and without the attribute the present algorithm stays.
        int32_t index = 0;
        for (int32_t i = 0; i < NuValueEnum<NuFAAlgorithm>::kCount; ++i)
            if (!name.IsEmpty() &&
                NuGlobalLocale.CompareNoCase(name, 0, NuValueEnum<NuFAAlgorithm>::IndexToText(i), 0, 2147483647) == 0)
                index = i;
        if (index != algorithm.GetIndex())
            algorithm.SetFromIndex(index);
    }

    if (NuXMLItem* item = node.FindSubItem(NuString("TonaqEnvelope"))) {
        // The envelope parsed ahead is taken only if the present ranges still equal those it was
        // read with; otherwise the element is parsed again with the new ones. Swapping moves the
        // old envelope into the prepared parts and avoids a copy under the lock.
        if (prepared && prepared->hasTransformation && SameRanges(prepared->transformationRanges, transformation))
            std::swap(transformation, prepared->transformation);
        else
            transformation.Serialize(NuStoreContext(false, item));
    }

    {
        NuPullPointList<BandPoint>& list = equalizer->GetBands();
        StoreBandPoints(NuStoreContext(false, node.GetChild(NuString("graph"))), list, NuString("point"));
        // Stored points may come from another edition or a damaged file, so they are brought into
        // range before ResetBands works with them.
        list.ClampToRange();
        equalizer->ResetBands(false);
    }

    if (NuXMLItem* item = node.FindSubItem(NuString("Areas")))
        equalizer->areas.Serialize(NuStoreContext(false, item));
    if (NuXMLItem* item = node.FindSubItem(NuString("SourceAnalysisEnvelope"))) {
        // Follows the same rule as the transformation above, with its own ranges, so one envelope
        // can be swapped in while the other is parsed again.
        if (prepared && prepared->hasSourceEnvelope && SameRanges(prepared->sourceEnvelopeRanges, sourceEnvelope))
            std::swap(sourceEnvelope, prepared->sourceEnvelope);
        else
            sourceEnvelope.Serialize(NuStoreContext(false, item));
    }

    // Comes last, since it has to see the loaded analyser settings, spectra and envelopes
    // together. It asks for the full rebuild because any of them may have changed.
    UpdateAnalysisState(true);
}
