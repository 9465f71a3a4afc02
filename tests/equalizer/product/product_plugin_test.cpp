// The product object: its definitions and operations in every edition,
// created through its interface function; the parameter-change decisions,
// the set-up checks and the guards.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "core/exception.h"
#include "core/locale.h"
#include "equalizer/product/product_interface.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/parameters/parameter_special.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/plugin/test_edition.h"

namespace {

using nu_analysis_test::EditionName;
using nu_analysis_test::HeadlessEditor;
using nu_analysis_test::kEditions;

std::string Narrow(const NuString& s) {
    return NuToStdString(s);
}

// Selects which text function a row must have. kNoText requires a null textFunction; the other two
// fix how 0.1 is shown and how a typed "15" is read back.
enum TextKind { kNoText, kPercent, kTime };

// One row of the expected table. The range and default fields are compared for float rows and the
// count and index fields for enumeration rows, so the zeros other kinds carry there are fillers
// that no check reads.
struct ExpectedDefinition {
    const char* name;
    const char* key;
    int32_t kind;
    double minimum, maximum, defaultValue;
    uint8_t flags, flags2, flags3;
    const char* format;
    TextKind text;
    int32_t valueCount, defaultIndex;
};

// The full linear-phase table; the minimum-phase editions drop the first row.
const ExpectedDefinition kTable[] = {
    {"Mode", "mode", 3, 0, 0, 0, 0x22, 0, 0, "", kNoText, 3, 1},
    {"Dry/wet", "depth", 1, 0.0, 1.0, 1.0, 0x63, 0, 0, "", kPercent, 0, 0},
    {"Gain", "gain", 1, -24.0, 24.0, 0.0, 0x01, 0, 0x02, "{+0.2} dB", kNoText, 0, 0},
    {"Soft saturation", "SoftSaturation", 1, 0.0, 1.0, 0.0, 0x61, 0, 0, "", kPercent, 0, 0},
    {"Analyser", "", 5, 0, 0, 0, 0x80, 0x80, 0x01, "", kNoText, 0, 0},
    {"Smoothness", "smooth", 1, 0.0, 0.2, 0.05, 0x63, 0, 0, "", kPercent, 0, 0},
    {"Average length", "average", 1, 0.0, 5.0, 1.0, 0x61, 0, 0, "", kTime, 0, 0},
    {"RESERVED1", "slope", 1, 0.0, 6.0, 3.0, 0x65, 0, 0, "{+0.2} dB", kNoText, 0, 0},
    {"RESERVED2", "overlap", 1, 0.0, 0.8, 0.5, 0x65, 0, 0, "", kPercent, 0, 0},
    {"RESERVED3", "channelmode", 3, 0, 0, 0, 0x65, 0, 0, "", kNoText, 4, 2},
    {"RESERVED4", "analyzergain", 1, -24.0, 24.0, 0.0, 0x65, 0, 0, "{+0.2} dB", kNoText, 0, 0},
    {"RESERVED5", "psychoacousticsimulation", 4, 0, 0, 0, 0x65, 0, 0, "", kNoText, 0, 0},
};

// Runs each test once per edition and drives the product through operation codes, as a host would.
// The helpers hide how arguments and results are packed into slots and 64-bit integers.
class ProductEditionTest : public ::testing::TestWithParam<NuEdition> {
protected:
    // The interface function takes no edition argument, so the edition under test is handed over
    // through this global before Create runs.
    void SetUp() override { NuTestEdition() = GetParam(); }
    // Puts a fixed edition back, so that the last parameter does not leak into later tests of the
    // same binary.
    void TearDown() override { NuTestEdition() = NuEdition{6, false, false, false}; }

    // A product made the way the layer makes it.
    static NuPlugin* Create() {
        // Operation 7 with a null object creates a product and returns its address as an integer,
        // hence the casts back to a pointer below.
        NuPluginCallArguments arguments;
        const int64_t object = TonalignAudioEffectPluginInterface(nullptr, 7, &arguments);
        return reinterpret_cast<NuPlugin*>(static_cast<intptr_t>(object));
    }
    // Substitutes an empty argument record when the caller gives none, so the interface function
    // gets a record on every call made here, never a null pointer.
    static int64_t Call(NuPlugin* plugin, int64_t operation, NuPluginCallArguments* arguments = nullptr) {
        NuPluginCallArguments empty;
        return TonalignAudioEffectPluginInterface(plugin, operation, arguments != nullptr ? arguments : &empty);
    }
    // Operation 1 must answer 0. The pointer, and anything reached through it such as the
    // information record, is not to be used afterwards.
    static void Destroy(NuPlugin* plugin) { EXPECT_EQ(Call(plugin, 1), 0); }
    // The channel count travels by value but the rate by address. That address is of this
    // function's own parameter, so it is good for the duration of the call and no longer.
    static int64_t InitProcessing(NuPlugin* plugin, int32_t channels, double rate) {
        NuPluginCallArguments arguments;
        arguments.slots[0].SetValue(channels);
        arguments.slots[1].SetPointer(&rate);
        return Call(plugin, 100, &arguments);
    }
};

TEST_P(ProductEditionTest, DefinitionsFollowTheEditionsTable) {
    NuPlugin* plugin = Create();
    ASSERT_NE(plugin, nullptr);
    const int64_t info = Call(plugin, 2);
    // Operation 2 answers with the address of the product's information record. The table below is
    // a reference into that record, which is why Destroy comes at the very end.
    ASSERT_NE(info, 0);
    NuArray<NuPluginParameterDefinition>& table =
        reinterpret_cast<NuPluginInformation*>(static_cast<intptr_t>(info))->parameters;
    const bool linear = GetParam().linearPhase;
    // Shifts table rows to parameter indices. Without the Mode row everything moves down by one:
    // Gain, row 2, is index 2 in a linear-phase edition and index 1 in a minimum-phase one.
    const int32_t first = linear ? 0 : 1;
    ASSERT_EQ(table.GetCount(), linear ? 12 : 11);
    for (int32_t row = first; row < 12; ++row) {
        const ExpectedDefinition& e = kTable[row];
        NuPluginParameterDefinition& d = table[row - first];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(Narrow(d.name), e.name);
        EXPECT_EQ(Narrow(d.key), e.key);
        EXPECT_EQ(d.kind, e.kind);
        EXPECT_EQ(d.flags, e.flags);
        EXPECT_EQ(d.flags2, e.flags2);
        EXPECT_EQ(d.flags3, e.flags3);
        EXPECT_EQ(d.order, 0u);
        EXPECT_EQ(Narrow(d.format), e.format);
        // Searching backwards from position 0 can match nowhere else, so this is a test for the
        // prefix.
        EXPECT_EQ(Narrow(d.description).rfind("<name>", 0), 0u) << Narrow(d.description);
        if (e.kind == NuPluginParameterDefinition::kKindFloat) {
            EXPECT_EQ(d.minimum, e.minimum);
            EXPECT_EQ(d.maximum, e.maximum);
            EXPECT_EQ(d.defaultValue, e.defaultValue);
            EXPECT_EQ(d.value, e.defaultValue);
            EXPECT_EQ(d.processingValue, e.defaultValue);
        }
        if (e.kind == NuPluginParameterDefinition::kKindEnumeration) {
            EXPECT_EQ(d.valueCount, e.valueCount);
            EXPECT_EQ(d.defaultIndex, e.defaultIndex);
            EXPECT_EQ(d.valueIndex, e.defaultIndex);
        }
        if (e.kind == NuPluginParameterDefinition::kKindOnOff) {
            EXPECT_EQ(d.boolDefault, 0);
        }
        if (e.kind == NuPluginParameterDefinition::kKindGroup) {
            EXPECT_EQ(d.groupSwitch, nullptr);
        }
        // An assertion rather than an expectation, because the calls below go through this pointer
        // and must not be reached when it is null.
        ASSERT_EQ(d.textFunction != nullptr, e.text != kNoText);
        if (e.text != kNoText) {
            // Shown from the value; typed as percent or as milliseconds.
            NuPluginParameterDefinition probe = d;
            // The probe is a copy, so the value set here and the one parsed below leave the
            // product's own definition alone.
            probe.value = 0.1;
            NuString shown;
            probe.textFunction(shown, probe, NuString());
            // The time text is compared with what the global locale produces, so this checks that
            // the two agree and does not pin the format itself.
            EXPECT_EQ(Narrow(shown), e.text == kPercent ? "10.0%" : Narrow(NuGlobalLocale.TimeToText(0.1)));
            NuString ignored;
            probe.textFunction(ignored, probe, NuString("15"));
            // The typed text is written back into the probe's value: "15" becomes 15 / 100 = 0.15
            // as a percentage and 15 / 1000 = 0.015 as milliseconds.
            EXPECT_DOUBLE_EQ(probe.value, e.text == kPercent ? 0.15 : 0.015);
        }
    }
    if (linear) {
        const NuPluginParameterDefinition& mode = table[0];
        ASSERT_EQ(mode.valueCount, 3);
        EXPECT_STREQ(mode.valueNames[0], "Normal");
        EXPECT_STREQ(mode.valueNames[1], "Linear-phase");
        EXPECT_STREQ(mode.valueNames[2], "Linear-phase FFT based");
        EXPECT_EQ(Narrow(mode.description), "<name>Mode</name> defines equalizer type.");
    }
    // Row 9 of the full table, thus index 9 or 8. Its last value name is checked to catch a list
    // that is cut short or out of order.
    const NuPluginParameterDefinition& channelMode = table[9 - first];
    EXPECT_STREQ(channelMode.valueNames[3], "Left and right");
    EXPECT_EQ(Narrow(table[2 - first].description),
              "<name>Gain</name> defines output gain applied after the equalization.");

    // The band parameters follow as one ready-made adapter named "Bands".
    NuPluginInformation& information = *reinterpret_cast<NuPluginInformation*>(static_cast<intptr_t>(info));
    ASSERT_EQ(information.specialParameters.GetCount(), 1);
    EXPECT_EQ(information.specialParameters[0].kind, NuPluginSpecialParameter::kReadyMadeAdapter);
    EXPECT_EQ(Narrow(information.specialParameters[0].name), "Bands");
    EXPECT_EQ(information.specialParameters[0].order, 0u);
    auto* product = static_cast<TonalignAudioEffectPlugin*>(plugin);
    // The object must be the equalizer's own adapter and not a copy. The cast matters because a
    // base class can sit at a different address than the object that contains it.
    EXPECT_EQ(information.specialParameters[0].object,
              static_cast<NuAudioPlugin::AutomationAdapter*>(&product->GetEqualizer().GetAutomationAdapter()));
    EXPECT_EQ(product->GetEqualizer().GetBandCount(), GetParam().bandCount);
    // Both bits, 0x04 and 0x08, have to be set; the mask leaves the other flags unchecked.
    EXPECT_EQ(information.flags & 0x0C, 0x0C);
    Destroy(plugin);
}

TEST_P(ProductEditionTest, OperationCodesAnswerAsTheTableSays) {
    NuPlugin* plugin = Create();
    ASSERT_NE(plugin, nullptr);
    // On an existing product operation 7 creates nothing and answers with the product's own
    // address, unlike the call with a null object in Create.
    EXPECT_EQ(Call(plugin, 7), reinterpret_cast<intptr_t>(plugin));
    EXPECT_EQ(Call(plugin, 102), 1);
    EXPECT_EQ(Call(plugin, 20), -1);
    EXPECT_EQ(Call(plugin, 14), -1);
    EXPECT_EQ(Call(plugin, 106), 0);
    EXPECT_EQ(Call(plugin, 107), 0);
    {
        NuPluginCallArguments arguments;
        arguments.slots[0].SetValue(5);
        EXPECT_EQ(Call(plugin, 104, &arguments), 0);
    }
    // Codes below the range, in the gaps between the known ones and far above them must all get
    // the same refusal.
    for (int64_t code : {-1, 8, 9, 10, 16, 17, 50, 99, 108, 200, 1 << 20})
        EXPECT_EQ(Call(plugin, code), -1) << code;
    // Missing arguments are refused rather than read.
    EXPECT_EQ(Call(plugin, 100), -1);
    // Both set-up calls receive the empty record from Call, so the refusal depends on the slots
    // being unset and not on a null record.
    EXPECT_EQ(Call(plugin, 101), -1);

    // The set-up has to succeed before the rest can mean anything: Reset has no effect until a
    // sample rate is known.
    ASSERT_EQ(InitProcessing(plugin, 2, 48000.0), 0);
    const int32_t latency = GetParam().linearPhase ? kNuEqualizerLatency : 0;
    EXPECT_EQ(Call(plugin, 103), latency);
    auto* product = static_cast<TonalignAudioEffectPlugin*>(plugin);
    if (GetParam().linearPhase) {
        for (int32_t mode : {0, 1, 2}) {
            // Writing the index alone does not announce the change. Operation 4, with parameter
            // index 0 for Mode in its slot, makes the equalizer take the new mode before the call
            // returns.
            product->Definition(kProductParameterMode).valueIndex = mode;
            NuPluginCallArguments arguments;
            arguments.slots[0].SetValue(0);
            EXPECT_EQ(Call(plugin, 4, &arguments), 0);  // reset on change
            EXPECT_EQ(product->GetEqualizer().GetMode(), mode);
            // The latency is the same in all three modes, so switching between them leaves the
            // delay a host compensates for unchanged.
            EXPECT_EQ(Call(plugin, 103), kNuEqualizerLatency) << mode;
        }
    }

    // Three running sections: a tail of four kilo-samples.
    NuPullPointList<BandPoint>& bands = product->GetEqualizer().GetBands();
    // Sets every band explicitly, since the defaults already have one band enabled and a shelf at
    // band 0. What remains is exactly three peaks of 6 dB.
    for (int32_t b = 0; b < bands.GetCount(); ++b) {
        bands[b].enabled = b < 3 ? 1 : 0;
        bands[b].type = FilterType::Peak;
        bands[b].gain = 6.0;
    }
    // Changes written straight into the bands are built into sections by Reset, so the count and
    // the tail are read after it.
    product->Reset();
    EXPECT_EQ(product->GetEqualizer().GetSectionCount(), 3);
    EXPECT_EQ(Call(plugin, 105), 4096);
    Destroy(plugin);
}

TEST_P(ProductEditionTest, ParameterChangesRunTheAnalysisUpdateAsDecided) {
    auto product = std::make_unique<TonalignAudioEffectPlugin>(GetParam());
    HeadlessEditor editor;
    product->InitProcessing(2, 48000.0);
    product->AttachEditor(&editor);
    const bool linear = GetParam().linearPhase;
    const int32_t count = product->GetInformation().parameters.GetCount();
    // Runs one step past both ends, so that -1 and the count itself are shown to be ignored like
    // the equalizer's own parameters.
    for (int32_t index = -1; index <= count; ++index) {
        SCOPED_TRACE(index);
        // The channel mode reaches its applied copy only with a rebuild.
        product->analyser.settings.channelMode = kAnalyzerChannelLeft;
        // The setting and its applied copy are made to differ in every round. A rebuild leaves
        // Left and anything less leaves Mix; without this line the first rebuild would make the
        // later rounds look rebuilt too.
        product->analyser.channelModeApplied = kAnalyzerChannelMix;
        const int32_t before = editor.applied;
        product->OnParameterChanged(index);
        // Mode, dry/wet, gain and soft saturation do not concern the analyser: indices 0 to 3 with
        // the Mode row, 0 to 2 without it. Out-of-range indices fall in the same group.
        const bool equalizerOwn = index < (linear ? 4 : 3) || index >= count;
        // The two parameters that need a rebuild are rows 6 and 8, the average length and
        // "overlap". The rest of the analyser group updates the editor without one.
        const bool rebuild = index == (linear ? 6 : 5) || index == (linear ? 8 : 7);
        EXPECT_EQ(editor.applied - before, equalizerOwn ? 0 : 1);
        EXPECT_EQ(product->analyser.channelModeApplied, rebuild ? kAnalyzerChannelLeft : kAnalyzerChannelMix);
    }
    // The editor is declared after the product and so is destroyed first. Detaching it keeps the
    // product from holding a pointer to a dead editor during its own destruction.
    product->AttachEditor(nullptr);
}

TEST_P(ProductEditionTest, AnAnalyserChangeOnTheAudioThreadWaitsForTheNextUpdate) {
    auto product = std::make_unique<TonalignAudioEffectPlugin>(GetParam());
    HeadlessEditor editor;
    product->InitProcessing(2, 48000.0);
    product->Reset();
    product->AttachEditor(&editor);
    const int32_t average = product->ParameterIndex(kProductParameterAverageLength);
    const int32_t before = editor.applied;
    // Makes the postponed rebuild visible: the applied copy takes this value when the update
    // finally runs.
    product->analyser.settings.channelMode = kAnalyzerChannelLeft;
    std::thread audio([&] {
        std::vector<float> a(64, 0.0f), b(64, 0.0f), c(64), d(64);
        float* inputs[8] = {a.data(), b.data()};
        float* outputs[8] = {c.data(), d.data()};
        // Processing a block marks this thread as the audio thread. The change that follows on it
        // must then be recorded and not carried out.
        product->Process(nullptr, inputs, outputs, 64);
        product->OnParameterChanged(average);
    });
    audio.join();
    EXPECT_EQ(editor.applied, before);
    // The average length calls for a rebuild, and a waiting rebuild is recorded as 2.
    // ProcessUpdate carries it out and sets the record back to 0.
    EXPECT_EQ(product->pendingAnalysisUpdate.load(), 2);
    product->ProcessUpdate();
    EXPECT_EQ(editor.applied, before + 1);
    EXPECT_EQ(product->analyser.channelModeApplied, kAnalyzerChannelLeft);
    EXPECT_EQ(product->pendingAnalysisUpdate.load(), 0);
    // On any other thread it runs at once.
    product->OnParameterChanged(average);
    EXPECT_EQ(editor.applied, before + 2);
    // A host thread that has not processed yet, inside the host's
    // processing call (where a VST 3 host delivers its changes): it waits too.
    std::thread host([&] {
        // The scope alone marks the thread as processing, with no call to Process, so the decision
        // cannot rest on having seen the thread in Process before.
        ParameterSpecialMainBase::ProcessingThreadScope processing;
        product->OnParameterChanged(average);
    });
    host.join();
    EXPECT_EQ(editor.applied, before + 2);
    EXPECT_EQ(product->pendingAnalysisUpdate.load(), 2);
    product->ProcessUpdate();
    EXPECT_EQ(editor.applied, before + 3);
    product->AttachEditor(nullptr);
}

TEST_P(ProductEditionTest, BadSetUpsAreRefusedAndKeepThePreviousOne) {
    TonalignAudioEffectPlugin product(GetParam());
    product.InitProcessing(2, 44100.0);
    struct Case {
        int32_t channels;
        double rate;
    };
    // One fault per case. NAN needs its own case because every ordered comparison with it is
    // false, so a plain "not above zero" test would let it through.
    const Case cases[] = {{0, 48000.0},  {9, 48000.0}, {-1, 48000.0}, {2, 0.0},
                          {2, -44100.0}, {2, NAN},     {2, INFINITY}, {1 << 30, 48000.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        // Caught by hand instead of with EXPECT_THROW, so that the message can be checked as well
        // as the type.
        try {
            product.InitProcessing(c.channels, c.rate);
            ADD_FAILURE() << "accepted " << c.rate;
        } catch (const NuException& e) {
            EXPECT_EQ(Narrow(e.GetMessageText()), "Invalid processing set-up.");
        }
        // The set-up made before the loop, 2 channels at 44100 Hz, must survive each refusal
        // whole; a half-applied one would show in one of these three.
        EXPECT_EQ(product.GetChannelCount(), 2);
        EXPECT_EQ(product.GetSampleRate(), 44100.0);
        EXPECT_EQ(product.GetInformation().outputChannelCount, 2);
    }
    // Above the highest rate served the crossfades would be cut short.
    for (double rate : {768001.0, 1536000.0, 1e9}) {
        // The limit itself is allowed: 768001 is refused here while 768000 is accepted at the end
        // of the test.
        SCOPED_TRACE(rate);
        try {
            product.InitProcessing(2, rate);
            ADD_FAILURE() << "accepted " << rate;
        } catch (const NuException& e) {
            EXPECT_EQ(Narrow(e.GetMessageText()), "Sample rates above 768000 Hz are not supported.");
        }
        EXPECT_EQ(product.GetSampleRate(), 44100.0);
        // The equalizer keeps its own copy of the rate, which must not run ahead of the product's
        // when a set-up is refused.
        EXPECT_EQ(product.GetEqualizer().GetSampleRate(), 44100.0);
    }
    // After all the refusals the product still takes valid set-ups, growing to the full 8 channels
    // and shrinking to 1.
    EXPECT_EQ(product.InitProcessing(8, 96000.0), 0);
    EXPECT_EQ(product.GetChannelCount(), 8);
    EXPECT_EQ(product.InitProcessing(1, 22050.0), 0);
    EXPECT_EQ(product.GetChannelCount(), 1);
    EXPECT_EQ(product.InitProcessing(2, 768000.0), 0);
    EXPECT_EQ(product.GetSampleRate(), 768000.0);
}

TEST_P(ProductEditionTest, ResetEqualizerRestoresTheDefaultBands) {
    TonalignAudioEffectPlugin product(GetParam());
    product.InitProcessing(2, 48000.0);
    product.Reset();
    // The section count of the untouched defaults, against which the restored state is compared at
    // the end.
    const int32_t sections = product.GetEqualizer().GetSectionCount();
    NuPullPointList<BandPoint>& bands = product.GetEqualizer().GetBands();
    for (int32_t b = 0; b < bands.GetCount(); ++b) {
        bands[b].enabled = 1;
        bands[b].gain = 5.0;
        bands[b].type = FilterType::Peak;
    }
    product.Reset();
    EXPECT_GT(product.GetEqualizer().GetSectionCount(), sections);
    // No Reset follows this call, so it has to rebuild the sections itself for the last count to
    // match.
    product.OnResetEqualizer();
    for (int32_t b = 0; b < bands.GetCount(); ++b) {
        // By default the middle band alone is enabled: with 6 bands that is 6 / 2 = 3, the fourth.
        EXPECT_EQ(bands[b].enabled, b == GetParam().bandCount / 2 ? 1 : 0) << b;
        EXPECT_EQ(bands[b].gain, 0.0) << b;
    }
    // The loop above made band 0 a peak, so finding a low shelf shows that types are restored
    // along with gains and switches.
    EXPECT_EQ(bands[0].type, FilterType::LowShelf);
    EXPECT_EQ(product.GetEqualizer().GetSectionCount(), sections);
}

// A product that was never set up has rate 0. Reset must leave it so, with no latency stored,
// instead of designing filters for a rate it does not have.
TEST_P(ProductEditionTest, ResetBeforeASampleRateDoesNothing) {
    TonalignAudioEffectPlugin product(GetParam());
    product.Reset();
    EXPECT_EQ(product.GetEqualizer().GetSampleRate(), 0.0);
    EXPECT_EQ(product.storedLatency, 0);
}

INSTANTIATE_TEST_SUITE_P(Editions, ProductEditionTest, ::testing::ValuesIn(kEditions),
                         [](const ::testing::TestParamInfo<NuEdition>& info) { return EditionName(info.param); });

// The codes that may come with a null object are 0 and 7. They differ in what they need: 7 creates
// from an empty record, as Create relies on, while 0 refuses one.
TEST(ProductInterfaceTest, OnlyCreationAndConnectionMayComeWithoutAnObject) {
    NuPluginCallArguments arguments;
    for (int64_t code : {1, 2, 100, 101, 103})
        EXPECT_EQ(TonalignAudioEffectPluginInterface(nullptr, code, &arguments), -1) << code;
    // A connection without its arguments makes no product that stays behind.
    EXPECT_EQ(TonalignAudioEffectPluginInterface(nullptr, 0, &arguments), -1);
}

TEST(ProductInterfaceTest, TheLayersHostConnectsANewProduct) {
    NuAudioEffectPluginHost* host = nullptr;
    ASSERT_EQ(NuAudioEffectPluginHost::Create(nullptr, NuString("Tonalign"), &TonalignAudioEffectPluginInterface, &host), 0);
    ASSERT_NE(host, nullptr);
    // The host hands back an untyped object, so the dynamic cast checks that the product behind it
    // really is this class.
    EXPECT_NE(dynamic_cast<TonalignAudioEffectPlugin*>(static_cast<NuPlugin*>(host->GetObject())), nullptr);
    host->Release();
    delete host;
}

// The scope counts and does not merely set a flag: nested scopes add up, and processing stays
// silent until the outermost one has ended.
TEST(ProductGuardTest, ProcessingDisabledScopeSilencesAndAlwaysEnds) {
    TonalignAudioEffectPlugin product(kEditions[0]);
    product.InitProcessing(2, 48000.0);
    product.Reset();
    // The outputs start at 1 and the inputs are not silent, so zeros afterwards can come only from
    // Process clearing the buffers.
    std::vector<float> a(128, 0.25f), b(128, 0.25f), c(128, 1.0f), d(128, 1.0f);
    float* inputs[8] = {a.data(), b.data()};
    float* outputs[8] = {c.data(), d.data()};
    try {
        TonalignAudioEffectPlugin::ProcessingDisabledScope outer(product);
        {
            TonalignAudioEffectPlugin::ProcessingDisabledScope inner(product);
            EXPECT_EQ(product.GetInformation().processingDisabled, 2);
        }
        EXPECT_EQ(product.GetInformation().processingDisabled, 1);
        // The inner scope has ended but the count is still 1, which must be enough to silence the
        // block.
        product.Process(nullptr, inputs, outputs, 128);
        for (int32_t i = 0; i < 128; ++i)
            ASSERT_EQ(c[static_cast<size_t>(i)], 0.0f);
        // Leaves the outer scope by stack unwinding, to show that its destructor brings the count
        // back to 0 on this path too.
        throw NuException(NuString("thrown inside"));
    } catch (const NuException&) {
    }
    EXPECT_EQ(product.GetInformation().processingDisabled, 0);

    // A held lock is released by the scope's end.
    product.GetProductMutex().Lock(kNuWaitForever);
    { TonalignAudioEffectPlugin::ProcessingDisabledScope scope(product, &product.GetProductMutex()); }
    std::atomic<bool> taken{false};
    // Tried from a second thread, because a recursive mutex would let the thread that holds it
    // lock it again and so prove nothing.
    std::thread other([&] {
        if (product.GetProductMutex().Lock(kNuWaitForever) == 0) {
            taken = true;
            product.GetProductMutex().Unlock();
        }
    });
    other.join();
    EXPECT_TRUE(taken.load());
}

TEST(ProductGuardTest, ProductLockThrowsWhenTheMutexIsBusy) {
    TonalignAudioEffectPlugin product(kEditions[3]);
    // A two-way handshake: the test goes on once the mutex is held, and the owner lets go once the
    // busy attempt is over.
    std::atomic<bool> held{false}, release{false};
    std::thread owner([&] {
        product.GetProductMutex().Lock(kNuWaitForever);
        held = true;
        while (!release.load())
            std::this_thread::yield();
        product.GetProductMutex().Unlock();
    });
    while (!held.load())
        std::this_thread::yield();
    try {
        // A timeout of 0 means no waiting, so the constructor must throw at once while the owner
        // still holds the mutex.
        TonalignAudioEffectPlugin::ProductLock lock(product, 0);
        ADD_FAILURE() << "locked a busy mutex";
    } catch (const NuException& e) {
        EXPECT_EQ(Narrow(e.GetMessageText()), "Could not acquire mutex.");
    }
    release = true;
    // The join guarantees that the mutex is free before the next lock, which also has a timeout of
    // 0 and would throw if it came too early.
    owner.join();
    TonalignAudioEffectPlugin::ProductLock lock(product, 0);
    EXPECT_EQ(&lock.GetProduct(), &product);
}

}  // namespace
