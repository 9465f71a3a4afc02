/*
 * Arranges child controls in a grid whose columns and rows are separated by draggable bars. The
 * band sizes are shared by layout, painting, hit testing and dragging, which must all truncate
 * them in the same way or the bars no longer match the cells. A left press remembers the bar and
 * where in it the pointer is, mouse moves shift size between the two bands beside it and ask for a
 * new layout, and the release forgets the bar. Minimums are collected from the cells before sizes
 * are fitted, because fitting reads them.
 */
#include "ui/controls/splitter.h"

#include <algorithm>
#include <cmath>

#include "core/erw_lock.h"
#include "io/xml_item.h"
#include "ui/draw/drawer.h"
#include "ui/input/system_event.h"
#include "ui/values/enum_names.h"
#include "ui/window/layout.h"
#include "ui/window/std_metric.h"
#include "ui/window/style.h"
#include "ui/window/window.h"

namespace {

constexpr int32_t kTypeNoBackground = 1;
constexpr int32_t kTypePanel = 3;
constexpr int32_t kTypeControl = 4;

// NaN fails the first comparison too and becomes 0. Other values outside the int32_t range
// saturate, for example 3e9 to INT32_MAX, because casting them directly is undefined behaviour.
// Fractions are cut towards zero: 100.6 gives 100.
int32_t Truncate(double value) noexcept {
    // Sizes come from state files: keep the conversion defined.
    if (!(value > -2147483648.0))
        return value != value ? 0 : INT32_MIN;
    if (value >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

// Without a style, or with a negative metric, a bar is 0 thick. It then takes no space, and
// FindBar cannot hit it.
int32_t Metric(NuControl& control, NuStdMetric metric) {
    NuStyle* style = control.GetStyle();
    return style != nullptr ? std::max(0, style->GetMetric(metric)) : 0;
}

// The bar after which band holds coordinate, walking from start as the
// painting does; -1 when none. grabOffset gets the distance from its start.
int32_t FindBar(const NuArray<NuSplitter::Band>& bands, int32_t start, int32_t thickness, int32_t coordinate,
                int32_t& grabOffset) {
    // With start 0, thickness 4 and sizes 100, 50 and 30 the bars cover 100 to 103 and 154 to 157,
    // so coordinate 156 returns 1 with a grabOffset of 2. The last band has no bar after it. On a
    // miss grabOffset stays untouched.
    double p = start;
    for (int32_t i = 0; i + 1 < bands.GetCount(); ++i) {
        const int32_t bar = Truncate(p + bands[i].size);
        if (coordinate >= bar && coordinate < bar + thickness) {
            grabOffset = coordinate - bar;
            return i;
        }
        // Goes on from the truncated bar, which drops the fraction at each band just as
        // PaintContent does. Adding up the raw sizes could put a later bar a pixel away from the
        // painted one.
        p = bar + thickness;
    }
    return -1;
}

NuString IndexedName(const char* prefix, int32_t index) {
    return NuString(prefix) + NuString::FromInteger(index);
}

}  // namespace

// The framed choice only picks the control type, which LoadFromXml may replace through its
// background attribute. The default size needs a style; without one that step is skipped.
NuSplitter::NuSplitter(NuControl* parent, const NuString& identifier, bool framed) : NuControl(parent, identifier) {
    SetControlType(framed ? kTypePanel : kTypeNoBackground);
    GetFlags().hotTracking = true;
    GetFlags().selfContainedHelp = true;
    // The splitter places its cells itself; their positions are no free
    // children of the minimal size.
    GetFlags().freeChildren = false;
    if (NuStyle* style = GetStyle()) {
        int32_t width = 0;
        int32_t height = 0;
        style->GetDefaultControlSize(this, width, height);
        SetSize(width, height);
    }
    SetMinimalSize(0, 0);
}

NuSplitter::~NuSplitter() = default;

// Null while the splitter has no window, so the lockers in this class may be given a null lock.
NuERWLock* NuSplitter::GuiLock() noexcept {
    NuWindow* window = GetWindow();
    return window != nullptr ? &window->GetGUILock() : nullptr;
}

// Negative counts become 0. Bands are removed and added at the end, so the remaining ones keep
// their sizes and new ones start with the default weight.
void NuSplitter::SetSizes(int32_t columns, int32_t rows) {
    NuSyncLocker lock(GuiLock(), NuERWLock::kWrite, kNuWaitForever);
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    const int32_t oldColumns = columns_.GetCount();
    const int32_t oldRows = rows_.GetCount();
    NuArray<Cell> cells;
    // Cells are stored row by row, so a new column count moves them and a plain resize would mix
    // them up. Going from 2 to 3 columns, the first cell of row 1 moves from index 2 to index 3.
    // This must run while oldColumns still describes cells_, thus before the new array is moved
    // in.
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            cells.Append(r < oldRows && c < oldColumns ? cells_[r * oldColumns + c] : Cell());
    cells_ = std::move(cells);
    auto resize = [](NuArray<Band>& bands, int32_t count) {
        while (bands.GetCount() > count)
            bands.RemoveAt(bands.GetCount() - 1);
        while (bands.GetCount() < count)
            bands.Append(Band());
    };
    resize(columns_, columns);
    resize(rows_, rows);
    // Before the window is shown there is nothing to rearrange yet; a later layout uses the new
    // bands.
    if (GetFlags().windowShown)
        Relayout();
}

// Positions outside the grid are ignored, so SetSizes has to come first. A null window empties the
// cell but leaves the weights of its column and row as they are.
void NuSplitter::SetCellWindow(int32_t column, int32_t row, NuControl* window) {
    NuSyncLocker lock(GuiLock(), NuERWLock::kWrite, kNuWaitForever);
    if (column < 0 || row < 0 || column >= columns_.GetCount() || row >= rows_.GetCount())
        return;
    Cell& cell = CellAt(column, row);
    cell.window = window;
    if (window == nullptr) {
        cell.minimalWidth = 1;
        cell.minimalHeight = 1;
        return;
    }
    // The minimal sizes must be computed before the two getters below read them.
    NuWindow::ComputeMinimalSizes(*window);
    cell.minimalWidth = window->GetMinimalWidth();
    cell.minimalHeight = window->GetMinimalHeight();
    // The weight belongs to the whole column and row, so among several windows in one column the
    // last one set decides its width.
    columns_[column].size = window->GetLayoutRatioX();
    rows_[row].size = window->GetLayoutRatioY();
    window->SetLayoutPlaced(true);
}

void NuSplitter::UpdateMinimalSizes() {
    const int32_t columns = columns_.GetCount();
    const int32_t rows = rows_.GetCount();
    // Starting again from 1 lets a band's minimum shrink when its largest cell does; the loop
    // below can only raise it.
    for (int32_t c = 0; c < columns; ++c)
        columns_[c].minimum = 1;
    for (int32_t r = 0; r < rows; ++r)
        rows_[r].minimum = 1;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            Cell& cell = CellAt(c, r);
            // Taken again at each pass: a cell's minimum grows with its
            // style's scale and with rows of buttons added after it was set.
            if (cell.window != nullptr) {
                cell.minimalWidth = cell.window->GetMinimalWidth();
                cell.minimalHeight = cell.window->GetMinimalHeight();
            }
            // A band needs one pixel more than its most demanding cell: cells of 40 and 60 in one
            // column give a minimum of 61. Negative cell minimums count as 0.
            columns_[c].minimum = std::max(columns_[c].minimum, 1 + std::max(cell.minimalWidth, 0));
            rows_[r].minimum = std::max(rows_[r].minimum, 1 + std::max(cell.minimalHeight, 0));
        }
    }
}

// Adds the band minimums and the bars between them. Columns with minimums 41 and 61 and a bar of 4
// need a width of 106.
void NuSplitter::GetMinimalSize(int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
    UpdateMinimalSizes();
    const int32_t vs = Metric(*this, NuStdMetric::VSplitterSize);
    const int32_t hs = Metric(*this, NuStdMetric::HSplitterSize);
    // Summed in 64 bits so that many large minimums cannot overflow before the clamp.
    int64_t w = 0;
    int64_t h = 0;
    for (const Band& band : columns_)
        w += band.minimum;
    for (const Band& band : rows_)
        h += band.minimum;
    w += static_cast<int64_t>(std::max(columns_.GetCount() - 1, 0)) * vs;
    h += static_cast<int64_t>(std::max(rows_.GetCount() - 1, 0)) * hs;
    width = static_cast<int32_t>(std::clamp<int64_t>(w, 0, kLayoutValueLimit));
    height = static_cast<int32_t>(std::clamp<int64_t>(h, 0, kLayoutValueLimit));
}

// One visible child with a positive ratio is enough to make the whole splitter stretch in that
// direction. Empty cells and hidden children do not count.
uint8_t NuSplitter::GetStretchDirections() {
    uint8_t directions = 0;
    for (const Cell& cell : cells_) {
        if (cell.window == nullptr || !cell.window->IsVisible())
            continue;
        if (cell.window->GetLayoutRatioX() > 0)
            directions |= kStretchHorizontal;
        if (cell.window->GetLayoutRatioY() > 0)
            directions |= kStretchVertical;
    }
    return directions;
}

// First scales the sizes in proportion, then moves pixels from bands with room to bands below
// their minimum. For a total of 300, weights 100 and 50 become 200 and 100; with minimums 41 and
// 120 the second lacks 20, which the first gives, ending at 180 and 120.
void NuSplitter::FitSizes(int32_t total, NuArray<Band>& bands) {
    double sum = 0.0;
    // The order of the arguments matters: std::max returns its first one when the second is NaN,
    // so a NaN weight counts as 1 and does not spoil the sum.
    for (const Band& band : bands)
        sum += std::max(1.0, band.size);
    const double space = std::max(total, 0);
    // Sizes that already fill the space are not rescaled, so repeated layouts cause no rounding
    // drift.
    if (sum != space) {
        const double reciprocal = 1.0 / sum;
        for (Band& band : bands) {
            double size = space * band.size * reciprocal;
            // Also catches a NaN weight from a damaged state file.
            if (!(size >= 1.0))
                size = 1.0;
            else if (size > space)
                size = space;
            band.size = size;
        }
    }
    int64_t deficit = 0;
    int64_t surplus = 0;
    for (const Band& band : bands) {
        const int64_t d = Truncate(band.size - band.minimum);
        if (d < 0)
            deficit -= d;
        else
            surplus += d;
    }
    // If the others cannot cover the whole shortage, no band is raised and the proportional sizes
    // stay.
    if (deficit < 1 || surplus < deficit)
        return;
    for (Band& band : bands) {
        const int64_t d = Truncate(band.size - band.minimum);
        if (d < 0) {
            band.size = band.minimum;
        } else {
            // Earlier bands give first, each down to its minimum at most, until the shortage is
            // used up.
            const int64_t given = std::min(d, deficit);
            band.size -= static_cast<double>(given);
            deficit -= given;
        }
    }
}

// The rectangle is inclusive and starts at 0, 0: an inner width of 200 gives right = 199, which is
// why Layout adds 1 again.
NuRect NuSplitter::GetClientArea() {
    NuStyle* style = GetStyle();
    const int32_t width = style != nullptr ? style->RemoveFrameSize(this, false, GetEffectiveWidth()) : GetEffectiveWidth();
    const int32_t height =
        style != nullptr ? style->RemoveFrameSize(this, true, GetEffectiveHeight()) : GetEffectiveHeight();
    return NuRect{0, 0, width - 1, height - 1};
}

void NuSplitter::Layout() {
    NuControl::Layout();
    // FitSizes reads the minimums, so they have to be refreshed before it runs.
    UpdateMinimalSizes();
    const NuRect area = GetClientArea();
    const int32_t vs = Metric(*this, NuStdMetric::VSplitterSize);
    const int32_t hs = Metric(*this, NuStdMetric::HSplitterSize);
    const int32_t columns = columns_.GetCount();
    const int32_t rows = rows_.GetCount();
    // Only the space left after the bars is shared among the bands.
    FitSizes(area.right - area.left + 1 - std::max(columns - 1, 0) * vs, columns_);
    FitSizes(area.bottom - area.top + 1 - std::max(rows - 1, 0) * hs, rows_);
    int32_t x = 0;
    for (int32_t c = 0; c < columns; ++c) {
        // An inclusive edge. A first column of size 100.6 ends at 99; with bars of 4 the next one
        // starts at 104, leaving 100 to 103 for the bar that PaintContent draws there.
        const int32_t right = Truncate(x + columns_[c].size - 1.0);
        int32_t y = 0;
        for (int32_t r = 0; r < rows; ++r) {
            const int32_t bottom = Truncate(y + rows_[r].size - 1.0);
            if (NuControl* window = CellAt(c, r).window) {
                NuLayout::PlaceInCell(*window, NuRect{area.left + x, area.top + y, area.left + right, area.top + bottom});
                window->UpdateWindowOffset();
            }
            y = bottom + hs + 1;
        }
        x = right + vs + 1;
    }
}

// The walk must stay in step with Layout and FindBar. Rows are drawn after columns, so at a
// crossing the horizontal bar is painted last.
void NuSplitter::PaintContent(NuDrawer& drawer) {
    NuStyle* style = GetStyle();
    if (style == nullptr)
        return;
    const NuRect area = GetClientArea();
    const int32_t vs = Metric(*this, NuStdMetric::VSplitterSize);
    const int32_t hs = Metric(*this, NuStdMetric::HSplitterSize);
    double p = area.left;
    for (int32_t c = 0; c + 1 < columns_.GetCount(); ++c) {
        const int32_t x = Truncate(p + columns_[c].size);
        style->DrawSplitter(this, drawer, NuRect{x, area.top, x + vs - 1, area.bottom}, 2, c == draggedColumn_);
        p = x + vs;
    }
    p = area.top;
    for (int32_t r = 0; r + 1 < rows_.GetCount(); ++r) {
        const int32_t y = Truncate(p + rows_[r].size);
        style->DrawSplitter(this, drawer, NuRect{area.left, y, area.right, y + hs - 1}, 1, r == draggedRow_);
        p = y + hs;
    }
}

// Column and row are tested separately, so a point on a crossing reports both and a drag there
// moves both bars.
void NuSplitter::HitTestSeparator(int32_t x, int32_t y, bool grab, int32_t& column, int32_t& row) {
    NuSyncLocker lock(GuiLock(), NuERWLock::kRead, kNuWaitForever);
    column = -1;
    row = -1;
    const NuRect area = GetClientArea();
    if (x < area.left || x > area.right || y < area.top || y > area.bottom)
        return;
    const int32_t vs = Metric(*this, NuStdMetric::VSplitterSize);
    const int32_t hs = Metric(*this, NuStdMetric::HSplitterSize);
    int32_t grabX = 0;
    int32_t grabY = 0;
    column = FindBar(columns_, area.left, vs, x, grabX);
    row = FindBar(rows_, area.top, hs, y, grabY);
    // Only a press passes grab. Cursor queries pass false and so leave the stored offsets alone.
    if (grab && column >= 0)
        grabX_ = grabX;
    if (grab && row >= 0)
        grabY_ = grabY;
}

// Only the two bands beside the bar change and their total is kept, so the other bars stay in
// place. With sizes 100, 50 and 30, thickness 4 and index 1, position 130 lies 26 into the second
// band; if the minimums allow it, the sizes become 26 and 54.
void NuSplitter::DragSeparator(int32_t position, int32_t thickness, int32_t index, NuArray<Band>& bands) {
    if (index < 0 || index + 1 >= bands.GetCount())
        return;
    int32_t p = position;
    for (int32_t k = 0; k < index; ++k)
        p = Truncate(p - (thickness + bands[k].size));
    const int32_t total = Truncate(bands[index].size + bands[index + 1].size);
    // The lower limit is applied last, so the first band's minimum wins when both cannot be met.
    const int32_t first = std::max(std::min(total - bands[index + 1].minimum, p), bands[index].minimum);
    // When the two bands cannot hold both minimums the first still gets
    // its own, but never more than they have together.
    const int32_t clamped = std::clamp(first, 0, std::max(total, 0));
    bands[index].size = clamped;
    bands[index + 1].size = std::max(total, 0) - clamped;
}

bool NuSplitter::ProcessEvent(const NuSystemEvent& event) {
    // Events arrive in window coordinates, while the bars are tested in control coordinates.
    const NuPoint offset = GetWindowOffset();
    const int32_t x = event.x - offset.x;
    const int32_t y = event.y - offset.y;
    switch (event.kind) {
    case NuSystemEvent::LeftDown: {
        NuSyncLocker lock(GuiLock(), NuERWLock::kWrite, kNuWaitForever);
        int32_t column = -1;
        int32_t row = -1;
        HitTestSeparator(x, y, true, column, row);
        if (column != -1 || row != -1) {
            draggedColumn_ = column;
            draggedRow_ = row;
            Invalidate();
        }
        return true;
    }
    case NuSystemEvent::LeftUp: {
        NuSyncLocker lock(GuiLock(), NuERWLock::kWrite, kNuWaitForever);
        draggedColumn_ = -1;
        draggedRow_ = -1;
        Invalidate();
        return true;
    }
    case NuSystemEvent::MouseMove: {
        NuSyncLocker lock(GuiLock(), NuERWLock::kWrite, kNuWaitForever);
        // A move without the pressed button never resizes, even if a dragged bar is still stored.
        if (!GetFlags().leftButtonDown)
            return true;
        bool dragged = false;
        if (draggedColumn_ >= 0) {
            // Subtracting the grab offset keeps the bar under the same point of the pointer
            // instead of jumping its start there.
            DragSeparator(x - grabX_, Metric(*this, NuStdMetric::VSplitterSize), draggedColumn_, columns_);
            dragged = true;
        }
        if (draggedRow_ >= 0) {
            DragSeparator(y - grabY_, Metric(*this, NuStdMetric::HSplitterSize), draggedRow_, rows_);
            dragged = true;
        }
        // One layout after both directions, so dragging a crossing does not arrange the cells
        // twice.
        if (dragged)
            Relayout();
        return true;
    }
    default:
        return NuControl::ProcessEvent(event);
    }
}

int32_t NuSplitter::GetCursor(int32_t x, int32_t y) {
    int32_t column = draggedColumn_;
    int32_t row = draggedRow_;
    // During a drag the stored bars decide, so the cursor keeps its shape when the pointer leaves
    // the bar.
    if (column < 0 && row < 0)
        HitTestSeparator(x, y, false, column, row);
    if (column >= 0 && row >= 0)
        return kStdCursorSize;
    if (column >= 0)
        return kStdCursorArrowLR;
    if (row >= 0)
        return kStdCursorArrowUD;
    return NuControl::GetCursor(x, y);
}

void NuSplitter::LoadFromXml(const NuXMLItem& item) {
    NuControl::LoadFromXml(item);
    const NuString background = item.GetAttribute(NuString("background"), NuString());
    if (!background.IsEmpty())
        SetControlType(ParseLenientInteger(background) != 0 ? kTypeControl : kTypeNoBackground);
    // A described grid is never larger than this: a damaged count would
    // otherwise ask for billions of cells.
    constexpr int32_t kMaxBands = 256;
    const int32_t columns = ParseLenientInteger(item.GetAttribute(NuString("columns"), NuString("1")));
    const int32_t rows = ParseLenientInteger(item.GetAttribute(NuString("rows"), NuString("1")));
    SetSizes(std::min(columns, kMaxBands), std::min(rows, kMaxBands));
    int32_t index = 0;
    for (int32_t r = 0; r < rows_.GetCount(); ++r) {
        // Children fill the grid row by row: with 3 columns child 4 goes to column 1, row 1. The
        // first missing child ends the loop and leaves the remaining cells empty.
        for (int32_t c = 0; c < columns_.GetCount(); ++c, ++index) {
            NuControl* child = GetChild(index);
            if (child == nullptr)
                return;
            SetCellWindow(c, r, child);
        }
    }
}

// The names are row0, row1 and so on for rows but columns0, columns1 for columns. LoadState builds
// the same ones, so a change here must be made there too.
bool NuSplitter::SaveState(NuXMLItem& element) {
    NuControl::SaveState(element);
    NuSyncLocker lock(GuiLock(), NuERWLock::kWrite, kNuWaitForever);
    for (int32_t i = 0; i < rows_.GetCount(); ++i)
        element.SetAttribute(IndexedName("row", i), NuString::FromDouble(rows_[i].size, 12));
    for (int32_t i = 0; i < columns_.GetCount(); ++i)
        element.SetAttribute(IndexedName("columns", i), NuString::FromDouble(columns_[i].size, 12));
    return true;
}

void NuSplitter::LoadState(const NuXMLItem& element) {
    NuControl::LoadState(element);
    NuSyncLocker lock(GuiLock(), NuERWLock::kWrite, kNuWaitForever);
    // Only finite, non-negative sizes are taken; the next layout fits them
    // to the space.
    auto read = [&element](const NuString& name, Band& band) {
        // A missing attribute falls back to the band's present size. Only bands that exist are
        // read, so the grid must have its counts before its state is loaded.
        const double value = element.GetAttribute(name, NuString::FromDouble(band.size, 6)).ToDouble();
        if (std::isfinite(value) && value >= 0.0 && value <= 1e9)
            band.size = value;
    };
    for (int32_t i = 0; i < rows_.GetCount(); ++i)
        read(IndexedName("row", i), rows_[i]);
    for (int32_t i = 0; i < columns_.GetCount(); ++i)
        read(IndexedName("columns", i), columns_[i]);
}

void NuSplitter::GetHelpText(NuXMLItem& item) {
    NuControl::GetHelpText(item);
    item.SetAttribute(NuString("controlname"), NuString("Splitter"));
    item.SetAttribute(NuString("control"),
                      NuString("A splitter subdivides an area between several editors, separated by bars."));
    item.AddSubItem(NuString("controlitem"))
        ->SetText(NuString("<control>Drag a separator</control> to resize a row or column."));
    item.AddSubItem(NuString("controlitem"))
        ->SetText(NuString("<control>Drag a crossing of two separators</control> to resize all affected rows and "
                           "columns."));
}

bool NuSplitter::HasTypeHelp() { return true; }
