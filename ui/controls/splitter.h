#pragma once

#include <cstdint>

#include "core/array.h"
#include "ui/window/control.h"

// A grid of cells separated by bars the user drags. Each cell may show one
// child control, placed by the splitter itself. Band sizes are weights
// until the first layout and pixels afterwards, kept in proportion when the
// space changes.
class NuSplitter : public NuControl {
public:
    struct Cell {
        int32_t minimalWidth = 0;
        int32_t minimalHeight = 0;
        NuControl* window = nullptr;  // not owned
    };
    struct Band {
        double size = 100.0;
        int32_t minimum = 1;
    };

    // Framed: the "panel" look; otherwise "nobackground".
    NuSplitter(NuControl* parent, const NuString& identifier, bool framed);
    ~NuSplitter() override;

    void LoadFromXml(const NuXMLItem& item) override;
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    uint8_t GetStretchDirections() override;
    void Layout() override;
    void PaintContent(NuDrawer& drawer) override;
    void GetHelpText(NuXMLItem& item) override;
    bool HasTypeHelp() override;
    bool ProcessEvent(const NuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y) override;
    bool SaveState(NuXMLItem& element) override;
    void LoadState(const NuXMLItem& element) override;

    // Cells whose row and column both remain keep their windows; the
    // windows of removed cells stay in the control tree.
    void SetSizes(int32_t columns, int32_t rows);
    // A window's minimal size and layout ratios become the cell's minimum
    // and its column's and row's weights; none makes the cell 1 by 1.
    void SetCellWindow(int32_t column, int32_t row, NuControl* window);
    void UpdateMinimalSizes();
    // Rescales the bands to total; raises bands below their minimum when
    // the others have room to give.
    static void FitSizes(int32_t total, NuArray<Band>& bands);
    // The bar under a point of the client area (-1: none); grab records the
    // pointer's distance from each bar's start.
    void HitTestSeparator(int32_t x, int32_t y, bool grab, int32_t& column, int32_t& row);
    // Moves the bar after band index to position, between the two bands'
    // minimums; neither band goes below 0.
    static void DragSeparator(int32_t position, int32_t thickness, int32_t index, NuArray<Band>& bands);

    int32_t GetColumnCount() const noexcept { return columns_.GetCount(); }
    int32_t GetRowCount() const noexcept { return rows_.GetCount(); }
    Band& GetColumn(int32_t index) noexcept { return columns_[index]; }
    Band& GetRow(int32_t index) noexcept { return rows_[index]; }
    const Cell& GetCell(int32_t column, int32_t row) const noexcept { return cells_[row * columns_.GetCount() + column]; }
    int32_t GetDraggedColumn() const noexcept { return draggedColumn_; }
    int32_t GetDraggedRow() const noexcept { return draggedRow_; }
    // The area of the bands and bars (control coordinates).
    NuRect GetClientArea();

private:
    Cell& CellAt(int32_t column, int32_t row) noexcept { return cells_[row * columns_.GetCount() + column]; }
    NuERWLock* GuiLock() noexcept;

    NuArray<Cell> cells_;  // rows by columns
    NuArray<Band> columns_;
    NuArray<Band> rows_;
    int32_t draggedColumn_ = -1;
    int32_t draggedRow_ = -1;
    int32_t grabX_ = 0;
    int32_t grabY_ = 0;
};
