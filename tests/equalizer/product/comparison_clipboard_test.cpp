// An analysed spectrum through the clipboard, shown as the comparison curve
// of a second product instance.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/clipboard.h"
#include "core/memory_block.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "tests/equalizer/product/analysis_test_support.h"

using namespace nu_analysis_test;

namespace {

// One spectrum and one comparison curve each hold this many floats. A pasted document must carry
// exactly this number, which is 1024 * 8 = 8192 hex digits; the tests below refuse 1023 and 1025.
constexpr int32_t kPoints = 1024;

void PutText(const char* format, const std::string& text) {
    NuMemoryBlockRef block(NuMemoryBlock::Create());
    // The block holds the bare characters without a terminating zero, so readers have to go by its
    // size.
    block->GetBuffer().Assign(text.data(), static_cast<uint32_t>(text.size()));
    NuClipboard::SetData(NuClipboard::RegisterFormat(NuString(format)), block.Get());
}

std::string GetText(const char* format) {
    NuMemoryBlock* block = NuMemoryBlock::Create();
    std::string text;
    try {
        NuClipboard::GetData(NuClipboard::RegisterFormat(NuString(format)), block);
        text.assign(reinterpret_cast<const char*>(block->GetData()), block->GetSize());
    } catch (const NuException&) {
        text = "<none>";
    }
    // The raw pointer is released by hand. The catch above falls through to here, so the block is
    // released whether or not the format was found.
    NuMemoryBlock::Release(block);
    return text;
}

// A "NuAnalyzerSpectrum" document over the given floats.
std::string Document(const std::vector<float>& values) {
    std::string hex;
    for (float v : values) {
        // The bits are copied out and written lowest byte first, two digits per byte: 0.5f is
        // 0x3F000000 and becomes "0000003F". Each snprintf also writes a zero, which the next one
        // overwrites; the last lands in digits[8], hence nine characters.
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        char digits[9];
        for (int32_t b = 0; b < 4; ++b)
            std::snprintf(digits + 2 * b, 3, "%02X", (bits >> (8 * b)) & 0xFFu);
        hex += digits;
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NuAnalyzerSpectrum>" + hex + "</NuAnalyzerSpectrum>";
}

// Two instances with the same settings, of which only a is played a tone. A spectrum from a that
// appears in b must therefore have come through the clipboard. Processor 2 is the only one on, so
// "first enabled" means index 2 and not simply index 0.
struct Instances {
    Instances() : a(kEditions[0]), b(kEditions[0]) {
        for (ProductRig* rig : {&a, &b}) {
            NuSpectralAnalyzerSettings& s = rig->product->analyser.settings;
            s.processors[0].enabled = false;
            s.processors[1].enabled = false;
            s.processors[2].enabled = true;
            s.processors[3].enabled = false;
            rig->product->UpdateAnalysisState(true);
        }
        const std::vector<float> tone = Sine(1000.0, 48000.0, 48000, 0.5);
        a.Play(tone, tone);
    }
    std::vector<float> Spectrum(int32_t processor) {
        std::vector<float> s(kPoints);
        NuSpectralAnalyzerAdvanced& analyser = a.product->analyser;
        // Read with the analyser's own deharmonize setting, as the result is compared for exact
        // equality with what was copied.
        analyser.ReadSpectrum(analyser.channels[0], s.data(), processor, analyser.settings.deharmonize);
        return s;
    }
    // Returns a copy, so a snapshot taken before a paste keeps its values.
    std::vector<float> Comparison() {
        const float* c = b.product->analyser.settings.comparison;
        return std::vector<float>(c, c + kPoints);
    }
    ProductRig a;
    ProductRig b;
};

TEST(ComparisonClipboardTest, TheFirstEnabledProcessorTravelsToTheSecondInstance) {
    Instances x;
    // The sentinel sits under a format of its own. A successful copy replaces the whole clipboard
    // and removes it, while a copy that does nothing leaves it readable.
    PutText("Sentinel", "kept");
    NuSpectralAnalyzerAdvanced& source = x.a.product->analyser;
    source.OnCompareCopy();
    EXPECT_EQ(GetText("Sentinel"), "<none>");
    const std::vector<float> copied = x.Spectrum(2);
    float peak = 0.0f;
    for (float v : copied)
        peak = std::max(peak, v);
    // Without a peak above zero, two silent curves would compare equal and the test would prove
    // nothing.
    ASSERT_GT(peak, 0.0f);

    NuSpectralAnalyzerAdvanced& target = x.b.product->analyser;
    // The flag has to start off, or the check after the paste could not show that the paste turned
    // it on.
    ASSERT_FALSE(target.settings.comparisonEnable);
    target.OnComparePaste();
    EXPECT_TRUE(target.settings.comparisonEnable);
    EXPECT_EQ(x.Comparison(), copied);

    // An explicit index takes that processor, when it is on.
    PutText("Sentinel", "kept");
    // Processor 1 is off, so nothing is copied, and the call does not fall back to processor 2.
    source.OnCompareCopy(1);
    EXPECT_EQ(GetText("Sentinel"), "kept");
}

TEST(ComparisonClipboardTest, NothingEnabledLeavesTheClipboard) {
    Instances x;
    x.a.product->analyser.settings.processors[2].enabled = false;
    PutText("Sentinel", "kept");
    x.a.product->analyser.OnCompareCopy();
    // Both ways of starting a copy run before the one check; if either wrote to the clipboard, the
    // sentinel would be gone.
    x.a.product->analyser.OnCompareCopyRequested();
    EXPECT_EQ(GetText("Sentinel"), "kept");
}

TEST(ComparisonClipboardTest, UnusablePastesChangeNothing) {
    Instances x;
    NuSpectralAnalyzerAdvanced& target = x.b.product->analyser;
    // A ramp from 0 to 1.023 instead of a constant, so that a paste which writes only part of the
    // curve shows up as a difference.
    for (int32_t i = 0; i < kPoints; ++i)
        target.settings.comparison[i] = 0.001f * i;
    const std::vector<float> before = x.Comparison();

    std::vector<float> good(kPoints, 0.5f);
    std::vector<float> nan = good;
    nan[100] = std::nanf("");
    std::vector<float> infinite = good;
    // The last point is the bad one, so a check that stops early would miss it.
    infinite[1023] = INFINITY;
    std::vector<float> negative = good;
    // A tiny negative value shows that the limit is zero itself, with no tolerance below it.
    negative[3] = -1e-30f;
    std::vector<float> shortValue(kPoints - 1, 0.5f);
    std::vector<float> longValue(kPoints + 1, 0.5f);
    struct Case {
        const char* name;
        const char* format;
        std::string text;
    };
    // Each entry has one defect. The foreign format carries a good document, so only the format
    // name can cause its refusal; "ABC" has an odd length, while "ZZZZ" has an even length but no
    // hex digits.
    const Case cases[] = {
        {"foreign format", "SomeOtherProgram", Document(good)},
        {"not XML", NuClipboard::kAnalyzerResultsFormat, "just text"},
        {"empty text", NuClipboard::kAnalyzerResultsFormat, "<NuAnalyzerSpectrum></NuAnalyzerSpectrum>"},
        {"short", NuClipboard::kAnalyzerResultsFormat, Document(shortValue)},
        {"long", NuClipboard::kAnalyzerResultsFormat, Document(longValue)},
        {"NaN", NuClipboard::kAnalyzerResultsFormat, Document(nan)},
        {"infinity", NuClipboard::kAnalyzerResultsFormat, Document(infinite)},
        {"negative", NuClipboard::kAnalyzerResultsFormat, Document(negative)},
        {"odd hex", NuClipboard::kAnalyzerResultsFormat, "<NuAnalyzerSpectrum>ABC</NuAnalyzerSpectrum>"},
        {"bad digits", NuClipboard::kAnalyzerResultsFormat, "<NuAnalyzerSpectrum>ZZZZ</NuAnalyzerSpectrum>"},
    };
    // The target is not reset between cases, as each refusal must leave it as it was. Nothing is
    // caught here either: an unusable paste has to return quietly, without an exception.
    for (const Case& c : cases) {
        PutText(c.format, c.text);
        target.OnComparePaste();
        EXPECT_EQ(x.Comparison(), before) << c.name;
        EXPECT_FALSE(target.settings.comparisonEnable) << c.name;
    }
    // The well-formed document is taken.
    PutText(NuClipboard::kAnalyzerResultsFormat, Document(good));
    // The counterpart to the refusals: the same target accepts a good document, so the cases above
    // failed because of their defects.
    target.OnComparePaste();
    EXPECT_EQ(x.Comparison(), good);
    EXPECT_TRUE(target.settings.comparisonEnable);
}

}  // namespace
