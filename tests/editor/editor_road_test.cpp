// The user's road through the whole editor a host opened: the plug-in's
// state saved as a preset in its preset window, "Bands" expanded, a saved
// source analysis loaded and a target WAV dropped, Equalize, and the preset
// loaded back, all as posted window messages and scripted dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "editor/band_graph.h"
#include "io/memory_stream.h"
#include "editor/band_table.h"
#include "editor/band_type_images.h"
#include "editor/band_window.h"
#include "editor/bands_panel.h"
#include "equalizer/filter_type.h"
#include "tests/editor/editor_flow_checks.h"
#include "tests/editor/editor_flow_fixture.h"
#include "tests/effect/editor_host_support.h"
#include "tests/support/modal_script.h"
#include "tests/support/sanitizers.h"
#include "ui/controls/measuring_drawer.h"
#include "ui/controls/tracker.h"
#include "ui/lists/list_box.h"
#include "ui/presets/effect_preset_bar.h"
#include "ui/presets/preset_window.h"
#include "ui/style/stml.h"
#include "ui/window/caption_button.h"
#include "ui/window/message_loops.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

namespace nu_editor_flow {
namespace {

NuString S(const char* text) { return NuString(text); }

// The text a control shows.
std::string Shown(NuControl* control) {
    NuContentDataRef content;
    static_cast<NuControlContent*>(control)->GetContent(content);
    return content.IsNull() ? std::string() : NuToStdString(content.Get()->GetText());
}

uint64_t ImageOf(NuControl* control) {
    NuContentDataRef content;
    static_cast<NuControlContent*>(control)->GetContent(content);
    return content.IsNull() ? 0 : content.Get()->GetImage();
}

// The size of the image a control's content shows: its own, or image 0
// of its markup.
NuSize ShownImageSize(NuControl* control) {
    NuContentDataRef content;
    static_cast<NuControlContent*>(control)->GetContent(content);
    if (content.IsNull())
        return NuSize{0, 0};
    const NuBaseBitmap* image = nullptr;
    if (NuSTML* document = content.Get()->GetSTML()) {
        NuMeasuringDrawer measuring(*control);
        if (measuring.Get() != nullptr)
            image = document->FindImage(0, *measuring.Get());
    } else {
        image = reinterpret_cast<const NuBaseBitmap*>(uintptr_t(content.Get()->GetImage()));
    }
    return image != nullptr ? NuSize{image->GetWidth(), image->GetHeight()} : NuSize{0, 0};
}

// Band records after a trip through a stored state, which keeps six
// significant digits of each number.
void ExpectRecordsAsStored(const std::vector<double>& loaded, const std::vector<double>& saved) {
    ASSERT_EQ(loaded.size(), saved.size());
    for (size_t i = 0; i < loaded.size(); ++i)
        EXPECT_NEAR(loaded[i], saved[i], 1e-5 * std::max(1.0, std::abs(saved[i])))
            << "band " << i / 5 << " field " << i % 5;
}

class EditorRoad : public EditorFlowTest {
protected:
    void SetUp() override {
        NuInstallEffectPresetBar(true);
        EditorFlowTest::SetUp();
    }
    void TearDown() override {
        EditorFlowTest::TearDown();
        NuInstallEffectPresetBar(false);
    }

public:
    // The window system's style at another scale, as a user's style
    // configuration sets it.
    void Rescale(double factor) {
        NuStyle* style = windows_.GetWindows().GetDefaultStyle();
        ASSERT_NE(style, nullptr);
        NuXMLItem configuration(S("StyleConfiguration"));
        if (factor != 1.0) {
            configuration.SetAttribute(S("ResizeX"), NuString::FromDouble(factor, 2));
            configuration.SetAttribute(S("ResizeY"), NuString::FromDouble(factor, 2));
        }
        style->LoadConfiguration(configuration);
        style->Initialize(nullptr);
    }

protected:
    NuPresetManagerT<NuAudioEffectPluginToAudioPluginAdapter>& Presets() { return plugin_->GetPresetManager(); }

    // The preset window as the caption's "Presets" button opens it.
    NuPresetWindowBase& OpenPresetWindow() {
        NuCaptionButton* button = Presets().GetPresetsButton();
        EXPECT_NE(button, nullptr);
        NuControl* widget = button != nullptr ? button->GetShownBy() : nullptr;
        EXPECT_NE(widget, nullptr);
        if (widget != nullptr)
            Click(*widget);
        auto* window = dynamic_cast<NuPresetWindowBase*>(Presets().GetKeptWindow());
        if (window == nullptr)
            throw NuException(S("no preset window opened"));
        Pump();
        return *window;
    }

    // "Add" of the preset list with the name typed into the text entry.
    void AddPreset(const char* name) {
        NuPresetWindowBase& window = OpenPresetWindow();
        NuControl* add = NuModalScript::FindControl(*window.GetPresetList(), S("add"));
        ASSERT_NE(add, nullptr);
        NuModalScript script;
        script.Type(S("EditDialog"), S(name)).Key(S("EditDialog"), NuModalScript::kEnter);
        NuModalScript::PostClick(window, *add);
        Pump();
        EXPECT_TRUE(script.IsDone());
        Pump();
    }

    // The preset of that name selected in the window and "Load" pressed.
    void LoadPreset(const char* name) {
        NuPresetWindowBase& window = OpenPresetWindow();
        NuListBox* list = window.GetPresetList();
        int32_t row = -1;
        for (int32_t i = 0; i < list->GetCount(); ++i)
            if (NuToStdString(list->GetItem(i)->content->GetText()) == name)
                row = i;
        ASSERT_GE(row, 0) << "no preset " << name;
        list->SetCurrentIndex(row, false);
        window.Actualise();
        NuControl* load = NuModalScript::FindControl(window, S("load"));
        ASSERT_NE(load, nullptr);
        NuModalScript::PostClick(window, *load);
        Pump();
        // A state load may rebuild the page.
        FindViewer();
        // The host's periodic update shows what the load changed.
        plugin_->ProcessUpdate();
        Pump();
    }

    // A double-click on the caption of the Bands panel, as the user expands it.
    void ToggleBandsPanel() {
        NuBandsPanel* panel = Viewer().GetBandsPanel();
        ASSERT_NE(panel, nullptr);
        const NuPoint at = panel->GetPositionInRoot();
        const int32_t x = at.x + panel->GetEffectiveWidth() / 2;
        const int32_t y = at.y + 4;
        constexpr uint32_t kLeftDouble = 515;
        Post(kMouseMove, 0, x, y);
        Post(kLeftDown, 1, x, y);
        Post(kLeftUp, 0, x, y);
        Post(kLeftDouble, 1, x, y);
        Post(kLeftUp, 0, x, y);
    }

    // A message to another of the program's windows, at its client
    // coordinates, then everything queued.
    void PostTo(NuWindow& window, uint32_t message, uintptr_t wParam, int32_t x, int32_t y) {
        auto* queue = dynamic_cast<NuMessageQueue*>(NuWindowSystem::GetInstalled());
        ASSERT_NE(queue, nullptr);
        const intptr_t point = intptr_t((uint32_t(y) & 0xFFFF) << 16 | (uint32_t(x) & 0xFFFF));
        queue->Post(window.GetNativeHandle(), message, wParam, point);
        Pump();
    }
    // A right click on a band's enable button in the table, which opens
    // the band window.
    NuBandWindow* OpenBandWindowFromTable(int32_t band) {
        NuControl* button = Viewer().GetBandTable().GetEnableButton(band);
        EXPECT_NE(button, nullptr);
        if (button == nullptr)
            return nullptr;
        const NuPoint at = button->GetPositionInRoot();
        const int32_t x = at.x + button->GetEffectiveWidth() / 2, y = at.y + button->GetEffectiveHeight() / 2;
        constexpr uint32_t kRightDown = 516, kRightUp = 517;
        Post(kMouseMove, 0, x, y);
        Post(kRightDown, 2, x, y);
        Post(kRightUp, 0, x, y);
        return Viewer().GetBandWindowSlot().GetCurrent();
    }

    // The whole window as painted now, with its structure checked: the
    // picture has the window's size and the band table's enable buttons of
    // the visible rows are drawn (not the panel's plain background). With
    // NU_PICTURES_OUT set, saved there as <edition>-<step>.png to look at.
    void Picture(const char* step) {
        SCOPED_TRACE(step);
        NuBitmap picture;
        ASSERT_TRUE(CaptureWindow(*window_, picture));
        EXPECT_EQ(picture.GetWidth(), window_->GetEffectiveWidth());
        EXPECT_EQ(picture.GetHeight(), window_->GetEffectiveHeight());
        NuBandsPanel* panel = Viewer().GetBandsPanel();
        if (!panel->IsCollapsed()) {
            NuControl* button = Viewer().GetBandTable().GetEnableButton(0);
            const NuPoint at = button->GetPositionInRoot();
            std::set<uint32_t> colours;
            for (int32_t y = at.y; y < at.y + button->GetEffectiveHeight(); ++y)
                for (int32_t x = at.x; x < at.x + button->GetEffectiveWidth(); ++x)
                    if (x >= 0 && y >= 0 && x < picture.GetWidth() && y < picture.GetHeight())
                        colours.insert(picture.GetPixels()[y * picture.GetWidth() + x] | 0xFF000000u);
            EXPECT_GT(colours.size(), 2u) << "the first row's enable button is not drawn";
        }
        if (const char* folder = std::getenv("NU_PICTURES_OUT")) {
            NuBitmap opaque({picture.GetWidth(), picture.GetHeight()}, false);
            for (int32_t i = 0; i < picture.GetWidth() * picture.GetHeight(); ++i)
                opaque.GetPixels()[i] = picture.GetPixels()[i] | 0xFF000000u;
            NuMemoryStream stream;
            opaque.SavePNG(stream);
            const std::string name =
                std::string(folder) + "/" + Product().GetEdition().productName + "-" + step + ".png";
            std::ofstream out(name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(stream.GetData()), std::streamsize(stream.GetLength()));
        }
    }

    // With the Bands panel open the page takes the window's height: the
    // viewer keeps its minimal height, the panel shows every row, and
    // below the host parameters no more than a small band stays empty.
    void ExpectPageFillsTheWindow() {
        NuProductViewer& viewer = Viewer();
        NuBandsPanel* panel = viewer.GetBandsPanel();
        ASSERT_FALSE(panel->IsCollapsed());
        EXPECT_GE(viewer.GetHeight(), viewer.GetMinimalHeight());
        const NuRect plot = viewer.GetGraphRect();
        EXPECT_GE(plot.bottom - plot.top + 1, window_->ScaleY(200)) << "the plot is squeezed";
        NuControl* last = Viewer().GetBandTable().GetEnableButton(viewer.GetBandTable().GetRowCount() - 1);
        const NuPoint row = last->GetPositionInRoot();
        const NuPoint at = panel->GetPositionInRoot();
        EXPECT_LE(row.y + last->GetEffectiveHeight(), at.y + panel->GetEffectiveHeight()) << "the last row is cut";
        NuControl* parameters = NuFindControlDeep(*window_, "PluginParametersContainer");
        ASSERT_NE(parameters, nullptr);
        EXPECT_LT(parameters->GetHeight() - parameters->GetMinimalHeight(), window_->ScaleY(100))
            << "an empty band below the page";
    }

    // Every row of the table as its band's record says.
    void ExpectTableShowsTheBands() {
        TonalignAudioEffectPlugin& p = Product();
        NuBandTable& table = Viewer().GetBandTable();
        NuPullPointList<BandPoint>& bands = p.GetEqualizer().GetBands();
        ASSERT_EQ(table.GetRowCount(), bands.GetCount());
        for (int32_t b = 0; b < bands.GetCount(); ++b) {
            SCOPED_TRACE(b);
            const BandPoint& band = bands[b];
            EXPECT_EQ(table.GetEnableButton(b)->IsSwitched(), band.enabled != 0);
            const NuArray<NuControl*>& row = *table.GetControls(b);
            EXPECT_EQ(ImageOf(row[0]),
                      uint64_t(uintptr_t(static_cast<NuBaseBitmap*>(NuBandTypeImage(band.type, *row[0])))));
            for (int32_t column = 1; column <= 3; ++column) {
                auto* slider = static_cast<NuTracker*>(row[column]);
                EXPECT_EQ(Shown(slider), NuToStdString(slider->GetValue()->ValueToText())) << "column " << column;
            }
            const bool on = band.enabled != 0;
            EXPECT_EQ(row[0]->IsEnabled(), on);
            EXPECT_EQ(row[1]->IsEnabled(), on);
            EXPECT_EQ(row[2]->IsEnabled(), on && FilterType::UsesQ(band.type));
            EXPECT_EQ(row[3]->IsEnabled(), on && FilterType::UsesGain(band.type));
        }
    }

    // The painted curve in the layout of the moment (a state load lays the
    // window out again); antialiasing in the short plot of the expanded
    // panel may take the farthest pixel a row and a half off.
    void ExpectCurve(bool flat) { ExpectCurveFollowsTheBands(*window_, Viewer(), flat, 1.5); }

    // The band graph's points are the equalizer's band list itself, so
    // they follow the records the table showed.
    void ExpectPointsFollowTheBands() {
        NuBandGraph* graph = Viewer().GetBandGraph();
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(&graph->GetPoints(), &Product().GetEqualizer().GetBands());
    }
};

class EditorRoadOfEdition : public EditorRoad, public ::testing::WithParamInterface<int32_t> {};

TEST_P(EditorRoadOfEdition, PresetBandsAnalysesEqualizeAndThePresetBack) {
    if (NU_TEST_THREAD_SANITIZER && GetParam() != 0)
        GTEST_SKIP() << "one edition runs under the thread sanitizer";
    const NuEdition& edition = nu_analysis_test::kNamedEditions[GetParam()].edition;

    // A source analysis saved earlier, by another instance.
    MakeInstance(GetParam());
    OpenEditor();
    DropOn(*Panel().analyseSource, {WriteSine("source.wav", 400.0, 48000)});
    ASSERT_TRUE(dialogs_.errors.empty()) << dialogs_.errors.front();
    const NuString analysis = folder_ / "source-analysis.xml";
    dialogs_.answers.push_back(analysis);
    Click(*Panel().save);
    ASSERT_TRUE(dialogs_.errors.empty()) << dialogs_.errors.front();
    DestroyEditor();

    MakeInstance(GetParam());
    OpenEditor();
    TonalignAudioEffectPlugin& p = Product();
    const std::vector<double> opened = nu_editor_test::BandRecords(p);

    Picture("1-opened");
    AddPreset("Before");
    {
        SCOPED_TRACE("preset added");
        ASSERT_TRUE(dialogs_.errors.empty()) << dialogs_.errors.front();
        EXPECT_EQ(nu_editor_test::BandRecords(p), opened);
        Picture("2-preset-added");
    }

    NuBandsPanel* panel = Viewer().GetBandsPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsCollapsed());
    EXPECT_EQ(panel->GetMinClientWidth(), edition.bandCount == 10 ? kNuBandsPanelWidthFull : kNuBandsPanelWidthReduced);
    const NuSize closed{window_->GetWidth(), window_->GetHeight()};
    ToggleBandsPanel();
    {
        SCOPED_TRACE("bands expanded");
        EXPECT_FALSE(panel->IsCollapsed());
        ExpectTableShowsTheBands();
        ExpectPageFillsTheWindow();
        // The host grows the window by the table's height; the viewer
        // keeps its height.
        EXPECT_EQ(window_->GetWidth(), closed.width);
        EXPECT_GT(window_->GetHeight(), closed.height);
        EXPECT_EQ(Viewer().GetHeight(), Viewer().GetMinimalHeight());
        Picture("3-bands-expanded");
    }
    const NuSize expanded{window_->GetWidth(), window_->GetHeight()};
    ExpectCurve(true);

    dialogs_.answers.push_back(analysis);
    Click(*Panel().load);
    ASSERT_TRUE(dialogs_.errors.empty()) << dialogs_.errors.front();
    DropOn(*Panel().analyseTarget, {WriteSine("target.wav", 2500.0, 48000)});
    ASSERT_TRUE(dialogs_.errors.empty()) << dialogs_.errors.front();
    ExpectStates(false, false, false, true, true);
    Picture("4-analyses");

    host_.automation.clear();
    Click(*Panel().equalize);
    ASSERT_TRUE(dialogs_.errors.empty()) << dialogs_.errors.front();
    {
        SCOPED_TRACE("equalized");
        EXPECT_NE(nu_editor_test::BandRecords(p), opened);
        EXPECT_TRUE(host_.automation.empty());
        ExpectTableShowsTheBands();
        ExpectPointsFollowTheBands();
        ExpectCurve(false);
        Picture("5-equalized");
    }

    LoadPreset("Before");
    {
        SCOPED_TRACE("preset loaded");
        EXPECT_EQ(Viewer().GetBandsPanel(), panel);
        EXPECT_FALSE(Viewer().GetBandsPanel()->IsCollapsed());
        ASSERT_TRUE(dialogs_.errors.empty()) << dialogs_.errors.front();
        ExpectRecordsAsStored(nu_editor_test::BandRecords(p), opened);
        ExpectTableShowsTheBands();
        ExpectPointsFollowTheBands();
        ExpectCurve(true);
        // The load lays the window out anew and leaves its size.
        EXPECT_EQ(window_->GetWidth(), expanded.width);
        EXPECT_EQ(window_->GetHeight(), expanded.height);
        ExpectPageFillsTheWindow();
        Picture("6-preset-loaded");
    }
    if (GetParam() != 0)
        return;
    // The final state at the larger style scales, in an editor opened anew
    // (the window system's style is shared, so it goes back to 1.0 at the
    // end whatever happens).
    auto slider = [this] { return (*Viewer().GetBandTable().GetControls(0))[1]; };
    int32_t width = slider()->GetEffectiveWidth(), height = slider()->GetEffectiveHeight();
    // The band point, the type icon and the colour square at the scale 1.0.
    auto images = [this] {
        NuBandTable& table = Viewer().GetBandTable();
        return std::vector<NuSize>{ShownImageSize(table.GetEnableButton(0)), ShownImageSize((*table.GetControls(0))[0]),
                                   ShownImageSize(Panel().equalize)};
    };
    const std::vector<NuSize> unscaled = images();
    for (const NuSize& size : unscaled)
        ASSERT_GT(size.width * size.height, 0);
    struct Restore {
        EditorRoad& test;
        ~Restore() { test.Rescale(1.0); }
    } restore{*this};
    for (double scale : {1.5, 2.0}) {
        SCOPED_TRACE(scale);
        DestroyEditor();
        Rescale(scale);
        OpenEditor();
        ToggleBandsPanel();
        ASSERT_FALSE(Viewer().GetBandsPanel()->IsCollapsed());
        // The rows grow with the style.
        EXPECT_GT(slider()->GetEffectiveHeight(), height);
        EXPECT_GT(slider()->GetEffectiveWidth(), width);
        width = slider()->GetEffectiveWidth();
        height = slider()->GetEffectiveHeight();
        ExpectTableShowsTheBands();
        ExpectPageFillsTheWindow();
        // The images grow as the style does: twice as large at 2.0.
        const std::vector<NuSize> scaled = images();
        for (size_t i = 0; i < scaled.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(scaled[i].width, window_->ScaleX(unscaled[i].width));
            EXPECT_EQ(scaled[i].height, window_->ScaleY(unscaled[i].height));
            if (scale == 2.0) {
                EXPECT_EQ(scaled[i].width, 2 * unscaled[i].width);
                EXPECT_EQ(scaled[i].height, 2 * unscaled[i].height);
            }
        }
        Picture(scale == 1.5 ? "7-final-at-1.5" : "8-final-at-2.0");
    }
    DestroyEditor();
}

// The band window's Q entry, as the user types into it: the typed Q is
// limited to the edition's range before it is mapped.
TEST_F(EditorRoad, TypingAQAboveTheRangeInTheBandWindowGivesTheEditionsLargest) {
    struct Case {
        int32_t edition;
        const char* typed;
        const char* shown;
    };
    // Linear-phase editions reach Q 10, minimum-phase ones Q 20.
    const Case cases[] = {{0, "15", "10.00"}, {2, "15", "15.00"}, {2, "30", "20.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nu_analysis_test::kNamedEditions[c.edition].productName) + " " + c.typed);
        MakeInstance(c.edition);
        OpenEditor();
        ToggleBandsPanel();
        const int32_t band = 1;
        NuBandWindow* window = OpenBandWindowFromTable(band);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetBandIndex(), band);
        NuControlValue* q = window->GetQControl();
        ASSERT_NE(q, nullptr);
        // A click on the tracker's value field asks for the typed value.
        const NuRect field = q->GetStyle()->GetTrackerValueButtonRect(q);
        const NuPoint at = q->GetPositionInRoot();
        const int32_t x = at.x + (field.left + field.right) / 2, y = at.y + (field.top + field.bottom) / 2;
        host_.automation.clear();
        {
            NuModalScript script;
            script.Type(S("EditDialog"), S(c.typed)).Key(S("EditDialog"), NuModalScript::kEnter);
            PostTo(*window, kMouseMove, 0, x, y);
            PostTo(*window, kLeftDown, 1, x, y);
            PostTo(*window, kLeftUp, 0, x, y);
            EXPECT_TRUE(script.IsDone());
        }
        EXPECT_EQ(Shown(q), c.shown);
        EXPECT_EQ(Shown((*Viewer().GetBandTable().GetControls(band))[2]), c.shown);
        const double qMax = nu_analysis_test::kNamedEditions[c.edition].edition.linearPhase ? 10.0 : 20.0;
        const double typed = std::min(std::atof(c.typed), qMax);
        EXPECT_NEAR(Product().GetEqualizer().GetBands()[band].q, std::pow((typed - qMax) / (qMax - 0.05), 4.0), 1e-12);
        // The Q parameter of the band, once.
        const int32_t first = int32_t(Product().GetEqualizer().GetAutomationAdapter().firstIndex);
        ASSERT_EQ(host_.automation.size(), 1u);
        EXPECT_EQ(host_.automation[0].index, first + 7 * band + 3);
        DestroyEditor();
    }
}

// The release empties the table's registries and deletes the band window
// before anything can refresh a band again: what the host and the audio do
// afterwards reaches no control (the sanitizers see any that does).
TEST_F(EditorRoad, NothingReachesTheBandControlsAfterTheRelease) {
    MakeInstance(0);
    OpenEditor();
    ToggleBandsPanel();
    // A row the expanded panel shows without scrolling.
    ASSERT_NE(OpenBandWindowFromTable(2), nullptr);
    TonalignAudioEffectPlugin& p = Product();
    ASSERT_EQ(NuBandTable::Find(p), &Viewer().GetBandTable());
    DestroyEditor();
    EXPECT_EQ(p.GetEditor(), nullptr);
    EXPECT_EQ(NuBandTable::Find(p), nullptr);

    const int32_t first = int32_t(p.GetEqualizer().GetAutomationAdapter().firstIndex);
    for (int32_t parameter = 0; parameter < 7; ++parameter)
        plugin_->SetParameter(first + 7 * 2 + parameter, 0.75);
    p.GetEqualizer().GetBands()[2].gain = 9.0;
    p.GetEqualizer().GetBandHost().RefreshBandControls();
    p.OnResetEqualizer();
    NuInvertBands(p);
    const std::vector<float> tone = nu_analysis_test::Sine(700.0, 48000.0, 4096);
    Feed(tone, tone);
    plugin_->ProcessUpdate();
    Pump();
    EXPECT_EQ(p.GetEditor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Editions, EditorRoadOfEdition, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::string(nu_analysis_test::kNamedEditions[info.param].productName);
                         });

}  // namespace
}  // namespace nu_editor_flow
