// The graph editor's geometry, view, painting, state and input.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/event_processor.h"
#include "io/xml_item.h"
#include "tests/ui/graphs/graph_editor_fixture.h"
#include "ui/controls/zoomer.h"
#include "ui/graphs/axis_renderer.h"
#include "ui/text/text_layout.h"
#include "ui/window/window_system.h"

using namespace nu_graphs_test;

namespace {

// Records what the editor passes on; handles what it is told to.
class RecordingGraph : public NuGraph {
public:
    // Records the event before it answers, so a test also sees the events that this graph
    // declines.
    bool ProcessEvent(NuGraphEditor&, const NuSystemEvent& event) override {
        events.push_back(event);
        return handles;
    }
    void LoadState(const NuXMLItem& element) override { loaded.push_back(element.GetName()); }
    // Writes one known attribute, by which a test can tell that the saved child was filled in by
    // this graph.
    bool SaveState(NuXMLItem& element) override {
        element.SetAttribute(NuString("v"), NuString("1"));
        return true;
    }
    void Paint(NuGraphEditor&, NuDrawer&) override { ++paints; }

    std::vector<NuSystemEvent> events;
    std::vector<NuString> loaded;
    bool handles = false;
    int paints = 0;
};

constexpr uint8_t kAlt = NuSystemEvent::kAlt;
constexpr uint8_t kCtrl = NuSystemEvent::kControl;

// The page size is the visible part of the whole range: 1.0 shows everything, 0.5 half of it.
double PageX(Editor& e) { return e.editor.GetZoomerX()->GetPageSize(); }
double PageY(Editor& e) { return e.editor.GetZoomerY()->GetPageSize(); }

}  // namespace

// Labels widen the margin on their own side only: 41 instead of 5 at the left or right, and 17
// instead of 5 below. The sizes are built on these margins, so they change with the label options.
TEST(GraphEditorGeometry, MarginsAndSizesFollowTheLabels) {
    Editor e;
    const NuRect m = e.editor.GetMargins();
    EXPECT_EQ((std::vector<int32_t>{m.left, m.top, m.right, m.bottom}), (std::vector<int32_t>{41, 5, 5, 17}));
    int32_t w = 0, h = 0;
    // The minimum is the margins plus 60 by 30: 41 + 5 + 60 = 106 and 5 + 17 + 30 = 52. Without
    // labels it shrinks to 5 + 5 + 60 = 70 by 5 + 5 + 30 = 40.
    e.editor.GetMinimalSize(w, h);
    EXPECT_EQ(w, 106);
    EXPECT_EQ(h, 52);
    // With no size set, the preferred size also adds to the margins: 46 + 156 = 202 and 22 + 126 =
    // 148. A size that was set is returned as it is.
    e.editor.GetPreferredSize(w, h);
    EXPECT_EQ(w, 202);
    EXPECT_EQ(h, 148);
    e.editor.SetPreferredSize(300, 200);
    e.editor.GetPreferredSize(w, h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    e.editor.SetPreferredSize(0, 0);

    NuGraphEditor::Options& o = e.editor.GetOptions();
    o.showXLabels = o.showYLabels = o.showY2Labels = false;
    const NuRect none = e.editor.GetMargins();
    EXPECT_EQ((std::vector<int32_t>{none.left, none.top, none.right, none.bottom}),
              (std::vector<int32_t>{5, 5, 5, 5}));
    e.editor.GetMinimalSize(w, h);
    EXPECT_EQ(w, 70);
    EXPECT_EQ(h, 40);
    o.showY2Labels = true;
    EXPECT_EQ(e.editor.GetMargins().right, 41);

    // The plotting area is what the margins leave.
    e.Resize(400, 200);
    // Right and bottom belong to the area: 400 - 1 - 41 = 358 and 200 - 1 - 5 = 194. Its width is
    // therefore right - left + 1.
    const NuRect r = e.editor.GetGraphRect();
    EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}), (std::vector<int32_t>{5, 5, 358, 194}));
    // The frame lies one pixel outside the plotting area on each side.
    const NuRect f = e.editor.GetFrameRect();
    EXPECT_EQ((std::vector<int32_t>{f.left, f.top, f.right, f.bottom}), (std::vector<int32_t>{4, 4, 359, 195}));
}

// The Y view is derived as start = 1 - position - page, because the zoomer counts from the top and
// the view from the bottom. Position 0.25 with page 0.5 gives 0.25 to 0.75 either way, so the
// later cases use positions that tell the two directions apart.
TEST(GraphEditorGeometry, TheYZoomerRunsTopDownAndTheViewBottomUp) {
    Editor e;
    e.editor.GetZoomerY()->SetRange(0.0, 1.0, 0.25, 0.5, false);
    // SetRange is called with false as its last argument, and the Y view is read only after
    // OnZoomChange has carried the new position over.
    e.editor.OnZoomChange();
    EXPECT_DOUBLE_EQ(e.editor.GetViewStartY(), 0.25);
    EXPECT_DOUBLE_EQ(e.editor.GetViewEndY(), 0.75);
    e.editor.GetZoomerY()->SetRange(0.0, 1.0, 0.0, 0.5, false);
    e.editor.OnZoomChange();
    EXPECT_DOUBLE_EQ(e.editor.GetViewEndY(), 1.0) << "position 0 shows the top";
    // 1 - 0.8 - 0.2 rounds below zero; the view must not leave 0..1.
    e.editor.GetZoomerY()->SetRange(0.0, 1.0, 5.1, 0.2, false);
    // The position 5.1 is outside the range and is pulled back to 0.8, the last one that fits a
    // page of 0.2.
    e.editor.OnZoomChange();
    // The comparison is exact, because a tolerance would let a start just below zero pass.
    EXPECT_EQ(e.editor.GetViewStartY(), 0.0) << "a window at the end shows the bottom";
    EXPECT_NEAR(e.editor.GetViewEndY(), 0.2, 1e-12);
    // The X zoomer writes its view itself.
    e.editor.GetZoomerX()->SetRange(0.0, 1.0, 0.2, 0.3, false);
    // No OnZoomChange comes before these reads. Position 0.2 and page 0.3 give 0.2 to 0.5 without
    // any reversal.
    EXPECT_DOUBLE_EQ(e.editor.GetViewStartX(), 0.2);
    EXPECT_DOUBLE_EQ(e.editor.GetViewEndX(), 0.5);
}

// PlaceLabel takes an anchor and a text size and returns a rectangle with inclusive edges. It goes
// 20 pixels to the right of the anchor and is centred on it vertically, unless that would leave
// the area.
TEST(GraphEditorGeometry, LabelsGoBesideTheAnchorInsideTheArea) {
    Editor e;  // plotting area 41, 5, 394, 182
    // Anchor 100 with width 30 gives 120 to 149. Anchor 370 would reach 419, past 394, so the
    // label ends at 370 - 20 = 350, and it is 32 pixels wide there. Anchor 10 is first raised to
    // the left edge 41, which gives 61. A top of 2 - 5 = -3 becomes 6, one pixel inside the area.
    struct Case {
        int32_t x, y, w, h;
        NuRect expected;
    } cases[] = {
        {100, 100, 30, 10, {120, 95, 149, 104}},
        {370, 100, 30, 10, {319, 95, 350, 104}},  // near the right edge: left of the anchor
        {10, 2, 30, 10, {61, 6, 90, 15}},         // left of the area, above it
        {100, 180, 30, 10, {120, 170, 149, 181}}, // at the bottom: two pixels taller
    };
    for (const Case& c : cases) {
        const NuRect r = e.editor.PlaceLabel(c.x, c.y, c.w, c.h);
        EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<int32_t>{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
            << c.x << "," << c.y;
    }
    EXPECT_EQ(e.editor.PlaceLabel(370, 100, 30, 10).right, 350) << "20 pixels left of the anchor";
}

// Separates major from minor grid lines by their alpha, since the drawer records both in the same
// list, and then looks at the label positions.
TEST(GraphEditorPainting, DefaultGridAndLabelsOfA120PixelArea) {
    Editor e(166, 100);  // 120 pixels wide
    const NuRect r = e.editor.GetGraphRect();
    ASSERT_EQ(r.right - r.left + 1, 120);
    e.Paint();
    std::vector<double> majors, minors;
    const NuColor style = e.drawer.style;
    for (const RecordedLine& l : e.drawer.Vertical()) {
        // This line stands on the left edge of the area, and would otherwise be counted as a grid
        // line.
        if (l.x0 == r.left)
            continue;  // the Y axis line
        (l.color.alpha == ((style.alpha + 1) * 120 >> 8) ? majors : minors).push_back(l.x0 - r.left);
    }
    // Three major lines leave twelve minor ones.
    EXPECT_EQ(majors.size() + minors.size(), 15u);
    // The positions are relative to the left edge and a quarter of the 120 pixels apart; both ends
    // are left out.
    EXPECT_EQ(majors, (std::vector<double>{30, 60, 90}));
    // First, last and one middle label at L + 60.
    std::vector<int32_t> centres;
    for (const RecordedText& t : e.drawer.texts)
        if ((t.flags & 3) == kNuTextCentre && t.rect.top > r.bottom)
            centres.push_back((t.rect.left + t.rect.right) / 2);
    // Only the middle label is centred on its position. Labels at the ends have another alignment,
    // so the filter on the lowest two flag bits drops them.
    EXPECT_EQ(centres, (std::vector<int32_t>{r.left + 60}));
    EXPECT_TRUE(e.editor.GetGridPositionsX().empty()) << "the default path records nothing";

    // Narrower than the label spacing: no middle labels, no vertical grid.
    Editor narrow(100, 100);
    // The margins take 46 of the 100 pixels, which leaves 54 for the area.
    narrow.Paint();
    int vertical = 0;
    for (const RecordedLine& l : narrow.drawer.Vertical())
        vertical += l.x0 != narrow.editor.GetGraphRect().left;
    EXPECT_EQ(vertical, 0);
}

// The axis has two sources of labels. At full view the renderer supplies them and its lines are
// recorded for snapping; far in, evenly spaced value texts take over and the recorded positions
// are emptied. Going back must restore the first state exactly.
TEST(GraphEditorPainting, ZoomingFarInReplacesTheRenderersLabels) {
    Editor e(400, 200);
    NuAxisRendererPercents percents;
    percents.BuildLabels(0, 100, 20);
    e.editor.xRenderer = &percents;
    // The texts below the area.
    auto xTexts = [&e] {
        std::vector<NuString> texts;
        for (const RecordedText& t : e.drawer.texts)
            if (t.rect.top > e.editor.GetGraphRect().bottom)
                texts.push_back(t.text);
        return texts;
    };
    e.Paint();
    EXPECT_FALSE(e.editor.GetGridPositionsX().empty()) << "renderer lines are recorded";
    const std::vector<NuString> renderer = xTexts();
    ASSERT_FALSE(renderer.empty());
    EXPECT_EQ(renderer.front(), NuString("0%"));
    // A page of 0.1 around the centre 0.5 shows 0.45 to 0.55, the two values expected below.
    e.editor.GetZoomerX()->SetZoom(0.1, false);
    e.editor.OnZoomChange();
    e.Paint();
    EXPECT_TRUE(e.editor.GetGridPositionsX().empty());
    const std::vector<NuString> values = xTexts();
    ASSERT_GE(values.size(), 3u) << "evenly spaced value labels";
    // The texts of both ends are drawn before the ones between them, so they come first in the
    // list.
    EXPECT_EQ(values[0], NuString("45.0%"));
    EXPECT_EQ(values[1], NuString("55.0%"));
    e.editor.GetZoomerX()->SetZoom(1.0, false);
    e.editor.OnZoomChange();
    e.Paint();
    EXPECT_FALSE(e.editor.GetGridPositionsX().empty());
    // The texts must match one by one; anything left over from the zoomed paint would show here.
    EXPECT_EQ(xTexts(), renderer);
}

// Snapping picks the nearest of the recorded grid positions and the ends 0 and 1. An axis without
// recorded positions returns its value unchanged.
TEST(GraphEditorPainting, SnappingUsesTheLastPaintsGrid) {
    Editor e(400, 200);
    EXPECT_DOUBLE_EQ(e.editor.SnapX(0.37), 0.37) << "no grid yet";
    // The positions need not be sorted, and only X gets any. 0.1 goes to 0.0 because the end is
    // 0.1 away and 0.25 is 0.15 away.
    e.editor.SetGridPositions({0.5, 0.25}, {});
    EXPECT_DOUBLE_EQ(e.editor.SnapX(0.1), 0.0);
    EXPECT_DOUBLE_EQ(e.editor.SnapX(0.9), 1.0);
    EXPECT_DOUBLE_EQ(e.editor.SnapX(0.3), 0.25);
    // The Y list is empty, so 0.3 stays as it is even though X has a grid.
    EXPECT_DOUBLE_EQ(e.editor.SnapY(0.3), 0.3);
    NuAxisRendererPercents percents;
    percents.BuildLabels(0, 100, 50);
    e.editor.xRenderer = &percents;
    // Two subdivisions mean two parts for each label interval, so one extra line between
    // neighbouring labels.
    e.editor.xGridSubdivisions = 2;
    // Painting replaces the positions set by hand above with those of the renderer.
    e.Paint();
    // Labels 0, 50, 100 with one subdivision each: 0.25, 0.5, 0.75 and the ends.
    struct Case {
        double in, out;
    } cases[] = {{0.1, 0.0}, {0.9, 1.0}, {0.3, 0.25}, {0.375, 0.5}, {0.6, 0.5}};
    // 0.375 is exactly midway between 0.25 and 0.5 and goes to the upper one. 0.6 is 0.1 from 0.5
    // but 0.15 from 0.75.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(e.editor.SnapX(c.in), c.out) << c.in;
}

// Graph 0 is the front one, so painting runs from the end of the list to its start. Foreground
// graphs are held back for a second pass, and invisible ones are left out.
TEST(GraphEditorPainting, GraphsPaintInReverseOrderWithForegroundLast) {
    Editor e;
    std::vector<int> order;
    // Writes its number to a vector shared by the four graphs, since a counter in each graph could
    // not show their order.
    struct Ordered : RecordingGraph {
        std::vector<int>* order = nullptr;
        int id = 0;
        void Paint(NuGraphEditor&, NuDrawer&) override { order->push_back(id); }
    } a, b, c, hidden;
    a.order = b.order = c.order = hidden.order = &order;
    a.id = 1;
    b.id = 2;
    c.id = 3;
    hidden.id = 4;
    b.SetGraphFlag(NuGraph::kForeground, true);
    hidden.SetGraphFlag(NuGraph::kVisible, false);
    for (NuGraph* g : {static_cast<NuGraph*>(&a), static_cast<NuGraph*>(&b), static_cast<NuGraph*>(&c),
                       static_cast<NuGraph*>(&hidden)})
        e.editor.AddGraph(g, false);
    e.Paint();
    // The first pass paints 3 and 1 and skips 2, which is in the foreground; the second pass
    // paints 2. Graph 4 is hidden and never appears.
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2}));
}

TEST(GraphEditorPainting, TooSmallForAPlottingAreaPaintsNothingAndTakesNoInput) {
    // The margins alone need 46 by 22 pixels, more than this editor has.
    Editor e(40, 20);
    ASSERT_FALSE(e.editor.HasPlottingArea());
    RecordingGraph graph;
    // The graph would accept any event, so an empty event list shows that the editor did not offer
    // it one.
    graph.handles = true;
    e.editor.AddGraph(&graph, false);
    e.Paint();
    EXPECT_TRUE(e.drawer.lines.empty());
    EXPECT_TRUE(e.drawer.texts.empty());
    EXPECT_EQ(graph.paints, 0);
    e.Send(NuSystemEvent::LeftDown, 10, 10);
    e.Send(NuSystemEvent::MouseWheel, 10, 10, 0, 120);
    EXPECT_TRUE(graph.events.empty());
    // The wheel would have changed the page to 0.8 in an editor with a plotting area.
    EXPECT_DOUBLE_EQ(PageX(e), 1.0);
}

// Each graph has a child element named graph followed by its index in the list. Loading matches
// the names without regard to case, and saving writes one child for each graph.
TEST(GraphEditorState, GraphChildrenAreFoundWhateverTheirCase) {
    Editor e;
    RecordingGraph g0, g1, g2;
    e.editor.AddGraph(&g0, false);
    e.editor.AddGraph(&g1, false);
    e.editor.AddGraph(&g2, false);
    NuXMLItem state(NuString("state"));
    state.AddSubItem(NuString("graph0"));
    state.AddSubItem(NuString("GRAPH1"));
    // The state has no child for the third graph; its LoadState is then not called at all, not
    // even with an empty element.
    e.editor.LoadState(state);
    EXPECT_EQ(g0.loaded.size(), 1u);
    EXPECT_EQ(g1.loaded.size(), 1u);
    EXPECT_TRUE(g2.loaded.empty()) << "a missing child leaves the graph alone";

    NuXMLItem saved(NuString("state"));
    EXPECT_TRUE(e.editor.SaveState(saved));
    for (const char* name : {"graph0", "graph1", "graph2"}) {
        const NuXMLItem* child = saved.FindSubItem(NuString(name));
        // The child is dereferenced next, so a missing one has to end the test here.
        ASSERT_NE(child, nullptr) << name;
        EXPECT_EQ(child->GetAttribute(NuString("v"), NuString()), NuString("1"));
    }
}

// Loading must end with limits of 0 and 1, a page between 1e-8 and 1 and a position that fits it,
// whatever numbers the state holds.
TEST(GraphEditorState, ADamagedZoomerStateKeepsTheViewInsideTheRange) {
    // In the first case the page -3 is raised to 1e-8 and the position, which is not a number,
    // becomes the end of the range. In the last case a page of 8 is cut to 1, which leaves 0 as
    // the only position.
    struct Case {
        const char* mmin;
        const char* mmax;
        const char* pos;
        const char* page;
        double start, end;
    } cases[] = {
        {"5", "1e308", "nan", "-3", 1.0 - 1e-8, 1.0},  // the least page, at the end
        {"0", "1", "0.25", "0.5", 0.25, 0.75},   // a sound state is kept
        {"-10", "10", "-5", "8", 0.0, 1.0},
    };
    for (const Case& c : cases) {
        // A new editor for each case keeps the limits of one state from hiding a failure in the
        // next.
        Editor e;
        NuXMLItem state(NuString("state"));
        NuXMLItem* zoomer = state.AddSubItem(NuString("ZoomerX"));
        zoomer->SetAttribute(NuString("mmin"), NuString(c.mmin));
        zoomer->SetAttribute(NuString("mmax"), NuString(c.mmax));
        zoomer->SetAttribute(NuString("pos"), NuString(c.pos));
        zoomer->SetAttribute(NuString("pagesize"), NuString(c.page));
        e.editor.LoadState(state);
        EXPECT_EQ(e.editor.GetZoomerX()->GetMinimum(), 0.0) << c.mmin;
        EXPECT_EQ(e.editor.GetZoomerX()->GetMaximum(), 1.0) << c.mmin;
        // The view is read straight after LoadState, so loading itself has to update it.
        EXPECT_NEAR(e.editor.GetViewStartX(), c.start, 1e-12) << c.mmin;
        EXPECT_NEAR(e.editor.GetViewEndX(), c.end, 1e-12) << c.mmin;
    }
}

// The flag passed to AddGraph asks the editor to take over the ranges of the graph. That happens
// only if the graph is the first one.
TEST(GraphEditorGraphs, RangesComeFromTheFirstGraphOnlyWhenAsked) {
    struct Ranged : NuGraph {
        // The first value ends up as the minimum of X and the last as the maximum of Y.
        void GetRanges(double& a, double& b, double& c, double& d) override {
            a = -2;
            b = 3;
            c = 10;
            d = 20;
        }
    } ranged, other;
    Editor plain;
    plain.editor.AddGraph(&ranged, false);
    // Without the flag the editor keeps its own maximum of 1, although the graph reports other
    // ranges.
    EXPECT_DOUBLE_EQ(plain.editor.GetMaxX(), 1.0);
    Editor taking;
    taking.editor.AddGraph(&ranged, true);
    EXPECT_DOUBLE_EQ(taking.editor.GetMinX(), -2.0);
    EXPECT_DOUBLE_EQ(taking.editor.GetMaxY(), 20.0);
    // Moves the range away from what both graphs report, so that taking it over a second time
    // would be noticed.
    taking.editor.SetRangeX(0.0, 5.0);
    taking.editor.AddGraph(&other, true);
    EXPECT_DOUBLE_EQ(taking.editor.GetMaxX(), 5.0) << "a second graph changes nothing";
    // Insertion is clamped and puts the graph in front.
    RecordingGraph front;
    // The index -5 is raised to 0, and the graphs already there move back.
    taking.editor.InsertGraph(-5, &front, false);
    EXPECT_EQ(taking.editor.GetGraph(0), &front);
}

// A null function does not leave the axis without text: it brings back the percent formatter,
// which shows 0.5 as 50.0%.
TEST(GraphEditorTexts, NullFunctionsInstallThePercentText) {
    Editor e;
    auto fixed = [](NuGraphEditor*, double) { return NuString("x"); };
    e.editor.SetXValueToText(fixed);
    EXPECT_EQ(e.editor.GetXValueText(2.0), NuString("x"));
    e.editor.SetXValueToText(nullptr);
    e.editor.SetThirdValueToText(nullptr);
    EXPECT_EQ(e.editor.GetXValueText(0.5), NuString("50.0%"));
    EXPECT_EQ(e.editor.GetY2ValueText(0.25), NuString("25.0%"));
    // The point holds X and then Y, and its text puts them on two lines in that order.
    const double point[2] = {0.5, 0.25};
    EXPECT_EQ(e.editor.GetPointText(point), NuString(u"50.0%\n25.0%"));
}

// The texts are kept between paints: each still follows its value and the
// formatter.
TEST(GraphEditorTexts, PaintedAxisTextsFollowTheFormatterAndTheRange) {
    Editor e(400, 200);
    // The first and the last label below the area.
    auto ends = [&e] {
        std::vector<NuString> texts;
        for (const RecordedText& t : e.drawer.texts)
            if (t.rect.top > e.editor.GetGraphRect().bottom)
                texts.push_back(t.text);
        // The labels of both ends are drawn first, so cutting the list to two keeps just them. A
        // shorter list would be filled up with empty strings and fail the comparison.
        texts.resize(2);
        return texts;
    };
    e.Paint();
    const auto percent = [](double v0, double v1) {
        // The percent formatter is called with a null editor, so it must not rely on one.
        return std::vector<NuString>{NuGraphEditor::PercentValueToText(nullptr, v0),
                                     NuGraphEditor::PercentValueToText(nullptr, v1)};
    };
    EXPECT_EQ(ends(), percent(0.0, 1.0));
    // Here the values stay the same and only the formatter changes, so a text kept by value alone
    // would be out of date.
    e.editor.SetXValueToText([](NuGraphEditor*, double) { return NuString("x"); });
    e.Paint();
    EXPECT_EQ(ends(), (std::vector<NuString>{NuString("x"), NuString("x")}));
    e.editor.SetXValueToText(nullptr);
    e.Paint();
    EXPECT_EQ(ends(), percent(0.0, 1.0));
    // Now the formatter stays and the last value goes from 1 to 2, while the first text is still
    // right.
    e.editor.SetRangeX(0.0, 2.0);
    e.Paint();
    EXPECT_EQ(ends(), percent(0.0, 2.0));
}

// --- Input.

TEST(GraphEditorInput, AltDragZoomsToTheRectangleFromEitherCorner) {
    // Runs one whole drag in a new editor and returns the view as start X, end X, start Y, end Y.
    // Each call starts from the full view, so the results can be compared.
    auto zoomed = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        auto e = std::make_unique<Editor>();
        e->Send(NuSystemEvent::LeftDown, x0, y0, kAlt);
        EXPECT_TRUE(e->editor.GetOptions().zoomRectDragging);
        e->Send(NuSystemEvent::MouseMove, x1, y1, kAlt);
        // The rectangle is drawn the same from either corner.
        e->Paint();
        EXPECT_FALSE(e->drawer.frames.empty());
        // A frame is drawn for an empty rectangle too, but its corners are compared only when it
        // has both width and height. The zoom rectangle is the last frame of the paint.
        if (!e->drawer.frames.empty() && x0 != x1 && y0 != y1) {
            const NuRect f = e->drawer.frames.back();
            EXPECT_EQ((std::vector<int32_t>{f.left, f.top, f.right, f.bottom}),
                      (std::vector<int32_t>{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}));
        }
        e->Send(NuSystemEvent::LeftUp, x1, y1, kAlt);
        EXPECT_FALSE(e->editor.GetOptions().zoomRectDragging);
        return std::vector<double>{e->editor.GetViewStartX(), e->editor.GetViewEndX(), e->editor.GetViewStartY(),
                                   e->editor.GetViewEndY()};
    };
    const std::vector<double> forward = zoomed(100, 50, 200, 150);
    const std::vector<double> backward = zoomed(200, 150, 100, 50);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(forward[i], backward[i], 1e-12) << i;
    // Area 41..394 by 5..182.
    EXPECT_NEAR(forward[0], 59.0 / 353.0, 1e-12);
    // The fraction is the distance from the left edge over 394 - 41 = 353, so x = 200 gives 159 /
    // 353.
    EXPECT_NEAR(forward[1], 159.0 / 353.0, 1e-12);
    // Y counts from the bottom edge over 182 - 5 = 177: y = 150 gives 32 / 177 and y = 50 gives
    // 132 / 177. The lower corner on the screen is therefore the start of the view.
    EXPECT_NEAR(forward[2], 32.0 / 177.0, 1e-12);
    EXPECT_NEAR(forward[3], 132.0 / 177.0, 1e-12);
    // No width or no height: nothing changes.
    for (const std::vector<double>& empty : {zoomed(100, 50, 100, 150), zoomed(100, 50, 200, 50)})
        EXPECT_EQ(empty, (std::vector<double>{0.0, 1.0, 0.0, 1.0}));
}

// With Ctrl added to Alt, the drag moves the view instead of selecting a rectangle. The content
// follows the mouse, so a drag to the left moves the view to the right.
TEST(GraphEditorInput, AltCtrlDragScrollsAZoomedView) {
    Editor e;
    // Fully zoomed out nothing moves.
    e.Send(NuSystemEvent::LeftDown, 200, 100, kAlt | kCtrl);
    e.Send(NuSystemEvent::MouseMove, 100, 100, kAlt | kCtrl);
    e.Send(NuSystemEvent::LeftUp, 100, 100, kAlt | kCtrl);
    // A page of 1 fills the range, so the only position is 0, however far the drag goes.
    EXPECT_DOUBLE_EQ(e.editor.GetViewStartX(), 0.0);

    e.editor.GetZoomerX()->SetRange(0.0, 1.0, 0.25, 0.5, false);
    e.editor.OnZoomChange();
    e.Send(NuSystemEvent::LeftDown, 200, 100, kAlt | kCtrl);
    EXPECT_TRUE(e.editor.GetOptions().scrollDragging);
    EXPECT_EQ(e.editor.GetCursor(200, 100), 9);
    e.Send(NuSystemEvent::MouseMove, 165, 100, kAlt | kCtrl);  // 35.3 pixels = a tenth of the area
    // The pixels are scaled by the page: 35 of 353 pixels at a page of 0.5 move the start by about
    // 0.05, to about 0.30.
    EXPECT_NEAR(e.editor.GetViewStartX(), 0.25 + 0.5 * 35.0 / 353.0, 1e-12);
    // The release comes without Alt or Ctrl and must still end the drag.
    e.Send(NuSystemEvent::LeftUp, 165, 100);
    EXPECT_FALSE(e.editor.GetOptions().scrollDragging);
}

// The sign of the delta chooses the direction and its size is ignored, so a delta of 360 is still
// one step.
TEST(GraphEditorInput, EachWheelEventZoomsOnce) {
    Editor e;
    // The cases share one editor, and each starts from the page the last one left. 60 gives 1.0 *
    // 0.8 = 0.8 and -60 gives 0.8 / 0.8 = 1.0. A delta of 0 counts as zooming in.
    struct Case {
        int32_t delta;
        double page;
    } cases[] = {{60, 0.8}, {-60, 1.0}, {360, 0.8}, {-360, 1.0}, {0, 0.8}};
    for (const Case& c : cases) {
        EXPECT_TRUE(e.Send(NuSystemEvent::MouseWheel, 200, 100, 0, c.delta));
        EXPECT_NEAR(PageX(e), c.page, 1e-12) << c.delta;
        EXPECT_NEAR(PageY(e), c.page, 1e-12) << c.delta;
    }
}

// The digit n sets both pages to 0.75 to the power n - 1, with 0 standing for ten. It replaces the
// current page, so the result does not depend on the zoom before.
TEST(GraphEditorInput, DigitsSetTheZoomAroundTheCentre) {
    Editor e;
    e.editor.GetZoomerX()->SetRange(0.0, 1.0, 0.3, 0.4, false);  // centre 0.5
    struct Case {
        char16_t key;
        double page;
    } cases[] = {{u'1', 1.0}, {u'2', 0.75}, {u'0', std::pow(0.75, 9)}};
    for (const Case& c : cases) {
        EXPECT_TRUE(e.Key(NuSystemEvent::Character, 0, c.key));
        EXPECT_NEAR(PageX(e), c.page, 1e-12);
        EXPECT_NEAR(PageY(e), c.page, 1e-12);
        // The position plus half the page is the centre, which has to stay at 0.5 while the page
        // changes.
        EXPECT_NEAR(e.editor.GetZoomerX()->GetWindowPosition() + c.page / 2, 0.5, 1e-12);
    }
    // Characters that are not digits are left for others to handle.
    EXPECT_FALSE(e.Key(NuSystemEvent::Character, 0, u'a'));
    e.editor.GetOptions().showZoomerX = e.editor.GetOptions().showZoomerY = false;
    EXPECT_FALSE(e.Key(NuSystemEvent::Character, 0, u'1')) << "no zoomer shown";
}

// The left button zooms out by 1 / 0.8 and the right one in by 0.8. The editor does not keep
// either event for itself, so the graph sees each of them once.
TEST(GraphEditorInput, AltDoubleClicksZoomAndStillReachTheGraph) {
    Editor e;
    RecordingGraph graph;
    graph.handles = true;
    e.editor.AddGraph(&graph, false);
    e.editor.GetZoomerX()->SetRange(0.0, 1.0, 0.2, 0.5, false);
    e.editor.GetZoomerY()->SetRange(0.0, 1.0, 0.2, 0.5, false);
    e.editor.OnZoomChange();
    e.Send(NuSystemEvent::LeftDoubleClick, 200, 100, kAlt);
    // 0.5 / 0.8 is 0.625, and the right double click below brings it back with 0.625 * 0.8 = 0.5.
    EXPECT_NEAR(PageX(e), 0.5 / 0.8, 1e-12);
    ASSERT_EQ(graph.events.size(), 1u);
    EXPECT_EQ(graph.events[0].kind, NuSystemEvent::LeftDoubleClick);
    e.Send(NuSystemEvent::RightDoubleClick, 200, 100, kAlt);
    EXPECT_NEAR(PageX(e), 0.5, 1e-12);
    EXPECT_EQ(graph.events.size(), 2u);
}

// The editor lies away from the origin of its root, so a wrong coordinate conversion cannot go
// unnoticed as it would at 0, 0.
TEST(GraphEditorInput, GraphsGetEventsInListOrderInEditorCoordinates) {
    struct Offset {
        NuControl root{nullptr, NuString("root")};
        NuGraphEditor* editor = new NuGraphEditor(&root, NuString("Graph"));
    } o;
    o.root.SetSize(500, 300);
    o.editor->MoveTo(30, 40);
    o.editor->UpdateWindowOffset();
    o.editor->SetSize(400, 200);
    o.editor->Layout();
    RecordingGraph first, second, disabled;
    disabled.SetGraphFlag(NuGraph::kTakesInput, false);
    first.handles = true;
    // The graph that takes no input comes first, so it would be the first to get the press if its
    // flag were ignored.
    o.editor->AddGraph(&disabled, false);
    o.editor->AddGraph(&first, false);
    o.editor->AddGraph(&second, false);
    NuSystemEvent press;
    press.kind = NuSystemEvent::LeftDown;
    // The press is given in root coordinates. The offset of 30, 40 is taken off before a graph
    // sees it, which makes 100, 100.
    press.x = 130;
    press.y = 140;
    EXPECT_TRUE(o.editor->ProcessEvent(press));
    EXPECT_TRUE(disabled.events.empty());
    ASSERT_EQ(first.events.size(), 1u);
    EXPECT_EQ(first.events[0].x, 100);
    EXPECT_EQ(first.events[0].y, 100);
    EXPECT_TRUE(second.events.empty()) << "the first that handles it stops the loop";
}

// The key 38 is Up. It scrolls only while the Y zoomer is shown; otherwise the key gets the
// default handling and the position stays.
TEST(GraphEditorInput, ArrowKeysScrollOnlyWithTheirZoomer) {
    Editor e;
    e.editor.GetZoomerY()->SetRange(0.0, 1.0, 0.5, 0.25, false);
    EXPECT_TRUE(e.Key(NuSystemEvent::KeyDown, 38));
    // The position is checked only after the queued events have run.
    NuGetEventProcessor().ExecuteEvents();
    // The Y zoomer counts from the top, so moving up makes its position smaller.
    EXPECT_LT(e.editor.GetZoomerY()->GetWindowPosition(), 0.5) << "Up moves the view up";
    const double position = e.editor.GetZoomerY()->GetWindowPosition();
    e.editor.GetOptions().showZoomerY = false;
    e.Key(NuSystemEvent::KeyDown, 38);  // the default handling: focus movement
    EXPECT_DOUBLE_EQ(e.editor.GetZoomerY()->GetWindowPosition(), position);
    // This holds although the Y zoomer is hidden by now.
    EXPECT_TRUE(e.Key(NuSystemEvent::KeyUp, 38)) << "releases of the arrows are swallowed";
}

// The cursor and the drag follow different conditions: Alt alone is enough for the cross, but the
// zoom rectangle needs both zoomers.
TEST(GraphEditorInput, WithOneZoomerAltShowsTheCrossButDragsGoToTheGraphs) {
    Editor e;
    e.editor.GetOptions().showZoomerY = false;
    RecordingGraph graph;
    e.editor.AddGraph(&graph, false);
    // The override replaces the key state for the whole program, so it has to be taken back with
    // -1 before later tests run.
    NuSetKeyStateOverride(NuSystemEvent::kAlt);
    EXPECT_EQ(e.editor.GetCursor(200, 100), 2);
    NuSetKeyStateOverride(-1);
    e.Send(NuSystemEvent::LeftDown, 200, 100, kAlt);
    EXPECT_FALSE(e.editor.GetOptions().zoomRectDragging);
    // The press arrives at the graph as an ordinary event, although Alt is down.
    EXPECT_EQ(graph.events.size(), 1u);
}

// --- Special parameters and overlay painters.

namespace {

class Listener : public NuSpecialParameterEditor::ChangeListener {
public:
    void OnEditorChange(int32_t event, int32_t index) override { calls.push_back({event, index}); }
    std::vector<std::pair<int32_t, int32_t>> calls;
};

}  // namespace

// Changes reach listeners through the event queue, so each count is read after ExecuteEvents. The
// inner block destroys the editor while a listener is still connected and the slot still points to
// it.
TEST(GraphEditorSpecial, ListenersHearChangesAndTheEditorLeavesItsSlot) {
    // The listener and the slot are declared outside the block because both are used after the
    // editor has gone.
    Listener listener;
    NuGraphEditor* slot = nullptr;
    {
        Editor e;
        slot = &e.editor;
        // The editor gets the address of the slot, not its value, so that its destruction can set
        // the pointer to null.
        e.editor.SetEditorSlot(&slot);
        NuSpecialParameterEditor& special = e.editor;
        special.ConnectChanges(&listener);
        special.ConnectChanges(&listener);  // once only
        e.editor.NotifyChange();
        NuGetEventProcessor().ExecuteEvents();
        // One change gives one call: the second connection of the same listener added nothing.
        EXPECT_EQ(listener.calls.size(), 1u);
        special.DisconnectChanges(&listener);
        // After disconnecting, a change must leave the count at 1.
        e.editor.NotifyChange();
        NuGetEventProcessor().ExecuteEvents();
        EXPECT_EQ(listener.calls.size(), 1u);
        special.ConnectChanges(&listener);
        EXPECT_FALSE(special.HasPart(NuSpecialParameterEditor::kPartMain));
    }
    EXPECT_EQ(slot, nullptr) << "the adapters no longer reach a destroyed editor";
    NuGetEventProcessor().ExecuteEvents();
    // The last connection was never undone, and the end of the editor must not cause a call.
    EXPECT_EQ(listener.calls.size(), 1u);
}

// A graph with the overlay flag is skipped when the editor paints. Its painter is a control of its
// own, placed over the overlay rectangle by the layout.
TEST(GraphEditorOverlay, AnOverlayGraphPaintsInItsOwnControlInEditorCoordinates) {
    struct Overlay : NuGraph {
        void Paint(NuGraphEditor& editor, NuDrawer& drawer) override {
            // Marks the top left pixel of the plotting area, so the recorded rectangle shows which
            // origin was in force.
            const NuRect& r = editor.GetGraphRect();
            drawer.FillRectangle(NuRect{r.left, r.top, r.left, r.top}, NuColor{0, 0, 0, 255}, kNuColorOpCopy);
        }
    } overlay;
    Editor e;  // after the graph, which must outlive the editor that painted it
    overlay.SetGraphFlag(NuGraph::kOverlayPainted, true);
    e.editor.AddGraph(&overlay, false);
    NuGraph::NuOverlayPainter* painter = overlay.GetOverlayPainter();
    ASSERT_NE(painter, nullptr);
    e.Resize(400, 200);
    const NuRect& area = e.editor.GetOverlayRect();
    EXPECT_EQ(painter->GetX(), area.left);
    // The edges of the rectangle are inclusive, hence the added 1.
    EXPECT_EQ(painter->GetWidth(), area.right - area.left + 1);
    e.Paint();
    EXPECT_TRUE(e.drawer.fills.empty()) << "not in the editor's pass";
    RecordingDrawer own;
    painter->PaintContent(own);
    ASSERT_EQ(own.fills.size(), 1u);
    // The painter draws relative to its own corner, so the mark arrives less the left and top of
    // the overlay rectangle.
    EXPECT_EQ(own.fills[0].left, e.editor.GetGraphRect().left - area.left);
    EXPECT_EQ(own.fills[0].top, e.editor.GetGraphRect().top - area.top);
}

// The help entries depend on the zoomers: four with both, one with X alone and none without
// either. The name of the control is set in each case.
TEST(GraphEditorHelp, ZoomerHelpFollowsTheShownZoomers) {
    Editor e;
    // Starts from an empty element on each call, so the counts do not add up.
    auto items = [&e] {
        NuXMLItem help(NuString("help"));
        e.editor.GetHelpText(help);
        EXPECT_EQ(help.GetAttribute(NuString("controlname"), NuString()), NuString("Graph editor"));
        return help.GetSubItemCount();
    };
    EXPECT_EQ(items(), 4);
    e.editor.GetOptions().showZoomerY = false;
    EXPECT_EQ(items(), 1);
    e.editor.GetOptions().showZoomerX = false;
    EXPECT_EQ(items(), 0);
}
