/*
 * Exercises the band table: its layout and tags, the values it shows, the edits it sends to the
 * host, the refreshes that come back, and its release. Most tests build a BandPage, which has no
 * native window and records the sent parameters; the window fixture at the end clicks at
 * coordinates instead. Clicks and slider edits pass through the event queue, so it is run before
 * the results are read, while a refresh shows at once. Host parameters are numbered 7 * band +
 * offset, with offsets 0 enable, 1 frequency, 2 gain, 3 Q, 4 type and 5 harmonics depth.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "editor/band_point_images.h"
#include "editor/band_type_images.h"
#include "equalizer/filter_type.h"
#include "tests/editor/band_page.h"
#include "tests/editor/editor_fixture.h"
#include "ui/controls/static.h"
#include "ui/window/layout.h"

namespace nu_editor_test {
namespace {

using nu_analysis_test::kEditions;

std::string Id(const NuControl* control) { return NuToStdString(control->GetIdentifier()); }

// -1 stands for a missing tag, which is unambiguous because band and parameter numbers start at 0.
int64_t TagOf(NuControl* control, int32_t key) {
    int64_t value = -1;
    control->GetAttachedData().GetInteger(key, value);
    return value;
}

// Takes the first layout of the bands panel's container as the table's grid. The parent check
// confirms that the table's controls live in that container; it dereferences the button of row 0,
// so the table must still have rows. A layout of another type gives null, which the caller asserts
// against.
NuLayoutGrid* GridOf(NuBandTable& table, BandPage& page) {
    NuControl* container = page.viewer->GetBandsPanel()->GetContainer();
    EXPECT_EQ(table.GetEnableButton(0)->GetParent(), container);
    return dynamic_cast<NuLayoutGrid*>(container->GetLayoutAt(0));
}

TEST(BandTableTest, RowsColumnsIdentifiersAndTagsOfEveryEdition) {
    const char* const headers[4][2] = {
        {"headerfreq", "Frequency"}, {"headerq", "Q"}, {"headergain", "Gain"}, {"headerharmonics", "Harmonics"}};
    // Listed in grid column order. The one-based band number is appended, so the Q slider of band
    // 0 is "q1" while its band tag is 0.
    const char* const prefixes[6] = {"enable", "type", "freq", "q", "gain", "harmonics"};
    for (const NuEdition& edition : kEditions) {
        SCOPED_TRACE(EditionTrace(edition));
        BandPage page(edition);
        const int32_t bands = page.Bands();
        ASSERT_EQ(page.table->GetRowCount(), bands);
        NuLayoutGrid* grid = GridOf(*page.table, page);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetColumnCount(), 6);
        EXPECT_EQ(grid->GetRowCount(), bands + 1);
        // The band count above comes from the product itself, so the rows are also held against
        // the edition: ten bands and the header give 11, six give 7.
        EXPECT_EQ(grid->GetRowCount(), edition.bandCount == 10 ? 11 : 7);
        // The header row: two empty cells, then the four headers.
        EXPECT_EQ(grid->GetCell(0, 0), nullptr);
        EXPECT_EQ(grid->GetCell(0, 1), nullptr);
        for (int32_t c = 0; c < 4; ++c) {
            auto* header = dynamic_cast<NuStaticMultiLine*>(grid->GetCell(0, c + 2));
            ASSERT_NE(header, nullptr) << c;
            EXPECT_EQ(Id(header), headers[c][0]);
            EXPECT_EQ(BandPage::Shown(header), headers[c][1]);
            EXPECT_EQ(header->GetLayoutRatioX(), 100);
            EXPECT_EQ(header->GetLayoutRatioY(), 100);
            EXPECT_EQ(TagOf(header, kNuBandTag), -1);
        }
        for (int32_t b = 0; b < bands; ++b) {
            const std::string k = std::to_string(b + 1);
            NuControl* cells[6];
            for (int32_t c = 0; c < 6; ++c) {
                cells[c] = grid->GetCell(b + 1, c);
                ASSERT_NE(cells[c], nullptr) << b << "," << c;
                EXPECT_EQ(Id(cells[c]), prefixes[c] + k);
                EXPECT_EQ(TagOf(cells[c], kNuBandTag), b);
                EXPECT_TRUE(cells[c]->GetHelp().IsEmpty());
            }
            EXPECT_EQ(cells[0], page.table->GetEnableButton(b));
            EXPECT_EQ(cells[1], page.table->GetTypeButton(b));
            EXPECT_EQ(cells[3], page.table->GetQSlider(b));
            // Tag 2 numbers the band's host parameters.
            const int64_t parameters[6] = {0, 4, 1, 3, 2, 5};
            // The columns and the host parameters are ordered differently: the row runs Frequency,
            // Q, Gain, but the host numbers these 1, 3, 2. The Q column therefore carries 3 and
            // the Gain column 2.
            for (int32_t c = 0; c < 6; ++c)
                EXPECT_EQ(TagOf(cells[c], kNuBandParameterTag), parameters[c]) << c;
            // The registries: type and the four sliders; Gain alone.
            const NuArray<NuControl*>& controls = *page.table->GetControls(b);
            // This registry leaves out the enable button, so its indices lie one below the grid
            // columns: the Q slider is grid column 3 but entry 2 here. BandPage::Cell uses these
            // shorter indices.
            ASSERT_EQ(controls.GetCount(), 5);
            for (int32_t c = 0; c < 5; ++c)
                EXPECT_EQ(controls[c], cells[c + 1]);
            ASSERT_EQ(page.table->GetGainControls(b)->GetCount(), 1);
            EXPECT_EQ((*page.table->GetGainControls(b))[0], cells[4]);
            // The buttons keep their width; the sliders fill theirs.
            EXPECT_EQ(cells[0]->GetLayoutRatioX(), 0);
            EXPECT_EQ(cells[1]->GetLayoutRatioX(), 0);
            EXPECT_EQ(cells[2]->GetLayoutRatioX(), 100);
            EXPECT_EQ(cells[2]->GetLayoutRatioY(), 0);
        }
        // One past the last row and a negative row both give null instead of reading outside the
        // rows.
        EXPECT_EQ(page.table->GetEnableButton(bands), nullptr);
        EXPECT_EQ(page.table->GetControls(-1), nullptr);
    }
}

TEST(BandTableTest, ValuesShowTheBandsFieldsWithTheirDefaults) {
    for (const NuEdition& edition : kEditions) {
        SCOPED_TRACE(EditionTrace(edition));
        BandPage page(edition);
        const int32_t bands = page.Bands();
        // Linear-phase editions stop at Q 10 and the others at 20. The raw value that shows as
        // 0.71 shifts with that ceiling, from about 0.761 to about 0.875.
        const char* const qMax = edition.linearPhase ? "10.00" : "20.00";
        for (int32_t b = 0; b < bands; ++b) {
            // Q 0.71 at the default q, the widest at 1 and QMAX at 0.
            auto* q = static_cast<NuValueNumber<double, double, 0, 0>*>(page.Slider(b, 2)->GetValue());
            EXPECT_EQ(NuToStdString(q->ValueToText()), "0.71");
            EXPECT_NEAR(q->GetDefault(), edition.linearPhase ? 0.7608717583261314 : 0.8746168546108518, 1e-12);
            EXPECT_EQ(NuToStdString(q->GetContentAt(0.0).Get()->GetText()), qMax);
            EXPECT_EQ(NuToStdString(q->GetContentAt(1.0).Get()->GetText()), "0.05");
            EXPECT_EQ(BandPage::Shown(page.Slider(b, 2)), "0.71");
            // The frequency default is the band's place on the axis.
            auto* f = static_cast<NuValueNumber<double, double, 0, 0>*>(page.Slider(b, 1)->GetValue());
            // The slider works on the log10 of the frequency. The bands split 20 Hz to 20 kHz into
            // equal ratios without using either end: band 4 of ten lies at 20 * 1000^(5/11), about
            // 462 Hz.
            EXPECT_NEAR(std::pow(10.0, f->GetDefault()), 20.0 * std::pow(1000.0, (b + 1.0) / (bands + 1)), 1e-9);
            EXPECT_NEAR(f->GetDefault(), page.Band(b).frequency, 1e-12);
            auto* g = static_cast<NuValueNumber<double, double, 0, 0>*>(page.Slider(b, 3)->GetValue());
            EXPECT_EQ(g->GetDefault(), 0.0);
            EXPECT_EQ(g->GetMinimum(), -24.0);
            EXPECT_EQ(BandPage::Shown(page.Slider(b, 3)), "0.00 dB");
            // One step is a thousandth of the 48 dB between -24 and +24.
            EXPECT_DOUBLE_EQ(g->GetIncrement(), 0.048);
        }
        // The type buttons show their band's type image; the enable
        // buttons the band point, faint while off.
        for (int32_t b = 0; b < bands; ++b) {
            const int32_t type = page.Band(b).type;
            const NuContentData* image = page.table->GetTypeButton(b)->GetContent().Get();
            // The content holds the bitmap's address as a number. The cast to NuBaseBitmap has to
            // come before the conversion, since a base class part may lie at another address than
            // the whole object.
            EXPECT_EQ(image->GetImage(), reinterpret_cast<uint64_t>(static_cast<NuBaseBitmap*>(NuBandTypeImage(type))));
            NuBandEnableButton* enable = page.table->GetEnableButton(b);
            EXPECT_EQ(enable->IsSwitched(), page.Band(b).enabled != 0);
            const NuContentData* off = enable->GetContent().Get();
            // The faint alpha is expected just for bands that start off; the switched content
            // checked below is opaque in either state.
            if (!enable->IsSwitched()) {
                EXPECT_EQ(off->GetImageAlpha(), 60);
                EXPECT_EQ(off->GetTextAlpha(), 60);
            }
            EXPECT_EQ(enable->GetSwitchedContent().Get()->GetImageAlpha(), 255);
            EXPECT_EQ(enable->GetSwitchedContent().Get()->GetImage(),
                      reinterpret_cast<uint64_t>(static_cast<NuBaseBitmap*>(NuBandPointImage(b))));
        }
    }
}

// Opening the table clamps the bound fields into the sliders' ranges and
// writes none of the defaults.
TEST(BandTableTest, BuildingClampsTheBoundFieldsAndKeepsTheRest) {
    // BandPage would build the page in its constructor, before the fields could be changed. Here
    // the product comes first, then the odd values, then the page whose sliders clamp them.
    TonalignAudioEffectPlugin product(kEditions[0]);
    product.InitProcessing(2, 48000.0);
    NuPullPointList<BandPoint>& bands = product.GetEqualizer().GetBands();
    bands[0].gain = 30.0;
    bands[1].gain = -31.5;
    // Frequencies are stored as log10 of Hz: 5.0 would be 100 kHz and comes down to log10(20000),
    // about 4.301. The 2.5 of band 5, about 316 Hz, lies inside the range and has to survive
    // unchanged.
    bands[2].frequency = 5.0;
    bands[3].harmonicsDepth = -4.0;
    bands[4].q = 1.5;
    bands[5].frequency = 2.5;
    bands[5].gain = 7.25;
    bands[5].harmonicsDepth = 0.375;
    bands[6].q = 0.125;
    NuContainer container(nullptr, NuString("UserControls"));
    NuCreateProductEditorContents(product, container);
    EXPECT_EQ(bands[0].gain, 24.0);
    EXPECT_EQ(bands[1].gain, -24.0);
    EXPECT_DOUBLE_EQ(bands[2].frequency, std::log10(20000.0));
    EXPECT_EQ(bands[3].harmonicsDepth, -1.0);
    EXPECT_EQ(bands[4].q, 1.0);
    EXPECT_EQ(bands[5].frequency, 2.5);
    EXPECT_EQ(bands[5].gain, 7.25);
    EXPECT_EQ(bands[5].harmonicsDepth, 0.375);
    EXPECT_EQ(bands[6].q, 0.125);
    NuProductViewer* viewer = NuFindProductViewer(container);
    auto* depth = static_cast<NuValueNumber<double, double, 0, 0>*>(
        static_cast<NuTracker*>((*viewer->GetBandTable().GetControls(5))[4])->GetValue());
    // The harmonics slider takes its default from the depth the band has when the table is built,
    // so 0.375 is expected here and not 0.
    EXPECT_EQ(depth->GetDefault(), 0.375);
    EXPECT_EQ(BandPage::Shown((*viewer->GetBandTable().GetControls(5))[4]), "37.5%");
    // Runs what is still queued while the product and the container exist.
    NuGetEventProcessor().ExecuteEvents();
}

TEST(BandTableTest, ControlsAreEnabledByTheBandsStateAndType) {
    for (const NuEdition& edition : {kEditions[0], kEditions[3]}) {
        SCOPED_TRACE(EditionTrace(edition));
        BandPage page(edition);
        NuProductEqualizer& equalizer = page.product.GetEqualizer();
        // Relies on the type values being consecutive from kFirstBandType to kLastBandType.
        for (int32_t type = FilterType::kFirstBandType; type <= FilterType::kLastBandType; ++type) {
            SCOPED_TRACE(type);
            BandPoint& band = page.Band(1);
            band.type = type;
            band.enabled = 1;
            // The fields were written directly, so the table learns of the new type and state
            // through this call.
            equalizer.OnBandChanged(1);
            // Depends on the order of the type values: the peak and the two shelves come first and
            // are the types with a gain.
            const bool gain = type <= FilterType::HighShelf;
            // BandPass and Notch keep their Q although they have no gain, so the two conditions
            // can't be merged.
            const bool q = type != FilterType::LowPass6 && type != FilterType::HighPass6;
            EXPECT_TRUE(page.Cell(1, 0)->IsEnabledFlag());
            EXPECT_TRUE(page.Cell(1, 1)->IsEnabledFlag());
            EXPECT_EQ(page.Cell(1, 2)->IsEnabledFlag(), q);
            EXPECT_EQ(page.Cell(1, 3)->IsEnabledFlag(), gain);
            EXPECT_TRUE(page.Cell(1, 4)->IsEnabledFlag());
            EXPECT_EQ(page.table->GetTypeButton(1)->GetContent().Get()->GetImage(),
                      reinterpret_cast<uint64_t>(static_cast<NuBaseBitmap*>(NuBandTypeImage(type))));

            // Off: all five controls, never the enable button.
            band.enabled = 0;
            equalizer.OnBandChanged(1);
            for (int32_t c = 0; c < 5; ++c)
                EXPECT_FALSE(page.Cell(1, c)->IsEnabledFlag()) << c;
            EXPECT_TRUE(page.table->GetEnableButton(1)->IsEnabledFlag());
            // On again: the type's states come back.
            band.enabled = 1;
            equalizer.OnBandChanged(1);
            EXPECT_EQ(page.Cell(1, 2)->IsEnabledFlag(), q);
            EXPECT_EQ(page.Cell(1, 3)->IsEnabledFlag(), gain);
        }
    }
}

TEST(BandTableTest, AnEnableClickSendsOneParameterAndRefreshesEveryRow) {
    for (const NuEdition& edition : {kEditions[1], kEditions[2]}) {
        SCOPED_TRACE(EditionTrace(edition));
        BandPage page(edition);
        const int32_t last = page.Bands() - 1;
        // Changed behind the table's back: only a refresh of every row
        // shows it.
        page.Band(last).type = FilterType::Notch;
        page.Band(last).enabled = 1;
        // Drops whatever was sent before, so that the counts below belong to the clicks alone.
        page.recorder.sent.clear();
        NuBandEnableButton* enable = page.table->GetEnableButton(2);
        // The band has to start off, or the first click would switch it off and reverse the
        // expectations below.
        ASSERT_EQ(page.Band(2).enabled, 0);
        EXPECT_FALSE(page.Cell(2, 1)->IsEnabledFlag());
        BandPage::Click(enable);
        EXPECT_EQ(page.Band(2).enabled, 1);
        EXPECT_TRUE(enable->IsSwitched());
        ASSERT_EQ(page.recorder.sent.size(), 1u);
        // Offset 0 of band 2, index 14, is its enable parameter; on is sent as 1.0 and off as 0.0.
        EXPECT_EQ(page.recorder.sent[0].first, 7 * 2);
        EXPECT_EQ(page.recorder.sent[0].second, 1.0);
        EXPECT_TRUE(page.Cell(2, 1)->IsEnabledFlag());
        EXPECT_EQ(page.table->GetTypeButton(last)->GetContent().Get()->GetImage(),
                  reinterpret_cast<uint64_t>(static_cast<NuBaseBitmap*>(NuBandTypeImage(FilterType::Notch))));
        // Notch has no gain, so the disabled Gain slider shows that the last row had its control
        // states redone and not just its picture.
        EXPECT_FALSE(page.Cell(last, 3)->IsEnabledFlag());

        // And off again: one more send, the row disabled.
        BandPage::Click(enable);
        EXPECT_EQ(page.Band(2).enabled, 0);
        ASSERT_EQ(page.recorder.sent.size(), 2u);
        EXPECT_EQ(page.recorder.sent[1], std::make_pair(7 * 2, 0.0));
        EXPECT_FALSE(page.Cell(2, 2)->IsEnabledFlag());
    }
}

// A slider sends the parameter its tags name, once per change that moved
// the normalised value.
TEST(BandTableTest, ASliderEditSendsItsParameterOnlyWhenItMoved) {
    BandPage page(kEditions[0]);
    struct Case {
        int32_t column;
        int32_t parameter;
    };
    // Pairs of control column and parameter offset. Q and Gain cross over: column 2 sends offset 3
    // and column 3 sends offset 2, so the Gain slider of band 4 sends index 30.
    for (const Case& c : {Case{1, 1}, Case{2, 3}, Case{3, 2}, Case{4, 5}}) {
        SCOPED_TRACE(c.column);
        page.recorder.sent.clear();
        NuTracker* slider = page.Slider(4, c.column);
        slider->SetValue01(0.25);
        BandPage::Run();
        ASSERT_EQ(page.recorder.sent.size(), 1u);
        EXPECT_EQ(page.recorder.sent[0].first, 7 * 4 + c.parameter);
        EXPECT_NEAR(page.recorder.sent[0].second, 0.25, 1e-12);
        // The same position again sends nothing.
        slider->SetValue01(0.25);
        // Raises the change event although the position is unchanged. The send must then be held
        // back by comparing the values, not by the event staying away.
        slider->NotifyChange();
        BandPage::Run();
        EXPECT_EQ(page.recorder.sent.size(), 1u);
    }
    // A quarter of the way from -24 to 24 is -24 + 0.25 * 48 = -12 dB, and from -1 to 1 it is a
    // depth of -0.5.
    EXPECT_NEAR(page.Band(4).gain, -12.0, 1e-12);
    EXPECT_NEAR(page.Band(4).harmonicsDepth, -0.5, 1e-12);
}

// The product's band refresh (host automation, Equalize) reaches the rows.
TEST(BandTableTest, TheProductsBandRefreshReachesTheRows) {
    BandPage page(kEditions[0]);
    NuBandAutomationAdapter& adapter = page.product.GetEqualizer().GetAutomationAdapter();
    // Host values beyond the ranges land within the adapter's limits.
    adapter.SetValue(7 * 3 + 2, 1.5, true);
    adapter.SetValue(7 * 3 + 0, 1.0, true);
    // The types run from 0 to 8, so the normalised 0.5 lands on 4, HighPass. That type has no
    // gain, which is why the Gain slider is expected to be disabled below although the band is on.
    adapter.SetValue(7 * 3 + 4, 0.5, true);
    adapter.UpdateEditor();
    // Compares the text on display with the text of the slider's current value, so a slider that
    // took the value without redrawing its content would fail.
    EXPECT_EQ(BandPage::Shown(page.Slider(3, 3)), NuToStdString(page.Slider(3, 3)->GetValue()->ValueToText()));
    EXPECT_TRUE(page.table->GetEnableButton(3)->IsSwitched());
    EXPECT_TRUE(page.Cell(3, 1)->IsEnabledFlag());
    EXPECT_EQ(page.table->GetTypeButton(3)->GetContent().Get()->GetImage(),
              reinterpret_cast<uint64_t>(static_cast<NuBaseBitmap*>(NuBandTypeImage(FilterType::HighPass))));
    EXPECT_FALSE(page.Cell(3, 3)->IsEnabledFlag());

    // The viewer's own refresh is the second way in: the field is written directly and the adapter
    // takes no part.
    page.Band(6).gain = -6.5;
    page.viewer->RefreshBandControls(6);
    EXPECT_EQ(BandPage::Shown(page.Slider(6, 3)), "-6.50 dB");
}

// Host values past 0..1 or not finite reach the band limited, and the row
// shows the limited value once the refresh comes, not before.
TEST(BandTableTest, OutOfRangeHostValuesShowLimitedAtTheNextRefresh) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const NuEdition& edition : {kEditions[0], kEditions[3]}) {
        SCOPED_TRACE(EditionTrace(edition));
        BandPage page(edition);
        NuBandAutomationAdapter& adapter = page.product.GetEqualizer().GetAutomationAdapter();
        const int32_t b = 1;
        const std::string before = BandPage::Shown(page.Slider(b, 3));
        // Each value is outside 0 to 1 in its own way. 1e308 still switches the band on and 1.5
        // ends at +24 dB, while NaN and minus infinity end at the low end: raw Q 0.0, which shows
        // as the largest Q, and the lowest frequency.
        adapter.SetValue(7 * b + 0, 1e308, true);
        adapter.SetValue(7 * b + 2, 1.5, true);
        adapter.SetValue(7 * b + 3, std::nan(""), true);
        adapter.SetValue(7 * b + 1, -inf, true);
        // The band is already limited at this point, before UpdateEditor, so the processing does
        // not depend on the editor to limit host values.
        EXPECT_EQ(page.Band(b).gain, 24.0);
        EXPECT_EQ(page.Band(b).q, 0.0);
        EXPECT_EQ(page.Band(b).frequency, kNuEqualizerFMin);
        EXPECT_EQ(BandPage::Shown(page.Slider(b, 3)), before);
        adapter.UpdateEditor();
        EXPECT_TRUE(page.table->GetEnableButton(b)->IsSwitched());
        EXPECT_EQ(BandPage::Shown(page.Slider(b, 3)), "+24.00 dB");
        EXPECT_EQ(BandPage::Shown(page.Slider(b, 2)), edition.linearPhase ? "10.00" : "20.00");
        // The expected text comes from the slider's own value at position 0.0, which keeps the
        // format of the frequency out of this test.
        auto* f = static_cast<NuValueNumber<double, double, 0, 0>*>(page.Slider(b, 1)->GetValue());
        EXPECT_EQ(BandPage::Shown(page.Slider(b, 1)), NuToStdString(f->GetContentAt(0.0).Get()->GetText()));
    }
}

TEST(BandTableTest, TheReleaseEmptiesTheRegistries) {
    BandPage page(kEditions[0]);
    // Fetched before the release, since the emptied table hands out no controls afterwards. The
    // control itself stays in the container and is read again below.
    NuControl* gain = page.Cell(2, 3);
    // A second page of the same product goes with the release too.
    NuContainer other(nullptr, NuString("UserControls"));
    NuCreateProductEditorContents(page.product, other);
    NuBandTable& second = NuFindProductViewer(other)->GetBandTable();
    ASSERT_EQ(second.GetRowCount(), page.Bands());
    // The release goes by product, not by page, so it empties both tables. The viewers remain and
    // are deleted separately further down.
    NuReleaseProductEditorContents(page.product);
    EXPECT_EQ(second.GetRowCount(), 0);
    EXPECT_EQ(page.product.GetEditor(), nullptr);
    EXPECT_EQ(page.table->GetRowCount(), 0);
    EXPECT_EQ(page.table->GetControls(2), nullptr);
    // Refreshes after the release reach no control.
    page.Band(2).gain = 5.0;
    // Three ways to a refresh are tried: the table, the viewer and the equalizer. The slider must
    // keep showing 0.00 dB although the band now holds 5.0.
    page.table->RefreshBand(2);
    page.viewer->RefreshBandControls(2);
    page.product.GetEqualizer().OnBandChanged(2);
    EXPECT_EQ(BandPage::Shown(gain), "0.00 dB");
    // A table that went is no longer found.
    EXPECT_EQ(NuBandTable::Find(page.product), page.table);
    // Takes its table out of the search, so Find moves on to the second page's. Neither
    // page.viewer nor page.table may be dereferenced after this.
    delete page.viewer;
    EXPECT_EQ(NuBandTable::Find(page.product), &second);
    delete NuFindProductViewer(other);
    EXPECT_EQ(NuBandTable::Find(page.product), nullptr);
}

// Puts the product page into the rig's window, so that clicks travel through hit testing and mouse
// messages instead of direct calls to the button. The adapter's owner is set to a plug-in with a
// recorder, which makes the sent parameters visible.
class BandTableWindowTest : public EditorWindowTest {
protected:
    BandTableWindowTest() {
        host.SetHostAdapter(&recorder);
        NuBandAutomationAdapter& adapter = rig.product->GetEqualizer().GetAutomationAdapter();
        adapter.owner = &host;
        page = new NuContainer(&root, NuString("UserControls"));
        client->AddControl(page);
        NuCreateProductEditorContents(*rig.product, *page);
        viewer = NuFindProductViewer(*page);
        // Opened up, so that the buttons inside get an area that clicks can hit.
        viewer->GetBandsPanel()->SetCollapsed(false);
        viewer->SetMinClientSize(360, 40);
    }
    // The host is a member of this class and is destroyed before the rig in the base class. The
    // product outlives it for that moment and must not keep a pointer to it.
    ~BandTableWindowTest() override { rig.product->GetEqualizer().GetAutomationAdapter().owner = nullptr; }
    NuAudioPlugin host;
    RecordingHostAdapter recorder;
    NuContainer* page = nullptr;
    NuProductViewer* viewer = nullptr;
};

TEST_F(BandTableWindowTest, ClicksOnTheEnableAndTypeButtonsThroughTheWindow) {
    root.SetMinClientSize(600, 200);
    Open();
    NuBandTable& table = viewer->GetBandTable();
    BandPoint& band = rig.product->GetEqualizer().GetBands()[1];
    NuButton* enable = table.GetEnableButton(1);
    // The type button of a band that is on (a band that is off disables it).
    NuButton* type = table.GetTypeButton(0);
    BandPoint& on = rig.product->GetEqualizer().GetBands()[0];
    on.enabled = 1;
    rig.product->GetEqualizer().OnBandChanged(0);
    const int32_t typeBefore = on.type;
    // These checks protect the "nothing changed" expectations below: a button without width, or a
    // point over another control, would let the clicks miss and the test pass for the wrong
    // reason.
    ASSERT_GT(enable->GetEffectiveWidth(), 0);
    ASSERT_GT(type->GetEffectiveWidth(), 0);
    const NuPoint onEnable = At(enable, 2, 2);
    const NuPoint onType = At(type, 2, 2);
    ASSERT_EQ(root.FindChildAt(onEnable.x, onEnable.y), enable);
    ASSERT_EQ(root.FindChildAt(onType.x, onType.y), type);

    // A right click on either button reaches it, changes nothing and sends
    // nothing.
    struct Counter : NuEventTarget {
        void On(NuOnClickParams*) { ++count; }
        int32_t count = 0;
    } enableRight, typeRight;
    // The counters show that the right clicks arrive at the buttons; an unchanged band alone could
    // also mean that they were lost.
    enable->rightClick.AddMethodHandler(&enableRight, &Counter::On);
    type->rightClick.AddMethodHandler(&typeRight, &Counter::On);
    RightClickAt(onType);
    RightClickAt(onEnable);
    EXPECT_EQ(enableRight.count, 1);
    EXPECT_EQ(typeRight.count, 1);
    EXPECT_EQ(band.enabled, 0);
    EXPECT_FALSE(enable->IsSwitched());
    EXPECT_TRUE(recorder.sent.empty());
    // A left click on the type button opens the band window (not here yet)
    // and leaves the band alone.
    ClickAt(onType);
    EXPECT_EQ(on.enabled, 1);
    EXPECT_EQ(on.type, typeBefore);
    EXPECT_TRUE(recorder.sent.empty());

    ClickAt(onEnable);
    EXPECT_EQ(band.enabled, 1);
    ASSERT_EQ(recorder.sent.size(), 1u);
    // Index 7 is offset 0 of band 1, which holds while the adapter's first index is 0; this
    // fixture doesn't set it.
    EXPECT_EQ(recorder.sent[0], std::make_pair(7, 1.0));
}

}  // namespace
}  // namespace nu_editor_test
