/*
 * Drives a real product without a visible editor and checks its two long-term analyses, the drawn
 * source curve, source analysis files and the feeds into the analyser. An analysis is one toggle
 * method called twice: the first call clears the defined flag and starts accumulating, the audio
 * fed in between builds the spectrum, and the second call stores it and sets the flag. Those few
 * flags also decide which buttons and graphs are on, which a table of rows spells out. Settings
 * written by hand take effect only once an update is called, so the tests write them first and
 * update before feeding audio.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/module.h"
#include "equalizer/product/source_analysis_file.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "io/file_stream.h"
#include "tests/core/scratch_folder.h"
#include "tests/equalizer/product/analysis_test_support.h"

using namespace nu_analysis_test;

namespace {

constexpr int32_t kPoints = TonalignAudioEffectPlugin::kPoints;
// The one text expected for both kinds of refused file, unreadable bytes and XML with a foreign
// root element.
const char* const kInvalid = "Invalid file contents. The file does not hold a source analysis.";

// Needs kPoints readable values. The search starts at 0, so the result is never negative, and an
// all-zero spectrum gives 0.
float MaxOf(const float* v) {
    float m = 0.0f;
    for (int32_t i = 0; i < kPoints; ++i)
        m = std::max(m, v[i]);
    return m;
}

// Exact comparison without a tolerance, meant for colours copied from the product's table and not
// for computed ones.
bool SameColor(const NuColor& a, const NuColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// The dialogs belong to the fixture, so they exist before the rig that a test body creates and
// outlive it.
class LongTermAnalyses : public ::testing::TestWithParam<NuEdition> {
protected:
    ScriptedDialogs dialogs;
};

} // namespace

TEST_P(LongTermAnalyses, AnalyseTargetTwiceDefinesTheTargetUndefinedInBetween) {
    ProductRig rig(GetParam());
    TonalignAudioEffectPlugin& p = *rig.product;
    // Set by hand so that the 0 expected below has to come from the first toggle and can't be a
    // value left from construction.
    p.targetAnalysisDefined = 1; // an earlier analysis
    p.ToggleTargetAnalysis();
    EXPECT_EQ(p.longTermRunning, 1);
    EXPECT_EQ(p.targetAnalysisDefined, 0);
    EXPECT_EQ(p.sourceAnalysisRunning, 0);
    EXPECT_FALSE(p.GetEqualizer().GetBandsActive());
    EXPECT_FALSE(p.analyser.settings.enabled);

    // 72000 samples at 48 kHz are 1.5 s of sound, identical on both channels, so the channel mode
    // has no influence on where the peak lies.
    const std::vector<float> tone = Sine(1000.0, 48000.0, 72000);
    rig.Play(tone, tone);
    // The same method ends the run, because longTermRunning is now 1. The spectrum is valid to
    // read only after this call.
    p.ToggleTargetAnalysis();
    EXPECT_EQ(p.longTermRunning, 0);
    EXPECT_EQ(p.targetAnalysisDefined, 1);
    EXPECT_EQ(p.sourceAnalysisDefined, 0);
    EXPECT_TRUE(p.GetEqualizer().GetBandsActive());
    EXPECT_TRUE(p.analyser.settings.enabled);
    EXPECT_NEAR(PeakPoint(p.targetSpectrum), PointOf(1000.0), 3.0);
    // The peak position alone proves little, since a search over an empty spectrum also returns
    // some point. This level shows that the tone really arrived.
    EXPECT_GT(MaxOf(p.targetSpectrum), 0.01f);
}

TEST_P(LongTermAnalyses, AnalyseSourceUsesTheSourceColourWhileRunning) {
    ProductRig rig(GetParam());
    TonalignAudioEffectPlugin& p = *rig.product;
    p.ToggleSourceAnalysis();
    EXPECT_EQ(p.longTermRunning, 1);
    EXPECT_EQ(p.sourceAnalysisRunning, 1);
    EXPECT_EQ(p.sourceAnalysisDefined, 0);
    // The accumulator curve has entry 2 while a source analysis runs and is back at entry 3 once
    // it ends.
    EXPECT_TRUE(SameColor(p.accumulator.display.color, TonalignAudioEffectPlugin::kColors[2]));

    const std::vector<float> low = Sine(200.0, 48000.0, 72000);
    rig.Play(low, low);
    p.ToggleSourceAnalysis();
    EXPECT_EQ(p.longTermRunning, 0);
    EXPECT_EQ(p.sourceAnalysisRunning, 0);
    EXPECT_EQ(p.sourceAnalysisDefined, 1);
    EXPECT_EQ(p.targetAnalysisDefined, 0);
    EXPECT_TRUE(SameColor(p.accumulator.display.color, TonalignAudioEffectPlugin::kColors[3]));
    EXPECT_NEAR(PeakPoint(p.sourceSpectrum), PointOf(200.0), 3.0);
}

TEST_P(LongTermAnalyses, NothingAccumulatesWithoutEditorOrWhileFrozen) {
    for (const bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "no editor");
        // The third argument is true only in the frozen round. Each round thus has a single reason
        // for staying silent: no editor in the first, the freeze setting in the second.
        ProductRig rig(GetParam(), 48000.0, frozen);
        TonalignAudioEffectPlugin& p = *rig.product;
        p.analyser.settings.freeze = frozen;
        p.ToggleTargetAnalysis();
        const std::vector<float> tone = Sine(1000.0, 48000.0, 48000);
        rig.Play(tone, tone);
        p.ToggleTargetAnalysis();
        // The flag says that an analysis was completed, not that it holds any signal: it is set
        // even though the spectrum stays practically zero.
        EXPECT_EQ(p.targetAnalysisDefined, 1);
        EXPECT_LT(MaxOf(p.targetSpectrum), 1e-6f);
    }
}

// Runs the fixture's tests once per edition. GoogleTest needs the generated names to be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Editions, LongTermAnalyses, ::testing::ValuesIn(kEditions),
                         [](const ::testing::TestParamInfo<NuEdition>& info) { return EditionName(info.param); });

namespace {

// The expected states, by flag set.
struct StateRow {
    // Goes into the failure trace only; the tests pick rows by index.
    const char* name;
    // The input half of a row, written into the product by SetFlags. The fields after it are what
    // the product must derive from these five.
    bool running, sourceRunning, drawing, targetDefined, sourceDefined;
    // Buttons: Analyse target, Analyse source, source pressed, Equalize,
    // Separate, Save, Load, Analyse file, Draw.
    bool buttons[9];
    // Graphs: band, envelope, target, source, accumulator, real-time.
    bool graphs[6];
    // False just in the two running rows, where the analyser is switched off in favour of the
    // accumulator.
    bool analyserEnabled;
};

// Other tests use rows 1, 4, 5 and 7 by index, so new rows belong at the end. Example for the idle
// rows: Equalize and Separate need both analyses, Save needs the source alone, so "source only"
// has 0, 0, 1 in those three columns.
const StateRow kRows[] = {
    {"idle, nothing defined", false, false, false, false, false, {1, 1, 0, 0, 0, 0, 1, 1, 1}, {1, 0, 0, 0, 0, 1}, true},
    {"idle, both defined", false, false, false, true, true, {1, 1, 0, 1, 1, 1, 1, 1, 1}, {1, 0, 1, 1, 0, 1}, true},
    {"idle, source only", false, false, false, false, true, {1, 1, 0, 0, 0, 1, 1, 1, 1}, {1, 0, 0, 1, 0, 1}, true},
    {"idle, target only", false, false, false, true, false, {1, 1, 0, 0, 0, 0, 1, 1, 1}, {1, 0, 1, 0, 0, 1}, true},
    {"target running", true, false, false, true, true, {1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0}, false},
    {"source running", true, true, false, true, true, {0, 1, 1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0}, false},
    {"drawing", false, false, true, true, true, {0, 1, 0, 0, 0, 0, 0, 0, 1}, {0, 1, 1, 0, 0, 0}, true},
    {"drawing, nothing defined", false, false, true, false, false, {0, 1, 0, 0, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 0}, true},
};

// Turns a row into the product's own state type. The two arrays list elements in the column order
// of the row, so a column moved in StateRow must move here as well.
NuProductElementStates Expected(const StateRow& r) {
    NuProductElementStates s;
    const NuProductElement buttons[] = {kProductAnalyseTargetButton, kProductAnalyseSourceButton,
                                        kProductElementCount, kProductEqualizeButton,
                                        kProductSeparateButton, kProductSaveButton,
                                        kProductLoadButton, kProductAnalyseFileButton,
                                        kProductDrawButton};
    // Column 2 is the pressed look of the source button, which is no element of its own.
    // kProductElementCount marks it, so the loop skips it and the field below takes the value.
    for (int32_t i = 0; i < 9; ++i)
        if (buttons[i] != kProductElementCount)
            s.on[buttons[i]] = r.buttons[i];
    s.analyseSourcePressed = r.buttons[2];
    const NuProductElement graphs[] = {kProductBandGraph,  kProductSourceEnvelopeGraph, kProductTargetGraph,
                                       kProductSourceGraph, kProductAccumulatorCurve,   kProductRealTimeCurve};
    for (int32_t i = 0; i < 6; ++i)
        s.on[graphs[i]] = r.graphs[i];
    s.analyserEnabled = r.analyserEnabled;
    return s;
}

// Writes the flags and nothing else. Graphs, analyser and editor keep their previous state until
// UpdateAnalysisState runs.
void SetFlags(TonalignAudioEffectPlugin& p, const StateRow& r) {
    p.longTermRunning = r.running;
    p.sourceAnalysisRunning = r.sourceRunning;
    p.drawingMode = r.drawing;
    p.targetAnalysisDefined = r.targetDefined;
    p.sourceAnalysisDefined = r.sourceDefined;
}

} // namespace

// All rows run on one product, so a row must also switch off whatever the row before it had
// switched on.
TEST(AnalysisState, EveryStateGivesItsTableAndReachesTheEditor) {
    ScriptedDialogs dialogs;
    ProductRig rig(kEditions[0]);
    TonalignAudioEffectPlugin& p = *rig.product;
    for (const StateRow& row : kRows) {
        SCOPED_TRACE(row.name);
        SetFlags(p, row);
        const NuProductElementStates expected = Expected(row);
        // Checked before the update, which shows that the table depends on the flags alone and not
        // on what was last applied.
        EXPECT_TRUE(p.ComputeElementStates() == expected);
        // Only growth is required, as one update may apply the states more than once.
        const int32_t before = rig.editor.applied;
        p.UpdateAnalysisState(false);
        EXPECT_GT(rig.editor.applied, before);
        EXPECT_TRUE(rig.editor.states == expected);
        EXPECT_EQ(p.analyser.settings.enabled, row.analyserEnabled);
        EXPECT_EQ(p.analyser.enabledApplied, row.analyserEnabled);
        // Bands stop for a running analysis only; both drawing rows keep them active.
        EXPECT_EQ(p.GetEqualizer().GetBandsActive(), !row.running);
        EXPECT_EQ(p.targetGraph.visible, expected.on[kProductTargetGraph]);
        EXPECT_EQ(p.sourceGraph.visible, expected.on[kProductSourceGraph]);
        EXPECT_EQ(p.accumulator.display.visible, expected.on[kProductAccumulatorCurve]);
        EXPECT_EQ(p.realTimeCurve.display.visible, expected.on[kProductRealTimeCurve]);
    }
}

TEST(AnalysisState, TheButtonsDriveTheEditorThroughTheTable) {
    ScriptedDialogs dialogs;
    ProductRig rig(kEditions[2]);
    TonalignAudioEffectPlugin& p = *rig.product;
    p.ToggleSourceAnalysis();
    // Row 5 has both analyses defined while here no analysis has finished yet. It still matches,
    // because in the running rows no button or graph depends on the defined flags.
    EXPECT_TRUE(rig.editor.states == Expected(kRows[5])) << "source running";
    p.ToggleSourceAnalysis();
    // Finishing the source first and the target second leaves both defined, which is what row 1
    // expects at the end.
    p.ToggleTargetAnalysis();
    EXPECT_TRUE(rig.editor.states == Expected(kRows[4])) << "target running";
    p.ToggleTargetAnalysis();
    EXPECT_TRUE(rig.editor.states == Expected(kRows[1])) << "both defined";
}

TEST(AnalysisState, NothingHappensBeforeASampleRate) {
    ScriptedDialogs dialogs;
    // Built directly and not through ProductRig, so nothing has given this product a sample rate.
    TonalignAudioEffectPlugin p(kEditions[0]);
    HeadlessEditor editor;
    p.AttachEditor(&editor);
    // Counted after attaching, so that anything applied by the attachment itself is left out.
    const int32_t before = editor.applied;
    p.longTermRunning = 1;
    p.UpdateAnalysisState(true);
    EXPECT_EQ(editor.applied, before);
    p.longTermRunning = 0;
    // The editor is declared after the product and is destroyed first. Detaching keeps the product
    // from holding a pointer to a dead editor.
    p.AttachEditor(nullptr);
}

TEST(SourceCurveDrawing, DefaultCurveAndSlope) {
    ScriptedDialogs dialogs;
    ProductRig rig(kEditions[0]);
    TonalignAudioEffectPlugin& p = *rig.product;

    // The flag stands in for the Draw button. OnDrawSourceAnalysis looks at it: 1 prepares the
    // curve for drawing, 0 turns the drawn curve into the source spectrum.
    p.drawingMode = 1;
    p.analyser.settings.resolutiondB = -72;
    // Any value other than 0 would do; it makes the reset visible.
    p.sourceEnvelopeOffset = 5.0;
    p.OnDrawSourceAnalysis();
    EXPECT_EQ(p.sourceEnvelopeReference, -72.0);
    EXPECT_EQ(p.sourceEnvelopeOffset, 0.0);
    EXPECT_EQ(rig.editor.relayouts, 1);
    EXPECT_EQ(p.sourceAnalysisDefined, 1);
    // Row 7 and not row 6, since no target is defined and the target graph therefore stays hidden.
    EXPECT_TRUE(rig.editor.states == Expected(kRows[7]));

    p.drawingMode = 0;
    // Without a slope the spectrum is the drawn curve itself, which makes it the reference for the
    // two later runs.
    p.analyser.settings.slope = 0.0;
    p.OnDrawSourceAnalysis();
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(p.sourceAnalysisDefined, 1);
    // With 20 Hz at point 0 and 20 kHz at point 1023 on a logarithmic axis, point 239 lies at 20 *
    // 1000^(239/1023) = 100.4 Hz and point 579 at about 998 Hz. Points 238 (99.8 Hz) and 580 (1004
    // Hz) fall just outside the flat part.
    for (int32_t i = 239; i <= 579; ++i)
        ASSERT_EQ(p.sourceSpectrum[i], 1.0f) << i;
    EXPECT_LT(p.sourceSpectrum[238], 1.0f);
    EXPECT_LT(p.sourceSpectrum[580], 1.0f);
    EXPECT_NEAR(p.sourceSpectrum[0], 0.1f, 1e-5f);     // 20 Hz at -20 dB
    EXPECT_NEAR(p.sourceSpectrum[1023], 0.01f, 1e-6f); // 20 kHz at -40 dB
    std::vector<float> flat(p.sourceSpectrum, p.sourceSpectrum + kPoints);

    // The display slope is taken out again: bin i divided by g^i.
    p.analyser.settings.slope = 4.5;
    p.OnDrawSourceAnalysis();
    // 4.5 times the constant is about 0.0438 dB per point, so g is about 1.00505. Point 0 is
    // unchanged, while point 1023 is lowered by 44.8 dB, a factor of about 0.0058. The tolerance
    // is scaled by the same factor to stay relative.
    const double g = std::pow(10.0, 4.5 * 0.0097322265625 * 0.05);
    for (const int32_t i : {0, 1, 300, 579, 1023})
        EXPECT_NEAR(p.sourceSpectrum[i] / flat[static_cast<size_t>(i)], std::pow(1.0 / g, i), 1e-5 * std::pow(1.0 / g, i))
            << i;
    // Below the threshold nothing is taken out.
    p.analyser.settings.slope = 0.00009;
    p.OnDrawSourceAnalysis();
    // Bit equality matters here: even this tiny slope would change point 1023 by about one part in
    // 10000, so equal bytes mean that the step was skipped.
    EXPECT_EQ(std::memcmp(p.sourceSpectrum, flat.data(), sizeof(float) * kPoints), 0);
}

TEST(SourceCurveDrawing, ABrokenCurveIsShownAndKeepsTheSource) {
    ScriptedDialogs dialogs;
    ProductRig rig(kEditions[3]);
    TonalignAudioEffectPlugin& p = *rig.product;
    ASSERT_GT(p.sourceEnvelope.Points.GetCount(), 1);
    // Type 99 makes evaluating the curve fail at its first point.
    p.sourceEnvelope.Points[0]->Type = 99;
    // A marker. If the failed conversion had written into the spectrum, this value would be gone.
    p.sourceSpectrum[300] = 0.25f;
    p.drawingMode = 0;
    p.OnDrawSourceAnalysis();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0], "Invalid control point type.");
    EXPECT_EQ(p.sourceSpectrum[300], 0.25f);
    EXPECT_EQ(p.sourceAnalysisDefined, 0);
}

namespace {

// The module whose data path holds the analysis folder, for its lifetime.
struct ModuleInstance {
    // The current instance is remembered before the body replaces it, so nested use unwinds
    // correctly.
    ModuleInstance() : previous(NuGetModuleInstance()) {
        module.SetName(NuString("Tonalign"));
        NuSetModuleInstance(&module);
    }
    // Runs before the members are destroyed, so the global pointer never refers to a dead module.
    ~ModuleInstance() { NuSetModuleInstance(previous); }
    NuModule module;
    NuModule* previous;
};

// A product in a scratch data folder (its analysis folder lives there).
struct FileRig {
    // Member order is construction order: the folder and the module instance must be in place
    // before the product is created, and they outlive it because destruction runs backwards.
    NuScratchFolder folder;
    ModuleInstance module;
    ScriptedDialogs dialogs;
    ProductRig rig{kEditions[1]};
    TonalignAudioEffectPlugin& p = *rig.product;

    // Fills in fractions such as 0.3333 at point 0 and 0.251 at point 1, many without an exact
    // binary form, so a file format that rounds would be noticed. No update is made, so the editor
    // doesn't hear of the new source.
    void FillSource() {
        for (int32_t i = 0; i < kPoints; ++i)
            p.sourceSpectrum[i] = 0.001f * static_cast<float>(i) + 1.0f / static_cast<float>(3 + i);
        p.sourceAnalysisDefined = 1;
    }
};

std::vector<uint8_t> FileBytes(const NuString& path) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kRead);
    // An empty file gives an empty vector and skips the read.
    std::vector<uint8_t> bytes(static_cast<size_t>(file.GetSize()));
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    file.Close();
    return bytes;
}

void WriteBytes(const NuString& path, const std::string& bytes) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    // Writes the characters without the terminating zero.
    file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    file.Close();
}

void ExpectAnalysisRequest(const NuProductFileRequest& r, const TonalignAudioEffectPlugin& p, bool save) {
    EXPECT_EQ(r.save, save);
    EXPECT_EQ(NuToStdString(r.identifier), "SourceAnalysis");
    EXPECT_EQ(NuToStdString(r.title), save ? "Save source analysis" : "Load source analysis");
    EXPECT_EQ(NuToStdString(r.filterName), "Source analysis files");
    // Guards the access to the first extension. A failed ASSERT leaves this helper only; the
    // calling test goes on.
    ASSERT_EQ(r.extensions.size(), 1u);
    EXPECT_EQ(NuToStdString(r.extensions[0]), "TonaqComparison");
    EXPECT_EQ(NuToStdString(r.folder), NuToStdString(p.analysisFolder));
    EXPECT_EQ(r.options, 0x76u);
}

} // namespace

TEST(SourceAnalysisFiles, SaveWithoutSourceShowsTheTextAndWritesNothing) {
    FileRig f;
    f.p.sourceAnalysisDefined = 0;
    // An answer is ready on purpose: if the product did ask for a path, it would get one and the
    // checks below would see the request or the file.
    f.dialogs.answers.push_back(f.folder / "never.TonaqComparison");
    f.p.SaveSourceAnalysis();
    ASSERT_EQ(f.dialogs.information.size(), 1u);
    EXPECT_EQ(f.dialogs.information[0], "You have to analyse your recording first using Analyse button.");
    EXPECT_TRUE(f.dialogs.requests.empty());
    EXPECT_FALSE(NuFile::Exists(f.folder / "never.TonaqComparison"));
}

TEST(SourceAnalysisFiles, SavedFileLoadsIntoAnotherProductBitForBit) {
    FileRig f;
    f.FillSource();
    const std::string folder = NuToStdString(f.p.analysisFolder);
    // "/Comparisons" has 12 characters. Without this check a shorter path would make the
    // subtraction below wrap around.
    ASSERT_GE(folder.size(), 12u);
    EXPECT_EQ(folder.substr(folder.size() - 12), "/Comparisons");
    EXPECT_EQ(folder.find(NuToStdString(f.folder.GetPath())), 0u);
    // The folder exists already, before anything has been saved.
    EXPECT_TRUE(NuFile::Exists(f.p.analysisFolder));
    const NuString path = NuFile::CombinePath(f.p.analysisFolder, NuString("mix.TonaqComparison"));
    f.dialogs.answers.push_back(path);
    f.p.SaveSourceAnalysis();
    ASSERT_EQ(f.dialogs.requests.size(), 1u);
    ExpectAnalysisRequest(f.dialogs.requests[0], f.p, true);
    EXPECT_TRUE(f.dialogs.errors.empty());
    const std::vector<uint8_t> bytes = FileBytes(path);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0x78);
    EXPECT_EQ(bytes[1], 0xDA);

    // A second product of another edition, sharing the module instance and the scripted dialogs.
    // Its request is therefore the second one in the same list.
    ProductRig other(kEditions[3]);
    TonalignAudioEffectPlugin& q = *other.product;
    f.dialogs.answers.push_back(path);
    q.LoadSourceAnalysis();
    ASSERT_EQ(f.dialogs.requests.size(), 2u);
    ExpectAnalysisRequest(f.dialogs.requests[1], q, false);
    EXPECT_TRUE(f.dialogs.errors.empty());
    EXPECT_EQ(std::memcmp(q.sourceSpectrum, f.p.sourceSpectrum, sizeof(float) * kPoints), 0);
    EXPECT_EQ(q.sourceAnalysisDefined, 1);
    EXPECT_GE(other.editor.graphInvalidations, 1);
    // The load has updated the editor too, since Save is on only when a source is defined.
    EXPECT_TRUE(other.editor.states.on[kProductSaveButton]);
}

TEST(SourceAnalysisFiles, RefusedOrCancelledLoadKeepsTheSource) {
    FileRig f;
    f.FillSource();
    const std::vector<float> before(f.p.sourceSpectrum, f.p.sourceSpectrum + kPoints);
    const NuString garbage = f.folder / "garbage.TonaqComparison";
    WriteBytes(garbage, "not an analysis");
    const NuString other = f.folder / "other.TonaqComparison";
    // Well-formed XML whose root element is a different one, so being readable isn't enough to be
    // accepted.
    WriteBytes(other, "<?xml version=\"1.0\" encoding=\"utf-8\"?><Other>00</Other>");

    // Both starting values are needed: a refused load must neither set the flag nor clear it.
    for (const uint8_t defined : {uint8_t(0), uint8_t(1)}) {
        for (const NuString& path : {garbage, other}) {
            f.p.sourceAnalysisDefined = defined;
            // Errors add up over the rounds; clearing them makes the count of 1 refer to this load
            // alone.
            f.dialogs.errors.clear();
            f.dialogs.answers.push_back(path);
            f.p.LoadSourceAnalysis();
            ASSERT_EQ(f.dialogs.errors.size(), 1u);
            EXPECT_EQ(f.dialogs.errors[0], kInvalid);
            EXPECT_EQ(f.p.sourceAnalysisDefined, defined);
            EXPECT_EQ(std::memcmp(f.p.sourceSpectrum, before.data(), sizeof(float) * kPoints), 0);
        }
    }
    // Cancelled: nothing at all.
    f.dialogs.errors.clear();
    f.p.sourceAnalysisDefined = 0;
    // No answer is queued, which the scripted dialogs treat as a cancelled choice.
    f.p.LoadSourceAnalysis();
    EXPECT_TRUE(f.dialogs.errors.empty());
    EXPECT_EQ(f.p.sourceAnalysisDefined, 0);
}

namespace {

// A target analysis started, fed straight through FeedOutputAnalyzers and
// read back.
std::vector<float> AccumulateOutput(TonalignAudioEffectPlugin& p, int32_t mode, std::vector<std::vector<float>> channels,
                                    int32_t call) {
    // The mode must be applied by the update before the analysis starts, as the feed follows the
    // applied mode and not the bare setting.
    p.analyser.settings.channelMode = mode;
    p.UpdateAnalysisState(true);
    p.ToggleTargetAnalysis();
    std::vector<float*> pointers;
    for (auto& c : channels)
        pointers.push_back(c.data());
    // Expects at least one channel, all of the same length, and a call size above 0, or the loop
    // would not advance.
    const int32_t n = static_cast<int32_t>(channels[0].size());
    for (int32_t at = 0; at < n; at += call) {
        // The last call is shorter: 40000 samples in calls of 256 make 156 full calls and one of
        // 64.
        const int32_t count = std::min(call, n - at);
        std::vector<float*> moved;
        for (float* c : pointers)
            moved.push_back(c + at);
        TonalignAudioEffectPlugin::FeedOutputAnalyzers(p.analyser, moved.data(), count,
                                                       static_cast<int32_t>(channels.size()), p.accumulator);
    }
    // Ends the analysis, which puts the accumulated result into the target spectrum copied below.
    p.ToggleTargetAnalysis();
    return std::vector<float>(p.targetSpectrum, p.targetSpectrum + kPoints);
}

// Takes the highest value within a few points of the frequency, so a peak that sits slightly
// beside the computed point is still measured. The frequency must lie at least 4 points inside the
// spectrum.
float ValueNear(const std::vector<float>& s, double frequency) {
    const int32_t at = static_cast<int32_t>(std::lround(PointOf(frequency)));
    return s[static_cast<size_t>(PeakPoint(s.data(), at - 4, at + 5))];
}

} // namespace

TEST(AnalyserFeeds, OutputSideFollowsTheAppliedChannelMode) {
    ScriptedDialogs dialogs;
    ProductRig rig(kEditions[0]);
    TonalignAudioEffectPlugin& p = *rig.product;
    // The default size's transforms go to the worker; the analysis still
    // ends with every block fed, whenever the worker finished them.
    ASSERT_NE(p.analyser.GetSetup(), nullptr);
    // Makes sure that the worker is really involved; with no jobs the test would pass without
    // covering that case.
    ASSERT_GT(p.analyser.GetSetup()->jobCount, 0);
    const int32_t n = 40000;
    const std::vector<float> left = Sine(300.0, 48000.0, n);
    const std::vector<float> right = Sine(3000.0, 48000.0, n);
    const std::vector<float> third = Sine(8000.0, 48000.0, n);

    const std::vector<float> onlyLeft = AccumulateOutput(p, 0, {left, right}, 256);
    const float l = ValueNear(onlyLeft, 300.0);
    // Checked first because l is the divisor and the yardstick for the later comparisons.
    ASSERT_GT(l, 0.01f);
    // Less than 1 % of the left tone, so the right channel is at least 40 dB down.
    EXPECT_LT(ValueNear(onlyLeft, 3000.0), 0.01f * l);

    const std::vector<float> onlyRight = AccumulateOutput(p, 1, {left, right}, 256);
    const float r = ValueNear(onlyRight, 3000.0);
    ASSERT_GT(r, 0.01f);
    EXPECT_LT(ValueNear(onlyRight, 300.0), 0.01f * r);

    const std::vector<float> mix = AccumulateOutput(p, 2, {left, right}, 256);
    // The mix is the mean of the channels. Each tone is in one of two channels, so it keeps half
    // the level it has alone.
    EXPECT_NEAR(ValueNear(mix, 300.0) / l, 0.5, 0.03);
    EXPECT_NEAR(ValueNear(mix, 3000.0) / r, 0.5, 0.03);

    // Three channels mix at a third each; one long call gives what small ones give.
    const std::vector<float> three = AccumulateOutput(p, 2, {left, right, third}, 256);
    EXPECT_NEAR(ValueNear(three, 300.0) / l, 1.0 / 3.0, 0.03);
    // The call size equals the length, so all 40000 samples arrive in one call. The result must
    // match to the bit, not just closely.
    const std::vector<float> threeLong = AccumulateOutput(p, 2, {left, right, third}, n);
    EXPECT_EQ(std::memcmp(three.data(), threeLong.data(), sizeof(float) * kPoints), 0);

    // "Left and right" and unknown modes analyse the first channel.
    for (const int32_t mode : {3, 9}) {
        const std::vector<float> s = AccumulateOutput(p, mode, {left, right}, 256);
        EXPECT_EQ(std::memcmp(s.data(), onlyLeft.data(), sizeof(float) * kPoints), 0) << mode;
    }
    // A single channel is that channel in every mode.
    const std::vector<float> mono = AccumulateOutput(p, 1, {left}, 256);
    EXPECT_EQ(std::memcmp(mono.data(), onlyLeft.data(), sizeof(float) * kPoints), 0);
}

TEST(AnalyserFeeds, InputSideFeedsTheAnalyserChannels) {
    ScriptedDialogs dialogs;
    ProductRig rig(kEditions[0]);
    TonalignAudioEffectPlugin& p = *rig.product;
    const int32_t n = 60000;
    std::vector<float> left = Sine(300.0, 48000.0, n);
    std::vector<float> right = Sine(3000.0, 48000.0, n);
    float* channels[2] = {left.data(), right.data()};
    std::vector<float> first(kPoints), second(kPoints);

    // One row per mode, with the tone expected in each analyser channel.
    struct Case {
        int32_t mode;
        double firstPeak;  // 0: nothing fed
        double secondPeak;
    };
    // Mode 3 feeds both analyser channels separately, modes 0 and 1 put the chosen input into the
    // first, and mode 4 feeds nothing.
    for (const Case c : {Case{0, 300.0, 0.0}, Case{1, 3000.0, 0.0}, Case{3, 300.0, 3000.0}, Case{4, 0.0, 0.0}}) {
        SCOPED_TRACE(c.mode);
        p.analyser.settings.channelMode = c.mode;
        p.UpdateAnalysisState(true);
        // Clears what the previous mode left behind. Without it the silent case would still read
        // the old tone.
        p.analyser.ResetAll();
        TonalignAudioEffectPlugin::FeedInputAnalyzer(p.analyser, channels, n, 2);
        p.analyser.ReadSpectrum(p.analyser.channels[0], first.data(), 0, 0.0);
        if (c.firstPeak > 0.0)
            EXPECT_NEAR(PeakPoint(first.data()), PointOf(c.firstPeak), 3.0);
        else
            EXPECT_LT(MaxOf(first.data()), 1e-6f);
        // The second channel is read only where a tone is expected there; for the other modes the
        // test makes no statement about it.
        if (c.secondPeak > 0.0) {
            p.analyser.ReadSpectrum(p.analyser.channels[1], second.data(), 0, 0.0);
            EXPECT_NEAR(PeakPoint(second.data()), PointOf(c.secondPeak), 3.0);
        }
    }
    // Off while the analyser is switched off (as during a long-term analysis).
    p.analyser.settings.channelMode = 0;
    p.longTermRunning = 1;
    // The running flag makes this update switch the analyser off, so the feed below must leave the
    // freshly reset channel empty.
    p.UpdateAnalysisState(true);
    p.analyser.ResetAll();
    TonalignAudioEffectPlugin::FeedInputAnalyzer(p.analyser, channels, n, 2);
    p.analyser.ReadSpectrum(p.analyser.channels[0], first.data(), 0, 0.0);
    EXPECT_LT(MaxOf(first.data()), 1e-6f);
    // Returns the product to idle before the rig is torn down.
    p.longTermRunning = 0;
    p.UpdateAnalysisState(true);
}
