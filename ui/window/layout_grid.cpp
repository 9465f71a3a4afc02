#include <algorithm>
#include <cstring>

#include "core/narrow.h"
#include "ui/window/control.h"
#include "ui/window/layout.h"

namespace {

// A damaged "rows" attribute must not make the grid allocate without end.
constexpr int32_t kMaxRowsFromXml = 65536;

int32_t Clamp(int32_t value, int32_t low, int32_t high) noexcept { return std::min(std::max(value, low), high); }

int32_t MulDiv(int32_t a, int32_t b, int32_t c) noexcept {
    return NuNarrowToInt32(static_cast<int64_t>(a) * b / c);
}

NuLayoutGrid::Row MakeEmptyRow() noexcept {
    NuLayoutGrid::Row row;
    std::memset(&row, 0, sizeof(row));
    return row;
}

}  // namespace

NuLayoutGrid::NuLayoutGrid(NuControl* owner, int32_t columns, int32_t rows)
    : NuLayout(owner), columns_(Clamp(columns, 1, kMaxColumns)) {
    for (int32_t i = 0; i < rows; ++i)
        rows_.Append(MakeEmptyRow());
}

NuLayoutGrid::~NuLayoutGrid() { rows_.Free(); }

NuControl* NuLayoutGrid::GetCell(int32_t row, int32_t column) const noexcept {
    if (row < 0 || row >= rows_.GetCount() || column < 0 || column >= columns_)
        return nullptr;
    return rows_[row].cells[column];
}

void NuLayoutGrid::LoadFromXml(const NuXMLItem& item) {
    NuLayout::LoadFromXml(item);
    int32_t value = 0;
    if (ReadInteger(item, "columns", value))
        SetColumnCount(value);
    if (ReadInteger(item, "rows", value))
        SetRowCount(std::min(value, kMaxRowsFromXml));
    if (ReadInteger(item, "verticalfill", value))
        verticalFill_ = static_cast<uint8_t>(value & 0xFF);
    if (ReadInteger(item, "columnspancount", value))
        columnGroupCount_ = value;
}

void NuLayoutGrid::LoadChildFromXml(NuControl& child, const NuXMLItem& item) {
    int32_t value = 0;
    if (ReadInteger(item, "hspan", value))
        SetColumnSpan(&child, value, true);
    if (ReadInteger(item, "vspan", value))
        child.SetSpans(child.GetHorizontalSpan(), static_cast<int16_t>(Clamp(value, 1, INT16_MAX)));
}

void NuLayoutGrid::SetColumnSpan(NuControl* control, int32_t span, bool advance) {
    // No grid is wider than 32 columns, so a larger span covers no more.
    const int32_t clamped = Clamp(span, 1, kMaxColumns);
    control->SetSpans(static_cast<int16_t>(clamped), control->GetVerticalSpan());
    if (advance)
        SkipCells(clamped - 1);
}

void NuLayoutGrid::AdvanceInsertion() noexcept {
    if (++insertionColumn_ >= columns_) {
        ++insertionRow_;
        insertionColumn_ = 0;
    }
}

void NuLayoutGrid::AddRow() {
    rows_.Append(MakeEmptyRow());
    insertionRow_ = rows_.GetCount() - 1;
    insertionColumn_ = 0;
}

void NuLayoutGrid::NextCell() {
    if (insertionRow_ >= rows_.GetCount())
        AddRow();
    AdvanceInsertion();
}

void NuLayoutGrid::SkipCells(int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        NextCell();
}

void NuLayoutGrid::AddControl(NuControl* control) {
    // Occupants leave first; removing one may remove its row and move the
    // insertion cell, so the cell is found again each time.
    for (;;) {
        if (insertionRow_ >= rows_.GetCount()) {
            AddRow();
            break;
        }
        NuControl* occupant = rows_[insertionRow_].cells[insertionColumn_];
        if (occupant == nullptr)
            break;
        RemoveChild(occupant);
    }
    AddChild(control);
    rows_[insertionRow_].cells[insertionColumn_] = control;
    control->SetSpans(1, 1);
    AdvanceInsertion();
}

void NuLayoutGrid::Release(NuControl* control) noexcept {
    for (int32_t i = 0; i < children_.GetCount(); ++i) {
        if (children_[i] == control) {
            children_.RemoveAt(i);
            break;
        }
    }
    if (control->GetPlacingLayout() == this) {
        control->SetLayoutPlaced(false);
        control->SetPlacingLayout(nullptr);
    }
}

void NuLayoutGrid::RemoveChild(NuControl* control) {
    NuLayout::RemoveChild(control);
    for (int32_t r = 0; r < rows_.GetCount(); ++r) {
        Row& row = rows_[r];
        bool found = false;
        bool empty = true;
        for (int32_t c = 0; c < columns_; ++c) {
            if (!found && row.cells[c] == control) {
                row.cells[c] = nullptr;
                found = true;
            }
            if (row.cells[c] != nullptr)
                empty = false;
        }
        if (!found)
            continue;
        if (empty) {
            rows_.RemoveAt(r);
            if (r < insertionRow_)
                --insertionRow_;
            else if (r == insertionRow_)
                insertionColumn_ = 0;
        }
        return;
    }
}

void NuLayoutGrid::SetColumnCount(int32_t count) {
    count = Clamp(count, 1, kMaxColumns);
    // Controls of dropped columns leave the layout, as RemoveChild does.
    for (int32_t r = 0; r < rows_.GetCount();) {
        NuControl* dropped = nullptr;
        for (int32_t c = count; c < columns_ && dropped == nullptr; ++c)
            dropped = rows_[r].cells[c];
        if (dropped != nullptr)
            RemoveChild(dropped);
        else
            ++r;
    }
    columns_ = count;
    if (insertionColumn_ >= columns_) {
        ++insertionRow_;
        insertionColumn_ = 0;
    }
}

void NuLayoutGrid::SetRowCount(int32_t count) {
    if (count < 0)
        count = 0;
    while (rows_.GetCount() < count)
        rows_.Append(MakeEmptyRow());
    while (rows_.GetCount() > count) {
        const int32_t last = rows_.GetCount() - 1;
        for (int32_t c = 0; c < columns_; ++c)
            if (NuControl* control = rows_[last].cells[c])
                Release(control);
        rows_.RemoveAt(last);
    }
    // The insertion cell stays inside the grid (or at the start of the row
    // that AddControl appends).
    if (insertionRow_ >= rows_.GetCount()) {
        insertionRow_ = rows_.GetCount();
        insertionColumn_ = 0;
    }
}

int32_t NuLayoutGrid::GetHorizontalSpan(const NuControl& control, int32_t column) const noexcept {
    return std::max<int32_t>(std::min<int32_t>(control.GetHorizontalSpan(), columns_ - column), 1);
}

int32_t NuLayoutGrid::GetVerticalSpan(const NuControl& control, int32_t row) const noexcept {
    return std::max<int32_t>(std::min<int32_t>(control.GetVerticalSpan(), rows_.GetCount() - row), 1);
}

uint8_t NuLayoutGrid::GetStretchDirections() {
    uint8_t directions = 0;
    for (const Row& row : rows_) {
        for (int32_t c = 0; c < columns_; ++c) {
            NuControl* control = row.cells[c];
            if (control == nullptr || !control->IsVisible())
                continue;
            const bool x = control->GetLayoutRatioX() > 0;
            const bool y = verticalFill_ != 0 && control->GetLayoutRatioY() > 0;
            if (!x && !y)
                continue;
            const uint8_t own = control->GetStretchDirections();
            if (x)
                directions |= own & 1;
            if (y)
                directions |= own & 2;
        }
    }
    return directions;
}

void NuLayoutGrid::ApplySpanRule(int32_t* widths, const int32_t* weights, int32_t column, int32_t span,
                                 int32_t need) const {
    int32_t sum = 0;
    bool weighted = false;
    for (int32_t i = column; i < column + span; ++i) {
        if (weights[i] != 0) {
            weighted = true;
            break;
        }
        sum += widths[i];
    }
    if (weighted) {
        if (sum >= need)
            return;
        int32_t totalWeight = 0;
        int32_t rest = need;
        for (int32_t i = column; i < column + span; ++i) {
            totalWeight += weights[i];
            if (weights[i] == 0)
                rest -= widths[i];
        }
        if (totalWeight == 0)
            return;
        for (int32_t i = column; i < column + span; ++i)
            if (weights[i] != 0)
                widths[i] = std::max(widths[i], MulDiv(weights[i], rest, totalWeight));
        return;
    }
    int32_t total = 0;
    for (int32_t i = column; i < column + span; ++i)
        total += widths[i];
    if (total >= need)
        return;
    const int32_t d = need - total;
    const int32_t e = d / span;
    for (int32_t i = column + 1; i < column + span; ++i)
        widths[i] += e;
    widths[column] += d - (span - 1) * e;
}

void NuLayoutGrid::ApplyColumnGroups(int32_t* widths, int32_t* weights) const {
    const int32_t k = columnGroupCount_;
    if (k <= 0 || k >= columns_)
        return;
    for (int32_t j = 0; j < k; ++j) {
        int32_t largestWeight = weights[j];
        int32_t smallestWeight = weights[j];
        int32_t largestWidth = widths[j];
        for (int32_t c = j; c < columns_; c += k) {
            largestWeight = std::max(largestWeight, weights[c]);
            smallestWeight = std::min(smallestWeight, weights[c]);
            largestWidth = std::max(largestWidth, widths[c]);
        }
        // A group that mixes weighted and fixed columns keeps them aligned.
        if (largestWeight > 0 && smallestWeight < 1) {
            for (int32_t c = j; c < columns_; c += k) {
                if (weights[c] != 0) {
                    weights[c] = 0;
                    widths[c] = largestWidth;
                }
            }
        }
    }
}

void NuLayoutGrid::SizePlasticOnlyRows(const int32_t* widths) {
    for (Row& row : rows_) {
        if (row.plasticOnly == 0)
            continue;
        int32_t height = 0;
        for (int32_t c = 0; c < columns_; ++c) {
            NuControl* control = row.cells[c];
            if (control == nullptr || !control->IsVisible() || !control->IsPlastic() ||
                control->GetVerticalSpan() >= 2)
                continue;
            height = std::max(height, GetPlasticExtent(*control, false, widths[c]));
        }
        row.height = height;
    }
}

void NuLayoutGrid::Measure(NuControl* owner, Accumulators& sums, const SizeComputer& computer) {
    (void)owner;
    const int32_t rowCount = rows_.GetCount();
    for (Row& row : rows_) {
        row.plasticOnly = 1;
        row.height = 0;
        for (int32_t c = 0; c < columns_; ++c) {
            NuControl* control = row.cells[c];
            if (control == nullptr || !control->IsVisible() || control->GetVerticalSpan() >= 2)
                continue;
            if (!control->IsPlastic())
                row.plasticOnly = 0;
            row.height = std::max(row.height, computer.GetHeight(*control));
        }
    }

    int32_t widths[kMaxColumns] = {};
    int32_t weights[kMaxColumns] = {};
    int32_t counted = 0;
    for (int32_t c = 0; c < columns_; ++c) {
        for (int32_t r = 0; r < rowCount; ++r) {
            const Row& row = rows_[r];
            NuControl* control = row.cells[c];
            if (row.plasticOnly != 0 || control == nullptr || !control->IsVisible())
                continue;
            ++counted;
            if (GetHorizontalSpan(*control, c) >= 2)
                continue;
            if (!control->IsPlastic()) {
                widths[c] = std::max(widths[c], computer.GetWidth(*control));
                weights[c] = std::max(weights[c], control->GetLayoutRatioX());
            } else {
                widths[c] = std::max(widths[c], GetPlasticExtent(*control, true, row.height));
            }
        }
    }
    if (counted == 0)
        return;

    for (int32_t c = 0; c < columns_; ++c) {
        for (int32_t r = 0; r < rowCount; ++r) {
            const Row& row = rows_[r];
            NuControl* control = row.cells[c];
            if (row.plasticOnly != 0 || control == nullptr || !control->IsVisible())
                continue;
            const int32_t span = GetHorizontalSpan(*control, c);
            if (span >= 2)
                ApplySpanRule(widths, weights, c, span, computer.GetWidth(*control));
        }
    }

    // Weighted columns in proportion to their weights, none below its own
    // minimum.
    int32_t totalWeight = 0;
    for (int32_t c = 0; c < columns_; ++c)
        totalWeight += weights[c];
    if (totalWeight > 0) {
        int32_t scale = 0;
        for (int32_t c = 0; c < columns_; ++c)
            if (weights[c] > 0)
                scale = std::max(scale, MulDiv(widths[c], totalWeight, weights[c]));
        for (int32_t c = 0; c < columns_; ++c)
            if (weights[c] > 0)
                widths[c] = MulDiv(weights[c], scale, totalWeight);
    }

    SizePlasticOnlyRows(widths);
    ApplyColumnGroups(widths, weights);

    const int32_t gap = GetGap();
    int32_t gridWidth = (columns_ - 1) * gap;
    for (int32_t c = 0; c < columns_; ++c)
        gridWidth += widths[c];
    int32_t gridHeight = 0;
    for (const Row& row : rows_)
        if (row.height > 0)
            gridHeight += row.height + gap;
    gridHeight = std::max(gridHeight - gap, 0);

    sums.consumedHeight += gap + gridHeight;
    sums.remainingHeight -= gap + gridHeight;
    sums.spareLeft = 0;
    sums.spareRight = 0;
    sums.spareTop = std::max(std::min(gap, -sums.remainingHeight), 0);
    sums.remainingHeight = std::max(sums.remainingHeight, 0);
    sums.remainingWidth = std::max(sums.remainingWidth, gridWidth);
}

NuRect NuLayoutGrid::Arrange(NuControl* owner, NuRect& area) {
    (void)owner;
    const int32_t rowCount = rows_.GetCount();
    const int32_t gap = GetGap();
    for (Row& row : rows_) {
        row.plasticOnly = 1;
        row.height = 0;
        row.weight = 0;
        for (int32_t c = 0; c < columns_; ++c) {
            NuControl* control = row.cells[c];
            if (control == nullptr || !control->IsVisible() || control->GetVerticalSpan() >= 2)
                continue;
            if (!control->IsPlastic())
                row.plasticOnly = 0;
            row.height = std::max(row.height, GetCurrentHeight(*control) + 2 * control->GetLayoutBorderY());
            row.weight = std::max(row.weight, control->GetLayoutRatioY());
        }
    }

    if (verticalFill_ != 0) {
        int32_t available = area.bottom - area.top + 1;
        int32_t totalWeight = 0;
        int32_t count = 0;
        for (const Row& row : rows_) {
            if (row.weight == 0 && row.height > 0) {
                available -= row.height;
                ++count;
            } else if (row.weight != 0) {
                totalWeight += row.weight;
                ++count;
            }
        }
        available -= (count - 1) * gap;
        for (Row& row : rows_) {
            if (row.weight == 0 || totalWeight <= 0)
                continue;
            row.height = MulDiv(row.weight, available, totalWeight);
            available -= row.height;
            totalWeight -= row.weight;
        }
    }

    int32_t widths[kMaxColumns] = {};
    int32_t weights[kMaxColumns] = {};
    for (int32_t c = 0; c < columns_; ++c) {
        bool spanned = false;
        for (int32_t r = 0; r < rowCount; ++r) {
            const Row& row = rows_[r];
            NuControl* control = row.cells[c];
            if (row.plasticOnly != 0 || control == nullptr)
                continue;
            if (GetHorizontalSpan(*control, c) >= 2) {
                spanned = true;
                continue;
            }
            if (control->IsPlastic())
                widths[c] = std::max(widths[c], GetPlasticExtent(*control, true, row.height));
            else if (control->GetLayoutRatioX() == 0)
                widths[c] = std::max(widths[c], GetCurrentWidth(*control) + 2 * control->GetLayoutBorderX());
            else
                weights[c] = std::max(weights[c], control->GetLayoutRatioX());
        }
        // An empty column after a fixed one (or under a span) takes what is
        // left.
        if (widths[c] == 0 && weights[c] == 0 && (spanned || (c > 0 && widths[c - 1] > 0)))
            weights[c] = 100;
    }

    for (int32_t c = 0; c < columns_; ++c) {
        for (int32_t r = 0; r < rowCount; ++r) {
            const Row& row = rows_[r];
            NuControl* control = row.cells[c];
            if (control == nullptr || control->GetLayoutRatioX() != 0)
                continue;
            const int32_t span = GetHorizontalSpan(*control, c);
            if (span < 2)
                continue;
            const int32_t need = control->IsPlastic()
                                     ? GetPlasticExtent(*control, true, row.height)
                                     : GetCurrentWidth(*control) + 2 * control->GetLayoutBorderX();
            ApplySpanRule(widths, weights, c, span, need);
        }
    }

    ApplyColumnGroups(widths, weights);

    int32_t available = area.right - (columns_ - 1) * gap - area.left + 1;
    int32_t totalWeight = 0;
    for (int32_t c = 0; c < columns_; ++c) {
        if (weights[c] == 0)
            available -= widths[c];
        totalWeight += weights[c];
    }
    for (int32_t c = 0; c < columns_; ++c) {
        if (weights[c] <= 0 || totalWeight <= 0)
            continue;
        const int32_t w = std::max(MulDiv(weights[c], available, totalWeight), widths[c]);
        available -= w;
        totalWeight -= weights[c];
        widths[c] = w;
    }

    SizePlasticOnlyRows(widths);

    int32_t y = area.top;
    for (int32_t r = 0; r < rowCount; ++r) {
        const Row& row = rows_[r];
        if (row.height <= 0)
            continue;
        int32_t x = area.left;
        for (int32_t c = 0; c < columns_; ++c) {
            if (NuControl* control = row.cells[c]) {
                const int32_t hs = GetHorizontalSpan(*control, c);
                const int32_t vs = GetVerticalSpan(*control, r);
                int32_t cellWidth = (hs - 1) * gap;
                for (int32_t i = c; i < c + hs; ++i)
                    cellWidth += widths[i];
                int32_t cellHeight = (vs - 1) * gap;
                for (int32_t i = r; i < r + vs; ++i)
                    cellHeight += rows_[i].height;
                PlaceInCell(*control, NuRect{x, y, x + cellWidth - 1, y + cellHeight - 1});
            }
            x += widths[c] + gap;
        }
        y += row.height + gap;
    }
    area.top = y;
    return NuRect{area.left, y, area.right, area.bottom};
}
