/*
 * Divides a column page's height between a viewer and an expandable Bands panel. Measure reports
 * what the page needs with the panel counted at its caption height, whether open or collapsed;
 * Arrange later gives an open panel its real height and leaves the placing to the vertical base
 * layout. Both rely on GetBandsLeastHeight, so the smallest height measured is also the smallest
 * one arranged.
 */
#include "editor/product_page_layout.h"

#include <algorithm>

#include "ui/controls/scroller.h"
#include "ui/window/control.h"
#include "ui/window/style.h"

bool NuProductPageLayout::BandsOpen() const {
    return bands_ != nullptr && bands_->IsVisible() && !bands_->IsCollapsed();
}

int32_t NuProductPageLayout::GetBandsFullHeight() const {
    if (bands_ == nullptr)
        return 0;
    NuStyle* style = GetStyleOf(bands_);
    if (style == nullptr)
        return bands_->GetMinimalHeight();
    // The whole table as the client, with the caption band and frame.
    int32_t width = 0;
    int32_t height = 0;
    style->ClientToWindowSize(bands_, 0, bands_->GetContainer()->GetMinimalHeight(), width, height, false);
    return std::max(bands_->GetMinimalHeight(), height);
}

void NuProductPageLayout::Measure(NuControl* owner, Accumulators& sums, const SizeComputer& computer) {
    if (bands_ != nullptr && bands_->IsVisible() && bands_->IsCollapsed()) {
        // A collapsed child measures 0 high, but its caption band stays:
        // the style's collapsed height, not the open panel's.
        bands_->SetCollapsedSize(0, GetBandsLeastHeight());
        // Measured first into empty sums to learn what this page alone needs. The caller's sums
        // may already hold a larger height from elsewhere, so the larger of the two is kept
        // instead of adding the caption to it.
        Accumulators own;
        NuLayoutVertical::Measure(owner, own, computer);
        const int32_t before = sums.remainingHeight;
        NuLayoutVertical::Measure(owner, sums, computer);
        sums.remainingHeight = std::max(before, own.remainingHeight + bands_->GetEffectiveHeight());
        return;
    }
    if (!BandsOpen()) {
        NuLayoutVertical::Measure(owner, sums, computer);
        return;
    }
    // A fixed child counts with its current height: the open panel counts
    // with its caption band only, so opening it never makes the window
    // taller than the host keeps it.
    const int32_t height = bands_->GetHeight();
    const int32_t minimal = bands_->GetMinimalHeight();
    const int32_t least = GetBandsLeastHeight();
    // Both heights are lowered for the base measurement and put back after it; leaving out either
    // restore would make the caption height stick.
    StoreHeight(*bands_, least);
    StoreMinimalHeight(*bands_, least);
    NuLayoutVertical::Measure(owner, sums, computer);
    StoreMinimalHeight(*bands_, minimal);
    StoreHeight(*bands_, height);
}

int32_t NuProductPageLayout::GetBandsLeastHeight() const {
    NuStyle* style = GetStyleOf(bands_);
    int32_t width = 0;
    int32_t height = 0;
    if (style != nullptr)
        style->GetCollapsedSize(bands_, width, height);
    return height > 0 ? height : bands_->GetMinimalHeight();
}

int32_t NuProductPageLayout::GetBandsRoom(int32_t height) const {
    if (viewer_ == nullptr || bands_ == nullptr)
        return 0;
    const int32_t gap = GetGap();
    // Starting at minus one gap cancels the one added after the last visible child: three children
    // with a gap of 4 give -4 + 12 = 8.
    int32_t others = -gap;
    for (const NuControl* child : children_) {
        if (!child->IsVisible())
            continue;
        others += child->GetLayoutSpace() + gap;
        if (child != viewer_ && child != bands_)
            others += GetCurrentHeight(*child);
    }
    return height - others - viewer_->GetMinimalHeight() - 2 * viewer_->GetLayoutBorderY() -
           2 * bands_->GetLayoutBorderY();
}

int32_t NuProductPageLayout::GetBandsRoom() const {
    NuControl* page = bands_ != nullptr ? bands_->GetParent() : nullptr;
    if (page == nullptr)
        return 0;
    const NuRect area = page->GetLayoutArea();
    return GetBandsRoom(area.bottom - area.top + 1);
}

NuRect NuProductPageLayout::Arrange(NuControl* owner, NuRect& area) {
    if (BandsOpen() && viewer_ != nullptr && viewer_->IsVisible()) {
        const int32_t room = GetBandsRoom(area.bottom - area.top + 1);
        // The least height wins over the room: with least 20 and full 300, a room of 200 gives
        // 200, and a room of -10 still gives 20.
        StoreHeight(*bands_, std::max(GetBandsLeastHeight(), std::min(room, GetBandsFullHeight())));
    }
    return NuLayoutVertical::Arrange(owner, area);
}
