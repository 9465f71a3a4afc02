#pragma once
// One stretch, blit, fill or alpha-mask call drawn at a processor level and
// at level 0, for the level tests and the level fuzz target: the vector rows
// must leave every pixel of the target as the plain form does.

#include <cstdint>
#include <vector>

#include "primitives/dispatch/cpu_level.h"
#include "ui/raster/alpha_mask_draw.h"
#include "ui/raster/block_transfer.h"
#include "ui/raster/fill_rectangle.h"
#include "ui/raster/raster_target.h"
#include "ui/raster/stretch_blit.h"

namespace stretch_levels {

enum Family { kStretch, kStretchRepeatedRows, kBlit, kFill, kMask };

struct Call {
    Family family = kStretch;  // kStretchRepeatedRows: rows sy0..sy1 repeat down
    // The source is the target's own pixels (after the call's earlier
    // writes, as the plain form reads them).
    bool sourceIsTarget = false;
    int32_t op = 1;
    NuRect rect{};
    float sx0 = 0, sy0 = 0, sx1 = 0, sy1 = 0;
    int32_t blitX = 0, blitY = 0;       // the block transfer's source position
    int32_t rowTop = 0, rowBottom = 0;  // the repeated source rows
    uint8_t alpha = 255;
    NuColor colour{0, 0, 0, 0};  // the fill's and the mask's
    const NuAlphaMask* mask = nullptr;
    NuPoint maskOrigin{0, 0};
};

inline void Draw(const NuRasterTarget& t, const NuRasterSource& s, const Call& c) {
    const NuColor alpha{0, 0, 0, c.alpha};
    NuRect r = c.rect;
    switch (c.family) {
    case kStretchRepeatedRows:
        nu_raster::kStretchBltH[c.op](t, r, s, c.sx0, c.rowTop, c.sx1, c.rowBottom, alpha);
        break;
    case kFill: {
        using FillFn = void(const NuRasterTarget&, NuRect&, const NuColor&);
        static FillFn* const fills[nu_raster::kColorOpCount] = NU_RASTER_OP_TABLE(nu_raster::FillRectangle);
        fills[c.op](t, r, c.colour);
        break;
    }
    case kBlit:
        nu_raster::kBitBlt[c.op](t, r, s, c.blitX, c.blitY, alpha);
        break;
    case kMask: {
        using MaskFn = void(const NuRasterTarget&, NuRect&, const NuAlphaMask&, NuPoint, const NuColor&);
        static MaskFn* const masks[nu_raster::kColorOpCount] = NU_RASTER_OP_TABLE(nu_raster::AlphaMask);
        masks[c.op](t, r, *c.mask, c.maskOrigin, c.colour);
        break;
    }
    default:
        nu_raster::kStretchBlt[c.op](t, r, s, c.sx0, c.sy0, c.sx1, c.sy1, alpha);
        break;
    }
}

// A target of tw x th (no pixels yet), half the time with a random clip
// inside it, maybe empty.
template <class Rng>
NuRasterTarget RandomTarget(Rng& rng, int32_t tw, int32_t th) {
    NuRasterTarget t{nullptr, tw, th, 0, 0, tw - 1, th - 1};
    if (rng() % 2) {
        t.clipLeft = int32_t(rng() % tw);
        t.clipTop = int32_t(rng() % th);
        t.clipRight = t.clipLeft + int32_t(rng() % (tw - t.clipLeft + 1)) - 1;
        t.clipBottom = t.clipTop + int32_t(rng() % (th - t.clipTop + 1)) - 1;
    }
    return t;
}

// The highest level the processor has, whatever a test forces.
inline int32_t MachineLevel() {
    uint64_t mask = 0;
    return NuSPGetFeatureMask(&mask) != 0 ? NuSPLevelFromFeatureMask(mask) : 0;
}

// The target's pixels after the call at the level (pixels start as before).
inline std::vector<uint32_t> DrawnAt(int32_t level, NuRasterTarget t, const std::vector<uint32_t>& before,
                                     const NuRasterSource& s, const Call& c) {
    std::vector<uint32_t> pixels = before;
    t.pixels = pixels.empty() ? nullptr : pixels.data();
    const int32_t previous = NuSPCPULevel();
    NuSPForceCPULevel(level);
    Draw(t, c.sourceIsTarget ? NuRasterSource{t.pixels, t.width, t.height} : s, c);
    NuSPForceCPULevel(previous);
    return pixels;
}

}  // namespace stretch_levels
