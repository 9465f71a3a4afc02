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

// x of an edge on row y: the product of the two extents is formed in 128
// bits, so no caller coordinates overflow it.
int64_t EdgeXAt(const NuPolygonEdge& e, int64_t y) noexcept {
    if (e.yBottom == e.yTop)
        return e.xTop;
    const __int128 num = static_cast<__int128>(static_cast<int64_t>(e.xBottom) - e.xTop) * (y - e.yTop);
    return e.xTop + static_cast<int64_t>(num / (static_cast<int64_t>(e.yBottom) - e.yTop));
}

int32_t EdgeX(const NuPolygonEdge& e) noexcept { return static_cast<int32_t>(EdgeXAt(e, e.y)); }

// The last row before y on which the edge's x differs from its x on row y
// (yTop - 1 when there is none): x steps only |xBottom - xTop| times.
int64_t PreviousChange(const NuPolygonEdge& e, int64_t y) noexcept {
    const int64_t dx = e.xBottom > e.xTop ? static_cast<int64_t>(e.xBottom) - e.xTop
                                           : static_cast<int64_t>(e.xTop) - e.xBottom;
    const int64_t h = static_cast<int64_t>(e.yBottom) - e.yTop;
    if (dx == 0 || h == 0)
        return static_cast<int64_t>(e.yTop) - 1;
    const __int128 q = static_cast<__int128>(dx) * (y - e.yTop) / h;
    if (q == 0)
        return static_cast<int64_t>(e.yTop) - 1;
    // The first offset with the same quotient.
    const __int128 first = (q * h + dx - 1) / dx;
    return e.yTop + static_cast<int64_t>(first) - 1;
}

// The order of two edges after the row-by-row walk down to row r, where
// their x are equal: the walk's sort is stable, so it is decided by the last
// row on which their x differ, and by their entry (table) order when they
// tie on every row they share. Each step back costs budget; false in done
// when the budget ran out.
bool WalkOrder(const NuPolygonEdge& a, int32_t ia, const NuPolygonEdge& b, int32_t ib, int64_t r,
               int64_t& budget) noexcept {
    const bool sameEdge = a.xTop == b.xTop && a.yTop == b.yTop && a.xBottom == b.xBottom && a.yBottom == b.yBottom;
    const int64_t lowest = a.yTop > b.yTop ? a.yTop : b.yTop;
    for (int64_t y = r; !sameEdge && y >= lowest && budget > 0; --budget) {
        const int64_t xa = EdgeXAt(a, y), xb = EdgeXAt(b, y);
        if (xa != xb)
            return xa < xb;
        const int64_t pa = PreviousChange(a, y), pb = PreviousChange(b, y);
        y = pa > pb ? pa : pb;
    }
    return ia < ib;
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
    constexpr int64_t kShortWalk = 64;
    if (static_cast<int64_t>(clipTop) - 1 - y <= kShortWalk)
        return;
    const int32_t r = clipTop - 1;
    struct Entry {
        NuPolygonEdge edge;
        int32_t index;
    };
    NuArray<Entry> at;
    int32_t i = 0;
    for (; i < table.GetCount() && table[i].yTop <= r; ++i) {
        if (table[i].yBottom >= r) {
            NuPolygonEdge e = table[i];
            e.y = r;
            e.x = EdgeX(e);
            at.Append(Entry{e, i});
        }
    }
    std::stable_sort(at.begin(), at.end(), [](const Entry& p, const Entry& q) { return p.edge.x < q.edge.x; });
    // Runs of equal x are ordered by their history, with a guarded insertion
    // sort; when that would take too long the rows are walked after all.
    int64_t budget = INT64_C(1) << 20;
    for (int32_t lo = 0; lo < at.GetCount();) {
        int32_t hi = lo + 1;
        while (hi < at.GetCount() && at[hi].edge.x == at[lo].edge.x)
            ++hi;
        for (int32_t k = lo + 1; k < hi; ++k) {
            const Entry held = at[k];
            int32_t m = k;
            while (m > lo && WalkOrder(held.edge, held.index, at[m - 1].edge, at[m - 1].index, r, budget)) {
                at[m] = at[m - 1];
                --m;
            }
            at[m] = held;
        }
        if (budget <= 0)
            return;
        lo = hi;
    }
    active = NuArray<NuPolygonEdge>();
    for (const Entry& e : at)
        active.Append(e.edge);
    next = i;
    y = r;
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
