#pragma once

#include <cstdint>

#include "core/list.h"
#include "core/string.h"

struct NuStoreContext;
class NuXMLItem;

// One control point of an envelope. The segment from this point to the next
// takes its shape from Type, c and cx; the corner at the point is rounded by
// SmoothX1, SmoothX2 and SmoothingType.
class NuEnvelopePoint {
public:
    // Flag bits; the bits without a meaning are kept and stored as well.
    static constexpr uint8_t kFixedX = 0x01;        // never moved horizontally, never deleted by editing
    static constexpr uint8_t kFixedY = 0x02;        // never moved vertically, never deleted by editing
    static constexpr uint8_t kLockSides = 0x04;     // SmoothX1 serves both sides
    static constexpr uint8_t kProportional = 0x08;  // symmetric smoothing zone set by the nearer neighbour
    static constexpr uint8_t kSelected = 0x10;
    static constexpr uint8_t kLocked = 0x40;
    static constexpr uint8_t kDefaultFlags = kLockSides | kProportional;

    // Segment types (the stored names are "Mode 1" ... "Sines").
    enum SegmentType : int32_t {
        kTypeMode1 = 0,      // parabola
        kTypeMode2 = 1,      // fourth-order curve
        kTypeMode3 = 2,      // power curve
        kTypeFree1 = 3,      // quadratic Bezier curve
        kTypeDouble1 = 4,    // two mirrored fourth-order halves
        kTypeSmooth1 = 5,    // cubic matching the neighbouring segments' slopes
        kTypeSmooth2 = 6,    // cubic with slopes from the neighbouring points
        kTypeStairs = 7,
        kTypePulses = 8,
        kTypeSaw = 9,
        kTypeTriangles = 10,
        kTypeSines = 11,
    };
    static constexpr int32_t kTypeCount = 12;

    enum SmoothingKind : int32_t { kSmoothingMode1 = 0, kSmoothingMode2 = 1 };
    static constexpr int32_t kSmoothingTypeCount = 2;

    // Flags of a segment type.
    static constexpr uint32_t kTypeUsesCX = 0x01;
    static constexpr uint32_t kTypeUsesC = 0x02;
    static constexpr uint32_t kTypeHandleOnCurve = 0x04;

    // A row of the segment type table.
    struct PointType {
        const char* name;
        uint32_t flags;
        const char* description;
    };

    // A new point: flags 0x0C, type 1, smoothing type 0, 0 in every number
    // but x and y.
    NuEnvelopePoint() noexcept = default;
    // The third value is the curvature c.
    NuEnvelopePoint(double px, double py, double curvature = 0.0) noexcept : x(px), y(py), c(curvature) {}

    // Stores the point into the context's item (saving) or loads it from
    // there. Loading never fails on content: unreadable numbers give 0,
    // unknown names 0, non-finite numbers are taken as absent; "c" and "cx"
    // are clamped to -1..1. A context without an item does nothing.
    void Store(const NuStoreContext& context);

    // The stored name of a segment type or smoothing type; null outside
    // the tables.
    static const char* GetTypeName(int32_t type) noexcept;
    static const char* GetSmoothingTypeName(int32_t smoothingType) noexcept;
    static const char* GetSmoothingTypeDescription(int32_t smoothingType) noexcept;
    // The table row of a type; null outside 0..11.
    static const PointType* GetPointType(int32_t type) noexcept;
    // Name to value, case and accents ignored; empty or unknown gives 0.
    static int32_t TypeFromName(const NuString& name) noexcept;
    static int32_t SmoothingTypeFromName(const NuString& name) noexcept;

    // The type "Type" falls back to when it is absent (and is not written
    // at): "Mode 2" without curvature, "Mode 3" with.
    static int32_t DefaultTypeFor(double curvature) noexcept;
    // round(64 c^2) with halves rounded up, clamped to 0..2^30.
    static int32_t RoundedRepetitions(double curvature) noexcept;
    // The repetition count of the repeating types: at least 1.
    static int32_t RepetitionCount(double curvature) noexcept;

    // The short text the envelope graph shows for the point's curvature or
    // repetition count; empty for the types without one.
    NuString GetShapeText() const;

    bool HasFlags(uint8_t mask) const noexcept { return (Flags & mask) == mask; }
    // SmoothX2, or SmoothX1 when the sides are locked.
    double GetRightSmoothing() const noexcept { return (Flags & kLockSides) != 0 ? SmoothX1 : SmoothX2; }

    double x = 0.0;
    double y = 0.0;
    uint8_t Flags = kDefaultFlags;
    double cx = 0.0;
    double c = 0.0;
    double SmoothX1 = 0.0;
    double SmoothX2 = 0.0;
    int32_t Type = kTypeMode2;
    int32_t SmoothingType = kSmoothingMode1;
};

// The points of an envelope in ascending x; the list owns them. The pointer
// array's capacity follows the container rule (count up to 2, else the next
// power of two) after every insertion and removal.
class NuEnvelopePointList : public NuList<NuEnvelopePoint, 2> {
public:
    NuEnvelopePointList() noexcept = default;

    // Removes the point at index, deleting it unless keep is set. Throws
    // NuException "Index out of range." and changes nothing for a bad index.
    void Delete(int32_t index, bool keep = false) { DeleteAt(index, keep); }
    // Inserts the point (the list takes it) before the first point with a
    // larger x and returns its index.
    int32_t InsertSorted(NuEnvelopePoint* point);
    // Appends a new point; returns it.
    NuEnvelopePoint* AddPoint(double x, double y);

    int32_t CountSelected() const noexcept;
    void SelectAll() noexcept;
    void DeselectAll() noexcept;
    // From the last point to the first, deletes every selected point that is
    // neither x-fixed nor y-fixed (locked points go like others).
    void DeleteSelected();
    // The x limits within which the smoothing of the point at index acts.
    // Throws "Index out of range." for a bad index.
    void GetSmoothingSpan(int32_t index, double& left, double& right) const;
    // Appends a copy of every point of the other list, in order.
    void AppendCopies(const NuEnvelopePointList& other);
    // When the points' y span is wider than 1e-20, maps every point's y but
    // the first's: (y - smallest + minimumY) * (maximumY - minimumY) /
    // (largest - smallest).
    void RescaleY(double minimumY, double maximumY) noexcept;
};

// An envelope: the point list, its x and y range and its drawing switches.
// A plain record; copies are deep.
class NuEnvelope {
public:
    NuEnvelope() noexcept = default;

    // Orders the points by x (cocktail-shaker sort, stable): within 1e-50 a
    // point fixed in both x and y goes first.
    void SortPoints() noexcept;
    // Clamps every point into the ranges, separates points that do not
    // strictly ascend (x-fixed and locked points are only clamped), deletes
    // points pushed out of the x range, and sorts when the list was found out
    // of order. Never fails.
    void Validate();
    // The value at x through a temporary computer (throws for a point type
    // outside 0..11).
    double GetValue(double x) const;

    // Stores the whole envelope into the context's element (attributes and
    // one "Point" child per point, appended) or restores it from there and
    // validates it. Restoring replaces the envelope only when it completes,
    // so a failure leaves the previous envelope as it was.
    void Serialize(const NuStoreContext& context);
    // Stores a point list as children with that name of the context's item,
    // or loads them (clearing the list first when clear is set); loading does
    // not sort.
    static void StorePointList(const NuStoreContext& context, NuEnvelopePointList& points, const NuString& name,
                               bool clear);

    NuEnvelopePointList Points;
    double MinX = 0.0;
    double MaxX = 1.0;
    double MinY = 0.0;
    double MaxY = 1.0;
    uint8_t DrawingMode = 0;
    uint8_t SnapToGridX = 0;
    uint8_t SnapToGridY = 0;
    int32_t OverrideUnitsX = 0;
    int32_t OverrideUnitsY = 0;
    // Whether the four range values are part of the stored form.
    uint8_t StoreRanges = 0;
};
