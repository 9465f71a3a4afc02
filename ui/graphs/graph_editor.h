#pragma once

#include <cstdint>
#include <vector>

#include "core/array.h"
#include "core/color.h"
#include "core/content_data.h"
#include "core/string.h"
#include "ui/graphs/axis_renderer.h"
#include "ui/graphs/graph.h"
#include "ui/graphs/special_parameter_editor.h"
#include "ui/window/control.h"
#include "ui/window/control_invalidator.h"

class NuSynchronizer;
class NuZoomer;

// A control that shows graphs it does not own over one plotting area with
// axes, labels, a grid, an X zoomer below and a Y zoomer on the right. The
// view is the visible part of each full range as fractions 0..1 (Y from
// the bottom). Its own gestures all need Alt, so plain clicks stay free for
// the graphs; the wheel zooms unless a graph takes it first. Graphs get
// input in list order and paint in reverse list order, foreground graphs
// in a second pass.
class NuGraphEditor : public NuControl, public NuSpecialParameterEditor {
public:
    using ValueToText = NuString (*)(NuGraphEditor* editor, double value);
    using PointToText = NuString (*)(NuGraphEditor* editor, const double* point);

    // Options and gesture states; clients set the options after construction.
    struct Options {
        bool showZoomerX = true;
        bool showZoomerY = true;
        bool showXLabels = true;
        bool showYLabels = true;
        bool showAxisLines = true;
        bool showMouseValues = false;
        bool zoomRectDragging = false;
        bool scrollDragging = false;
        bool showY2Labels = false;
    };

    NuGraphEditor(NuControl* parent, const NuString& name);
    // Empties the graph list without deleting a graph, and leaves the
    // special parameter adapters: their listeners are disconnected and the
    // editor pointer they reach it through is cleared.
    ~NuGraphEditor() override;

    void GetMinimalSize(int32_t& width, int32_t& height) override;
    // The margins' size plus 96 x 126, unless a preferred size was set.
    void GetPreferredSize(int32_t& width, int32_t& height) override;
    void Layout() override;
    void PaintContent(NuDrawer& drawer) override;
    void Actualise() override;
    void GetHelpText(NuXMLItem& item) override;
    bool ProcessEvent(const NuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y) override;
    bool SaveState(NuXMLItem& element) override;
    void LoadState(const NuXMLItem& element) override;

    // Windows that size their editor (the envelope and step sequencer
    // editors ask for 300 x 200); 0 x 0 goes back to the default.
    void SetPreferredSize(int32_t width, int32_t height) noexcept {
        preferredWidth_ = width;
        preferredHeight_ = height;
    }

    // --- Special parameter editor.
    void ConnectChanges(ChangeListener* listener) override;
    void DisconnectChanges(ChangeListener* listener) override;
    void Actualize() override;
    bool HasPart(int32_t part) override;
    void LayoutPart(int32_t part) override;
    // Where the adapters find this editor; cleared by the destructor when it
    // still points here. Not owned.
    void SetEditorSlot(NuGraphEditor** slot) noexcept { editorSlot_ = slot; }

    // --- Graphs (not owned). With takeRanges the first graph sets the
    // editor's full ranges from its own.
    void AddGraph(NuGraph* graph, bool takeRanges);
    // The index is clamped to 0..count; the graph gets the view at the next
    // layout or zoom change.
    void InsertGraph(int32_t index, NuGraph* graph, bool takeRanges);
    int32_t GetGraphCount() const noexcept { return graphs_.GetCount(); }
    NuGraph* GetGraph(int32_t index) const noexcept {
        return index >= 0 && index < graphs_.GetCount() ? graphs_[index] : nullptr;
    }

    // --- Geometry (control coordinates, inclusive; empty: right < left).
    const NuRect& GetGraphRect() const noexcept { return graphRect_; }
    const NuRect& GetFrameRect() const noexcept { return frameRect_; }
    const NuRect& GetOverlayRect() const noexcept { return overlayRect_; }
    bool HasPlottingArea() const noexcept {
        return graphRect_.right >= graphRect_.left && graphRect_.bottom >= graphRect_.top;
    }
    // Margins around the plotting area: left, top, right, bottom.
    NuRect GetMargins();

    // --- View and ranges.
    double GetMinX() const noexcept { return rangeX_[0]; }
    double GetMaxX() const noexcept { return rangeX_[1]; }
    double GetMinY() const noexcept { return rangeY_[0]; }
    double GetMaxY() const noexcept { return rangeY_[1]; }
    double GetMinY2() const noexcept { return rangeY2_[0]; }
    double GetMaxY2() const noexcept { return rangeY2_[1]; }
    void SetRangeX(double minimum, double maximum) noexcept {
        rangeX_[0] = minimum;
        rangeX_[1] = maximum;
    }
    void SetRangeY(double minimum, double maximum) noexcept {
        rangeY_[0] = minimum;
        rangeY_[1] = maximum;
    }
    void SetRangeY2(double minimum, double maximum) noexcept {
        rangeY2_[0] = minimum;
        rangeY2_[1] = maximum;
    }
    double GetViewStartX() const noexcept { return viewX_[0]; }
    double GetViewEndX() const noexcept { return viewX_[1]; }
    double GetViewStartY() const noexcept { return viewY_[0]; }
    double GetViewEndY() const noexcept { return viewY_[1]; }

    // Conversions between control pixels, view fractions (0..1 of the full
    // range) and graph units.
    double PixelToFractionX(double x) const noexcept;
    double PixelToFractionY(double y) const noexcept;
    // Rounded (floor, plus 1 from a fraction of 0.5).
    int32_t FractionToPixelX(double fraction) const noexcept;
    int32_t FractionToPixelY(double fraction) const noexcept;
    double PixelToValueX(double x) const noexcept;
    double PixelToValueY(double y) const noexcept;

    // The nearest grid position of the last paint (0 and 1 included) to a
    // position 0..1; unchanged while the list is empty.
    double SnapX(double position);
    double SnapY(double position);
    // Rebuilt by every paint that uses an axis renderer.
    const std::vector<double>& GetGridPositionsX() const noexcept { return gridX_; }
    const std::vector<double>& GetGridPositionsY() const noexcept { return gridY_; }
    // A grid of the caller's own until the next paint (tests, clients that
    // snap to their own positions); both lists count as not yet completed.
    void SetGridPositions(const std::vector<double>& x, const std::vector<double>& y);

    // --- Zooming (points in control coordinates).
    void ZoomInAt(int32_t x, int32_t y);
    void ZoomOutAt(int32_t x, int32_t y);
    // The zoomers' change handler: Y view from the Y zoomer, Actualise,
    // every graph's UpdateFromEditor.
    void OnZoomChange();
    NuZoomer* GetZoomerX() const noexcept { return zoomerX_; }
    NuZoomer* GetZoomerY() const noexcept { return zoomerY_; }

    // --- Texts. A null function installs the percent text.
    void SetXValueToText(ValueToText function) noexcept;
    void SetYValueToText(ValueToText function) noexcept;
    void SetY2ValueToText(ValueToText function) noexcept;
    void SetThirdValueToText(ValueToText function) noexcept { SetY2ValueToText(function); }
    // Null restores the X text, a line feed, then the Y text.
    void SetPointToText(PointToText function) noexcept;
    NuString GetXValueText(double value);
    NuString GetYValueText(double value);
    NuString GetY2ValueText(double value);
    // point: X then Y.
    NuString GetPointText(const double* point);
    static NuString PercentValueToText(NuGraphEditor* editor, double value);
    static NuString DefaultValueToText(NuGraphEditor* editor, double value) {
        return PercentValueToText(editor, value);
    }
    static NuString DefaultPointToText(NuGraphEditor* editor, const double* point);

    // The hover text a graph sets while it paints; drawn after all graphs
    // for that paint only. A colour of alpha 0 means the inverted style
    // colour.
    void SetStatusText(const NuString& text, NuColor color);
    void SetStatusText(NuDrawer& drawer, const NuString& text, NuColor color) {
        (void)drawer;
        SetStatusText(text, color);
    }
    const NuString& GetStatusText() const noexcept { return statusText_; }
    // A label box of width x height beside an anchor, kept inside the
    // plotting area: 20 pixels right of the anchor, or left of it near the
    // right edge; vertically centred on it.
    NuRect PlaceLabel(int32_t x, int32_t y, int32_t width, int32_t height) const noexcept;
    // The framed value label beside the mouse, placed as PlaceLabel does;
    // a colour of alpha 0 becomes style colour 1 inverted and is written
    // back.
    void PaintValueLabel(NuDrawer& drawer, const NuString& text, NuColor& color);

    // --- Axes: renderers are not owned; an override is used in place of
    // the plain renderer when set.
    NuAxisRenderer* xRenderer = nullptr;
    NuAxisRenderer* yRenderer = nullptr;
    NuAxisRenderer* y2Renderer = nullptr;
    NuAxisRenderer* xOverrideRenderer = nullptr;
    NuAxisRenderer* yOverrideRenderer = nullptr;
    NuAxisRenderer* y2OverrideRenderer = nullptr;
    int32_t xLabelSpacing = 60;
    int32_t yLabelSpacing = 30;
    int32_t xGridSubdivisions = 4;
    int32_t yGridSubdivisions = 4;

    Options& GetOptions() noexcept { return options_; }
    const Options& GetOptions() const noexcept { return options_; }

    // Held while axes, labels and grid are drawn; re-entrant (a NuLock).
    // Not owned.
    NuSynchronizer* GetGraphLock() const noexcept { return graphLock_; }
    void SetGraphLock(NuSynchronizer* lock) noexcept { graphLock_ = lock; }
    // Repaints asked for from other threads.
    NuControlInvalidator& GetInvalidator() noexcept { return invalidator_; }

    // The Alt zoom rectangle's corners (view fractions).
    double GetDragStartX() const noexcept { return dragStart_[0]; }
    double GetDragStartY() const noexcept { return dragStart_[1]; }
    double GetDragEndX() const noexcept { return dragEnd_[0]; }
    double GetDragEndY() const noexcept { return dragEnd_[1]; }

private:
    // A label content restyled for one paint: a private copy, made again
    // only when the label's content or the colour changes.
    struct LabelCopy {
        NuContentDataRef source;
        NuContentDataRef copy;
        uint32_t color = 0;
    };

    // A fallback axis label's text of the last paint: formatted again only
    // when its value or the formatter changes, so a steady repaint
    // allocates nothing.
    struct AxisText {
        double value = 0.0;
        NuString text;
        bool made = false;
    };
    static const NuString& AxisValueText(NuGraphEditor* editor, std::vector<AxisText>& cache, size_t slot,
                                         ValueToText format, double value);
    // The margin a vertical axis's label strip takes for labels of a range.
    int32_t LabelStripWidth(ValueToText format, const double* range);

    void RefreshView();
    void OnOwnChange(NuOnNotifyParams* params);
    double Snap(std::vector<double>& list, bool& sorted, double position);
    NuContentDataRef& StyledLabel(std::vector<LabelCopy>& cache, size_t slot, const NuContentDataRef& source,
                                  const NuColor& color, int32_t alignment);
    void PaintLabels(NuDrawer& drawer, const NuRect& strip, std::vector<LabelCopy>& cache, const NuColor& color,
                     int32_t alignment);
    void PaintRendererLines(NuDrawer& drawer, bool vertical, const NuColor& major, const NuColor& minor,
                            int32_t subdivisions, std::vector<double>& grid);
    void PaintXAxis(NuDrawer& drawer, const NuColor& axis, const NuColor& major, const NuColor& minor, NuFont* font);
    void PaintYAxis(NuDrawer& drawer, const NuColor& axis, const NuColor& major, const NuColor& minor, NuFont* font);
    void PaintY2Axis(NuDrawer& drawer, const NuColor& axis, NuFont* font);
    void PaintGraphs(NuDrawer& drawer);
    void PaintZoomRect(NuDrawer& drawer, uint8_t alpha);

    NuArray<NuGraph*> graphs_;
    // The graphs whose overlay painter this editor made; they must outlive it.
    std::vector<NuGraph*> overlayGraphs_;
    NuRect graphRect_{0, 0, -1, -1};
    NuRect frameRect_{0, 0, -1, -1};
    NuRect overlayRect_{0, 0, -1, -1};
    double rangeX_[2] = {0.0, 1.0};
    double rangeY_[2] = {0.0, 1.0};
    double rangeY2_[2] = {0.0, 1.0};
    double viewX_[2] = {0.0, 1.0};
    double viewY_[2] = {0.0, 1.0};
    ValueToText xValueToText_ = &PercentValueToText;
    ValueToText yValueToText_ = &PercentValueToText;
    ValueToText y2ValueToText_ = &PercentValueToText;
    PointToText pointToText_ = &DefaultPointToText;
    NuZoomer* zoomerX_ = nullptr;
    NuZoomer* zoomerY_ = nullptr;
    std::vector<AxisText> xTexts_;
    std::vector<AxisText> yTexts_;
    std::vector<AxisText> y2Texts_;
    std::vector<double> gridX_;
    std::vector<double> gridY_;
    bool gridXSorted_ = false;
    bool gridYSorted_ = false;
    double dragStart_[2] = {0.0, 0.0};
    double dragEnd_[2] = {0.0, 0.0};
    NuControlInvalidator invalidator_;
    NuSynchronizer* graphLock_ = nullptr;
    NuString statusText_;
    NuColor statusColor_{0, 0, 0, 0};
    Options options_;
    std::vector<ChangeListener*> listeners_;
    NuGraphEditor** editorSlot_ = nullptr;
    int32_t preferredWidth_ = 0;
    int32_t preferredHeight_ = 0;
    // Kept between paints so that a steady repaint allocates nothing.
    NuAxisLayout layout_;
    std::vector<LabelCopy> xLabels_;
    std::vector<LabelCopy> yLabels_;
    std::vector<LabelCopy> y2Labels_;
};
