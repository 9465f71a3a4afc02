#pragma once
// The stretched pieces of one image, kept between paints: a control drawn
// again at the same size stretches nothing and only blends the samples it
// kept. Bounded in entries and pixels; a copy starts empty. Only an entry
// unused for a while makes room for a new one, so an image drawn at more
// frames than fit keeps the ones it has and stretches the others every
// time, instead of replacing (and allocating) on every paint.

#include <cstdint>
#include <vector>

#include "core/lock.h"
#include "ui/graphics/geometry.h"
#include "ui/raster/stretch_blit.h"

class NuBitmap;

class NuStretchCache {
public:
    static constexpr int32_t kEntries = 64;
    // Draws through this cache after which an unused entry may be replaced.
    static constexpr uint64_t kStaleDraws = 4 * kEntries;
    // Samples and source copies of all entries together.
    static constexpr int64_t kPixelBudget = int64_t(1) << 20;

    NuStretchCache() = default;
    NuStretchCache(const NuStretchCache&) noexcept {}
    NuStretchCache& operator=(const NuStretchCache&) noexcept {
        Clear();
        return *this;
    }

    // Draws the raster stretch of source onto target as the stretch family
    // would, from kept samples where the frame and the source pixels it
    // reads are unchanged. False when it cannot (busy on another thread, a
    // frame beyond the budget, a colour operation it does not keep): the
    // caller then stretches.
    bool Draw(NuBitmap& target, const NuRect& destination, const NuBitmap& source, const NuRect& sourceRect,
              uint8_t alpha, int32_t op);
    void Clear() noexcept;
    // Pixels held now (samples and source copies).
    int64_t HeldPixels() const noexcept;

private:
    struct Entry {
        const uint32_t* pixels = nullptr;
        int32_t width = 0, height = 0;
        nu_raster::ScaledAxis ax{}, ay{};
        // The source area the samples read, and its pixels then.
        int32_t left = 0, top = 0, right = -1, bottom = -1;
        std::vector<uint32_t> source;
        std::vector<uint32_t> samples;
        uint64_t used = 0;
        bool valid = false;
    };

    Entry* Find(const uint32_t* pixels, int32_t width, int32_t height, const nu_raster::ScaledAxis& ax,
                const nu_raster::ScaledAxis& ay, const NuRect& area) noexcept;
    // A free or stale entry with room for the pixels, or null.
    Entry* Make(int64_t pixels) noexcept;
    bool Stale(const Entry& e) const noexcept { return clock_ - e.used > kStaleDraws; }

    NuLock lock_;
    Entry entries_[kEntries];
    uint64_t clock_ = 0;
};
