#include "equalizer/analyser/analyser_sonogram.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/graphs/graph_editor.h"

using Sonogram = NuSpectralAnalyzerT<float, 1024>::GraphSonogramBase;

namespace {

constexpr int32_t kPoints = 1024;

// Slope, gain and octave bands of a spectrum, in place (rows are never
// smoothed).
void PostProcess(float* v, double slope, double gain, int32_t viewType) noexcept {
    const double factor = std::fabs(slope) >= 0.0001 ? std::pow(10.0, slope * 0.0097322265625 * 0.05) : 1.0;
    if (!(std::fabs(factor - 1.0) < 1e-50)) {
        double power = 1.0;
        for (int32_t i = 0; i < kPoints; ++i) {
            v[i] = static_cast<float>(v[i] * power);
            power *= factor;
        }
    }
    const float g = static_cast<float>(std::pow(10.0, gain * 0.05));
    for (int32_t i = 0; i < kPoints; ++i)
        v[i] *= g;
    const int32_t bands = viewType == 1 ? 30 : viewType == 2 ? 10 : 0;
    for (int32_t j = 0; j < bands; ++j) {
        const int32_t from = j * kPoints / bands, to = (j + 1) * kPoints / bands;
        float top = v[from];
        for (int32_t i = from + 1; i < to; ++i)
            top = std::max(top, v[i]);
        for (int32_t i = from; i < to; ++i)
            v[i] = top;
    }
}

enum class Evaluation { kLinear, kMaxOfTwo, kMaxOfWindow };

float Evaluate(const float* d, double p, Evaluation mode, int32_t halfWidth) noexcept {
    const double scaled = 1023.0 * p;
    int32_t k = std::isfinite(scaled) ? static_cast<int32_t>(std::clamp(scaled, -1.0, 1024.0)) : 0;
    k = std::clamp(k, 0, 1022);
    switch (mode) {
    case Evaluation::kLinear: {
        const float fraction = static_cast<float>(scaled - k);
        return (1.0f - fraction) * d[k] + fraction * d[k + 1];
    }
    case Evaluation::kMaxOfTwo:
        return std::max(d[k], d[k + 1]);
    case Evaluation::kMaxOfWindow: {
        const int32_t from = std::max(k - halfWidth, 0), to = std::min(k + halfWidth, kPoints - 1);
        if (from > to)
            return 0.0f;
        float top = d[from];
        for (int32_t i = from + 1; i <= to; ++i)
            top = std::max(top, d[i]);
        return top;
    }
    }
    return 0.0f;
}

uint8_t Blend(uint8_t low, uint8_t high, int32_t w) noexcept {
    return static_cast<uint8_t>((low * (255 - w) + high * w) / 256);
}

} // namespace

Sonogram::~GraphSonogramBase() = default;

void Sonogram::Bind(NuSpectralAnalyzerT* analyzer, Channel* channel, int32_t processor, const double* slope,
                    const double* gain, const double* deharmonize, const int32_t* viewType) noexcept {
    analyzer_ = analyzer;
    channel_ = channel;
    processor_ = processor;
    slope_ = slope;
    gain_ = gain;
    deharmonize_ = deharmonize;
    viewType_ = viewType;
}

void Sonogram::GetCurrent(float* out) {
    if (analyzer_ == nullptr || channel_ == nullptr) {
        std::fill(out, out + kPoints, 0.0f);
        return;
    }
    analyzer_->ReadSpectrum(*channel_, out, processor_, deharmonize_ != nullptr ? *deharmonize_ : 0.0);
}

void Sonogram::OnBlockAnalysed(Channel&) {
    // The audio thread must not throw or wait on a failed lock: the block
    // is dropped instead.
    if (lock_->Lock(kNuWaitForever) != 0)
        return;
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
    return strips_[(writePosition_ + index) % size].get();
}

const float* Sonogram::GetRowInOrder(int32_t index) const noexcept {
    const int32_t size = GetRingSize();
    if (index < 0 || index >= size)
        return nullptr;
    return history_[(writePosition_ + index) % size].get();
}

Sonogram::RenderCache Sonogram::CurrentParameters(int32_t width, double minX, double maxX) const noexcept {
    RenderCache p;
    p.slope = slope_ != nullptr ? *slope_ : 0.0;
    p.gain = gain_ != nullptr ? *gain_ : 0.0;
    p.halfWidth = 0;
    p.minX = minX;
    p.maxX = maxX;
    p.floor = analyzer_ != nullptr ? analyzer_->displayFloor : -90.0;
    p.viewType = viewType_ != nullptr ? *viewType_ : 0;
    p.width = width;
    for (int32_t i = 0; i < kColors; ++i)
        p.colors[i] = analyzer_ != nullptr ? analyzer_->colorMap[i] : NuColor{0, 0, 0, 0};
    return p;
}

bool Sonogram::SameParameters(const RenderCache& a, const RenderCache& b) noexcept {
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
    std::memcpy(work_, row, sizeof work_);
    if (analyzer_ != nullptr)
        analyzer_->ApplyPrefilter(work_);
    PostProcess(work_, slope_ != nullptr ? *slope_ : 0.0, gain_ != nullptr ? *gain_ : 0.0,
                viewType_ != nullptr ? *viewType_ : 0);
    const double floor = analyzer_ != nullptr ? analyzer_->displayFloor : -90.0;
    const float scale = static_cast<float>(1.0 / (0.0 - floor));
    for (int32_t i = 0; i < kPoints; ++i) {
        float db = 8.685889f * std::log(work_[i]);
        // NaN and silence read as the floor.
        if (!(db >= -200.0f))
            db = -200.0f;
        display_[i] = (db - static_cast<float>(floor)) * scale;
    }
    const double pointsPerPixel = (maxX - minX) * kPoints / width;
    Evaluation mode = Evaluation::kMaxOfWindow;
    int32_t halfWidth = 0;
    if (pointsPerPixel <= 1.0)
        mode = Evaluation::kLinear;
    else if (pointsPerPixel <= 3.0)
        mode = Evaluation::kMaxOfTwo;
    else
        halfWidth = static_cast<int32_t>(std::min(pointsPerPixel, 4096.0)) / 2;
    const NuColor* colors = analyzer_ != nullptr ? analyzer_->colorMap : nullptr;
    const NuColor transparent{0, 0, 0, 0};
    const double step = width > 1 ? (maxX - minX) / (width - 1) : 0.0;
    uint32_t* pixels = strip.GetRow(0);
    for (int32_t c = 0; c < width; ++c) {
        const float v = Evaluate(display_, minX + c * step, mode, halfWidth);
        float t = 5.0f * v;
        t = t > 0.0f ? std::min(t, 4.0f) : 0.0f;
        const int32_t k = std::min(static_cast<int32_t>(t), 3);
        const int32_t w = static_cast<int32_t>((t - k) * 255.0f);
        const NuColor& low = colors != nullptr ? colors[k] : transparent;
        const NuColor& high = colors != nullptr ? colors[k + 1] : transparent;
        const NuColor pixel{Blend(low.blue, high.blue, w), Blend(low.green, high.green, w),
                            Blend(low.red, high.red, w), Blend(low.alpha, high.alpha, w)};
        pixels[c] = pixel.ToPixel();
    }
}

void Sonogram::Rebuild(int32_t rows, int32_t width) {
    const int32_t size = GetRingSize();
    // Everything is allocated before the lock, and nothing changes until it
    // is held, so a failed lock leaves the sonogram as it was.
    std::vector<Row> freshPending;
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
    if (size != rows) {
        writePosition_ = 0;
        renderedPosition_ = 0;
    }
    if (rows > size) {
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
    {
        NuLocker hold(lock_, kNuWaitForever);
        if (size > 0) {
            for (int32_t i = 0; i < pendingCount_; ++i) {
                history_[writePosition_].swap(pending_[i]);
                writePosition_ = (writePosition_ + 1) % size;
            }
            arrived = pendingCount_;
        }
        pendingCount_ = 0;
    }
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
    const RenderCache current = CurrentParameters(width, minX, maxX);
    if (size == rows && cached_ && SameParameters(current, cache_))
        return;
    cache_ = current;
    cached_ = true;
    Rebuild(rows, width);
}

void Sonogram::Paint(NuGraphEditor& editor, NuDrawer& drawer) {
    const NuRect& area = editor.GetGraphRect();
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
