/*
 * Runs a real plug-in instance and its editor the way a host does, then compares the curve the
 * editor painted with the one computed from the equalizer's sections. A test makes an instance,
 * opens the editor and sends input; input goes through the window system's queue and is pumped
 * until its handlers have run. The window and viewer pointers belong to the open editor, so
 * opening finds them again and destroying clears them. The free functions at the end render the
 * window to a bitmap and map decibels to rows for the comparison.
 */
#include "tests/editor/editor_flow_fixture.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "audio/biquad_section.h"
#include "core/event_processor.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/product/product_interface.h"
#include "tests/editor/editor_flow_checks.h"
#include "tests/effect/editor_host_support.h"
#include "ui/graphs/graph.h"
#include "ui/parameters/group_panel_builder.h"
#include "ui/window/message_loops.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

namespace nu_editor_flow {
namespace {

NuEdition Named(int32_t e) {
    NuEdition edition = nu_analysis_test::kNamedEditions[e].edition;
    edition.productName = nu_analysis_test::kNamedEditions[e].productName;
    return edition;
}

// An interface function gets no argument that tells the edition, so each index has its own
// instantiation with its own edition, built at the first call and kept for later ones.
template <int E>
int64_t Interface(void* object, int64_t operation, NuPluginCallArguments* arguments) {
    static const NuEdition edition = Named(E);
    return NuTonalignInterfaceForEdition(edition, object, operation, arguments);
}

}  // namespace

// The index must be 0 to 3; it is not checked.
NuPluginInterfaceFunction EditionInterface(int32_t edition) {
    static const NuPluginInterfaceFunction kInterfaces[] = {&Interface<0>, &Interface<1>, &Interface<2>,
                                                            &Interface<3>};
    return kInterfaces[edition];
}

void EditorFlowTest::SetUp() {
    // The skip returns from here and the test body does not run, but TearDown still does, with no
    // plug-in and no frame.
    if (!windows_.IsAvailable())
        GTEST_SKIP() << "the system makes no windows here (no display)";
    // The builder is shared by the whole program, so the earlier one is kept for TearDown to put
    // back.
    previousBuilder_ = NuPluginParameters::GetGroupBuilder();
    NuPluginParameters::SetGroupBuilder(&NuBuildGroupPanel);
    NuInstallProductEditor(true);
    // Shown, so that the system paints the editor inside it.
    frame_ = NuNativeWindow::CreateFrame(NuString("host"), 1200, 1000, true);
}

// Takes things down from the inside out: the editor before its plug-in, and the plug-in before the
// frame that held its window. The pump then handles what the destruction queued while the product
// page is still installed.
void EditorFlowTest::TearDown() {
    if (plugin_) {
        DestroyEditor();
        plugin_->SetHostAdapter(nullptr);
        plugin_.reset();
    }
    if (frame_ != nullptr)
        NuNativeWindow::DestroyFrame(frame_);
    frame_ = nullptr;
    Pump();
    NuInstallProductEditor(false);
    NuPluginParameters::SetGroupBuilder(previousBuilder_);
}

// A second call replaces the instance but does not touch window_ and viewer_, so destroy the
// editor first.
void EditorFlowTest::MakeInstance(int32_t edition) {
    const NuEdition e = Named(edition);
    plugin_ = std::make_unique<NuKorvellAudioEffectPlugin>(e);
    plugin_->InitializeEdition(NuString(e.productName), EditionInterface(edition));
    // Product() dereferences the same cast without a check and relies on this one.
    ASSERT_NE(dynamic_cast<TonalignAudioEffectPlugin*>(plugin_->GetProduct()), nullptr);
    plugin_->SetSampleRate(48000.0);
    plugin_->SetChannelCounts(2, 2);
    plugin_->InitProcessing();
    // Attached last, so host_ records nothing from the setup above.
    plugin_->SetHostAdapter(&host_);
}

void EditorFlowTest::OpenEditor() {
    // An editor that CloseEditor() kept is shown again rather than made anew.
    if (!plugin_->HasEditor()) {
        ASSERT_TRUE(plugin_->CreateEditor());
        plugin_->PrepareEditor();
    }
    window_ = plugin_->GetEditorWindow();
    ASSERT_NE(window_, nullptr);
    window_->SetParentHandle(frame_, 0);
    plugin_->SetEditorOpen(true);
    window_->Open();
    Pump();
    FindViewer();
}

void EditorFlowTest::FindViewer() {
    // Cleared first: if a check below fails, Viewer() throws instead of handing out a page that
    // may be gone.
    viewer_ = nullptr;
    ASSERT_NE(plugin_->GetEditor(), nullptr);
    NuControl* page = NuFindControlDeep(*plugin_->GetEditor(), "UserControls");
    ASSERT_NE(page, nullptr);
    viewer_ = NuFindProductViewer(*page);
    ASSERT_NE(viewer_, nullptr);
}

void EditorFlowTest::CloseEditor() {
    plugin_->SetEditorOpen(false);
    if (window_ != nullptr) {
        window_->Hide();
        window_->SetParentHandle(nullptr, 0);
    }
    Pump();
}

// May be called with no editor, as TearDown does after a test has destroyed its own; then it
// clears the pointers and pumps.
void EditorFlowTest::DestroyEditor() {
    if (plugin_->HasEditor()) {
        CloseEditor();
        plugin_->DestroyEditor();
    }
    window_ = nullptr;
    viewer_ = nullptr;
    Pump();
}

TonalignAudioEffectPlugin& EditorFlowTest::Product() {
    return *dynamic_cast<TonalignAudioEffectPlugin*>(plugin_->GetProduct());
}

NuProductViewer& EditorFlowTest::Viewer() {
    if (viewer_ == nullptr)
        throw NuException(NuString("the editor is not open"));
    return *viewer_;
}

void EditorFlowTest::Pump() {
    // Messages go first because their handlers queue events, such as a button's click, which then
    // run before this returns.
    windows_.Pump();
    NuGetEventProcessor().ExecuteEvents();
}

void EditorFlowTest::Post(uint32_t message, uintptr_t wParam, int32_t x, int32_t y) {
    auto* queue = dynamic_cast<NuMessageQueue*>(NuWindowSystem::GetInstalled());
    ASSERT_NE(queue, nullptr);
    // The position is packed as mouse messages carry it, x in the low 16 bits and y in the high
    // 16: x 300 and y 200 give 0x00C8012C. The masks keep a negative x from spilling into y.
    const intptr_t point = intptr_t((uint32_t(y) & 0xFFFF) << 16 | (uint32_t(x) & 0xFFFF));
    queue->Post(window_->GetNativeHandle(), message, wParam, point);
    Pump();
}

void EditorFlowTest::Click(NuControl& control) {
    ASSERT_TRUE(control.IsEnabled()) << NuToStdString(control.GetIdentifier());
    const NuPoint at = control.GetPositionInRoot();
    const int32_t x = at.x + control.GetEffectiveWidth() / 2;
    const int32_t y = at.y + control.GetEffectiveHeight() / 2;
    // If another control covers the middle, the click would land there; the test fails here and
    // nothing is posted.
    ASSERT_EQ(window_->FindChildAt(x, y), &control) << NuToStdString(control.GetIdentifier());
    windows_.GetSystem().SetCursorPos(*window_, NuPoint{x, y});
    Post(kMouseMove, 0, x, y);
    // The wParam of 0x1 says that the left button is held; on release it is 0.
    Post(kLeftDown, 0x1, x, y);
    Post(kLeftUp, 0, x, y);
}

void EditorFlowTest::DropOn(NuControl& control, const std::vector<NuString>& paths) {
    // Off the sub-buttons, which sit at the right of "Analyse source".
    const NuPoint at = control.GetPositionInRoot();
    const int32_t x = at.x + 4;
    const int32_t y = at.y + control.GetEffectiveHeight() / 2;
    ASSERT_EQ(window_->FindChildAt(x, y), &control);
    // The drop message is given no point, so the pointer has to be in place before it is posted.
    windows_.GetSystem().SetCursorPos(*window_, NuPoint{x, y});
    Post(kMouseMove, 0, x, y);
    PostDroppedFiles(*window_, paths);
    Pump();
}

// The right channel must be at least as long as the left, and block above zero or the loop would
// not advance. The last block may be short: 1000 frames in blocks of 256 go in as 256, 256, 256
// and 232. The output is dropped.
void EditorFlowTest::Feed(const std::vector<float>& left, const std::vector<float>& right, int32_t block) {
    std::thread audio([&] {
        const size_t size = static_cast<size_t>(block);
        std::vector<float> inL(size), inR(size), outL(size), outR(size);
        const int32_t n = static_cast<int32_t>(left.size());
        for (int32_t at = 0; at < n; at += block) {
            const int32_t count = std::min(block, n - at);
            std::copy_n(left.begin() + at, count, inL.begin());
            std::copy_n(right.begin() + at, count, inR.begin());
            float* inputs[2] = {inL.data(), inR.data()};
            float* outputs[2] = {outL.data(), outR.data()};
            plugin_->Process(inputs, outputs, count);
        }
    });
    // The thread uses this call's locals by reference, and the update below must not overlap with
    // processing.
    audio.join();
    // The host's idle: the product's pending updates reach the editor.
    plugin_->ProcessUpdate();
    Pump();
}

void EditorFlowTest::ExpectStates(bool r, bool s, bool d, bool t, bool q) {
    nu_editor_test::ExpectPanelStates(Product(), Panel(), Viewer().GetAppliedStates(), r, s, d, t, q);
    EXPECT_EQ(Panel().analyseTarget->IsSwitched(), r && !s);
    // The analyser is switched off while a long-term analysis runs.
    EXPECT_EQ(Toolbar().analyzer->IsSwitched(), !r);
    EXPECT_EQ(Viewer().GetShapeGraph(0)->IsVisibleGraph(), !r && !d);
}

std::unique_ptr<NuXMLItem> EditorFlowTest::SaveHostState() {
    auto state = std::make_unique<NuXMLItem>(NuString("settings"));
    // Store() works in both directions; the context's first argument is true to write the state
    // and false to read it.
    NuStoreContext context(true, state.get());
    plugin_->Store(context);
    return state;
}

void EditorFlowTest::LoadHostState(NuXMLItem& state) {
    NuStoreContext context(false, &state);
    plugin_->Store(context);
    // Loading may rebuild the page, and viewer_ is not renewed here; call FindViewer() before
    // using it again.
    Pump();
}

NuString EditorFlowTest::WriteSine(const char* name, double frequency, int32_t frames) {
    const std::vector<float> tone = nu_analysis_test::Sine(frequency, 48000.0, frames);
    const NuString path = folder_ / name;
    NuWriteTestFile(path, nu_analysis_test::FloatWave({tone, tone}, 48000));
    return path;
}

bool CaptureWindow(NuWindow& window, NuBitmap& picture) {
    NuWindowSystem::GetInstalled()->RenderToBitmap(window, picture);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. The
    // result tells callers whether every window pixel can be read.
    EXPECT_GE(picture.GetWidth(), window.GetEffectiveWidth());
    EXPECT_GE(picture.GetHeight(), window.GetEffectiveHeight());
    return picture.GetWidth() >= window.GetEffectiveWidth() && picture.GetHeight() >= window.GetEffectiveHeight();
}

// Paints the window with and without the curve and compares the pixels, so grid and background
// cancel out. The curve must be visible on entry, as the first paint does not switch it on. The
// result is empty when a paint failed.
std::vector<int32_t> PaintedCurveRows(NuWindow& window, NuProductViewer& viewer) {
    NuGraph& curve = *viewer.GetShapeGraph(0);
    // The band points sit on the curve and would hide it where they are.
    NuGraph* points = viewer.GetBandGraph();
    const bool pointsShown = points != nullptr && points->IsVisibleGraph();
    if (points != nullptr)
        points->SetGraphFlag(NuGraph::kVisible, false);
    NuBitmap with, without;
    const bool painted = CaptureWindow(window, with);
    curve.SetGraphFlag(NuGraph::kVisible, false);
    const bool paintedWithout = CaptureWindow(window, without);
    curve.SetGraphFlag(NuGraph::kVisible, true);
    if (points != nullptr)
        points->SetGraphFlag(NuGraph::kVisible, pointsShown);
    // Checked after the flags are put back, so a failed paint does not leave the graphs hidden.
    if (!painted || !paintedWithout)
        return {};
    const NuRect plot = viewer.GetGraphRect();
    const NuPoint o = viewer.GetPositionInRoot();
    const int32_t zero = static_cast<int32_t>(std::floor(ExpectedZeroRow(viewer) + 0.5));
    std::vector<int32_t> rows;
    for (int32_t c = plot.left; c <= plot.right; ++c) {
        int32_t best = -1;
        for (int32_t y = plot.top; y <= plot.bottom; ++y) {
            const int32_t wx = o.x + c, wy = o.y + y;
            // Bitmap pixels are in window coordinates, the kept row in the viewer's. With zero at
            // 150 and rows 120 to 123 differing, 120 is kept; at equal distance the upper row
            // stays.
            if (with.GetRow(wy)[wx] != without.GetRow(wy)[wx] && (best < 0 || std::abs(y - zero) > std::abs(best - zero)))
                best = y;
        }
        rows.push_back(best);
    }
    return rows;
}

namespace {

// The visible ranges of the unzoomed or zoomed plot.
struct Mapping {
    // xa and xb are the base-10 logarithms of frequency at the left and right edges; ya and yb are
    // the gains at the bottom and top.
    double xa, xb, ya, yb, range;
    NuRect plot;
};

Mapping MappingOf(NuProductViewer& viewer) {
    // The logarithms of 20 Hz and 20 kHz, the ends of the unzoomed axis.
    constexpr double kLogMinimum = 1.3010299956639813;
    constexpr double kLogMaximum = 4.301029995663981;
    Mapping m;
    m.range = viewer.GetProduct().GetEqualizer().GetDisplayRange();
    m.xa = kLogMinimum + (kLogMaximum - kLogMinimum) * viewer.GetViewStartX();
    m.xb = kLogMinimum + (kLogMaximum - kLogMinimum) * viewer.GetViewEndX();
    // The view's start and end are fractions of the full span: with a range of 12, a view from 0
    // to 0.5 shows -12 to 0 dB.
    m.ya = -m.range + 2.0 * m.range * viewer.GetViewStartY();
    m.yb = -m.range + 2.0 * m.range * viewer.GetViewEndY();
    m.plot = viewer.GetGraphRect();
    return m;
}

// Rows grow downwards while gain grows upwards. With bottom 300, top 100 and gains from -12 to 12,
// 0 dB falls on row 200 and 6 dB on row 150. A gain outside the view gives a row outside the plot.
double RowOf(const Mapping& m, double gain) {
    return m.plot.bottom + (gain - m.ya) * (m.plot.top - m.plot.bottom) / (m.yb - m.ya);
}

}  // namespace

double ExpectedZeroRow(NuProductViewer& viewer) { return RowOf(MappingOf(viewer), 0.0); }

double ExpectedCurveRow(NuProductViewer& viewer, int32_t column) {
    const Mapping m = MappingOf(viewer);
    NuProductEqualizer& equalizer = viewer.GetProduct().GetEqualizer();
    // CopyResponse() gets a bare pointer, so there is room for the full capacity; count then tells
    // how many sections to evaluate.
    std::vector<NuBiquadSection> sections(size_t(equalizer.GetSectionCapacity()));
    int32_t count = 0;
    double rate = 0.0, depth = 1.0;
    equalizer.CopyResponse(sections.data(), count, rate, depth);
    const double x = m.xa + (column - m.plot.left) * (m.xb - m.xa) / (m.plot.right - m.plot.left);
    const double v = NuBandResponse::EvaluateResponse(sections.data(), count, rate, static_cast<float>(depth), x);
    // Gains past the display range are held at its edge: 15 dB with a range of 12 gives the row of
    // 12 dB.
    return RowOf(m, std::clamp(v, -m.range, m.range));
}

void ExpectCurveFollowsTheBands(NuWindow& window, NuProductViewer& viewer, bool flat, double tolerance) {
    const std::vector<int32_t> rows = PaintedCurveRows(window, viewer);
    const NuRect plot = viewer.GetGraphRect();
    // Also stops here when the capture failed and the rows are empty.
    ASSERT_EQ(rows.size(), size_t(plot.right - plot.left + 1));
    const double zero = ExpectedZeroRow(viewer);
    int32_t checked = 0;
    double largest = 0.0;
    // Starting two columns inside keeps the neighbours used for the slope within the plot.
    for (int32_t c = plot.left + 2; c <= plot.right - 2; c += 7) {
        const double expected = ExpectedCurveRow(viewer, c);
        // Taken before steep columns are skipped, so they still count towards how far the curve
        // leaves zero.
        largest = std::max(largest, std::abs(expected - zero));
        // The line's slope spreads it over more rows where it is steep.
        if (std::abs(ExpectedCurveRow(viewer, c - 1) - ExpectedCurveRow(viewer, c + 1)) > 1.0)
            continue;
        const int32_t painted = rows[size_t(c - plot.left)];
        EXPECT_NEAR(painted, expected, tolerance) << "column " << c;
        ++checked;
    }
    // At least about half of the samples must be smooth: a plot 700 columns across gives 100
    // samples, and more than 50 must have been compared.
    EXPECT_GT(checked, (plot.right - plot.left) / 14) << "too few smooth columns to compare";
    // A curve that left the zero line, or the comparison proves little.
    if (flat)
        EXPECT_LT(largest, 0.5);
    else
        EXPECT_GT(largest, 4.0);
}

}  // namespace nu_editor_flow
