// The whole editor of an edition as a host opens it: the effect layer's
// frame and header with the product page, laid out in the default style.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/event_processor.h"
#include "editor/band_table.h"
#include "editor/bands_panel.h"
#include "editor/color_squares.h"
#include "editor/product_editor_contents.h"
#include "effect/custom_editor.h"
#include "tests/effect/editor_host_support.h"
#include "equalizer/product/product_interface.h"
#include "plugin/audio_plugin_adapter.h"
#include "tests/plugin/test_edition.h"
#include "tests/ui/controls/textured_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/measuring_drawer.h"
#include "ui/parameters/group_panel_builder.h"
#include "ui/parameters/plugin_parameters.h"
#include "ui/presets/effect_preset_bar.h"
#include "ui/window/caption_button.h"
#include "ui/window/message_loops.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

struct EditionCase {
    const char* name;
    NuEdition edition;
    // The editor's size as the layout gives it in the default style.
    int32_t width;
    int32_t height;
};

const EditionCase kFull{"TonalignLinearPhase", {10, true, true, true, "TonalignLinearPhase"}, 0, 0};
const EditionCase kReduced{"TonalignMini", {6, false, false, false, "TonalignMini"}, 0, 0};

int64_t FullInterface(void* object, int64_t operation, NuPluginCallArguments* arguments) {
    return NuTonalignInterfaceForEdition(kFull.edition, object, operation, arguments);
}
int64_t ReducedInterface(void* object, int64_t operation, NuPluginCallArguments* arguments) {
    return NuTonalignInterfaceForEdition(kReduced.edition, object, operation, arguments);
}

class QuietHost : public NuAudioPluginAdapter {
public:
    void SendAutomation(int32_t, double) override {}
    void SendBypassAutomation(bool) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
    void ReportLatency() override {}
    bool ChangeEditorSize(int32_t, int32_t) override {
        ++asked;
        return resizes;
    }
    bool resizes = false;
    int asked = 0;
};

// Every visible control of the tree, in window coordinates.
void CollectShown(NuControl& control, std::vector<std::pair<NuControl*, NuRect>>& out) {
    for (int32_t i = 0; i < control.GetChildCount(); ++i) {
        NuControl* child = control.GetChild(i);
        if (!child->IsVisible() || child->GetEffectiveWidth() <= 0 || child->GetEffectiveHeight() <= 0)
            continue;
        const NuPoint o = child->GetWindowOffset();
        out.push_back({child, NuRect{o.x, o.y, o.x + child->GetEffectiveWidth() - 1,
                                     o.y + child->GetEffectiveHeight() - 1}});
        if (!child->IsCollapsed())
            CollectShown(*child, out);
    }
}

// The tallest run of window rows below the caption that no control of the
// page's column (left of the header column) covers.
int32_t LargestEmptyBand(NuControl& editor, int32_t columnLeft) {
    std::vector<std::pair<NuControl*, NuRect>> shown;
    CollectShown(editor, shown);
    std::vector<bool> covered(static_cast<size_t>(editor.GetHeight()), false);
    for (const auto& entry : shown) {
        const NuRect& r = entry.second;
        // What a user sees: the leaves, and the viewer's plot (its own
        // drawing); a panel's or container's empty area is no content.
        NuControl& c = *entry.first;
        const bool drawn = c.GetChildCount() == 0 || dynamic_cast<NuProductViewer*>(&c) != nullptr;
        if (r.left >= columnLeft || (!drawn && c.GetCaptionType() == 0))
            continue;
        // Of a captioned panel, its caption band.
        const int32_t bottom = drawn ? r.bottom : r.top + c.GetLayoutArea().top;
        for (int32_t y = std::max(r.top, 0); y <= std::min(bottom, editor.GetHeight() - 1); ++y)
            covered[static_cast<size_t>(y)] = true;
    }
    const NuRect area = editor.GetLayoutArea();
    int32_t largest = 0;
    int32_t run = 0;
    for (int32_t y = area.top; y <= area.bottom; ++y) {
        run = covered[static_cast<size_t>(y)] ? 0 : run + 1;
        largest = std::max(largest, run);
    }
    return largest;
}

// A rectangle in the window's client coordinates, right and bottom inclusive.
NuRect InWindow(NuControl& control) {
    const NuPoint o = control.GetWindowOffset();
    return NuRect{o.x, o.y, o.x + control.GetWidth() - 1, o.y + control.GetHeight() - 1};
}

bool Inside(const NuRect& inner, const NuRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string Text(const NuString& s) { return NuToStdString(s); }

int32_t Channel(uint32_t pixel, int32_t shift) { return static_cast<int32_t>((pixel >> shift) & 0xFF); }

// Whether two colours differ by at most `tolerance` in every channel.
bool Near(uint32_t a, uint32_t b, int32_t tolerance) {
    for (int32_t shift : {0, 8, 16})
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance)
            return false;
    return true;
}

// Where a 10 x 10 square of a fill colour sits inside an area of a painted
// bitmap, pixel for pixel: a one-pixel border of one white and 8 x 8 of
// one fill. The button's content is drawn through its state colour, so
// the painted fill may lie a few steps below the square's own.
std::vector<NuPoint> FindSquares(const NuBitmap& bitmap, const NuRect& area, uint32_t fill) {
    constexpr int32_t kStateTolerance = 6;
    std::vector<NuPoint> found;
    for (int32_t y = area.top; y + 9 <= area.bottom && y + 9 < bitmap.GetHeight(); ++y)
        for (int32_t x = area.left; x + 9 <= area.right && x + 9 < bitmap.GetWidth(); ++x) {
            const uint32_t border = bitmap.GetRow(y)[x];
            const uint32_t inner = bitmap.GetRow(y + 1)[x + 1];
            if (!Near(border, 0xFFFFFFFFu, kStateTolerance) || !Near(inner, fill, kStateTolerance))
                continue;
            bool same = true;
            for (int32_t dy = 0; dy < 10 && same; ++dy)
                for (int32_t dx = 0; dx < 10 && same; ++dx) {
                    const bool edge = dx == 0 || dy == 0 || dx == 9 || dy == 9;
                    same = bitmap.GetRow(y + dy)[x + dx] == (edge ? border : inner);
                }
            if (same)
                found.push_back(NuPoint{x, y});
        }
    return found;
}

class EditorLayoutTest : public ::testing::Test {
protected:
    EditorLayoutTest() { NuInstallProductEditor(true); }
    ~EditorLayoutTest() override {
        Close();
        NuInstallProductEditor(false);
        NuTestEdition() = savedEdition_;
    }

    // The editor of the edition, opened in the host's frame as a host opens
    // it: created, prepared at its default size, parented and shown.
    void Open(const EditionCase& edition) {
        Close();
        NuTestEdition() = edition.edition;
        plugin_ = std::make_unique<NuKorvellAudioEffectPlugin>(edition.edition);
        plugin_->InitializeEdition(NuString(edition.name), &edition == &kFull ? &FullInterface : &ReducedInterface);
        plugin_->SetSampleRate(48000.0);
        plugin_->SetChannelCounts(2, 2);
        plugin_->InitProcessing();
        plugin_->SetHostAdapter(&host_);
        // What getSize and getRect answer before the host makes its window.
        ASSERT_TRUE(plugin_->CreateEditor());
        plugin_->PrepareEditor();
        told_ = NuSize{plugin_->GetEditorWindow()->GetWidth(), plugin_->GetEditorWindow()->GetHeight()};
        window_ = plugin_->GetEditorWindow();
        window_->SetParentHandle(frame_, 0);
        plugin_->SetEditorOpen(true);
        window_->Open();
        Pump();
        NuControl* page = NuFindControlDeep(*plugin_->GetEditor(), "UserControls");
        ASSERT_NE(page, nullptr);
        page_ = page;
        viewer_ = NuFindProductViewer(*page);
        ASSERT_NE(viewer_, nullptr);
    }
    void Close() {
        if (plugin_ == nullptr)
            return;
        plugin_->SetEditorOpen(false);
        if (window_ != nullptr)
            window_->Hide();
        plugin_->DestroyEditor();
        Pump();
        plugin_.reset();
        window_ = nullptr;
        viewer_ = nullptr;
        page_ = nullptr;
    }
    void Pump() {
        NuQueuedMessage message;
        while (system_->Peek(message))
            system_->Dispatch(message);
        NuGetEventProcessor().ExecuteEvents();
    }
    // The whole window painted; what the screen shows of it.
    const NuBitmap& Paint() {
        system_->PaintWindow(*window_, NuRect{0, 0, window_->GetWidth(), window_->GetHeight()});
        const NuBitmap* screen = system_->GetScreenSnapshot(*window_);
        if (screen == nullptr)
            throw std::runtime_error("no screen snapshot");
        return *screen;
    }
    NuControl& Editor() { return *plugin_->GetEditor(); }

    NuEditorHostScope scope_{1200, 1100};
    NuWindowSystemHeadless* system_ = scope_.system;
    void* frame_ = scope_.frame;
    QuietHost host_;
    NuSize told_{0, 0};
    NuEdition savedEdition_ = NuTestEdition();
    std::unique_ptr<NuKorvellAudioEffectPlugin> plugin_;
    NuWindow* window_ = nullptr;
    NuControl* page_ = nullptr;
    NuProductViewer* viewer_ = nullptr;
};

bool Same(const NuRect& a, const NuRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

::testing::AssertionResult RectIs(const char* what, const NuRect& actual, const NuRect& expected) {
    if (Same(actual, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " is {" << actual.left << ", " << actual.top << ", "
                                         << actual.right << ", " << actual.bottom << "}, expected {" << expected.left
                                         << ", " << expected.top << ", " << expected.right << ", " << expected.bottom
                                         << "}";
}

// The laid-out rectangles of one edition, measured in the default style.
struct Measured {
    const EditionCase* edition;
    NuSize editor;
    NuRect viewer;
    NuRect panel;
    NuRect large[4];
};

const Measured kMeasured[] = {
    {&kFull, {814, 703}, {0, 20, 761, 372}, {0, 377, 761, 451},
     {{0, 393, 186, 450}, {191, 393, 377, 450}, {382, 393, 568, 450}, {573, 393, 759, 450}}},
    {&kReduced, {814, 616}, {0, 20, 761, 372}, {0, 377, 761, 451},
     {{0, 393, 186, 450}, {191, 393, 377, 450}, {382, 393, 568, 450}, {573, 393, 759, 450}}},
};

TEST_F(EditorLayoutTest, TheWholeEditorLaysOutAsTheHostOpensIt) {
    for (const Measured& m : kMeasured) {
        SCOPED_TRACE(m.edition->name);
        Open(*m.edition);
        // The layer's minimum client size floors the area beside and below
        // the side layouts, so the editor is as large as its layout.
        EXPECT_EQ(Editor().GetWidth(), m.editor.width);
        EXPECT_EQ(Editor().GetHeight(), m.editor.height);
        EXPECT_GE(Editor().GetWidth(), m.edition == &kFull ? 800 : 650);

        const NuRect viewer = InWindow(*viewer_);
        EXPECT_TRUE(RectIs("the viewer", viewer, m.viewer));
        EXPECT_GE(viewer_->GetWidth(), 360);
        EXPECT_GE(viewer_->GetHeight(), 300);
        EXPECT_TRUE(Inside(viewer, InWindow(*page_)));

        // The top row, left to right inside the viewer's top edge.
        const NuAnalyserToolbar& t = viewer_->GetToolbar();
        NuControl* row[] = {viewer_->GetAreasButton(), viewer_->GetAutoListenButton(), t.analyzer, t.fill,
                            t.sonogram, t.settings, t.pause, t.normalize, t.reset, t.copy, t.paste};
        const char* const ids[] = {"Areas", "AutoListen", "Analyzer", "Fill", "Sonogram", "Settings",
                                   "Pause", "Normalize", "Reset", "Copy", "Paste"};
        int32_t previousRight = viewer.left - 1;
        for (size_t i = 0; i < std::size(row); ++i) {
            ASSERT_NE(row[i], nullptr) << ids[i];
            EXPECT_EQ(Text(row[i]->GetID()), ids[i]);
            const NuRect r = InWindow(*row[i]);
            EXPECT_GT(r.left, previousRight) << ids[i];
            EXPECT_EQ(r.top, viewer.top) << ids[i];
            EXPECT_TRUE(Inside(r, viewer)) << ids[i];
            EXPECT_GE(r.bottom - r.top + 1, 20) << ids[i];
            previousRight = r.right;
        }
        // The plot lies below the row.
        EXPECT_GT(viewer_->GetGraphRect().top + viewer.top, InWindow(*row[0]).bottom);

        // The framed panel below the viewer, its caption's "Settings" shown.
        const NuAutoEqualizerButtons& b = viewer_->GetPanelButtons();
        const NuRect panel = InWindow(*b.panel);
        EXPECT_TRUE(RectIs("the panel", panel, m.panel));
        EXPECT_GT(panel.top, viewer.bottom);
        EXPECT_EQ(Text(b.panel->GetCaption()), "Automatic equalizer");
        EXPECT_EQ(b.panel->GetCaptionType(), 1);
        ASSERT_NE(b.settings->GetShownBy(), nullptr);
        EXPECT_EQ(Text(b.settings->GetID()), "settings");
        const NuRect settings = InWindow(*b.settings->GetShownBy());
        EXPECT_TRUE(Inside(settings, panel));
        EXPECT_LT(settings.bottom, m.large[0].top);

        // One row of four large buttons, at least 40 high.
        NuControl* large[] = {b.analyseSource, b.analyseTarget, b.equalize, b.separate};
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const NuRect r = InWindow(*large[i]);
            EXPECT_TRUE(RectIs("a large button", r, m.large[i]));
            EXPECT_TRUE(Inside(r, panel));
            EXPECT_GE(r.bottom - r.top + 1, 40);
        }
        // Inside "Analyse source": File above Draw at the right, Load above
        // Save beside them.
        const NuRect source = InWindow(*b.analyseSource);
        const NuRect file = InWindow(*b.file);
        const NuRect draw = InWindow(*b.draw);
        const NuRect load = InWindow(*b.load);
        const NuRect save = InWindow(*b.save);
        for (const NuRect& r : {file, draw, load, save})
            EXPECT_TRUE(Inside(r, source));
        EXPECT_EQ(file.left, draw.left);
        EXPECT_LT(file.bottom, draw.top);
        EXPECT_EQ(load.left, save.left);
        EXPECT_LT(load.bottom, save.top);
        EXPECT_LT(load.right, file.left);
        const std::pair<NuButton*, const char*> subButtons[] = {
            {b.file, "File"}, {b.draw, "Draw"}, {b.load, "Load"}, {b.save, "Save"}};
        for (const auto& sub : subButtons) {
            NuContentDataRef content;
            sub.first->GetContent(content);
            ASSERT_FALSE(content.IsNull());
            EXPECT_EQ(Text(content->GetText()), sub.second);
            EXPECT_EQ(sub.first->GetParent(), b.analyseSource) << sub.second;
        }
    }
}

// The size the host is told before attaching is the laid-out editor, every
// control lies inside it, and the closed Bands panel leaves no empty band.
TEST_F(EditorLayoutTest, TheHostGetsTheToldSizeWholeAndWithoutAnEmptyBand) {
    for (const Measured& m : kMeasured) {
        SCOPED_TRACE(m.edition->name);
        Open(*m.edition);
        EXPECT_EQ(told_.width, Editor().GetWidth());
        EXPECT_EQ(told_.height, Editor().GetHeight());
        EXPECT_LE(told_.width, 880);
        EXPECT_LE(told_.height, m.edition == &kFull ? 710 : 620);
        std::vector<std::pair<NuControl*, NuRect>> shown;
        CollectShown(Editor(), shown);
        const NuRect whole{0, 0, told_.width - 1, told_.height - 1};
        for (const auto& entry : shown)
            EXPECT_TRUE(Inside(entry.second, whole)) << Text(entry.first->GetIDPath(200));
        // The header column is the editor's own "container".
        NuControl* column = nullptr;
        for (int32_t i = 0; i < Editor().GetChildCount(); ++i)
            if (Text(Editor().GetChild(i)->GetID()) == "container")
                column = Editor().GetChild(i);
        ASSERT_NE(column, nullptr);
        EXPECT_LE(LargestEmptyBand(Editor(), InWindow(*column).left), 16);
    }
}

// Every shown control lies inside the editor's window.
::testing::AssertionResult EveryControlInside(NuControl& editor) {
    std::vector<std::pair<NuControl*, NuRect>> shown;
    CollectShown(editor, shown);
    const NuRect whole{0, 0, editor.GetWidth() - 1, editor.GetHeight() - 1};
    for (const auto& entry : shown)
        if (!Inside(entry.second, whole))
            return ::testing::AssertionFailure()
                   << Text(entry.first->GetIDPath(200)) << " at {" << entry.second.left << ", " << entry.second.top
                   << ", " << entry.second.right << ", " << entry.second.bottom << "} is outside the editor's "
                   << editor.GetWidth() << " x " << editor.GetHeight();
    return ::testing::AssertionSuccess();
}

// The multiparameter row is shown whole inside the editor, as high as it
// measures (a hidden or flattened row is no row).
::testing::AssertionResult MultiParameterRowShown(NuControl& editor, NuControl& row) {
    const NuPoint o = row.GetWindowOffset();
    const NuRect r{o.x, o.y, o.x + row.GetEffectiveWidth() - 1, o.y + row.GetEffectiveHeight() - 1};
    const int32_t height = r.bottom - r.top + 1;
    if (!row.IsShown())
        return ::testing::AssertionFailure() << "the multiparameter row is not shown";
    if (row.GetMinimalHeight() < editor.ScaleY(16) || height < row.GetMinimalHeight())
        return ::testing::AssertionFailure() << "the multiparameter row is " << height << " high, it measures "
                                             << row.GetMinimalHeight();
    if (r.top < 0 || r.bottom > editor.GetHeight() - 1)
        return ::testing::AssertionFailure() << "the multiparameter row {" << r.top << " to " << r.bottom
                                             << "} is outside the editor's height " << editor.GetHeight();
    return ::testing::AssertionSuccess();
}

// The host's resizing is followed both ways down to the minimum with every
// control inside; opening the Bands table asks the host once for its
// height, and where the host refuses, the viewer gives it; the
// multiparameter row and every control stay inside either way.
TEST_F(EditorLayoutTest, TheEditorFollowsTheHostAndOpensTheTableInsideIt) {
    Open(kFull);
    NuAudioPlugin& plugin = *plugin_;
    NuControl* multi = NuFindControlDeep(Editor(), "MultiParameters");
    ASSERT_NE(multi, nullptr);
    EXPECT_TRUE(MultiParameterRowShown(Editor(), *multi));
    const NuSize minimal{Editor().GetMinimalWidth(), Editor().GetMinimalHeight()};
    for (const NuSize& size : {NuSize{1100, 950}, NuSize{900, 720}, NuSize{1200, 1000}, NuSize{10, 10},
                               NuSize{0, -5}}) {
        plugin.ResizeEditorForHost(size.width, size.height);
        Pump();
        EXPECT_EQ(Editor().GetWidth(), std::max(size.width, minimal.width)) << size.width;
        EXPECT_EQ(Editor().GetHeight(), std::max(size.height, minimal.height)) << size.height;
        EXPECT_TRUE(EveryControlInside(Editor())) << size.width << " x " << size.height;
        EXPECT_TRUE(MultiParameterRowShown(Editor(), *multi)) << size.width << " x " << size.height;
    }
    NuBandsPanel* bands = viewer_->GetBandsPanel();
    const int32_t viewerClosed = viewer_->GetHeight();
    auto multiInside = [&] { return MultiParameterRowShown(Editor(), *multi); };

    // A host that agrees grows the window; the viewer keeps its height.
    host_.resizes = true;
    bands->SetCollapsed(false);
    Pump();
    EXPECT_EQ(host_.asked, 1);
    EXPECT_TRUE(EveryControlInside(Editor()));
    EXPECT_GT(Editor().GetHeight(), minimal.height);
    EXPECT_EQ(viewer_->GetHeight(), viewerClosed);
    EXPECT_TRUE(multiInside());
    NuControl* last = viewer_->GetBandTable().GetEnableButton(viewer_->GetBandTable().GetRowCount() - 1);
    EXPECT_LE(InWindow(*last).bottom, InWindow(*bands).bottom) << "the last row is cut";
    bands->SetCollapsed(true);
    Pump();
    EXPECT_GT(viewer_->GetHeight(), viewerClosed) << "closing gives the height to the viewer";

    // A host that refuses: the window keeps its size, the viewer gives up
    // height down to its minimum.
    host_.resizes = false;
    plugin.ResizeEditorForHost(minimal.width, minimal.height + 150);
    Pump();
    const NuSize before{Editor().GetWidth(), Editor().GetHeight()};
    const int asked = host_.asked;
    bands->SetCollapsed(false);
    Pump();
    EXPECT_EQ(host_.asked, asked + 1) << "the refusing host is asked once";
    EXPECT_TRUE(EveryControlInside(Editor()));
    EXPECT_EQ(Editor().GetWidth(), before.width);
    EXPECT_EQ(Editor().GetHeight(), before.height);
    EXPECT_EQ(viewer_->GetHeight(), viewer_->GetMinimalHeight());
    EXPECT_GT(InWindow(*bands).bottom - InWindow(*bands).top, 150);
    EXPECT_TRUE(multiInside());
}

// The large buttons' content gets the width it measures, so no text wraps
// inside a word ("Analyse" beside the four sub-buttons).
TEST_F(EditorLayoutTest, TheLargeButtonsContentsFitBesideTheirSubButtons) {
    // The content rectangle is protected; a member pointer taken through a
    // derived class reads it from any button.
    struct ContentRect : NuButton {
        static NuRect Of(NuButton& button) { return (button.*(&ContentRect::GetContentRect))(); }
    };
    for (const EditionCase* edition : {&kFull, &kReduced}) {
        SCOPED_TRACE(edition->name);
        Open(*edition);
        const NuAutoEqualizerButtons& b = viewer_->GetPanelButtons();
        for (NuButton* button : {static_cast<NuButton*>(b.analyseSource), static_cast<NuButton*>(b.analyseTarget),
                                 b.equalize, b.separate}) {
            NuContentDataRef content;
            button->GetContent(content);
            NuMeasuringDrawer measuring(*button);
            ASSERT_NE(measuring.Get(), nullptr);
            int32_t width = 0;
            int32_t height = 0;
            measuring.Get()->MeasureContent(*content, content, width, height);
            const NuRect r = ContentRect::Of(*button);
            EXPECT_GE(r.right - r.left + 1, width) << Text(button->GetID());
        }
    }
}

TEST_F(EditorLayoutTest, TheSquaresArePaintedPixelForPixelInTheLargeButtons) {
    const NuProductSquares& squares = NuProductColorSquares();
    ASSERT_EQ(squares.target.GetRow(3)[3], 0xFF0040ACu);
    for (const EditionCase* edition : {&kFull, &kReduced}) {
        SCOPED_TRACE(edition->name);
        Open(*edition);
        const NuBitmap& screen = Paint();
        const NuAutoEqualizerButtons& b = viewer_->GetPanelButtons();
        struct Case {
            NuControl* button;
            size_t targets;
            size_t sources;
        };
        const Case cases[] = {{b.analyseSource, 0, 1}, {b.analyseTarget, 1, 0}, {b.equalize, 1, 1}, {b.separate, 1, 1}};
        for (const Case& c : cases) {
            SCOPED_TRACE(Text(c.button->GetID()));
            const NuRect r = InWindow(*c.button);
            EXPECT_EQ(FindSquares(screen, r, 0xFF0040ACu).size(), c.targets);
            EXPECT_EQ(FindSquares(screen, r, 0xFFAC4000u).size(), c.sources);
        }
        // In "Equalize" the target square comes first.
        const std::vector<NuPoint> target = FindSquares(screen, InWindow(*b.equalize), 0xFF0040ACu);
        const std::vector<NuPoint> source = FindSquares(screen, InWindow(*b.equalize), 0xFFAC4000u);
        ASSERT_EQ(target.size(), 1u);
        ASSERT_EQ(source.size(), 1u);
        EXPECT_LT(target[0].x, source[0].x);
        EXPECT_EQ(target[0].y, source[0].y);
        // The page's content carries the analyser square; the layer shows
        // it nowhere in the window.
        const NuContentData* content = viewer_->GetPageContent().Get();
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->GetImage(),
                  reinterpret_cast<uint64_t>(static_cast<const NuBaseBitmap*>(&squares.analyser)));
    }
}

// A host that sizes the editor below its minimum gets the minimum layout;
// a wider one widens the viewer and the panel.
TEST_F(EditorLayoutTest, AHostSizeBelowTheMinimumGivesTheMinimumLayout) {
    for (const Measured& m : kMeasured) {
        SCOPED_TRACE(m.edition->name);
        Open(*m.edition);
        const NuAutoEqualizerButtons& b = viewer_->GetPanelButtons();
        Editor().Resize(m.editor.width + 100, m.editor.height);
        Pump();
        EXPECT_EQ(Editor().GetWidth(), m.editor.width + 100);
        EXPECT_EQ(viewer_->GetWidth(), m.viewer.right - m.viewer.left + 1 + 100);
        EXPECT_EQ(b.panel->GetWidth(), m.panel.right - m.panel.left + 1 + 100);
        for (const NuSize& small : {NuSize{200, 150}, NuSize{1, 1}, NuSize{m.editor.width - 1, m.editor.height - 1}}) {
            Editor().Resize(small.width, small.height);
            Pump();
            EXPECT_EQ(Editor().GetWidth(), m.editor.width);
            EXPECT_EQ(Editor().GetHeight(), m.editor.height);
            EXPECT_TRUE(RectIs("the viewer", InWindow(*viewer_), m.viewer));
            EXPECT_TRUE(RectIs("the panel", InWindow(*b.panel), m.panel));
            EXPECT_TRUE(RectIs("Analyse source", InWindow(*b.analyseSource), m.large[0]));
        }
    }
}

// Opening "Bands" re-fits the page into the room kept below it (the 6-band
// editions keep less than the open page needs and grow while it is open,
// the full ones a little at most);
// closing it again gives back the layout the editor opened with.
TEST_F(EditorLayoutTest, TheBandsPanelOpensIntoTheRoomBelowThePageAndClosesBack) {
    for (const Measured& m : kMeasured) {
        SCOPED_TRACE(m.edition->name);
        Open(*m.edition);
        NuBandsPanel* bands = viewer_->GetBandsPanel();
        ASSERT_NE(bands, nullptr);
        for (int32_t round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            bands->SetCollapsed(false);
            Pump();
            // The room below takes the open panel: the window grows, if at
            // all, by less than a table row (the full linear-phase page, with
            // the multiparameters under the host parameters, lacks a few
            // pixels).
            EXPECT_GE(Editor().GetHeight(), m.editor.height);
            if (m.edition == &kFull) {
                EXPECT_LE(Editor().GetHeight() - m.editor.height, Editor().ScaleY(32));
            }
            EXPECT_EQ(Editor().GetWidth(), m.editor.width);
            EXPECT_GE(viewer_->GetHeight(), viewer_->GetMinimalHeight());
            EXPECT_GT(InWindow(*bands).top, InWindow(*viewer_->GetPanelButtons().panel).bottom);
            bands->SetCollapsed(true);
            Pump();
            EXPECT_EQ(Editor().GetWidth(), m.editor.width);
            EXPECT_EQ(Editor().GetHeight(), m.editor.height);
            EXPECT_TRUE(RectIs("the viewer", InWindow(*viewer_), m.viewer));
            EXPECT_TRUE(RectIs("the panel", InWindow(*viewer_->GetPanelButtons().panel), m.panel));
        }
    }
}

// The editor's timer drives the product's periodic update: each tick
// invalidates the spectrum viewer and nothing else.
TEST_F(EditorLayoutTest, EachTimerTickRepaintsOnlyTheViewer) {
    for (const EditionCase* edition : {&kFull, &kReduced}) {
        SCOPED_TRACE(edition->name);
        Open(*edition);
        const NuRect viewer = InWindow(*viewer_);
        std::vector<NuRect> paints;
        for (int32_t tick = 0; tick < 20; ++tick) {
            system_->AdvanceClock(50);
            NuQueuedMessage message;
            while (system_->Peek(message)) {
                if (message.message == kNuMessagePaint)
                    paints.push_back(system_->GetUpdateRegion(*window_));
                system_->Dispatch(message);
            }
            NuGetEventProcessor().ExecuteEvents();
        }
        EXPECT_EQ(paints.size(), 20u);
        for (const NuRect& r : paints)
            EXPECT_TRUE(RectIs("a tick's paint", r, viewer));
    }
}

}  // namespace
