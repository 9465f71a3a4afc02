#pragma once
// Draggable points over a graph editor, one per record of a point list:
// a point drag moves x and y, the width handles and the wheel change q, a
// double-click toggles a point or brings the nearest disabled one to the
// mouse. The list belongs to the owner; the graph keeps a pointer to it.

#include <cstdint>
#include <vector>

#include "core/event.h"
#include "core/lock.h"
#include "core/string.h"
#include "equalizer/pull_point_list.h"
#include "ui/graphs/graph.h"

class NuBitmap;
class NuXMLItem;

template <typename T>
class NuPullPointGraph : public NuGraphWithRanges<NuGraph> {
public:
    using ItemEvent = NuEvent<NuOnItemParams<int32_t>>;

    static constexpr int32_t kCursorMove = 9;
    static constexpr int32_t kCursorArrowLeftRight = 12;
    static constexpr int32_t kCursorHollow = 13;
    // Without a point image.
    static constexpr int32_t kFallbackRadius = 5;
    static constexpr int32_t kHandleReach = 50;

    // qMax: the edition's widest Q (10 or 20), for the Q of 1/sqrt(2) and
    // the width label.
    NuPullPointGraph(NuPullPointList<T>& points, double qMax);
    ~NuPullPointGraph() override;

    void GetRanges(double& minX, double& maxX, double& minY, double& maxY) override;
    void Paint(NuGraphEditor& editor, NuDrawer& drawer) override;
    bool ProcessEvent(NuGraphEditor& editor, const NuSystemEvent& event) override;
    int32_t GetCursor(NuGraphEditor& editor, int32_t x, int32_t y) override;
    void GetHelpText(NuXMLItem& item) override;
    void UpdateFromEditor(NuGraphEditor& editor) override;

    // Hit tests in editor pixels with the radius of the last paint.
    int32_t HitTestPoint(int32_t x, int32_t y) const;
    T* FindPointAt(int32_t x, int32_t y) const;
    int32_t HitTestWidthHandle(int32_t x, int32_t y, bool rememberSide);
    void NotifyPointChanged(bool changed, int32_t index);
    NuString GetWidthText(const T& point) const;

    // One child "point" per point, in list order, through the point's own
    // storage; true.
    bool SavePoints(NuXMLItem& item);
    // The list becomes the "point" children of the item, each from a new
    // point with its defaults (enabled, Q 1/sqrt(2), type 0 and the
    // storage's own defaults), then clamped. Loaded aside and swapped in
    // whole under the point lock: when the storage throws, the list stays.
    void LoadPoints(NuXMLItem& item);

    // The owner's selected-point variable (may be null): the pressed index,
    // -1 after the release; written under the point lock.
    void SetSelectedIndex(int32_t* selected) noexcept { selected_ = selected; }
    int32_t GetSelectedIndex() const noexcept { return selected_ != nullptr ? *selected_ : -1; }
    // The lock of point changes and of the copy the paint takes; may be null.
    virtual NuSynchronizer* GetPointLock() { return lock_; }
    void SetPointLock(NuSynchronizer* lock) noexcept { lock_ = lock; }
    // The image a point is drawn with, drawn for the scale of the control
    // it is shown in and shown at its own size (null: a numbered circle).
    virtual NuBitmap* GetPointImage(int32_t index, NuControl& shownIn);
    // The colour of a point; alpha 0 takes the fallback colour.
    virtual NuColor GetPointColor(int32_t index);

    NuPullPointList<T>& GetPoints() const noexcept { return *points_; }
    int32_t GetRadius() const noexcept { return radius_; }
    int32_t GetDraggedPoint() const noexcept { return draggingPoint_ ? dragged_ : -1; }
    int32_t GetDraggedWidth() const noexcept { return draggingWidth_ ? widthDragged_ : -1; }
    // The raw q of Q = 1/sqrt(2) in this edition.
    double GetDefaultQ() const noexcept { return defaultQ_; }

    ItemEvent OnPointMenu;
    ItemEvent OnPointChanged;

private:
    // What one paint draws of a point, copied under the lock.
    struct Snapshot {
        double x = 0.0;
        double y = 0.0;
        double q = 0.0;
        int32_t type = 0;
        bool enabled = false;
    };

    bool Inside(NuGraphEditor& editor, int32_t x, int32_t y) const;
    void SetSelected(int32_t index);
    void BeginPress(int32_t x, int32_t y);
    bool StartDrag(int32_t x, int32_t y);
    bool OnRightRelease(NuGraphEditor& editor, int32_t x, int32_t y);
    bool OnDoubleClick(NuGraphEditor& editor, int32_t x, int32_t y);
    bool OnMove(NuGraphEditor& editor, const NuSystemEvent& event);
    bool OnLeftRelease(NuGraphEditor& editor);
    bool OnWheel(NuGraphEditor& editor, const NuSystemEvent& event);
    void ResetQ(NuGraphEditor& editor, int32_t index);
    void PixelOf(const T& point, int32_t& x, int32_t& y) const;
    // A point as a new band starts: enabled, Q 1/sqrt(2), type 0, the rest
    // as the record starts.
    T NewPoint() const;

    NuPullPointList<T>* points_;
    double qMax_;
    double defaultQ_;
    int32_t dragged_ = -1;
    int32_t widthDragged_ = -1;
    int32_t lastX_ = 0;
    int32_t lastY_ = 0;
    int32_t rightPress_ = -1;
    int32_t radius_ = 0;
    // How far beside a point its width handle is taken (of the last paint).
    int32_t handleReach_ = kHandleReach;
    int32_t* selected_ = nullptr;
    NuSynchronizer* lock_ = nullptr;
    bool draggingPoint_ = false;
    bool draggingWidth_ = false;
    bool leftSide_ = false;
    std::vector<Snapshot> copy_;
};
