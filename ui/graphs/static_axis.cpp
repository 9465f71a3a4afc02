/*
 * Lays out a renderer's labels afresh at each paint and draws their ticks and contents. The shape
 * of the client rectangle gives the orientation, which together with the settings decides the edge
 * the ticks sit on and whether the labels need right alignment. For that one case the label
 * contents are copied, and the copies are cached across paints in two parallel vectors, one
 * holding the contents they came from and one the aligned copies.
 */
#include "ui/graphs/static_axis.h"

#include <algorithm>

#include "core/erw_lock.h"
#include "ui/controls/control_content.h"
#include "ui/controls/static.h"
#include "ui/draw/drawer.h"
#include "ui/window/style.h"

namespace {

constexpr uint8_t kRightCentre = 2;

}  // namespace

NuStaticAxis::NuStaticAxis(NuControl* parent, const NuString& name, NuAxisRenderer* renderer)
    : NuControl(parent, name), renderer_(renderer) {
    SetControlType(NuStatic::kControlTypeStatic);
    SetTabStop(false);
    SetMinClientSize(12, 12);
    {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        Invalidate();
    }
    if (NuStyle* style = GetStyle()) {
        // Starts from the present size, so a dimension the style leaves alone is kept.
        int32_t width = GetWidth(), height = GetHeight();
        style->GetDefaultControlSize(this, width, height);
        SetSize(width, height);
    }
}

NuStaticAxis::~NuStaticAxis() = default;

void NuStaticAxis::PaintContent(NuDrawer& drawer) {
    if (renderer_ == nullptr)
        return;
    const NuRect rect = NuControlContent::ClientRectOf(*this);
    // A square area counts as vertical.
    horizontal_ = rect.right - rect.left + 1 > rect.bottom - rect.top + 1;
    const double start = 0.0, end = 1.0;
    layout_.Clear();
    renderer_->LayoutLabels(drawer, rect, horizontal_ ? NuAxisRenderer::kHorizontal : NuAxisRenderer::kVertical,
                            layout_, settings_, &start, &end);
    NuColor tick = drawer.GetStyleColor(1);
    tick.alpha = static_cast<uint8_t>((tick.alpha + 1) / 2);
    const bool far = settings_.ticksOnFarSide != 0;
    // The tick's length and its width are style units.
    const int32_t length = horizontal_ ? drawer.ScaleY(settings_.tickLength) : drawer.ScaleX(settings_.tickLength);
    const int32_t width = std::max(1, horizontal_ ? drawer.ScaleX(1) : drawer.ScaleY(1));
    // Centres the inclusive tick on its pixel: width 3 covers p - 1 to p + 1, width 2 covers p and
    // p + 1.
    const int32_t before = (width - 1) / 2;
    const bool rightAligned = !horizontal_ && !far;
    // The vectors only grow, so a paint with fewer labels keeps the cached copies beyond them.
    if (rightAligned && sources_.size() < layout_.visibleLabels.size()) {
        sources_.resize(layout_.visibleLabels.size());
        rightAligned_.resize(layout_.visibleLabels.size());
    }
    for (size_t i = 0; i < layout_.visibleLabels.size(); ++i) {
        NuAxisLabel& label = *layout_.visibleLabels[i];
        const int32_t p = static_cast<int32_t>(label.pixel);
        if (settings_.drawTicks != 0) {
            NuRect mark;
            const int32_t from = p - before;
            const int32_t to = from + width - 1;
            if (horizontal_)
                mark = far ? NuRect{from, rect.top, to, rect.top + length - 1}
                           : NuRect{from, rect.bottom - length + 1, to, rect.bottom};
            else
                mark = far ? NuRect{rect.left, from, rect.left + length - 1, to}
                           : NuRect{rect.right - length + 1, from, rect.right, to};
            drawer.FillRectangle(mark, tick, kNuColorOpAlphablend);
        }
        // The tick is drawn by now, so a label without content still gets its mark.
        if (!label.content)
            continue;
        if (!rightAligned) {
            label.content->Paint(label.content, drawer, label.box);
            continue;
        }
        // A private copy, made again only when the label's content changes.
        if (!sources_[i].SharesWith(label.content)) {
            sources_[i] = label.content;
            NuContentDataRef copy = label.content;
            // MakeUnique has to come before the alignment is set, which then changes the copy and
            // not the content shared with the label.
            copy.MakeUnique().SetAlignment(kRightCentre);
            rightAligned_[i] = copy;
        }
        rightAligned_[i]->Paint(rightAligned_[i], drawer, label.box);
    }
}
