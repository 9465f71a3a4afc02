#pragma once

#include <cstdint>

#include "core/color.h"
#include "core/object.h"
#include "ui/window/control.h"
#include "ui/window/control_invalidator.h"

class NuDrawer;
class NuGraphEditor;
class NuXMLItem;
struct NuSystemEvent;

// Something a graph editor shows over its plotting area: a model that
// paints itself and may take input. The editor does not own its graphs.
// Events reach a graph with x and y already in the editor's coordinates.
class NuGraph : public NuObject {
public:
    // Flags the editor reads; kinds use the bits from 0x10 up.
    static constexpr uint32_t kTakesInput = 0x01;
    static constexpr uint32_t kVisible = 0x02;
    static constexpr uint32_t kOverlayPainted = 0x04;
    static constexpr uint32_t kForeground = 0x08;
    // GetCursor's answer when the graph has no preference.
    static constexpr int32_t kNoCursor = -1;

    // A child control of the editor that paints one graph on its own, so a
    // fast-changing graph repaints without the whole editor. It covers the
    // editor's overlay rectangle; the graph draws in editor coordinates.
    class NuOverlayPainter : public NuControl {
    public:
        NuOverlayPainter(NuGraphEditor* editor, const NuString& name, NuGraph* graph);
        ~NuOverlayPainter() override;

        void PaintContent(NuDrawer& drawer) override;

        NuGraph* GetGraph() const noexcept { return graph_; }
        NuGraphEditor* GetEditor() const noexcept { return editor_; }
        // Repaints asked for from other threads.
        NuControlInvalidator& GetInvalidator() noexcept { return invalidator_; }

    private:
        NuGraph* graph_;
        NuGraphEditor* editor_;
        NuControlInvalidator invalidator_;
    };

    NuGraph() noexcept = default;
    ~NuGraph() override;
    NuGraph(const NuGraph&) = delete;
    NuGraph& operator=(const NuGraph&) = delete;

    // The drawing colour: the own colour when its alpha is not 0, else the
    // style colour of the colour index; alpha times the opacity, clamped,
    // at least 1. The control is not looked at.
    virtual void GetColor(NuColor& color, NuControl* control, NuDrawer& drawer);
    // The graph's full ranges in its own units; 0..1 both ways here.
    virtual void GetRanges(double& minX, double& maxX, double& minY, double& maxY);
    virtual void Paint(NuGraphEditor& editor, NuDrawer& drawer);
    virtual bool ProcessEvent(NuGraphEditor& editor, const NuSystemEvent& event);
    // A standard cursor kind, or kNoCursor.
    virtual int32_t GetCursor(NuGraphEditor& editor, int32_t x, int32_t y);
    virtual void GetHelpText(NuXMLItem& item);
    // The editor's plotting area or view changed (also when added).
    virtual void UpdateFromEditor(NuGraphEditor& editor);
    // True when something was stored.
    virtual bool SaveState(NuXMLItem& element);
    virtual void LoadState(const NuXMLItem& element);

    uint32_t GetGraphFlags() const noexcept { return flags_; }
    void SetGraphFlags(uint32_t flags) noexcept { flags_ = flags; }
    bool HasGraphFlag(uint32_t flag) const noexcept { return (flags_ & flag) != 0; }
    void SetGraphFlag(uint32_t flag, bool on) noexcept { flags_ = on ? flags_ | flag : flags_ & ~flag; }
    bool IsVisibleGraph() const noexcept { return HasGraphFlag(kVisible); }
    // Visible and taking input: what the editor offers events and cursor
    // queries to.
    bool IsInteractive() const noexcept { return (flags_ & (kTakesInput | kVisible)) == (kTakesInput | kVisible); }

    // Set by the editor for graphs with kOverlayPainted; dies with the editor.
    NuOverlayPainter* GetOverlayPainter() const noexcept { return overlayPainter_; }
    void SetOverlayPainter(NuOverlayPainter* painter) noexcept { overlayPainter_ = painter; }

    int32_t GetColorIndex() const noexcept { return colorIndex_; }
    void SetColorIndex(int32_t index) noexcept { colorIndex_ = index; }
    const NuColor& GetOwnColor() const noexcept { return ownColor_; }
    void SetOwnColor(const NuColor& color) noexcept { ownColor_ = color; }
    float GetOpacity() const noexcept { return opacity_; }
    void SetOpacity(float opacity) noexcept { opacity_ = opacity; }

private:
    uint32_t flags_ = kTakesInput | kVisible;
    NuOverlayPainter* overlayPainter_ = nullptr;
    int32_t colorIndex_ = 1;
    NuColor ownColor_{0, 0, 0, 0};
    float opacity_ = 1.0f;
};

// The value-to-pixel transform of a graph with value ranges, from the
// ranges and the editor's view and plotting area.
// value -> pixel: (value + offset) * scale + origin;
// pixel -> value: (pixel - origin) * unitsPerPixel - offset.
struct NuGraphTransform {
    void Update(const NuGraphEditor& editor, double rangeMinX, double rangeMaxX, double rangeMinY,
                double rangeMaxY) noexcept;

    double ValueToPixelX(double x) const noexcept { return (x + offsetX) * scaleX + originX; }
    double ValueToPixelY(double y) const noexcept { return (y + offsetY) * scaleY + originY; }
    double PixelToValueX(double px) const noexcept { return (px - originX) * unitsPerPixelX - offsetX; }
    double PixelToValueY(double py) const noexcept { return (py - originY) * unitsPerPixelY - offsetY; }

    double offsetX = 0.0;
    double scaleX = 1.0;
    double unitsPerPixelX = 1.0;
    double originX = 0.0;
    double offsetY = 0.0;
    double scaleY = 1.0;
    double unitsPerPixelY = 1.0;
    double originY = 0.0;
    double inverseRangeX = 1.0;
    double inverseRangeY = 1.0;
    double minX = 0.0;
    double maxX = 1.0;
    double minY = 0.0;
    double maxY = 1.0;
};

// A graph with value ranges (those of its GetRanges) that keeps the
// transform up to date: call UpdateTransform from UpdateFromEditor.
template <class Base>
class NuGraphWithRanges : public Base, public NuGraphTransform {
public:
    using Base::Base;

    void UpdateTransform(NuGraphEditor& editor) {
        double x0 = 0.0, x1 = 1.0, y0 = 0.0, y1 = 1.0;
        this->GetRanges(x0, x1, y0, y1);
        // Qualified: a graph base may have an Update of its own.
        NuGraphTransform::Update(editor, x0, x1, y0, y1);
    }
};

// A graph with fixed ranges MinX..MaxX by MinY..MaxY.
template <int MinX, int MaxX, int MinY, int MaxY>
class NuGraphWithRangesBase : public NuGraphWithRanges<NuGraph> {
public:
    void GetRanges(double& minX, double& maxX, double& minY, double& maxY) override {
        minX = MinX;
        maxX = MaxX;
        minY = MinY;
        maxY = MaxY;
    }
    void UpdateFromEditor(NuGraphEditor& editor) override { UpdateTransform(editor); }
};
