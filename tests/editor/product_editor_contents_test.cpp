/*
 * Checks the product's editor page from the outside: the colour squares, the hint text for a graph
 * point, and the viewer that NuCreateProductEditorContents builds into a container. Page joins a
 * product, a root container and the viewer found in it; tests change the product and read the
 * result back through the viewer. Product and viewer refer to each other, so several tests release
 * or destroy the viewer and then keep calling the product. Analysis states are computed first and
 * reach the graphs and buttons at a later flush. Two tests drive the page through Dispatch, with
 * code 5 to build and 6 to release.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/color.h"
#include "editor/analyser_graph_editor.h"
#include "editor/color_squares.h"
#include "editor/product_editor_contents.h"
#include "equalizer/product/product_editor_factory.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "ui/controls/button.h"
#include "tests/ui/graphs/graph_editor_fixture.h"
#include "ui/controls/container.h"

namespace {

// The top-row test runs over both editions; the other product tests use kFull alone.
const NuEdition kFull{10, true, true, true};
const NuEdition kMini{6, false, false, false};

std::string Text(const NuString& s) { return NuToStdString(s); }

// A square of 10 x 10 with a border one pixel wide has 36 border pixels and 64 filled ones. The
// three fills here are dark and get a white border; the black border for a light fill has its own
// test below.
TEST(ColorSquaresTest, FilledAndFramedOncePerProcess) {
    struct Case {
        const char* name;
        const NuBitmap* square;
        uint32_t fill;
    };
    NuProductSquares& squares = NuProductColorSquares();
    const Case cases[] = {{"target", &squares.target, 0xFF0040ACu},
                          {"source", &squares.source, 0xFFAC4000u},
                          {"analyser", &squares.analyser, 0xFF006000u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.square->GetWidth(), 10);
        ASSERT_EQ(c.square->GetHeight(), 10);
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 10; ++x) {
                const bool border = x == 0 || y == 0 || x == 9 || y == 9;
                ASSERT_EQ(c.square->GetRow(y)[x], border ? 0xFFFFFFFFu : c.fill) << x << "," << y;
            }
    }
    // A second editor reuses the same pixels.
    const uint32_t* pixels = squares.target.GetPixels();
    // Equal addresses show that the second call handed out the existing buffer. Comparing colours
    // would not be enough, since a rebuilt square would have the same ones.
    EXPECT_EQ(NuProductColorSquares().target.GetPixels(), pixels);
}

// The border colour depends on the fill. The three samples are a corner, the right edge (column 9)
// and an inner pixel, so a border missing on the right side would be noticed too.
TEST(ColorSquaresTest, LightColourGetsBlackBorder) {
    NuBitmap square;
    NuMakeColorSquare(square, 0xFFE0E0E0u);
    EXPECT_EQ(square.GetRow(0)[0], 0xFF000000u);
    EXPECT_EQ(square.GetRow(5)[9], 0xFF000000u);
    EXPECT_EQ(square.GetRow(5)[5], 0xFFE0E0E0u);
}

// The text has three lines: frequency, nearest note with its offset in cents, and level. For 1000
// Hz, 12 * log2(1000 / 440) is 14.21 semitones above A4, so the note is B5 and the rest +21 cents.
// The cases also fix the number format: 20 Hz has a decimal, 100 Hz has none, 9999 Hz is still in
// Hz and 15000 Hz is in kHz. A positive level carries a plus sign, zero does not.
TEST(AnalyzerHintTextTest, FrequencyNoteAndLevel) {
    struct Case {
        double frequency;
        double level;
        const char* text;
    };
    const Case cases[] = {
        {1000.0, -12.0, "1000 Hz\nB5 (+21 cents)\n-12.00 dB"},
        {440.0, 0.0, "440 Hz\nA4 (0 cents)\n0.00 dB"},
        {261.6256, 3.0, "262 Hz\nC4 (0 cents)\n+3.00 dB"},
        {20.0, 0.0, "20.0 Hz\nD#0 (+49 cents)\n0.00 dB"},
        {100.0, 0.0, "100 Hz\nG2 (+35 cents)\n0.00 dB"},
        {15000.0, 0.0, "15.0 kHz\nA#9 (+10 cents)\n0.00 dB"},
        {9999.0, 0.0, "9999 Hz\nD#9 (+7 cents)\n0.00 dB"},
        // Below the lowest note the note line is empty.
        {1e-35, -24.0, "0 Hz\n\n-24.00 dB"},
    };
    for (const Case& c : cases) {
        // The graph's x axis is the base-10 logarithm of the frequency, so a point holds 3.0 for
        // 1000 Hz. The graph argument is null, so the text has to come from the point alone.
        const double point[2] = {std::log10(c.frequency), c.level};
        EXPECT_EQ(Text(NuAnalyzerGraphHintText(nullptr, point)), c.text) << c.frequency;
    }
}

// A product with its editor page built into a root container.
struct Page {
    // Leaves the page without a size. A test that paints or measures calls Resize first.
    explicit Page(const NuEdition& edition) : product(edition), container(nullptr, NuString("UserControls")) {
        product.InitProcessing(2, 48000.0);
        NuCreateProductEditorContents(product, container);
        viewer = NuFindProductViewer(container);
    }
    // The container is laid out first because that gives the viewer its rectangle; the viewer's
    // own layout then places the plot inside it.
    void Resize(int32_t width, int32_t height) {
        container.SetSize(width, height);
        container.Layout();
        viewer->Layout();
    }
    // Members are destroyed in reverse order, so the container goes while the product still
    // exists. The viewer pointer is only looked up in the container, and it dangles once a test
    // has deleted the viewer.
    TonalignAudioEffectPlugin product;
    NuContainer container;
    NuProductViewer* viewer = nullptr;
};

TEST(ProductEditorContentsTest, ViewerIsTheProductsEditorWithItsTopRow) {
    for (const NuEdition& edition : {kFull, kMini}) {
        Page page(edition);
        ASSERT_NE(page.viewer, nullptr);
        EXPECT_EQ(Text(page.viewer->GetIdentifier()), "Graph");
        EXPECT_EQ(page.product.GetEditor(), page.viewer);
        // The cast selects the NuAnalyzerGraphEditor part of the viewer, which is the type the
        // analyser's pointer refers to.
        EXPECT_EQ(page.product.analyser.graphEditor, static_cast<NuAnalyzerGraphEditor*>(page.viewer));
        EXPECT_EQ(page.viewer->GetMinClientWidth(), 360);
        EXPECT_EQ(page.viewer->GetMinClientHeight(), 300);
        ASSERT_NE(page.viewer->GetAreasButton(), nullptr);
        ASSERT_NE(page.viewer->GetAutoListenButton(), nullptr);
        EXPECT_EQ(Text(page.viewer->GetAreasButton()->GetIdentifier()), "Areas");
        EXPECT_EQ(Text(page.viewer->GetAutoListenButton()->GetIdentifier()), "AutoListen");
        // The draw-mode graph first, then the comparison, both chains of
        // the four processors and the further graphs.
        ASSERT_GE(page.viewer->GetGraphCount(), 10);
        // Positions 0 and 1 are single graphs. From 2 on, graph g of processor p sits at 2 + 2 * p
        // + g, so processors[3][1] is at 2 + 6 + 1 = 9, and at least 10 graphs must exist.
        EXPECT_EQ(page.viewer->GetGraph(0), page.viewer->GetDrawModeGraph());
        EXPECT_EQ(page.viewer->GetGraph(1), &page.viewer->GetSpectrumGraphs().comparison);
        EXPECT_EQ(page.viewer->GetGraph(2), &page.viewer->GetSpectrumGraphs().processors[0][0]);
        EXPECT_EQ(page.viewer->GetGraph(9), &page.viewer->GetSpectrumGraphs().processors[3][1]);
        // The page content: "Analyser" with the analyser square before it.
        const NuContentData* content = page.viewer->GetPageContent().Get();
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(Text(content->GetText()), "Analyser");
        EXPECT_EQ(content->GetImageKind(), NuContentData::kImageBitmap);
        // The content keeps the image as an integer. The cast to NuBaseBitmap has to come before
        // the conversion, because the address of a base can differ from that of the whole object.
        EXPECT_EQ(content->GetImage(), reinterpret_cast<uint64_t>(static_cast<NuBaseBitmap*>(&NuProductColorSquares().analyser)));
        EXPECT_EQ(content->GetImagePlacement(), 1);
        const double point[2] = {3.0, -12.0};
        EXPECT_EQ(Text(page.viewer->GetPointText(point)), "1000 Hz\nB5 (+21 cents)\n-12.00 dB");
        // The visible range is 20 Hz to 20 kHz in logarithmic units, about 1.301 to 4.301, which
        // is three decades.
        EXPECT_DOUBLE_EQ(page.viewer->GetMinX(), std::log10(20.0));
        EXPECT_DOUBLE_EQ(page.viewer->GetMaxX(), std::log10(20000.0));
    }
}

TEST(ProductEditorContentsTest, TheProductsAnalysesAreTheViewersFurtherGraphs) {
    Page page(kFull);
    NuProductViewer& viewer = *page.viewer;
    // After the analyser's own graphs, before the equalizer's.
    int32_t first = -1;
    // Finds where the analysis curves begin instead of fixing the index, so further analyser
    // graphs may be added before them. If the real-time curve is absent, first stays -1 and the
    // assertion below stops the test.
    for (int32_t i = 0; i < viewer.GetGraphCount(); ++i)
        if (viewer.GetGraph(i) == viewer.GetAnalysisCurve(NuProductViewer::kRealTimeCurve))
            first = i;
    ASSERT_GE(first, 10);
    // The curve constants double as offsets from the first curve. Reordering either the constants
    // or the graphs breaks this.
    for (int32_t curve = NuProductViewer::kAccumulatorCurve; curve <= NuProductViewer::kSourceCurve; ++curve)
        EXPECT_EQ(viewer.GetGraph(first + curve), viewer.GetAnalysisCurve(curve)) << curve;
    // The band points come first of the equalizer's graphs, so they take
    // the mouse before the curves.
    EXPECT_EQ(viewer.GetGraph(first + 4), viewer.GetBandGraph());
    EXPECT_EQ(viewer.GetGraph(first + 5), viewer.GetAutoListenGraph());
    EXPECT_EQ(viewer.GetGraph(first + 6), viewer.GetShapeGraph(0));

    // A defined target analysis is painted in the target colour.
    for (float& v : page.product.targetSpectrum)
        v = 0.01f;
    // Spectrum and flag are set before the state update, so that it already finds a defined target
    // when the page is painted.
    page.product.targetAnalysisDefined = 1;
    page.product.UpdateAnalysisState(true);
    page.Resize(800, 560);
    nu_graphs_test::RecordingDrawer drawer;
    viewer.PaintContent(drawer);
    const NuColor target = TonalignAudioEffectPlugin::kColors[3];
    int32_t targetLines = 0;
    // Red, green and blue are compared; alpha is left out.
    for (const auto& line : drawer.lines)
        if (line.color.red == target.red && line.color.green == target.green && line.color.blue == target.blue)
            ++targetLines;
    // A curve over an 800 pixel page is drawn as many short lines. The bound separates it from a
    // few stray strokes in the same colour without fixing the exact number.
    EXPECT_GT(targetLines, 100);
}

// Button and flag are one state seen from two sides. Switching the button writes the flag, and
// clearing the flag shows in the button at once, with no refresh call between, so the button must
// not keep a copy.
TEST(ProductEditorContentsTest, AutoListenButtonIsTheEqualizersFlag) {
    Page page(kFull);
    NuButton* button = page.viewer->GetAutoListenButton();
    uint8_t* flag = page.product.GetEqualizer().GetAutoListenFlag();
    EXPECT_FALSE(button->IsSwitched());
    button->SetSwitched(true);
    EXPECT_EQ(*flag, 1);
    *flag = 0;
    EXPECT_FALSE(button->IsSwitched());
}

// The product computes the states under its mutex; the viewer shows them
// when the user-interface thread flushes, and only then.
TEST(ProductEditorContentsTest, StatesReachTheGraphsAndButtonsAtTheFlush) {
    Page page(kFull);
    NuProductViewer& viewer = *page.viewer;
    ASSERT_NE(viewer.GetDrawModeGraph(), nullptr);
    EXPECT_FALSE(viewer.GetDrawModeGraph()->IsVisibleGraph());
    EXPECT_TRUE(viewer.GetShapeGraph(0)->IsVisibleGraph());
    // Setting the mode alone does nothing visible; UpdateAnalysisState derives the new states from
    // it and records them for the next flush.
    page.product.drawingMode = true;
    page.product.UpdateAnalysisState(false);
    // Recorded, not yet shown.
    EXPECT_FALSE(viewer.GetDrawModeGraph()->IsVisibleGraph());
    // Compared with the last applied state rather than a fixed value: while the new state waits,
    // button and applied state must still agree.
    EXPECT_TRUE(viewer.GetPanelButtons().equalize->IsEnabled() ==
                viewer.GetAppliedStates().on[kProductEqualizeButton]);
    viewer.FlushElementStates();
    EXPECT_TRUE(viewer.GetDrawModeGraph()->IsVisibleGraph());
    EXPECT_TRUE(viewer.GetAppliedStates().on[kProductSourceEnvelopeGraph]);
    // Drawing leaves only Draw and Analyse source enabled on the panel.
    const NuAutoEqualizerButtons& b = viewer.GetPanelButtons();
    EXPECT_TRUE(b.draw->IsEnabled());
    EXPECT_TRUE(b.analyseSource->IsEnabled());
    EXPECT_FALSE(b.analyseTarget->IsEnabled());
    EXPECT_FALSE(b.load->IsEnabled());
    EXPECT_FALSE(b.file->IsEnabled());
    EXPECT_FALSE(b.equalize->IsEnabled());
    // The periodic tick flushes as well.
    page.product.drawingMode = false;
    page.product.UpdateAnalysisState(false);
    // No explicit flush here: ProcessUpdate alone has to bring the recorded states to the graphs
    // and buttons.
    page.product.ProcessUpdate();
    EXPECT_FALSE(viewer.GetDrawModeGraph()->IsVisibleGraph());
    EXPECT_TRUE(b.load->IsEnabled());
}

TEST(ProductEditorContentsTest, ViewerFillsThePage) {
    Page page(kFull);
    page.Resize(800, 560);
    const NuRect viewer = page.viewer->GetRectInParent();
    // The viewer fills the page; its top row sits inside it, "Areas" first.
    EXPECT_EQ(viewer.left, 0);
    EXPECT_EQ(viewer.top, 0);
    // The edges of NuRect are inclusive, so a width of 800 runs from 0 to 799 and the size needs
    // the + 1.
    EXPECT_EQ(viewer.right - viewer.left + 1, 800);
    EXPECT_EQ(viewer.bottom - viewer.top + 1, 560);
    // The plot lies inside the viewer.
    const NuRect plot = page.viewer->GetGraphRect();
    EXPECT_GT(plot.right, plot.left);
    EXPECT_GT(plot.bottom, plot.top);
    EXPECT_LT(plot.right, 800);
    EXPECT_LT(plot.bottom, 560);
}

TEST(ProductEditorContentsTest, DestroyedViewerDetachesEverything) {
    Page page(kFull);
    ASSERT_NE(page.product.GetEditor(), nullptr);
    // From here on page.viewer dangles. The viewer's destructor has to clear both pointers to it,
    // the product's and the analyser's, because the calls below would otherwise go through freed
    // memory.
    delete page.viewer;
    EXPECT_EQ(page.product.GetEditor(), nullptr);
    EXPECT_EQ(page.product.analyser.graphEditor, nullptr);
    // The periodic update and a reconfiguration reach nothing freed.
    page.product.ProcessUpdate();
    page.product.analyser.UpdateGraphs();
    page.product.UpdateAnalysisState(true);
}

TEST(ProductEditorContentsTest, ViewerOfAnotherProductLeavesTheCurrentEditor) {
    Page first(kFull);
    // A second viewer on the same analyser replaces the first; destroying
    // the first must not clear the second's pointer.
    NuContainer other(nullptr, NuString("UserControls"));
    // Both viewers belong to the same product. This container is declared after the Page, so it is
    // destroyed before the product its viewer refers to.
    NuCreateProductEditorContents(first.product, other);
    NuProductViewer* second = NuFindProductViewer(other);
    ASSERT_NE(second, nullptr);
    delete first.viewer;
    EXPECT_EQ(first.product.GetEditor(), second);
    EXPECT_EQ(first.product.analyser.graphEditor, static_cast<NuAnalyzerGraphEditor*>(second));
}

TEST(ProductEditorContentsTest, ThreeEditorsInTurnLeaveNothingBehind) {
    TonalignAudioEffectPlugin product(kFull);
    product.InitProcessing(2, 48000.0);
    product.Reset();
    NuInstallProductEditor(true);
    // One product goes through all three rounds, so a pointer left over from one editor would show
    // up when the next is opened, painted or closed.
    for (int32_t round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto container = std::make_unique<NuContainer>(nullptr, NuString("UserControls"));
        NuPluginCallArguments arguments;
        arguments.slots[0].SetPointer(static_cast<NuControl*>(container.get()));
        ASSERT_EQ(product.Dispatch(5, &arguments), 0);
        NuProductViewer* viewer = NuFindProductViewer(*container);
        ASSERT_NE(viewer, nullptr);
        container->SetSize(800, 560);
        container->Layout();
        viewer->Layout();
        nu_graphs_test::RecordingDrawer drawer;
        viewer->PaintContent(drawer);
        product.ProcessUpdate();
        product.UpdateAnalysisState(true);
        // The gain is 0, 3 and 6 over the rounds, so an equalizer change happens while an editor
        // is open.
        product.GetEqualizer().GetBands()[0].gain = 3.0 * round;
        product.GetEqualizer().OnBandsChanged();
        // Closing: the layer releases first, then the window goes.
        ASSERT_EQ(product.Dispatch(6, &arguments), 0);
        container.reset();
        // The container is gone now; the periodic update and the state computation must still run
        // with no editor.
        product.ProcessUpdate();
        product.UpdateAnalysisState(true);
        EXPECT_EQ(product.GetEditor(), nullptr);
        EXPECT_EQ(product.analyser.graphEditor, nullptr);
    }
    NuInstallProductEditor(false);
}

TEST(ProductEditorFactoryTest, ProtocolCodesBuildAndReleaseThroughTheInstalledFactory) {
    TonalignAudioEffectPlugin product(kFull);
    product.InitProcessing(2, 48000.0);
    NuContainer container(nullptr, NuString("UserControls"));
    // Without a factory the page stays empty.
    NuInstallProductEditor(false);
    // The page travels as an untyped pointer, so it is converted to NuControl first: a void
    // pointer cannot correct for a base that lies at another address. Without a factory the call
    // returns and adds no child.
    product.CreateEditorContents(static_cast<void*>(static_cast<NuControl*>(&container)));
    EXPECT_EQ(container.GetChildCount(), 0);

    NuInstallProductEditor(true);
    NuPluginCallArguments arguments;
    arguments.slots[0].SetPointer(static_cast<NuControl*>(&container));
    EXPECT_EQ(product.Dispatch(5, &arguments), 0);
    NuProductViewer* viewer = NuFindProductViewer(container);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(product.GetEditor(), viewer);
    EXPECT_EQ(product.Dispatch(6, &arguments), 0);
    // The container is still in scope, so the release code itself clears the pointers, not the
    // destruction of the page.
    EXPECT_EQ(product.GetEditor(), nullptr);
    EXPECT_EQ(product.analyser.graphEditor, nullptr);
    NuInstallProductEditor(false);
}

}  // namespace
