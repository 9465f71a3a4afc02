/*
 * Builds the chain of curve pieces for an envelope and evaluates it at rising x. For two or more
 * points the chain starts as a constant up to the first point, one piece per segment and a
 * constant after the last point, so piece i ends at point i; the smoothing and corner passes of
 * Build rely on that index rule. The corner pass may then insert further pieces. The reading
 * methods share current_ and lastX_ and only move the cursor forward, so a caller going back to a
 * lower x has to call Rewind before it reads.
 */
#include "audio/envelope/envelope_computer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "audio/envelope/envelope.h"
#include "audio/envelope/envelope_items.h"
#include "core/exception.h"
#include "core/processor_features.h"

namespace {

using Item = NuEnvelopeComputer::Item;
using ItemList = NuList<Item, 2>;

// Takes ownership of raw. The unique_ptr holds it while the list grows, so an exception from Add
// deletes the item instead of leaking it.
void Append(ItemList& items, Item* raw) {
    std::unique_ptr<Item> item(raw);
    items.Add(item.get());
    item.release();
}

void InsertAt(ItemList& items, int32_t index, Item* raw) {
    std::unique_ptr<Item> item(raw);
    items.Insert(index, item.get());
    item.release();
}

// The slope at B between its neighbours A and C for the point-slope cubic:
// 0 beside a coincident neighbour and where B lies at or below both.
double PointSlope(const NuEnvelopePoint& a, const NuEnvelopePoint& b, const NuEnvelopePoint& c) noexcept {
    // Build passes a point as its own neighbour at either end of the envelope; the zero distance
    // is caught here, before the divisions, and gives a flat slope.
    if (std::fabs(a.x - b.x) < 1e-50 || std::fabs(b.x - c.x) < 1e-50)
        return 0.0;
    if (b.y - 1e-20 <= std::min(a.y, c.y))
        return 0.0;
    return ((b.y - a.y) / (b.x - a.x) + (c.y - b.y) / (c.x - b.x)) / 2.0;
}

Item* NewCubic(bool vectorised, double end, double x0, double y0, double m0, double x1, double y1, double m1) {
    if (vectorised)
        return new NuEnvelopeComputer::ItemCubicSSE(end, x0, y0, m0, x1, y1, m1);
    return new NuEnvelopeComputer::ItemCubic(end, x0, y0, m0, x1, y1, m1);
}

Item* NewBezier(bool vectorised, double end, double x0, double y0, double cx, double cy, double x1, double y1) {
    if (vectorised)
        return new NuEnvelopeComputer::ItemBezierSSE(end, x0, y0, cx, cy, x1, y1);
    return new NuEnvelopeComputer::ItemBezier(end, x0, y0, cx, cy, x1, y1);
}

// The piece of a shaped segment from P to Q (types 0 to 4 and 7 to 11).
Item* NewSegment(bool vectorised, const NuEnvelopePoint& p, const NuEnvelopePoint& q) {
    const double end = q.x;
    switch (p.Type) {
        case NuEnvelopePoint::kTypeStairs: {
            // The count grows with the square of c: 0.25 gives 64 * 0.0625 = 4 stairs, while 0.125
            // gives 1, which is a level line at p.y.
            const int32_t n = NuEnvelopePoint::RoundedRepetitions(p.c);
            if (n < 2)
                return new NuEnvelopeComputer::ItemConstant(end, p.y);
            return new NuEnvelopeComputer::ItemStairs(end, p.x, p.y, q.x, q.y, n);
        }
        case NuEnvelopePoint::kTypePulses:
            return new NuEnvelopeComputer::ItemPulses(end, p.x, p.y, q.x, q.y, p.c,
                                                      NuEnvelopePoint::RepetitionCount(p.c));
        case NuEnvelopePoint::kTypeSaw:
            return new NuEnvelopeComputer::ItemSaw(end, p.x, p.y, q.x, q.y, p.c, NuEnvelopePoint::RepetitionCount(p.c));
        case NuEnvelopePoint::kTypeTriangles:
            return new NuEnvelopeComputer::ItemTriangles(end, p.x, p.y, q.x, q.y, p.c,
                                                         NuEnvelopePoint::RepetitionCount(p.c));
        case NuEnvelopePoint::kTypeSines:
            return new NuEnvelopeComputer::ItemSines(end, p.x, p.y, q.x, q.y, p.c,
                                                     NuEnvelopePoint::RepetitionCount(p.c));
        default:
            break;
    }
    if (std::fabs(p.y - q.y) < 1e-20)
        return new NuEnvelopeComputer::ItemConstant(end, p.y);
    // Without curvature these shapes are the straight line itself. The Bezier type also needs cx
    // near 0: with c = 0 and cx = 0.5 its control point leaves the middle of the segment and the
    // curve still bends.
    const bool straight = std::fabs(p.c) < 1e-20 && (p.Type != NuEnvelopePoint::kTypeFree1 || std::fabs(p.cx) < 1e-20);
    if (straight)
        return new NuEnvelopeComputer::ItemLinear(end, p.x, p.y, q.x, q.y);
    switch (p.Type) {
        case NuEnvelopePoint::kTypeMode1:
            if (vectorised)
                return new NuEnvelopeComputer::ItemQuadraticSSE(end, p.x, p.y, q.x, q.y, p.c);
            return new NuEnvelopeComputer::ItemQuadratic(end, p.x, p.y, q.x, q.y, p.c);
        case NuEnvelopePoint::kTypeMode2:
            if (vectorised)
                return new NuEnvelopeComputer::ItemFourthOrderSSE(end, p.x, p.y, q.x, q.y, p.c);
            return new NuEnvelopeComputer::ItemFourthOrder(end, p.x, p.y, q.x, q.y, p.c);
        case NuEnvelopePoint::kTypeMode3:
            return new NuEnvelopeComputer::ItemExponencial(end, p.x, p.y, q.x, q.y, p.c);
        case NuEnvelopePoint::kTypeFree1: {
            const double dx = q.x - p.x;
            const double dy = q.y - p.y;
            // Maps cx and c from -1..1 onto the box between P and Q: from (0, 0) to (4, 2), cx =
            // 0.5 and c = -0.5 put the control point at (3, 0.5).
            return NewBezier(vectorised, end, p.x, p.y, p.x + dx * (p.cx + 1.0) / 2.0, p.y + dy * (p.c + 1.0) / 2.0,
                             q.x, q.y);
        }
        default:  // kTypeDouble1
            return new NuEnvelopeComputer::ItemDouble(end, p.x, p.y, q.x, q.y, p.c);
    }
}

// A segment of type 5 or 6 waiting for its neighbours.
struct Place {
    int32_t index;  // item index (the segment ending at point index)
};

}  // namespace

NuEnvelopeComputer::NuEnvelopeComputer(const NuEnvelopeComputer& other) : lastX_(other.lastX_), current_(other.current_) {
    for (const Item* item : other.items_)
        Append(items_, item->Clone());
}

NuEnvelopeComputer& NuEnvelopeComputer::operator=(const NuEnvelopeComputer& other) {
    if (this != &other) {
        // Copying first and moving afterwards keeps the present items if a clone throws.
        NuEnvelopeComputer copy(other);
        *this = std::move(copy);
    }
    return *this;
}

NuEnvelopeComputer::~NuEnvelopeComputer() = default;

// Works on a local list and hands it over at the end. The order of the passes matters: smooth
// segments read the slopes of finished pieces, and corners need every piece in place.
void NuEnvelopeComputer::Build(const NuEnvelope& envelope) {
    const NuEnvelopePointList& points = envelope.Points;
    const int32_t n = points.GetCount();
    // The segment types are checked first, so a bad envelope changes nothing.
    for (int32_t i = 0; i + 1 < n; ++i) {
        // Type shapes the segment that starts at a point, so the last point's type is not looked
        // at.
        const int32_t type = points[i]->Type;
        if (type < 0 || type >= NuEnvelopePoint::kTypeCount)
            throw NuException(NuTranslate("Invalid control point type."), kNuErrorInvalidArgument);
    }

    ItemList items;
    if (n == 0) {
        Append(items, new ItemConstant(kLastEnd, (envelope.MinY + envelope.MaxY) / 2.0));
    } else if (n == 1) {
        Append(items, new ItemConstant(kLastEnd, points[0]->y));
    } else {
        const bool vectorised = NuHasSSE2();
        std::vector<Place> places;
        Append(items, new ItemConstant(points[0]->x, points[0]->y));
        for (int32_t i = 1; i < n; ++i) {
            const NuEnvelopePoint& p = *points[i - 1];
            const NuEnvelopePoint& q = *points[i];
            // Points this close form a jump: p.y is held up to q.x and the next piece takes over
            // there. It also keeps the piece formulas from dividing by a width near 0.
            if (std::fabs(q.x - p.x) <= 1e-8) {
                Append(items, new ItemConstant(q.x, p.y));
            } else if (p.Type == NuEnvelopePoint::kTypeSmooth1 || p.Type == NuEnvelopePoint::kTypeSmooth2) {
                places.push_back(Place{i});
                // The null entry holds the slot, so piece i still ends at point i until the cubic
                // is made.
                items.Add(nullptr);
            } else {
                Append(items, NewSegment(vectorised, p, q));
            }
        }
        Append(items, new ItemConstant(kLastEnd, points[n - 1]->y));

        // The smooth segments, in the order they were met: each may read the
        // slopes of the ones before it.
        for (const Place& place : places) {
            const int32_t i = place.index;
            const NuEnvelopePoint& p = *points[i - 1];
            const NuEnvelopePoint& q = *points[i];
            double m0 = 0.0;
            double m1 = 0.0;
            if (p.Type == NuEnvelopePoint::kTypeSmooth1) {
                m0 = items[i - 1]->GetLeftSlope(p.x);
                // The piece before is always finished here, but the one after is still null when
                // the next segment is smooth too. m1 then stays 0, and a next segment of type
                // kTypeSmooth1 takes over the slope this cubic ends with.
                if (items[i + 1] != nullptr)
                    m1 = items[i + 1]->GetRightSlope(q.x);
            } else {
                m0 = PointSlope(*points[std::max(i - 2, 0)], p, q);
                m1 = PointSlope(p, q, *points[std::min(i + 1, n - 1)]);
            }
            std::unique_ptr<Item> cubic(NewCubic(vectorised, q.x, p.x, p.y, m0, q.x, q.y, m1));
            items.GetItems()[i] = cubic.release();
        }

        // Rounded corners, from the last point back, so the item indices of
        // the points not yet visited stay valid: item i ends at point i, item
        // i + 1 starts there.
        for (int32_t i = n - 1; i >= 0; --i) {
            const NuEnvelopePoint& point = *points[i];
            if (i > 0 && std::fabs(point.x - points[i - 1]->x) <= 1e-8)
                continue;
            if (i + 1 < n && std::fabs(points[i + 1]->x - point.x) <= 1e-8)
                continue;
            const double t1 = point.SmoothX1;
            const double t2 = point.GetRightSmoothing();
            if (std::fabs(t1) < 1e-5 && std::fabs(t2) < 1e-5)
                continue;
            double left = 0.0;
            double right = 0.0;
            points.GetSmoothingSpan(i, left, right);
            // A smoothing value is the share of the way from the point to the limit: with the
            // point at 2, the left limit at 1 and t1 = 0.5, the rounding starts at 1.5.
            const double x1 = (1.0 - t1) * point.x + t1 * left;
            const double x2 = (1.0 - t2) * point.x + t2 * right;
            Item* before = items[i];
            Item* after = items[i + 1];
            const double y1 = before->GetValue(x1);
            const double y2 = after->GetValue(x2);
            if (std::fabs(y1 - y2) < 1e-50 && std::fabs(y1 - point.y) < 1e-50)
                continue;
            const double m1 = before->GetLeftSlope(x1);
            const double m2 = after->GetRightSlope(x2);
            Item* piece = nullptr;
            if (point.SmoothingType == NuEnvelopePoint::kSmoothingMode1 && std::fabs(m1 - m2) >= 1e-50) {
                // Where the two tangents meet, measured from x1.
                const double u = ((y1 - y2) - (x1 - x2) * m2) / (m2 - m1);
                // The control point must lie between x1 and x2, or the curve would run backwards
                // in x; otherwise the cubic below is used. From (0, 0) with slope 1 to (2, 0) with
                // slope -1, u = -2 / -2 = 1 and the control point is (1, 1).
                if (u >= 1e-10 && u <= (x2 - x1) - 1e-10)
                    piece = NewBezier(vectorised, x2, x1, y1, x1 + u, y1 + u * m1, x2, y2);
            }
            if (piece == nullptr)
                piece = NewCubic(vectorised, x2, x1, y1, m1, x2, y2, m2);
            // The new piece ends at x2 and a piece starts where the one before it ends, so only
            // the end of the earlier piece has to move.
            InsertAt(items, i + 1, piece);
            before->SetEnd(x1);
        }
    }

    items_ = std::move(items);
    current_ = 0;
    lastX_ = envelope.MinX;
}

void NuEnvelopeComputer::Advance(double x) noexcept {
    const int32_t last = items_.GetCount() - 1;
    // An x equal to a piece's end belongs to the next piece, so pieces of zero width are passed
    // over. The last piece is never left.
    while (current_ < last && x >= items_[current_]->GetEnd())
        ++current_;
}

void NuEnvelopeComputer::Compute(float* output, double x, double step, int32_t count) {
    if (items_.IsEmpty()) {
        if (count > 0)
            std::fill(output, output + count, 0.0f);
        lastX_ = x;
        return;
    }
    Advance(x);
    const int32_t last = items_.GetCount() - 1;
    int32_t done = 0;
    while (done < count) {
        const Item* item = items_[current_];
        const int32_t remaining = count - done;
        int32_t run = remaining;
        bool crossing = false;
        if (current_ < last) {
            // Counts the samples before the end: x = 0, step 0.25 and end 1 give k = 4, and the
            // sample at 1 goes to the next piece. The comparison is made in double because k can
            // be too large for int32_t; a step of 0 makes it infinite, and the current piece fills
            // the rest.
            const double k = std::ceil((item->GetEnd() - x) / step);
            if (k < static_cast<double>(remaining)) {
                run = k > 0.0 ? static_cast<int32_t>(k) : 0;
                crossing = true;
            }
        }
        if (run > 0)
            item->RenderFloat(output + done, x, step, run);
        x += run * step;
        done += run;
        if (crossing) {
            // Rounding can leave x just short of the end; lifting it keeps the next piece from
            // being read before its start.
            if (x <= item->GetEnd())
                x = item->GetEnd();
            ++current_;
        }
    }
    lastX_ = x;
}

void NuEnvelopeComputer::ComputeBlock(double* output, double x, double step, int32_t count) {
    if (items_.IsEmpty()) {
        if (count > 0)
            std::fill(output, output + count, 0.0);
        lastX_ = x;
        return;
    }
    Advance(x);
    const int32_t last = items_.GetCount() - 1;
    const double inverseStep = 1.0 / step;
    int32_t done = 0;
    while (done < count) {
        const Item* item = items_[current_];
        const int32_t remaining = count - done;
        int32_t run = remaining;
        bool crossing = false;
        if (current_ < last) {
            // Rounds differently from the division in Compute, so at a piece's edge the two may
            // assign a sample to different pieces.
            const double k = std::ceil((item->GetEnd() - x) * inverseStep);
            if (k < static_cast<double>(remaining)) {
                run = k > 0.0 ? static_cast<int32_t>(k) : 0;
                crossing = true;
            }
        }
        if (run > 0)
            item->RenderDouble(output + done, x, step, run);
        x += run * step;
        done += run;
        if (crossing)
            ++current_;
    }
    lastX_ = x;
}

double NuEnvelopeComputer::GetValue(double x) {
    // Rewind compares against this value, so calling it after a read at a lower x no longer moves
    // the cursor back.
    lastX_ = x;
    if (items_.IsEmpty())
        return 0.0;
    Advance(x);
    return items_[current_]->GetValue(x);
}

void NuEnvelopeComputer::Rewind(double x) noexcept {
    if (x < lastX_) {
        // Strictly greater, to match Advance: when the earlier piece ends exactly at x, the
        // current piece is the right one.
        while (current_ > 0 && items_[current_ - 1]->GetEnd() > x)
            --current_;
    }
    lastX_ = x;
}
