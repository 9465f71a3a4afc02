/*
 * Tests the adapters that present a signal generator's fields to a host as parameters between 0
 * and 1. The first tests use an adapter alone on a GeneratorRig and compare its values, names and
 * parsed texts with the generator's fields. The tests with a host register several adapters
 * through AddToHost, which gives them consecutive parameter numbers. There an edit goes from the
 * editor through the connected adapter to the host and ends in the recorder's sent list, while a
 * value from the host goes into the generator first and reaches the editor on an update request.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/event_processor.h"
#include "core/global_objects.h"
#include "parameter_fixture.h"
#include "plugin/parameters/parameter_signal_generator.h"
#include "ui/controls/tracker.h"
#include "ui/graphs/signal_generator_editor.h"
#include "ui/values/value_formats.h"

namespace {

using Common = ParameterSignalGeneratorCommon;
using MainAdapter = ParameterSignalGeneratorT<Common>;
using StepAdapter = ParameterSignalGeneratorStepSequencerT<Common>;
using TypeAdapter = ParameterSignalGeneratorStepSequencerTypesT<Common>;
using TransformAdapter = ParameterSignalGeneratorTransformationsT<Common>;
using ShapeHarmonicsAdapter = ParameterSignalGeneratorShapeHarmonicsT<Common>;
using HarmonicsAdapter = ParameterSignalGeneratorHarmonicsT<Common>;

std::string S(const NuString& text) { return NuToStdString(text); }

// The adapters edit the generator through the editor in the holder, in
// the host's parameter numbering (in the order given).
void AddToHost(NuAudioPlugin& host, RecordingProduct& product, NuSignalGenerator& generator,
               NuSpecialParameterEditor** holder, const std::vector<Common*>& adapters) {
    // The adapters get the address of the holder, not the editor itself, so they notice when the
    // editor is replaced or gone.
    for (Common* a : adapters) {
        a->plugin = &product;
        a->object = &generator;
        a->editorHolder = holder;
        a->owner = &host;
        host.AddAutomationAdapter(a);
    }
    // Numbers are given out once all adapters are in, each range starting where the previous one
    // ends. After 32 steps, 32 types and 4 transformations, the harmonics begin at 68.
    host.UpdateParameterIndices();
}

// Adapters made here have no host and no editor holder, so these tests see just the mapping
// between parameter and field. The entry name "LFO" is what the group names are built from.
struct GeneratorRig {
    RecordingProduct product;
    NuSignalGenerator generator;

    template <class A>
    std::unique_ptr<A> Make() {
        auto adapter = std::make_unique<A>();
        adapter->plugin = &product;
        adapter->object = &generator;
        adapter->entryName = NuString("LFO");
        return adapter;
    }
};

TEST(SignalGeneratorParameters, CountsNamesAndGroups) {
    GeneratorRig rig;
    struct Case {
        std::unique_ptr<Common> adapter;
        int32_t count;
        const char* name;
        const char* first;
        const char* last;
    };
    // A case owns its adapter and can only be moved. push_back moves each temporary in, where one
    // braced list of all cases would need copies.
    std::vector<Case> cases;
    cases.push_back({rig.Make<MainAdapter>(), 4, "LFO", "Shape", "Smoothness"});
    cases.push_back({rig.Make<StepAdapter>(), 32, "LFO - Step sequencer", "Value 1", "Value 32"});
    cases.push_back({rig.Make<TypeAdapter>(), 32, "LFO - Step sequencer", "Shape 1", "Shape 32"});
    cases.push_back({rig.Make<TransformAdapter>(), 4, "LFO - Transformations", "Phase", "Halve"});
    cases.push_back({rig.Make<ShapeHarmonicsAdapter>(), 14, "LFO - Shape harmonics", "Level 1", "Phase 7"});
    // 138 is 10 generator settings plus a level and a phase for each of 64 harmonics. The 14 shape
    // harmonics above are 7 such pairs.
    cases.push_back(
        {rig.Make<HarmonicsAdapter>(), 138, "LFO", "Generator - Harmonicity", "Harmonics - Phase 64"});
    for (Case& k : cases) {
        SCOPED_TRACE(k.first);
        Common& a = *k.adapter;
        EXPECT_EQ(a.GetNumberOfParameters(), k.count);
        EXPECT_EQ(S(a.GetName()), k.name);
        EXPECT_EQ(S(a.GetParameterName(0)), k.first);
        EXPECT_EQ(S(a.GetParameterName(k.count - 1)), k.last);
        // Outside the class: 0, empty texts, and a write that only notifies.
        const uint32_t outside = static_cast<uint32_t>(k.count);
        EXPECT_EQ(a.GetValue(outside), 0.0);
        EXPECT_EQ(S(a.GetParameterName(outside)), "");
        EXPECT_EQ(S(a.GetValueName(outside)), "");
        EXPECT_EQ(S(a.GetValueNameFrom01(outside, 0.5)), "");
        EXPECT_EQ(a.ParseValueName(outside, NuString("50")), 0.0);
        // The product is shared by all cases, so notifications of earlier ones have to go before
        // the list is compared.
        rig.product.changed.clear();
        a.SetValue(outside, 0.5, false);
        EXPECT_EQ(rig.product.changed, std::vector<int32_t>{-1});
        // These answers are the same for each adapter class, even for the step types, which hold
        // whole numbers.
        EXPECT_TRUE(a.IsInterpolated(0));
        EXPECT_EQ(a.GetType(0), 1);
        EXPECT_EQ(a.GetDefaultValue(0), 0.5);
        EXPECT_EQ(S(a.GetUnitsName(0)), "");
    }
}

TEST(SignalGeneratorParameters, MainSettings) {
    GeneratorRig rig;
    // Writes rebuild the table, which keeps the morph only with a sample.
    rig.generator.CustomSamplePresent = 1;
    auto a = rig.Make<MainAdapter>();
    // The shape covers 0 to 15, so 0.5 becomes 7.5. Typed texts are read in that same scale, and
    // "7.5" parses to 7.5 / 15 = 0.5.
    a->SetValue(0, 0.5, true);
    EXPECT_EQ(rig.generator.ShapePosition, 7.5);
    EXPECT_EQ(a->GetValue(0), 0.5);
    EXPECT_EQ(S(a->GetValueName(0)), S(NuFormatSignalGeneratorShape(7.5)));
    EXPECT_NE(S(a->GetValueName(0)).find(", "), std::string::npos);  // two neighbouring shapes
    EXPECT_EQ(a->ParseValueName(0, NuString("7.5")), 0.5);
    a->SetValue(1, 0.25, false);
    a->SetValue(2, 0.125, false);
    a->SetValue(3, 1.0, false);
    EXPECT_EQ(rig.generator.CustomDepth, 0.25);
    EXPECT_EQ(rig.generator.StepDepth, 0.125);
    EXPECT_EQ(rig.generator.Smoothness, 1.0);
    EXPECT_EQ(S(a->GetValueName(1)), "25.0%");
    EXPECT_EQ(S(a->GetValueNameFrom01(3, 0.005)), S(NuFormatPercents(0.005)));
    // A plain number is taken as a percentage, with or without the sign: "40" gives 0.4.
    EXPECT_DOUBLE_EQ(a->ParseValueName(1, NuString("40")), 0.4);
    // No number, a non-finite or a hexadecimal text reads 0.
    for (const char* text : {"abc", "nan", "inf", "0x10", "1e999"})
        EXPECT_EQ(a->ParseValueName(2, NuString(text)), 0.0) << text;
}

TEST(SignalGeneratorParameters, BipolarAndUnipolarFields) {
    GeneratorRig rig;
    auto steps = rig.Make<StepAdapter>();
    // A bipolar field runs from -1 to 1 and is stored as 2 * v - 1: -1 reads as 0, and writing
    // 0.75 stores 0.5. Texts show the field, not the parameter, so "50" parses to (0.5 + 1) / 2 =
    // 0.75.
    rig.generator.StepValues[3] = -1.0f;
    EXPECT_EQ(steps->GetValue(3), 0.0);
    EXPECT_EQ(S(steps->GetValueName(3)), S(NuFormatPercents(-1.0)));
    steps->SetValue(3, 0.75, false);
    EXPECT_EQ(rig.generator.StepValues[3], 0.5f);
    EXPECT_EQ(S(steps->GetValueNameFrom01(0, 0.75)), "50.0%");
    EXPECT_DOUBLE_EQ(steps->ParseValueName(0, NuString("50")), 0.75);

    auto transforms = rig.Make<TransformAdapter>();
    transforms->SetValue(2, 0.25, false);
    EXPECT_EQ(rig.generator.Operations.FullSkew, -0.5);
    EXPECT_EQ(transforms->GetValue(2), 0.25);
    EXPECT_DOUBLE_EQ(transforms->ParseValueName(3, NuString("-50")), 0.25);

    auto shapes = rig.Make<ShapeHarmonicsAdapter>();
    EXPECT_DOUBLE_EQ(shapes->ParseValueName(1, NuString("50")), 0.5);   // phase
    EXPECT_DOUBLE_EQ(shapes->ParseValueName(0, NuString("50")), 0.75);  // level
    // Levels have even and phases odd indices, and half the index, rounded down, is the harmonic:
    // 4 and 5 both reach entry 2.
    shapes->SetValue(4, 0.1, false);
    shapes->SetValue(5, 0.1, false);
    // The value passes through single precision on its way into the field. 0.1f widened to double
    // is not 0.1, so the expected side needs the same casts for an exact comparison.
    EXPECT_EQ(rig.generator.Operations.HarmonicAmounts[2], static_cast<double>(static_cast<float>(2 * 0.1 - 1)));
    EXPECT_EQ(rig.generator.Operations.HarmonicPhases[2], static_cast<double>(0.1f));

    auto harmonics = rig.Make<HarmonicsAdapter>();
    harmonics->SetValue(1, 0.25, false);   // slope, bipolar
    harmonics->SetValue(6, 0.25, false);   // noise, unipolar
    // The ten settings take 0 to 9. After them, harmonic n (from 0) has its level at 10 + 2n and
    // its phase at 11 + 2n, so 137 is the phase of entry 63.
    harmonics->SetValue(10, 0.5, false);   // level 1
    harmonics->SetValue(137, 0.3, false);  // phase 64
    EXPECT_EQ(rig.generator.Harmonics.Slope, -0.5);
    EXPECT_EQ(rig.generator.Harmonics.Noise, 0.25);
    EXPECT_EQ(rig.generator.Harmonics.Magnitudes[0], 0.5f);
    EXPECT_EQ(rig.generator.Harmonics.Phases[63], 0.3f);
    EXPECT_EQ(S(harmonics->GetParameterName(11)), "Harmonics - Phase 1");
    EXPECT_EQ(S(harmonics->GetValueNameFrom01(1, 0.25)), "-50.0%");
    EXPECT_EQ(S(harmonics->GetValueNameFrom01(6, 0.25)), "25.0%");
    // The scale depends on the index: harmonicity at 0 is bipolar and reads "50" as 0.75, while
    // the level at 12 is unipolar and reads it as 0.5.
    EXPECT_DOUBLE_EQ(harmonics->ParseValueName(0, NuString("50")), 0.75);
    EXPECT_DOUBLE_EQ(harmonics->ParseValueName(12, NuString("50")), 0.5);
}

TEST(SignalGeneratorParameters, StepTypes) {
    GeneratorRig rig;
    auto types = rig.Make<TypeAdapter>();
    types->SetValue(0, 0.5, false);  // 18.5 rounds up
    // There are 38 types, 0 to 37, so 0.5 * 37 = 18.5 is stored as 19. It reads back as 19 / 37 =
    // 0.514, which means a written value need not return unchanged.
    EXPECT_EQ(rig.generator.StepTypes[0], 19);
    EXPECT_DOUBLE_EQ(types->GetValue(0), 19.0 / 37.0);
    EXPECT_EQ(S(types->GetValueName(0)), S(NuSignalGeneratorStepShapeName(19)));
    // A type written elsewhere beyond the table reads as it is, named as 37.
    rig.generator.StepTypes[1] = 40;
    // Reading does not clamp: type 40 gives about 1.08, above the usual upper end. Only the name
    // lookup is held at 37.
    EXPECT_DOUBLE_EQ(types->GetValue(1), 40.0 / 37.0);
    EXPECT_EQ(S(types->GetValueName(1)), S(NuSignalGeneratorStepShapeName(37)));
    EXPECT_EQ(S(types->GetValueNameFrom01(1, 1.0)), S(NuSignalGeneratorStepShapeName(37)));
    EXPECT_EQ(S(types->GetValueNameFrom01(1, 3.0 / 37.0)), S(NuSignalGeneratorStepShapeName(3)));
    // Texts are numbers, never names; the result stays inside 0..1.
    EXPECT_DOUBLE_EQ(types->ParseValueName(0, NuString("3")), 3.0 / 37.0);
    EXPECT_EQ(types->ParseValueName(0, NuString("99")), 1.0);
    EXPECT_EQ(types->ParseValueName(0, NuString("-4")), 0.0);
    EXPECT_EQ(types->ParseValueName(0, NuString("Ramp up")), 0.0);
}

TEST(SignalGeneratorParameters, MainRandomizationFromAKnownState) {
    GeneratorRig rig;
    auto a = rig.Make<MainAdapter>();
    rig.generator.Smoothness = 0.375;
    rig.generator.ShapePosition = 7.5;
    NuSetRandomState(12345);
    a->Randomize(1.0);
    // The same three draws, made again from the same state.
    NuSetRandomState(12345);
    // The draws belong to shape, morph and step amount, in this order. The second is not compared,
    // but it has to be made so that r3 is the third number of the sequence.
    const double r1 = NuRandom() / 32767.0;
    const double r2 = NuRandom() / 32767.0;
    const double r3 = NuRandom() / 32767.0;
    // The inner 0.5 is the starting position, 7.5 / 15. The draw moves it by up to 1 either way,
    // and the sum is cut to 0..1 before it is scaled back to 15.
    EXPECT_DOUBLE_EQ(rig.generator.ShapePosition, std::fmax(0.0, std::fmin((r1 - 0.5) * 2.0 + 0.5, 1.0)) * 15.0);
    // Without a custom sample the recomputed table drops the morph again.
    EXPECT_EQ(rig.generator.CustomDepth, 0.0);
    (void)r2;
    // The twentieth power makes large amounts rare: r3 has to exceed about 0.966 for a result
    // above 0.5.
    EXPECT_EQ(rig.generator.StepDepth, std::pow(r3, 20.0));
    EXPECT_EQ(rig.generator.Smoothness, 0.375);
    EXPECT_EQ(rig.product.changed, std::vector<int32_t>{-1});
}

TEST(SignalGeneratorParameters, EditorEventsSendTheirParameters) {
    NuAudioPlugin host;
    RecordingHostAdapter recorder;
    host.SetHostAdapter(&recorder);
    RecordingProduct product;
    NuSignalGenerator generator;
    struct Editor : NuSpecialParameterEditor {
        void ConnectChanges(ChangeListener* l) override { listeners.push_back(l); }
        void DisconnectChanges(ChangeListener*) override { listeners.clear(); }
        void Actualize() override {}
        bool HasPart(int32_t) override { return true; }
        void LayoutPart(int32_t) override {}
        std::vector<ChangeListener*> listeners;
    } editor;
    NuSpecialParameterEditor* holder = &editor;
    auto* steps = new StepAdapter();
    auto* types = new TypeAdapter();
    auto* transforms = new TransformAdapter();
    auto* harmonics = new HarmonicsAdapter();
    AddToHost(host, product, generator, &holder, {steps, types, transforms, harmonics});
    // Clears the log, connects the adapter and raises the event at the listeners directly, then
    // returns the parameter numbers sent. The transformations and the harmonics are each raised
    // twice, and each number is still expected once, so connecting again must not leave a second
    // listener behind.
    auto raise = [&](Common* a, int32_t event, int32_t index) {
        recorder.sent.clear();
        a->ConnectEvents();
        for (auto* l : editor.listeners)
            l->OnEditorChange(event, index);
        std::vector<int32_t> ids;
        for (auto& s : recorder.sent)
            ids.push_back(s.first);
        return ids;
    };
    EXPECT_EQ(raise(steps, kNuGeneratorEventStepValue, 5), std::vector<int32_t>{5});
    // A step-type edit sends its value with a forced change: a neighbouring
    // value first, then the value.
    generator.StepTypes[4] = 10;
    // Step type 4 is host parameter 32 + 4 = 36, behind the 32 step values. The last entry sent
    // has to be the real value, which the next check reads.
    EXPECT_EQ(raise(types, kNuGeneratorEventStepType, 4), (std::vector<int32_t>{36, 36}));
    EXPECT_DOUBLE_EQ(recorder.sent.back().second, 10.0 / 37.0);
    // This event names no single field, so all four transformations are sent, from 64 on. The
    // phase event below sends just the first.
    EXPECT_EQ(raise(transforms, kNuGeneratorEventTransformations, 0), (std::vector<int32_t>{64, 65, 66, 67}));
    EXPECT_EQ(raise(transforms, kNuGeneratorEventTransformationPhase, 0), std::vector<int32_t>{64});
    // The harmonics start at 68, and the phase of entry 2 is at 11 + 2 * 2 = 15 within them.
    EXPECT_EQ(raise(harmonics, kNuGeneratorEventHarmonicPhase, 2), std::vector<int32_t>{68 + 15});
    EXPECT_EQ(raise(harmonics, kNuGeneratorEventGeneratorSettings, 0).size(), 10u);
    editor.listeners.clear();
    holder = nullptr;
}

TEST(SignalGeneratorParameters, HarmonicsRandomizationRecomputesUnderTheMutex) {
    GeneratorRig rig;
    auto harmonics = rig.Make<HarmonicsAdapter>();
    NuSetRandomState(777);
    // Only a change and a single notification are checked here. The golden test starts from the
    // same state 777 and holds exact numbers.
    const double before = rig.generator.Harmonics.Harmonicity;
    harmonics->Randomize(1.0);
    EXPECT_NE(rig.generator.Harmonics.Harmonicity, before);
    EXPECT_EQ(rig.product.changed, std::vector<int32_t>{-1});
}

}  // namespace

TEST(SignalGeneratorParameters, TheEditorsEditsReachTheHostAndTheHostsValuesReachTheEditor) {
    NuAudioPlugin host;
    RecordingHostAdapter recorder;
    host.SetHostAdapter(&recorder);
    RecordingProduct product;
    NuSignalGenerator generator;
    NuSpecialParameterEditor* holder = nullptr;
    auto editor = std::make_unique<NuSignalGeneratorEditor>(nullptr, NuString("Editor"),
                                                            NuSignalGeneratorReference(&generator));
    holder = editor.get();
    // The editor learns the address of its slot and sets it to null when it is destroyed, which
    // the end of this test relies on.
    editor->SetEditorSlot(&holder);
    // Parameters 0..3 the main settings, 4..35 the steps, 36..39 the
    // transformations.
    auto* main = new MainAdapter();
    auto* steps = new StepAdapter();
    auto* transforms = new TransformAdapter();
    AddToHost(host, product, generator, &holder, {main, steps, transforms});
    // Connecting comes after AddToHost, since an adapter reaches the editor through the holder it
    // was given there.
    for (Common* a : std::vector<Common*>{main, steps, transforms})
        a->ConnectEvents();
    auto sent = [&](const std::function<void()>& edit) {
        recorder.sent.clear();
        edit();
        // Queued events have to run before the log is read, or edits that travel through the queue
        // would be missed.
        NuGetEventProcessor().ExecuteEvents();
        std::vector<int32_t> ids;
        for (auto& s : recorder.sent)
            ids.push_back(s.first);
        return ids;
    };
    // The step sequencer window tells a step's change on item event 1.
    EXPECT_EQ(sent([&] {
                  // Events are numbered from 1 but stored from 0: item event 1 is itemEvents[0],
                  // and notify event 3 below is notifyEvents[2].
                  NuOnItemParams<int> step;
                  step.item = 5;
                  editor->itemEvents[0].CallWith(step);
              }),
              std::vector<int32_t>{4 + 5});
    // The advanced window's transformation trackers on notify event 3.
    EXPECT_EQ(sent([&] { editor->notifyEvents[2].Call(nullptr); }), (std::vector<int32_t>{36, 37, 38, 39}));
    // A value row of the editor sends the main settings.
    const std::vector<int32_t> rows = sent([&] { editor->GetRow(3)->notify.Call(editor->GetRow(3)); });
    // The loop below would also pass for an empty list, so this makes sure that something was
    // sent.
    EXPECT_FALSE(rows.empty());
    for (int32_t id : rows)
        EXPECT_LT(id, 4);

    // The host moves the shape: the editor's row follows once the update
    // request is served.
    main->SetValue(0, 0.8, false);
    // The generator has the new shape at once, 0.8 * 15 = 12, while the editor's row keeps its old
    // value until OnAutomationUpdateRequest.
    const double written = generator.ShapePosition;
    EXPECT_NE(editor->GetShapeValue().GetValue(), written);
    host.OnAutomationUpdateRequest();
    EXPECT_EQ(editor->GetShapeValue().GetValue(), written);

    // Gone, the editor leaves the adapters and their slot.
    editor.reset();
    EXPECT_EQ(holder, nullptr);
    recorder.sent.clear();
    main->SetValue(1, 0.5, false);
    // Nothing is compared after this. With the holder null, the write and the update request just
    // have to run through without an editor.
    host.OnAutomationUpdateRequest();
}
