// The automatic equalization's "Settings" window: its rows bound to the
// product's own settings, modal runs driven by the script (keys, clicks,
// Ok, Cancel, Escape), the settings and the fitted bands left bit for bit
// as they were by opening and closing; in the editor a host opened, the
// panel's "Settings" that runs it over the editor, and the error box when
// building or running the window fails.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "editor/eq_settings_window.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "tests/core/scratch_folder.h"
#include "tests/editor/editor_fixture.h"
#include "tests/editor/editor_flow_fixture.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/support/dialog_windows.h"
#include "tests/support/modal_script.h"
#include "tests/ui/controls/textured_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/static.h"
#include "ui/controls/switcher.h"
#include "ui/controls/tracker.h"
#include "ui/files/message_dialog.h"
#include "ui/graphs/envelope_editor.h"
#include "ui/graphs/graph_editor.h"
#include "ui/window/caption_button.h"
#include "ui/window/layout.h"

namespace {

using nu_analysis_test::kEditions;

// Builds the Settings window on a product and checks its layout, texts, key handling and closing,
// first alone and then from the editor's button. Most tests queue steps in a NuModalScript and
// then run the window modally; callbacks among the steps inspect or change it from inside the
// loop, through a context pointer to a struct on the test's stack. The controls write straight
// into the product's fields, so the results are read from the product itself. Byte strings of the
// settings and of the fitted bands serve as before and after pictures. The editor tests save and
// restore the global preset bar maker around each test.
NuString S(const char* text) { return NuString(text); }
std::string Text(const NuString& s) { return NuToStdString(s); }

constexpr uint32_t kKeyEnd = 35;
constexpr uint32_t kKeyHome = 36;

// What a content control shows.
std::string Shown(NuControl* control) {
    // The cast also yields null for a null control, so a control that was not found reads as an
    // empty text and fails the comparison rather than crashing.
    auto* holder = dynamic_cast<NuControlContent*>(control);
    if (holder == nullptr)
        return std::string();
    NuContentDataRef content;
    holder->GetContent(content);
    return content.IsNull() ? std::string() : Text(content.Get()->GetText());
}

// Copies the object's memory, so the later comparison is stricter than ==: 0.0 and -0.0 differ,
// and a double changed in its last bit is noticed. Use it on plain scalars only; a struct would
// bring in padding bytes, and a pointer its address.
template <typename T>
void Append(std::string& bits, const T& value) {
    bits.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// Every setting of the automatic equalization as raw bytes: the fields the
// value objects are bound to, their ranges, the two switches and the whole
// transformation curve.
std::string SettingsBits(TonalignAudioEffectPlugin& p) {
    // The fields follow one another without names or separators, so two strings compare
    // meaningfully only when both come from this function. A new setting of the window has to be
    // added here, or the round-trip test will not notice it changing.
    std::string bits;
    Append(bits, p.maxBandsValue);
    Append(bits, p.maxBands.GetMinimum());
    Append(bits, p.maxBands.GetMaximum());
    for (NuValueFrequency* f : {&p.bottomFrequency, &p.topFrequency}) {
        Append(bits, f->GetValue());
        Append(bits, f->GetMinimum());
        Append(bits, f->GetMaximum());
    }
    // The frequencies go in twice, through the value objects above and as the bound fields here,
    // so a value object that no longer agrees with its field shows up as well.
    Append(bits, p.bottomFrequencyValue);
    Append(bits, p.topFrequencyValue);
    Append(bits, p.spaceInMixLimitValue);
    Append(bits, p.spaceInMixLimit.GetMinimum());
    Append(bits, p.spaceInMixLimit.GetMaximum());
    Append(bits, p.algorithmValue);
    Append(bits, p.neverAmplify);
    Append(bits, p.disablePassNotch);
    const NuEnvelope& e = p.transformation;
    for (double d : {e.MinX, e.MaxX, e.MinY, e.MaxY})
        Append(bits, d);
    for (uint8_t b : {e.DrawingMode, e.SnapToGridX, e.SnapToGridY, e.StoreRanges})
        Append(bits, b);
    Append(bits, e.OverrideUnitsX);
    Append(bits, e.OverrideUnitsY);
    // The count precedes the points, so an added or removed point already changes the string here.
    Append(bits, e.Points.GetCount());
    for (int32_t i = 0; i < e.Points.GetCount(); ++i) {
        const NuEnvelopePoint& point = *e.Points[i];
        for (double d : {point.x, point.y, point.cx, point.c, point.SmoothX1, point.SmoothX2})
            Append(bits, d);
        Append(bits, point.Flags);
        Append(bits, point.Type);
        Append(bits, point.SmoothingType);
    }
    return bits;
}

// The fitted fields of every band, as raw bytes.
std::string BandBits(TonalignAudioEffectPlugin& p) {
    // Appended field by field rather than as whole BandPoint objects, which keeps padding and
    // fields outside the fit from causing false differences.
    std::string bits;
    NuPullPointList<BandPoint>& bands = p.GetEqualizer().GetBands();
    for (int32_t b = 0; b < bands.GetCount(); ++b) {
        Append(bits, bands[b].frequency);
        Append(bits, bands[b].gain);
        Append(bits, bands[b].q);
        Append(bits, bands[b].enabled);
        Append(bits, bands[b].type);
        Append(bits, bands[b].order);
    }
    return bits;
}

// Settings away from every default, a curved middle point on the curve.
void ChangeSettings(TonalignAudioEffectPlugin& p) {
    p.maxBands.SetValue(3);
    // 31.7 has no exact binary form and is not an end of the range, so a window that wrote the
    // value back through the tracker's logarithmic scale could give itself away in the last bits.
    p.bottomFrequency.SetValue(31.7);
    p.topFrequency.SetValue(17234.5);
    p.spaceInMixLimit.SetValue(-23.25);
    p.algorithm.SetFromIndex(1);
    // A plain field without a value object, so it is assigned directly.
    p.disablePassNotch = 1;
    // InsertSorted puts the point at its place by x, between the end points of the curve.
    p.transformation.Points.InsertSorted(new NuEnvelopePoint(0.4, 0.55, 0.3));
}

class EqSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so no test tries to open a window on
        // a machine without a display.
        if (!windows.IsAvailable())
            GTEST_SKIP() << "the system makes no windows here (no display)";
    }
    TonalignAudioEffectPlugin& Product() { return *rig.product; }

    // Runs the window modally: the script's steps, then the step that ends it.
    static int32_t Run(NuEqSettingsWindow& window, NuModalScript& script) {
        // Returns only when the loop has ended, so the script's last step must close the window.
        // IsDone afterwards catches a window that closed before every step was played.
        const int32_t result = window.ShowModal(nullptr);
        EXPECT_TRUE(script.IsDone());
        return result;
    }

    // Members are built in this order and destroyed in reverse: the fonts exist before the default
    // style is made for the windows, and the rig with its product goes first, while dialogs,
    // folder and windows are still there.
    textured_test::SystemFonts fonts;
    NuDialogTestWindows windows{textured_test::MakeDefaultStyle()};
    NuScratchFolder folder;
    nu_analysis_test::ScriptedDialogs dialogs;
    nu_analysis_test::ProductRig rig{kEditions[0]};
};

// A script step carries a single context pointer, so the window and its product travel together.
// Both must outlive the modal run.
struct LayoutSeen {
    NuEqSettingsWindow* window = nullptr;
    TonalignAudioEffectPlugin* product = nullptr;
};

// Inside the loop, with the window laid out.
void CheckLayout(NuWindow&, void* context) {
    // A failed ASSERT here leaves only this callback. The loop goes on to the script's next step,
    // the click on Ok, so the test still ends.
    auto& seen = *static_cast<LayoutSeen*>(context);
    NuEqSettingsWindow& w = *seen.window;
    TonalignAudioEffectPlugin& p = *seen.product;
    EXPECT_EQ(Text(w.GetIdentifier()), "EqSettings");
    EXPECT_EQ(Text(w.GetCaption()), "Settings");

    // The grid: a label and its control per row, in order, each control on
    // the product's own setting object.
    ASSERT_GE(w.GetLayoutCount(), 4);
    auto* grid = dynamic_cast<NuLayoutGrid*>(w.GetLayoutAt(0));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetColumnCount(), 2);
    struct Row {
        const char* id;
        const char* label;
        NuControlValue* control;
        NuValue* value;
    };
    const Row rows[] = {
        {"maxbands", "Maximal bands", w.GetMaxBands(), &p.maxBands},
        {"bottomfreq", "Bottom frequency", w.GetBottomFrequency(), &p.bottomFrequency},
        {"topfreq", "Top frequency", w.GetTopFrequency(), &p.topFrequency},
        {"SpaceInMixLimit", "Space in mix limit", w.GetSpaceInMixLimit(), &p.spaceInMixLimit},
        {"Algorithm", "Algorithm", w.GetAlgorithm(), &p.algorithm},
    };
    ASSERT_EQ(grid->GetRowCount(), 5);
    // Starts at -1 so that a first control at the very top, at 0, still counts as below it. From
    // then on it holds the bottom of the last control checked, and the switches and the curve
    // continue the same chain.
    int32_t previousBottom = -1;
    for (int32_t r = 0; r < 5; ++r) {
        const Row& row = rows[r];
        NuControl* label = grid->GetCell(r, 0);
        NuControl* control = grid->GetCell(r, 1);
        ASSERT_NE(label, nullptr) << row.id;
        // Ties the window's getter to the grid: the control the getter returns is the very one
        // laid out in this row, so the later checks hold for both.
        ASSERT_EQ(control, row.control) << row.id;
        EXPECT_EQ(Text(control->GetIdentifier()), row.id);
        // For the first row this expects "maxbandsLabel".
        EXPECT_EQ(Text(label->GetIdentifier()), std::string(row.id) + "Label");
        EXPECT_EQ(Shown(label), row.label);
        // Compares addresses, not numbers: a control bound to a copy holding an equal value would
        // fail.
        EXPECT_EQ(row.control->GetValue(), row.value) << row.id << ": bound to the product's setting";
        EXPECT_EQ(control->GetLinkedControl(), label);
        const NuRect l = label->GetRectInParent();
        const NuRect c = control->GetRectInParent();
        EXPECT_LT(l.right, c.left) << row.id;
        EXPECT_GT(c.top, previousBottom) << row.id << ": rows in order";
        previousBottom = c.bottom;
    }
    // Stops before the fifth row, because Algorithm is a choice among named entries and is not
    // expected to be a tracker.
    for (int32_t r = 0; r < 4; ++r)
        EXPECT_NE(dynamic_cast<NuTracker*>(rows[r].control), nullptr) << rows[r].id;
    // The first row's control asks for the minimum width, while the bottom frequency, as a sample
    // of the others, asks for none.
    EXPECT_EQ(w.GetMaxBands()->GetMinClientWidth(), 200);
    EXPECT_EQ(w.GetBottomFrequency()->GetMinClientWidth(), 0);

    // One top band per switch, under the grid; then the curve; the buttons
    // at the bottom.
    struct Box {
        NuCheckBox* box;
        const char* id;
        const char* caption;
    };
    const Box boxes[] = {{w.GetNeverAmplify(), "neveramplify", "Never amplify"},
                         {w.GetDisablePassNotch(), "disablepassnotch", "Disable pass/notch"}};
    // Switch i sits in layout 1 + i, after the grid at 0: "neveramplify" in layout 1 and
    // "disablepassnotch" in layout 2.
    for (int32_t i = 0; i < 2; ++i) {
        auto* side = dynamic_cast<NuLayoutSide*>(w.GetLayoutAt(1 + i));
        ASSERT_NE(side, nullptr);
        // Direction 1 docks at the top and 3, expected of the buttons' layout below, at the
        // bottom. Among bands docked at the top the order of the layouts decides which comes
        // higher, hence the fixed indices.
        EXPECT_EQ(side->GetDirection(), 1);
        ASSERT_EQ(side->GetChildCount(), 1);
        EXPECT_EQ(side->GetChild(0), boxes[i].box);
        EXPECT_EQ(Text(boxes[i].box->GetIdentifier()), boxes[i].id);
        EXPECT_EQ(Shown(boxes[i].box), boxes[i].caption);
        const NuRect b = boxes[i].box->GetRectInParent();
        EXPECT_GT(b.top, previousBottom) << boxes[i].id;
        previousBottom = b.bottom;
    }

    NuEnvelopeEditorControl* envelope = w.GetEnvelope();
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(Text(envelope->GetIdentifier()), "envelope");
    EXPECT_EQ(w.GetClientControl(), envelope);
    // Address equality again: edits in the graph act on the product's curve at once, which is why
    // Cancel has nothing to restore.
    EXPECT_EQ(&envelope->GetGraph().GetEnvelope(), &p.transformation) << "the product's curve itself";
    EXPECT_TRUE(envelope->IsEnabled());
    const NuRect e = envelope->GetRectInParent();
    EXPECT_GT(e.top, previousBottom);
    // The curve's graph gets the room it asks for.
    EXPECT_GE(envelope->GetGraphEditor()->GetHeight(), w.ScaleY(200));

    // ok, cancel and layout are pointers, so they are asserted before use; a null one would
    // otherwise crash inside the modal loop.
    const NuOKCancelButtons& buttons = w.GetButtons();
    ASSERT_NE(buttons.ok, nullptr);
    ASSERT_NE(buttons.cancel, nullptr);
    auto* bottom = dynamic_cast<NuLayoutSide*>(buttons.layout);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->GetDirection(), 3);
    EXPECT_EQ(Text(buttons.ok->GetIdentifier()), "okbutton");
    EXPECT_EQ(Text(buttons.cancel->GetIdentifier()), "cancelbutton");
    EXPECT_EQ(Shown(buttons.ok), "Ok");
    EXPECT_EQ(Shown(buttons.cancel), "Cancel");
    EXPECT_TRUE(buttons.ok->IsDefault());
    EXPECT_FALSE(buttons.cancel->IsDefault());
    EXPECT_EQ(buttons.ok->GetMinClientHeight(), 20);
    const NuRect ok = buttons.ok->GetRectInParent();
    const NuRect cancel = buttons.cancel->GetRectInParent();
    // The buttons lie below the curve and side by side, Ok to the left of Cancel with equal tops.
    EXPECT_GT(ok.top, e.bottom);
    EXPECT_LT(ok.right, cancel.left);
    EXPECT_EQ(ok.top, cancel.top);
}

TEST_F(EqSettingsTest, RowsSwitchesCurveAndButtonsInOrder) {
    NuEqSettingsWindow window(Product());
    LayoutSeen seen{&window, &Product()};
    NuModalScript script;
    // The layout step has to come before the click, since the click on Ok ends the loop; the
    // result 1 expected below stands for Ok.
    script.Call(S("EqSettings"), &CheckLayout, &seen).Click(S("EqSettings"), S("okbutton"));
    EXPECT_EQ(Run(window, script), 1);
}

// Needs no modal run, because the controls carry their help from construction. The texts are
// compared whole, tags and spaces included, so a change of wording in the window must be repeated
// here letter for letter.
TEST_F(EqSettingsTest, HelpTextsAsWritten) {
    NuEqSettingsWindow window(Product());
    struct Help {
        NuControl* control;
        const char* text;
    };
    const Help helps[] = {
        {window.GetMaxBands(),
         "<name>Maximal bands</name> defines maximal number of bands generated during the automatic equalization. "
         "Generally more bands provides a more accurate match to the source analysis, however this may not always "
         "be desired. You should also use <reference>smoothness</reference> to adjust accuracy."},
        {window.GetBottomFrequency(),
         "<name>Bottom frequency</name> defines lowest frequency taken into account when when performing automatic "
         "equalization. Use it to avoid unnecessary processing the bottom-end."},
        {window.GetTopFrequency(),
         "<name>Top frequency</name> defines highest frequency taken into account when when performing automatic "
         "equalization. Use it to avoid unnecessary processing the high-end."},
        {window.GetSpaceInMixLimit(),
         "<name>Space in mix limit</name> defines minimal volume at which the mix analysis is considered empty. "
         "This means when this value is -20dB for example, you analyse your mix using <reference>Analyse "
         "source</reference> button and a measurement at say 1000Hz is -20dB, then the plugin considers 1000Hz "
         "empty, so it will not affect this frequency when using the <reference>Separate</reference> button. "
         "However when the measurement is -10dB, then it considers 1000Hz frequency 50% occupied and may try to "
         "use some filter to remove some of the 1000Hz from your track if the target if it contains this "
         "frequency as well."},
        {window.GetAlgorithm(),
         "<name>Algorithm</name> controls which algorithm is used to determine actual analog filters for your "
         "graph. <value>Default</value> provides usually the most accurate results, but it takes lots of CPU. Note "
         "that this CPU usage is required only for the precomputing when you change the graph, actual audio "
         "processing requirements are the same for all algorithms. <value>Optimized</value> algorithm is much "
         "faster, however can produce slightly less accurate results. On the other hand it is often more "
         "suitable, because it can simplify unrealistic requirements your graph. <value>Super-fast</value> mode "
         "is the fastest of all of them, however usually produces worse results. You can find it useful in "
         "particular cases though."},
        {window.GetNeverAmplify(),
         "<name>Never amplify</name> means that automatic equalization only attenuates frequencies, no "
         "amplification occurs. This may be desired, since amplification often increases noise level. On the "
         "other hand due to its nature it will probably the lower output level."},
        {window.GetDisablePassNotch(),
         "<name>Disable pass/notch</name> makes automatic equalization use only peak and shelf filters. This way "
         "you can use <reference>Dry/wet</reference> parameter even in the non-linear-phase mode, because peak "
         "and shelf filters can be affected by the ratio in this mode too."},
        {window.GetEnvelope(),
         "<name>Transformation</name> changes the requested frequency response. X axis shows original requested "
         "response, Y the new one. For example you can exaggerate or sharpen the results just using the single "
         "point curvature."},
    };
    for (const Help& help : helps)
        EXPECT_EQ(Text(help.control->GetHelp()), help.text) << Text(help.control->GetIdentifier());
}

// Keys after a click on "maxbands": far past either end of its range.
struct KeysContext {
    NuEqSettingsWindow* window = nullptr;
    int32_t top = 0;
    int32_t bottom = 0;
    std::string shownAtTop;
};

void ReadTop(NuWindow&, void* context) {
    auto& k = *static_cast<KeysContext*>(context);
    // Has to be read inside the loop: the Left keys that follow in the script move the value away
    // again before the test regains control.
    k.top = k.window->GetProduct().maxBands.GetValue();
    k.shownAtTop = Shown(k.window->GetMaxBands());
}

void ReadBottom(NuWindow&, void* context) {
    auto& k = *static_cast<KeysContext*>(context);
    k.bottom = k.window->GetProduct().maxBands.GetValue();
}

// Repeated for each edition, because the upper end is the edition's band count and not a constant.
// The product's value and the text shown are both checked at the top, so a tracker that displayed
// a number beyond the limit would fail too.
TEST_F(EqSettingsTest, MaximalBandsStopsAtTheEditionsBandCount) {
    for (const NuEdition& edition : kEditions) {
        nu_analysis_test::ProductRig other(edition);
        NuEqSettingsWindow window(*other.product);
        KeysContext keys{&window, 0, 0, {}};
        NuModalScript script;
        // The click picks the control that receives the keys. It may itself move the tracker,
        // which does no harm, as the presses run into both ends from wherever it lands.
        script.Click(S("EqSettings"), S("maxbands"));
        // With ten bands and steps of one, 1 to 10 takes nine presses, so twelve keep pressing
        // against the end and would expose a value that runs past it.
        for (int32_t i = 0; i < 12; ++i)
            script.Key(S("EqSettings"), NuModalScript::kRight);
        script.Call(S("EqSettings"), &ReadTop, &keys);
        for (int32_t i = 0; i < 12; ++i)
            script.Key(S("EqSettings"), NuModalScript::kLeft);
        script.Call(S("EqSettings"), &ReadBottom, &keys).Click(S("EqSettings"), S("okbutton"));
        Run(window, script);
        const std::string name = nu_analysis_test::EditionName(edition);
        EXPECT_EQ(keys.top, edition.bandCount) << name;
        EXPECT_EQ(keys.shownAtTop, std::to_string(edition.bandCount)) << name;
        EXPECT_EQ(keys.bottom, 1) << name;
        // Read after closing with Ok: the last value reached in the loop is what stays in the
        // product.
        EXPECT_EQ(other.product->maxBandsValue, 1) << name;
    }
}

// Every way to close keeps what the controls changed: there is no copy to
// go back to.
struct Changes {
    NuEqSettingsWindow* window = nullptr;
};

void ChangeThroughControls(NuWindow&, void* context) {
    NuEqSettingsWindow& w = *static_cast<Changes*>(context)->window;
    // From a fresh product with ten bands, End gives 10 for the band count, Home gives -100 for
    // the limit, one step up selects algorithm 1 and the toggle sets neverAmplify to 1. The test
    // below expects these four values.
    w.GetMaxBands()->Key(kKeyEnd, false);
    w.GetSpaceInMixLimit()->Key(kKeyHome, false);
    w.GetAlgorithm()->OnUp();
    w.GetNeverAmplify()->Toggle();
}

TEST_F(EqSettingsTest, OkCancelAndEscapeAllKeepTheChanges) {
    struct Case {
        const char* what;
        // Chooses between the Escape key and a click on the named button. A result of 0 means the
        // value returned by ShowModal is not compared.
        bool key;
        const char* button;
        int32_t result;
    };
    const Case cases[] = {
        {"Cancel", false, "cancelbutton", 2},
        {"Ok", false, "okbutton", 1},
        {"Escape", true, nullptr, 0},
    };
    for (const Case& c : cases) {
        // Each way of closing gets its own product. On a shared one the second pass would toggle
        // neverAmplify from 1 back to 0 and step the algorithm on from 1.
        nu_analysis_test::ProductRig other(kEditions[0]);
        TonalignAudioEffectPlugin& p = *other.product;
        NuEqSettingsWindow window(p);
        Changes changes{&window};
        NuModalScript script;
        script.Call(S("EqSettings"), &ChangeThroughControls, &changes);
        // The button's name is null in the Escape case, so it may be turned into a NuString only
        // on the other branch.
        if (c.key)
            script.Key(S("EqSettings"), NuModalScript::kEscape);
        else
            script.Click(S("EqSettings"), S(c.button));
        const int32_t result = Run(window, script);
        if (c.result != 0) {
            EXPECT_EQ(result, c.result) << c.what;
        }
        EXPECT_EQ(p.maxBandsValue, 10) << c.what;
        EXPECT_EQ(p.spaceInMixLimitValue, -100.0) << c.what;
        EXPECT_EQ(p.algorithmValue, 1) << c.what;
        EXPECT_EQ(p.neverAmplify, 1) << c.what;
        // The one switch no step touched; it shows that the changes stay with their own settings.
        EXPECT_EQ(p.disablePassNotch, 0) << c.what;
    }
}

// Sends the keys straight to the trackers, without a modal run. The cases let the bottom frequency
// end above the top one: in the first, Home puts the top at 20 and End then puts the bottom at
// 20000. A tracker that limited itself by its neighbour would stop short.
TEST_F(EqSettingsTest, TheFrequencyTrackersEachCoverTheWholeRange) {
    // (first tracker and key, then the other tracker and key): the second
    // reaches its end whatever the first shows.
    struct Case {
        bool firstBottom;
        uint32_t firstKey;
        uint32_t secondKey;
        double bottom;
        double top;
    };
    const Case cases[] = {
        {false, kKeyHome, kKeyEnd, 20000.0, 20.0},  // top at 20 Hz, bottom to 20 kHz
        {true, kKeyEnd, kKeyHome, 20000.0, 20.0},   // bottom at 20 kHz, top to 20 Hz
        {false, kKeyHome, kKeyHome, 20.0, 20.0},
        {true, kKeyEnd, kKeyEnd, 20000.0, 20000.0},
    };
    for (const Case& c : cases) {
        nu_analysis_test::ProductRig other(kEditions[0]);
        TonalignAudioEffectPlugin& p = *other.product;
        NuEqSettingsWindow window(p);
        // The flag picks which tracker moves first and the other becomes the second, so both
        // orders run through the same code.
        NuTracker* first = c.firstBottom ? window.GetBottomFrequency() : window.GetTopFrequency();
        NuTracker* second = c.firstBottom ? window.GetTopFrequency() : window.GetBottomFrequency();
        first->Key(static_cast<int32_t>(c.firstKey), false);
        // Taken between the two keys, so the last check can tell whether moving the second tracker
        // pushed the first.
        const double firstValue = c.firstBottom ? p.bottomFrequencyValue : p.topFrequencyValue;
        second->Key(static_cast<int32_t>(c.secondKey), false);
        // The ends come back through log10 and a power of ten.
        EXPECT_DOUBLE_EQ(p.bottomFrequencyValue, c.bottom);
        EXPECT_DOUBLE_EQ(p.topFrequencyValue, c.top);
        // Exact equality is right here although the ends above are compared with a tolerance: a
        // value nobody writes to cannot pick up rounding.
        EXPECT_EQ(c.firstBottom ? p.bottomFrequencyValue : p.topFrequencyValue, firstValue)
            << "the first tracker is left where it was";
    }
}

TEST_F(EqSettingsTest, OpeningAndClosingLeavesSettingsAndFittedBandsBitIdentical) {
    TonalignAudioEffectPlugin& p = Product();
    // Comes before the first fit, because the fit is computed from these settings; the bands
    // recorded below belong to the changed values, not to the defaults.
    ChangeSettings(p);
    nu_editor_test::DefineBumpAnalyses(p);
    p.Equalize(false);
    // A fit that ended in a message would leave bands that prove nothing, so the test stops here
    // before taking them as the reference.
    ASSERT_TRUE(dialogs.information.empty() && dialogs.errors.empty());
    // Taken after Equalize, so anything the fit itself writes into the settings is already part of
    // the reference.
    const std::string settings = SettingsBits(p);
    const std::string bands = BandBits(p);

    // The second and third openings read the window's state file the
    // previous closing wrote.
    for (const char* button : {"okbutton", "cancelbutton", "okbutton"}) {
        NuModalScript script;
        script.Click(S("EqSettings"), S(button));
        NuShowEqSettings(p, nullptr);
        EXPECT_TRUE(script.IsDone());
        // EXPECT_TRUE on the comparison, rather than EXPECT_EQ, keeps a failure from printing the
        // raw bytes.
        EXPECT_TRUE(SettingsBits(p) == settings) << button << ": a setting changed";
        // Fits again before comparing, so the check covers what the fit makes of the settings
        // after the window closed and not merely bands left untouched.
        p.Equalize(false);
        EXPECT_TRUE(BandBits(p) == bands) << button << ": Equalize fitted other bands";
    }
    EXPECT_TRUE(dialogs.information.empty() && dialogs.errors.empty());

    // Another instance's settings never come from the state file this one
    // left behind.
    nu_analysis_test::ProductRig other(kEditions[0]);
    // Recorded before the window opens. The first product was changed away from these values, so
    // anything carried over by the state file would make the two strings differ.
    const std::string defaults = SettingsBits(*other.product);
    NuModalScript script;
    script.Click(S("EqSettings"), S("okbutton"));
    NuShowEqSettings(*other.product, nullptr);
    EXPECT_TRUE(script.IsDone());
    EXPECT_TRUE(SettingsBits(*other.product) == defaults) << "the first instance's settings came in";
}

// --- In the editor a host opened.

// What a step inside a loop saw of its window.
struct Seen {
    NuControl* owner = nullptr;
    std::string maxBands;
    std::string message;
    bool changeAndFail = false;
};

// Records what it sees before the optional failure, so owner and text are there even when the step
// throws.
void SeeSettings(NuWindow& window, void* context) {
    auto& seen = *static_cast<Seen*>(context);
    seen.owner = window.GetOwnerWindow();
    seen.maxBands = Shown(NuModalScript::FindControl(window, S("maxbands")));
    if (seen.changeAndFail) {
        // End moves the band count from 4 to 10 ahead of the throw; the test later expects 10, so
        // the failure must not roll the change back. The unchecked cast relies on "maxbands" being
        // a NuTracker.
        static_cast<NuTracker*>(NuModalScript::FindControl(window, S("maxbands")))->Key(kKeyEnd, false);
        throw NuException(S("The window went away."));
    }
}

// For a window of another class the message stays empty, which the comparison with the expected
// text then reports.
void SeeError(NuWindow& window, void* context) {
    auto& seen = *static_cast<Seen*>(context);
    seen.owner = window.GetOwnerWindow();
    if (auto* box = dynamic_cast<NuMessageDialogWindow*>(&window))
        seen.message = Shown(box->GetInfo());
}

// Takes the place of the real maker through its matching signature. It throws while the curve's
// editor is being made, so the Settings window never gets as far as its loop.
void FailingPresetBar(NuEnvelopeGraphPresetManager&, NuControl&) {
    throw NuException(S("The preset bar could not be made."));
}

class EqSettingsFlow : public nu_editor_flow::EditorFlowTest {
protected:
    void SetUp() override {
        nu_editor_flow::EditorFlowTest::SetUp();
        previousMaker_ = NuGetEnvelopePresetBarMaker();
    }
    void TearDown() override {
        // The maker is global, so it is put back after every test, including one stopped by a
        // failed assertion, and before the base fixture takes the editor down.
        NuSetEnvelopePresetBarMaker(previousMaker_);
        nu_editor_flow::EditorFlowTest::TearDown();
    }
    // Returns a reference, so a missing caption button is reported by an exception, which fails
    // the test with a readable text.
    NuControl& SettingsWidget() {
        NuControl* widget = Panel().settings != nullptr ? Panel().settings->GetShownBy() : nullptr;
        if (widget == nullptr)
            throw NuException(S("the panel's caption shows no Settings"));
        return *widget;
    }
    NuEnvelopePresetBarMaker previousMaker_ = nullptr;
};

TEST_F(EqSettingsFlow, TheSettingsButtonRunsTheWindowOverTheEditor) {
    MakeInstance();
    OpenEditor();
    // Set away from the 4 of an untouched product, so that "7" in the window can only be this
    // product's setting.
    Product().maxBands.SetValue(7);
    Seen seen;
    NuModalScript script;
    script.Call(S("EqSettings"), &SeeSettings, &seen).Click(S("EqSettings"), S("okbutton"));
    Click(SettingsWidget());
    Pump();
    EXPECT_TRUE(script.IsDone());
    // Must hold before the first entry is read below.
    ASSERT_EQ(script.GetLoopWindows().size(), 1u);
    // The script addresses windows by identifier, "EqSettings", while the list of loops holds
    // captions, hence "Settings".
    EXPECT_EQ(Text(script.GetLoopWindows()[0]), "Settings");
    EXPECT_EQ(seen.owner, window_) << "owned by the editor's window";
    EXPECT_EQ(seen.maxBands, "7") << "the product's own setting";
    EXPECT_EQ(Product().maxBandsValue, 7);
}

TEST_F(EqSettingsFlow, AFailureEndsInTheErrorBoxOverTheEditor) {
    struct Case {
        // Each row names the captions of the loops expected in order, the error text and the band
        // count left behind: 4 when the window never opened, 10 when the End key came before the
        // failure.
        const char* what;
        bool whileBuilding;
        std::vector<std::string> loops;
        const char* message;
        int32_t maxBands;
    };
    const Case cases[] = {
        {"building", true, {"Error"}, "The preset bar could not be made.", 4},
        // The change made before the failure stays.
        {"running", false, {"Settings", "Error"}, "The window went away.", 10},
    };
    for (const Case& c : cases) {
        MakeInstance();
        OpenEditor();
        // Set on both passes, because the second would otherwise inherit the throwing maker from
        // the first.
        NuSetEnvelopePresetBarMaker(c.whileBuilding ? &FailingPresetBar : previousMaker_);
        const double bottom = Product().bottomFrequencyValue;
        const int32_t points = Product().transformation.Points.GetCount();
        Seen settings;
        settings.changeAndFail = !c.whileBuilding;
        Seen error;
        NuModalScript script;
        // No Settings step is queued for the building case: its loop never starts, the step would
        // never be played and IsDone would fail.
        if (!c.whileBuilding)
            script.Call(S("EqSettings"), &SeeSettings, &settings);
        // Enter dismisses the error box; without it the click below would not return.
        script.Call(S("Error"), &SeeError, &error).Key(S("Error"), NuModalScript::kEnter);
        Click(SettingsWidget());
        Pump();
        EXPECT_TRUE(script.IsDone()) << c.what;
        std::vector<std::string> loops;
        for (const NuString& name : script.GetLoopWindows())
            loops.push_back(Text(name));
        EXPECT_EQ(loops, c.loops) << c.what;
        EXPECT_EQ(error.message, c.message) << c.what;
        // The box belongs to the editor's window in both cases, not to the Settings window that
        // failed.
        EXPECT_EQ(error.owner, window_) << c.what;
        EXPECT_EQ(Product().maxBandsValue, c.maxBands) << c.what;
        EXPECT_EQ(Product().bottomFrequencyValue, bottom) << c.what;
        EXPECT_EQ(Product().transformation.Points.GetCount(), points) << c.what;
        // Takes the instance down in steps, editor first, then the host adapter and last the
        // plug-in, so that the next case starts from a new one with default settings.
        DestroyEditor();
        plugin_->SetHostAdapter(nullptr);
        plugin_.reset();
    }
}

}  // namespace
