#pragma once
// Scan-line polygon fill in whole pixels, without anti-aliasing: an edge
// table, an active edge list ordered by x and a span rule over the edges'
// directions.

#include "core/array.h"
#include "ui/raster/color_ops.h"
#include "ui/raster/raster_target.h"

struct NuPolygonEdge {
    int32_t x;
    int32_t y;
    int32_t xTop;
    int32_t yTop;
    int32_t xBottom;
    int32_t yBottom;
    int32_t direction; // -1 where the polygon runs upward along the edge
};

namespace nu_raster {

// Non-horizontal edges of the closed polygon, in vertex order.
void BuildPolygonEdges(const NuArray<NuPoint>& points, NuArray<NuPolygonEdge>& edges);

// Sorts by y, then x (median-of-three quick sort, insertion sort below 8).
void SortPolygonEdges(NuArray<NuPolygonEdge>& edges) noexcept;

// Where the fill starts far below the first row, the active list is rebuilt
// on the row above the clip in the order the row-by-row walk would give it,
// so the rows above are not walked.
void SkipRowsAboveClip(const NuArray<NuPolygonEdge>& table, int32_t clipTop, NuArray<NuPolygonEdge>& active,
                       int32_t& y, int32_t& next);

// Advances the active list by one row and re-orders it (two-way bubble).
void AdvanceActiveEdges(NuArray<NuPolygonEdge>& active, int32_t& y, const NuArray<NuPolygonEdge>& table,
                        int32_t& next);

// The spans of one row: calls fill(xs, xe) for each, xs <= xe, inside L..R.
template <class F>
void PolygonSpans(const NuPolygonEdge* e, int32_t n, int32_t left, int32_t right, F&& fill) {
    int64_t xs = left;
    int32_t i = 0;
    while (i < n) {
        const int32_t d = e[i].direction;
        if (e[i].x > xs)
            xs = e[i].x;
        ++i;
        while (i < n - 1) {
            if (i < n - 2 && e[i].x == e[i + 1].x && e[i].direction != e[i + 1].direction) {
                i += 3;
                continue;
            }
            if (e[i].direction != d)
                break;
            ++i;
        }
        if (i < n && e[i].x != e[i - 1].x && i < n - 2) {
            while (i < n - 2 && e[i + 1].direction != d)
                ++i;
        }
        const int32_t k = i < n - 1 ? i : n - 1;
        int64_t xe = e[k].x;
        ++i;
        if (xs <= right && xe >= left) {
            xe = Max64(xs, Min64(xe, right));
            fill(static_cast<int32_t>(xs), static_cast<int32_t>(xe));
            xs = xe + 1;
        }
    }
}

template <class Op>
void PolygonRaster(const NuRasterTarget& t, NuArray<NuPolygonEdge>& table, const NuColor& colour) {
    if (table.IsEmpty())
        return;
    SortPolygonEdges(table);
    int32_t y = table[0].yTop;
    NuArray<NuPolygonEdge> active;
    int32_t next = 0;
    while (next < table.GetCount() && table[next].yTop == y)
        active.Append(table[next++]);
    const int32_t L = t.clipLeft, T = t.clipTop, R = t.clipRight, B = t.clipBottom;
    SkipRowsAboveClip(table, T, active, y, next);
    const uint32_t a = ShapeAlpha(colour.alpha, 255);
    while (!active.IsEmpty()) {
        if (y > B)
            break;
        if (y >= T && L <= R) {
            PolygonSpans(active.GetItems(), active.GetCount(), L, R, [&](int32_t xs, int32_t xe) {
                uint32_t* p = t.Span(xs, xe, y);
                for (int32_t x = xs; x <= xe; ++x, ++p)
                    Op::WriteAt(p, colour, a);
            });
        }
        if (y == INT32_MAX)
            break;
        AdvanceActiveEdges(active, y, table, next);
    }
}

template <class Op>
void FillPolygon(const NuRasterTarget& t, const NuArray<NuPoint>& points, const NuColor& colour) {
    NuArray<NuPolygonEdge> edges;
    BuildPolygonEdges(points, edges);
    PolygonRaster<Op>(t, edges, colour);
}

using FillPolygonFn = void(const NuRasterTarget&, const NuArray<NuPoint>&, const NuColor&);
extern FillPolygonFn* const kFillPolygon[kColorOpCount];

} // namespace nu_raster
