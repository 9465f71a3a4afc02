#include "ui/raster/polygon_fill.h"

#include <algorithm>
#include <utility>

namespace nu_raster {

namespace {

bool Less(const NuPolygonEdge& a, const NuPolygonEdge& b) noexcept {
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

void InsertionSort(NuPolygonEdge* e, int32_t lo, int32_t hi) noexcept {
    for (int32_t i = lo + 1; i <= hi; ++i) {
        const NuPolygonEdge v = e[i];
        int32_t j = i - 1;
        while (j >= lo && Less(v, e[j])) {
            e[j + 1] = e[j];
            --j;
        }
        e[j + 1] = v;
    }
}

void QuickSort(NuPolygonEdge* e, int32_t lo, int32_t hi) noexcept {
    while (hi - lo + 1 >= 8) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (Less(e[mid], e[lo]))
            std::swap(e[mid], e[lo]);
        if (Less(e[hi], e[lo]))
            std::swap(e[hi], e[lo]);
        if (Less(e[hi], e[mid]))
            std::swap(e[hi], e[mid]);
        const NuPolygonEdge pivot = e[mid];
        int32_t i = lo, j = hi;
        while (i <= j) {
            while (Less(e[i], pivot))
                ++i;
            while (Less(pivot, e[j]))
                --j;
            if (i <= j) {
                std::swap(e[i], e[j]);
                ++i;
                --j;
            }
        }
        // Recurse into the smaller side so the stack stays shallow.
        if (j - lo < hi - i) {
            QuickSort(e, lo, j);
            lo = i;
        } else {
            QuickSort(e, i, hi);
            hi = j;
        }
    }
    InsertionSort(e, lo, hi);
}

int32_t EdgeX(const NuPolygonEdge& e) noexcept {
    if (e.yBottom == e.yTop)
        return e.xTop;
    const int64_t num = (static_cast<int64_t>(e.xBottom) - e.xTop) * (static_cast<int64_t>(e.y) - e.yTop);
    return static_cast<int32_t>(e.xTop + num / (static_cast<int64_t>(e.yBottom) - e.yTop));
}

} // namespace

void BuildPolygonEdges(const NuArray<NuPoint>& points, NuArray<NuPolygonEdge>& edges) {
    const int32_t n = points.GetCount();
    if (n == 0)
        return;
    NuPoint prev = points[n - 1];
    for (int32_t i = 0; i < n; ++i) {
        const NuPoint cur = points[i];
        const bool up = prev.y > cur.y;
        const NuPoint top = up ? cur : prev;
        const NuPoint bottom = up ? prev : cur;
        if (prev.y != cur.y)
            edges.Append(NuPolygonEdge{top.x, top.y, top.x, top.y, bottom.x, bottom.y, up ? -1 : 1});
        prev = cur;
    }
}

void SortPolygonEdges(NuArray<NuPolygonEdge>& edges) noexcept {
    if (edges.GetCount() > 1)
        QuickSort(edges.GetItems(), 0, edges.GetCount() - 1);
}

void SkipRowsAboveClip(const NuArray<NuPolygonEdge>& table, int32_t clipTop, NuArray<NuPolygonEdge>& active,
                       int32_t& y, int32_t& next) {
    constexpr int64_t kLookBack = 64;
    if (static_cast<int64_t>(clipTop) - 1 - y <= kLookBack)
        return;
    // Edges that tie on every row they share (the same edge twice, or two
    // vertical edges on one column) keep the order in which they entered,
    // which is their table order; any other tie makes a row's order depend
    // on the rows before it.
    auto tiedAlways = [](const NuPolygonEdge& p, const NuPolygonEdge& q) {
        const bool same = p.xTop == q.xTop && p.yTop == q.yTop && p.xBottom == q.xBottom && p.yBottom == q.yBottom;
        const bool columns = p.xTop == p.xBottom && q.xTop == q.xBottom && p.xTop == q.xTop;
        return same || columns;
    };
    auto byX = [](const NuPolygonEdge& p, const NuPolygonEdge& q) { return p.x < q.x; };
    // The rows just above the clip, then rows ever further up (the walk from
    // the row found costs no more than twice its distance).
    int64_t step = 1;
    for (int64_t row = static_cast<int64_t>(clipTop) - 1; row > y; row -= step) {
        if (static_cast<int64_t>(clipTop) - row >= kLookBack)
            step *= 2;
        const int32_t r = static_cast<int32_t>(row);
        NuArray<NuPolygonEdge> at;
        int32_t i = 0;
        for (; i < table.GetCount() && table[i].yTop <= r; ++i) {
            if (table[i].yBottom >= r) {
                NuPolygonEdge e = table[i];
                e.y = r;
                e.x = EdgeX(e);
                at.Append(e);
            }
        }
        std::stable_sort(at.begin(), at.end(), byX);
        bool determined = true;
        for (int32_t k = 0; k + 1 < at.GetCount() && determined; ++k)
            determined = at[k].x != at[k + 1].x || tiedAlways(at[k], at[k + 1]);
        if (!determined)
            continue;
        active = std::move(at);
        next = i;
        y = r;
        return;
    }
}

void AdvanceActiveEdges(NuArray<NuPolygonEdge>& active, int32_t& y, const NuArray<NuPolygonEdge>& table,
                        int32_t& next) {
    for (int32_t i = 0; i < active.GetCount();) {
        NuPolygonEdge& e = active[i];
        if (e.y >= e.yBottom) {
            active.RemoveAt(i);
            continue;
        }
        ++e.y;
        e.x = EdgeX(e);
        ++i;
    }
    ++y;
    while (next < table.GetCount() && table[next].yTop == y)
        active.Append(table[next++]);
    NuPolygonEdge* e = active.GetItems();
    const int32_t n = active.GetCount();
    for (;;) {
        bool swapped = false;
        for (int32_t i = 0; i + 1 < n; ++i)
            if (static_cast<int64_t>(e[i].x) - e[i + 1].x > 0) {
                std::swap(e[i], e[i + 1]);
                swapped = true;
            }
        if (!swapped)
            break;
        swapped = false;
        for (int32_t i = n - 2; i >= 0; --i)
            if (static_cast<int64_t>(e[i].x) - e[i + 1].x > 0) {
                std::swap(e[i], e[i + 1]);
                swapped = true;
            }
        if (!swapped)
            break;
    }
}

FillPolygonFn* const kFillPolygon[kColorOpCount] = NU_RASTER_OP_TABLE(FillPolygon);

} // namespace nu_raster
