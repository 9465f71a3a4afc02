/*
 * Hosts graphs in a plotting area with axis labels, grid lines and two zoomers. The zoomers'
 * windows become the visible fractions viewX_ and viewY_, Layout derives the plotting rectangle,
 * and the conversions between pixels, fractions and values rest on both. Input passes through the
 * editor's own gestures, then the graphs, then the default keys and wheel. Painting draws the
 * axes, which also refresh the snap positions, then the graphs, and finally the texts and the zoom
 * rectangle. Changes to the view or the graph list are made under the control's write lock.
 */
#include "ui/graphs/graph_editor.h"

#include <algorithm>
#include <cmath>

#include "core/erw_lock.h"
#include "core/exception.h"
#include "core/lock.h"
#include "io/xml_item.h"
#include "ui/controls/control_content.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/zoomer.h"
#include "ui/draw/drawer.h"
#include "ui/input/mouse_params.h"
#include "ui/input/system_event.h"
#include "ui/text/font.h"
#include "ui/text/text_layout.h"
#include "ui/values/enum_names.h"
#include "ui/values/value_formats.h"
#include "ui/window/layout.h"
#include "ui/window/style.h"
#include "ui/window/window_system.h"

namespace {

constexpr int32_t kCursorCross = 2;
constexpr int32_t kCursorMove = 9;
constexpr int32_t kKeyLeft = 37;
constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyRight = 39;
constexpr int32_t kKeyDown = 40;
// Content alignments of the axis labels.
constexpr uint8_t kLeftCentre = 1;
constexpr uint8_t kRightCentre = 2;
constexpr int32_t kLabelFont = 3;
// Default labels run over their boxes rather than wrap.
constexpr uint8_t kOneLine = kNuTextSingleLine;
// Views of a tenth or less of the range get value labels; the tolerance
// keeps a view of exactly a tenth, which the doubles make a little wider,
// among them.
constexpr double kRendererMinimalView = 0.1 + 1e-9;

// The factor is the alpha that a fully opaque colour ends up with: 255 and 150 give (256 * 150) >>
// 8 = 150. A zero alpha stays 0 for factors below 256.
uint8_t ScaledAlpha(uint8_t alpha, int32_t factor) { return static_cast<uint8_t>(((alpha + 1) * factor) >> 8); }

NuColor Inverse(const NuColor& c, uint8_t alpha) {
    return NuColor{static_cast<uint8_t>(255 - c.blue), static_cast<uint8_t>(255 - c.green),
                   static_cast<uint8_t>(255 - c.red), alpha};
}

// floor, plus 1 from a fraction of 0.5; clamped so that no view turns into
// an out-of-range conversion.
int32_t RoundHalfUp(double value) {
    const double f = std::floor(value);
    double r = value - f >= 0.5 ? f + 1.0 : f;
    // Written as a negated test so that NaN, which fails every comparison, also ends at -1e9
    // before the integer conversion.
    if (!(r > -1e9))
        r = -1e9;
    if (r > 1e9)
        r = 1e9;
    return static_cast<int32_t>(r);
}

// The name depends on the list position alone, so a stored state returns to the right graph only
// when the graphs are added in the same order.
NuString GraphChildName(int32_t index) { return NuString("graph") + NuString::FromInteger(index); }

}  // namespace

NuGraphEditor::NuGraphEditor(NuControl* parent, const NuString& name) : NuControl(parent, name), invalidator_(this) {
    auto* corner = new NuLayoutCorner(this);
    constexpr int32_t kButtons = NuZoomer::kButtonZoomIn | NuZoomer::kButtonZoomOut | NuZoomer::kButtonDefault;
    zoomerX_ = new NuZoomer(this, NuString("ZoomerX"), NuZoomer::kHorizontal, 0.0, 1.0, kButtons, 1e-8);
    zoomerX_->notify.AddMethodHandler(this, &NuGraphEditor::OnZoomChange);
    // The X zoomer gets viewX_ as its output. The Y zoomer gets none, since its window counts from
    // the top and RefreshView has to turn it over.
    zoomerX_->SetOutputs(&viewX_[0], &viewX_[1]);
    zoomerX_->UpdateScrollBar(false);
    corner->bottomEdge.AddControl(zoomerX_);
    zoomerY_ = new NuZoomer(this, NuString("ZoomerY"), NuZoomer::kVertical, 0.0, 1.0, kButtons, 1e-8);
    zoomerY_->notify.AddMethodHandler(this, &NuGraphEditor::OnZoomChange);
    corner->rightEdge.AddControl(zoomerY_);
    notify.AddMethodHandler(this, &NuGraphEditor::OnOwnChange);
}

NuGraphEditor::~NuGraphEditor() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    // The adapters' destructors do not disconnect: leave them first.
    listeners_.clear();
    // The slot is cleared only while it still names this editor, so one that has since been given
    // to another editor stays as it is.
    if (editorSlot_ != nullptr && *editorSlot_ == this)
        *editorSlot_ = nullptr;
    invalidator_.SetControl(nullptr);
    // Only the graphs given a painter here are reached: the others may be
    // gone already (the editor does not own them, and owners often hold
    // them in members that go before the editor, a child, does).
    for (NuGraph* graph : overlayGraphs_)
        graph->SetOverlayPainter(nullptr);
    graphs_.Free();
}

// The ends of the full range are measured, not the labels now in view, so the strip, and with it
// the plot, keeps its width while the user zooms.
int32_t NuGraphEditor::LabelStripWidth(ValueToText format, const double* range) {
    // In style units, so that the labels keep their room at every scale; a
    // wider label of the range's ends widens the strip (the paint leaves
    // three pixels between strip and plot, and a glyph may reach one
    // pixel past its advance).
    int32_t width = ScaleX(41);
    NuStyle* style = GetStyle();
    NuFont* font = style != nullptr ? style->GetStdFont(kLabelFont, this, GetVisualState()) : nullptr;
    if (font == nullptr || format == nullptr)
        return width;
    for (const double value : {range[0], range[1]})
        width = std::max(width, font->GetTextWidth(format(this, value)) + 4);
    return width;
}

// The rectangle carries four margin widths, not a position. Layout calls this while it holds the
// write lock, so the lock must let its holder take it again for reading.
NuRect NuGraphEditor::GetMargins() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    return NuRect{options_.showYLabels ? LabelStripWidth(yValueToText_, rangeY_) : ScaleX(5), ScaleY(5),
                  options_.showY2Labels ? LabelStripWidth(y2ValueToText_, rangeY2_) : ScaleX(5),
                  ScaleY(options_.showXLabels ? 17 : 5)};
}

// Leaves room for one X label spacing and 30 units of plot height between the margins.
void NuGraphEditor::GetMinimalSize(int32_t& width, int32_t& height) {
    const NuRect m = GetMargins();
    width = ScaleX(xLabelSpacing) + m.left + m.right;
    height = m.top + m.bottom + ScaleY(30);
}

void NuGraphEditor::GetPreferredSize(int32_t& width, int32_t& height) {
    // A preferred size counts only when both dimensions are set. Otherwise the result is the
    // minimal size plus 96 units each way, which is where the 126 below comes from: 30 + 96.
    if (preferredWidth_ > 0 && preferredHeight_ > 0) {
        width = ScaleX(preferredWidth_);
        height = ScaleY(preferredHeight_);
        return;
    }
    const NuRect m = GetMargins();
    width = ScaleX(xLabelSpacing + 96) + m.left + m.right;
    height = m.top + m.bottom + ScaleY(126);
}

void NuGraphEditor::Layout() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    // Visibility first, so that the corner layout leaves no strip for a
    // hidden zoomer in this very layout.
    if (zoomerX_->IsVisible() != options_.showZoomerX)
        zoomerX_->SetVisible(options_.showZoomerX);
    if (zoomerY_->IsVisible() != options_.showZoomerY)
        zoomerY_->SetVisible(options_.showZoomerY);
    NuControl::Layout();
    const NuRect client = NuControlContent::ClientRectOf(*this);
    const NuRect m = GetMargins();
    // The right and bottom edges belong to the area, as in all rectangles here, so its width is
    // right - left + 1.
    graphRect_ = NuRect{client.left + m.left, client.top + m.top, client.right - m.right, client.bottom - m.bottom};
    frameRect_ = NuRect{graphRect_.left - 1, graphRect_.top - 1, graphRect_.right + 1, graphRect_.bottom + 1};
    // The overlay reaches past the plot, two pixels to the left and below and up to the client's
    // edge above and on the right, so overlay graphs can draw a little outside the plotting area.
    overlayRect_ = NuRect{graphRect_.left - 2, client.top, client.right, graphRect_.bottom + 2};
    const int32_t overlayWidth = overlayRect_.right - overlayRect_.left + 1;
    const int32_t overlayHeight = overlayRect_.bottom - overlayRect_.top + 1;
    for (int32_t i = 0; i < graphs_.GetCount(); ++i) {
        NuGraph* graph = graphs_[i];
        // This comes after the rectangles are set, because a graph's transform reads the plotting
        // rectangle while it updates.
        graph->UpdateFromEditor(*this);
        NuGraph::NuOverlayPainter* painter = graph->GetOverlayPainter();
        if (painter == nullptr)
            continue;
        painter->MoveTo(overlayRect_.left, overlayRect_.top);
        painter->UpdateWindowOffset();
        // The size is set only when it differs, so a layout that changes nothing causes no
        // relayout or repaint of the painters.
        if (painter->GetWidth() != overlayWidth || painter->GetHeight() != overlayHeight) {
            // In a very small editor the margins can exceed the client area and make these
            // differences negative.
            painter->SetSize(std::max(0, overlayWidth), std::max(0, overlayHeight));
            if (painter->IsShown()) {
                if (painter->IsWindowControl())
                    painter->Relayout();
                else
                    painter->Invalidate();
            }
        }
    }
}

void NuGraphEditor::Actualise() { Relayout(); }

// Turns the zoomers' windows into the view that the graphs see. A Y window at 0.1 with a page of
// 0.3, counted from the top, becomes the view 0.6 to 0.9 counted from the bottom. The second clamp
// starts at viewY_[0], so the end never falls below the start.
void NuGraphEditor::RefreshView() {
    // The zoomer's window measured from the top; 1 - 0.8 - 0.2 rounds below
    // zero, which the graphs must never see.
    viewY_[0] = std::clamp(1.0 - zoomerY_->GetWindowPosition() - zoomerY_->GetPageSize(), 0.0, 1.0);
    viewY_[1] = std::clamp(1.0 - zoomerY_->GetWindowPosition(), viewY_[0], 1.0);
    Actualise();
    // The graphs get the new view here whether or not the relayout reaches Layout before it
    // returns.
    for (int32_t i = 0; i < graphs_.GetCount(); ++i)
        graphs_[i]->UpdateFromEditor(*this);
}

// Handles the zoomers' notifications. The gestures that pass false to the zoomers also call it
// once at the end, so a change on both axes needs a single refresh.
void NuGraphEditor::OnZoomChange() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    RefreshView();
}

// Appends the graph, gives it the current view at once and repaints. InsertGraph alone does
// neither of the last two.
void NuGraphEditor::AddGraph(NuGraph* graph, bool takeRanges) {
    InsertGraph(graphs_.GetCount(), graph, takeRanges);
    graph->UpdateFromEditor(*this);
    Invalidate();
}

// Puts the graph at an index clamped to the list, so 0 puts it in front and a large index appends
// it. The position matters: it decides the painting order, who is offered input first and the name
// under which the graph's state is stored.
void NuGraphEditor::InsertGraph(int32_t index, NuGraph* graph, bool takeRanges) {
    if (graph == nullptr)
        return;
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    index = std::clamp(index, 0, graphs_.GetCount());
    graphs_.Insert(index, graph);
    // Only the first graph can set the axis ranges; graphs added later leave the editor's ranges
    // alone.
    if (takeRanges && graphs_.GetCount() == 1)
        graph->GetRanges(rangeX_[0], rangeX_[1], rangeY_[0], rangeY_[1]);
    if (graph->HasGraphFlag(NuGraph::kOverlayPainted) && graph->GetOverlayPainter() == nullptr) {
        graph->SetOverlayPainter(new NuGraph::NuOverlayPainter(this, NuString(), graph));
        // Remembered so that the destructor can take the painter back from exactly these graphs.
        overlayGraphs_.push_back(graph);
    }
}

// --- Special parameter editor.

void NuGraphEditor::ConnectChanges(ChangeListener* listener) {
    // Null and repeated listeners are ignored, so a listener hears of each change once however
    // often it was connected.
    if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void NuGraphEditor::DisconnectChanges(ChangeListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void NuGraphEditor::OnOwnChange(NuOnNotifyParams*) {
    // A copy: a listener may disconnect itself.
    const std::vector<ChangeListener*> listeners = listeners_;
    for (ChangeListener* listener : listeners)
        listener->OnEditorChange(0, -1);
}

// Unlike Actualise, which asks for a new layout, this leaves the rectangles as they are and only
// updates the graphs and repaints.
void NuGraphEditor::Actualize() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    for (int32_t i = 0; i < graphs_.GetCount(); ++i)
        graphs_[i]->UpdateFromEditor(*this);
    Invalidate();
}

bool NuGraphEditor::HasPart(int32_t) { return false; }

void NuGraphEditor::LayoutPart(int32_t) {}

// --- Coordinates.

double NuGraphEditor::PixelToFractionX(double x) const noexcept {
    // With a plot from pixel 100 to 300 and a view of 0.2 to 0.6, pixel 200 gives 0.4. Nothing is
    // clamped, so a drag outside the plot gives fractions outside the view. The rectangle must
    // have a width; ProcessEvent turns mouse events away and PaintContent returns early when there
    // is no plotting area.
    return viewX_[0] + (viewX_[1] - viewX_[0]) * (x - graphRect_.left) / (graphRect_.right - graphRect_.left);
}

double NuGraphEditor::PixelToFractionY(double y) const noexcept {
    // Measured from the bottom edge, because fractions grow upwards and rows downwards.
    return viewY_[0] + (viewY_[1] - viewY_[0]) * (graphRect_.bottom - y) / (graphRect_.bottom - graphRect_.top);
}

int32_t NuGraphEditor::FractionToPixelX(double fraction) const noexcept {
    return RoundHalfUp((fraction - viewX_[0]) * (graphRect_.right - graphRect_.left) / (viewX_[1] - viewX_[0]) +
                       graphRect_.left);
}

int32_t NuGraphEditor::FractionToPixelY(double fraction) const noexcept {
    // The subtraction from the bottom happens before rounding, so a result halfway between two
    // rows goes to the lower one on screen.
    return RoundHalfUp(graphRect_.bottom -
                       (graphRect_.bottom - graphRect_.top) * (fraction - viewY_[0]) / (viewY_[1] - viewY_[0]));
}

double NuGraphEditor::PixelToValueX(double x) const noexcept {
    return rangeX_[0] + (rangeX_[1] - rangeX_[0]) * PixelToFractionX(x);
}

double NuGraphEditor::PixelToValueY(double y) const noexcept {
    return rangeY_[0] + (rangeY_[1] - rangeY_[0]) * PixelToFractionY(y);
}

// Returns the list entry nearest to the position, or the position itself when there are no grid
// lines. The list is prepared on the first call after it was filled, and the flag, passed by
// reference, keeps later calls from adding the ends again.
double NuGraphEditor::Snap(std::vector<double>& list, bool& sorted, double position) {
    if (list.empty())
        return position;
    if (!sorted) {
        // The ends 0 and 1 can be snapped to as well, although the painted grid leaves them out.
        list.push_back(0.0);
        list.push_back(1.0);
        std::sort(list.begin(), list.end());
        sorted = true;
    }
    const auto first = list.begin();
    const auto last = list.end();
    // Finds the first entry above the position. With 0, 0.25, 0.5 and 1, the position 0.3 lies
    // between 0.25 and 0.5 and gives 0.25, while 0.375 is equally far from both and gives 0.5.
    const auto upper = std::upper_bound(first, last, position);
    if (upper == first)
        return *first;
    if (upper == last)
        return *(last - 1);
    const double below = *(upper - 1);
    // At equal distance the upper one.
    return position - below < *upper - position ? below : *upper;
}

// The lists may come unsorted, as clearing the flags makes the next snap sort them. They last
// until the next painting, which clears both.
void NuGraphEditor::SetGridPositions(const std::vector<double>& x, const std::vector<double>& y) {
    gridX_ = x;
    gridY_ = y;
    gridXSorted_ = gridYSorted_ = false;
}

double NuGraphEditor::SnapX(double position) { return Snap(gridX_, gridXSorted_, position); }

double NuGraphEditor::SnapY(double position) { return Snap(gridY_, gridYSorted_, position); }

// --- Texts.

void NuGraphEditor::SetXValueToText(ValueToText function) noexcept {
    // Null brings back the percent format. The cached texts were made by the previous function, so
    // they are dropped even though their values have not changed.
    xValueToText_ = function != nullptr ? function : &PercentValueToText;
    xTexts_.clear();
}

void NuGraphEditor::SetYValueToText(ValueToText function) noexcept {
    yValueToText_ = function != nullptr ? function : &PercentValueToText;
    yTexts_.clear();
}

void NuGraphEditor::SetY2ValueToText(ValueToText function) noexcept {
    y2ValueToText_ = function != nullptr ? function : &PercentValueToText;
    y2Texts_.clear();
}

void NuGraphEditor::SetPointToText(PointToText function) noexcept {
    pointToText_ = function != nullptr ? function : &DefaultPointToText;
}

NuString NuGraphEditor::GetXValueText(double value) { return xValueToText_(this, value); }

// Keeps the formatted text of each axis label between paintings and formats again only when the
// slot's value changes. Slots 0 and 1 hold the two ends and slot i + 1 the inner label i. The
// returned reference lasts until the cache grows, so callers use it at once.
const NuString& NuGraphEditor::AxisValueText(NuGraphEditor* editor, std::vector<AxisText>& cache, size_t slot,
                                             ValueToText format, double value) {
    if (slot >= cache.size())
        cache.resize(slot + 1);
    AxisText& entry = cache[slot];
    // The made flag is needed because a new slot's value could happen to equal the wanted one
    // while its text is still empty.
    if (!entry.made || entry.value != value) {
        entry.text = format(editor, value);
        entry.value = value;
        entry.made = true;
    }
    return entry.text;
}

NuString NuGraphEditor::GetYValueText(double value) { return yValueToText_(this, value); }

NuString NuGraphEditor::GetY2ValueText(double value) { return y2ValueToText_(this, value); }

NuString NuGraphEditor::GetPointText(const double* point) { return pointToText_(this, point); }

NuString NuGraphEditor::PercentValueToText(NuGraphEditor*, double value) { return NuFormatPercents(value); }

NuString NuGraphEditor::DefaultPointToText(NuGraphEditor* editor, const double* point) {
    NuString text = editor->GetXValueText(point[0]);
    text += NuString(u"\n");
    text += editor->GetYValueText(point[1]);
    return text;
}

// Meant to be called by a graph while it paints: PaintContent empties the text just before the
// graphs and shows what they left right after. A colour with alpha 0 asks for one that contrasts
// with the style colour.
void NuGraphEditor::SetStatusText(const NuString& text, NuColor color) {
    statusText_ = text;
    statusColor_ = color;
}

// Places a label box near the mouse and inside the plotting area, to the right of the point where
// there is room and otherwise to its left. The 20 pixel gap keeps it clear of the pointer.
NuRect NuGraphEditor::PlaceLabel(int32_t x, int32_t y, int32_t width, int32_t height) const noexcept {
    const NuRect& area = graphRect_;
    NuRect r;
    r.left = std::max(area.left, x) + 20;
    r.right = r.left + width - 1;
    // In a plot ending at 300, a label 80 wide at x = 250 would span 270 to 349, so it moves left
    // and ends at 230.
    if (r.right >= area.right) {
        r.right = std::min(x, area.right) - 20;
        r.left = r.right - width - 1;
    }
    r.top = y - height / 2;
    if (r.top <= area.top)
        r.top = area.top + 1;
    r.bottom = r.top + height - 1;
    if (r.bottom >= area.bottom) {
        r.bottom = area.bottom - 1;
        r.top = area.bottom - height - 2;
        // A label taller than the plot cannot fit both ways; its top wins and the bottom runs
        // over.
        if (r.top <= area.top)
            r.top = area.top + 1;
    }
    return r;
}

// --- Help and state.

void NuGraphEditor::GetHelpText(NuXMLItem& item) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuControl::GetHelpText(item);
    item.SetAttribute(NuString("controlname"), NuTranslate(NuString("Graph editor")));
    item.SetAttribute(NuString("control"),
                      NuTranslate(NuString("Graph editor will show and edit one or more graphs.")));
    auto addItem = [&item](const char* text) {
        item.AddSubItem(NuString("controlitem"))->SetText(NuTranslate(NuString(text)));
    };
    if (options_.showZoomerX || options_.showZoomerY)
        addItem("<control>Zoomers</control> below and on the right control zoom and position of the view.");
    // These gestures are described only with both zoomers shown, the same condition under which
    // ProcessEvent handles the Alt gestures.
    if (options_.showZoomerX && options_.showZoomerY) {
        addItem("<control>Mouse wheel</control> zooms in or out. Alternatively you can zoom in using "
                "<control>Alt + right button double click</control> and out using <control>Alt + left button "
                "double click</control>. You can also use keyboard <control>numbers 0 to 9</control> to quickly "
                "set zoom level.");
        addItem("<control>Drag a rectangle using the left mouse button while holding Alt</control> zooms into the "
                "selected rectangle if possible.");
        addItem("<control>Drag using the left mouse button while holding Alt and Ctrl</control> to scroll the "
                "view. This is not possible when zoomed all the way out.");
    }
    for (int32_t i = 0; i < graphs_.GetCount(); ++i)
        graphs_[i]->GetHelpText(item);
}

bool NuGraphEditor::SaveState(NuXMLItem& element) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    bool stored = NuControl::SaveState(element);
    // Each graph's SaveState stands left of the ||, so it runs even when something has been stored
    // already. The other way round, the first stored state would keep the later graphs from being
    // saved.
    for (int32_t i = 0; i < graphs_.GetCount(); ++i)
        stored = graphs_[i]->SaveState(*element.GetChild(GraphChildName(i))) || stored;
    return stored;
}

void NuGraphEditor::LoadState(const NuXMLItem& element) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    NuControl::LoadState(element);
    // A stored zoomer range would move the view out of 0..1, where every
    // graph expects it: the zoomers keep theirs, with the stored window.
    for (NuZoomer* zoomer : {zoomerX_, zoomerY_})
        zoomer->SetRange(0.0, 1.0, zoomer->GetWindowPosition(), zoomer->GetPageSize(), false);
    // A graph without a stored child keeps its present state.
    for (int32_t i = 0; i < graphs_.GetCount(); ++i) {
        // Names compare without case or accents.
        if (const NuXMLItem* child = element.FindSubItem(GraphChildName(i)))
            graphs_[i]->LoadState(*child);
    }
    // One refresh at the end covers both zoomers, which were set without it, and shows the graphs
    // the restored view.
    RefreshView();
}

// --- Zooming and input.

void NuGraphEditor::ZoomInAt(int32_t x, int32_t y) {
    // Keeps the zoom centred on the pixel, and touches only the zoomers that are shown. The Y
    // zoomer counts from the top, so a point at fraction 0.9 of the height is 0.1 for it.
    if (options_.showZoomerX)
        zoomerX_->ZoomInAt(PixelToFractionX(x), false);
    if (options_.showZoomerY)
        zoomerY_->ZoomInAt(1.0 - PixelToFractionY(y), false);
    OnZoomChange();
}

void NuGraphEditor::ZoomOutAt(int32_t x, int32_t y) {
    if (options_.showZoomerX)
        zoomerX_->ZoomOutAt(PixelToFractionX(x), false);
    if (options_.showZoomerY)
        zoomerY_->ZoomOutAt(1.0 - PixelToFractionY(y), false);
    OnZoomChange();
}

bool NuGraphEditor::ProcessEvent(const NuSystemEvent& event) {
    const NuPoint offset = GetWindowOffset();
    // Events arrive in window coordinates; all tests and conversions below work in the editor's
    // own.
    const int32_t mx = event.x - offset.x;
    const int32_t my = event.y - offset.y;
    const bool alt = (event.modifiers & NuSystemEvent::kAlt) != 0;
    const bool ctrl = (event.modifiers & NuSystemEvent::kControl) != 0;
    const bool inside = mx >= graphRect_.left && mx <= graphRect_.right && my >= graphRect_.top &&
                        my <= graphRect_.bottom;
    // Relies on the event kinds being numbered with the mouse ones first and MouseWheel last among
    // them.
    const bool mouse = event.kind <= NuSystemEvent::MouseWheel;
    if (mouse && !HasPlottingArea())
        return NuControl::ProcessEvent(event);

    // 1. The editor's own gestures need both zoomers.
    if (options_.showZoomerX && options_.showZoomerY) {
        switch (event.kind) {
        case NuSystemEvent::LeftDown:
            if (alt && inside) {
                // The drag is kept as fractions of the full range, not as pixels, so it stays
                // attached to the content when the view or the size changes.
                dragStart_[0] = dragEnd_[0] = PixelToFractionX(mx);
                dragStart_[1] = dragEnd_[1] = PixelToFractionY(my);
                if (ctrl)
                    options_.scrollDragging = true;
                else
                    options_.zoomRectDragging = true;
                Invalidate();
                return true;
            }
            break;
        case NuSystemEvent::LeftUp:
            // Ending a scroll does not claim the event: unless a zoom rectangle was open, the
            // release goes on to the graphs.
            options_.scrollDragging = false;
            if (options_.zoomRectDragging) {
                options_.zoomRectDragging = false;
                Invalidate();
                // The rectangle may have been drawn in any direction, so its corners are put in
                // order first.
                const double x0 = std::min(dragStart_[0], dragEnd_[0]), x1 = std::max(dragStart_[0], dragEnd_[0]);
                const double y0 = std::min(dragStart_[1], dragEnd_[1]), y1 = std::max(dragStart_[1], dragEnd_[1]);
                // Alt and a click without movement leaves an empty rectangle, which would ask for
                // a view of no size.
                if (std::fabs(x1 - x0) < 1e-50 || std::fabs(y1 - y0) < 1e-50)
                    return true;
                zoomerX_->SetPageSize(x1 - x0, false);
                zoomerX_->SetWindowPosition(x0, false);
                zoomerY_->SetPageSize(y1 - y0, false);
                // A rectangle from 0.5 to 0.8 gives a page of 0.3 and a position of 0.2 from the
                // top, which RefreshView turns back into 0.5 to 0.8.
                zoomerY_->SetWindowPosition(1.0 - y1, false);
                OnZoomChange();
                return true;
            }
            break;
        case NuSystemEvent::LeftDoubleClick:
            // The double clicks zoom without claiming the event, so the graphs and the base
            // control are still offered it.
            if (alt && inside)
                ZoomOutAt(mx, my);
            break;
        case NuSystemEvent::RightDoubleClick:
            if (alt && inside)
                ZoomInAt(mx, my);
            break;
        case NuSystemEvent::MouseMove:
            if (options_.showMouseValues)
                Invalidate();
            if (options_.scrollDragging) {
                // The window moves against the pointer: when the content was grabbed at 0.5 and
                // the pointer is now over 0.6, the window goes back by 0.1 and 0.5 lies under the
                // pointer again. The Y line has the opposite signs because its zoomer counts from
                // the top.
                zoomerX_->SetWindowPosition(zoomerX_->GetWindowPosition() + dragStart_[0] - PixelToFractionX(mx),
                                            false);
                zoomerY_->SetWindowPosition(PixelToFractionY(my) + zoomerY_->GetWindowPosition() - dragStart_[1],
                                            false);
                OnZoomChange();
                // Read again after the refresh, since the same pixel now stands for another
                // fraction. When the window has stopped at an end, the drag carries on from where
                // the pointer is instead of building up a lag.
                dragStart_[0] = PixelToFractionX(mx);
                dragStart_[1] = PixelToFractionY(my);
                return true;
            }
            if (options_.zoomRectDragging) {
                dragEnd_[0] = PixelToFractionX(mx);
                dragEnd_[1] = PixelToFractionY(my);
                Invalidate();
                return true;
            }
            break;
        default:
            break;
        }
    }

    // 2. The graphs, in list order, with the editor's coordinates.
    bool handled = false;
    {
        // The read lock keeps InsertGraph, which writes under the same lock, from changing the
        // list during the walk.
        NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
        if (HasPlottingArea()) {
            NuSystemEvent local = event;
            local.x = mx;
            local.y = my;
            // The walk stops at the first graph that claims the event. Painting goes through the
            // list backwards, so among graphs of the same layer the one drawn on top is asked
            // first.
            for (int32_t i = 0; i < graphs_.GetCount() && !handled; ++i)
                if (graphs_[i]->IsInteractive())
                    handled = graphs_[i]->ProcessEvent(*this, local);
        }
    }
    if (handled) {
        // The base control still sees mouse events that a graph has used, with its answer ignored,
        // while keys used by a graph go no further.
        if (event.kind != NuSystemEvent::KeyDown && event.kind != NuSystemEvent::KeyUp &&
            event.kind != NuSystemEvent::Character)
            NuControl::ProcessEvent(event);
        return true;
    }

    // 3. The editor's defaults.
    switch (event.kind) {
    case NuSystemEvent::MouseWheel: {
        // Only the sign of the steps counts, so one wheel event zooms once however far the wheel
        // was turned.
        const int32_t steps = NuMouseParams::GetWheelSteps(event.value);
        if (steps < 0)
            ZoomOutAt(mx, my);
        else
            ZoomInAt(mx, my);
        return true;
    }
    case NuSystemEvent::KeyDown:
        switch (event.key) {
        case kKeyLeft:
            // An arrow key whose zoomer is hidden falls through to the base control.
            if (!options_.showZoomerX)
                break;
            zoomerX_->ScrollBack(true);
            return true;
        case kKeyUp:
            if (!options_.showZoomerY)
                break;
            zoomerY_->ScrollBack(true);
            return true;
        case kKeyRight:
            if (!options_.showZoomerX)
                break;
            zoomerX_->ScrollForward(true);
            return true;
        case kKeyDown:
            if (!options_.showZoomerY)
                break;
            zoomerY_->ScrollForward(true);
            return true;
        default:
            break;
        }
        return NuControl::ProcessEvent(event);
    case NuSystemEvent::KeyUp:
        if (event.key >= kKeyLeft && event.key <= kKeyDown)
            return true;
        return NuControl::ProcessEvent(event);
    case NuSystemEvent::Character: {
        const char16_t c = event.character;
        if (c < u'0' || c > u'9' || !(options_.showZoomerX || options_.showZoomerY))
            return false;
        // Key 1 is level 0 and shows the whole range, as 0.75 to the power 0 is 1. Each further
        // digit shows three quarters of the one before, down to about 0.10 for 9; key 0 follows 9
        // as level 9 with about 0.075.
        const int32_t level = c == u'0' ? 9 : c - u'1';
        const double fraction = std::pow(0.75, level);
        if (options_.showZoomerX)
            zoomerX_->SetZoom(fraction, true);
        if (options_.showZoomerY)
            zoomerY_->SetZoom(fraction, true);
        return true;
    }
    default:
        return NuControl::ProcessEvent(event);
    }
}

// A running drag decides first, so its cursor holds even over a graph that has a preference. Then
// the first interactive graph with an answer wins, and after that the Alt cursors announce what a
// press would start.
int32_t NuGraphEditor::GetCursor(int32_t x, int32_t y) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (options_.scrollDragging)
        return kCursorMove;
    if (options_.zoomRectDragging)
        return kCursorCross;
    for (int32_t i = 0; i < graphs_.GetCount(); ++i) {
        if (!graphs_[i]->IsInteractive())
            continue;
        const int32_t cursor = graphs_[i]->GetCursor(*this, x, y);
        if (cursor != NuGraph::kNoCursor)
            return cursor;
    }
    // No event is at hand here, so the modifiers come from the current keyboard state.
    const uint8_t keys = NuGetCurrentKeyState();
    if ((keys & NuSystemEvent::kAlt) != 0 && (options_.showZoomerX || options_.showZoomerY))
        return (keys & NuSystemEvent::kControl) != 0 ? kCursorMove : kCursorCross;
    return NuControl::GetCursor(x, y);
}

// --- Painting.

void NuGraphEditor::PaintContent(NuDrawer& drawer) {
    if (!HasPlottingArea())
        return;
    const int32_t L = graphRect_.left, T = graphRect_.top, R = graphRect_.right, B = graphRect_.bottom;
    const NuColor c = drawer.GetStyleColor(1);
    const NuColor axis{c.blue, c.green, c.red, ScaledAlpha(c.alpha, 150)};
    const NuColor major = Inverse(c, ScaledAlpha(c.alpha, 120));
    const NuColor minor = Inverse(c, ScaledAlpha(c.alpha, 50));
    NuFont* font = drawer.GetStdFont(kLabelFont);

    if (options_.showAxisLines) {
        if (options_.showXLabels) {
            drawer.MoveToF(NuPointF{float(L), float(B)});
            drawer.LineToF(NuPointF{float(R), float(B)}, axis, kNuColorOpAlphablend);
        }
        if (options_.showYLabels || options_.showY2Labels) {
            drawer.MoveToF(NuPointF{float(L), float(T)});
            drawer.LineToF(NuPointF{float(L), float(B)}, axis, kNuColorOpAlphablend);
        }
    }
    // The snap positions are collected anew with every painting. Only lines from an axis renderer
    // add to them; an axis drawn the default way leaves its list empty, and snapping then returns
    // positions unchanged.
    gridX_.clear();
    gridY_.clear();
    gridXSorted_ = gridYSorted_ = false;
    {
        // Held for the axis renderers and the shared layout_, and released before the graphs
        // paint.
        NuLocker hold(graphLock_, kNuWaitForever);
        PaintXAxis(drawer, axis, major, minor, font);
        PaintYAxis(drawer, axis, major, minor, font);
        PaintY2Axis(drawer, axis, font);
    }
    statusText_ = NuString();
    PaintGraphs(drawer);

    const NuPoint mouse = GetMouseInControl();
    if (!statusText_.IsEmpty()) {
        // A copy, because PaintValueLabel replaces a colour whose alpha is 0.
        NuColor color = statusColor_;
        PaintValueLabel(drawer, statusText_, color);
    } else if (options_.showMouseValues && mouse.x >= L && mouse.x <= R && mouse.y >= T && mouse.y <= B) {
        const double point[2] = {PixelToValueX(mouse.x), PixelToValueY(mouse.y)};
        NuColor color = drawer.GetStyleColor(1);
        PaintValueLabel(drawer, GetPointText(point), color);
    }
    if (options_.zoomRectDragging)
        PaintZoomRect(drawer, ScaledAlpha(c.alpha, 50));
    // A switched-off editor shows its graphs faded, as disabled controls
    // fade their texts.
    if (!IsEnabled()) {
        NuColor veil = drawer.GetStyleColor(kStdColorDark);
        veil.alpha = ScaledAlpha(veil.alpha, 150);
        drawer.FillRectangle(graphRect_, veil, kNuColorOpAlphablend);
    }
}

// Paints in two passes, ordinary graphs first and foreground graphs over them, each from the end
// of the list so that the first graph comes out on top. Overlay-painted graphs are left out, as
// their own child control paints them.
void NuGraphEditor::PaintGraphs(NuDrawer& drawer) {
    bool foreground = false;
    for (int32_t i = graphs_.GetCount() - 1; i >= 0; --i) {
        NuGraph* graph = graphs_[i];
        if (graph->HasGraphFlag(NuGraph::kForeground)) {
            foreground = true;
            continue;
        }
        if (graph->IsVisibleGraph() && !graph->HasGraphFlag(NuGraph::kOverlayPainted))
            graph->Paint(*this, drawer);
    }
    if (!foreground)
        return;
    for (int32_t i = graphs_.GetCount() - 1; i >= 0; --i) {
        NuGraph* graph = graphs_[i];
        if (graph->HasGraphFlag(NuGraph::kForeground) && graph->IsVisibleGraph() &&
            !graph->HasGraphFlag(NuGraph::kOverlayPainted))
            graph->Paint(*this, drawer);
    }
}

// Returns a restyled private copy of a renderer's label, so the shared original keeps its look.
// The copy is kept in its slot and made again only when the source or the colour changes.
// Alignment is not part of that test, so a cache must be used with one alignment only, as each
// axis does with its own.
NuContentDataRef& NuGraphEditor::StyledLabel(std::vector<LabelCopy>& cache, size_t slot,
                                              const NuContentDataRef& source, const NuColor& color,
                                              int32_t alignment) {
    if (slot >= cache.size())
        cache.resize(slot + 1);
    LabelCopy& entry = cache[slot];
    const uint32_t packed = color.ToPixel();
    if (!entry.copy || !entry.source.SharesWith(source) || entry.color != packed) {
        entry.source = source;
        entry.color = packed;
        entry.copy = source;
        NuContentData& data = entry.copy.MakeUnique();
        data.SetTextColorIndex(NuContentData::kAllOnes);
        data.SetExplicitTextColor(packed);
        data.SetFont(kLabelFont);
        // A label a little wider than its strip runs over, never wraps.
        data.SetTextLayoutFlags(data.GetTextLayoutFlags() | NuContentData::kOneLine);
        // A negative alignment keeps the one that the renderer gave the label, which the X axis
        // uses.
        if (alignment >= 0)
            data.SetAlignment(static_cast<uint8_t>(alignment));
    }
    return entry.copy;
}

void NuGraphEditor::PaintLabels(NuDrawer& drawer, const NuRect& strip, std::vector<LabelCopy>& cache,
                                const NuColor& color, int32_t alignment) {
    NuDrawerClipGuard clip(drawer);
    // Intersecting with the current clip can only narrow it, so a partial repaint stays within its
    // bounds.
    drawer.SetClipRect(NuIntersectRect(strip, drawer.GetClipRect()));
    size_t slot = 0;
    for (NuAxisLabel* label : layout_.visibleLabels) {
        if (!label->content)
            continue;
        // The slot advances only for labels with content, so skipped labels leave no gaps in the
        // cache.
        NuContentDataRef& copy = StyledLabel(cache, slot++, label->content, color, alignment);
        copy->Paint(copy, drawer, label->box);
    }
}

// Draws the grid that belongs to the labels just laid out in layout_ and records each line's
// position for snapping. It must therefore run before the next axis clears the layout.
void NuGraphEditor::PaintRendererLines(NuDrawer& drawer, bool vertical, const NuColor& major,
                                       const NuColor& minor, int32_t subdivisions, std::vector<double>& grid) {
    const int32_t L = graphRect_.left, T = graphRect_.top, R = graphRect_.right, B = graphRect_.bottom;
    auto line = [&](int32_t p, const NuColor& color) {
        if (vertical) {
            drawer.MoveToF(NuPointF{float(p), float(T)});
            drawer.LineToF(NuPointF{float(p), float(B)}, color, kNuColorOpAlphablend);
        } else {
            drawer.MoveToF(NuPointF{float(L), float(p)});
            drawer.LineToF(NuPointF{float(R), float(p)}, color, kNuColorOpAlphablend);
        }
    };
    const std::vector<NuAxisLabel*>& labels = layout_.visibleLabels;
    const size_t n = labels.size();
    // The first and last labels get no major line. Writing i + 1 < n rather than i < n - 1 keeps
    // the unsigned count from wrapping when there are no labels.
    for (size_t i = 1; i + 1 < n; ++i) {
        line(static_cast<int32_t>(labels[i]->pixel), major);
        grid.push_back(labels[i]->position);
    }
    if (layout_.secondaryLinesFlag == 0) {
        if (subdivisions < 1)
            return;
        for (size_t i = 0; i + 1 < n; ++i) {
            double p1 = labels[i]->pixel, p2 = labels[i + 1]->pixel;
            double q1 = labels[i]->position, q2 = labels[i + 1]->position;
            // Pixels can fall while positions rise, as on a vertical axis. Swapping both pairs
            // keeps each pixel with its own position.
            if (p2 < p1) {
                std::swap(p1, p2);
                std::swap(q1, q2);
            }
            // Four subdivisions between pixels 100 and 140 at positions 0.2 and 0.4 give three
            // lines, at 110, 120 and 130, with snap positions 0.25, 0.3 and 0.35.
            for (int32_t k = 1; k < subdivisions; ++k) {
                line(static_cast<int32_t>(p1 + k * (p2 - p1) / subdivisions), minor);
                grid.push_back(q1 + k * (q2 - q1) / subdivisions);
            }
        }
    } else {
        for (const NuAxisLayout::Line& secondary : layout_.secondaryLines) {
            line(static_cast<int32_t>(secondary.pixel), minor);
            grid.push_back(secondary.position);
        }
    }
}

// Draws the X labels below the plot and the vertical grid lines. A renderer does both while the
// view is wide enough, with the override taking precedence; otherwise evenly spaced value labels
// and lines are computed here.
void NuGraphEditor::PaintXAxis(NuDrawer& drawer, const NuColor& axis, const NuColor& major, const NuColor& minor,
                               NuFont* font) {
    const int32_t L = graphRect_.left, T = graphRect_.top, R = graphRect_.right, B = graphRect_.bottom;
    const NuRect client = NuControlContent::ClientRectOf(*this);
    const NuRect strip{L, B + 1, R, client.bottom};
    const double xs = viewX_[0], xe = viewX_[1];
    NuAxisRenderer* renderer = xOverrideRenderer != nullptr ? xOverrideRenderer : xRenderer;
    if (renderer != nullptr && xe - xs > kRendererMinimalView) {
        layout_.Clear();
        renderer->LayoutLabels(drawer, strip, NuAxisRenderer::kHorizontal, layout_, NuAxisLayoutSettings{}, &viewX_[0],
                               &viewX_[1]);
        if (options_.showXLabels)
            PaintLabels(drawer, strip, xLabels_, axis, -1);
        PaintRendererLines(drawer, true, major, minor, xGridSubdivisions, gridX_);
        return;
    }
    const int32_t W = R - L + 1;
    const int32_t spacing = std::max(1, ScaleX(xLabelSpacing));
    // A plot 400 pixels wide with a spacing of 90 gives n = 4 and inner labels at 100, 200 and 300
    // from the left. A plot narrower than one spacing gives n = 0, and the loops dividing by n and
    // count do not run.
    const int32_t n = W / spacing;
    if (options_.showXLabels) {
        const double v0 = rangeX_[0] + (rangeX_[1] - rangeX_[0]) * xs;
        const double v1 = rangeX_[0] + (rangeX_[1] - rangeX_[0]) * xe;
        drawer.AlignedTextOut(font, strip, AxisValueText(this, xTexts_, 0, xValueToText_, v0), kNuTextLeft | kNuTextVerticalCentre | kOneLine, axis,
                              kNuColorOpAlphablend);
        drawer.AlignedTextOut(font, strip, AxisValueText(this, xTexts_, 1, xValueToText_, v1), kNuTextRight | kNuTextVerticalCentre | kOneLine, axis,
                              kNuColorOpAlphablend);
        for (int32_t i = 1; i < n; ++i) {
            const int32_t x = L + i * W / n;
            const NuRect box{x - spacing, strip.top, x + spacing, strip.bottom};
            drawer.AlignedTextOut(font, box, AxisValueText(this, xTexts_, size_t(i) + 1, xValueToText_, v0 + i * (v1 - v0) / n),
                                  kNuTextCentre | kNuTextVerticalCentre | kOneLine, axis, kNuColorOpAlphablend);
        }
    }
    // Splits each label step further so that major lines stand about one Y label spacing apart and
    // the cells come out roughly square. With spacings of 90 and 30, g is 3; four label steps and
    // two subdivisions then make 24 parts, every second line a major one.
    const int32_t g = std::max(1, spacing / std::max(1, ScaleY(yLabelSpacing)));
    const int32_t count = n * g * xGridSubdivisions;
    for (int32_t i = 1; i < count; ++i) {
        const float x = float(L + i * W / count);
        drawer.MoveToF(NuPointF{x, float(T)});
        const bool isMajor = xGridSubdivisions > 0 && i % xGridSubdivisions == 0;
        drawer.LineToF(NuPointF{x, float(B)}, isMajor ? major : minor, kNuColorOpAlphablend);
    }
}

// Mirrors PaintXAxis for the left side: labels in a strip that ends four pixels before the plot,
// and horizontal grid lines.
void NuGraphEditor::PaintYAxis(NuDrawer& drawer, const NuColor& axis, const NuColor& major, const NuColor& minor,
                               NuFont* font) {
    const int32_t L = graphRect_.left, T = graphRect_.top, R = graphRect_.right, B = graphRect_.bottom;
    const NuRect client = NuControlContent::ClientRectOf(*this);
    const NuRect strip{client.left, T, L - 4, B};
    const double ys = viewY_[0], ye = viewY_[1];
    NuAxisRenderer* renderer = yOverrideRenderer != nullptr ? yOverrideRenderer : yRenderer;
    if (renderer != nullptr && ye - ys > kRendererMinimalView) {
        layout_.Clear();
        renderer->LayoutLabels(drawer, strip, NuAxisRenderer::kVertical, layout_, NuAxisLayoutSettings{}, &viewY_[0],
                               &viewY_[1]);
        PaintLabels(drawer, strip, yLabels_, axis, kRightCentre);
        PaintRendererLines(drawer, false, major, minor, yGridSubdivisions, gridY_);
        return;
    }
    const int32_t H = B - T + 1;
    const int32_t spacing = std::max(1, ScaleY(yLabelSpacing));
    const int32_t half = ScaleY(10);
    const int32_t n = H / spacing;
    if (options_.showYLabels) {
        const double v0 = rangeY_[0] + (rangeY_[1] - rangeY_[0]) * ys;
        const double v1 = rangeY_[0] + (rangeY_[1] - rangeY_[0]) * ye;
        // The value at the view's start belongs to the bottom edge and the one at its end to the
        // top, so the two are aligned to opposite ends of the strip.
        drawer.AlignedTextOut(font, strip, AxisValueText(this, yTexts_, 0, yValueToText_, v0), kNuTextRight | kNuTextBottom | kOneLine, axis,
                              kNuColorOpAlphablend);
        drawer.AlignedTextOut(font, strip, AxisValueText(this, yTexts_, 1, yValueToText_, v1), kNuTextRight | kOneLine, axis, kNuColorOpAlphablend);
        for (int32_t i = 1; i < n; ++i) {
            // Steps run upwards from the bottom edge, in line with the values growing by the same
            // i.
            const int32_t y = B - i * H / n;
            const NuRect box{strip.left, y - half, strip.right, y + half};
            drawer.AlignedTextOut(font, box, AxisValueText(this, yTexts_, size_t(i) + 1, yValueToText_, v0 + i * (v1 - v0) / n),
                                  kNuTextRight | kNuTextVerticalCentre | kOneLine, axis, kNuColorOpAlphablend);
        }
    }
    const int32_t g = std::max(1, spacing / std::max(1, ScaleX(xLabelSpacing)));
    const int32_t count = n * yGridSubdivisions * g;
    for (int32_t i = 1; i < count; ++i) {
        const float y = float(B - i * H / count);
        drawer.MoveToF(NuPointF{float(L), y});
        const bool isMajor = yGridSubdivisions > 0 && i % yGridSubdivisions == 0;
        drawer.LineToF(NuPointF{float(R), y}, isMajor ? major : minor, kNuColorOpAlphablend);
    }
}

// Labels the right side from its own range but with the same vertical view as the left axis. It
// draws no grid lines, as those come from PaintYAxis.
void NuGraphEditor::PaintY2Axis(NuDrawer& drawer, const NuColor& axis, NuFont* font) {
    const int32_t R = graphRect_.right, T = graphRect_.top, B = graphRect_.bottom;
    const NuRect client = NuControlContent::ClientRectOf(*this);
    const NuRect strip{R + 4, T, client.right, B};
    const double ys = viewY_[0], ye = viewY_[1];
    NuAxisRenderer* renderer = y2OverrideRenderer != nullptr ? y2OverrideRenderer : y2Renderer;
    if (renderer != nullptr && ye - ys > kRendererMinimalView) {
        layout_.Clear();
        renderer->LayoutLabels(drawer, strip, NuAxisRenderer::kVertical, layout_, NuAxisLayoutSettings{}, &viewY_[0],
                               &viewY_[1]);
        PaintLabels(drawer, strip, y2Labels_, axis, kLeftCentre);
        return;
    }
    if (!options_.showY2Labels)
        return;
    const int32_t H = B - T + 1;
    const int32_t n = H / std::max(1, ScaleY(yLabelSpacing));
    const int32_t half = ScaleY(10);
    const double v0 = rangeY2_[0] + (rangeY2_[1] - rangeY2_[0]) * ys;
    const double v1 = rangeY2_[0] + (rangeY2_[1] - rangeY2_[0]) * ye;
    drawer.AlignedTextOut(font, strip, AxisValueText(this, y2Texts_, 0, y2ValueToText_, v0), kNuTextLeft | kNuTextBottom | kOneLine, axis,
                          kNuColorOpAlphablend);
    drawer.AlignedTextOut(font, strip, AxisValueText(this, y2Texts_, 1, y2ValueToText_, v1), kNuTextLeft | kOneLine, axis, kNuColorOpAlphablend);
    for (int32_t i = 1; i < n; ++i) {
        const int32_t y = B - i * H / n;
        const NuRect box{strip.left, y - half, strip.right, y + half};
        drawer.AlignedTextOut(font, box, AxisValueText(this, y2Texts_, size_t(i) + 1, y2ValueToText_, v0 + i * (v1 - v0) / n),
                              kNuTextLeft | kNuTextVerticalCentre | kOneLine, axis, kNuColorOpAlphablend);
    }
}

void NuGraphEditor::PaintValueLabel(NuDrawer& drawer, const NuString& text, NuColor& color) {
    NuFont* font = GetStyleFont();
    const NuSize size = NuDrawer::MeasureText(font, text);
    const NuPoint mouse = GetMouseInControl();
    // The added 4 leaves two pixels around the text on every side when it is centred.
    NuRect box = PlaceLabel(mouse.x, mouse.y, size.width + 4, size.height + 4);
    if (color.alpha == 0) {
        const NuColor style = drawer.GetStyleColor(1);
        color = Inverse(style, style.alpha);
    }
    // The brightness of the inverted text colour, with the usual red, green and blue weights in
    // 65536ths. Black text gives 254 and white text 0, so the box contrasts with its text.
    const uint8_t level = static_cast<uint8_t>(
        ((255 - color.red) * 19595 + (255 - color.green) * 38469 + (255 - color.blue) * 7471) / 65536);
    const NuColor frame{level, level, level, color.alpha};
    drawer.DrawTextBox(text, color, frame, font, box);
}

void NuGraphEditor::PaintZoomRect(NuDrawer& drawer, uint8_t alpha) {
    // The corners are kept as fractions and converted at each painting; they are then sorted
    // because the drag may run left or upwards.
    int32_t x0 = FractionToPixelX(dragStart_[0]), x1 = FractionToPixelX(dragEnd_[0]);
    int32_t y0 = FractionToPixelY(dragStart_[1]), y1 = FractionToPixelY(dragEnd_[1]);
    if (x1 < x0)
        std::swap(x0, x1);
    if (y1 < y0)
        std::swap(y0, y1);
    const NuRect rect{x0, y0, x1, y1};
    NuColor fill = drawer.GetStyleColor(7);
    fill.alpha = alpha;
    drawer.FillRectangle(rect, fill, kNuColorOpAlphablend);
    drawer.Rectangle(rect, NuColor{7, 0, 0, 255}, kNuColorOpAlphablend);
}
