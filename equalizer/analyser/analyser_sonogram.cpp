/*
 * Keeps a ring of analysed spectra with a one-pixel-high strip for each, and draws the strips from
 * oldest to newest down the graph area. OnBlockAnalysed fills pending rows; Prepare swaps them
 * into the ring, renders the new ones and calls Rebuild when the area or a display parameter
 * changed; Paint runs Prepare and then blits. The lock guards the pending rows, their count, the
 * accepting flag and the deharmonize value. The ring, the strips and the render cache are also
 * used without it, so Prepare, Paint and Clear must not run at the same time.
 */
#include "equalizer/analyser/analyser_sonogram.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/graphs/graph_editor.h"

using Sonogram = NuSpectralAnalyzerT<float, 1024>::GraphSonogramBase;

Sonogram::~GraphSonogramBase() = default;

void Sonogram::OnBlockAnalysed(Channel&) {
    // The audio thread must not throw or wait on a failed lock: the block
    // is dropped instead.
    if (lock_->Lock(kNuWaitForever) != 0)
        return;
    // Blocks that find no free pending row are dropped: with 256 rows filled, a 257th block before
    // the next Prepare is lost. After Clear the flag is false and the vector empty, so nothing is
    // indexed.
    if (accepting_ && pendingCount_ < kMaxPending && pendingCount_ < static_cast<int32_t>(pending_.size())) {
        GetCurrent(pending_[pendingCount_].get());
        ++pendingCount_;
    }
    lock_->Unlock();
}

int32_t Sonogram::GetPendingCount() {
    NuLocker hold(lock_, kNuWaitForever);
    return pendingCount_;
}

int32_t Sonogram::GetPendingCapacity() {
    NuLocker hold(lock_, kNuWaitForever);
    return static_cast<int32_t>(pending_.size());
}

const NuBitmap* Sonogram::GetStripInOrder(int32_t index) const noexcept {
    const int32_t size = GetRingSize();
    if (index < 0 || index >= size)
        return nullptr;
    // The write position is the slot to be replaced next, hence the oldest row. With 4 rows and
    // position 3, index 0 reads slot 3, index 1 slot 0 and index 3 slot 2, the newest.
    return strips_[(writePosition_ + index) % size].get();
}

const float* Sonogram::GetRowInOrder(int32_t index) const noexcept {
    const int32_t size = GetRingSize();
    if (index < 0 || index >= size)
        return nullptr;
    return history_[(writePosition_ + index) % size].get();
}

// Only a value captured here can make Prepare render the older rows again. The fallbacks for
// unbound settings, such as a floor of -90, match those used in RenderRow.
Sonogram::RenderCache Sonogram::CurrentParameters(int32_t width, double minX, double maxX) const noexcept {
    RenderCache p;
    p.slope = GetSlope();
    p.gain = GetGain();
    p.halfWidth = smoothing != nullptr ? smoothing->GetRadius() : 0;
    p.minX = minX;
    p.maxX = maxX;
    p.floor = analyser != nullptr ? analyser->displayFloor : -90.0;
    p.viewType = viewType != nullptr ? *viewType : 0;
    p.width = width;
    for (int32_t i = 0; i < kColors; ++i)
        p.colors[i] = analyser != nullptr ? analyser->colorMap[i] : NuColor{0, 0, 0, 0};
    return p;
}

bool Sonogram::SameParameters(const RenderCache& a, const RenderCache& b) noexcept {
    // For values of ordinary size this tolerance amounts to exact equality. A NaN never compares
    // as the same, so it would cause a rebuild on each Prepare.
    const auto same = [](double x, double y) { return std::fabs(x - y) <= 1e-50; };
    if (!same(a.slope, b.slope) || !same(a.gain, b.gain) || a.halfWidth != b.halfWidth || !same(a.minX, b.minX) ||
        !same(a.maxX, b.maxX) || !same(a.floor, b.floor) || a.viewType != b.viewType || a.width != b.width)
        return false;
    for (int32_t i = 0; i < kColors; ++i)
        if (a.colors[i].ToPixel() != b.colors[i].ToPixel())
            return false;
    return true;
}

void Sonogram::RenderRow(const float* row, NuBitmap& strip, int32_t width, double minX, double maxX) {
    strip.Create(NuSize{width, 1}, false);
    if (strip.IsEmpty())
        return;
    // Processing works on this copy, so the history row keeps its unprocessed spectrum and Rebuild
    // can render it again under other settings. The scratch array is a shared member, which rules
    // out two renders at once.
    std::memcpy(current, row, sizeof current);
    if (analyser != nullptr)
        analyser->ApplyPrefilter(current);
    // No kernel: rows are never smoothed.
    Process(current, CopyValues(), nullptr);
    MapToDisplay(analyser != nullptr ? analyser->displayFloor : -90.0);
    ChooseEvaluation(maxX - minX, width);
    static const NuColor transparent[kColors] = {};
    const NuColor* colors = analyser != nullptr ? analyser->colorMap : transparent;
    // Both ends of the range are sampled: 5 columns over 0 to 1 give a step of 0.25, and column 4
    // lands on 1. A single column would divide by zero, so it takes step 0 and samples minX.
    const double step = width > 1 ? (maxX - minX) / (width - 1) : 0.0;
    uint32_t* pixels = strip.GetRow(0);
    for (int32_t c = 0; c < width; ++c)
        pixels[c] = MapColor(colors, Evaluate(minX + c * step)).ToPixel();
}

void Sonogram::Rebuild(int32_t rows, int32_t width) {
    const int32_t size = GetRingSize();
    // Everything is allocated before the lock, and nothing changes until it
    // is held, so a failed lock leaves the sonogram as it was.
    std::vector<Row> freshPending;
    // The pending rows are allocated on the first build or the first one after Clear; later
    // rebuilds keep them along with any blocks they hold.
    if (static_cast<int32_t>(pending_.size()) < kMaxPending)
        for (int32_t i = 0; i < kMaxPending; ++i)
            freshPending.emplace_back(new float[kPoints]());
    std::vector<Row> addedRows;
    std::vector<std::unique_ptr<NuBitmap>> addedStrips;
    for (int32_t i = size; i < rows; ++i) {
        addedRows.emplace_back(new float[kPoints]());
        addedStrips.emplace_back(new NuBitmap());
    }
    {
        NuLocker hold(lock_, kNuWaitForever);
        if (!freshPending.empty()) {
            pending_.swap(freshPending);
            pendingCount_ = 0;
        }
        accepting_ = true;
    }
    // The old positions could lie beyond a shortened ring, so a change of size restarts both at 0.
    if (size != rows) {
        writePosition_ = 0;
        renderedPosition_ = 0;
    }
    if (rows > size) {
        // With both reserves made first, the push_backs cannot reallocate or throw, so history_
        // and strips_ keep equal lengths and one index serves both.
        history_.reserve(rows);
        strips_.reserve(rows);
        for (int32_t i = 0; i < rows - size; ++i) {
            history_.push_back(std::move(addedRows[i]));
            strips_.push_back(std::move(addedStrips[i]));
        }
    } else {
        history_.resize(rows);
        strips_.resize(rows);
    }
    for (int32_t i = 0; i < rows; ++i)
        RenderRow(history_[i].get(), *strips_[i], width, cache_.minX, cache_.maxX);
    ++rebuilds_;
}

void Sonogram::Prepare(int32_t width, int32_t rows, double minX, double maxX) {
    if (width < 1 || rows < 1)
        return;
    const int32_t size = GetRingSize();
    int32_t arrived = 0;
    const double deharmonizeNow = PostProcessor::GetDeharmonize();
    {
        NuLocker hold(lock_, kNuWaitForever);
        deharmonize_ = deharmonizeNow;
        if (size > 0) {
            for (int32_t i = 0; i < pendingCount_; ++i) {
                // The exchange hands the replaced ring row back as an empty slot for a later
                // block, so the audio thread never needs to allocate. With 4 rows, position 3 and
                // two pending blocks, slots 3 and 0 are filled and the position becomes 1.
                history_[writePosition_].swap(pending_[i]);
                writePosition_ = (writePosition_ + 1) % size;
            }
            arrived = pendingCount_;
        }
        // Blocks that arrive while there is no ring are discarded here.
        pendingCount_ = 0;
    }
    // With 4 rows and 4 arrivals the write position returns to where it began, and the loop below
    // would see nothing to render. An empty ring also takes this branch, which keeps the modulo by
    // size from being reached.
    if (arrived >= size) {
        // A full turn of the ring replaced every row, not just the ones
        // between the two positions.
        for (int32_t i = 0; i < size; ++i)
            RenderRow(history_[i].get(), *strips_[i], cache_.width, cache_.minX, cache_.maxX);
        renderedPosition_ = writePosition_;
    } else {
        while (renderedPosition_ != writePosition_) {
            RenderRow(history_[renderedPosition_].get(), *strips_[renderedPosition_], cache_.width, cache_.minX,
                      cache_.maxX);
            renderedPosition_ = (renderedPosition_ + 1) % size;
        }
    }
    // New rows were rendered above with the cached parameters, which suffices if nothing changed.
    // Otherwise the cache is replaced before Rebuild, because Rebuild takes its x range from it.
    const RenderCache current = CurrentParameters(width, minX, maxX);
    if (size == rows && cached_ && SameParameters(current, cache_))
        return;
    cache_ = current;
    cached_ = true;
    Rebuild(rows, width);
}

void Sonogram::Paint(NuGraphEditor& editor, NuDrawer& drawer) {
    const NuRect& area = editor.GetGraphRect();
    // The edges are inclusive: left 10 and right 19 make 10 columns. The ring gets one row for
    // each pixel row of the area.
    const int32_t width = area.right - area.left + 1;
    const int32_t rows = area.bottom - area.top + 1;
    if (width < 1 || rows < 1)
        return;
    Prepare(width, rows, editor.GetViewStartX(), editor.GetViewEndX());
    const int32_t size = GetRingSize();
    if (size == 0)
        return;
    NuDrawerClipGuard guard(drawer);
    const NuRect clip = drawer.GetClipRect();
    drawer.SetClipRect(NuRect{std::max(clip.left, area.left), std::max(clip.top, area.top),
                              std::min(clip.right, area.right), std::min(clip.bottom, area.bottom)});
    const float opacity = std::clamp(GetOpacity(), 0.0f, 1.0f);
    // The fraction is cut off, so an opacity of 0.5 gives 127. The clamp before it keeps the
    // conversion within a byte.
    const uint8_t alpha = static_cast<uint8_t>(opacity * 255.0f);
    for (int32_t i = 0; i < size; ++i) {
        NuBitmap* strip = strips_[(writePosition_ + i) % size].get();
        const int32_t y = area.top + i;
        drawer.BitBlt(NuRect{area.left, y, area.left + strip->GetWidth() - 1, y}, strip, NuPoint{0, 0}, alpha,
                      kNuColorOpAlphablend);
    }
}

void Sonogram::Clear() {
    std::vector<Row> rows, pending;
    std::vector<std::unique_ptr<NuBitmap>> strips;
    {
        // Emptying the pending rows and refusing new blocks happen in one hold, so the audio
        // thread never sees one without the other.
        NuLocker hold(lock_, kNuWaitForever);
        pending.swap(pending_);
        pendingCount_ = 0;
        accepting_ = false;
    }
    rows.swap(history_);
    strips.swap(strips_);
    writePosition_ = 0;
    renderedPosition_ = 0;
    cached_ = false;
    // The memory goes here, outside the lock.
}
