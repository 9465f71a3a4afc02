/*
 * Drives the settings window of a single band: opening and closing, the type buttons and sliders,
 * copy and paste, and its end together with the page. The fixture puts a product page into the
 * test window and records what the host receives. An edit runs from the control through the event
 * queue into the BandPoint, and on to the host if a host parameter moved. TakeSent reads and
 * empties that record, so tests call it just before the step they measure. Refreshes run the other
 * way, from the band to the trackers of the open window.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/clipboard.h"
#include "core/memory_block.h"
#include "editor/band_window.h"
#include "editor/product_editor_contents.h"
#include "equalizer/band_storage.h"
#include "equalizer/filter_type.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "tests/editor/editor_fixture.h"
#include "tests/plugin/parameters/parameter_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/container.h"
#include "ui/controls/control_value.h"
#include "ui/values/unit_values.h"
#include "ui/values/value_number.h"
#include "ui/window/caption_button.h"

namespace {

using nu_editor_test::EditorWindowTest;

std::string Text(const NuString& s) { return NuToStdString(s); }

using nu_editor_test::Attributes;
using nu_editor_test::Shown;

// The control with the identifier at the depth below the control (1: a
// child), the first in tree order.
NuControl* FindChild(NuControl& control, const char* id, int32_t depth) {
    for (int32_t i = 0; i < control.GetChildCount(); ++i) {
        NuControl* child = control.GetChild(i);
        // Identifiers count at exactly the requested depth. With depth 2 a direct child of that
        // name is passed over, and the search goes down into each child with the depth reduced by
        // one.
        if (depth == 1 && Text(child->GetIdentifier()) == id)
            return child;
        if (depth > 1)
            if (NuControl* found = FindChild(*child, id, depth - 1))
                return found;
    }
    return nullptr;
}

// Stores the bytes as given, with no terminator and no check, so that broken documents can be put
// on the clipboard as well.
void PutClipboard(const char* format, const std::string& bytes) {
    NuMemoryBlockRef block(NuMemoryBlock::Create());
    block->GetBuffer().Assign(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    NuClipboard::SetData(NuClipboard::RegisterFormat(NuString(format)), block.Get());
}

// Adds the XML declaration, so callers write just the element.
void PutBand(const std::string& element) {
    PutClipboard(NuClipboard::kEqualizerBandFormat, "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + element);
}

// A product page (the product editor contents) inside the test window.
struct Page {
    Page(NuControl& root, NuLayout& client, TonalignAudioEffectPlugin& product)
        : container(new NuContainer(&root, NuString("UserControls"))) {
        client.AddControl(container);
        NuCreateProductEditorContents(product, *container);
        viewer = NuFindProductViewer(*container);
    }
    // Page doesn't delete the container, which is created under root. A test that needs it gone
    // earlier deletes it itself.
    NuContainer* container;
    NuProductViewer* viewer = nullptr;
};

class BandWindowTest : public EditorWindowTest {
protected:
    BandWindowTest() : page(root, *client, *rig.product) {
        // The effect layer's plug-in, as the host sees the band parameters.
        plugin.SetHostAdapter(&host);
        Equalizer().GetAutomationAdapter().owner = &plugin;
        Open();
    }
    // The plug-in is a member here and is destroyed before the base class's rig, so the adapter
    // has to let go of it first.
    ~BandWindowTest() override { Equalizer().GetAutomationAdapter().owner = nullptr; }

    TonalignAudioEffectPlugin& Product() { return *rig.product; }
    NuProductEqualizer& Equalizer() { return rig.product->GetEqualizer(); }
    BandPoint& Band(int32_t band) { return Equalizer().GetBands()[band]; }
    // Opens the window, runs the queued events and returns the window from the viewer's slot. The
    // slot holds one window, so a caller takes the returned pointer anew after each opening and
    // drops the earlier one.
    NuBandWindow* OpenWindow(int32_t band, bool owned = true) {
        EXPECT_TRUE(NuOpenBandWindow(*page.viewer, band, owned));
        NuGetEventProcessor().ExecuteEvents();
        return page.viewer->GetBandWindowSlot().GetOwned();
    }
    // The band parameters sent since the last call (index within the bands).
    std::vector<int32_t> TakeSent() {
        std::vector<int32_t> indices;
        // Subtracting the first index makes the result independent of where the bands start among
        // the host's parameters: the type of band 5 comes out as 5 * 7 + 4 = 39.
        const int32_t first = static_cast<int32_t>(Equalizer().GetAutomationAdapter().firstIndex);
        for (const auto& sent : host.sent)
            indices.push_back(sent.first - first);
        // Emptied here, so the next call reports just what was sent in between.
        host.sent.clear();
        return indices;
    }

    RecordingHostAdapter host;
    NuAudioPlugin plugin;
    Page page;
};

TEST_F(BandWindowTest, CaptionDefaultsAndOneWindowPerEqualizer) {
    NuBandWindow* first = OpenWindow(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Text(first->GetIdentifier()), "EqBandSettings");
    EXPECT_EQ(Text(first->GetCaption()), "Band 1 settings");
    EXPECT_TRUE(first->HasNativeWindow());
    EXPECT_EQ(page.viewer->GetBandWindowSlot().GetCurrent(), first);

    // Passing false does not keep the window out of the slot: GetOwned returns it all the same,
    // and it has replaced the window of band 0.
    NuBandWindow* last = OpenWindow(9, false);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(page.viewer->GetBandWindowSlot().GetOwned(), last);
    EXPECT_EQ(Text(last->GetCaption()), "Band 10 settings");
    EXPECT_TRUE(last->HasNativeWindow());
    // The Frequency default of the last of ten bands: 20 * 1000^(10/11) Hz.
    auto* frequency = dynamic_cast<NuValueFrequencyLog*>(last->GetRefreshList()[0]->GetValue());
    ASSERT_NE(frequency, nullptr);
    // The value holds the log10 of the frequency, so it is raised back to Hz: 1000^(10/11) is
    // about 533.7, times 20 gives about 10673.
    EXPECT_NEAR(std::pow(10.0, frequency->GetDefault()), 10673.4, 0.05);
    auto* q = dynamic_cast<NuValueDouble*>(last->GetQControl()->GetValue());
    ASSERT_NE(q, nullptr);
    EXPECT_NEAR(q->GetDefault(), 0.7608717583261314, 1e-15);

    // The bands run from 0 to 9 here. A refused index returns false and leaves the window that is
    // already in the slot.
    EXPECT_FALSE(NuOpenBandWindow(*page.viewer, 10, true));
    EXPECT_FALSE(NuOpenBandWindow(*page.viewer, -1, true));
    EXPECT_EQ(page.viewer->GetBandWindowSlot().GetOwned(), last);
}

TEST_F(BandWindowTest, ClosingStopsTheRefreshUntilTheNextOpening) {
    NuBandWindow* window = OpenWindow(2);
    window->Close();
    NuGetEventProcessor().ExecuteEvents();
    // Closing clears the current window, which is the one refreshes go to, but keeps the owned
    // object alive. That is why the closed window can still be read below.
    EXPECT_EQ(page.viewer->GetBandWindowSlot().GetCurrent(), nullptr);
    EXPECT_EQ(page.viewer->GetBandWindowSlot().GetOwned(), window);
    // A band refresh after the close leaves the closed window's trackers.
    const std::string shown = Shown(window->GetRefreshList()[2]);
    EXPECT_EQ(shown, "0.00 dB");
    // Written directly and followed by a refresh of the band controls. The closed window must go
    // on showing the old text, so the check would fail if it were still being refreshed.
    Band(2).gain = 12.0;
    Equalizer().GetBandHost().RefreshBandControls();
    EXPECT_EQ(Shown(window->GetRefreshList()[2]), shown);

    NuBandWindow* again = OpenWindow(2);
    EXPECT_EQ(page.viewer->GetBandWindowSlot().GetCurrent(), again);
    // Opening reads the band again, so the gain set while the window was closed appears now.
    EXPECT_EQ(Shown(again->GetRefreshList()[2]), "+12.00 dB");
}

TEST_F(BandWindowTest, ABandRefreshReachesTheOpenWindowsTrackers) {
    NuBandWindow* window = OpenWindow(4);
    // Host automation of the band's gain, then the editor update it asks for.
    NuBandAutomationAdapter& adapter = Equalizer().GetAutomationAdapter();
    // Offset 2 of band 4 is its gain, and 0.75 of the range gives -24 + 0.75 * 48 = 12 dB. The
    // window changes with the UpdateEditor call that follows.
    adapter.SetValue(4 * 7 + 2, 0.75, false);
    adapter.UpdateEditor();
    EXPECT_EQ(Shown(window->GetRefreshList()[2]), "+12.00 dB");
}

TEST_F(BandWindowTest, TypeButtonsStandInFiveRows) {
    NuBandWindow* window = OpenWindow(5);
    NuControl* area = nullptr;
    for (int32_t i = 0; i < window->GetChildCount(); ++i)
        if (Text(window->GetChild(i)->GetIdentifier()) == "bandtype")
            area = window->GetChild(i);
    ASSERT_NE(area, nullptr);
    const char* const rows[] = {"0", "1", "3", "5", "7"};
    // The first type of each row, which is also the row's identifier, with 9 as an end mark. Row r
    // holds firstType[r + 1] - firstType[r] buttons: 1 - 0 = 1 in the first row, 3 - 1 = 2 in the
    // second and 9 - 7 = 2 in the last.
    const int32_t firstType[] = {0, 1, 3, 5, 7, 9};
    ASSERT_EQ(area->GetChildCount(), 5);
    for (int32_t r = 0; r < 5; ++r) {
        NuControl* row = area->GetChild(r);
        EXPECT_EQ(Text(row->GetIdentifier()), rows[r]);
        ASSERT_EQ(row->GetChildCount(), firstType[r + 1] - firstType[r]) << r;
        for (int32_t k = 0; k < row->GetChildCount(); ++k) {
            const int32_t t = firstType[r] + k;
            EXPECT_EQ(row->GetChild(k), window->GetTypeButton(t)) << t;
            int64_t tag = -1;
            // The attached data by key: 0 is the band, 1 the type the button selects, and 2 the
            // offset of the host parameter, which is 4 for the type.
            ASSERT_TRUE(window->GetTypeButton(t)->GetAttachedData().GetInteger(1, tag));
            EXPECT_EQ(tag, t);
            ASSERT_TRUE(window->GetTypeButton(t)->GetAttachedData().GetInteger(2, tag));
            EXPECT_EQ(tag, 4);
            ASSERT_TRUE(window->GetTypeButton(t)->GetAttachedData().GetInteger(0, tag));
            EXPECT_EQ(tag, 5);
        }
    }
}

TEST(BandTypeButtonTextTest, SlopesFollowOrderAndPhase) {
    struct Case {
        int32_t type;
        int32_t order;
        bool linear;
        const char* text;
    };
    // The slope is order + 1 times a step. In linear phase the step is 24 dB for types 3 and 4 and
    // 12 dB for types 5 and 6; without it both are halved. Type 3 at order 2 gives 3 * 24 = 72,
    // and type 6 without linear phase 3 * 6 = 18. Peak and Notch show no slope whatever the order.
    const Case cases[] = {
        {0, 0, true, "Peak"},
        {3, 0, true, "Low-pass<p><i>(24 dB/oct)"},
        {3, 2, true, "Low-pass<p><i>(72 dB/oct)"},
        {4, 2, true, "High-pass<p><i>(72 dB/oct)"},
        {5, 2, true, "Low-pass<p><i>(36 dB/oct)"},
        {6, 2, true, "High-pass<p><i>(36 dB/oct)"},
        {3, 2, false, "Low-pass<p><i>(36 dB/oct)"},
        {6, 2, false, "High-pass<p><i>(18 dB/oct)"},
        {8, 9, false, "Notch"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(NuBandTypeButtonText(c.type, c.order, c.linear)),
                  std::string("<tr><td autosize=1><img number=0><td><b>") + c.text)
            << c.type << " " << c.order;
}

TEST_F(BandWindowTest, TypeClicksSelectEnableAndSendTheTypeOnce) {
    NuBandWindow* window = OpenWindow(5);
    struct Case {
        int32_t type;
        bool order, gain, q;
    };
    // The order of the cases matters. Peak comes first because the band already has that type, and
    // each later case differs from the one before it, so its click has something to send.
    const Case cases[] = {
        {FilterType::Peak, false, true, true},
        {FilterType::LowPass6, true, false, false},
        {FilterType::BandPass, false, false, true},
        {FilterType::LowPass, true, false, true},
        {FilterType::HighShelf, false, true, true},
    };
    TakeSent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Click(window->GetTypeButton(c.type));
        EXPECT_EQ(Band(5).type, c.type);
        EXPECT_EQ(window->GetOrderControl()->IsEnabledFlag(), c.order);
        EXPECT_EQ(window->GetGainControl()->IsEnabledFlag(), c.gain);
        EXPECT_EQ(window->GetQControl()->IsEnabledFlag(), c.q);
        // The button of the current type has control type 1 and the rest have 6, so a selection
        // left behind by the previous case would be noticed.
        for (int32_t t = 0; t < NuBandWindow::kTypeCount; ++t)
            EXPECT_EQ(window->GetTypeButton(t)->GetControlType(), t == c.type ? 1 : 6) << t;
        const std::vector<int32_t> sent = TakeSent();
        if (c.type == FilterType::Peak) {
            // Band 5 starts as a peak: nothing moved.
            EXPECT_TRUE(sent.empty());
        } else {
            EXPECT_EQ(sent, std::vector<int32_t>{5 * 7 + 4});
        }
    }
    // The current type again: nothing new for the host.
    Click(window->GetTypeButton(FilterType::HighShelf));
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(BandWindowTest, DoubleClickOnNotchSetsItAndClosesTheWindow) {
    NuBandWindow* window = OpenWindow(3);
    // Laid out first, so that the offset and size that give the click point are valid.
    window->LayoutWindow();
    NuButton* notch = window->GetTypeButton(FilterType::Notch);
    const NuPoint o = notch->GetWindowOffset();
    const NuPoint p{o.x + notch->GetWidth() / 2, o.y + notch->GetHeight() / 2};
    constexpr uint32_t kLeftDoubleClick = 515;
    // The messages come in the order of a real double click: down, up, then the double click in
    // place of a second down, then up. The mouse state is set before each message to agree with
    // it.
    system->SetMouse(p, 0x1);
    system->Deliver(*window, kMouseMove, 0x1, Packed(p));
    system->Deliver(*window, kLeftDown, 0x1, Packed(p));
    system->SetMouse(p, 0);
    system->Deliver(*window, kLeftUp, 0, Packed(p));
    system->SetMouse(p, 0x1);
    system->Deliver(*window, kLeftDoubleClick, 0x1, Packed(p));
    system->SetMouse(p, 0);
    system->Deliver(*window, kLeftUp, 0, Packed(p));
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(Band(3).type, FilterType::Notch);
    // The native window is gone, but the object stays in the slot's ownership and can still be
    // asked for its modal result.
    EXPECT_FALSE(window->HasNativeWindow());
    EXPECT_EQ(window->GetModalResult(), 1);
    EXPECT_EQ(page.viewer->GetBandWindowSlot().GetCurrent(), nullptr);
}

TEST_F(BandWindowTest, OkClosesTheWindowWithResultOne) {
    // Opened from the graph (over the editor) and from the table (alone).
    for (const bool owned : {true, false}) {
        SCOPED_TRACE(owned);
        NuBandWindow* window = OpenWindow(3, owned);
        ASSERT_NE(window->GetOKButton().ok, nullptr);
        EXPECT_EQ(Text(window->GetOKButton().ok->GetIdentifier()), "okbutton");
        // There is no Cancel button; edits are written to the band as they are made, so closing
        // has nothing left to apply.
        EXPECT_EQ(window->GetOKButton().cancel, nullptr);
        Click(window->GetOKButton().ok);
        EXPECT_FALSE(window->HasNativeWindow());
        EXPECT_EQ(window->GetModalResult(), 1);
        EXPECT_EQ(page.viewer->GetBandWindowSlot().GetCurrent(), nullptr);
    }
}

TEST_F(BandWindowTest, InvertGainNegatesWithoutNegativeZeroAndSendsNothing) {
    NuBandWindow* window = OpenWindow(1);
    TakeSent();
    Band(1).gain = 6.0;
    window->OnInvertGain();
    EXPECT_EQ(Band(1).gain, -6.0);
    Band(1).gain = 0.0;
    window->OnInvertGain();
    EXPECT_EQ(Band(1).gain, 0.0);
    // -0.0 compares equal to 0.0, so the check above would accept a negated zero. The sign bit
    // tells the two apart.
    EXPECT_FALSE(std::signbit(Band(1).gain));
    // The inversion changes the gain without telling the host, in contrast to a move of the Gain
    // slider, which sends offset 2.
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(BandWindowTest, LinearAndTheHarmonicBoxesSendNothing) {
    NuBandWindow* window = OpenWindow(1);
    TakeSent();
    Band(1).harmonicsLinear = 1;
    window->OnLinear();
    // The group lies two levels below the window, hence the depth of 2.
    NuControl* boxes = FindChild(*window, "Harmonics", 2);
    ASSERT_NE(boxes, nullptr);
    ASSERT_EQ(boxes->GetChildCount(), 16);
    auto* box = dynamic_cast<NuCheckBox*>(boxes->GetChild(3));
    ASSERT_NE(box, nullptr);
    // The boxes are named from 0, so the box at index 3 is "3" and belongs to harmonicEnabled[3],
    // which a single toggle clears.
    EXPECT_EQ(Text(box->GetIdentifier()), "3");
    box->Toggle();
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(Band(1).harmonicEnabled[3], 0);
    EXPECT_TRUE(TakeSent().empty());
    // Only the first box carries the help text.
    EXPECT_FALSE(boxes->GetChild(0)->GetHelp().IsEmpty());
    EXPECT_TRUE(boxes->GetChild(1)->GetHelp().IsEmpty());
}

TEST_F(BandWindowTest, OpeningClampsTheBoundFieldsButNotSemitonesOrCount) {
    BandPoint& band = Band(6);
    band.gain = 30.0;
    band.order = 12;
    band.harmonicsSemitones = 60.0;
    band.harmonicsMaxCount = 0;
    OpenWindow(6);
    EXPECT_EQ(band.gain, 24.0);
    EXPECT_EQ(band.order, 9);
    // Opening the window leaves these two fields as they are, even at 60 semitones or a count of
    // 0. Code that reads them can't count on the window to have limited them.
    EXPECT_EQ(band.harmonicsSemitones, 60.0);
    EXPECT_EQ(band.harmonicsMaxCount, 0);
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(BandWindowTest, ValueControlsSendTheirTaggedParameter) {
    NuBandWindow* window = OpenWindow(5);
    TakeSent();
    struct Case {
        int32_t control;  // index in the refresh list
        double position;
        std::vector<int32_t> sent;
    };
    // The first number is the place in the refresh list, not the parameter: Q is entry 1 but sends
    // offset 3. The positions have to differ from the band's current values, or nothing would be
    // sent. The gain, for instance, starts at 0 dB, which is position 0.5, so 0.75 moves it to 12
    // dB.
    const Case cases[] = {
        {0, 0.25, {5 * 7 + 1}},  // Frequency
        {1, 0.5, {5 * 7 + 3}},   // Q
        {2, 0.75, {5 * 7 + 2}},  // Gain
        {3, 0.75, {5 * 7 + 5}},  // Depth
        {4, 0.5, {5 * 7 + 6}},   // Semitones
        // Maximal count stands for every parameter, and none of them moved.
        {5, 0.5, {}},
    };
    for (const Case& c : cases) {
        window->GetRefreshList()[static_cast<size_t>(c.control)]->SetValue01(c.position);
        NuGetEventProcessor().ExecuteEvents();
        EXPECT_EQ(TakeSent(), c.sent) << c.control;
    }
    EXPECT_DOUBLE_EQ(Band(5).gain, 12.0);
    // The same position again moves nothing.
    window->GetRefreshList()[2]->SetValue01(0.75);
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(BandWindowTest, OrderChangesTheButtonSlopesAndSendsNothing) {
    NuBandWindow* window = OpenWindow(5);
    // A low-pass type is chosen first, because the order control is disabled for a peak. The type
    // that this sends is cleared away by the next line.
    Click(window->GetTypeButton(FilterType::LowPass));
    TakeSent();
    // The orders run from 0 to 9, so a position of 2/9 means order 2, shown in linear phase as (2
    // + 1) * 24 = 72 dB/oct. The order has no host parameter of its own, so nothing is sent.
    window->GetOrderControl()->SetValue01(2.0 / 9.0);
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(Band(5).order, 2);
    EXPECT_EQ(Text(window->GetOrderControl()->GetValue()->ValueToText()), "72 dB/oct");
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(BandWindowTest, DefaultBandCopiesAsFourAttributesAndEmptyHarmonics) {
    NuBandWindow* window = OpenWindow(5);
    window->GetClipboard().OnCopy();
    NuXMLItem element;
    NuClipboard::ReadXML(NuClipboard::RegisterFormat(NuString("EqBand")), element);
    EXPECT_EQ(Text(element.GetName()), "EqBand");
    std::set<std::string> names;
    for (int32_t i = 0; i < element.GetAttributeCount(); ++i)
        names.insert(Text(element.GetAttributes()[i]->name));
    // Here x is the log10 of the frequency and y the gain in dB. The other fields are left out of
    // the element while the band has its defaults.
    EXPECT_EQ(names, (std::set<std::string>{"q", "type", "x", "y"}));
    // The stored q is the Q itself, the square root of one half, and not the raw value between 0
    // and 1 that the band holds.
    EXPECT_EQ(Text(element.GetAttribute(NuString("q"), NuString())), "0.707107");
    EXPECT_EQ(Text(element.GetAttribute(NuString("type"), NuString())), "Peak");
    ASSERT_EQ(element.GetSubItemCount(), 1);
    NuXMLItem* harmonics = element.GetSubItemAt(0);
    // The sub-element is written even when it has no attributes.
    EXPECT_EQ(Text(harmonics->GetName()), "Harmonics");
    EXPECT_EQ(harmonics->GetAttributeCount(), 0);
}

TEST_F(BandWindowTest, PastesLoadWithinRangesRelayOutAndSendNothing) {
    struct Case {
        const char* name;
        const char* element;
        int32_t type;
        double q;      // the Q shown
        double gain;
        int32_t order;
    };
    // A missing q ends at the smallest Q, 0.05. Type names match without regard to case, and an
    // unknown one becomes Peak. Numbers beyond the ranges end at the limits: 1e308 at 24 dB and an
    // order of 1000000 at 9.
    const Case cases[] = {
        {"no q", "<EqBand x=\"3\" y=\"-3\" type=\"HighShelf\"/>", FilterType::HighShelf, 0.05, -3.0, 0},
        {"lower-case notch", "<EqBand x=\"3\" y=\"0\" q=\"2\" type=\"notch\"/>", FilterType::Notch, 2.0, 0.0, 0},
        {"unknown type", "<EqBand x=\"3\" y=\"1\" q=\"1\" type=\"Shelfish\"/>", FilterType::Peak, 1.0, 1.0, 0},
        {"hostile", "<EqBand x=\"3\" y=\"1e308\" q=\"1\" type=\"LowPass\" Order=\"1000000\"/>", FilterType::LowPass,
         1.0, 24.0, 9},
        {"very low gain", "<EqBand x=\"3\" y=\"-1e308\" q=\"1\" type=\"Peak\"/>", FilterType::Peak, 1.0, -24.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share band 2, so each paste lands on the result of the one before. This also
        // shows that absent attributes are reset: the order of 9 from the LowPass case is 0 again
        // after the next paste.
        NuBandWindow* window = OpenWindow(2);
        TakeSent();
        PutBand(c.element);
        window->GetClipboard().OnPaste();
        NuGetEventProcessor().ExecuteEvents();
        const BandPoint& band = Band(2);
        EXPECT_EQ(band.type, c.type);
        // The band holds the raw value, so it is converted back with this product's ceiling of 10
        // before the comparison.
        EXPECT_NEAR(NuQFromRaw(band.q, 10.0), c.q, 1e-9);
        EXPECT_EQ(band.gain, c.gain);
        EXPECT_EQ(band.order, c.order);
        // The pasted x of 3 is a log10 value, that is 1000 Hz.
        EXPECT_DOUBLE_EQ(band.frequency, 3.0);
        for (int32_t t = 0; t < NuBandWindow::kTypeCount; ++t)
            EXPECT_EQ(window->GetTypeButton(t)->GetControlType(), t == c.type ? 1 : 6) << t;
        EXPECT_EQ(window->GetGainControl()->IsEnabledFlag(), FilterType::UsesGain(c.type));
        EXPECT_TRUE(TakeSent().empty());
    }
}

TEST_F(BandWindowTest, PastesOfOtherEditionsAndNonFiniteNumbersStayInRange) {
    NuBandWindow* window = OpenWindow(2);
    // A copy, not a reference, since the paste writes to this very band.
    const BandPoint before = Band(2);
    // A minimum-phase Q of 15 and a NaN frequency in a linear-phase edition.
    PutBand("<EqBand x=\"nan\" y=\"inf\" q=\"15\" type=\"Peak\"/>");
    window->GetClipboard().OnPaste();
    NuGetEventProcessor().ExecuteEvents();
    const BandPoint& band = Band(2);
    // Comparisons with NaN are false, so these pairs of limits would also fail for a NaN that got
    // through.
    EXPECT_GE(band.q, 0.0);
    EXPECT_LE(band.q, 1.0);
    // A frequency that is not a number is not replaced by a limit: the band keeps the one it had.
    EXPECT_DOUBLE_EQ(band.frequency, before.frequency);
    EXPECT_GE(band.gain, -24.0);
    EXPECT_LE(band.gain, 24.0);
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(BandWindowTest, RefusedPastesChangeNoBand) {
    NuBandWindow* window = OpenWindow(2);
    // Differs from the default, so a refused paste that reset the band would be noticed.
    Band(2).gain = 5.0;
    const char* const contents[] = {"", "no xml <", "<EqBand x=\"3\""};
    for (const char* content : contents) {
        SCOPED_TRACE(content);
        // The empty entry stands for a clipboard that holds another format. The other two have the
        // right format but text that is not complete XML.
        if (*content == 0)
            PutClipboard("SomethingElse", "<x/>");
        else
            PutClipboard(NuClipboard::kEqualizerBandFormat, content);
        // The error reaches the caller as an exception, and the checks below require that nothing
        // was written to the band before it was thrown.
        EXPECT_THROW(window->GetClipboard().OnPaste(), NuException);
        NuGetEventProcessor().ExecuteEvents();
        EXPECT_EQ(Band(2).gain, 5.0);
        EXPECT_EQ(Band(2).type, FilterType::Peak);
    }
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(BandWindowTest, CopyAndPasteCarryEveryFieldToAnotherBand) {
    BandPoint& source = Band(1);
    source.frequency = 2.5;
    source.gain = -7.25;
    source.q = 0.3;
    source.type = FilterType::HighPass;
    source.order = 3;
    source.enabled = 0;
    source.left = 0;
    source.harmonicsDepth = -0.5;
    source.harmonicsMaxCount = 5;
    source.harmonicsSemitones = 7.0;
    source.harmonicsLinear = 1;
    source.harmonicEnabled[4] = 0;
    // Through the caption buttons' click events.
    NuBandWindow* window = OpenWindow(1);
    NuCaptionButton* copy = window->GetClipboard().GetCopyButton();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Text(copy->GetID()), "copy");
    copy->click.Call(copy);
    // Opens band 7 in place of band 1, so the values can reach it through the clipboard alone.
    window = OpenWindow(7);
    NuCaptionButton* paste = window->GetClipboard().GetPasteButton();
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(Text(paste->GetID()), "paste");
    EXPECT_NE(paste->GetButtonFlags() & NuCaptionButton::kGapBefore, 0);
    paste->click.Call(paste);
    NuGetEventProcessor().ExecuteEvents();
    // Both bands have the same stored form, and the stored form of the
    // first still says what was set.
    const double qMax = Equalizer().GetQMax();
    NuXMLItem first(NuString("EqBand"));
    NuXMLItem second(NuString("EqBand"));
    NuStoreContext saveFirst(true, &first);
    NuStoreContext saveSecond(true, &second);
    NuStoreBand(Band(1), saveFirst, qMax);
    NuStoreBand(Band(7), saveSecond, qMax);
    EXPECT_EQ(Attributes(first), Attributes(second));
    EXPECT_NE(Attributes(first).find("Order=3"), std::string::npos);
    EXPECT_EQ(Band(7).harmonicEnabled[4], 0);
    EXPECT_EQ(Band(7).left, 0);
    // The window of band 7 shows the pasted order as well: (3 + 1) * 24 = 96 dB/oct.
    EXPECT_EQ(Text(window->GetOrderControl()->GetValue()->ValueToText()), "96 dB/oct");
}

TEST_F(BandWindowTest, MinimumPhaseEditionsCountOrdersInTwelvesAndQUpToTwenty) {
    TonalignAudioEffectPlugin minimum(nu_analysis_test::kEditions[3]);
    minimum.InitProcessing(2, 48000.0);
    Page other(root, *client, minimum);
    // Called directly, because OpenWindow works on the fixture's own page.
    ASSERT_TRUE(NuOpenBandWindow(*other.viewer, 5, true));
    NuBandWindow* window = other.viewer->GetBandWindowSlot().GetOwned();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Text(window->GetCaption()), "Band 6 settings");
    // The last of six bands sits at 20 * 1000^(6/7) Hz.
    auto* frequency = dynamic_cast<NuValueFrequencyLog*>(window->GetRefreshList()[0]->GetValue());
    ASSERT_NE(frequency, nullptr);
    EXPECT_NEAR(std::pow(10.0, frequency->GetDefault()), 7455.2, 0.05);
    EXPECT_EQ(Shown(window->GetQControl()), "0.71");
    auto* q = dynamic_cast<NuValueDouble*>(window->GetQControl()->GetValue());
    ASSERT_NE(q, nullptr);
    EXPECT_NEAR(q->GetDefault(), 0.8746168546108518, 1e-15);
    // Position 0 is the top of the Q range, as the raw value runs against the Q.
    window->GetQControl()->SetValue01(0.0);
    EXPECT_EQ(Shown(window->GetQControl()), "20.00");
    window->GetOrderControl()->SetValue01(2.0 / 9.0);
    // (2 + 1) * 12, half of what the same order gives in linear phase.
    EXPECT_EQ(Shown(window->GetOrderControl()), "36 dB/oct");
    // The page goes while its product lives.
    delete other.container;
    NuGetEventProcessor().ExecuteEvents();
}

TEST_F(BandWindowTest, TheReleaseDeletesTheBandWindowFirst) {
    OpenWindow(4);
    NuReleaseProductEditorContents(Product());
    // The viewer survives the release, so its slot can still be read; the band window is what has
    // gone.
    EXPECT_EQ(page.viewer->GetBandWindowSlot().GetOwned(), nullptr);
    EXPECT_EQ(page.viewer->GetBandWindowSlot().GetCurrent(), nullptr);
    // Band refreshes after the release reach nothing freed.
    Product().OnResetEqualizer();
    Equalizer().GetAutomationAdapter().UpdateEditor();
}

TEST_F(BandWindowTest, DeletingTheViewerDeletesItsBandWindow) {
    OpenWindow(4);
    delete page.viewer;
    page.viewer = nullptr;
    // There is no expectation here: the test passes if both refreshes run without reaching the
    // deleted viewer or its window.
    Product().OnResetEqualizer();
    Equalizer().GetAutomationAdapter().UpdateEditor();
}

}  // namespace
