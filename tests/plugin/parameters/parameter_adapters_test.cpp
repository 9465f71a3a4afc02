/*
 * Tests the adapters that present a table of parameter definitions to a host as values from 0 to
 * 1. AdapterRig builds a set over the standard test table and checks numbering, mapping, texts,
 * parsing, notifications and randomising through host indices, while the assertions look at the
 * definitions underneath. RampRig sends whole audio blocks through a plugin that records what each
 * sub-block sees, to check that a host change is ramped and that an edit during the ramp wins. In
 * both rigs the definitions must be in place before the adapters are created, and numbering
 * follows creation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/global_objects.h"
#include "parameter_fixture.h"
#include "tests/plugin/host_path_fixture.h"

namespace {

// Definitions 0 group, 1 gain, 2 amount, 3 depth, 4 offset, 5 mode,
// 6 saturation, 7 text (no adapter); host indices after numbering:
// mode 0, group 1, gain 2, amount 3, depth 4, offset 5, saturation 6.
struct AdapterRig {
    NuAudioPlugin host;
    RecordingProduct product;
    uint8_t groupSwitch = 1;
    CountingEditorMap map;
    // The adapters receive the address of this pointer, so the map is reached through one more
    // indirection.
    NuParameterEditorMap* mapPointer = &map;

    AdapterRig() {
        FillTestDefinitions(product.GetInformation().parameters, &groupSwitch);
        CreateParameterAdapters(host, product, &mapPointer);
        host.UpdateParameterIndices();
    }
    NuPluginParameterDefinition& Def(int32_t i) { return product.GetInformation().parameters[i]; }
    NuAudioPlugin::AutomationAdapter& Adapter(int32_t hostIndex) {
        uint32_t local = 0;
        // The lookup result is dereferenced unchecked, so the host index must exist. The index
        // within the adapter is dropped; the tests use 0 for it.
        return *host.FindAutomationAdapter(hostIndex, local);
    }
};

// Host indices, which differ from definition indices: the mode is definition 5 but host index 0.
// Calls to the host take these constants, while rig.Def takes the position in the table.
constexpr int32_t kMode = 0, kGroup = 1, kGain = 2, kAmount = 3, kDepth = 4, kOffset = 5, kSaturation = 6;

TEST(ParameterAdapters, NumberingNamesAndTypes) {
    AdapterRig rig;
    EXPECT_EQ(rig.host.GetTotalParameterCount(), 7);
    // Adapter name (full name, group name) before the parameter name.
    const char* ids[] = {"Processing - Mode - Mode", "Output",         "Output - Gain",  "Output - Amount",
                         "Output - Depth",           "Output - Offset", "Soft saturation"};
    // Both switches, the group and the saturation, report 4; the floats report 1, the integer
    // offset 2 and the enumeration 3.
    const int32_t types[] = {3, 4, 1, 1, 1, 2, 4};
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(rig.host.GetParameterID(i), NuString(ids[i])) << i;
        EXPECT_EQ(rig.host.GetParameterType(i), types[i]) << i;
    }
    EXPECT_EQ(rig.host.GetParameterName(kMode), NuString("Mode"));
    EXPECT_TRUE(rig.host.GetParameterUnitsName(kGain).IsEmpty());
}

struct MappingCase {
    int32_t hostIndex;
    double set;
    double plain;  // what the definition holds afterwards
    double back;   // GetValue afterwards
};

// Reads the field that the definition's kind really uses, bypassing the adapter, so a mapping
// error cannot cancel itself out in GetValue. An unknown index returns a number that no case
// expects.
double PlainOf(AdapterRig& rig, int32_t hostIndex) {
    switch (hostIndex) {
    case kGain: return rig.Def(1).value;
    case kAmount: return rig.Def(2).value;
    case kDepth: return rig.Def(3).value;
    case kOffset: return rig.Def(4).intValue;
    case kMode: return rig.Def(5).valueIndex;
    case kSaturation: return rig.Def(6).boolValue;
    case kGroup: return rig.groupSwitch;
    default: return -999.0;
    }
}

TEST(ParameterAdapters, MappingsOfEveryKind) {
    // Gain runs from -24 to 24, so 0.25 gives -24 + 0.25 * 48 = -12. Amount is squared: 100 * 0.5
    // * 0.5 = 25. Offset runs from -10 to 10 and rounds: 0.525 gives 0.5, stored as 1, which reads
    // back as 11 / 20 = 0.55. Mode rounds to the nearest of three entries, so 0.34 * 2 = 0.68
    // becomes 1. Switches turn on from 0.5 upwards.
    const MappingCase cases[] = {
        {kAmount, 0.5, 25.0, 0.5},      {kDepth, 0.5, 6.25, 0.5},       {kGain, 0.25, -12.0, 0.25},
        {kOffset, 0.5, 0.0, 0.5},       {kOffset, 0.525, 1.0, 0.55},    {kOffset, 0.474, -1.0, 0.45},
        {kMode, 0.0, 0.0, 0.0},         {kMode, 0.16, 0.0, 0.0},        {kMode, 0.34, 1.0, 0.5},
        {kMode, 0.5, 1.0, 0.5},         {kMode, 1.0, 2.0, 1.0},         {kSaturation, 0.5, 1.0, 1.0},
        {kSaturation, 0.49, 0.0, 0.0},  {kGroup, 0.49, 0.0, 0.0},       {kGroup, 0.5, 1.0, 1.0},
        {kAmount, 1.5, 225.0, 1.5},     // no clamping in SetValue
    };
    AdapterRig rig;
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.hostIndex << " set " << c.set);
        rig.host.SetParameter(c.hostIndex, c.set);
        EXPECT_DOUBLE_EQ(PlainOf(rig, c.hostIndex), c.plain);
        // The value read back comes from the stored field, so for stepped kinds it is the step's
        // position and not the number that was set.
        EXPECT_NEAR(rig.host.GetParameter(c.hostIndex), c.back, 1e-12);
    }
    // Every enumeration index round-trips.
    for (int32_t k = 0; k < 3; ++k) {
        rig.host.SetParameter(kMode, k / 2.0);
        EXPECT_EQ(rig.Def(5).valueIndex, k);
    }
}

TEST(ParameterAdapters, DefaultsAndTexts) {
    AdapterRig rig;
    EXPECT_DOUBLE_EQ(rig.host.GetParameterDefaultValue(kAmount), 0.5);  // 25 on the square curve
    EXPECT_DOUBLE_EQ(rig.host.GetParameterDefaultValue(kDepth), 0.5);
    // The default of 3 on -10..10 is 13 steps above the minimum out of 20.
    EXPECT_DOUBLE_EQ(rig.host.GetParameterDefaultValue(kOffset), 13.0 / 20.0);
    EXPECT_DOUBLE_EQ(rig.host.GetParameterDefaultValue(kMode), 0.5);
    // The switches report their definitions' own defaults (both on here).
    EXPECT_DOUBLE_EQ(rig.host.GetParameterDefaultValue(kSaturation), 1.0);
    EXPECT_DOUBLE_EQ(rig.host.GetParameterDefaultValue(kGroup), 1.0);
    // Changed after the adapters were built, which shows that the default is read from the
    // definition at each call and not copied at creation.
    rig.Def(6).boolDefault = 0;
    EXPECT_DOUBLE_EQ(rig.host.GetParameterDefaultValue(kSaturation), 0.0);

    EXPECT_EQ(rig.host.GetParameterValueName(kMode), NuString("Linear-phase"));
    // The From01 variants format the value passed in and not the current one; the current mode is
    // still "Linear-phase".
    EXPECT_EQ(rig.host.GetParameterValueNameFrom01(kMode, 1.0), NuString("Linear-phase FFT based"));
    EXPECT_EQ(rig.host.GetParameterValueName(kGain), NuString("0.000000"));
    EXPECT_EQ(rig.host.GetParameterValueNameFrom01(kAmount, 0.5), NuString("25.000000"));
    EXPECT_EQ(rig.host.GetParameterValueName(kOffset), NuString("3"));
    EXPECT_EQ(rig.host.GetParameterValueNameFrom01(kOffset, 0.0), NuString("-10"));
    EXPECT_EQ(rig.host.GetParameterValueName(kSaturation), NuString("On"));
    EXPECT_EQ(rig.host.GetParameterValueNameFrom01(kSaturation, 0.3), NuString("Off"));

    // Names match in any letter case but must match whole. Otherwise "linear-phase fft based"
    // could be taken for the shorter "Linear-phase".
    EXPECT_DOUBLE_EQ(rig.host.ParseParameterValueName(kMode, NuString("LINEAR-PHASE")), 0.5);
    EXPECT_DOUBLE_EQ(rig.host.ParseParameterValueName(kMode, NuString("linear-phase fft based")), 1.0);
    EXPECT_DOUBLE_EQ(rig.host.ParseParameterValueName(kAmount, NuString("25")), 0.5);
    // Parsing returns the position and not the number: 12 on -24..24 is 36 / 48 = 0.75. Spaces
    // around the number are ignored.
    EXPECT_DOUBLE_EQ(rig.host.ParseParameterValueName(kGain, NuString("12")), 0.75);
    EXPECT_DOUBLE_EQ(rig.host.ParseParameterValueName(kGain, NuString(" 12 ")), 0.75);
    EXPECT_DOUBLE_EQ(rig.host.ParseParameterValueName(kOffset, NuString("5")), 0.75);
    EXPECT_DOUBLE_EQ(rig.host.ParseParameterValueName(kSaturation, NuString("On")), 1.0);
    EXPECT_DOUBLE_EQ(rig.host.ParseParameterValueName(kSaturation, NuString("off")), 0.0);
    EXPECT_DOUBLE_EQ(rig.host.ParseParameterValueName(kSaturation, NuString("1")), 1.0);
    EXPECT_DOUBLE_EQ(rig.host.ParseParameterValueName(kGroup, NuString("OFF")), 0.0);
    // Texts that are no value of the parameter are no value, not 0.
    const struct {
        int32_t index;
        const char* text;
    } refused[] = {{kMode, "Linear"}, {kMode, ""},        {kGain, "abc"},  {kGain, "On"},
                   {kGain, "1e999"},  {kOffset, "5x"},    {kOffset, ""},   {kSaturation, "Maybe"},
                   {kSaturation, ""}, {kGroup, "Onward"}, {kAmount, "25 dB"}};
    for (const auto& r : refused)
        EXPECT_TRUE(std::isnan(rig.host.ParseParameterValueName(r.index, NuString(r.text))))
            << r.index << " \"" << r.text << "\"";

    // The format adds a plus sign, two decimals and a unit. Parsing then accepts that unit in any
    // letter case and with or without the space, but still refuses a different one such as Hz.
    rig.Def(1).format = NuString("{+0.2} dB");
    rig.Def(1).value = 3.5;
    EXPECT_EQ(rig.host.GetParameterValueName(kGain), NuString("+3.50 dB"));
    // The unit the format writes may follow the number.
    EXPECT_DOUBLE_EQ(rig.host.ParseParameterValueName(kGain, NuString("+12.00 dB")), 0.75);
    EXPECT_DOUBLE_EQ(rig.host.ParseParameterValueName(kGain, NuString("12db")), 0.75);
    EXPECT_TRUE(std::isnan(rig.host.ParseParameterValueName(kGain, NuString("12 Hz"))));
}

// A text function that shows tenths and reads "x" + number.
void TenthsText(NuString& result, NuPluginParameterDefinition& definition, const NuString& text) {
    // Empty text means display: the value is written out as tenths, so 1.2 becomes "12". Any other
    // text is parsed by dropping its first character and dividing by 10, and the result is stored
    // in the definition that was passed.
    if (text.IsEmpty()) {
        result = NuString::FromDouble(definition.value * 10.0, 0);
        return;
    }
    definition.value = text.SubString(1, text.GetLength() - 1).ToDouble() / 10.0;
}

TEST(ParameterAdapters, TextFunctionWorksOnCopiesExceptForDisplay) {
    AdapterRig rig;
    NuPluginParameterDefinition& gain = rig.Def(1);
    gain.textFunction = TenthsText;
    gain.value = 1.2;
    EXPECT_EQ(rig.host.GetParameterValueName(kGain), NuString("12"));
    // 1.0 stands for the maximum of 24, shown as 240 tenths.
    EXPECT_EQ(rig.host.GetParameterValueNameFrom01(kGain, 1.0), NuString("240"));
    // "x120" is read as 12, which lies at 36 / 48 = 0.75. The function stores that 12 in the
    // definition it is given, so it has to work on a copy; otherwise the live value would change
    // from 1.2 just by parsing.
    EXPECT_DOUBLE_EQ(rig.host.ParseParameterValueName(kGain, NuString("x120")), 0.75);
    EXPECT_DOUBLE_EQ(gain.value, 1.2);
}

TEST(ParameterAdapters, LoudSetsNotifySilentSetsDoNot) {
    AdapterRig rig;
    NuPluginInformation& info = rig.product.GetInformation();
    rig.host.SetParameter(kOffset, 0.9);
    // The product is told the definition index, 4 for the offset, and not host index 5.
    EXPECT_EQ(rig.product.changed, (std::vector<int32_t>{4}));
    EXPECT_EQ(info.flags2 & NuPluginInformation::kResetPending, NuPluginInformation::kResetPending);
    // Cleared so that the next check sees the gain writes alone.
    info.flags2 = 0;
    for (int i = 0; i < 5; ++i)
        rig.host.SetParameter(kGain, 0.1 * i);
    EXPECT_EQ(info.flags2 & NuPluginInformation::kResetPending, 0);  // gain does not reset
    // Six writes leave two entries, since repeated writes to one parameter share a single place in
    // the list. They are refreshed in the order in which they first arrived, the offset before the
    // gain.
    EXPECT_EQ(rig.host.GetUpdateListCount(), 2);
    rig.host.OnAutomationUpdateRequest();
    EXPECT_EQ(rig.map.refreshed, (std::vector<uint32_t>{4, 1}));

    rig.product.changed.clear();
    rig.map.refreshed.clear();
    // With true as the last argument the values are stored, 0.1 giving -10 + 0.1 * 20 = -8, but
    // there is no notification, no pending reset and no editor update.
    rig.Adapter(kOffset).SetValue(0, 0.1, true);
    rig.Adapter(kGroup).SetValue(0, 0.0, true);
    EXPECT_EQ(rig.Def(4).intValue, -8);
    EXPECT_EQ(rig.groupSwitch, 0);
    EXPECT_TRUE(rig.product.changed.empty());
    EXPECT_EQ(info.flags2, 0);
    EXPECT_EQ(rig.host.GetUpdateListCount(), 0);

    // A group switch changes which controls are shown, so the editor lays itself out again.
    rig.host.SetParameter(kGroup, 1.0);
    rig.host.OnAutomationUpdateRequest();
    EXPECT_EQ(rig.map.relayouts, 1);
}

TEST(ParameterAdapters, InterpolatingWritesLeaveTheTarget) {
    AdapterRig rig;
    NuAudioPlugin::AutomationAdapter& gain = rig.Adapter(kGain);
    EXPECT_TRUE(gain.IsInterpolated(0));
    EXPECT_FALSE(rig.Adapter(kAmount).IsInterpolated(0));
    EXPECT_FALSE(rig.Adapter(kMode).IsInterpolated(0));
    rig.host.SetParameter(kGain, 0.75);
    // Starting to interpolate copies the current value of 12 into interpolatedValue, so the ramp
    // begins where the sound is.
    gain.SetInterpolating(0, true);
    EXPECT_EQ(rig.Def(1).interpolatedValue, 12.0);
    // During interpolation a silent write moves interpolatedValue alone. The stored value stays at
    // 12 and GetValue keeps reporting 0.75, so the target survives the ramp.
    gain.SetValue(0, 0.5, true);
    EXPECT_EQ(rig.Def(1).interpolatedValue, 0.0);
    EXPECT_EQ(rig.Def(1).value, 12.0);
    EXPECT_DOUBLE_EQ(gain.GetValue(0), 0.75);
    gain.SetInterpolating(0, false);
    // Once interpolation is off, the same silent call writes the stored value again.
    gain.SetValue(0, 0.25, true);
    EXPECT_EQ(rig.Def(1).value, -12.0);
}

TEST(ParameterAdapters, RandomizeUsesTheDefinitionRandomiser) {
    AdapterRig rig;
    // A fixed random state makes the first draw predictable, so the exact result can be checked.
    NuSetRandomState(0);
    rig.Adapter(kAmount).Randomize(1.0);
    // 38/32767 on the square curve.
    const double r = 38.0 / 32767.0;
    EXPECT_DOUBLE_EQ(rig.Def(2).value, 100.0 * r * r);
    // Randomising updates the processing value as well, and does so without notifying the product.
    EXPECT_EQ(rig.Def(2).processingValue, rig.Def(2).value);
    EXPECT_TRUE(rig.product.changed.empty());

    // Not randomizable: untouched.
    const int32_t before = rig.Def(4).intValue;
    rig.Adapter(kOffset).Randomize(1.0);
    EXPECT_EQ(rig.Def(4).intValue, before);

    NuPluginParameterDefinition& gain = rig.Def(1);
    // An amount of 0.1 may move the gain by at most a tenth of its span of 48, or 4.8, from where
    // it was, and never out of its range. Many rounds let it drift far enough to meet the limits.
    for (int round = 0; round < 200; ++round) {
        const double previous = gain.value;
        rig.Adapter(kGain).Randomize(0.1);
        EXPECT_GE(gain.value, -24.0);
        EXPECT_LE(gain.value, 24.0);
        EXPECT_LE(std::abs(gain.value - previous), 0.1 * 48.0 + 1e-9);
    }
}

TEST(ParameterAdapters, DefinitionRandomiserKinds) {
    NuPluginParameterDefinition d = MakeFloat("F", "f", 0.0, 10.0, 0.0, 0, 0);
    // With this flag a random value is rounded to a whole number, so it must equal its own floor.
    d.flags2 = NuPluginParameterDefinition::kFlag2RoundRandom;
    for (int i = 0; i < 50; ++i) {
        ParameterBase::SetNormalizedValue(d, 1.0, false);
        EXPECT_EQ(d.value, std::floor(d.value));
    }
    NuPluginParameterDefinition e;
    e.kind = NuPluginParameterDefinition::kKindEnumeration;
    e.valueCount = 3;
    e.valueNames = kModeNames;
    for (int i = 0; i < 50; ++i) {
        ParameterBase::SetNormalizedValue(e, 1.0, true);
        EXPECT_GE(e.valueIndex, 0);
        EXPECT_LE(e.valueIndex, 2);
    }
    NuPluginParameterDefinition b;
    b.kind = NuPluginParameterDefinition::kKindOnOff;
    // 7 is neither on nor off, which makes it a marker: if it is still there, nothing was written.
    // From an amount of 0.5 the switch is drawn and holds 0 or 1.
    b.boolValue = 7;
    ParameterBase::SetNormalizedValue(b, 0.4, true);
    EXPECT_EQ(b.boolValue, 7);  // small amounts leave switches alone
    ParameterBase::SetNormalizedValue(b, 0.5, true);
    EXPECT_LE(b.boolValue, 1);
}

// A host-block rig over the real registry: the gain definition ramps.
class RampPlugin : public NuHostPathTestPlugin {
public:
    void Process(float** inputs, float** outputs, int32_t n) override {
        // Recorded before the base class processes, so each entry is what that sub-block starts
        // with. Both pointers must be set before the first block; RampRig's constructor does that.
        interpolated.push_back(definition->interpolatedValue);
        targets.push_back(adapter->GetValue(0));
        lengths.push_back(n);
        NuHostPathTestPlugin::Process(inputs, outputs, n);
        if (afterSubBlock)
            afterSubBlock(static_cast<int32_t>(lengths.size()) - 1);
    }
    // Runs between sub-blocks, where an edit from another thread may land.
    std::function<void(int32_t)> afterSubBlock;
    NuPluginParameterDefinition* definition = nullptr;
    NuAudioPlugin::AutomationAdapter* adapter = nullptr;
    std::vector<double> interpolated;
    std::vector<double> targets;
    std::vector<int32_t> lengths;
};

// The gain definition over the real registry (or, plain, the host-path
// fixture's own adapter, which keeps no value apart from the ramp's), after
// a first long block that only remembers the values.
struct RampRig {
    RampPlugin plugin;
    RecordingProduct product;
    NuHostBuffers buffers{2, 4096};

    explicit RampRig(bool plain = false) {
        // The definition is added in plain mode too, because RampPlugin reads it in every
        // sub-block whichever adapter is used.
        NuArray<NuPluginParameterDefinition>& table = product.GetInformation().parameters;
        NuPluginParameterDefinition gain = MakeFloat("Gain", "gain", 0.0, 1.0, 0.2, 0, 0);
        gain.flags |= NuPluginParameterDefinition::kFlagInterpolatable;
        table.Append(gain);
        if (plain) {
            plugin.adapter = plugin.AddInterpolatedParameter(0.2);
        } else {
            CreateParameterAdapters(plugin, product, nullptr);
            plugin.UpdateParameterIndices();
            uint32_t local = 0;
            plugin.adapter = plugin.FindAutomationAdapter(0, local);
        }
        // Points into the table, so nothing may be appended after this, as growing the array could
        // move the element.
        plugin.definition = &table[0];
        // Sub-blocks are at most 256 frames long while a ramp is running.
        plugin.interpolationBlockSetting = 256;
        plugin.Configure(44100.0, 1, true, 0, 0);
        // Gives the first ramp its starting value of 0.2. It must come last, once the adapter, the
        // definition and the block setting are in place.
        Block();
    }
    void Block() {
        buffers.Point(0, false);
        plugin.ProcessHostBuffers(buffers.inPointers, buffers.outPointers, 1000, true);
    }
    NuPluginParameterDefinition& Gain() { return product.GetInformation().parameters[0]; }
};

TEST(ParameterAdapters, FloatRampsAcrossSubBlocks) {
    RampRig rig;
    RampPlugin& plugin = rig.plugin;
    NuArray<NuPluginParameterDefinition>& table = rig.product.GetInformation().parameters;
    // The constructor's first block has already recorded entries, so the lists are emptied to make
    // index k mean sub-block k.
    plugin.lengths.clear();
    plugin.interpolated.clear();
    plugin.targets.clear();

    plugin.SetParameter(0, 0.8);
    rig.Block();
    // 1000 frames split into three sub-blocks of 256 and a remainder of 232.
    ASSERT_EQ(plugin.lengths, (std::vector<int32_t>{256, 256, 256, 232}));
    for (int k = 0; k < 4; ++k) {
        // The ramp covers 0.6 over 1000 frames, or 0.1536 per full sub-block: 0.2, 0.3536, 0.5072,
        // 0.6608. The range is 0 to 1, so the plain and the host value are the same number.
        EXPECT_NEAR(plugin.interpolated[k], 0.2 + k * 256.0 * 0.6 / 1000.0, 1e-12) << k;
        EXPECT_DOUBLE_EQ(plugin.targets[k], 0.8);
    }
    // The end of the block leaves the exact target and not the last step of the ramp, with the
    // interpolating flag cleared.
    EXPECT_DOUBLE_EQ(table[0].value, 0.8);
    EXPECT_EQ(table[0].flags & NuPluginParameterDefinition::kFlagInterpolating, 0);
    EXPECT_DOUBLE_EQ(plugin.GetParameter(0), 0.8);
}

// An edit during a host ramp wins, however it arrives: the panel storing
// into the definition, or a change through the adapter (the editor's own
// controls, a multiparameter); and over an adapter whose ramp writes the
// stored value itself (the band adapter's kind), where what each sub-block
// plays is the adapter's value.
TEST(ParameterAdapters, AnEditDuringARampIsKeptAndTheNextBlockStartsFromIt) {
    enum Edit { kPanelStore, kAdapterSet, kPlainAdapterSet };
    for (const Edit edit : {kPanelStore, kAdapterSet, kPlainAdapterSet}) {
        SCOPED_TRACE(edit);
        const bool plain = edit == kPlainAdapterSet;
        RampRig rig(plain);
        RampPlugin& plugin = rig.plugin;
        NuPluginParameterDefinition& gain = rig.Gain();
        // The plain adapter ramps its own stored value, so what was played is in targets. With a
        // definition behind the adapter, it is in interpolated.
        const std::vector<double>& played = plain ? plugin.targets : plugin.interpolated;

        plugin.adapter->SetValue(0, 0.8, false);  // the host's change
        plugin.afterSubBlock = [&](int32_t done) {
            // Acts once, after the second sub-block, while the ramp is halfway to 0.8.
            if (done != 1)
                return;
            if (edit == kPanelStore)
                gain.value = 0.35;
            else
                plugin.adapter->SetValue(0, 0.35, false);
        };
        plugin.interpolated.clear();
        plugin.targets.clear();
        plugin.lengths.clear();
        rig.Block();
        EXPECT_NEAR(plugin.adapter->GetValue(0), 0.35, 1e-12);
        ASSERT_EQ(played.size(), 4u);
        // The ramp ran up to the edit, after its second sub-block; every
        // sub-block after it plays the user's value.
        for (int32_t k = 0; k < 2; ++k)
            EXPECT_NEAR(played[size_t(k)], 0.2 + k * 256.0 * 0.6 / 1000.0, 1e-12) << k;
        // The edit takes effect at the very next sub-block and is not ramped towards.
        for (size_t k = 2; k < played.size(); ++k)
            EXPECT_DOUBLE_EQ(played[k], 0.35) << k;
        if (!plain) {
            EXPECT_DOUBLE_EQ(gain.value, 0.35);
            EXPECT_EQ(gain.flags & NuPluginParameterDefinition::kFlagInterpolating, 0);
        } else {
            // The cast is valid in plain mode only, where the adapter comes from the host-path
            // fixture itself.
            EXPECT_FALSE(static_cast<NuHostPathTestPlugin::Adapter*>(plugin.adapter)->interpolating);
        }

        // Nothing is left to ramp: the next block holds the edited value.
        plugin.afterSubBlock = nullptr;
        plugin.interpolated.clear();
        plugin.targets.clear();
        // Had the old target of 0.8 or a stale starting value been kept, this block would ramp
        // again and its sub-blocks would differ from 0.35.
        rig.Block();
        EXPECT_NEAR(plugin.adapter->GetValue(0), 0.35, 1e-12);
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(played.empty());
        for (double v : played)
            EXPECT_DOUBLE_EQ(v, 0.35);
    }
}

}  // namespace
