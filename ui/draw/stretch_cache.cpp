/*
 * Draws a stretched bitmap from kept samples, so a repeat with the same frame and unchanged source
 * pixels skips the resampling. Draw works out the two sample axes, Find looks for an entry with
 * that frame, SameSource checks its copy of the source, and on a miss Make frees an entry and room
 * in the pixel budget. Draw holds lock_ throughout, as the entries and the clock are shared. When
 * Draw returns false it has drawn nothing and the caller has to stretch by itself.
 */
#include "ui/draw/stretch_cache.h"

#include <cstring>

#include "ui/raster/bitmap_routines.h"
#include "ui/raster/block_transfer.h"

namespace {

using nu_raster::ScaledAxis;

// Compares the length of the axis and not its place, so a picture that only moved on the target
// still matches: 10 to 109 and 30 to 129 are both 99 long. The floats must agree bit for bit.
bool SameAxis(const ScaledAxis& a, const ScaledAxis& b) noexcept {
    return a.hi - a.lo == b.hi - b.lo && std::memcmp(&a.s0, &b.s0, sizeof a.s0) == 0 &&
           std::memcmp(&a.step, &b.step, sizeof a.step) == 0;
}

// The source indices an axis's samples can read, with a pixel to spare
// each side.
void ReadRange(const ScaledAxis& a, int32_t size, int32_t& lo, int32_t& hi) noexcept {
    const float first = nu_raster::ClampPosition(a.s0, size);
    const float last = nu_raster::ClampPosition(a.s0 + static_cast<float>(a.hi - a.lo) * a.step, size);
    // Positions 2.5 to 7.2 in a size of 10 give 1 to 9; the clamps below keep the range inside the
    // source.
    lo = static_cast<int32_t>(first) - 1;
    hi = static_cast<int32_t>(last) + 2;
    lo = lo < 0 ? 0 : lo;
    hi = hi > size - 1 ? size - 1 : hi;
}

// The kept copy is packed without gaps, while the source rows are found through At, so the
// comparison goes row by row.
bool SameSource(const std::vector<uint32_t>& kept, const NuRasterSource& s, const NuRect& area) noexcept {
    const size_t row = static_cast<size_t>(area.right - area.left + 1);
    const uint32_t* k = kept.data();
    for (int32_t y = area.top; y <= area.bottom; ++y, k += row)
        if (std::memcmp(k, s.At(area.left, y), row * sizeof(uint32_t)) != 0)
            return false;
    return true;
}

// Swapping with an empty vector gives the memory back; clear() would keep the capacity, which
// HeldPixels counts.
void Release(std::vector<uint32_t>& v) noexcept {
    std::vector<uint32_t>().swap(v);
}

}  // namespace

int64_t NuStretchCache::HeldPixels() const noexcept {
    int64_t held = 0;
    for (const Entry& e : entries_)
        held += static_cast<int64_t>(e.source.capacity() + e.samples.capacity());
    return held;
}

void NuStretchCache::Clear() noexcept {
    for (Entry& e : entries_) {
        e.valid = false;
        Release(e.source);
        Release(e.samples);
    }
}

// The pixel address is only a key: the same memory may hold a changed picture, so Draw still has
// to compare the contents.
NuStretchCache::Entry* NuStretchCache::Find(const uint32_t* pixels, int32_t width, int32_t height,
                                            const ScaledAxis& ax, const ScaledAxis& ay, const NuRect& area) noexcept {
    for (Entry& e : entries_)
        if (e.valid && e.pixels == pixels && e.width == width && e.height == height && SameAxis(e.ax, ax) &&
            SameAxis(e.ay, ay) && e.left == area.left && e.top == area.top && e.right == area.right &&
            e.bottom == area.bottom)
            return &e;
    return nullptr;
}

// Takes an unused entry first, else the stale one used longest ago. Null means that no entry or
// not enough room can be had without dropping one that is valid and not stale.
NuStretchCache::Entry* NuStretchCache::Make(int64_t pixels) noexcept {
    Entry* chosen = nullptr;
    for (Entry& e : entries_)
        if (!e.valid) {
            chosen = &e;
            break;
        }
    if (chosen == nullptr)
        for (Entry& e : entries_)
            if (Stale(e) && (chosen == nullptr || e.used < chosen->used))
                chosen = &e;
    if (chosen == nullptr)
        return nullptr;
    auto held = [](const Entry& e) { return static_cast<int64_t>(e.source.capacity() + e.samples.capacity()); };
    // Stale entries give up their pixels, the oldest first, until the new
    // one fits.
    int64_t others = HeldPixels() - held(*chosen);
    // Ends in any case: each pass empties an entry that held pixels, or returns.
    while (others + pixels > kPixelBudget) {
        Entry* oldest = nullptr;
        for (Entry& e : entries_)
            if (&e != chosen && held(e) != 0 && (!e.valid || Stale(e)) &&
                (oldest == nullptr || e.used < oldest->used))
                oldest = &e;
        if (oldest == nullptr)
            return nullptr;
        others -= held(*oldest);
        oldest->valid = false;
        Release(oldest->source);
        Release(oldest->samples);
    }
    // Stays invalid until Draw has filled it, so an allocation that throws leaves no half-written
    // entry to be found.
    chosen->valid = false;
    return chosen;
}

bool NuStretchCache::Draw(NuBitmap& target, const NuRect& destination, const NuBitmap& source,
                          const NuRect& sourceRect, uint8_t alpha, int32_t op) {
    // A copy writes the source alpha scaled by the global alpha, which a
    // blit of kept samples would not.
    if (!NuColorOpDraws(op) || op == kNuColorOpCopy)
        return false;
    // True without drawing: the call is settled and needs no fallback.
    if (target.IsEmpty() || target.HasPalette() || source.IsEmpty() || source.HasPalette())
        return true;
    if (lock_.Lock(0) != 0)
        return false;
    // Releases the lock on every return below and also when a resize throws.
    struct Unlock {
        NuLock& lock;
        ~Unlock() { lock.Unlock(); }
    } unlock{lock_};

    const NuRasterTarget t = NuRasterView(target);
    const NuRasterSource s = NuRasterSourceView(source);
    ScaledAxis ax, ay;
    if (!nu_raster::StretchFrame(t, destination, s, float(sourceRect.left), float(sourceRect.top),
                                 float(sourceRect.right), float(sourceRect.bottom), ax, ay))
        return true;
    const int64_t count = (ax.hi - ax.lo + 1) * (ay.hi - ay.lo + 1);
    NuRect area;
    ReadRange(ax, s.width, area.left, area.right);
    ReadRange(ay, s.height, area.top, area.bottom);
    const int64_t read = int64_t(area.right - area.left + 1) * (area.bottom - area.top + 1);
    // The samples and the source copy share one budget: 100 by 50 samples from a 20 by 10 area
    // need 5000 + 200 pixels.
    if (count + read > kPixelBudget)
        return false;

    ++clock_;
    Entry* e = Find(s.pixels, s.width, s.height, ax, ay, area);
    // Same frame but changed pixels: the entry is dropped, and used 0 puts it first in line to
    // give up its memory.
    if (e != nullptr && !SameSource(e->source, s, area)) {
        e->valid = false;
        e->used = 0;
        e = nullptr;
    }
    if (e == nullptr) {
        e = Make(count + read);
        if (e == nullptr)
            return false;
        e->samples.resize(static_cast<size_t>(count));
        e->source.resize(static_cast<size_t>(read));
        uint32_t* k = e->source.data();
        const size_t row = static_cast<size_t>(area.right - area.left + 1);
        for (int32_t y = area.top; y <= area.bottom; ++y, k += row)
            std::memcpy(k, s.At(area.left, y), row * sizeof(uint32_t));
        nu_raster::StretchSamples(s, ax, ay, e->samples.data());
        e->pixels = s.pixels;
        e->width = s.width;
        e->height = s.height;
        e->ax = ax;
        e->ay = ay;
        e->left = area.left;
        e->top = area.top;
        e->right = area.right;
        e->bottom = area.bottom;
        e->valid = true;
    }
    e->used = clock_;
    // Each kept sample gets the blit's alpha and operation, as the stretch
    // gives each fresh one.
    NuRect frame{int32_t(ax.lo), int32_t(ay.lo), int32_t(ax.hi), int32_t(ay.hi)};
    const NuRasterSource kept{e->samples.data(), int32_t(ax.hi - ax.lo + 1), int32_t(ay.hi - ay.lo + 1)};
    nu_raster::kBitBlt[op](t, frame, kept, 0, 0, NuColor{0, 0, 0, alpha});
    return true;
}
