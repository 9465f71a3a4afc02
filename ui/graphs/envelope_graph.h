#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/envelope/envelope.h"
#include "audio/envelope/envelope_computer.h"
#include "core/event.h"
#include "core/lock.h"
#include "presets/preset_manager.h"
#include "ui/graphs/axis_renderer.h"
#include "ui/graphs/graph.h"
#include "ui/graphs/special_envelope_graph.h"
#include "ui/window/control.h"
#include "ui/window/control_invalidator.h"

class NuContentDataRef;
class NuControl;
class NuDrawer;
class NuGraphEditor;
class NuXMLItem;
struct NuSystemEvent;

// A graph that shows one envelope, its own or one lent by an outside owner.
class NuEnvelopeGraphBase : public NuGraph {
public:
    // Graph flags of the envelope graph.
    static constexpr uint32_t kDragging = 0x10;
    static constexpr uint32_t kFillArea = 0x20;
    static constexpr uint32_t kModified = 0x80;
    static constexpr uint32_t kNotifyImmediately = 0x400;
    static constexpr uint32_t kOwnsEnvelope = 0x800;

    NuEnvelopeGraphBase();
    ~NuEnvelopeGraphBase() override;
    NuEnvelopeGraphBase(const NuEnvelopeGraphBase&) = delete;
    NuEnvelopeGraphBase& operator=(const NuEnvelopeGraphBase&) = delete;

    // A new empty envelope of its own (ranges 0..1, settings 0); the
    // previous one is deleted when it was owned.
    void NewPoints();
    // Shows the envelope (owned when told so) and ends any drag; the
    // previous one is deleted when it was owned.
    void SetPoints(NuEnvelope* envelope, bool owned);
    NuEnvelope& GetEnvelope() const noexcept { return *envelope_; }

    // Appends (MinX, first) and (MaxX, last), both fixed in x.
    static void AddEndPoints(NuEnvelope& envelope, double first, double last);
    // Every y within 1e-50 of the value; true for no points.
    static bool IsConstant(const NuEnvelopePointList& points, double value) noexcept;

protected:
    NuEnvelope* envelope_ = nullptr;
};

// The editable envelope graph: painting, mouse and key editing, the point
// menu, change events and the preset side. Every change of the points runs
// under the lock pointer; the change events are queued, never called from
// inside an edit.
class NuEnvelopeGraph : public NuGraphWithRanges<NuEnvelopeGraphBase>, public NuSpecialEnvelopeGraph, public NuEventTarget {
public:
    using ChangeEvent = NuEvent<NuOnNotifyParams, NuHandlerNoAdditionals>;
    // Formats the coordinate label of a point while it is dragged.
    using LabelFormatter = NuString (*)(NuEnvelopeGraph& graph, NuGraphEditor& editor, const NuEnvelopePoint& point);

    static constexpr int32_t kStepCount = 32;
    struct StepMemory {
        int32_t count = -1;
        float values[kStepCount] = {};
    };

    NuEnvelopeGraph();
    ~NuEnvelopeGraph() override;

    // --- Graph operations.
    void GetRanges(double& minX, double& maxX, double& minY, double& maxY) override;
    void Paint(NuGraphEditor& editor, NuDrawer& drawer) override;
    bool ProcessEvent(NuGraphEditor& editor, const NuSystemEvent& event) override;
    int32_t GetCursor(NuGraphEditor& editor, int32_t x, int32_t y) override;
    void GetHelpText(NuXMLItem& help) override;
    void UpdateFromEditor(NuGraphEditor& editor) override;
    bool SaveState(NuXMLItem& element) override;
    void LoadState(const NuXMLItem& element) override;

    // --- Preset side and special-object side.
    NuEnvelope& GetPresetEnvelope() override { return *envelope_; }
    NuSynchronizer* GetPresetLock() override { return lock_; }
    void OnPresetLoaded() override { NotifyChange(); }
    void ConnectChanges(NuSpecialParameterEditor::ChangeListener* listener) override;
    void DisconnectChanges(NuSpecialParameterEditor::ChangeListener* listener) override;
    // Where the adapters of an envelope shown by this graph find it as
    // their editor; emptied, and the listeners let go, before the graph goes.
    void SetEditorHolder(NuSpecialEnvelopeGraph** holder) noexcept { editorHolder_ = holder; }
    // The control repainted (through an invalidator, from any thread) after
    // each host write of the points; null: none.
    void SetRepaintedControl(NuControl* control);

    // The envelope's storage, for owners that keep it in their own state.
    static void Serialize(NuEnvelope& envelope, const NuStoreContext& context) { envelope.Serialize(context); }

    // --- Editing operations (pixel positions relative to the editor).
    // A point at the mouse (snapped); a negative direction (a stroke moving
    // right) drops the neighbour before it when it lies on the line from the
    // point two places before, a positive one the neighbour after.
    void InsertPoint(NuGraphEditor& editor, int32_t x, int32_t y, int32_t direction);
    // One step of freehand drawing from the previous x to x.
    void DrawAt(NuGraphEditor& editor, int32_t x, int32_t y, int32_t previousX);
    // Deletes the free point under the mouse when more than MinPointCount
    // points remain.
    bool DeletePointAt(NuGraphEditor& editor, int32_t x, int32_t y);
    // One step of erasing free points from the previous x to x.
    void ErasePoints(NuGraphEditor& editor, int32_t x, int32_t y, int32_t previousX);
    // The selected points, or all points when none is selected.
    void GetSelectedPoints(std::vector<NuEnvelopePoint*>& points) const;

    // --- Hit tests (under the lock pointer); -1 for none.
    int32_t HitTestPoint(int32_t x, int32_t y);
    int32_t HitTestCurvature(int32_t x, int32_t y);
    int32_t HitTestSegment(int32_t x, int32_t y);
    int32_t HitTestSmoothing(int32_t x, int32_t y, bool& leftSide);

    // Queues OnChangeA then OnChangeB with the graph as source.
    void NotifyChange();
    // With NotifyImmediately the events are queued now, whatever the value;
    // otherwise the value waits in the Modified flag for the release.
    void SetModified(bool value);

    NuSynchronizer* GetLockPointer() const noexcept { return lock_; }
    // Null: no locking.
    void SetLockPointer(NuSynchronizer* lock) noexcept { lock_ = lock; }
    NuLock& GetOwnLock() noexcept { return ownLock_; }
    NuEnvelopeComputer& GetComputer() noexcept { return computer_; }
    int32_t GetDragMode() const noexcept { return dragMode_; }
    int32_t GetDragIndex() const noexcept { return dragIndex_; }

    // The small preset pictures (preview of a preset's curve).
    static bool MakePresetPreview(NuEnvelopePresetBase& holder, NuXMLItem& preset, NuContentDataRef& content,
                                  NuControl* control);
    static void DrawEnvelopePreview(const NuEnvelope& envelope, NuDrawer& drawer, int32_t op);

    int32_t MinPointCount = 0;
    int32_t MaxPointCount = 2147483647;
    LabelFormatter labelFormatter = nullptr;
    double FillLevel = 0.0;
    StepMemory Steps;
    ChangeEvent OnChangeA;
    ChangeEvent OnChangeB;

private:
    // Pixel and value conversions of the current transform.
    double ValueX(int32_t pixel) const noexcept;
    double ValueY(int32_t pixel) const noexcept;
    double PixelXF(double value) const noexcept;
    double PixelYF(double value) const noexcept;
    int32_t PixelX(double value) const noexcept;
    int32_t PixelY(double value) const noexcept;
    // The mouse as values, snapped to the editor's grid where the envelope says.
    double SnappedX(NuGraphEditor& editor, int32_t pixel) const;
    double SnappedY(NuGraphEditor& editor, int32_t pixel) const;
    double SnapValueX(NuGraphEditor& editor, double x) const;
    int32_t IndexOf(const NuEnvelopePoint* point) const noexcept;
    bool SameAsPaintCopy(const NuEnvelope& envelope) const noexcept;
    // The curvature handle of a segment of the points the computer was
    // built from, in values; false for a type without one.
    bool CurvatureHandle(const NuEnvelopePointList& points, int32_t segment, double& x, double& y);

    bool OnLeftPress(NuGraphEditor& editor, const NuSystemEvent& event, int32_t x, int32_t y);
    bool OnLeftRelease(NuGraphEditor& editor, const NuSystemEvent& event);
    bool OnRightRelease(NuGraphEditor& editor, const NuSystemEvent& event, int32_t x, int32_t y);
    bool OnDoubleClick(NuGraphEditor& editor, int32_t x, int32_t y);
    bool OnMouseMove(NuGraphEditor& editor, const NuSystemEvent& event, int32_t x, int32_t y);
    bool OnWheel(NuGraphEditor& editor, const NuSystemEvent& event, int32_t x, int32_t y);
    bool OnKeyRelease(NuGraphEditor& editor, const NuSystemEvent& event);
    void DragPoints(NuGraphEditor& editor, bool fine, int32_t x, int32_t y);
    void DragCurvature(int32_t x, int32_t y);
    void DragSegment(NuGraphEditor& editor, bool fine, int32_t x, int32_t y);
    void DragSmoothing(int32_t x);
    void NotifyIfModified(bool& handled);
    // Host writes of the points repaint the control through its invalidator.
    void OnHostWrite(NuOnNotifyParams* params);
    void OnChangeForListeners(NuOnNotifyParams* params);
    void OpenPointMenu(NuGraphEditor& editor, int32_t x, int32_t y);

    int32_t dragMode_ = 0;
    int32_t dragIndex_ = 0;
    NuEnvelopePoint* segment_[2] = {nullptr, nullptr};
    int32_t lastX_ = 0;
    int32_t lastY_ = 0;
    double band_[4] = {0.0, 0.0, 0.0, 0.0};
    NuSynchronizer* lock_ = nullptr;
    NuEnvelopeComputer computer_;
    NuLock ownLock_;
    NuAxisRendererIntegers unitAxisX_;
    NuAxisRendererIntegers unitAxisY_;
    // Painting works on a copy taken under the lock.
    NuEnvelope paintCopy_;
    // The computer holds the items of the paint copy.
    bool computerFromCopy_ = false;
    std::vector<double> paintValues_;
    std::vector<NuSpecialParameterEditor::ChangeListener*> listeners_;
    NuSpecialEnvelopeGraph** editorHolder_ = nullptr;
    std::unique_ptr<NuControlInvalidator> invalidator_;
};

// The envelope graph's presets: its envelope's stored form. A load lays the
// window out again, so its graph editor maps the envelope's new ranges.
template <>
struct NuPresetOperations<NuEnvelopeGraph> : NuEnvelopePresetOperations<NuEnvelopeGraph> {
    static bool Load(NuEnvelopeGraph& graph, NuXMLItem& element, NuControl* window) {
        const bool applied = graph.LoadEnvelopeFromPreset(element);
        if (window != nullptr)
            window->Relayout();
        return applied;
    }
    static bool ApplyRandom(NuEnvelopeGraph& graph, NuXMLItem& result, NuControl* window) {
        return Load(graph, result, window);
    }
};

class NuEnvelopeGraphPresetManager : public NuPresetManagerT<NuEnvelopeGraph> {};
