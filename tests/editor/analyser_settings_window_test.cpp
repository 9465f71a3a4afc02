/*
 * These tests drive the analyser settings window through its own controls and presets, then check
 * three results: the values in the analyser's settings, the Reconfigure calls they caused and the
 * text the controls show. The shared fixture places a product page in a test window, configures
 * the analyser at a rate that differs from its sample rate, and builds a settings window on
 * request. A test that needs special settings writes them before calling Build(), because the
 * window takes them up as it is built. A small record receives the Reconfigure calls through the
 * analyser's observer hook, and queued events are run before results that depend on them are
 * checked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/clipboard.h"
#include "core/event_processor.h"
#include "core/lock.h"
#include "core/memory_block.h"
#include "editor/analyser_settings_window.h"
#include "editor/analyser_toolbar.h"
#include "editor/product_editor_contents.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "io/xml_item.h"
#include "tests/editor/editor_fixture.h"
#include "tests/ui/controls/textured_fixture.h"
#include "tests/support/modal_script.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/color_button.h"
#include "ui/presets/color_editor.h"
#include "ui/controls/container.h"
#include "ui/controls/control_value.h"
#include "ui/controls/panel.h"
#include "ui/controls/selector.h"
#include "ui/controls/switcher.h"
#include "ui/controls/tab_set.h"
#include "ui/values/value.h"

namespace {

using nu_editor_test::EditorWindowTest;
using Window = NuAnalyzerSettingsWindow;

std::string Text(const NuString& s) { return NuToStdString(s); }

using nu_editor_test::Attributes;
using nu_editor_test::Shown;

// Flattens the stored settings into one string, so that two analysers, or one analyser before and
// after a step, can be compared with a single equality check.
std::string StoredSettings(NuSpectralAnalyzerAdvanced& analyser) {
    NuXMLItem element(NuString("settings"));
    analyser.StoreSettings(NuStoreContext(true, &element));
    return Attributes(element);
}

// Reconfigure calls as the analyser reports them.
struct ReconfigureRecord {
    // Rate and rebuild flag of the calls, in order of arrival.
    std::vector<std::pair<double, bool>> calls;
    // Static because the hook is a plain function pointer; the context must be the
    // ReconfigureRecord that Attach() passed along with it.
    static void Observe(void* context, double rate, bool rebuild) {
        static_cast<ReconfigureRecord*>(context)->calls.emplace_back(rate, rebuild);
    }
    // The analyser keeps a raw pointer to this record. The observer has to be cleared before the
    // record is destroyed or moved if the analyser lives on.
    void Attach(NuSpectralAnalyzerAdvanced& analyser) {
        analyser.reconfigureObserver = &Observe;
        analyser.reconfigureObserverContext = this;
    }
    // Empties the record as it returns it, so a check sees just the calls made since the previous
    // Take().
    std::vector<std::pair<double, bool>> Take() { return std::exchange(calls, {}); }
};

// A lock that can be made to fail.
class SwitchableLock : public NuSynchronizer {
public:
    // A forced failure returns 1 without touching the inner lock, so nothing has been acquired and
    // no Unlock() should follow it.
    int32_t Lock(int32_t timeout) override { return fail ? 1 : inner.Lock(timeout); }
    void Unlock() override { inner.Unlock(); }
    NuLock inner;
    bool fail = false;
};

// The product page inside the test window, so that the analyser has its
// graph editor.
struct Page {
    // The container is created under the root and added to the client layout before the product's
    // contents are built, since those are built into it.
    Page(NuControl& root, NuLayout& client, TonalignAudioEffectPlugin& product)
        : container(new NuContainer(&root, NuString("UserControls"))) {
        client.AddControl(container);
        NuCreateProductEditorContents(product, *container);
    }
    NuContainer* container;
};

// The configured rate (the last Reconfigure's) and the sample rate differ,
// so each handler's rate shows.
constexpr double kConfiguredRate = 44100.0;
// With two different values a recorded call tells which rate its handler passed: 44100 is the rate
// configured last, 48000 the analyser's own sample rate.
constexpr double kSampleRate = 48000.0;

class AnalyserSettingsTest : public EditorWindowTest {
protected:
    // The page is built before Open(), and Reconfigure comes last so that its rate is the one in
    // force when a test starts.
    AnalyserSettingsTest() : page(root, *client, *rig.product) {
        Open();
        Analyser().Reconfigure(kConfiguredRate, true);
        // Guards the premise of the rate checks: configuring at 44100 must leave the sample rate
        // at 48000.
        EXPECT_EQ(Analyser().sampleRate, kSampleRate);
    }
    // The order matters. The window goes first, then the observer is cleared so that events run
    // afterwards cannot add to the record, and the remaining events run while page and analyser
    // still exist. The record is a member and dies after this body, whereas the analyser belongs
    // to the base class's rig and outlives it.
    ~AnalyserSettingsTest() override {
        Destroy();
        Analyser().reconfigureObserver = nullptr;
        NuGetEventProcessor().ExecuteEvents();
    }
    NuSpectralAnalyzerAdvanced& Analyser() { return rig.product->analyser; }
    NuSpectralAnalyzerSettings& Settings() { return Analyser().settings; }
    // Replaces any earlier window, so a reference returned by a previous Build() is dead after
    // this call. The record is attached last, which keeps calls made while the window is built and
    // opened out of a test's expectations.
    Window& Build() {
        Destroy();
        window = std::make_unique<Window>(NuString("AnalyzerSettings"), Analyser());
        // Sizes of the product's own style.
        window->SetStyle(texture.get());
        window->Open();
        record.Attach(Analyser());
        return *window;
    }
    // In the window's coordinates, right and bottom exclusive.
    static NuRect Rect(NuControl* control) {
        // Adds up the offsets from the control to the topmost parent, whose own position is left
        // out. A control at (10, 5) in a panel at (20, 30) of the window starts at (30, 35); with
        // a width of 50 its right edge is 80.
        int32_t x = 0, y = 0;
        for (NuControl* c = control; c != nullptr && c->GetParent() != nullptr; c = c->GetParent()) {
            x += c->GetX();
            y += c->GetY();
        }
        return NuRect{x, y, x + control->GetWidth(), y + control->GetHeight()};
    }
    static void Run() { NuGetEventProcessor().ExecuteEvents(); }
    // Takes the style off the window before deleting it. May be called with no window or
    // repeatedly, as Build(), the destructor and some tests do.
    void Destroy() {
        if (window != nullptr)
            window->SetStyle(nullptr);
        window.reset();
    }

    // Members are destroyed in reverse order, so a window still present would go before the style
    // and the page. Keep the window declared after both.
    Page page;
    std::unique_ptr<NuTexturedStyle> texture{textured_test::MakeDefaultStyle()};
    std::unique_ptr<Window> window;
    ReconfigureRecord record;
};

TEST_F(AnalyserSettingsTest, CaptionIdentifierAndCaptionBar) {
    Window& w = Build();
    EXPECT_EQ(Text(w.GetIdentifier()), "AnalyzerSettings");
    EXPECT_EQ(Text(w.GetCaption()), "Analyzer settings");
    // The minimum is scaled like the window itself, so the check holds at other display scales
    // too.
    EXPECT_GE(w.GetEffectiveWidth(), w.ScaleX(300));
    EXPECT_EQ(Text(w.GetPresetManager().GetCategory()), "NuSpectralAnalyzer");
    EXPECT_EQ(w.GetPresetManager().GetOwner(), &w);
    EXPECT_FALSE(w.GetFlags().saveSubControlState);
    // The only button closes: "Ok", the default.
    ASSERT_NE(w.GetOKButton().ok, nullptr);
    EXPECT_EQ(Text(w.GetOKButton().ok->GetIdentifier()), "okbutton");
    EXPECT_EQ(w.GetOKButton().cancel, nullptr);
}

// Positions are compared by edges and order, mostly with "at least" and "at most", so spacing may
// grow without breaking the test while a swapped or overlapping control fails it.
TEST_F(AnalyserSettingsTest, FirstRowGridTabsAndPanelsStandInTheirOrder) {
    Window& w = Build();
    const NuRect freeze = Rect(w.GetFreezeButton());
    const NuRect normalize = Rect(w.GetNormalizeButton());
    EXPECT_EQ(Text(w.GetFreezeButton()->GetIdentifier()), "freeze");
    EXPECT_EQ(Text(w.GetNormalizeButton()->GetIdentifier()), "normalize");
    EXPECT_EQ(freeze.top, normalize.top);
    EXPECT_LE(freeze.right, normalize.left);
    EXPECT_GE(freeze.bottom - freeze.top, w.ScaleY(32));

    // "Opacity" directly followed by "View type", with a gap of 6 above.
    const NuRect opacity = Rect(w.GetOpacityControl());
    const NuRect viewType = Rect(w.GetViewTypeSelector());
    EXPECT_GE(opacity.top - freeze.bottom, w.ScaleY(6));
    EXPECT_LE(opacity.bottom, viewType.top);
    ASSERT_NE(w.GetOpacityControl()->GetLinkedControl(), nullptr);
    EXPECT_LT(Rect(w.GetOpacityControl()->GetLinkedControl()).left, opacity.left);
    ASSERT_EQ(w.GetViewTypeSelector()->GetItemCount(), 3);

    const NuRect tabs = Rect(w.GetTabSet());
    EXPECT_GE(tabs.top - viewType.bottom, w.ScaleY(6));
    EXPECT_EQ(Text(w.GetTabSet()->GetIdentifier()), "Header");
    EXPECT_EQ(w.GetTabSet()->GetFont(), 4);
    EXPECT_EQ(w.GetTabSet()->GetItemCount(), 2);
    EXPECT_EQ(Text(w.GetSettingsPage()->GetIdentifier()), "Settings");
    EXPECT_EQ(Text(w.GetPrefilterPage()->GetIdentifier()), "Prefilter");
    EXPECT_TRUE(w.GetSettingsPage()->IsShown());
    EXPECT_FALSE(w.GetPrefilterPage()->IsShown());

    const NuRect basic = Rect(w.GetBasicPanel());
    const NuRect appearance = Rect(w.GetAppearancePanel());
    const NuRect sonogram = Rect(w.GetSonogramPanel());
    EXPECT_LE(tabs.bottom, basic.top);
    EXPECT_LE(basic.bottom, appearance.top);
    EXPECT_LE(appearance.bottom, sonogram.top);
    EXPECT_EQ(w.GetSettingsPage()->GetClientControl(), w.GetSonogramPanel());
    EXPECT_EQ(Text(w.GetBasicPanel()->GetCaption()), "Basic settings");
    EXPECT_EQ(Text(w.GetAppearancePanel()->GetCaption()), "Appearance");
    EXPECT_EQ(Text(w.GetSonogramPanel()->GetCaption()), "Sonogram settings");

    // The three check boxes in one row above the four-column grid.
    NuCheckBox* boxes[] = {w.GetSuperResolutionBox(), w.GetMaximizedSmoothingBox(), w.GetEnableWhenHiddenBox()};
    // Starts at 1 because each box is compared with its left neighbour and with the top of the
    // first one.
    for (int32_t i = 1; i < 3; ++i) {
        EXPECT_EQ(Rect(boxes[i]).top, Rect(boxes[0]).top);
        EXPECT_LT(Rect(boxes[i - 1]).left, Rect(boxes[i]).left);
    }
    // Two settings a row, in the order of the list.
    NuControlValue* grid[] = {w.GetSlopeControl(),         w.GetDeharmonizeControl(),  w.GetDecayControl(),
                              w.GetGainControl(),          w.GetResolutionControl(),   w.GetTimeResolutionControl(),
                              w.GetPeakDetectionControl(), w.GetPeakThresholdControl(), w.GetChannelModeControl(),
                              w.GetOverlapControl(),       w.GetFFTSizeControl(),       w.GetWindowTypeControl()};
    const char* ids[] = {"Slope",      "Deharmonize",   "Decay",         "Gain",
                         "Resolution", "TimeResolution", "PeakDetection", "PeakDetectionThreshold",
                         "ChannelMode", "Overlap",       "FFTSize",       "WindowType"};
    // An odd index shares the row of its predecessor and an even one starts below it: "Gain" (3)
    // stands beside "Decay" (2), and "Resolution" (4) comes below "Gain".
    for (int32_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(Text(grid[i]->GetIdentifier()), ids[i]);
        EXPECT_GE(Rect(grid[i]).top, Rect(boxes[0]).bottom);
        if (i % 2 == 1) {
            EXPECT_EQ(Rect(grid[i]).top, Rect(grid[i - 1]).top);
            // Measured against the right edge of the linked control, because that control stands
            // between the two values of a row.
            EXPECT_LT(Rect(grid[i - 1]).right, Rect(grid[i]->GetLinkedControl()).right);
        } else if (i > 0) {
            EXPECT_GE(Rect(grid[i]).top, Rect(grid[i - 1]).bottom);
        }
        // The last four entries, from "ChannelMode" (8) on, have to be switchers, and the eight
        // before them must not be.
        EXPECT_EQ(dynamic_cast<NuSwitcher*>(grid[i]) != nullptr, i >= 8);
    }

    // Five columns side by side, their enable buttons in the row above.
    for (int32_t k = 0; k < Window::kColumns; ++k) {
        const Window::GraphColumn& c = w.GetColumn(k);
        EXPECT_EQ(Text(c.enable->GetIdentifier()), "Enable");
        EXPECT_EQ(c.enable->GetFont(), 1);
        EXPECT_LE(Rect(c.enable).bottom, Rect(c.container).top);
        if (k > 0) {
            EXPECT_LE(Rect(w.GetColumn(k - 1).container).right, Rect(c.container).left);
        }
        EXPECT_EQ(Text(c.clipboard->GetIdentifier()), k < 4 ? "comparecopy" : "comparepaste");
        EXPECT_GE(Rect(c.clipboard).top, Rect(c.color).bottom);
    }
    EXPECT_EQ(Text(w.GetColumn(2).container->GetIdentifier()), "Maximum");
    EXPECT_EQ(Text(w.GetColumn(4).container->GetIdentifier()), "Comparison");
}

TEST_F(AnalyserSettingsTest, ExponentTextsAndTheClampedResolution) {
    struct Case {
        // Pointers to members let one table cover different settings and the controls that show
        // them.
        int32_t NuSpectralAnalyzerSettings::*field;
        int32_t stored;
        NuControlValue* (Window::*control)() const noexcept;
        const char* shown;
        int32_t kept;
    };
    // Overlap and FFT size are stored as powers of two: 2 shows as 2^2 = "4x" and 18 as 2^18 =
    // "262144". The resolution is held between -180 and -30, so -181 becomes -180 and -29 becomes
    // -30, in the setting as well as in the text.
    const Case cases[] = {
        {&NuSpectralAnalyzerSettings::overlapPow, 2, &Window::GetOverlapControl, "4x", 2},
        {&NuSpectralAnalyzerSettings::overlapPow, 12, &Window::GetOverlapControl, "4096x", 12},
        {&NuSpectralAnalyzerSettings::fftSizePow, 10, &Window::GetFFTSizeControl, "1024", 10},
        {&NuSpectralAnalyzerSettings::fftSizePow, 18, &Window::GetFFTSizeControl, "262144", 18},
        {&NuSpectralAnalyzerSettings::resolutiondB, -181, &Window::GetResolutionControl, "-180 dB", -180},
        {&NuSpectralAnalyzerSettings::resolutiondB, -29, &Window::GetResolutionControl, "-30 dB", -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Written before Build(), so the window meets the value while it is being built and not as
        // a later change.
        Settings().*c.field = c.stored;
        Window& w = Build();
        EXPECT_EQ(Shown((w.*c.control)()), c.shown);
        EXPECT_EQ(Settings().*c.field, c.kept);
        Destroy();
    }
    // The written-back resolution is what the analyser stores.
    Settings().resolutiondB = -181;
    // Building the window is enough to correct the setting; no control is touched. The value is
    // set anew above because the last case left -30 behind.
    Build();
    EXPECT_NE(StoredSettings(Analyser()).find("ResolutiondB=-180"), std::string::npos);
}

// Settings fall into four groups: a Reconfigure without rebuild, one with rebuild, none at all,
// and the FFT size, which rebuilds at the sample rate instead of the configured rate.
TEST_F(AnalyserSettingsTest, EachControlReconfiguresAsItsSettingNeeds) {
    using Calls = std::vector<std::pair<double, bool>>;
    Window& w = Build();
    struct Case {
        const char* name;
        std::function<void()> act;
        Calls expected;
    };
    // The cases run in sequence on one window and keep their effects, so the checks after the loop
    // see the sum of them. A new case must leave the settings checked there alone, or those checks
    // need adjusting.
    const Case cases[] = {
        {"slope", [&] { w.GetSlopeControl()->OnValueEntered(NuString("4.5")); }, {{kConfiguredRate, false}}},
        {"window type", [&] { static_cast<NuSwitcher*>(w.GetWindowTypeControl())->OnUp(); },
         {{kConfiguredRate, false}}},
        {"overlap", [&] { static_cast<NuSwitcher*>(w.GetOverlapControl())->OnUp(); }, {{kConfiguredRate, true}}},
        {"super-resolution", [&] { w.GetSuperResolutionBox()->Toggle(); }, {{kConfiguredRate, true}}},
        {"freeze", [&] { Click(w.GetFreezeButton()); }, {}},
        {"normalize", [&] { Click(w.GetNormalizeButton()); }, {}},
        {"view type", [&] { w.GetViewTypeSelector()->Select(2, true); }, {}},
        {"analytical smoothing", [&] { w.GetMaximizedSmoothingBox()->Toggle(); }, {}},
        {"enable when hidden", [&] { w.GetEnableWhenHiddenBox()->Toggle(); }, {}},
        {"peak detection", [&] { w.GetPeakDetectionControl()->OnValueEntered(NuString("30")); }, {}},
        {"resolution", [&] { w.GetResolutionControl()->OnValueEntered(NuString("-90")); }, {}},
        {"a check box of a column", [&] { w.GetColumn(0).boxes[3]->Toggle(); }, {}},
        {"a graph's enable button", [&] { Click(w.GetColumn(1).enable); }, {{kConfiguredRate, true}}},
        // Last: the sample rate becomes the configured rate.
        {"FFT size to 13", [&] { w.GetFFTSizeControl()->OnValueEntered(NuString("8192")); },
         {{kSampleRate, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        // Runs queued events before the record is read, so calls made directly and calls made from
        // an event both count for this case.
        Run();
        EXPECT_EQ(record.Take(), c.expected);
    }
    // The text entered was 8192 = 2^13, and the setting keeps the exponent.
    EXPECT_EQ(Settings().fftSizePow, 13);
    EXPECT_EQ(Settings().slope, 4.5);
    EXPECT_EQ(Settings().viewType, 2);
    EXPECT_TRUE(Settings().maximizedSmoothing);
    EXPECT_FALSE(Settings().enableWhenHidden);
    // The control works in percent and the analyser in fractions, so the 30 entered arrives as
    // 0.3.
    EXPECT_EQ(Analyser().peakDetection, 0.3);
    EXPECT_EQ(Settings().resolutiondB, -90);
    // The resolution rebuilt the graph editor's level axis.
    EXPECT_EQ(Analyser().appliedResolutiondB, -90);
    // Stops the test here if there are no labels, since front() on an empty container is
    // undefined.
    ASSERT_FALSE(Analyser().levelLabels.empty());
    EXPECT_EQ(Text(Analyser().levelLabels.front()), "-90 dB");
}

TEST_F(AnalyserSettingsTest, ColumnsAreUsableOnlyWhileTheirGraphIsOn) {
    Window& w = Build();
    // Taking the array by reference fixes its length at compile time, so a list with too few or
    // too many states does not compile. The enable button is expected to work in either state;
    // otherwise a graph that is off could not be switched on again.
    auto expectStates = [&](const bool (&on)[Window::kColumns]) {
        for (int32_t k = 0; k < Window::kColumns; ++k) {
            SCOPED_TRACE(k);
            const Window::GraphColumn& c = w.GetColumn(k);
            EXPECT_TRUE(c.enable->IsEnabled());
            for (NuCheckBox* box : c.boxes)
                EXPECT_EQ(box->IsEnabled(), on[k]);
            EXPECT_EQ(c.color->IsEnabled(), on[k]);
        }
    };
    // A new analyser shows "Average" alone.
    expectStates({true, false, false, false, false});

    Click(w.GetColumn(2).enable);
    EXPECT_TRUE(Settings().processors[2].enabled);
    // Rebuilt: the graph shows.
    EXPECT_TRUE(Analyser().processorEnabledApplied[2]);
    EXPECT_TRUE(Analyser().processorGraphs[2][0].visible);
    expectStates({true, false, true, false, false});
    // Switching "Average" off must lock its own column and leave column 2 usable.
    Click(w.GetColumn(0).enable);
    expectStates({false, false, true, false, false});

    // Two clicks give two calls. Taking them here also empties the record, so the last check
    // covers the check box alone.
    EXPECT_EQ(record.Take().size(), 2u);
    // A check box re-applies the display settings alone.
    w.GetColumn(2).boxes[3]->Toggle();
    Run();
    EXPECT_TRUE(Analyser().processorGraphs[2][0].fill);
    EXPECT_TRUE(record.Take().empty());
}

TEST_F(AnalyserSettingsTest, OnlyTheAverageColumnCarriesHelpTexts) {
    Window& w = Build();
    for (int32_t k = 0; k < Window::kColumns; ++k)
        for (NuCheckBox* box : w.GetColumn(k).boxes) {
            SCOPED_TRACE(Text(box->GetIdentifier()) + " " + std::to_string(k));
            // Both sides are booleans: in column 0 the help must be present, in the other columns
            // it must be empty.
            EXPECT_EQ(box->GetHelp().IsEmpty(), k != 0);
        }
    // The final blank of "Show peaks" stays.
    const std::string peaks = Text(w.GetColumn(0).boxes[0]->GetHelp());
    EXPECT_EQ(peaks.back(), ' ');
    for (NuControl* control : std::vector<NuControl*>{w.GetFreezeButton(), w.GetNormalizeButton(), w.GetTabSet(),
                                                      w.GetSlopeControl(), w.GetWindowTypeControl(),
                                                      w.GetColumn(0).clipboard, w.GetColumn(4).clipboard,
                                                      w.GetSonogramOpacityControl()})
        EXPECT_FALSE(control->GetHelp().IsEmpty()) << Text(control->GetIdentifier());
}

TEST_F(AnalyserSettingsTest, CompareCopyOfMaximumCopiesGraphTwoAndPasteSwitchesTheComparisonOn) {
    // A second product stands for the other analyser. It is declared before the window that uses
    // it and is therefore destroyed after it.
    nu_analysis_test::ProductRig second(nu_analysis_test::kEditions[0]);
    NuSpectralAnalyzerAdvanced& other = second.product->analyser;
    Window& w = Build();
    const std::vector<float> tone = nu_analysis_test::Sine(1000.0, 48000.0, 48000, 0.5);
    rig.Play(tone, tone);
    // The system clipboard outlives the process under Wine: another
    // program's comparison may still be there.
    NuMemoryBlockRef text(NuMemoryBlock::Create());
    // Five bytes: the four letters and the terminating zero.
    text->GetBuffer().Assign(reinterpret_cast<const uint8_t*>("text"), 5);
    NuClipboard::SetData(NuClipboard::kText, text.Get());

    // Graph 2 is off: nothing reaches the clipboard (not the first graph on).
    NuAnalyzerSettingsWindow otherWindow(NuString("AnalyzerSettings"), other);
    otherWindow.LayoutWindow();
    // Copying while graph 2 is off must leave the plain text on the clipboard, so the paste that
    // follows finds no comparison and the other analyser stays as it was. The assertion stops the
    // test if not, because the later checks assume the comparison starts off.
    Click(w.GetColumn(2).clipboard);
    Click(otherWindow.GetColumn(4).clipboard);
    ASSERT_FALSE(other.settings.comparisonEnable);

    Click(w.GetColumn(2).enable);
    // The tone is played again because graph 2 was off the first time and needs signal after being
    // switched on.
    rig.Play(tone, tone);
    Click(w.GetColumn(2).clipboard);
    // Checked just before the paste, so that the enabled boxes afterwards can be put down to the
    // paste.
    for (NuCheckBox* box : otherWindow.GetColumn(4).boxes)
        ASSERT_FALSE(box->IsEnabled());
    Click(otherWindow.GetColumn(4).clipboard);
    EXPECT_TRUE(other.settings.comparisonEnable);
    for (NuCheckBox* box : otherWindow.GetColumn(4).boxes)
        EXPECT_TRUE(box->IsEnabled());
    EXPECT_TRUE(otherWindow.GetColumn(4).color->IsEnabled());

    std::vector<float> maximum(1024), average(1024);
    Analyser().ReadSpectrum(Analyser().channels[0], maximum.data(), 2, Settings().deharmonize);
    Analyser().ReadSpectrum(Analyser().channels[0], average.data(), 0, Settings().deharmonize);
    const std::vector<float> pasted(other.settings.comparison, other.settings.comparison + 1024);
    EXPECT_EQ(pasted, maximum);
    // Shows that the previous check means something: if maximum and average were equal, a copy of
    // the wrong graph would pass it too.
    EXPECT_NE(pasted, average);
}

TEST_F(AnalyserSettingsTest, APresetSavedInOneAnalyserGivesTheSameSettingsInAnother) {
    // Values unlike the defaults, so that a setting left out of the preset shows up as a
    // difference. The four parts of the colour differ from one another, which exposes swapped
    // channels.
    Settings().slope = -4.5;
    Settings().fftSizePow = 15;
    Settings().channelMode = kAnalyzerChannelLeftAndRight;
    Settings().processors[3].enabled = true;
    Settings().processors[3].color = NuColor{1, 2, 3, 4};
    Settings().sonogramAlpha = 0.25;
    Analyser().peakDetectionThreshold = -70.0;
    Window& w = Build();
    NuXMLItem preset(NuString("preset"));
    ASSERT_TRUE(NuPresetOperations<Window>::Save(w, preset, 0, nullptr, true));

    nu_analysis_test::ProductRig second(nu_analysis_test::kEditions[0]);
    NuSpectralAnalyzerAdvanced& other = second.product->analyser;
    ReconfigureRecord otherRecord;
    // Attached before the second window exists, so the one call expected below covers building the
    // window, laying it out and loading the preset together.
    otherRecord.Attach(other);
    Window otherWindow(NuString("AnalyzerSettings"), other);
    otherWindow.LayoutWindow();
    ASSERT_TRUE(otherWindow.GetPresetManager().LoadPresetItem(preset, nullptr));
    EXPECT_EQ(StoredSettings(other), StoredSettings(Analyser()));
    // One rebuild at the configured rate.
    EXPECT_EQ(otherRecord.Take(), (std::vector<std::pair<double, bool>>{{other.GetInputSampleRate(), true}}));
    // 32768 is 2^15, the exponent set above, which shows that the controls follow a loaded preset
    // as the settings do.
    EXPECT_EQ(Shown(otherWindow.GetFFTSizeControl()), "32768");
    EXPECT_EQ(Shown(otherWindow.GetChannelModeControl()), "Left and right");
    EXPECT_EQ(Shown(otherWindow.GetPeakThresholdControl()), "-70.00 dB");
    // The record is destroyed before the second product, so the analyser must let go of it first.
    other.reconfigureObserver = nullptr;
}

TEST_F(AnalyserSettingsTest, APresetWithoutAttributesShowsTheLoadDefaultsInEveryControl) {
    // The settings start away from the values expected after loading, so a control that ignored
    // the load would still show the old one. A missing attribute means the default, not "keep the
    // present value".
    Settings().slope = 6.0;
    Settings().fftSizePow = 16;
    Settings().overlapPow = 5;
    Settings().resolutiondB = -120;
    Settings().channelMode = kAnalyzerChannelLeft;
    Settings().windowType = 5;
    Settings().alpha = 0.2;
    Settings().freeze = true;
    Analyser().peakDetectionThreshold = -10.0;
    Window& w = Build();
    NuXMLItem empty(NuString("preset"));
    ASSERT_TRUE(w.GetPresetManager().LoadPresetItem(empty, nullptr));
    // However many settings change, loading a preset causes a single rebuild.
    EXPECT_EQ(record.Take(), (std::vector<std::pair<double, bool>>{{kConfiguredRate, true}}));
    Run();

    struct Shows {
        NuControlValue* control;
        const char* text;
    };
    const Shows shows[] = {
        {w.GetSlopeControl(), "+3.00 dB"},      {w.GetFFTSizeControl(), "4096"},
        {w.GetOverlapControl(), "4x"},          {w.GetResolutionControl(), "-60 dB"},
        {w.GetChannelModeControl(), "Mix"},     {w.GetWindowTypeControl(), "Hann"},
        {w.GetOpacityControl(), "100.0%"},      {w.GetPeakThresholdControl(), "-40.00 dB"},
        {w.GetSonogramOpacityControl(), "50.0%"},
    };
    for (const Shows& s : shows)
        EXPECT_EQ(Shown(s.control), s.text) << Text(s.control->GetIdentifier());
    EXPECT_FALSE(w.GetFreezeButton()->IsSwitched());
    EXPECT_TRUE(w.GetNormalizeButton()->IsSwitched());
    EXPECT_EQ(w.GetViewTypeSelector()->GetSelected(), 0);
}

// Numbers beyond a limit end at that limit: exponent 40 becomes 18, -7 becomes 0 and a slope of
// 1e300 becomes 9. Where just a range is checked, the limit and a default would both pass.
TEST_F(AnalyserSettingsTest, HostilePresetValuesLoadWithinTheRanges) {
    Window& w = Build();
    NuXMLItem preset(NuString("preset"));
    const char* const attributes[][2] = {
        {"FFTSizePow", "40"},   {"OverlapPow", "-7"},   {"ResolutiondB", "-100000"}, {"Slope", "1e300"},
        {"Gain", "nan"},        {"ViewType", "9"},      {"AnalyzerChannelMode", "77"}, {"WindowType", "Nope"},
        {"Alpha", "-3"},        {"PeakDetectionThreshold", "inf"}, {"TimeResolution", "5"},
    };
    for (const auto& a : attributes)
        preset.SetAttribute(NuString(a[0]), NuString(a[1]));
    ASSERT_TRUE(w.GetPresetManager().LoadPresetItem(preset, nullptr));
    const NuSpectralAnalyzerSettings& s = Settings();
    EXPECT_EQ(s.fftSizePow, 18);
    EXPECT_EQ(s.overlapPow, 0);
    EXPECT_EQ(s.resolutiondB, -180);
    EXPECT_EQ(s.slope, 9.0);
    // Comparisons with NaN are false, so a plain clamp may let it through; the gain has to come
    // out as 0 instead.
    EXPECT_EQ(s.gain, 0.0);
    EXPECT_GE(s.viewType, 0);
    EXPECT_LE(s.viewType, 2);
    EXPECT_GE(s.channelMode, 0);
    EXPECT_LE(s.channelMode, 3);
    EXPECT_GE(s.windowType, 0);
    EXPECT_LE(s.windowType, 8);
    EXPECT_GE(s.alpha, 0.0);
    EXPECT_LE(s.timeResolution, 1.0);
    EXPECT_GE(Analyser().peakDetectionThreshold, -100.0);
    EXPECT_LE(Analyser().peakDetectionThreshold, 0.0);
    // The control shows the limited value, 2^18, and not the exponent 40 from the preset.
    EXPECT_EQ(Shown(w.GetFFTSizeControl()), "262144");
}

TEST_F(AnalyserSettingsTest, AFailingLockChangesNothing) {
    SwitchableLock lock;
    NuSynchronizer* const productLock = Analyser().lock;
    // Swapped in before the window is built and still working at that point, so building the
    // window and taking the reference string can succeed.
    Analyser().lock = &lock;
    Window& w = Build();
    const std::string before = StoredSettings(Analyser());
    lock.fail = true;
    NuXMLItem preset(NuString("preset"));
    preset.SetAttribute(NuString("Slope"), NuString("-2"));
    try {
        w.GetPresetManager().LoadPresetItem(preset, nullptr);
        // Reached if loading does not throw. The try block is written out because the message is
        // checked as well as the type.
        ADD_FAILURE() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(Text(e.GetMessageText()), "Could not acquire mutex.");
    }
    NuXMLItem saved(NuString("preset"));
    EXPECT_THROW(NuPresetOperations<Window>::Save(w, saved, 0, nullptr, true), NuException);
    // Saving must fail before it writes anything, so that no half-filled preset is left.
    EXPECT_EQ(saved.GetAttributeCount(), 0);
    EXPECT_TRUE(record.Take().empty());
    // The lock has to work again before the settings are read for the comparison.
    lock.fail = false;
    EXPECT_EQ(StoredSettings(Analyser()), before);
    // The failing lock is local to this test, so the window is closed and the product's own lock
    // put back before it goes out of scope.
    Destroy();
    Analyser().lock = productLock;
}

TEST_F(AnalyserSettingsTest, TheToolbarsSettingsButtonOpensTheWindowModallyOverTheGraphEditor) {
    auto* viewer = new NuContainer(&root, NuString("viewer"));
    new NuLayoutTop(viewer);
    const NuAnalyserToolbar toolbar = NuBuildAnalyserToolbar(*viewer, Analyser());
    struct Seen {
        NuControl* owner = nullptr;
        std::string caption;
    } seen;
    {
        NuModalScript script;
        script.Call(
                  NuString("AnalyzerSettings"),
                  [](NuWindow& w, void* context) {
                      // The callback captures nothing, so its results travel through the context
                      // pointer into "seen", which lives outside the script's block and can be
                      // checked after it.
                      auto* s = static_cast<Seen*>(context);
                      s->caption = Text(w.GetCaption());
                      s->owner = dynamic_cast<NuControl*>(
                          static_cast<Window&>(w).GetAnalyzer().graphEditor);
                  },
                  &seen)
            .Click(NuString("AnalyzerSettings"), NuString("okbutton"));
        // The window is modal and the click does not return until it closes. The script must
        // therefore be complete beforehand: it looks at the window and then presses "okbutton".
        Click(toolbar.settings);
        EXPECT_TRUE(script.IsDone());
    }
    EXPECT_EQ(seen.caption, "Analyzer settings");
    EXPECT_NE(seen.owner, nullptr);
}

// Presets applied on this thread while an audio thread plays through the
// product: the analyser's settings are swapped under its lock.
TEST_F(AnalyserSettingsTest, PresetsApplyWhileTheAudioThreadProcesses) {
    Window& w = Build();
    // The record's vector has no lock of its own, so the observer is detached before a second
    // thread starts.
    Analyser().reconfigureObserver = nullptr;
    NuXMLItem presets[2] = {NuXMLItem(NuString("preset")), NuXMLItem(NuString("preset"))};
    // The two presets name different settings, and what a preset leaves out goes back to its
    // default. Alternating them thus moves the FFT exponent between 11 and the default 12 (4096),
    // which makes the sizes change while audio is running.
    presets[0].SetAttribute(NuString("FFTSizePow"), NuString("11"));
    presets[0].SetAttribute(NuString("PeakDetection"), NuString("0.5"));
    presets[0].SetAttribute(NuString("AnalyzerChannelMode"), NuString("Left and right"));
    presets[1].SetAttribute(NuString("Slope"), NuString("-3"));
    presets[1].SetAttribute(NuString("EnableWhenHidden"), NuString("0"));
    std::atomic<bool> stop{false};
    // Captures locals by reference, so the thread has to be joined before this test returns.
    std::thread audio([&] {
        const std::vector<float> tone = nu_analysis_test::Sine(440.0, 48000.0, 2048, 0.5);
        while (!stop.load())
            rig.Play(tone, tone);
    });
    // Even rounds load the first preset and odd rounds the second. The control changes in between
    // add writes from single handlers to those from preset loading.
    for (int32_t i = 0; i < 20; ++i) {
        w.GetPresetManager().LoadPresetItem(presets[i % 2], nullptr);
        w.GetPeakDetectionControl()->OnValueEntered(NuString("20"));
        w.GetEnableWhenHiddenBox()->Toggle();
        static_cast<NuSwitcher*>(w.GetChannelModeControl())->OnUp();
    }
    // The flag ends the loop after the current block, and join() waits for that. Queued events and
    // the final checks come afterwards, when just this thread is left.
    stop.store(true);
    audio.join();
    Run();
    EXPECT_GE(Settings().channelMode, 0);
    EXPECT_LE(Settings().channelMode, 3);
}

}  // namespace

namespace {

TEST_F(AnalyserSettingsTest, TheSonogramPanelHoldsTheColourMapAndThePrefilteringPageIsBuilt) {
    Window& w = Build();
    Window::ColorMapEditor* map = w.GetColorMapEditor();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(w.GetSonogramPanel()->GetClientControl(), map);
    EXPECT_EQ(Text(map->GetIdentifier()), "Colors");
    EXPECT_EQ(map->GetColors(), Settings().colors);
    EXPECT_EQ(Text(map->GetPresetManager().GetCategory()), "NuValueToColor5");
    // A colour of the map reaches the sonogram's map with no rebuild.
    Settings().colors[2] = NuColor{9, 8, 7, 255};
    NuOnNotifyParams change;
    // Raises the map's notification by hand, as an edit in it would. The colour is written first,
    // because the handler passes on what the settings hold at that moment.
    map->notify.CallWith(change);
    Run();
    // NuColor takes blue as its first value, so the 9 written above is expected here.
    EXPECT_EQ(Analyser().colorMap[2].blue, 9);
    EXPECT_TRUE(record.Take().empty());

    ASSERT_NE(w.GetPrefiltering(), nullptr);
    // Cast to the base type so that both sides are compared as NuControl pointers.
    EXPECT_EQ(&w.GetPrefiltering()->GetWindow(), static_cast<NuControl*>(&w));
    EXPECT_EQ(w.GetPrefiltering()->GetGraphEditor()->GetParent(), w.GetPrefilterPage());
}

}  // namespace
