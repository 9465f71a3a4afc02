#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object.h"
#include "ui/graphics/geometry.h"

class NuControl;
class NuStyle;
class NuXMLItem;

// Places some of a control's children inside the control's client area and
// reports what space they need. The owner holds its layouts in an ordered
// list and deletes them; a layout never owns its children. All geometry is
// in pixels in the owner's client coordinates, rectangles inclusive, with
// {0, 0, -1, -1} as the empty rectangle.
class NuLayout : public NuObject {
public:
    // Width and height source of a measure.
    class SizeComputer {
    public:
        virtual int32_t GetWidth(const NuControl& control) const = 0;
        virtual int32_t GetHeight(const NuControl& control) const = 0;

    protected:
        ~SizeComputer() = default;
    };
    // Current sizes (the minimal one along the plastic extent) plus borders.
    class CurrentSizeComputer final : public SizeComputer {
    public:
        int32_t GetWidth(const NuControl& control) const override;
        int32_t GetHeight(const NuControl& control) const override;
    };
    // Minimal sizes plus borders; a fixed control never below its current
    // size, a collapsed one 0 high.
    class MinimalSizeComputer final : public SizeComputer {
    public:
        int32_t GetWidth(const NuControl& control) const override;
        int32_t GetHeight(const NuControl& control) const override;
    };

    // What the layouts of one owner need, summed in list order. Bands at the
    // edges add to consumed; remaining is what the area left after them
    // must still hold; the spare gaps are the last band's gaps that are not
    // needed when nothing is placed in that area.
    struct Accumulators {
        int32_t consumedWidth = 0;
        int32_t consumedHeight = 0;
        int32_t remainingWidth = 0;
        int32_t remainingHeight = 0;
        int32_t spareLeft = 0;
        int32_t spareTop = 0;
        int32_t spareRight = 0;
        int32_t spareBottom = 0;
    };

    static constexpr NuRect kEmptyRect{0, 0, -1, -1};

    // Appends the layout to the owner's layout list (none: stands alone).
    explicit NuLayout(NuControl* owner);
    // Removes every child (first entry first).
    ~NuLayout() override;
    NuLayout(const NuLayout&) = delete;
    NuLayout& operator=(const NuLayout&) = delete;

    // "layoutspace", "deflayoutborderx", "deflayoutbordery".
    virtual void LoadFromXml(const NuXMLItem& item);
    // A child's own attributes for this layout, read after AddControl.
    virtual void LoadChildFromXml(NuControl& child, const NuXMLItem& item);
    // Entry bookkeeping: in-layout flag, default borders, owning layout.
    virtual void AddChild(NuControl* control);
    // Throws "Index out of range." (changing nothing) when not a child.
    virtual void RemoveChild(NuControl* control);
    // The operations for other code.
    virtual void AddControl(NuControl* control);
    virtual void RemoveControl(NuControl* control);
    // Places the children inside area; returns what is left for the layouts
    // after this one (area may be changed too; callers use the result).
    virtual NuRect Arrange(NuControl* owner, NuRect& area);
    // Adds this layout's needs to the accumulators.
    virtual void Measure(NuControl* owner, Accumulators& sums, const SizeComputer& computer);
    virtual void MeasureMinimal(NuControl* owner, Accumulators& sums);
    virtual void MeasureCurrent(NuControl* owner, Accumulators& sums);
    // Bit 0: can grow horizontally; bit 1: vertically.
    virtual uint8_t GetStretchDirections();

    int32_t GetChildCount() const noexcept { return children_.GetCount(); }
    NuControl* GetChild(int32_t index) const noexcept {
        return index >= 0 && index < children_.GetCount() ? children_[index] : nullptr;
    }
    int32_t GetSpace() const noexcept { return space_; }
    void SetSpace(int32_t space) noexcept { space_ = space; }
    int32_t GetDefaultBorderX() const noexcept { return defaultBorderX_; }
    int32_t GetDefaultBorderY() const noexcept { return defaultBorderY_; }
    // -1: leave the children's borders as they are.
    void SetDefaultBorders(int32_t x, int32_t y) noexcept {
        defaultBorderX_ = x;
        defaultBorderY_ = y;
    }

    // Places a control in a cell by its ratios, borders and placement.
    static void PlaceInCell(NuControl& control, const NuRect& cell);
    // The outer width for an outer height (vertical) or the reverse, through
    // the control's plastic rule and its style's frame.
    static int32_t GetPlasticExtent(NuControl& control, bool vertical, int32_t outer);
    // The style a control is measured with: its window's, else the default.
    static NuStyle* GetStyleOf(const NuControl* control) noexcept;
    // An integer attribute: optional minus sign, then digits up to the first
    // other character (none: 0), kept within a million either way; false
    // when absent.
    static bool ReadInteger(const NuXMLItem& item, const char* name, int32_t& value);

protected:
    // The style's layout spacing plus the space; 0 without children.
    int32_t GetGap() const noexcept;
    static int32_t GetCurrentWidth(const NuControl& control) noexcept;
    static int32_t GetCurrentHeight(const NuControl& control) noexcept;
    // Stored sizes, bypassing the alternative-size rule of the getters.
    static void StoreWidth(NuControl& control, int32_t width) noexcept;
    static void StoreHeight(NuControl& control, int32_t height) noexcept;
    static void StoreMinimalWidth(NuControl& control, int32_t width) noexcept;
    static void StoreMinimalHeight(NuControl& control, int32_t height) noexcept;

    NuArray<NuControl*> children_;
    int32_t space_ = 0;
    int32_t defaultBorderX_ = -1;
    int32_t defaultBorderY_ = -1;
};

// A run of children along one direction: the sums, the minimal length and
// the placement shared by side bands and linear layouts.
class NuLayoutSideBase : public NuLayout {
public:
    struct RunSums {
        int32_t a = 0;  // ratios of the stretching (and plastic) children
        int32_t b = 0;  // fixed extents plus spaces and gaps
        int32_t c = 0;  // plastic extents of children with a ratio
        int32_t d = 0;  // plastic extents of children without one
        int32_t visible = 0;
    };

    NuLayoutSideBase(NuControl* owner, int32_t direction) : NuLayout(owner), direction_(direction) {}

    int32_t GetDirection() const noexcept { return direction_; }

    // Sums of a horizontal run of the given thickness (a height).
    RunSums SumHorizontal(int32_t thickness, const SizeComputer& computer);
    // Sums of a vertical run of the given thickness (a width).
    RunSums SumVertical(int32_t thickness, const SizeComputer& computer);
    int32_t MinimalWidth(int32_t fixed, int32_t ratios, const SizeComputer& computer) const;
    int32_t MinimalHeight(int32_t fixed, int32_t ratios, const SizeComputer& computer) const;
    void ArrangeHorizontal(const NuRect& rect, int32_t fixed, int32_t ratios);
    void ArrangeVertical(const NuRect& rect, int32_t fixed, int32_t ratios);

protected:
    int32_t direction_ = 0;
};

// A band cut off one edge of the area (0 left, 1 top, 2 right, 3 bottom),
// as thick as its thickest visible child.
class NuLayoutSide : public NuLayoutSideBase {
public:
    NuLayoutSide(NuControl* owner, int32_t direction) : NuLayoutSideBase(owner, direction) {}

    void LoadChildFromXml(NuControl& child, const NuXMLItem& item) override;
    NuRect Arrange(NuControl* owner, NuRect& area) override;
    void Measure(NuControl* owner, Accumulators& sums, const SizeComputer& computer) override;
    void MeasureMinimal(NuControl* owner, Accumulators& sums) override;
    uint8_t GetStretchDirections() override;
};

class NuLayoutLeft : public NuLayoutSide {
public:
    explicit NuLayoutLeft(NuControl* owner) : NuLayoutSide(owner, 0) {}
};

class NuLayoutTop : public NuLayoutSide {
public:
    explicit NuLayoutTop(NuControl* owner) : NuLayoutSide(owner, 1) {}
};

// A top band that takes all the height the owner's client control does not
// need: a taller owner grows the band, never the client.
class NuLayoutTopFill : public NuLayoutTop {
public:
    explicit NuLayoutTopFill(NuControl* owner) : NuLayoutTop(owner) {}

    NuRect Arrange(NuControl* owner, NuRect& area) override;
    uint8_t GetStretchDirections() override;
};

class NuLayoutRight : public NuLayoutSide {
public:
    explicit NuLayoutRight(NuControl* owner) : NuLayoutSide(owner, 2) {}
};

class NuLayoutBottom : public NuLayoutSide {
public:
    explicit NuLayoutBottom(NuControl* owner) : NuLayoutSide(owner, 3) {}
};

// Arranges its children along one direction (0 horizontal, else vertical)
// over the whole area and leaves nothing to the layouts after it.
class NuLayoutClient : public NuLayoutSideBase {
public:
    NuLayoutClient(NuControl* owner, int32_t direction) : NuLayoutSideBase(owner, direction) {}

    void LoadChildFromXml(NuControl& child, const NuXMLItem& item) override;
    NuRect Arrange(NuControl* owner, NuRect& area) override;
    void Measure(NuControl* owner, Accumulators& sums, const SizeComputer& computer) override;
    uint8_t GetStretchDirections() override;
};

class NuLayoutHorizontal : public NuLayoutClient {
public:
    explicit NuLayoutHorizontal(NuControl* owner) : NuLayoutClient(owner, 0) {}
};

class NuLayoutVertical : public NuLayoutClient {
public:
    explicit NuLayoutVertical(NuControl* owner) : NuLayoutClient(owner, 1) {}
};

// A table of up to 32 columns filled cell by cell, left to right and row by
// row; spans cover cells to the right and below. Takes the height its rows
// need at the top of the area.
class NuLayoutGrid : public NuLayout {
public:
    static constexpr int32_t kMaxColumns = 32;

    struct Row {
        NuControl* cells[kMaxColumns];
        int32_t height;
        int32_t weight;
        uint8_t plasticOnly;
    };

    // The column count is kept within 1 to 32.
    NuLayoutGrid(NuControl* owner, int32_t columns, int32_t rows);
    ~NuLayoutGrid() override;

    void LoadFromXml(const NuXMLItem& item) override;
    void LoadChildFromXml(NuControl& child, const NuXMLItem& item) override;
    void RemoveChild(NuControl* control) override;
    void AddControl(NuControl* control) override;
    NuRect Arrange(NuControl* owner, NuRect& area) override;
    void Measure(NuControl* owner, Accumulators& sums, const SizeComputer& computer) override;
    uint8_t GetStretchDirections() override;

    // Leaves the insertion cell empty and moves to the next one.
    void NextCell();
    // NextCell count times (below 1: nothing).
    void SkipCells(int32_t count);
    // Within 1 to 32; controls of dropped columns leave the layout.
    void SetColumnCount(int32_t count);
    // Appends empty rows or drops rows from the end; controls of dropped
    // rows leave the layout.
    void SetRowCount(int32_t count);
    // Appends an empty row and moves the insertion cell to its column 0.
    void AddRow();
    // Sets the control's horizontal span; with advance, skips the covered
    // cells so the next control starts after them.
    void SetColumnSpan(NuControl* control, int32_t span, bool advance);

    int32_t GetColumnCount() const noexcept { return columns_; }
    int32_t GetRowCount() const noexcept { return rows_.GetCount(); }
    int32_t GetInsertionRow() const noexcept { return insertionRow_; }
    int32_t GetInsertionColumn() const noexcept { return insertionColumn_; }
    int32_t GetColumnGroupCount() const noexcept { return columnGroupCount_; }
    void SetColumnGroupCount(int32_t count) noexcept { columnGroupCount_ = count; }
    bool IsVerticalFill() const noexcept { return verticalFill_ != 0; }
    void SetVerticalFill(uint8_t fill) noexcept { verticalFill_ = fill; }
    // The control whose cell starts at (row, column), or null.
    NuControl* GetCell(int32_t row, int32_t column) const noexcept;
    const Row* GetRow(int32_t row) const noexcept {
        return row >= 0 && row < rows_.GetCount() ? &rows_[row] : nullptr;
    }

private:
    void AdvanceInsertion() noexcept;
    // Takes a control out of the child list (in-layout flag and owning
    // layout cleared) without touching the rows.
    void Release(NuControl* control) noexcept;
    int32_t GetHorizontalSpan(const NuControl& control, int32_t column) const noexcept;
    int32_t GetVerticalSpan(const NuControl& control, int32_t row) const noexcept;
    void ApplySpanRule(int32_t* widths, const int32_t* weights, int32_t column, int32_t span, int32_t need) const;
    void ApplyColumnGroups(int32_t* widths, int32_t* weights) const;
    void SizePlasticOnlyRows(const int32_t* widths);

    int32_t columns_ = 1;
    int32_t insertionRow_ = 0;
    int32_t insertionColumn_ = 0;
    int32_t columnGroupCount_ = 0;
    uint8_t verticalFill_ = 0;
    NuArray<Row> rows_;
};

// Frames the area: four linear edges along its sides, four corner controls
// where the edges meet; the inside is left to the layouts after it.
class NuLayoutCorner : public NuLayout {
public:
    enum Corner : int32_t { kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3 };

    struct EdgeSizes {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
        int32_t rowMinimum = 0;     // of the top and bottom rows
        int32_t columnMinimum = 0;  // of the left and right columns
    };

    explicit NuLayoutCorner(NuControl* owner);
    ~NuLayoutCorner() override;

    // "target": a corner ("corner0" to "corner3") or an edge ("left", "top",
    // "right", "bottom").
    void LoadChildFromXml(NuControl& child, const NuXMLItem& item) override;
    // Clears the corner that holds the control too.
    void RemoveChild(NuControl* control) override;
    // Nothing: children are placed by their target.
    void AddControl(NuControl* control) override;
    NuRect Arrange(NuControl* owner, NuRect& area) override;
    void Measure(NuControl* owner, Accumulators& sums, const SizeComputer& computer) override;
    uint8_t GetStretchDirections() override;

    EdgeSizes MeasureEdges(NuControl* owner);
    // The gap Arrange leaves beside a corner and between an edge and the
    // inside (Measure does not count the latter).
    int32_t GetArrangedGap() const noexcept;
    // Puts a control (null: none) into a corner, replacing the previous one.
    void SetCorner(Corner corner, NuControl* control);
    NuControl* GetCorner(Corner corner) const noexcept { return corners_[corner]; }

    NuLayoutVertical leftEdge{nullptr};
    NuLayoutVertical rightEdge{nullptr};
    NuLayoutHorizontal topEdge{nullptr};
    NuLayoutHorizontal bottomEdge{nullptr};

private:
    NuControl* corners_[4] = {nullptr, nullptr, nullptr, nullptr};
};

// Holds alternative children of which the owner keeps one visible; places
// the first visible one and measures as the largest of all.
class NuLayoutSwitch : public NuLayout {
public:
    explicit NuLayoutSwitch(NuControl* owner) : NuLayout(owner) {}

    NuRect Arrange(NuControl* owner, NuRect& area) override;
    void Measure(NuControl* owner, Accumulators& sums, const SizeComputer& computer) override;
    uint8_t GetStretchDirections() override;
};

// Places no control: reserves a border of four widths around the area.
class NuLayoutOccupyBorder : public NuLayout {
public:
    NuLayoutOccupyBorder(NuControl* owner, int32_t left, int32_t top, int32_t right, int32_t bottom)
        : NuLayout(owner), left_(left), top_(top), right_(right), bottom_(bottom) {}

    // "x1", "y1", "x2", "y2": left, top, right, bottom.
    void LoadFromXml(const NuXMLItem& item) override;
    // Always throws: the layout takes no controls.
    void AddControl(NuControl* control) override;
    NuRect Arrange(NuControl* owner, NuRect& area) override;
    void Measure(NuControl* owner, Accumulators& sums, const SizeComputer& computer) override;

    int32_t GetLeft() const noexcept { return left_; }
    int32_t GetTop() const noexcept { return top_; }
    int32_t GetRight() const noexcept { return right_; }
    int32_t GetBottom() const noexcept { return bottom_; }

protected:
    // For kinds whose widths follow something else (the style's scale).
    void SetWidths(int32_t left, int32_t top, int32_t right, int32_t bottom) noexcept {
        left_ = left;
        top_ = top;
        right_ = right;
        bottom_ = bottom;
    }

private:
    int32_t left_ = 0;
    int32_t top_ = 0;
    int32_t right_ = 0;
    int32_t bottom_ = 0;
};
