/*
 * Holds the editable side of an envelope: points with a position, a curve type and smoothing
 * settings, the list that owns them, and the envelope that keeps them in range and order. Settings
 * travel through one function per level for both saving and loading: the envelope handles its own
 * attributes, then its point list, which gives each point a sub-item. Loading always fills a
 * temporary object first and replaces the live one at the end, so an exception leaves the previous
 * state in place. A loaded envelope is validated before it is taken over. Values of the curve come
 * from a computer built from the envelope, not from the points directly.
 */
#include "audio/envelope/envelope.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "audio/envelope/envelope_computer.h"
#include "core/decimal_text.h"
#include "core/locale.h"
#include "io/xml_item.h"
#include "ui/values/enum_identifier_hash.h"

namespace {

// Indexed directly by the type number, so the order must agree with kTypeNames and with the kType
// constants.
const NuEnvelopePoint::PointType kPointTypes[NuEnvelopePoint::kTypeCount] = {
    {"Mode 1", 0x06, "Fastest, minimal curvature freedom."},
    {"Mode 2", 0x06, "Fast, average curvature freedom."},
    {"Mode 3", 0x06, "Very slow, very high curvature freedom."},
    {"Free 1", 0x03, "Normal speed, curvature adjustable in both axes."},
    {"Double 1", 0x06, "Double curved shape."},
    {"Smooth 1", 0x04, "Fast, no curvature, provides smooth connection between neighboring segments."},
    {"Smooth 2", 0x04, "Fast, no curvature, provides smooth connection between neighboring segments."},
    {"Stairs", 0x02, "Stairs-like image, curvature controls number of stairs."},
    {"Pulses", 0x02, "Pulses, curvature controls number of pulses."},
    {"Saw", 0x02, "Saw, curvature controls number of saw teeth."},
    {"Triangles", 0x02, "Triangles, curvature controls number of triangles."},
    {"Sines", 0x02, "Sines, curvature controls number of waves."},
};

// The index is the type number, and these texts are also what Store writes to the "Type"
// attribute. Changing one would stop settings saved with the old text from matching it.
const char* const kTypeNames[NuEnvelopePoint::kTypeCount] = {
    "Mode 1", "Mode 2", "Mode 3", "Free 1", "Double 1", "Smooth 1", "Smooth 2", "Stairs", "Pulses", "Saw",
    "Triangles", "Sines"};
const char* const kSmoothingTypeNames[NuEnvelopePoint::kSmoothingTypeCount] = {"Mode 1", "Mode 2"};
const char* const kSmoothingTypeDescriptions[NuEnvelopePoint::kSmoothingTypeCount] = {
    "Slower, but usually gives less unnecessary curving.", "Faster, but can give unnecessary curving."};

// These tables translate both ways: number to name when saving, name to number when loading.
const NuEnumIdentifierHash<NuEnvelopePoint::kTypeCount> kTypeTable(kTypeNames, 0);
const NuEnumIdentifierHash<NuEnvelopePoint::kSmoothingTypeCount> kSmoothingTable(kSmoothingTypeNames, 0);

// Two doubles of ordinary size are either equal or much further apart than this, so the
// comparisons below amount to equality tests that also treat extremely tiny values as zero.
constexpr double kSmallest = 1e-50;

// --- Attribute texts ----------------------------------------------------------

void StoreDouble(NuXMLItem& item, const char* name, double value, double defaultValue) {
    // A default value removes the attribute, so an item that is saved again does not keep an
    // outdated number. NaN fails the comparison too and is therefore left out, which loads as the
    // default.
    if (std::fabs(value - defaultValue) >= kSmallest)
        item.SetAttribute(NuString(name), NuString::FromDouble(value, 12));
    else
        item.RemoveAttribute(NuString(name));
}

void StoreInteger(NuXMLItem& item, const char* name, int64_t value) {
    // Zero can be left out because LoadInteger gives 0 for an absent attribute.
    if (value != 0)
        item.SetAttribute(NuString(name), NuString::FromInteger(value, 10));
    else
        item.RemoveAttribute(NuString(name));
}

// The leading decimal number of the attribute; its default when it is absent
// or does not give a finite number.
double LoadDouble(NuXMLItem& item, const char* name, double defaultValue) {
    if (!item.HasAttribute(NuString(name)))
        return defaultValue;
    // GetCachedAttribute takes no name: it relies on the HasAttribute call just before it, so no
    // other lookup may come between the two.
    const double value = NuDecimalTextToDouble(item.GetCachedAttribute());
    return std::isfinite(value) ? value : defaultValue;
}

// An optional "-" and decimal digits; 0 when absent.
int64_t LoadInteger(NuXMLItem& item, const char* name) {
    if (!item.HasAttribute(NuString(name)))
        return 0;
    return NuGlobalLocale.TextToInteger(item.GetCachedAttribute(), 10);
}

int32_t Saturate32(int64_t value) noexcept {
    // Limits instead of wrapping: 3000000000 becomes 2147483647, where a plain cast would give a
    // negative number.
    return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(value, INT32_MAX)));
}

// -1 when a goes first, 1 when b goes first, 0 when they are equal.
int ComparePoints(const NuEnvelopePoint& a, const NuEnvelopePoint& b) noexcept {
    constexpr uint8_t kBothFixed = NuEnvelopePoint::kFixedX | NuEnvelopePoint::kFixedY;
    // Position decides first. At the same x, a point fixed in both directions goes ahead of one
    // that is not; being fixed in one direction gives no priority.
    if (std::fabs(a.x - b.x) > kSmallest)
        return a.x < b.x ? -1 : 1;
    // If both points are fully fixed this answers -1 whichever is passed first, so SortPoints
    // leaves such a pair in its current order.
    if ((a.Flags & kBothFixed) == kBothFixed)
        return -1;
    if ((b.Flags & kBothFixed) == kBothFixed)
        return 1;
    return 0;
}

}  // namespace

// --- Point --------------------------------------------------------------------

const char* NuEnvelopePoint::GetTypeName(int32_t type) noexcept { return kTypeTable.GetName(type); }

const char* NuEnvelopePoint::GetSmoothingTypeName(int32_t smoothingType) noexcept {
    return kSmoothingTable.GetName(smoothingType);
}

const char* NuEnvelopePoint::GetSmoothingTypeDescription(int32_t smoothingType) noexcept {
    // The descriptions are a plain array, so the range is checked here; a number outside it gives
    // null.
    return smoothingType >= 0 && smoothingType < kSmoothingTypeCount ? kSmoothingTypeDescriptions[smoothingType]
                                                                     : nullptr;
}

const NuEnvelopePoint::PointType* NuEnvelopePoint::GetPointType(int32_t type) noexcept {
    return type >= 0 && type < kTypeCount ? &kPointTypes[type] : nullptr;
}

int32_t NuEnvelopePoint::TypeFromName(const NuString& name) noexcept { return kTypeTable.Parse(name); }

int32_t NuEnvelopePoint::SmoothingTypeFromName(const NuString& name) noexcept { return kSmoothingTable.Parse(name); }

// Saving and loading both depend on this rule: Store omits a type equal to the default for its
// curvature, and loading derives it again. With c = 0.5 a Mode 3 point is written without a type,
// while a Mode 2 point needs one. Changing the rule changes how existing settings load.
int32_t NuEnvelopePoint::DefaultTypeFor(double curvature) noexcept {
    return std::fabs(curvature) < kSmallest ? kTypeMode2 : kTypeMode3;
}

int32_t NuEnvelopePoint::RoundedRepetitions(double curvature) noexcept {
    constexpr double kMost = 1073741824.0;
    // Squaring makes the sign irrelevant and gives finer control at small curvatures: 0.1 gives
    // 0.64 and rounds to 1, 0.5 gives 16, and 1 gives 64.
    const double v = 64.0 * curvature * curvature;
    // The negated test also catches NaN, so the cast below never sees a value outside the 32-bit
    // range.
    if (!(v < kMost))
        return std::isnan(v) ? 0 : static_cast<int32_t>(kMost);
    const double whole = std::floor(v);
    return static_cast<int32_t>(whole) + (v - whole >= 0.5 ? 1 : 0);
}

int32_t NuEnvelopePoint::RepetitionCount(double curvature) noexcept {
    // A curvature near zero rounds to 0 repetitions but still counts as one, which agrees with
    // CountText using the singular text below 2.
    return std::max(1, RoundedRepetitions(curvature));
}

namespace {

// round(v) with halves up; non-finite values give 0 and the result stays
// within the 32-bit range so the text is always a plain number.
int64_t RoundHalfUp(double v) noexcept {
    if (!std::isfinite(v))
        return 0;
    v = std::max(-2147483648.0, std::min(v, 2147483647.0));
    // Halves go towards positive infinity for negative numbers as well: a fraction of 0.125 is
    // 12.5 percent and shows as 13%, while -0.125 shows as -12%.
    const double whole = std::floor(v);
    return static_cast<int64_t>(whole) + (v - whole >= 0.5 ? 1 : 0);
}

NuString PercentText(double fraction) {
    NuString text = NuString::FromInteger(RoundHalfUp(fraction * 100.0));
    text += "%";
    return text;
}

NuString CountText(int32_t n, const char* one, const char* many) {
    // The singular text already contains its number, so 0 and 1 both read as one piece.
    if (n < 2)
        return NuString(one);
    NuString text = NuString::FromInteger(n);
    text += many;
    return text;
}

}  // namespace

NuString NuEnvelopePoint::GetShapeText() const {
    // Curvature types show percentages and repeating types show the count derived from c. Free 1
    // with cx = 0.5 and c = 0.25 reads "50% x 25%", and Stairs with c = 0.5 reads "16 stairs".
    // Types without a case give an empty text.
    switch (Type) {
        case kTypeMode1:
        case kTypeMode2:
        case kTypeMode3:
        case kTypeDouble1:
            return PercentText(c);
        case kTypeFree1: {
            NuString text = PercentText(cx);
            text += " x ";
            text += PercentText(c);
            return text;
        }
        case kTypeStairs:
            return CountText(RoundedRepetitions(c), "1 stair", " stairs");
        case kTypePulses:
            return CountText(RoundedRepetitions(c), "1 pulse", " pulses");
        case kTypeSaw:
            return CountText(RoundedRepetitions(c), "1 tooth", " teeth");
        case kTypeTriangles:
            return CountText(RoundedRepetitions(c), "1 triangle", " triangles");
        case kTypeSines:
            return CountText(RoundedRepetitions(c), "1 wave", " waves");
        default:
            return NuString();
    }
}

void NuEnvelopePoint::Store(const NuStoreContext& context) {
    // Without an item there is nothing to save to or load from, and the point stays as it is.
    if (context.item == nullptr)
        return;
    NuXMLItem& item = *context.item;
    if (context.IsSaving()) {
        StoreDouble(item, "x", x, 0.0);
        StoreDouble(item, "y", y, 0.0);
        StoreDouble(item, "c", c, 0.0);
        StoreDouble(item, "cx", cx, 0.0);
        // At its default "Type" is simply not written.
        if (Type != DefaultTypeFor(c) && GetTypeName(Type) != nullptr)
            item.SetAttribute(NuString("Type"), NuString(GetTypeName(Type)));
        // Written even when zero, because loading takes a missing "Flags" as the sign of the older
        // form and would then switch on extra flags.
        item.SetAttributeInteger(NuString("Flags"), static_cast<int32_t>(Flags));
        if (SmoothingType != kSmoothingMode1 && GetSmoothingTypeName(SmoothingType) != nullptr)
            item.SetAttribute(NuString("SmoothingType"), NuString(GetSmoothingTypeName(SmoothingType)));
        StoreDouble(item, "SmoothX1", SmoothX1, 0.0);
        // With locked sides the second value is taken from SmoothX1 on loading, so it is not
        // written.
        if ((Flags & kLockSides) == 0)
            StoreDouble(item, "SmoothX2", SmoothX2, 0.0);
        return;
    }

    // Filled completely before it replaces this point, so an exception on the way leaves the point
    // unchanged.
    NuEnvelopePoint loaded;
    loaded.x = LoadDouble(item, "x", 0.0);
    loaded.y = LoadDouble(item, "y", 0.0);
    // LoadDouble returns a finite number or the default, so this limit never has to deal with NaN.
    loaded.c = std::max(-1.0, std::min(LoadDouble(item, "c", 0.0), 1.0));
    loaded.cx = std::max(-1.0, std::min(LoadDouble(item, "cx", 0.0), 1.0));
    // The curvature must be loaded before this line, since a missing type is derived from it.
    loaded.Type = item.HasAttribute(NuString("Type")) ? TypeFromName(item.GetCachedAttribute()) : DefaultTypeFor(loaded.c);
    if (item.HasAttribute(NuString("Flags"))) {
        loaded.Flags = static_cast<uint8_t>(NuGlobalLocale.TextToInteger(item.GetCachedAttribute(), 10));
    } else {
        // Older data: "fixed" holds the flags, and both smoothing switches go on.
        loaded.Flags = static_cast<uint8_t>(static_cast<uint8_t>(LoadInteger(item, "fixed")) | kLockSides | kProportional);
    }
    loaded.SmoothingType =
        item.HasAttribute(NuString("SmoothingType")) ? SmoothingTypeFromName(item.GetCachedAttribute()) : 0;
    loaded.SmoothX1 = LoadDouble(item, "SmoothX1", 0.0);
    // Needs both Flags and SmoothX1 to be loaded already.
    loaded.SmoothX2 = (loaded.Flags & kLockSides) != 0 ? loaded.SmoothX1 : LoadDouble(item, "SmoothX2", 0.0);
    *this = loaded;
}

// --- Point list -----------------------------------------------------------------

int32_t NuEnvelopePointList::InsertSorted(NuEnvelopePoint* point) {
    // Ownership is taken at once: if Insert throws, the point is deleted, and it is released only
    // when the list holds it. The point must not be null.
    std::unique_ptr<NuEnvelopePoint> owned(point);
    int32_t index = 0;
    const int32_t count = GetCount();
    // Expects a list already sorted by x. Points with an equal x are passed over, so the new one
    // lands after them: inserting 0.5 into 0, 0.5, 0.5, 1 returns 3.
    while (index < count && !((*this)[index]->x > point->x))
        ++index;
    Insert(index, owned.get());
    owned.release();
    return index;
}

NuEnvelopePoint* NuEnvelopePointList::AddPoint(double x, double y) {
    // Appends at the end whatever x is, so the caller has to restore the order. The list owns the
    // point and the returned pointer is just for access.
    std::unique_ptr<NuEnvelopePoint> point(new NuEnvelopePoint(x, y));
    Add(point.get());
    return point.release();
}

int32_t NuEnvelopePointList::CountSelected() const noexcept {
    int32_t selected = 0;
    for (const NuEnvelopePoint* point : *this)
        if ((point->Flags & NuEnvelopePoint::kSelected) != 0)
            ++selected;
    return selected;
}

void NuEnvelopePointList::SelectAll() noexcept {
    for (NuEnvelopePoint* point : *this)
        point->Flags = static_cast<uint8_t>(point->Flags | NuEnvelopePoint::kSelected);
}

void NuEnvelopePointList::DeselectAll() noexcept {
    for (NuEnvelopePoint* point : *this)
        point->Flags = static_cast<uint8_t>(point->Flags & ~NuEnvelopePoint::kSelected);
}

void NuEnvelopePointList::DeleteSelected() {
    constexpr uint8_t kFixed = NuEnvelopePoint::kFixedX | NuEnvelopePoint::kFixedY;
    // Runs backwards so that a deletion does not shift the indices still to be visited. Either
    // fixed flag is enough to protect a selected point.
    for (int32_t i = GetCount() - 1; i >= 0; --i) {
        const uint8_t flags = (*this)[i]->Flags;
        if ((flags & NuEnvelopePoint::kSelected) != 0 && (flags & kFixed) == 0)
            Delete(i);
    }
}

void NuEnvelopePointList::GetSmoothingSpan(int32_t index, double& left, double& right) const {
    const int32_t count = GetCount();
    if (index < 0 || index >= count)
        NuThrowIndexOutOfRange();
    const NuEnvelopePoint& point = *(*this)[index];
    const double x = point.x;
    const bool hasPrevious = index > 0;
    const bool hasNext = index + 1 < count;
    // Each side reaches halfway to the neighbour. For points at 0, 0.4 and 1, the middle one spans
    // 0.2 to 0.7; a missing neighbour leaves that side at x for now.
    const double leftMiddle = hasPrevious ? ((*this)[index - 1]->x + x) / 2.0 : x;
    const double rightMiddle = hasNext ? (x + (*this)[index + 1]->x) / 2.0 : x;
    if ((point.Flags & NuEnvelopePoint::kProportional) != 0) {
        // Proportional points use the shorter half distance on both sides, so the middle point of
        // 0, 0.4, 1 spans 0.2 to 0.6. The huge start value gives way to the first neighbour found.
        double d = 1.7e308;
        if (hasPrevious)
            d = std::min(d, x - leftMiddle);
        if (hasNext)
            d = std::min(d, rightMiddle - x);
        left = x - d;
        right = x + d;
        return;
    }
    left = leftMiddle;
    right = rightMiddle;
    // An end point mirrors its one known side: a first point at 0 with the next at 0.4 spans -0.2
    // to 0.2. A lone point gets an empty span at x.
    if (!hasPrevious)
        left = x - (right - x);
    if (!hasNext)
        right = x + (x - left);
}

void NuEnvelopePointList::AppendCopies(const NuEnvelopePointList& other) {
    // Appending a list to itself would change it while it is being walked, so the copies are made
    // in a separate list and then moved over.
    if (&other == this) {
        NuEnvelopePointList copy(other);
        TakeAll(copy);
        return;
    }
    for (const NuEnvelopePoint* point : other) {
        // The copy is held here until Add has succeeded, so it is not leaked if Add throws. Copies
        // appended earlier stay in the list in that case.
        std::unique_ptr<NuEnvelopePoint> copy(new NuEnvelopePoint(*point));
        Add(copy.get());
        copy.release();
    }
}

void NuEnvelopePointList::RescaleY(double minimumY, double maximumY) noexcept {
    const int32_t count = GetCount();
    if (count == 0)
        return;
    double smallest = (*this)[0]->y;
    double largest = smallest;
    for (const NuEnvelopePoint* point : *this) {
        smallest = std::min(smallest, point->y);
        largest = std::max(largest, point->y);
    }
    // A flat list has no height to stretch and would make the divisor below zero, so it is left
    // alone.
    if (!(largest - 1e-20 > smallest))
        return;
    const double scale = (maximumY - minimumY) / (largest - smallest);
    for (int32_t i = 1; i < count; ++i) {
        NuEnvelopePoint& point = *(*this)[i];
        point.y = (point.y - smallest + minimumY) * scale;
    }
}

// --- Envelope -------------------------------------------------------------------

void NuEnvelope::SortPoints() noexcept {
    const int32_t count = Points.GetCount();
    if (count < 2)
        return;
    // Exchanges the pointers inside the list's own array. The points keep their addresses and
    // nothing is allocated.
    NuEnvelopePoint** p = Points.GetItems();
    // A consistent order needs at most count rounds; the cap keeps numbers
    // that compare inconsistently (near-equal chains) from cycling.
    for (int32_t round = 0; round <= count; ++round) {
        // Each round carries large x values towards the end and then small ones towards the front.
        // For 0, 1, 0.5 the forward pass already gives 0, 0.5, 1, and the second round finds
        // nothing to exchange and stops. Equal points are never exchanged.
        bool exchanged = false;
        for (int32_t i = 0; i + 1 < count; ++i) {
            if (ComparePoints(*p[i], *p[i + 1]) > 0) {
                std::swap(p[i], p[i + 1]);
                exchanged = true;
            }
        }
        for (int32_t i = count - 2; i >= 0; --i) {
            if (ComparePoints(*p[i], *p[i + 1]) > 0) {
                std::swap(p[i], p[i + 1]);
                exchanged = true;
            }
        }
        if (!exchanged)
            break;
    }
}

void NuEnvelope::Validate() {
    bool disorder = false;
    const int32_t count = Points.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        NuEnvelopePoint& point = *Points[i];
        // With this argument order a NaN position ends up at MinX instead of spreading into the
        // comparisons below.
        point.x = std::max(MinX, std::min(point.x, MaxX));
        point.y = std::max(MinY, std::min(point.y, MaxY));
        if (i > 0 && point.x < Points[i - 1]->x)
            disorder = true;
    }
    // Separation runs on the list as it stands, before any sorting.
    int32_t i = 0;
    // The count is read again on each turn because points can be deleted. After a deletion i stays
    // put, as the next point has moved into its place.
    while (i < Points.GetCount()) {
        NuEnvelopePoint& point = *Points[i];
        // Points with a fixed x or a lock keep their place; their movable neighbours have to give
        // way.
        if ((point.Flags & (NuEnvelopePoint::kFixedX | NuEnvelopePoint::kLocked)) != 0) {
            ++i;
            continue;
        }
        if (i > 0 && Points[i - 1]->x >= point.x) {
            // If the point before already sits at MaxX there is no room after it, and this point
            // is dropped.
            point.x = Points[i - 1]->x + 1e-10;
            if (point.x > MaxX) {
                Points.Delete(i);
                continue;
            }
        }
        if (i + 1 < Points.GetCount() && point.x >= Points[i + 1]->x) {
            // Two movable points at 0.5 end up at 0.4999999999 and 0.5. If both sit at MinX, the
            // first would fall below the range and is deleted, leaving the second.
            point.x = Points[i + 1]->x - 1e-10;
            if (point.x < MinX) {
                Points.Delete(i);
                continue;
            }
        }
        ++i;
    }
    // Separating a point from a fixed or locked neighbour can move it past
    // the point before (three points at one place, the first locked).
    for (int32_t k = 1; !disorder && k < Points.GetCount(); ++k)
        disorder = Points[k]->x < Points[k - 1]->x;
    if (disorder)
        SortPoints();
}

double NuEnvelope::GetValue(double x) const {
    // Builds a whole computer for one value. For many positions, build one computer and query it
    // repeatedly.
    NuEnvelopeComputer computer;
    computer.Build(*this);
    return computer.GetValue(x);
}

void NuEnvelope::StorePointList(const NuStoreContext& context, NuEnvelopePointList& points, const NuString& name,
                                bool clear) {
    if (context.item == nullptr)
        return;
    // Saving adds one sub-item per point in list order; the clear argument matters only when
    // loading.
    if (context.IsSaving()) {
        for (NuEnvelopePoint* point : points)
            point->Store(NuStoreContext(true, context.item->AddSubItem(name)));
        return;
    }
    // Loaded apart first, so a failure leaves the list as it was.
    NuEnvelopePointList loaded;
    NuXMLItem::Iterator children(context.item, name);
    while (NuXMLItem* child = children.Next()) {
        // The list owns the point before it is filled in, so it is freed if loading it throws. The
        // order of the sub-items is kept, and sorting is left to the caller.
        NuEnvelopePoint* point = loaded.AddPoint(0.0, 0.0);
        point->Store(NuStoreContext(false, child));
    }
    if (clear)
        points = std::move(loaded);
    else
        points.TakeAll(loaded);
}

void NuEnvelope::Serialize(const NuStoreContext& context) {
    if (context.item == nullptr)
        return;
    NuXMLItem& item = *context.item;
    if (context.IsSaving()) {
        StoreInteger(item, "DrawingMode", DrawingMode);
        StoreInteger(item, "SnapToGridX", SnapToGridX);
        StoreInteger(item, "SnapToGridY", SnapToGridY);
        StoreInteger(item, "OverrideUnitsX", OverrideUnitsX);
        StoreInteger(item, "OverrideUnitsY", OverrideUnitsY);
        // StoreRanges itself is not written, so the owner must set it the same way before loading.
        // The defaults here must equal those used when loading, because a default value is
        // omitted.
        if (StoreRanges != 0) {
            StoreDouble(item, "MinX", MinX, 0.0);
            StoreDouble(item, "MinY", MinY, 0.0);
            StoreDouble(item, "MaxX", MaxX, 1.0);
            StoreDouble(item, "MaxY", MaxY, 1.0);
        }
        StorePointList(context, Points, NuString("Point"), true);
        return;
    }

    NuEnvelope loaded;
    // The current ranges carry over, so without stored ranges the loaded points are limited to
    // what the owner has set up.
    loaded.MinX = MinX;
    loaded.MaxX = MaxX;
    loaded.MinY = MinY;
    loaded.MaxY = MaxY;
    loaded.StoreRanges = StoreRanges;
    loaded.DrawingMode = static_cast<uint8_t>(LoadInteger(item, "DrawingMode"));
    loaded.SnapToGridX = static_cast<uint8_t>(LoadInteger(item, "SnapToGridX"));
    loaded.SnapToGridY = static_cast<uint8_t>(LoadInteger(item, "SnapToGridY"));
    // Units are limited to 32 bits, whereas the byte-sized settings above keep just the low eight
    // bits.
    loaded.OverrideUnitsX = Saturate32(LoadInteger(item, "OverrideUnitsX"));
    loaded.OverrideUnitsY = Saturate32(LoadInteger(item, "OverrideUnitsY"));
    if (StoreRanges != 0) {
        loaded.MinX = LoadDouble(item, "MinX", 0.0);
        loaded.MinY = LoadDouble(item, "MinY", 0.0);
        loaded.MaxX = LoadDouble(item, "MaxX", 1.0);
        loaded.MaxY = LoadDouble(item, "MaxY", 1.0);
    }
    StorePointList(context, loaded.Points, NuString("Point"), true);
    // Must follow the loading of both ranges and points, because it limits the points to the
    // ranges and sorts them if needed. It runs before the move so that the live envelope never
    // holds unchecked points.
    loaded.Validate();
    *this = std::move(loaded);
}
