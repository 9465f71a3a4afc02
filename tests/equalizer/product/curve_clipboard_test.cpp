// The equalizer curve through the clipboard, between product instances.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/clipboard.h"
#include "core/exception.h"
#include "core/memory_block.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "tests/equalizer/product/analysis_test_support.h"

using namespace nu_analysis_test;

namespace {

// Copies the points, so the result stays as a snapshot while later pastes change the equalizer.
std::vector<BandPoint> Bands(TonalignAudioEffectPlugin& p) {
    std::vector<BandPoint> b;
    for (int32_t i = 0; i < p.GetEqualizer().GetBandCount(); ++i)
        b.push_back(p.GetEqualizer().GetBands()[i]);
    return b;
}

// Equal as the stored form carries them: x and y with 12 decimals, Q with 6.
bool Same(const BandPoint& a, const BandPoint& b) {
    // The tolerances sit just above the rounding of the text form: 12 decimals are off by at most
    // 5e-13, against 1e-11 here, and 6 decimals by 5e-7, against 1e-5. Flags, type, order and
    // counts must match exactly.
    if (std::fabs(a.frequency - b.frequency) > 1e-11 || std::fabs(a.gain - b.gain) > 1e-11 ||
        std::fabs(a.q - b.q) > 1e-5 || a.enabled != b.enabled || a.type != b.type || a.order != b.order ||
        a.left != b.left || a.right != b.right || std::fabs(a.harmonicsDepth - b.harmonicsDepth) > 1e-9 ||
        a.harmonicsMaxCount != b.harmonicsMaxCount || std::fabs(a.harmonicsSemitones - b.harmonicsSemitones) > 1e-9 ||
        a.harmonicsLinear != b.harmonicsLinear)
        return false;
    return std::memcmp(a.harmonicEnabled, b.harmonicEnabled, sizeof(a.harmonicEnabled)) == 0;
}

bool SameBands(const std::vector<BandPoint>& a, const std::vector<BandPoint>& b) {
    // Checked first, because the loop indexes b by the size of a.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i]))
            return false;
    return true;
}

void PutText(const char* format, const std::string& text) {
    NuMemoryBlockRef block(NuMemoryBlock::Create());
    block->GetBuffer().Assign(text.data(), static_cast<uint32_t>(text.size()));
    NuClipboard::SetData(NuClipboard::RegisterFormat(NuString(format)), block.Get());
}

int64_t RecordHostCall(void* object, int64_t operation, NuPluginCallArguments*) {
    static_cast<std::vector<int64_t>*>(object)->push_back(operation);
    return 0;
}

// Gives the bands differing values, so that swapped or skipped bands are noticed. Band 5, for
// example, gets frequency 2.75, gain 1.5, enabled 1, type 5, order 2, harmonics depth 0.1 and a
// maximum count of 8. Band i also clears its own slot i in harmonicEnabled.
void Edit(TonalignAudioEffectPlugin& p) {
    NuPullPointList<BandPoint>& bands = p.GetEqualizer().GetBands();
    for (int32_t i = 0; i < bands.GetCount(); ++i) {
        BandPoint& b = bands[i];
        b.frequency = 1.5 + 0.25 * i;
        b.gain = -6.0 + 1.5 * i;
        b.enabled = static_cast<uint8_t>(i % 2);
        b.q = 0.3 + 0.05 * i;
        b.type = i % 9;
        b.order = i % 3;
        b.harmonicsDepth = 0.1 * (i % 4);
        b.harmonicsMaxCount = 3 + i;
        b.harmonicsSemitones = 7.0;
        b.harmonicEnabled[i] = 0;
    }
    // The loop writes straight into the points, so the equalizer is told once, after the last band
    // is complete.
    p.GetEqualizer().OnBandsChanged();
}

// Runs each test once per edition; the parameter is the edition the rigs are built with.
class CurveClipboardTest : public testing::TestWithParam<NuEdition> {};

TEST_P(CurveClipboardTest, CopyAndPasteBetweenInstancesGiveEqualBands) {
    ProductRig a(GetParam());
    ProductRig b(GetParam());
    Edit(*a.product);
    a.product->CopyEqualizerCurve(a.product->GetEqualizer());
    // The same instance first: nothing changes.
    const std::vector<BandPoint> edited = Bands(*a.product);
    // A paste onto the source still makes the full trip through the clipboard text, so the
    // comparison allows for rounding.
    a.product->PasteEqualizerCurve(a.product->GetEqualizer());
    EXPECT_TRUE(SameBands(Bands(*a.product), edited));

    std::vector<int64_t> hostCalls;
    b.product->SetHost(&hostCalls, &RecordHostCall);
    // Taken while b still has its initial bands, to be compared with the count after the paste.
    const int32_t sectionsBefore = b.product->GetEqualizer().GetSectionCount();
    b.product->PasteEqualizerCurve(b.product->GetEqualizer());
    EXPECT_TRUE(SameBands(Bands(*b.product), edited));
    // The filters follow the pasted bands; the host only hears the
    // bands-changed notice of the rebuild, no automation.
    EXPECT_NE(b.product->GetEqualizer().GetSectionCount(), sectionsBefore);
    // The loop below would pass on an empty list, so at least one call is required first.
    EXPECT_FALSE(hostCalls.empty());
    for (int64_t operation : hostCalls)
        EXPECT_EQ(operation, 1);
    // hostCalls is declared after b and so is destroyed before it. The host is detached here so
    // that b cannot call into a dead vector while it is torn down.
    b.product->SetHost(nullptr, nullptr);
}

TEST_P(CurveClipboardTest, ThreePointsChangeTheFirstThreeBandsAndFrequenciesAreClamped) {
    ProductRig p(GetParam());
    const std::vector<BandPoint> before = Bands(*p.product);
    // Points go to bands by position. The first and third have values beyond the limits in x,
    // order and semitones, the second in x and y; attributes left out are allowed.
    PutText(NuClipboard::kEqualizerSettingsFormat,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NuEqualizerSettings>"
            "<point x=\"5\" y=\"3\" enabled=\"1\" q=\"1\" type=\"Peak\"/>"
            "<point x=\"0\" y=\"-80\"/>"
            "<point x=\"3\" y=\"2\" Order=\"99\" Harmonics.Semitones=\"1000\"/>"
            "</NuEqualizerSettings>");
    p.product->PasteEqualizerCurve(p.product->GetEqualizer());
    const std::vector<BandPoint> after = Bands(*p.product);
    // Exact comparison is right for clamped values, since the result is the limit itself: x 5 ends
    // at the maximum, and further down order 99 becomes 9 and 1000 semitones become 48.
    EXPECT_EQ(after[0].frequency, kNuEqualizerFMax);
    EXPECT_EQ(after[0].gain, 3.0);
    EXPECT_EQ(after[0].enabled, 1);
    EXPECT_EQ(after[1].frequency, kNuEqualizerFMin);
    EXPECT_EQ(after[1].gain, p.product->GetEqualizer().GetBands().GetYMin());
    EXPECT_EQ(after[2].frequency, 3.0);
    EXPECT_EQ(after[2].order, 9);
    EXPECT_EQ(after[2].harmonicsSemitones, 48.0);
    // Bands without a point in the document keep all their settings.
    for (size_t i = 3; i < after.size(); ++i)
        EXPECT_TRUE(Same(after[i], before[i])) << "band " << i;
}

TEST_P(CurveClipboardTest, UnusableClipboardLeavesTheBands) {
    ProductRig p(GetParam());
    Edit(*p.product);
    const std::vector<BandPoint> before = Bands(*p.product);
    // Expects an exception and unchanged bands together. The exception is caught inside, so the
    // bands can be compared after the failed paste and several texts can be tried in one test.
    auto refused = [&](const char* what) {
        bool thrown = false;
        try {
            p.product->PasteEqualizerCurve(p.product->GetEqualizer());
        } catch (const NuException&) {
            thrown = true;
        }
        EXPECT_TRUE(thrown) << what;
        EXPECT_TRUE(SameBands(Bands(*p.product), before)) << what;
    };
    // This replaces the clipboard content, so no equalizer data is left to find.
    PutText("SomeOtherProgram", "<x/>");
    refused("another format");
    PutText(NuClipboard::kEqualizerSettingsFormat, "not xml at all <<<");
    refused("not XML");
    // The x value is already readable where the text breaks off, so unchanged bands show that
    // nothing is applied from a document that fails to parse.
    PutText(NuClipboard::kEqualizerSettingsFormat, "<NuEqualizerSettings><point x=\"2\"");
    refused("cut short");
    // Parsed, but nothing usable: no band changes, no exception needed.
    PutText(NuClipboard::kEqualizerSettingsFormat, "<Other><pt x=\"2\"/></Other>");
    // Called directly and not through refused, so an exception here fails the test.
    p.product->PasteEqualizerCurve(p.product->GetEqualizer());
    EXPECT_TRUE(SameBands(Bands(*p.product), before));
    PutText(NuClipboard::kEqualizerSettingsFormat,
            "<NuEqualizerSettings><point x=\"nan\" y=\"inf\" q=\"-inf\"/></NuEqualizerSettings>");
    p.product->PasteEqualizerCurve(p.product->GetEqualizer());
    // For non-finite numbers the test asks only that band 0 stays finite, not that it keeps its
    // old values.
    EXPECT_TRUE(std::isfinite(Bands(*p.product)[0].frequency));
    EXPECT_TRUE(std::isfinite(Bands(*p.product)[0].gain));
    EXPECT_TRUE(std::isfinite(Bands(*p.product)[0].q));
}

// The lambda names each run after its edition. GoogleTest needs these names to be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Editions, CurveClipboardTest, testing::ValuesIn(kEditions),
                         [](const testing::TestParamInfo<NuEdition>& info) { return EditionName(info.param); });

}  // namespace
