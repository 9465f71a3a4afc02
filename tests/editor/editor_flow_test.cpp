// The user's way through the editor a host opened: the analyses taken by
// drops and clicks, Equalize and Separate, drawing, saving and loading the
// source analysis, and what bad files do, all as posted window messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/audio_data.h"
#include "core/exception.h"
#include "tests/editor/editor_flow_checks.h"
#include "tests/editor/editor_flow_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/sanitizers.h"

namespace nu_editor_flow {
namespace {

using nu_analysis_test::Sine;

constexpr int32_t kPoints = TonalignAudioEffectPlugin::kPoints;

std::vector<float> Spectrum(const float* values) { return std::vector<float>(values, values + kPoints); }

// The bands a plain product of the edition fits to the same two analyses
// from the same bands.
std::vector<double> ReferenceFit(TonalignAudioEffectPlugin& p, const NuEdition& edition, bool separate) {
    nu_analysis_test::ProductRig reference(edition);
    TonalignAudioEffectPlugin& r = *reference.product;
    for (int32_t k = 0; k < p.GetEqualizer().GetBands().GetCount(); ++k)
        r.GetEqualizer().GetBands()[k] = p.GetEqualizer().GetBands()[k];
    r.GetEqualizer().OnBandsChanged();
    std::copy_n(p.sourceSpectrum, kPoints, r.sourceSpectrum);
    std::copy_n(p.targetSpectrum, kPoints, r.targetSpectrum);
    r.sourceAnalysisDefined = 1;
    r.targetAnalysisDefined = 1;
    r.UpdateAnalysisState(false);
    r.Equalize(separate);
    return nu_editor_test::BandRecords(r);
}

int32_t EnabledCount(const NuAutoEqualizerButtons& b) {
    int32_t n = 0;
    for (NuButton* button : {static_cast<NuButton*>(b.analyseSource), static_cast<NuButton*>(b.analyseTarget),
                             b.equalize, b.separate, b.file, b.draw, b.load, b.save})
        n += button->IsEnabled() ? 1 : 0;
    return n;
}

class EditorFlow : public EditorFlowTest {
protected:
    void ExpectCurveFollowsTheBands(bool flat = false) {
        nu_editor_flow::ExpectCurveFollowsTheBands(*window_, Viewer(), flat);
    }
};

// Each edition's editor, by the index of nu_analysis_test::kNamedEditions.
class EditorFlowOfEdition : public EditorFlow, public ::testing::WithParamInterface<int32_t> {};

TEST_P(EditorFlowOfEdition, DropsClicksAndEqualizeThroughTheOpenEditor) {
    // The editions share every thread of the flow; under the thread
    // sanitizer one of them carries it (a fit takes most of a minute there).
    if (NU_TEST_THREAD_SANITIZER && GetParam() != 0)
        GTEST_SKIP() << "one edition runs under the thread sanitizer";
    MakeInstance(GetParam());
    OpenEditor();
    const NuAutoEqualizerButtons& b = Panel();
    TonalignAudioEffectPlugin& p = Product();
    {
        SCOPED_TRACE("opened");
        ExpectStates(false, false, false, false, false);
    }

    DropOn(*b.analyseSource, {WriteSine("source.wav", 300.0, 48000)});
    ASSERT_TRUE(dialogs_.errors.empty()) << dialogs_.errors.front();
    {
        SCOPED_TRACE("source dropped");
        ExpectStates(false, false, false, false, true);
    }

    // A target analysis of the audio the host plays.
    Click(*b.analyseTarget);
    {
        SCOPED_TRACE("target running");
        ExpectStates(true, false, false, false, true);
        const std::vector<float> tone = Sine(2000.0, 48000.0, 24000);
        Feed(tone, tone);
        ExpectStates(true, false, false, false, true);
        EXPECT_EQ(EnabledCount(b), 1);
        EXPECT_TRUE(b.analyseTarget->IsEnabled());
    }
    Click(*b.analyseTarget);
    {
        SCOPED_TRACE("target taken");
        ExpectStates(false, false, false, true, true);
    }
    // A dropped file replaces it.
    const std::vector<float> played = Spectrum(p.targetSpectrum);
    DropOn(*b.analyseTarget, {WriteSine("target.wav", 1000.0, 48000)});
    ASSERT_TRUE(dialogs_.errors.empty()) << dialogs_.errors.front();
    {
        SCOPED_TRACE("target dropped");
        ExpectStates(false, false, false, true, true);
        EXPECT_NE(Spectrum(p.targetSpectrum), played);
    }

    // Separate first, then Equalize from the bands it left: each fits as a
    // plain product of the edition does from the same bands.
    host_.automation.clear();
    const NuEdition& edition = nu_analysis_test::kNamedEditions[GetParam()].edition;
    const std::vector<double> separated = ReferenceFit(p, edition, true);
    ASSERT_NE(separated, ReferenceFit(p, edition, false));
    Click(*b.separate);
    ASSERT_TRUE(dialogs_.errors.empty()) << dialogs_.errors.front();
    {
        SCOPED_TRACE("separated");
        EXPECT_EQ(nu_editor_test::BandRecords(p), separated);
        ExpectStates(false, false, false, true, true);
        // The two tones share no frequency: nothing to take out.
        ExpectCurveFollowsTheBands(true);
    }
    const std::vector<double> fit = ReferenceFit(p, edition, false);
    Click(*b.equalize);
    ASSERT_TRUE(dialogs_.errors.empty()) << dialogs_.errors.front();
    {
        SCOPED_TRACE("equalized");
        EXPECT_EQ(nu_editor_test::BandRecords(p), fit);
        ExpectStates(false, false, false, true, true);
        ExpectCurveFollowsTheBands();
    }
    EXPECT_TRUE(host_.automation.empty());

    Click(*b.draw);
    {
        SCOPED_TRACE("drawing");
        ExpectStates(false, false, true, true, true);
    }
    Click(*b.draw);
    {
        SCOPED_TRACE("drawn");
        ExpectStates(false, false, false, true, true);
    }

    // Saved through the dialog, replaced by another drop, loaded back.
    const std::vector<float> saved = Spectrum(p.sourceSpectrum);
    dialogs_.answers.push_back(folder_ / "source-analysis.xml");
    Click(*b.save);
    ASSERT_TRUE(dialogs_.errors.empty()) << dialogs_.errors.front();
    ASSERT_EQ(dialogs_.requests.size(), 1u);
    EXPECT_TRUE(dialogs_.requests.back().save);
    DropOn(*b.analyseSource, {WriteSine("other.wav", 5000.0, 48000)});
    ASSERT_NE(Spectrum(p.sourceSpectrum), saved);
    dialogs_.answers.push_back(folder_ / "source-analysis.xml");
    Click(*b.load);
    ASSERT_TRUE(dialogs_.errors.empty()) << dialogs_.errors.front();
    EXPECT_FALSE(dialogs_.requests.back().save);
    EXPECT_EQ(Spectrum(p.sourceSpectrum), saved);
    {
        SCOPED_TRACE("loaded");
        ExpectStates(false, false, false, true, true);
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, EditorFlowOfEdition, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::string(nu_analysis_test::kNamedEditions[info.param].productName);
                         });

TEST_F(EditorFlow, ASavedSourceAnalysisLoadsIntoAFreshInstance) {
    MakeInstance(0);
    OpenEditor();
    DropOn(*Panel().analyseSource, {WriteSine("source.wav", 700.0, 48000)});
    const std::vector<float> saved = Spectrum(Product().sourceSpectrum);
    dialogs_.answers.push_back(folder_ / "kept.xml");
    Click(*Panel().save);
    ASSERT_TRUE(dialogs_.errors.empty()) << dialogs_.errors.front();
    DestroyEditor();

    MakeInstance(2);
    OpenEditor();
    ExpectStates(false, false, false, false, false);
    dialogs_.answers.push_back(folder_ / "kept.xml");
    Click(*Panel().load);
    ASSERT_TRUE(dialogs_.errors.empty()) << dialogs_.errors.front();
    EXPECT_EQ(Spectrum(Product().sourceSpectrum), saved);
    ExpectStates(false, false, false, false, true);
    // With a target the pair equalizes.
    DropOn(*Panel().analyseTarget, {WriteSine("target.wav", 3000.0, 48000)});
    ExpectStates(false, false, false, true, true);
    Click(*Panel().equalize);
    EXPECT_EQ(nu_editor_test::BandRecords(Product()), ReferenceFit(Product(), nu_analysis_test::kNamedEditions[2].edition, false));
    ExpectCurveFollowsTheBands();
}

TEST_F(EditorFlow, ADropDuringARunningAnalysisKeepsTheButtonsTruthful) {
    MakeInstance(0);
    OpenEditor();
    TonalignAudioEffectPlugin& p = Product();
    const NuAutoEqualizerButtons& b = Panel();
    Click(*b.analyseTarget);
    const std::vector<float> tone = Sine(2000.0, 48000.0, 24000);
    Feed(tone, tone);
    ExpectStates(true, false, false, false, false);
    // The disabled source button refuses the file; the live analysis goes on.
    DropOn(*b.analyseSource, {WriteSine("source.wav", 300.0, 48000)});
    EXPECT_TRUE(dialogs_.progressTexts.empty());
    ExpectStates(true, false, false, false, false);
    Feed(tone, tone);
    ExpectStates(true, false, false, false, false);

    // A file dropped on the running target button replaces the live
    // analysis; the button no longer shows one running.
    DropOn(*b.analyseTarget, {WriteSine("target.wav", 1000.0, 48000)});
    ASSERT_TRUE(dialogs_.errors.empty()) << dialogs_.errors.front();
    ExpectStates(false, false, false, true, false);
    // The next click starts a new one, pressed.
    Click(*b.analyseTarget);
    ExpectStates(true, false, false, false, false);
    EXPECT_TRUE(b.analyseTarget->IsSwitched());
    Click(*b.analyseTarget);
    ExpectStates(false, false, false, true, false);
    EXPECT_EQ(p.targetAnalysisDefined, 1);
}

// The bytes of a float WAVE file, cut or with an absurd header field.
std::vector<uint8_t> Wave() { return nu_analysis_test::FloatWave({Sine(440.0, 48000.0, 4800)}, 48000); }

TEST_F(EditorFlow, ABadDroppedFileShowsTheReadersMessageBeforeAnyAnalysis) {
    MakeInstance(0);
    OpenEditor();
    TonalignAudioEffectPlugin& p = Product();
    std::vector<uint8_t> cut = Wave();
    cut.resize(30);
    std::vector<uint8_t> noChannels = Wave();
    noChannels[22] = 0;  // the format chunk's channel count
    noChannels[23] = 0;
    // A million frames at 1 Hz: days of audio at the instance's rate, too
    // long to take in.
    NuWaveLayout slow;
    slow.rate = 1;
    NuTestBytes frames;
    for (int32_t i = 0; i < 1000000; ++i)
        frames.LE16(uint16_t(i * 7));
    slow.samples = frames.data;
    // Ten kilobytes at 1 Hz: short to read, but 0.9 GB once brought to the
    // instance's rate.
    NuWaveLayout tiny = slow;
    tiny.samples.resize(10000);
    const std::string text = "just some words, no audio";
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool source;
    };
    const Case cases[] = {{"notes.wav", std::vector<uint8_t>(text.begin(), text.end()), true},
                          {"cut.wav", cut, false},
                          {"empty.wav", {}, true},
                          {"nochannels.wav", noChannels, false},
                          {"slow.wav", NuMakeWave(slow), true},
                          {"tiny.wav", NuMakeWave(tiny), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NuString path = folder_ / c.name;
        NuWriteTestFile(path, c.bytes);
        std::string expected;
        try {
            NuAudioData data;
            data.LoadFromFile(path);
            data.Resample(48000);
        } catch (const NuException& e) {
            expected = NuToStdString(e.GetMessageText());
        }
        ASSERT_FALSE(expected.empty()) << "the reader takes this file";
        dialogs_.errors.clear();
        dialogs_.progressTexts.clear();
        const std::vector<float> source = Spectrum(p.sourceSpectrum), target = Spectrum(p.targetSpectrum);
        DropOn(c.source ? static_cast<NuControl&>(*Panel().analyseSource) : *Panel().analyseTarget, {path});
        ASSERT_EQ(dialogs_.errors.size(), 1u);
        EXPECT_EQ(dialogs_.errors[0], expected);
        EXPECT_EQ(std::count(dialogs_.progressTexts.begin(), dialogs_.progressTexts.end(), "Analysing..."), 0);
        EXPECT_EQ(Spectrum(p.sourceSpectrum), source);
        EXPECT_EQ(Spectrum(p.targetSpectrum), target);
        ExpectStates(false, false, false, false, false);
    }
}

TEST_F(EditorFlow, ADamagedSourceAnalysisIsRefusedAndTheLoadedOneStays) {
    MakeInstance(0);
    OpenEditor();
    TonalignAudioEffectPlugin& p = Product();
    DropOn(*Panel().analyseSource, {WriteSine("source.wav", 700.0, 48000)});
    const NuString good = folder_ / "good.xml";
    dialogs_.answers.push_back(good);
    Click(*Panel().save);
    ASSERT_TRUE(dialogs_.errors.empty()) << dialogs_.errors.front();
    const std::vector<float> kept = Spectrum(p.sourceSpectrum);

    // The saved document cut in half.
    std::string bytes = NuReadFileBytes(good);
    ASSERT_GT(bytes.size(), 100u);
    bytes.resize(bytes.size() / 2);
    const NuString damaged = folder_ / "damaged.xml";
    ASSERT_TRUE(NuWriteFileBytes(damaged, bytes));
    dialogs_.answers.push_back(damaged);
    Click(*Panel().load);
    ASSERT_EQ(dialogs_.errors.size(), 1u);
    EXPECT_EQ(Spectrum(p.sourceSpectrum), kept);
    ExpectStates(false, false, false, false, true);
}

}  // namespace
}  // namespace nu_editor_flow
