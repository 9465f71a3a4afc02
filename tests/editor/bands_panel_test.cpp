/*
 * Drives the caption buttons of the equalizer's bands panel and checks the result twice: in the
 * band values of the product and in the text and switches the table shows. Press finds a button by
 * its identifier and raises its click, so the tests take the route from panel to handler; only the
 * test without an editor calls the invert function directly. ExpectSameCurve and ShapeCurve serve
 * the copy and paste tests, where two pages, or two processes, meet only through the clipboard.
 * Several tests end by requiring that the page's recorder holds no sent entries.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/clipboard.h"
#include "core/shell.h"
#include "core/string_list.h"
#include "core/memory_block.h"
#include "editor/auto_equalizer_panel.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/filter_type.h"
#include "tests/editor/band_page.h"
#include "ui/controls/scroll_bar.h"
#include "tests/ui/layouts/test_style.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"
#include "ui/values/enum_names.h"
#include "ui/window/caption_button.h"

namespace nu_editor_test {
namespace {

using nu_analysis_test::kEditions;

// The result is null when the state object at this index is not a caption button, so callers have
// to test it before use.
NuCaptionButton* CaptionButton(NuBandsPanel& panel, int32_t index) {
    return dynamic_cast<NuCaptionButton*>(panel.GetStateObject(index));
}

// The caption button's click as its panel raises it.
void Press(NuBandsPanel& panel, const char* identifier) {
    // Objects of other kinds are skipped, and the identifier must match exactly, including case:
    // "reset" is lower case but "Invert" is not.
    for (int32_t i = 0; i < panel.GetStateObjectCount(); ++i)
        if (NuCaptionButton* button = CaptionButton(panel, i))
            if (NuToStdString(button->GetID()) == identifier) {
                NuOnItemParams<NuCaptionButton*> params;
                params.sender = &panel;
                params.item = button;
                button->click.CallWith(params);
                // Callers check bands and table as soon as Press returns, so Run belongs before
                // the return.
                BandPage::Run();
                return;
            }
    // Reached only when no button matched. The failure is not fatal: the calling test goes on and
    // its later checks will probably fail too, so read this message first.
    ADD_FAILURE() << "no caption button " << identifier;
}

TEST(BandsPanelTest, CollapsedScrollerAfterTheAutomaticEqualizerWithFourCaptionButtons) {
    // An icon of -1 marks a button with a text caption; for the others the text field stays empty
    // and is not compared.
    struct Button {
        const char* id;
        const char* text;
        int32_t icon;
        const char* help;
    };
    const Button buttons[] = {
        {"copy", "", kStdIconClipboardCopy,
         "<name><img icon=clipboardcopy> button</name> copies the equalizer settings into the system clipboard."},
        {"paste", "", kStdIconClipboardPaste,
         "<name><img icon=clipboardpaste> button</name> pastes the equalizer settings from the system clipboard."},
        {"reset", "Reset", -1, "<name>Reset button</name> restores the original equalizer settings."},
        {"Invert", "Invert", -1, "<name>Invert button</name> inverts gains of all bands."},
    };
    for (const NuEdition& edition : {kEditions[0], kEditions[1]}) {
        SCOPED_TRACE(EditionTrace(edition));
        BandPage page(edition);
        NuBandsPanel* panel = page.viewer->GetBandsPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(NuToStdString(panel->GetIdentifier()), "eq");
        EXPECT_EQ(panel->GetParent(), &page.container);
        EXPECT_TRUE(panel->GetFlags().collapsable);
        EXPECT_TRUE(panel->IsCollapsed());
        EXPECT_EQ(NuToStdString(panel->GetCaption()), "Bands");
        EXPECT_EQ(panel->GetMinClientWidth(), edition.bandCount == 10 ? 400 : 340);
        EXPECT_EQ(panel->GetControlType(), 3);
        EXPECT_TRUE(panel->GetVerticalBar()->IsVisible());
        EXPECT_FALSE(panel->GetHorizontalBar()->IsVisible());
        EXPECT_EQ(NuToStdString(panel->GetHelp()), "<name>Bands panel</name> contains all equalizer bands. You can "
                                                   "manipulate them here or use the graph.");
        // Last in the page's column, right after the automatic equalizer.
        NuLayout* column = page.viewer->GetPlacingLayout();
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(panel->GetPlacingLayout(), column);
        // The container's child order stands for the order in the column: the panel has the
        // highest index, the automatic equalizer the one before it.
        const int32_t last = page.container.GetChildCount() - 1;
        EXPECT_EQ(page.container.GetChild(last), panel);
        EXPECT_NE(dynamic_cast<NuAutoEqualizerPanel*>(page.container.GetChild(last - 1)), nullptr);
        // The table's rows live in the scroller's container.
        EXPECT_EQ(page.table->GetEnableButton(0)->GetParent(), panel->GetContainer());

        // Fatal on purpose, since the loop below uses the same index for the panel's state objects
        // and for the four expected buttons.
        ASSERT_EQ(panel->GetStateObjectCount(), 4);
        for (int32_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(buttons[i].id);
            NuCaptionButton* button = CaptionButton(*panel, i);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(NuToStdString(button->GetID()), buttons[i].id);
            // The button's own text is its help; the caption the user sees is held in its content,
            // checked below.
            EXPECT_EQ(NuToStdString(button->GetText()), buttons[i].help);
            EXPECT_EQ(button->GetButtonFlags() & NuCaptionButton::kSwitching, 0);
            const NuContentData* content = button->GetContent().Get();
            ASSERT_NE(content, nullptr);
            if (buttons[i].icon >= 0) {
                EXPECT_EQ(content->GetImageKind(), NuContentData::kImageStdIcon);
                EXPECT_EQ(content->GetImage(), static_cast<uint64_t>(buttons[i].icon));
            } else {
                EXPECT_EQ(NuToStdString(content->GetText()), buttons[i].text);
            }
        }
    }
}

// The test style with a caption band over captioned controls.
class CaptionedTestStyle : public NuTestStyle {
public:
    // Both overrides use this one height and the same caption test, so the space kept for a
    // collapsed control equals the space taken off the top of an expanded one.
    static constexpr int32_t kBand = 16;
    void GetCollapsedSize(NuControl* control, int32_t& width, int32_t& height) override {
        width = 0;
        height = control->GetCaptionType() != 0 ? kBand : 0;
    }
    void ExcludeCaption(NuControl* control, NuRect& rect) override {
        // Only the top edge moves: a rectangle from 0 to 100 becomes 16 to 100, so the area left
        // for the client shrinks by the band.
        if (control->GetCaptionType() != 0)
            rect.top += kBand;
    }
};

// Collapsed, the panel is its caption band; expanded, the table shows
// below the band.
TEST(BandsPanelTest, CollapsedThePanelTakesOnlyItsCaption) {
    NuWindows windows{nullptr, new CaptionedTestStyle(), new NuWindowSystemHeadless()};
    // The local windows object is installed globally, so the page lives in an inner block and is
    // destroyed before the global is cleared. The checks in between are all non-fatal; a fatal one
    // would return early and skip the clearing.
    NuSetWindows(&windows);
    {
        BandPage page(kEditions[0]);
        NuBandsPanel* panel = page.viewer->GetBandsPanel();
        page.container.SetSize(800, 900);
        page.container.Layout();
        EXPECT_EQ(panel->GetEffectiveHeight(), CaptionedTestStyle::kBand);
        // The panel is last in the column, so its band ends at the container's bottom edge: 884 +
        // 16 = 900.
        EXPECT_EQ(panel->GetY() + CaptionedTestStyle::kBand, 900);
        const int32_t viewerHeight = page.viewer->GetHeight();

        panel->SetCollapsed(false);
        // The outer layout comes first because it gives the panel its new size; the panel's own
        // layout then places the table inside that size.
        page.container.Layout();
        panel->Layout();
        EXPECT_GT(panel->GetEffectiveHeight(), CaptionedTestStyle::kBand);
        // The container stays 900 high, so the height the panel gains is taken from the viewer.
        EXPECT_LT(page.viewer->GetHeight(), viewerHeight);
        NuControl* header = panel->GetContainer()->GetChild(0);
        EXPECT_GE(panel->GetContainer()->GetY() + header->GetY(), CaptionedTestStyle::kBand);
    }
    NuSetWindows(nullptr);
}

// Every field the curve carries, as one instance shows it to another.
void ExpectSameCurve(BandPage& a, BandPage& b) {
    // Stops this helper before it indexes a band one page does not have. It returns only from the
    // helper, not from the test that called it.
    ASSERT_EQ(a.Bands(), b.Bands());
    for (int32_t i = 0; i < a.Bands(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(a.Band(i).frequency, b.Band(i).frequency, 1e-11);
        EXPECT_NEAR(a.Band(i).gain, b.Band(i).gain, 1e-11);
        // Q travels with six decimals.
        const double qMax = a.product.GetEqualizer().GetQMax();
        // The stored q is a raw value, so both sides are converted to Q first. Rounding to six
        // decimals shifts Q by at most half of 0.000001, which is the tolerance. One maximum
        // serves both pages because callers build them from the same edition.
        EXPECT_NEAR(NuQFromRaw(a.Band(i).q, qMax), NuQFromRaw(b.Band(i).q, qMax), 5e-7);
        EXPECT_EQ(a.Band(i).enabled, b.Band(i).enabled);
        EXPECT_EQ(a.Band(i).type, b.Band(i).type);
        EXPECT_EQ(a.Band(i).order, b.Band(i).order);
    }
}

TEST(BandsPanelTest, CopyAndPasteBetweenTwoInstancesMakeTheCurvesEqual) {
    for (const NuEdition& edition : kEditions) {
        SCOPED_TRACE(EditionTrace(edition));
        BandPage first(edition);
        BandPage second(edition);
        // Each band gets its own gain, frequency and q, so bands pasted in the wrong order would
        // be noticed.
        for (int32_t i = 0; i < first.Bands(); ++i) {
            BandPoint& band = first.Band(i);
            band.enabled = static_cast<uint8_t>(i % 2);
            band.gain = -9.0 + 1.75 * i;
            band.frequency = 1.5 + 0.25 * i;
            band.q = 0.05 * (i + 1);
            band.type = i % 9;
            band.order = i % 3;
        }
        // Drops whatever was recorded during setup, so the empty checks at the end of the loop
        // cover copy and paste alone.
        first.recorder.sent.clear();
        second.recorder.sent.clear();
        Press(*first.viewer->GetBandsPanel(), "copy");
        Press(*second.viewer->GetBandsPanel(), "paste");
        ExpectSameCurve(first, second);
        // The pasted bands show in the second table.
        for (int32_t i = 0; i < second.Bands(); ++i) {
            EXPECT_EQ(BandPage::Shown(second.Slider(i, 3)),
                      NuToStdString(second.Slider(i, 3)->GetValue()->ValueToText()));
            EXPECT_EQ(second.table->GetEnableButton(i)->IsSwitched(), i % 2 == 1);
        }
        // A fixed text backs up the comparison above, which takes both sides from the same slider:
        // band 2 has -9.0 + 1.75 * 2 = -5.5.
        EXPECT_EQ(BandPage::Shown(second.Slider(2, 3)), "-5.50 dB");
        EXPECT_TRUE(first.recorder.sent.empty());
        EXPECT_TRUE(second.recorder.sent.empty());
    }
}

// A curve no default resembles, the same in every process.
void ShapeCurve(BandPage& page) {
    // The factor 4 has no common divisor with 9, so the types run 0, 4, 8, 3, 7, 2, 6, 1, 5 before
    // any repeats. The order is left at its initial value.
    for (int32_t i = 0; i < page.Bands(); ++i) {
        BandPoint& band = page.Band(i);
        band.enabled = static_cast<uint8_t>((i + 1) % 2);
        band.gain = 11.5 - 2.25 * i;
        band.frequency = 1.4 + 0.3 * i;
        band.q = 0.04 * (i + 2);
        band.type = (i * 4) % 9;
    }
}

// The copying side of the test below, run as a second process of this
// program; it does nothing in a normal run.
TEST(BandsPanelProcesses, DISABLED_CopyInThisProcess) {
    // Edition and curve must match those of the expected page in the test below, as nothing but
    // the clipboard links the two processes.
    BandPage page(kEditions[0]);
    ShapeCurve(page);
    Press(*page.viewer->GetBandsPanel(), "copy");
}

// Through the system's clipboard: another process copies, this one pastes.
// The headless clipboard of the native build lives in one process.
TEST(BandsPanelProcesses, ACurveCopiedByAnotherProcessPastesHere) {
#ifndef _WIN32
    GTEST_SKIP() << "the native clipboard is the process's own";
#else
    // Nothing of this process's own stays on the clipboard.
    NuMemoryBlockRef junk(NuMemoryBlock::Create());
    junk->GetBuffer().Assign("not xml", 7);
    NuClipboard::SetData(NuClipboard::RegisterFormat(NuString("NuEqualizerSettings")), junk.Get());
    const std::vector<std::string> argv = ::testing::internal::GetArgvs();
    ASSERT_FALSE(argv.empty());
    NuStringList arguments;
    arguments.Append(NuString("--gtest_also_run_disabled_tests"));
    // The filter repeats the name of the test above and must be changed with it. By default a
    // filter that matches nothing still exits with 0, so the mistake would show only later, when
    // the paste finds the junk.
    arguments.Append(NuString("--gtest_filter=BandsPanelProcesses.DISABLED_CopyInThisProcess"));
    int32_t exitCode = -1;
    ASSERT_TRUE(NuShell::GetSystem().Start(NuString(argv[0].c_str()), arguments, true, exitCode));
    ASSERT_EQ(exitCode, 0);

    // This page takes no part in the paste; it holds the same shaped curve as a reference.
    BandPage expected(kEditions[0]);
    ShapeCurve(expected);
    BandPage page(kEditions[0]);
    Press(*page.viewer->GetBandsPanel(), "paste");
    ExpectSameCurve(expected, page);
    // Band 1 of the shaped curve: 11.5 - 2.25 * 1 = 9.25, shown with its sign.
    EXPECT_EQ(BandPage::Shown(page.Slider(1, 3)), "+9.25 dB");
    EXPECT_TRUE(page.recorder.sent.empty());
#endif
}

TEST(BandsPanelTest, APasteWithoutACurveChangesNoBand) {
    BandPage page(kEditions[0]);
    // A gain other than the 0 dB that reset gives, so a paste that fell back to the defaults would
    // be caught.
    page.Band(4).gain = 3.5;
    std::vector<BandPoint> before;
    for (int32_t i = 0; i < page.Bands(); ++i)
        before.push_back(page.Band(i));
    NuMemoryBlockRef junk(NuMemoryBlock::Create());
    junk->GetBuffer().Assign("not xml", 7);
    // The first round offers unreadable content under the format name the settings use, the second
    // the same bytes under another name.
    for (const char* format : {"NuEqualizerSettings", "Other"}) {
        SCOPED_TRACE(format);
        NuClipboard::SetData(NuClipboard::RegisterFormat(NuString(format)), junk.Get());
        Press(*page.viewer->GetBandsPanel(), "paste");
        for (int32_t i = 0; i < page.Bands(); ++i)
            EXPECT_EQ(std::memcmp(&before[static_cast<size_t>(i)], &page.Band(i), sizeof(BandPoint)), 0) << i;
    }
    EXPECT_TRUE(page.recorder.sent.empty());
}

TEST(BandsPanelTest, InvertTwiceRestoresEveryGainBitForBit) {
    BandPage page(kEditions[2]);
    // Values that expose anything but a plain sign change: 0.0 and -0.0 differ only in the sign
    // bit, 1e-300 would vanish in single precision, and -23.999999999999996 would suffer from
    // rounding. The edition may have at most ten bands, the length of this array.
    const double gains[] = {0.1, -23.999999999999996, 0.0, 7.123456789012345, -0.0, 1e-300, 24.0, -3.3, 5.5, -1.0};
    for (int32_t i = 0; i < page.Bands(); ++i)
        page.Band(i).gain = gains[i];
    page.Band(3).enabled = 0;
    page.recorder.sent.clear();
    Press(*page.viewer->GetBandsPanel(), "Invert");
    for (int32_t i = 0; i < page.Bands(); ++i) {
        const double inverted = -gains[i];
        // Bytes are compared because == treats 0.0 and -0.0 as equal. Computing 0.0 - gain, for
        // example, would turn 0.0 into 0.0 instead of -0.0 and fail here.
        EXPECT_EQ(std::memcmp(&page.Band(i).gain, &inverted, sizeof(double)), 0) << i;
    }
    // A disabled band is inverted too; the table shows the new gains.
    EXPECT_EQ(page.Band(3).gain, -7.123456789012345);
    EXPECT_EQ(page.Band(3).enabled, 0);
    EXPECT_EQ(BandPage::Shown(page.Slider(8, 3)), "-5.50 dB");
    Press(*page.viewer->GetBandsPanel(), "Invert");
    for (int32_t i = 0; i < page.Bands(); ++i)
        EXPECT_EQ(std::memcmp(&page.Band(i).gain, &gains[i], sizeof(double)), 0) << i;
    EXPECT_EQ(BandPage::Shown(page.Slider(8, 3)), "+5.50 dB");
    EXPECT_TRUE(page.recorder.sent.empty());
}

// With every band at 0 dB the response after Invert is the one before: the
// peaks and shelves design no section either way (-0 dB included), and the
// notch, which its gain does not shape, keeps its sections.
TEST(BandsPanelTest, InvertAtZeroGainKeepsTheResponse) {
    BandPage page(kEditions[0]);
    NuProductEqualizer& equalizer = page.product.GetEqualizer();
    for (int32_t i = 0; i < page.Bands(); ++i)
        page.Band(i).enabled = 1;
    // The one band that still yields sections at 0 dB; without it there would be nothing to
    // compare.
    page.Band(3).type = FilterType::Notch;
    page.product.Reset();
    const int32_t capacity = equalizer.GetSectionCapacity();
    std::vector<NuBiquadSection> before(static_cast<size_t>(capacity)), after(static_cast<size_t>(capacity));
    int32_t countBefore = 0, countAfter = 0;
    double rate = 0.0, depth = 0.0;
    equalizer.CopyResponse(before.data(), countBefore, rate, depth);
    Press(*page.viewer->GetBandsPanel(), "Invert");
    equalizer.CopyResponse(after.data(), countAfter, rate, depth);
    ASSERT_EQ(countAfter, countBefore);
    // With no sections the loop below would pass without checking anything.
    ASSERT_GT(countBefore, 0);
    for (int32_t k = 0; k < countBefore; ++k) {
        const NuBiquadSection& a = before[static_cast<size_t>(k)];
        const NuBiquadSection& b = after[static_cast<size_t>(k)];
        EXPECT_EQ(a.b0, b.b0) << k;
        EXPECT_EQ(a.b1, b.b1) << k;
        EXPECT_EQ(a.b2, b.b2) << k;
        EXPECT_EQ(a.m1, b.m1) << k;
        EXPECT_EQ(a.m2, b.m2) << k;
    }
}

// Without an editor Invert still changes the bands.
TEST(BandsPanelTest, InvertWithoutAnEditorChangesTheBands) {
    BandPage page(kEditions[0]);
    page.Band(0).gain = 4.0;
    NuReleaseProductEditorContents(page.product);
    // Called directly, as Press needs a panel to find the button in.
    NuInvertBands(page.product);
    EXPECT_EQ(page.Band(0).gain, -4.0);
}

TEST(BandsPanelTest, ResetGivesTheDefaultLayoutWithOnlyTheMiddleBandOn) {
    for (const NuEdition& edition : kEditions) {
        SCOPED_TRACE(EditionTrace(edition));
        BandPage page(edition);
        const int32_t bands = page.Bands();
        for (int32_t i = 0; i < bands; ++i) {
            page.Band(i).enabled = 1;
            page.Band(i).gain = 6.0;
            page.Band(i).type = FilterType::Notch;
            page.Band(i).frequency = 2.0;
        }
        // The bands were written behind the table's back. Refreshing first makes the table show
        // the altered values, so the checks after the reset prove that it was updated again.
        page.product.GetEqualizer().GetBandHost().RefreshBandControls();
        page.recorder.sent.clear();
        Press(*page.viewer->GetBandsPanel(), "reset");
        const int32_t middle = edition.bandCount == 10 ? 5 : 3;
        for (int32_t i = 0; i < bands; ++i) {
            SCOPED_TRACE(i);
            const BandPoint& band = page.Band(i);
            EXPECT_EQ(band.enabled, i == middle ? 1 : 0);
            EXPECT_EQ(band.gain, 0.0);
            // Frequencies are stored as base 10 logarithms. The defaults split 20 Hz to 20 kHz
            // into equal ratios with both ends left out: with ten bands, band 0 lies at 20 *
            // 1000^(1/11), about 37.5 Hz, and band 5 at about 866 Hz.
            EXPECT_NEAR(std::pow(10.0, band.frequency), 20.0 * std::pow(1000.0, (i + 1.0) / (bands + 1)), 1e-9);
            EXPECT_EQ(band.type, i == 0 ? FilterType::LowShelf : i == bands - 1 ? FilterType::HighShelf
                                                                                 : FilterType::Peak);
            EXPECT_EQ(page.table->GetEnableButton(i)->IsSwitched(), i == middle);
            // The gain cell follows its band's switch, so only the middle row is left enabled.
            EXPECT_EQ(page.Cell(i, 3)->IsEnabledFlag(), i == middle);
            EXPECT_EQ(BandPage::Shown(page.Slider(i, 3)), "0.00 dB");
            EXPECT_EQ(BandPage::Shown(page.Slider(i, 2)), "0.71");
        }
        EXPECT_TRUE(page.recorder.sent.empty());
    }
}

}  // namespace
}  // namespace nu_editor_test
