#pragma once

#include <cstdint>

#include "ui/window/layout.h"

class NuScroller;

// The product page's column: the spectrum viewer, the panels below it, and
// the Bands panel last. Height beyond what the panels need goes to the
// viewer; an open Bands panel takes what it needs to show its whole table,
// as far as the viewer can give height down to its own minimum, and
// scrolls beyond that. The page's minimum counts the open panel with its
// caption band only, so opening it never forces the window taller than its
// host keeps it.
class NuProductPageLayout : public NuLayoutVertical {
public:
    explicit NuProductPageLayout(NuControl* owner) : NuLayoutVertical(owner) {}

    // The viewer takes the extra height; the panel is the Bands scroller.
    void SetParts(NuControl* viewer, NuScroller* bands) noexcept {
        viewer_ = viewer;
        bands_ = bands;
    }

    NuRect Arrange(NuControl* owner, NuRect& area) override;
    void Measure(NuControl* owner, Accumulators& sums, const SizeComputer& computer) override;

    // The Bands panel's height with its whole table in view.
    int32_t GetBandsFullHeight() const;
    // The height the open panel may take in the page as it is now laid
    // out: what the viewer leaves above its minimum.
    int32_t GetBandsRoom() const;

private:
    int32_t GetBandsRoom(int32_t height) const;
    // The caption band alone: the least an open panel takes.
    int32_t GetBandsLeastHeight() const;
    bool BandsOpen() const;

    NuControl* viewer_ = nullptr;
    NuScroller* bands_ = nullptr;
};
