// The analyser's prefiltering page in a plain window over the default
// style: the depth, the curve edited in place through the graph editor's
// mouse path, the curve's presets and their value texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/envelope/envelope.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "core/lock.h"
#include "editor/analyser_prefilter_page.h"
#include "equalizer/analyser/advanced_analyzer.h"
#include "equalizer/analyser/analyser_configuration.h"
#include "equalizer/analyser/analyser_settings.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "presets/preset_manager_base.h"
#include "tests/support/dialog_windows.h"
#include "tests/ui/controls/textured_fixture.h"
#include "ui/controls/container.h"
#include "ui/controls/control_value.h"
#include "ui/graphs/graph_editor.h"
#include "ui/input/system_event.h"
#include "ui/values/enum_names.h"
#include "ui/window/caption_button.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

namespace {

std::string Text(const NuString& s) { return NuToStdString(s); }

// Runs the events waiting in the shared event processor, so that the effects of a change which
// travel through it have happened before a test looks at them.
void Drain() { NuGetEventProcessor().ExecuteEvents(); }

// The analyser's lock: counts its holds, can be made to fail, and tells
// whether the curve ever changed while it was free.
class CurveLock : public NuSynchronizer {
public:
    // On the outermost hold, compares the curve with the text stored at the last release. If a
    // point stood at y = 0 when the lock was released and stands at 10 now, it was moved while the
    // lock was free, and changedWhileFree is set. Nested holds skip the comparison, since the
    // holder may be halfway through a change of its own.
    int32_t Lock(int32_t timeout) override {
        // A failed attempt leaves the inner lock, depth and holds alone, so the caller has nothing
        // to release.
        if (fail)
            return 1;
        const int32_t result = inner.Lock(timeout);
        if (result == 0) {
            // The increment is the first operand, so it takes place even when the rest of the
            // condition is skipped.
            if (depth++ == 0 && curve != nullptr && Fingerprint() != released)
                changedWhileFree = true;
            ++holds;
        }
        return result;
    }
    void Unlock() override {
        // The text is taken before the inner lock is released, so no other holder can change the
        // curve in between.
        if (--depth == 0 && curve != nullptr)
            released = Fingerprint();
        inner.Unlock();
    }
    // Writes the points in order as "x,y;", for example "3.000000,0.000000;". std::to_string gives
    // six decimals, and differences below that do not count as a change.
    std::string Fingerprint() const {
        std::string text;
        for (const NuEnvelopePoint* p : curve->Points)
            text += std::to_string(p->x) + "," + std::to_string(p->y) + ";";
        return text;
    }
    // Sets the starting point for the comparison. Direct edits that a test does not want reported
    // must come before this call.
    void Watch(const NuEnvelope& envelope) {
        curve = &envelope;
        released = Fingerprint();
    }

    NuLock inner;
    // Null until Watch is called, and until then Lock and Unlock just count.
    const NuEnvelope* curve = nullptr;
    std::string released;
    int32_t depth = 0;
    int32_t holds = 0;
    bool fail = false;
    // Not reset by the lock, so one change without it is remembered until the test ends.
    bool changedWhileFree = false;
};

class NotifyCounter : public NuEventTarget {
public:
    void OnNotify(NuOnNotifyParams*) { ++count; }
    int32_t count = 0;
};

std::string Document(const NuXMLItem& item) {
    // Turns an item into text, so that two items can be compared as a whole with one string
    // comparison.
    NuMemoryStream out;
    item.Save(out, true, NuString("utf-8"));
    return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetLength()));
}

NuXMLItem Parse(const std::string& text) {
    NuMemoryStream in;
    in.AttachData(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
    NuXMLItem item;
    // A failed load is recorded with the offending text, but the helper goes on and returns the
    // item as it then is.
    EXPECT_TRUE(item.Load(in)) << text;
    return item;
}

// Every stored setting of the analyser but the curve (the depth included).
std::string SettingsBesideTheCurve(const NuSpectralAnalyzerAdvanced& analyser) {
    // Works on a copy, so blanking the curve does not touch the analyser. With the curve the same
    // in both documents, two results differ just when some other stored setting does.
    NuSpectralAnalyzerSettings copy = analyser.settings;
    copy.prefilter = NuEnvelope();
    NuXMLItem item(NuString("Analyzer"));
    NuStoreAnalyzerSettings(copy, NuStoreContext(true, &item));
    return Document(item);
}

// A preset element of a curve with these points over the analyser's axes.
NuXMLItem CurvePreset(const char* name, const std::vector<std::pair<double, double>>& points) {
    NuEnvelope curve;
    // The horizontal axis holds log10 of the frequency: 20 Hz is about 1.301, 1000 Hz is 3.0 and
    // 20 kHz is about 4.301. The vertical axis is in decibels.
    curve.MinX = std::log10(20.0);
    curve.MaxX = std::log10(20000.0);
    curve.MinY = -90.0;
    curve.MaxY = 20.0;
    for (const auto& p : points)
        curve.Points.AddPoint(p.first, p.second);
    NuXMLItem preset(NuString("preset"));
    preset.SetAttribute(NuString("name"), NuString(name));
    curve.Serialize(NuStoreContext(true, &preset));
    return preset;
}

// Puts the prefilter page into a real window, over an analyser whose lock is a CurveLock. Curve()
// is the analyser's own envelope and not a copy, so what the page edits, what the lock watches and
// what the gain helpers compute from are one object.
class PrefilterPageTest : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 700;
    static constexpr int32_t kHeight = 500;

    PrefilterPageTest() : windows(textured_test::MakeDefaultStyle()) {}

    void SetUp() override {
        if (!windows.IsAvailable())
            GTEST_SKIP() << "the system makes no windows here (no display)";
        // A fixed work area keeps the layout from depending on the screen of the machine.
        const NuRect area{0, 0, 1599, 899};
        NuWindowSystem::SetWorkAreaOverride(&area);
        // Installed before the page is built, because the page's graph is expected to hold this
        // same lock.
        analyser.lock = &lock;
        // Starts from a flat curve at 0 dB with a point at both ends and one at 1000 Hz. The tests
        // move the middle one, which is index 1.
        Curve().Points.DeleteAll();
        Curve().Points.AddPoint(Curve().MinX, 0.0);
        Curve().Points.AddPoint(3.0, 0.0);
        Curve().Points.AddPoint(Curve().MaxX, 0.0);
        // Comes after the edits above, which were made without the lock and would otherwise be
        // reported at the first hold.
        lock.Watch(Curve());
        root = std::make_unique<NuWindow>(nullptr, NuString("settings"));
        NuWindow::Create(*root, nullptr, NuString("settings"), 0, 0, 0, kWidth, kHeight);
        root->SetWindowFlag(NuControl::kAutoSaveState, false);
        // Counts the window's notifications, which the preset tests compare before and after a
        // load.
        root->notify.AddMethodHandler(&windowNotes, &NotifyCounter::OnNotify);
        container = new NuContainer(root.get(), NuString("Prefilter"));
        container->SetControlType(NuControl::kControlTypeEmpty);
        (new NuLayoutVertical(root.get()))->AddControl(container);
        page = std::make_unique<NuAnalyzerPrefilterPage>(analyser, *container, *root);
        root->SetMinClientSize(kWidth, kHeight);
        root->Open();
        // Lets the events queued by opening the window run, so a test starts from a settled
        // window.
        Drain();
    }
    void TearDown() override {
        // The page was built over the container and the window, so it goes before them.
        page.reset();
        // root is null when SetUp skipped the test, and a test may have replaced it with a window
        // that was not opened.
        if (root != nullptr && root->HasNativeWindow())
            root->Hide();
        root.reset();
        Drain();
        // These overrides reach beyond the fixture, so they are lifted here to keep them out of
        // the next test.
        NuWindowSystem::SetWorkAreaOverride(nullptr);
        NuSetKeyStateOverride(-1);
        analyser.lock = nullptr;
    }

    NuEnvelope& Curve() { return analyser.settings.prefilter; }
    NuGraphEditor& Editor() { return *page->GetGraphEditor(); }
    NuEnvelopeGraph& Graph() { return page->GetEnvelopeGraph(); }

    // The gains the analyser applies now to a spectrum of ones.
    std::vector<float> AppliedGains() {
        // Weighting a spectrum of ones leaves the gain of each bin in its place.
        std::vector<float> spectrum(1024, 1.0f);
        analyser.ApplyPrefilter(spectrum.data());
        return spectrum;
    }
    // The gains of the curve at that depth, as the analyser computes them.
    std::vector<float> GainsAt(double depth) {
        // Computes the expected gains afresh from the present curve, without asking the analyser
        // for what it has stored. Tests compare this with AppliedGains to see whether a change has
        // reached the analyser.
        std::vector<float> gains(1024, 1.0f);
        // A false result is taken as no weighting, so any values left in the array are replaced by
        // ones.
        if (!NuComputePrefilterGains(Curve(), depth, gains.data()))
            std::fill(gains.begin(), gains.end(), 1.0f);
        return gains;
    }

    // A mouse event at a pixel of the editor, through the window's routing.
    void Send(int32_t kind, int32_t x, int32_t y) {
        // Callers give pixels relative to the editor, while the window routes events by its own
        // coordinates, so the editor's offset is added.
        const NuPoint origin = Editor().GetWindowOffset();
        NuSystemEvent event;
        event.kind = kind;
        event.x = x + origin.x;
        event.y = y + origin.y;
        event.modifiers = held;
        // Code that asks for the key state directly then sees the same buttons as the event
        // carries.
        NuSetKeyStateOverride(event.modifiers);
        NuWindow::ProcessEvent(*root, event);
    }
    void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        // The button counts as held from the press through both moves and is cleared before the
        // release, so that the release event carries no button. The stop halfway makes the drag
        // arrive as several moves and not as one jump.
        held = NuSystemEvent::kLeftButton;
        Send(NuSystemEvent::LeftDown, x0, y0);
        Send(NuSystemEvent::MouseMove, (x0 + x1) / 2, (y0 + y1) / 2);
        Send(NuSystemEvent::MouseMove, x1, y1);
        held = 0;
        Send(NuSystemEvent::LeftUp, x1, y1);
        Drain();
    }
    // Rounds to a whole pixel, so a position turned into a pixel and back can be slightly off;
    // tests that drag allow for this.
    int32_t PX(double x) { return static_cast<int32_t>(std::lround(Graph().ValueToPixelX(x))); }
    int32_t PY(double y) { return static_cast<int32_t>(std::lround(Graph().ValueToPixelY(y))); }

    textured_test::SystemFonts fonts;
    NuDialogTestWindows windows;
    CurveLock lock;
    // Declared after the lock, so the analyser is destroyed first and its lock outlives it.
    NuSpectralAnalyzerAdvanced analyser;
    NotifyCounter windowNotes;
    std::unique_ptr<NuWindow> root;
    NuContainer* container = nullptr;
    std::unique_ptr<NuAnalyzerPrefilterPage> page;
    // Buttons that Send puts into its events; Drag changes it around the press and the release.
    uint8_t held = 0;
};

TEST_F(PrefilterPageTest, TheDepthRowAboveTheGraphEditorThatFillsThePage) {
    NuControlValue* depth = page->GetDepthControl();
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(Text(depth->GetID()), "Depth");
    ASSERT_NE(depth->GetLinkedControl(), nullptr);
    EXPECT_EQ(depth->GetLinkedControl()->GetParent(), container);
    EXPECT_NE(Text(depth->GetHelp()).find("100% makes the analyzer follow the prefiltering graph"), std::string::npos);

    EXPECT_EQ(container->GetClientControl(), &Editor());
    EXPECT_EQ(Text(Editor().GetID()), "Prefiltering");
    EXPECT_EQ(Text(Editor().GetCaption()), "Prefiltering");
    EXPECT_EQ(Editor().GetCaptionType(), kCaptionTypeNormal);
    EXPECT_EQ(Editor().GetMinClientWidth(), 500);
    EXPECT_EQ(Editor().GetMinClientHeight(), 300);
    EXPECT_GE(Editor().GetY(), depth->GetY() + depth->GetHeight()) << "the editor lies below the depth row";

    std::vector<std::string> bar;
    // State objects that are no caption buttons give a null cast and are passed over, so the list
    // below fixes the buttons and their order alone.
    for (int32_t i = 0; i < Editor().GetStateObjectCount(); ++i)
        if (auto* button = dynamic_cast<NuCaptionButton*>(Editor().GetStateObject(i)))
            bar.push_back(Text(button->GetID()));
    EXPECT_EQ(bar, (std::vector<std::string>{"presetbutton", "presetprevious", "presetnext"}));
    EXPECT_EQ(Text(page->GetPresetManager().GetCategory()), "NuSpectralAnalyzerPrefilter");
}

TEST_F(PrefilterPageTest, TheGraphWorksOnTheAnalysersCurveOverItsAxes) {
    // Compares addresses: an equal copy would not do, because edits have to land in the analyser's
    // own curve.
    EXPECT_EQ(&Graph().GetEnvelope(), &Curve());
    EXPECT_EQ(Graph().GetLockPointer(), &lock);
    EXPECT_DOUBLE_EQ(Editor().GetMinX(), std::log10(20.0));
    EXPECT_DOUBLE_EQ(Editor().GetMaxX(), std::log10(20000.0));
    EXPECT_DOUBLE_EQ(Editor().GetMinY(), -90.0);
    EXPECT_DOUBLE_EQ(Editor().GetMaxY(), 20.0);
    EXPECT_EQ(Editor().xRenderer, &analyser.frequencyAxis);
    EXPECT_EQ(Editor().yRenderer, &page->GetDecibelAxis());
    const NuAxisRendererList& decibels = page->GetDecibelAxis();
    // Twelve labels fit the range in steps of 10 dB: from -90 to 20 is 110, and 110 / 10 + 1 = 12.
    ASSERT_EQ(decibels.GetLabelCount(), 12);
    EXPECT_EQ(Text(decibels.GetLabel(0).content.Get()->GetText()), "-90");
    EXPECT_EQ(Text(decibels.GetLabel(11).content.Get()->GetText()), "20");
}

TEST_F(PrefilterPageTest, ValueTexts) {
    struct Case {
        bool horizontal;
        double value;
        const char* text;
    };
    // Horizontal values are log10 of the frequency, so 3.0 reads as 1000 Hz and 4.30103 as 20 kHz.
    // Gains above zero are expected with a plus sign.
    const Case cases[] = {
        {true, 3.0, "1000 Hz"}, {true, 4.30103, "20.0 kHz"}, {true, std::log10(20.0), "20.0 Hz"},
        {false, -6.0, "-6.00 dB"}, {false, 6.0, "+6.00 dB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.horizontal ? Editor().GetXValueText(c.value) : Editor().GetYValueText(c.value)), c.text)
            << c.value;
}

TEST_F(PrefilterPageTest, DepthScalesTheCurveFromNoneToAll) {
    // A flat curve would give the same gains at any depth, so the middle point is raised to make
    // the depth visible.
    Curve().Points[1]->y = 6.0;
    NuControlValue* depth = page->GetDepthControl();

    depth->SetValue01(0.0);
    Drain();
    EXPECT_EQ(analyser.settings.depth, 0.0);
    // The assertion ends the test at the first wrong bin, which avoids up to 1024 failures with
    // one cause.
    for (float g : AppliedGains())
        ASSERT_EQ(g, 1.0f) << "depth 0 leaves the spectra unweighted";

    depth->ResetValues();
    Drain();
    EXPECT_EQ(analyser.settings.depth, 1.0) << "the reset value is 100 %";
    const std::vector<float> full = AppliedGains();
    EXPECT_EQ(full, GainsAt(1.0));
    // A drop of 6 dB is a factor of 10^(-6/20), about 0.50, so the limit of 0.6 leaves some room
    // for where the bins fall.
    EXPECT_LT(*std::min_element(full.begin(), full.end()), 0.6f) << "the curve's 6 dB at full depth";

    depth->StepValue(-1);
    Drain();
    // One step down from 1.0 is 1.0 - 0.001 = 0.999; the tolerance covers the rounding of the
    // floating-point steps.
    EXPECT_NEAR(analyser.settings.depth, 0.999, 1e-12) << "one step is 0.1 %";
    EXPECT_EQ(AppliedGains(), GainsAt(0.999));
}

TEST_F(PrefilterPageTest, ADraggedPointChangesTheAnalysersCurveInPlaceAndStays) {
    analyser.Reconfigure(analyser.GetInputSampleRate(), true);
    // Remembered after a reconfiguration, so that the comparison after the drag can tell whether
    // the processor was kept or replaced.
    const void* processor = analyser.channels[0].processors[0][0].get();
    ASSERT_NE(processor, nullptr);
    // Kept as a pointer to show later that the drag moved this very point.
    const NuEnvelopePoint* middle = Curve().Points[1];
    const int32_t holdsBefore = lock.holds;
    Drag(PX(3.0), PY(0.0), PX(3.0), PY(10.0));

    ASSERT_EQ(Curve().Points.GetCount(), 3);
    EXPECT_EQ(Curve().Points[1], middle) << "the point itself moved, no copy";
    // The drag ends on a whole pixel, so the value is near 10 and not exact. On an axis 440 pixels
    // high, for example, one pixel is 110 / 440 = 0.25 dB.
    EXPECT_NEAR(Curve().Points[1]->y, 10.0, 0.5);
    EXPECT_NEAR(Curve().Points[1]->x, 3.0, 0.01);
    EXPECT_GT(lock.holds, holdsBefore);
    EXPECT_FALSE(lock.changedWhileFree) << "every change ran under the analyser's lock";
    EXPECT_TRUE(analyser.prefilterActive) << "the change reconfigured the analyser";
    EXPECT_EQ(AppliedGains(), GainsAt(1.0));
    EXPECT_EQ(analyser.channels[0].processors[0][0].get(), processor) << "no rebuild: the averages go on";

    // Closing the window keeps the curve; the next page shows it.
    const std::string kept = lock.Fingerprint();
    // The page and its window go while the analyser and its curve stay, since the fixture owns
    // those separately.
    page.reset();
    root.reset();
    Drain();
    EXPECT_EQ(lock.Fingerprint(), kept);
    root = std::make_unique<NuWindow>(nullptr, NuString("again"));
    NuWindow::Create(*root, nullptr, NuString("again"), 0, 0, 0, kWidth, kHeight);
    // The old container went with the first window, so the pointer is set anew before the second
    // page is built on it.
    container = new NuContainer(root.get(), NuString("Prefilter"));
    page = std::make_unique<NuAnalyzerPrefilterPage>(analyser, *container, *root);
    EXPECT_EQ(&page->GetEnvelopeGraph().GetEnvelope(), &Curve());
    EXPECT_EQ(lock.Fingerprint(), kept);
}

TEST_F(PrefilterPageTest, ThePageMayGoAfterTheWindowsControls) {
    // The reverse of the order in TearDown: the controls go while the page still exists. The page
    // has to notice this, report no graph editor and then be destroyed without using the controls
    // that are gone.
    root->DestroyChildren(0);
    EXPECT_EQ(page->GetGraphEditor(), nullptr);
    page.reset();
    Drain();
    EXPECT_EQ(Curve().Points.GetCount(), 3);
}

TEST_F(PrefilterPageTest, APresetChangesOnlyTheCurve) {
    // Sets a few settings to chosen values before the snapshot, so that a preset load which
    // touched them would change the document compared below.
    analyser.settings.depth = 0.25;
    analyser.settings.slope = -4.5;
    analyser.settings.processors[2].enabled = true;
    const std::string others = SettingsBesideTheCurve(analyser);

    // Plain, and as the collection keeps it after compression.
    NuXMLItem plain = CurvePreset("plain", {{1.5, -12.0}, {3.5, 8.0}});
    NuXMLItem collection(NuString("c"));
    *collection.AddSubItem(NuString("preset")) = CurvePreset("packed", {{2.0, 4.0}});
    // Compresses the items inside the collection itself; the attribute checked below confirms that
    // the second case really loads a packed preset.
    NuPresetManagerBase::CompressPresetItems(collection);
    NuXMLItem& packed = *collection.GetSubItemAt(0);
    ASSERT_TRUE(packed.HasAttribute(NuString("compressed")));

    struct Case {
        NuXMLItem* element;
        std::vector<std::pair<double, double>> points;
    };
    // The curve goes from three points to two and then to one, so points left over from the curve
    // before would show in the count.
    const Case cases[] = {{&plain, {{1.5, -12.0}, {3.5, 8.0}}}, {&packed, {{2.0, 4.0}}}};
    for (const Case& c : cases) {
        // Taken anew for each case, so the second load must send a notification of its own.
        const int32_t notes = windowNotes.count;
        ASSERT_TRUE(page->GetPresetManager().LoadPresetItem(*c.element, nullptr));
        Drain();
        ASSERT_EQ(Curve().Points.GetCount(), static_cast<int32_t>(c.points.size()));
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_DOUBLE_EQ(Curve().Points[static_cast<int32_t>(i)]->x, c.points[i].first);
            EXPECT_DOUBLE_EQ(Curve().Points[static_cast<int32_t>(i)]->y, c.points[i].second);
        }
        EXPECT_DOUBLE_EQ(Curve().MinX, std::log10(20.0));
        EXPECT_DOUBLE_EQ(Curve().MaxY, 20.0);
        EXPECT_EQ(SettingsBesideTheCurve(analyser), others) << "depth and every other setting kept";
        EXPECT_GT(windowNotes.count, notes) << "the window was notified";
        // The expected gains use depth 0.25, the value set at the start, which the preset must
        // have left in place.
        EXPECT_EQ(AppliedGains(), GainsAt(0.25)) << "the manager's change reconfigured the analyser";
        EXPECT_FALSE(lock.changedWhileFree);
    }
}

TEST_F(PrefilterPageTest, SavingWritesTheCurveTheLoadReadsBack) {
    Curve().Points[1]->y = -7.5;
    NuXMLItem preset(NuString("preset"));
    const int32_t holds = lock.holds;
    ASSERT_TRUE(NuPresetOperations<NuAnalyzerPrefilteringPresetBase>::Save(page->GetPresetBase(), preset, 0, nullptr,
                                                                            true));
    // Saving reads the curve, and the higher count shows that it took the lock to do so.
    EXPECT_GT(lock.holds, holds);
    EXPECT_EQ(preset.GetAttributeCount() > 0 || preset.GetSubItemCount() > 0, true);
    const std::string saved = lock.Fingerprint();

    // Moves the point away from the saved -7.5, so the equality below can hold just when the load
    // restores it.
    Curve().Points[1]->y = 3.0;
    ASSERT_TRUE(page->GetPresetManager().LoadPresetItem(preset, nullptr));
    Drain();
    EXPECT_EQ(lock.Fingerprint(), saved);
}

TEST_F(PrefilterPageTest, ALockThatCannotBeTakenChangesNothing) {
    Curve().Points[1]->y = 5.0;
    // The point was changed directly, so the analyser is brought up to date before its gains are
    // noted for the comparison at the end.
    analyser.Reconfigure(analyser.GetInputSampleRate(), false);
    const std::string curve = lock.Fingerprint();
    const std::vector<float> gains = AppliedGains();
    const int32_t notes = windowNotes.count;
    NuXMLItem preset = CurvePreset("p", {{2.0, -20.0}});

    lock.fail = true;
    // Direction 0 loads the preset into the curve and direction 1 saves the curve into the preset;
    // both need the lock.
    for (int32_t direction = 0; direction < 2; ++direction) {
        try {
            if (direction == 0)
                page->GetPresetManager().LoadPresetItem(preset, nullptr);
            else
                NuPresetOperations<NuAnalyzerPrefilteringPresetBase>::Save(page->GetPresetBase(), preset, 0, nullptr,
                                                                           true);
            // Reached just when the call returned normally. ADD_FAILURE lets the loop go on to the
            // other direction.
            ADD_FAILURE() << "no exception, direction " << direction;
        } catch (const NuException& e) {
            EXPECT_EQ(Text(e.GetMessageText()), "Could not acquire mutex.");
        }
    }
    // Runs while the lock still fails, so anything a refused call might have queued takes effect
    // before the unchanged state is checked.
    Drain();
    lock.fail = false;
    EXPECT_EQ(lock.Fingerprint(), curve);
    // The expected element is built again from the same points, so a save that wrote part of the
    // curve before failing would show.
    EXPECT_EQ(Document(preset), Document(CurvePreset("p", {{2.0, -20.0}}))) << "the preset was not written";
    EXPECT_EQ(windowNotes.count, notes);
    EXPECT_EQ(AppliedGains(), gains);
}

TEST_F(PrefilterPageTest, HostilePresetBodiesLoadWithinTheAxes) {
    analyser.settings.depth = 0.5;
    const std::string others = SettingsBesideTheCurve(analyser);
    // In order: points far outside the axes; values that are not finite or overflow a double; a
    // preset with wider axes of its own; odd attribute values and two points at the same x; points
    // out of order; and no points at all.
    const char* const bodies[] = {
        "<preset><Point x=\"9\" y=\"500\"/><Point x=\"-3\" y=\"-1e300\"/></preset>",
        "<preset><Point x=\"nan\" y=\"inf\"/><Point x=\"1e999\" y=\"-nan\"/></preset>",
        "<preset MinX=\"-100\" MaxX=\"100\" MinY=\"-1000\" MaxY=\"1000\"><Point x=\"0\" y=\"900\"/></preset>",
        "<preset DrawingMode=\"300\" SnapToGridX=\"-5\" OverrideUnitsY=\"99999999999\">"
        "<Point x=\"2\" y=\"3\" Type=\"Nonsense\" c=\"40\" cx=\"-40\" SmoothX1=\"-7\" SmoothingType=\"x\" "
        "Flags=\"255\"/><Point x=\"2\" y=\"4\" Type=\"Sines\" c=\"1\" SmoothX1=\"1e300\" Flags=\"0\"/></preset>",
        "<preset><Point x=\"4\" y=\"1\"/><Point x=\"2\" y=\"-2\"/><Point x=\"3\" y=\"0\"/></preset>",
        "<preset/>",
    };
    for (const char* body : bodies) {
        NuXMLItem element = Parse(std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + body);
        // Loading and refusing are both accepted, so the checks after the drain hold for either
        // outcome, including a curve kept from the body before.
        try {
            page->GetPresetManager().LoadPresetItem(element, nullptr);
        } catch (const NuException&) {
            // A refusal is fine; what stays must be within the axes.
        }
        Drain();
        EXPECT_DOUBLE_EQ(Curve().MinX, std::log10(20.0)) << body;
        EXPECT_DOUBLE_EQ(Curve().MaxX, std::log10(20000.0)) << body;
        EXPECT_DOUBLE_EQ(Curve().MinY, -90.0) << body;
        EXPECT_DOUBLE_EQ(Curve().MaxY, 20.0) << body;
        for (const NuEnvelopePoint* p : Curve().Points) {
            // Comparisons with NaN are false, so this form also fails for a coordinate that is not
            // a number.
            EXPECT_TRUE(p->x >= Curve().MinX && p->x <= Curve().MaxX) << body << " x " << p->x;
            EXPECT_TRUE(p->y >= -90.0 && p->y <= 20.0) << body << " y " << p->y;
        }
        for (float g : AppliedGains())
            ASSERT_TRUE(std::isfinite(g) && g > 0.0f) << body;
        // The snapshot was made at depth 0.5, so the depth is covered here along with the other
        // stored settings.
        EXPECT_EQ(SettingsBesideTheCurve(analyser), others) << body;
        // The curve as loaded saves and loads again.
        NuXMLItem again(NuString("preset"));
        // What the page made of an odd body must itself be a stable preset: saved and loaded once
        // more, it has to give the same points.
        NuPresetOperations<NuAnalyzerPrefilteringPresetBase>::Save(page->GetPresetBase(), again, 0, nullptr, true);
        const std::string loaded = lock.Fingerprint();
        page->GetPresetManager().LoadPresetItem(again, nullptr);
        Drain();
        EXPECT_EQ(lock.Fingerprint(), loaded) << body;
    }
}

TEST_F(PrefilterPageTest, ThePresetBarStepsThroughTheCollection) {
    NuXMLItem collection(page->GetPresetManager().GetCollectionRootName());
    *collection.AddSubItem(NuString("preset")) = CurvePreset("one", {{2.0, 1.0}});
    *collection.AddSubItem(NuString("preset")) = CurvePreset("two", {{2.5, -1.0}, {3.5, 2.0}});
    NuPresetManagerBase::CompressPresetItems(collection);
    // Stored at the path the page's own manager names, so that stepping finds these two presets.
    NuPresetManagerBase::WriteCollection(page->GetPresetManager().GetPresetFilePath(), collection);

    // From the first preset on: the next one, then round to the first.
    ASSERT_TRUE(page->GetPresetManager().LoadAdjacentPreset(nullptr, 1));
    Drain();
    // The presets differ in their number of points, so the count tells which one was loaded: two
    // points for "two" and one for "one".
    ASSERT_EQ(Curve().Points.GetCount(), 2);
    EXPECT_DOUBLE_EQ(Curve().Points[1]->y, 2.0);
    // A second step forward from the last of the two presets wraps round to "one".
    ASSERT_TRUE(page->GetPresetManager().LoadAdjacentPreset(nullptr, 1));
    Drain();
    ASSERT_EQ(Curve().Points.GetCount(), 1);
    EXPECT_DOUBLE_EQ(Curve().Points[0]->y, 1.0);
}

}  // namespace
