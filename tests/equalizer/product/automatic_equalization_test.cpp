/*
 * Checks the path from two analysed spectra to new band records: compute a request in dB per bin,
 * shape it by range and transformation, fit bands to it and write them. The first tests call these
 * steps one at a time with spectra whose results can be worked out by hand; the later ones press
 * Equalize as a whole. The last three watch the audio meanwhile: blocks processed during the
 * writing must be silent or belong wholly to the old or the new bands. Rig fills the product's
 * spectra directly, so no audio has to be analysed first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "effect/korvell_audio_effect_plugin.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/filter_type.h"
#include "equalizer/product/product_interface.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "tests/core/scratch_folder.h"
#include "tests/equalizer/product/analysis_test_support.h"

using namespace nu_analysis_test;

namespace {

constexpr int32_t kBins = TonalignAudioEffectPlugin::kPoints;
const char* const kNothing = "There is nothing to equalize, because the analysis shows it is already perfect.";
const char* const kSeparateHint =
    "Since you are trying to separate, you may want to use Settings/Space in mix limit controller to increase "
    "requested separation limit.";

// A spectrum from a dB curve over the bins.
template <typename F>
std::vector<float> SpectrumOf(F decibels) {
    std::vector<float> s(kBins);
    // Decibels become amplitudes: 0 dB gives 1 and -10 dB about 0.316.
    for (int32_t i = 0; i < kBins; ++i) s[i] = static_cast<float>(std::pow(10.0, decibels(i) / 20.0));
    return s;
}

// Two broad bumps and a tilt: something worth equalizing.
std::vector<float> Coloured() {
    return SpectrumOf([](int32_t i) {
        // The tilt falls from 0 to -6 dB. With the bumps the curve stands at about +6.2 dB at bin
        // 300 and -10.6 dB at bin 780.
        return -6.0 * i / 1023.0 + 8.0 * std::exp(-std::pow((i - 300) / 60.0, 2.0)) -
               6.0 * std::exp(-std::pow((i - 780) / 80.0, 2.0));
    });
}

std::vector<float> Flat() { return std::vector<float>(kBins, 0.25f); }

// The dialogs are built before the product and outlive it; p refers into rig and must stay after
// it.
struct Rig {
    explicit Rig(const NuEdition& edition = kEditions[0]) : rig(edition, 48000.0) {}

    // No smoothing, so the requests can be read bin by bin.
    void Unsmoothed() {
        // Both the parameter and the analyser are set to zero, so the two agree.
        p.Definition(kProductParameterSmoothness).value = 0.0;
        p.analyser.SetSmoothness(0.0);
    }
    void SetAnalyses(const std::vector<float>& target, const std::vector<float>* source) {
        // The target must hold kBins values, as the product's arrays have a fixed size.
        std::copy(target.begin(), target.end(), p.targetSpectrum);
        p.targetAnalysisDefined = 1;
        if (source != nullptr) {
            std::copy(source->begin(), source->end(), p.sourceSpectrum);
            p.sourceAnalysisDefined = 1;
        } else {
            // Without a source the old values are cleared along with the flag, so one Rig can be
            // used for several set-ups in a row.
            std::fill(p.sourceSpectrum, p.sourceSpectrum + kBins, 0.0f);
            p.sourceAnalysisDefined = 0;
        }
    }
    std::vector<float> Request(bool separate, float* peak = nullptr) {
        std::vector<float> r(kBins);
        // The return value is the size of the largest request, whatever its sign; the requests
        // themselves go into the array.
        const float top = p.ComputeEqualizationRequest(separate, r.data());
        if (peak != nullptr) *peak = top;
        return r;
    }
    // Returns copies, so a list taken before Equalize still holds the old records afterwards.
    std::vector<BandPoint> Bands() {
        std::vector<BandPoint> b;
        for (int32_t i = 0; i < p.GetEqualizer().GetBandCount(); ++i) b.push_back(p.GetEqualizer().GetBands()[i]);
        return b;
    }

    NuScratchFolder folder;
    ScriptedDialogs dialogs;
    ProductRig rig;
    TonalignAudioEffectPlugin& p = *rig.product;
};

// Compares the records byte by byte, so a change in a field the test does not name is found as
// well.
bool SameBands(const std::vector<BandPoint>& a, const std::vector<BandPoint>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(BandPoint)) != 0) return false;
    return true;
}

int64_t RecordHostCall(void* object, int64_t operation, NuPluginCallArguments*) {
    // object is the vector given to SetHost. It must outlive the product's use of this host, or be
    // taken away with SetHost(nullptr, nullptr).
    static_cast<std::vector<int64_t>*>(object)->push_back(operation);
    return 0;
}

}  // namespace

TEST(AutomaticEqualizationTest, NormalizeSpectrumDividesByTheMaximum) {
    std::vector<float> s = {0.5f, 2.0f, 1.0f};
    // The function takes only a pointer and works on kBins points, so the vector is filled up with
    // zeros.
    s.resize(kBins, 0.0f);
    TonalignAudioEffectPlugin::NormalizeSpectrum(s.data());
    EXPECT_FLOAT_EQ(s[0], 0.25f);
    EXPECT_FLOAT_EQ(s[1], 1.0f);
    EXPECT_FLOAT_EQ(s[2], 0.5f);
    // A maximum this small counts as silence: the values stay as they are instead of being blown
    // up to 1.
    std::vector<float> silent(kBins, 1e-21f);
    TonalignAudioEffectPlugin::NormalizeSpectrum(silent.data());
    EXPECT_EQ(silent[7], 1e-21f);
}

TEST(AutomaticEqualizationTest, NothingToDoShowsTheMessageAndKeepsTheBands) {
    const struct {
        const char* name;
        bool separate;
        bool silentSource;
        double limit;
        bool hint;
        bool smooth;
    } cases[] = {
        {"equalize, identical analyses", false, false, -40.0, false, true},
        {"equalize, identical analyses, unsmoothed", false, false, -40.0, false, false},
        // Smoothing by FFT leaves round-off in an empty spectrum.
        {"separate, silent mix", true, true, -40.0, true, false},
        {"separate, identical analyses, limit 0 dB", true, false, 0.0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        if (!c.smooth) r.Unsmoothed();
        const std::vector<float> target = Coloured();
        const std::vector<float> source = c.silentSource ? std::vector<float>(kBins, 0.0f) : target;
        r.SetAnalyses(target, &source);
        // Both separate cases come out at zero. With a limit of 0 dB no bin of the mix exceeds it,
        // so the target may stay where it is. A silent mix is raised to the limit of -40 dB, and
        // -40 minus -40 again allows the target its full 0 dB.
        r.p.spaceInMixLimit.SetValue(c.limit);
        const std::vector<BandPoint> before = r.Bands();
        r.p.Equalize(c.separate);
        ASSERT_EQ(r.dialogs.information.size(), 1u);
        // The hint about the mix limit follows only after a separation; Equalize alone shows the
        // plain message.
        EXPECT_EQ(r.dialogs.information[0], c.hint ? std::string(kNothing) + "\n\n" + kSeparateHint : kNothing);
        EXPECT_TRUE(r.dialogs.errors.empty());
        EXPECT_TRUE(SameBands(before, r.Bands()));
    }
}

TEST(AutomaticEqualizationTest, RequestsFollowTheAnalyses) {
    Rig r;
    r.Unsmoothed();
    // Target -10 dB over the middle, 0 dB elsewhere; the mix at 0 dB.
    const std::vector<float> target = SpectrumOf([](int32_t i) { return i >= 300 && i < 700 ? -10.0 : 0.0; });
    const std::vector<float> mix(kBins, 0.5f);
    r.SetAnalyses(target, &mix);

    // Separate: min(target, limit - max(mix, limit)) - target.
    r.p.spaceInMixLimit.SetValue(-40.0);
    // At bin 500 the mix is at 0 dB, so the target may reach -40 - 0 = -40 dB; from -10 dB that is
    // a request of -30. At bin 100 the target is at 0 dB and has to fall by 40.
    float peak = 0.0f;
    std::vector<float> request = r.Request(true, &peak);
    EXPECT_NEAR(request[500], -30.0f, 1e-3);
    EXPECT_NEAR(request[100], -40.0f, 1e-3);
    // The largest request is -40 dB, but its size is returned as a positive number.
    EXPECT_NEAR(peak, 40.0f, 1e-3);

    // Equalize: source minus target, both from their peaks.
    request = r.Request(false);
    // The constant mix is 0 dB from its own peak whatever its level, so the target's -10 dB asks
    // for 10 dB more and the bins at 0 dB ask for nothing.
    EXPECT_NEAR(request[500], 10.0f, 1e-3);
    EXPECT_NEAR(request[100], 0.0f, 1e-3);

    // Without a source the target is flattened.
    r.SetAnalyses(target, nullptr);
    request = r.Request(false);
    EXPECT_NEAR(request[500], 10.0f, 1e-3);
    EXPECT_NEAR(request[900], 0.0f, 1e-3);

    // A zero bin is held at -200 dB.
    std::vector<float> holed = target;
    holed[50] = 0.0f;
    r.SetAnalyses(holed, nullptr);
    request = r.Request(false);
    // From the floor of -200 dB up to 0 dB is 200 dB. Without the floor the logarithm of zero
    // would put an infinity into the request.
    EXPECT_NEAR(request[50], 200.0f, 1e-3);
    for (float v : request) ASSERT_TRUE(std::isfinite(v));
}

TEST(AutomaticEqualizationTest, SmoothingFollowsTheAnalysersKernel) {
    Rig r;
    r.p.analyser.SetSmoothness(0.05);
    // A radius of 1 or less would hardly smooth, and the comparisons below would test nothing.
    ASSERT_GT(r.p.analyser.smoothingKernel.GetRadius(), 1);
    std::vector<float> target = Flat();
    target[512] = 4.0f; // one spike
    r.SetAnalyses(target, nullptr);
    const std::vector<float> smoothed = r.Request(false);
    r.Unsmoothed();
    const std::vector<float> raw = r.Request(false);
    // Unsmoothed only the spike stands out; smoothed it spreads and the
    // boost requested around it shrinks.
    EXPECT_NEAR(raw[512], 0.0f, 1e-3);
    // The spike is 4 / 0.25 = 16 times the rest, which is 24.08 dB.
    EXPECT_NEAR(raw[520], 24.08f, 0.01);
    EXPECT_NEAR(raw[600], 24.08f, 0.01);
    // Still 0 dB although smoothing lowers the spike, so levels are measured from the peak of the
    // smoothed curve.
    EXPECT_NEAR(smoothed[512], 0.0f, 1e-3);
    EXPECT_GT(smoothed[520], 0.01f);
    EXPECT_LT(smoothed[520], raw[520] - 1.0f);
    // A lower spike brings the flat part closer to the peak, so the request shrinks even 88 bins
    // away.
    EXPECT_LT(smoothed[600], raw[600] - 1.0f);
}

TEST(AutomaticEqualizationTest, SmoothedEmptyBinsStayAtTheFloor) {
    Rig r;
    r.p.analyser.SetSmoothness(0.05);
    // A target with nothing above bin 800 (a band-limited recording).
    std::vector<float> target = Flat();
    // Smoothing can leave tiny values, even negative ones, in bins that were zero. A logarithm of
    // those would not be finite, which is what the loop below rules out.
    std::fill(target.begin() + 800, target.end(), 0.0f);
    const std::vector<float> source = Flat();
    r.SetAnalyses(target, &source);
    const std::vector<float> request = r.Request(false);
    for (int32_t i = 0; i < kBins; ++i) ASSERT_TRUE(std::isfinite(request[i])) << i;
    // The empty bins stay near the floor, so the request there remains very large, and Equalize
    // must still accept it.
    EXPECT_GT(request[1000], 100.0f);
    r.p.Equalize(false);
    EXPECT_TRUE(r.dialogs.errors.empty()) << r.dialogs.errors.front();
}

TEST(AutomaticEqualizationTest, RangeNeverAmplifyAndTransformationShapeTheRequest) {
    Rig r;
    r.Unsmoothed();
    BandFitContext grid;
    // The same frequency grid as the spectra use; it decides below which bins count as inside the
    // range.
    TonalignAudioEffectPlugin::ComputeFrequencyGrid(grid, 20.0, 20000.0, kBins);
    const struct {
        const char* name;
        double bottom, top;
        bool neverAmplify;
        double offset; // the constant added to every request
        double outside;
    } cases[] = {
        {"full range", 20.0, 20000.0, false, 0.0, 0.0},
        {"from 100 Hz", 100.0, 20000.0, false, 0.0, 0.0},
        {"up to 5 kHz", 20.0, 5000.0, false, 0.0, 0.0},
        {"never amplify", 20.0, 20000.0, true, -6.0, 0.0},
        {"from 100 Hz, never amplify", 100.0, 20000.0, true, -6.0, -6.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A request of +6 dB at bin 400, -4 dB at bin 800, 0 elsewhere.
        std::vector<float> request(kBins, 0.0f);
        // On the logarithmic grid bins 400 and 800 lie near 298 Hz and 4.4 kHz, inside every range
        // tried here. Bin 10 is near 21 Hz, so its +3 dB is dropped when the range starts at 100
        // Hz.
        request[400] = 6.0f;
        request[800] = -4.0f;
        request[10] = 3.0f; // below 100 Hz
        r.p.bottomFrequency.SetValue(c.bottom);
        r.p.topFrequency.SetValue(c.top);
        r.p.neverAmplify = c.neverAmplify ? 1 : 0;
        const std::vector<float> original = request;
        r.p.ShapeEqualizationRequest(request.data());
        for (int32_t i = 0; i < kBins; ++i) {
            // Both ends of the range belong to it. Bins outside are set to 0 before the
            // never-amplify shift, which is why they end at -6 in the last case.
            const bool inside = grid.grid[i] >= c.bottom && grid.grid[i] <= c.top;
            const double expected = inside ? original[i] + c.offset : c.outside;
            ASSERT_NEAR(request[i], expected, 1e-4) << i;
        }
    }

    // Every request negative over the full range: moved up to 0 dB.
    std::vector<float> negative(kBins, -3.0f);
    negative[200] = -9.0f;
    r.p.bottomFrequency.SetValue(20.0);
    r.p.topFrequency.SetValue(20000.0);
    r.p.neverAmplify = 1;
    r.p.ShapeEqualizationRequest(negative.data());
    // The shift brings the highest request to 0 dB from either side: here everything rises by 3,
    // so -3 becomes 0 and -9 becomes -6.
    EXPECT_NEAR(negative[0], 0.0f, 1e-5);
    EXPECT_NEAR(negative[200], -6.0f, 1e-5);

    // A transformation that halves every request keeps the signs.
    r.p.neverAmplify = 0;
    // The present points are removed first, so that the curve is just the line from (0, 0) to (1,
    // 0.5). It halves each size and the sign is kept: 8 gives 4 and -4 gives -2.
    r.p.transformation.Points.DeleteAll();
    r.p.transformation.Points.AddPoint(0.0, 0.0);
    r.p.transformation.Points.AddPoint(1.0, 0.5);
    std::vector<float> mixed(kBins, 0.0f);
    mixed[300] = 8.0f;
    mixed[600] = -4.0f;
    mixed[700] = 2.0f;
    r.p.ShapeEqualizationRequest(mixed.data());
    EXPECT_NEAR(mixed[300], 4.0f, 1e-3);
    EXPECT_NEAR(mixed[600], -2.0f, 1e-3);
    EXPECT_NEAR(mixed[700], 1.0f, 1e-3);
}

// One case per edition, so that test shards share the fits.
class FittedBandsTest : public testing::TestWithParam<NuEdition> {};

// The expected bands are computed here through the same steps and arguments Equalize uses, then
// compared with the records it writes. A change to how the product calls the fit has to be
// repeated here.
TEST_P(FittedBandsTest, FittedBandsReplaceTheFirstRecords) {
    const NuEdition& edition = GetParam();
    Rig r(edition);
    const std::vector<float> target = Coloured();
    const std::vector<float> source = Flat();
    r.SetAnalyses(target, &source);
    const int32_t n = edition.bandCount;
    // Switches and harmonics that Equalize must keep.
    for (int32_t i = 0; i < n; ++i) {
        BandPoint& b = r.p.GetEqualizer().GetBands()[i];
        b.enabled = 1;
        b.left = static_cast<uint8_t>(i & 1);
        b.right = static_cast<uint8_t>((i >> 1) & 1);
        b.harmonicEnabled[3] = 0;
        // Depth and order get values other than 0 because Equalize sets both to 0 in the records
        // it writes, while the other records keep them.
        b.harmonicsDepth = 0.5;
        b.order = 3;
    }
    const std::vector<BandPoint> before = r.Bands();

    // The expected fit from the same request.
    std::vector<float> request = r.Request(false);
    // Shaping works in place, so the fit below sees the request as Equalize would pass it on.
    r.p.ShapeEqualizationRequest(request.data());
    BandFitContext context;
    context.linearPhase = edition.linearPhase;
    std::vector<FittedBand> fitted;
    TonalignAudioEffectPlugin::FitBands(context, request.data(), 48000.0, fitted, 4, true, 0, 20.0);

    // Four is below the band count of either edition, so some records are left over for the other
    // branch of the check.
    r.p.maxBands.SetValue(4);
    r.p.Equalize(false);
    ASSERT_TRUE(r.dialogs.errors.empty()) << r.dialogs.errors.front();
    const std::vector<BandPoint> after = r.Bands();
    // The factors are 1 / 9.95 and 1 / 19.95, so a Q of 0.05 is stored as 1 and the highest Q as
    // 0. For linear phase a Q of 1 gives t = -9 / 9.95 = -0.905, and its fourth power 0.669 is
    // stored; the even power removes the sign.
    const double factor = edition.linearPhase ? 0.10050251256281408 : 0.050125313283208024;
    const double qMax = edition.linearPhase ? 10.0 : 20.0;
    for (int32_t i = 0; i < n; ++i) {
        const BandPoint& b = after[i];
        EXPECT_EQ(b.left, before[i].left);
        EXPECT_EQ(b.right, before[i].right);
        EXPECT_EQ(b.harmonicEnabled[3], 0);
        if (i < 4) {
            EXPECT_EQ(b.enabled, 1);
            EXPECT_EQ(b.type, fitted[i].type);
            EXPECT_DOUBLE_EQ(b.gain, fitted[i].gain);
            // The fit works in Hz, the record in base-10 logarithms.
            EXPECT_DOUBLE_EQ(b.frequency, std::log10(fitted[i].frequency));
            const double t = (fitted[i].q - qMax) * factor;
            EXPECT_DOUBLE_EQ(b.q, t * t * t * t);
            EXPECT_EQ(b.harmonicsDepth, 0.0);
            EXPECT_EQ(b.order, 0);
        } else {
            // Records past the fitted ones are only switched off; their settings stay for when the
            // user enables them again.
            EXPECT_EQ(b.enabled, 0);
            EXPECT_EQ(b.type, before[i].type);
            EXPECT_EQ(b.gain, before[i].gain);
            EXPECT_EQ(b.order, 3);
        }
    }

    // More bands than the edition has: every record is written, no more.
    r.p.maxBandsValue = 1000;
    r.p.Equalize(false);
    ASSERT_TRUE(r.dialogs.errors.empty());
    for (const BandPoint& b : r.Bands()) EXPECT_EQ(b.enabled, 1);
    EXPECT_EQ(r.p.GetEqualizer().GetBands().GetCount(), n);
}

// Each edition becomes a test of its own with a readable name, for example ending in
// MinimumPhaseFull.
INSTANTIATE_TEST_SUITE_P(Editions, FittedBandsTest, testing::ValuesIn(kEditions),
                         [](const testing::TestParamInfo<NuEdition>& info) { return EditionName(info.param); });

TEST(AutomaticEqualizationTest, FailuresAreShownAndChangeNothing) {
    Rig r;
    std::vector<float> target = Coloured();
    // One bad bin is enough to make the whole request unusable.
    target[333] = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> source = Flat();
    r.SetAnalyses(target, &source);
    const std::vector<BandPoint> before = r.Bands();
    r.p.Equalize(false);
    ASSERT_EQ(r.dialogs.errors.size(), 1u);
    EXPECT_EQ(r.dialogs.errors[0], "Invalid source data. Please perform analyzation.");
    EXPECT_TRUE(r.dialogs.information.empty());
    EXPECT_TRUE(SameBands(before, r.Bands()));
    // Processing must be enabled again after a failure too, or the product would stay silent.
    EXPECT_EQ(r.p.GetInformation().processingDisabled, 0);
}

// While the records change, a block processed on another thread is silent.
class ScopeProbeEditor : public HeadlessEditor {
public:
    explicit ScopeProbeEditor(TonalignAudioEffectPlugin& product) : product_(product) {}

    void RefreshBandControls(int32_t band) override {
        // One probe per round of refreshes is enough, so only band 0 triggers it.
        if (band != 0) return;
        // Equalize calls this editor while the records are being exchanged, so the value shows
        // whether processing is disabled at that moment.
        disabledSeen = product_.GetInformation().processingDisabled;
        // The outputs start at 1, so zeros afterwards prove that Process wrote silence rather than
        // nothing.
        std::vector<float> inL(256, 0.25f), inR(256, 0.25f), outL(256, 1.0f), outR(256, 1.0f);
        std::thread audio([&] {
            NuPluginBlockRecord record;
            float* inputs[8] = {inL.data(), inR.data()};
            float* outputs[8] = {outL.data(), outR.data()};
            product_.Process(&record, inputs, outputs, 256);
        });
        // The main thread waits here inside Equalize. Process must therefore not block on a lock
        // that Equalize holds during the refresh, or the test would hang.
        audio.join();
        silentWhileWriting = std::all_of(outL.begin(), outL.end(), [](float v) { return v == 0.0f; }) &&
                             std::all_of(outR.begin(), outR.end(), [](float v) { return v == 0.0f; });
        ++probes;
    }

    // Stays at -1 if no refresh ever reached the probe.
    int32_t disabledSeen = -1;
    bool silentWhileWriting = false;
    int32_t probes = 0;

private:
    TonalignAudioEffectPlugin& product_;
};

TEST(AutomaticEqualizationTest, BandsAreWrittenWhileTheAudioIsSilentAndWithoutAutomation) {
    for (const NuEdition& edition : {kEditions[0], kEditions[2]}) {
        SCOPED_TRACE(EditionName(edition));
        Rig r(edition);
        ScopeProbeEditor probe(r.p);
        // Takes the place of the editor that the rig attached.
        r.p.AttachEditor(&probe);
        std::vector<int64_t> hostCalls;
        r.p.SetHost(&hostCalls, &RecordHostCall);
        const std::vector<float> target = Coloured();
        const std::vector<float> source = Flat();
        r.SetAnalyses(target, &source);

        // Longer than the linear-phase latency.
        const std::vector<float> tone = Sine(1000.0, 48000.0, 48000, 0.25);
        r.rig.Play(tone, tone);
        // A period is 48 samples and the two samples are 999 apart, which is no multiple of half a
        // period, so they cannot both fall on a zero crossing.
        EXPECT_GT(std::fabs(r.rig.outL.back()) + std::fabs(r.rig.outL[47000]), 0.01f);
        // Drops the calls made during set-up and playback, leaving only those Equalize makes.
        hostCalls.clear();

        r.p.Equalize(false);
        ASSERT_TRUE(r.dialogs.errors.empty()) << r.dialogs.errors.front();
        EXPECT_GE(probe.probes, 1);
        EXPECT_EQ(probe.disabledSeen, 1);
        EXPECT_TRUE(probe.silentWhileWriting);
        EXPECT_EQ(r.p.GetInformation().processingDisabled, 0);
        // Only the bands-changed notice of the processors' reset, no automation.
        for (int64_t operation : hostCalls) EXPECT_EQ(operation, 1);

        // Afterwards the audio runs through the new bands again.
        r.rig.Play(tone, tone);
        float loudest = 0.0f;
        for (float v : r.rig.outL) loudest = std::max(loudest, std::fabs(v));
        EXPECT_GT(loudest, 0.01f);
        // probe and hostCalls are destroyed before r, so the product has to let go of both by hand
        // here.
        r.p.SetHost(nullptr, nullptr);
        r.p.AttachEditor(nullptr);
    }
}

namespace {

using Block = std::vector<float>;

// Blocks of a constant input from a freshly reset product.
std::vector<Block> FreshBlocks(TonalignAudioEffectPlugin& product, int32_t count) {
    // Continues from the product's present state, so two calls in a row behave like one longer
    // run. Only the left output is kept; both inputs are the same constant.
    std::vector<Block> blocks;
    NuPluginBlockRecord record;
    std::vector<float> inL(256, 0.25f), inR(256, 0.25f), outL(256), outR(256);
    float* inputs[8] = {inL.data(), inR.data()};
    float* outputs[8] = {outL.data(), outR.data()};
    for (int32_t b = 0; b < count; ++b) {
        product.Process(&record, inputs, outputs, 256);
        blocks.push_back(outL);
    }
    return blocks;
}

}  // namespace

// The audio thread runs while Equalize writes the bands: every block is
// silent, or the old bands from the start, or the new bands taken all at
// once by a reset that keeps the filters' state.
TEST(AutomaticEqualizationTest, AudioRunningDuringEqualizeUsesOldOrNewBandsNeverAMix) {
    const NuEdition& edition = kEditions[2];
    // Fewer bands than the edition has, in different numbers, so that records are both rewritten
    // and switched off in each round.
    for (int32_t bands : {4, 2, 6}) {
        SCOPED_TRACE(bands);
        Rig r(edition);
        const std::vector<float> target = Coloured();
        const std::vector<float> source = Flat();
        r.SetAnalyses(target, &source);
        r.p.maxBands.SetValue(bands);
        // The quick search: only the writing of the bands matters here.
        r.p.algorithm.SetFromIndex(1);

        std::atomic<bool> started{false};
        std::atomic<bool> equalized{false};
        // Written by the audio thread alone and read here only after the join, so it needs no
        // lock.
        std::vector<Block> recorded;
        std::thread audio([&] {
            NuPluginBlockRecord record;
            std::vector<float> inL(256, 0.25f), inR(256, 0.25f), outL(256), outR(256);
            float* inputs[8] = {inL.data(), inR.data()};
            float* outputs[8] = {outL.data(), outR.data()};
            int32_t after = 0;
            // Forty blocks are recorded after Equalize has returned, enough to see the new bands
            // at work. The upper limit ends the loop if that never comes; the test then fails on
            // it below.
            while (after < 40 && recorded.size() < 100000) {
                // Read before the block is processed, so a counted block has surely begun after
                // Equalize finished.
                if (equalized.load()) ++after;
                r.p.Process(&record, inputs, outputs, 256);
                recorded.push_back(outL);
                started.store(true);
                // Paced like a host, so the recording stays small.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        while (!started.load()) std::this_thread::yield();
        r.p.Equalize(false);
        equalized.store(true);
        audio.join();
        ASSERT_TRUE(r.dialogs.errors.empty());
        ASSERT_LT(recorded.size(), 100000u);

        std::vector<Block> before;
        {
            // A second product that is never equalized gives the blocks the old bands would have
            // produced all along. Input and state are the same, so the comparison can be exact.
            Rig reference(edition);
            before = FreshBlocks(reference.p, static_cast<int32_t>(recorded.size()));
        }

        size_t i = 0;
        while (i < recorded.size() && recorded[i] == before[i]) ++i;
        const size_t oldBlocks = i;
        // The main thread waited for the first block before it pressed Equalize, so at least one
        // old block must be there.
        EXPECT_GT(oldBlocks, 0u);
        // Skips the silent blocks, however many the timing gave; i then points at the first block
        // with the new bands.
        while (i < recorded.size() &&
               std::all_of(recorded[i].begin(), recorded[i].end(), [](float v) { return v == 0.0f; }))
            ++i;

        // The new bands all at once, as a second product that played the
        // same old blocks takes them: the reset keeps the filters' state
        // and glides to the new bands, so a mix would show here.
        Rig reference(edition);
        // Brings the reference's filters to the state they had when the silence began. The silent
        // blocks are not replayed, so the match below also requires that they left that state
        // alone.
        FreshBlocks(reference.p, static_cast<int32_t>(oldBlocks));
        for (int32_t b = 0; b < edition.bandCount; ++b)
            reference.p.GetEqualizer().GetBands()[b] = r.p.GetEqualizer().GetBands()[b];
        // Takes over all the copied records in one step, as the product does at the end of
        // Equalize.
        reference.p.Reset();
        const std::vector<Block> after = FreshBlocks(reference.p, static_cast<int32_t>(recorded.size() - i));
        for (size_t k = 0; i + k < recorded.size(); ++k)
            ASSERT_EQ(recorded[i + k], after[k]) << "block " << i + k << " after " << oldBlocks << " old blocks";
        // Guards against a pass without effect: if the new bands sounded like the old ones, the
        // checks above could not tell them apart.
        EXPECT_NE(before.back(), after.back());
        EXPECT_EQ(r.p.GetInformation().processingDisabled, 0);
    }
}

// A host block longer than the interpolation block reads every band's
// values for its ramps, processing disabled or not, so Equalize writes the
// bands under the lock those reads take. Run under the thread sanitizer.
TEST(AutomaticEqualizationTest, HostBlocksReadTheBandsWhileEqualizeWritesThem) {
    NuScratchFolder folder;
    ScriptedDialogs dialogs;
    for (const EditionCase& c : {kNamedEditions[0], kNamedEditions[2]}) {
        SCOPED_TRACE(c.productName);
        auto plugin = std::make_unique<NuKorvellAudioEffectPlugin>(c.edition);
        plugin->InitializeEdition(NuString(c.productName), &TonalignAudioEffectPluginInterface);
        auto* product = dynamic_cast<TonalignAudioEffectPlugin*>(plugin->GetProduct());
        ASSERT_NE(product, nullptr);
        plugin->SetSampleRate(48000.0);
        plugin->SetChannelCounts(2, 2);
        plugin->InitProcessing();
        const std::vector<float> target = Coloured();
        const std::vector<float> source = Flat();
        // There is no Rig here, because the whole plugin with its host side is needed; the
        // analyses are put into its product directly.
        std::copy(target.begin(), target.end(), product->targetSpectrum);
        std::copy(source.begin(), source.end(), product->sourceSpectrum);
        product->targetAnalysisDefined = 1;
        product->sourceAnalysisDefined = 1;
        product->algorithm.SetFromIndex(1);

        std::atomic<bool> done{false};
        // Lets the main thread wait until the audio is really running before the first press.
        std::atomic<int64_t> blocks{0};
        std::thread audio([&] {
            std::vector<float> in[2], out[2];
            for (int32_t ch = 0; ch < 2; ++ch) {
                in[ch].assign(512, 0.25f);
                out[ch].assign(512, 0.0f);
            }
            float* inputs[16] = {in[0].data(), in[1].data()};
            float* outputs[16] = {out[0].data(), out[1].data()};
            while (!done.load()) {
                // 512 frames per call, the long host block that makes the plugin read the bands
                // for its ramps.
                plugin->ProcessHostBuffers(inputs, outputs, 512, true);
                blocks.fetch_add(1);
            }
        });
        while (blocks.load() == 0) std::this_thread::yield();
        // Equalize and Separate fit other bands, so every press writes them.
        for (int32_t k = 0; k < 8; ++k) {
            // Even presses equalize and odd ones separate.
            product->Equalize(k % 2 == 1);
            ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
        }
        // The thread must have ended before plugin and the buffers it uses go out of scope.
        done.store(true);
        audio.join();
        EXPECT_EQ(product->GetInformation().processingDisabled, 0);
    }
}
