/*
 * Builds the labels of an axis and decides which of them fit. The derived classes fill the list
 * with texts and positions from 0 to 1, in ascending order, and LayoutLabels relies on that order:
 * it treats the first and last entries as the ends and works downwards between them. It measures
 * the labels, maps them through the visible part of the range and passes on pointers to those that
 * do not collide. Labels dropped for space, or else the extra positions of the shown ones, become
 * secondary lines.
 */
#include "ui/graphs/axis_renderer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/exception.h"
#include "core/string_format.h"
#include "ui/draw/drawer.h"

namespace {

// Far below the spacing of doubles near 1, so a comparison with 1.0 succeeds only for exactly 1.0.
// A label that should be pinned to the upper end needs that exact position.
constexpr double kTiny = 1e-50;

NuContentDataRef LabelContent(const NuString& text) {
    NuContentDataRef content = NuContentData::CreateFromString(text, 0);
    content.MakeUnique().SetAlignment(NuContentData::kDefaultAlignment);  // left, top
    return content;
}

NuString DecibelText(int64_t value) { return NuStringFormat(NuString("{0} dB")).AddInteger(value).ToString(); }

// Halves round up, also below zero.
int64_t RoundHalfUp(double x) {
    // -2.5 becomes -2 and 2.5 becomes 3, whereas std::round would give -3 for the first.
    const double f = std::floor(x);
    return static_cast<int64_t>(x - f >= 0.5 ? f + 1.0 : f);
}

}  // namespace

// Each label has its own allocation, so the returned reference and the pointers kept in a layout
// survive further additions. ClearLabels ends their life.
NuAxisLabel& NuAxisRendererList::AddLabel(const NuString& text, double position) {
    auto label = std::make_unique<NuAxisLabel>();
    label->content = LabelContent(text);
    label->position = position;
    labels_.push_back(std::move(label));
    return *labels_.back();
}

void NuAxisRendererList::LayoutLabels(NuDrawer& drawer, const NuRect& rect, int32_t orientation,
                                      NuAxisLayout& layout, const NuAxisLayoutSettings& settings,
                                      const double* viewStart, const double* viewEnd) {
    const int32_t n = GetLabelCount();
    if (n < 1)
        return;
    layout.Clear();
    layout.secondaryLinesFlag = secondaryLines_;
    const bool horizontal = orientation == kHorizontal;
    const double start = viewStart != nullptr ? *viewStart : 0.0;
    const double end = viewEnd != nullptr ? *viewEnd : 1.0;
    double offset = 0.0;
    double scale = 1.0;
    const bool whole = std::fabs(start) < kTiny && std::fabs(end - 1.0) < kTiny;
    if (!whole) {
        // A view from 0.25 to 0.75 gives offset -0.25 and scale 2, so position 0.5 stays at 0.5
        // and 0.75 moves to 1.
        offset = -start;
        scale = 1.0 / (end - start);
    }
    for (auto& label : labels_) {
        int32_t width = 0, height = 0;
        if (label->content)
            drawer.MeasureContent(*label->content, label->content, width, height);
        label->size = horizontal ? width : height;
    }
    // Vertical axes are laid out as distances from the bottom, starting at 0, and turned into
    // window coordinates only at the end. Until then box.left and box.right hold the start and end
    // along the axis for either orientation.
    const double a = horizontal ? rect.left : 0.0;
    const double b = horizontal ? rect.right : static_cast<double>(rect.bottom - rect.top);
    auto place = [&](NuAxisLabel& label) {
        label.viewPosition = (label.position + offset) * scale;
        label.pixel = (b - a) * label.viewPosition + a;
        return static_cast<int32_t>(label.pixel);
    };
    // The span still free for labels. It is kept in 64 bits because gaps and sizes are added to
    // and subtracted from values that may sit at the int32_t limits.
    int64_t lower = INT32_MIN;
    int64_t upper = INT32_MAX;
    const int32_t gap = settings.gap;
    taken_.clear();
    hidden_.clear();
    int32_t last = n - 1;
    int32_t first = 0;
    NuAxisLabel* pinnedFirst = nullptr;

    // A label at exactly 1 ends at its pixel instead of being centred, so it does not stick out.
    // At pixel 300 with size 30 and gap 10 it takes 271 to 300 and leaves the others up to 260.
    NuAxisLabel& top = *labels_[static_cast<size_t>(n - 1)];
    if (std::fabs(top.position - 1.0) < kTiny) {
        const int32_t p = place(top);
        top.box.left = p - top.size + 1;
        top.box.right = p;
        taken_.push_back(&top);
        upper = std::min<int64_t>(upper, static_cast<int64_t>(p) - gap - top.size);
        last = n - 2;
    }
    NuAxisLabel& bottom = *labels_[0];
    // The lower end is reserved before the labels between are tried, so those give way to it. A
    // lone label is excluded here, since it may already have been taken as the upper end.
    if (n > 1 && std::fabs(bottom.position) < kTiny) {
        const int32_t p = place(bottom);
        bottom.box.left = p;
        bottom.box.right = p + bottom.size - 1;
        pinnedFirst = &bottom;
        lower = std::max<int64_t>(lower, static_cast<int64_t>(p) + bottom.size + gap);
        first = 1;
    }
    // Goes from high to low, each kept label lowering the limit for the next: size 31 at pixel 200
    // takes 185 to 215, and with gap 10 the next must end by 174. A dropped label leaves the limit
    // as it is, so a lower neighbour may still fit.
    for (int32_t i = last; i >= first; --i) {
        NuAxisLabel& label = *labels_[static_cast<size_t>(i)];
        const int32_t p = place(label);
        const int64_t s = static_cast<int64_t>(p) - label.size / 2;
        const int64_t e = s + label.size - 1;
        label.box.left = static_cast<int32_t>(s);
        label.box.right = static_cast<int32_t>(e);
        if (s < lower || e > upper) {
            if (secondaryLines_ != 0 && (whole || (label.viewPosition >= 0.0 && label.viewPosition < 1.0)))
                hidden_.push_back(label.position);
            continue;
        }
        taken_.push_back(&label);
        upper = s - gap - 1;
    }
    // Joins last because taken_ is filled from the highest position down; the reversal then gives
    // ascending order.
    if (pinnedFirst != nullptr)
        taken_.push_back(pinnedFirst);
    std::reverse(taken_.begin(), taken_.end());

    for (NuAxisLabel* label : taken_) {
        if (horizontal) {
            label->box.top = rect.top;
            label->box.bottom = rect.bottom;
        } else {
            // Both ends must be read before the box is overwritten. Flipping swaps them: with
            // bottom 300, distances 10 to 21 become top 279 and bottom 290.
            const int32_t s = label->box.left;
            const int32_t e = label->box.right;
            label->pixel = rect.bottom - label->pixel;
            label->box = NuRect{rect.left, rect.bottom - e, rect.right, rect.bottom - s};
        }
        layout.visibleLabels.push_back(label);
    }

    if (secondaryLines_ == 0)
        return;
    auto line = [&](double position) {
        double pixel = (b - a) * (position + offset) * scale + a;
        if (!horizontal)
            pixel = rect.bottom - pixel;
        layout.secondaryLines.push_back({pixel, position});
    };
    // Dropped labels take precedence: their places get lines, and the finer extra positions are
    // used only when no dropped label was recorded.
    if (!hidden_.empty()) {
        for (double position : hidden_)
            line(position);
    } else {
        for (NuAxisLabel* label : taken_)
            for (double position : label->extraPositions)
                line(position);
    }
}

NuAxisRendererVolumedB::NuAxisRendererVolumedB(int32_t maximumLevel) {
    SetSecondaryLines(true);
    AddLabel(NuTranslate(NuString("silence")), 0.0);
    // Dividing by 40 instead of 20 yields the square root of the amplitude: with a maximum of 0,
    // -12 dB lies at 0.50. A maximum that the steps of 6 do not hit, such as 4, leaves the top
    // label, 0 dB, at 0.79.
    for (int32_t v = -120; v <= maximumLevel; v += 6)
        AddLabel(DecibelText(v), std::pow(10.0, (v - maximumLevel) / 40.0));
}

void NuAxisRendererVolumedBValues::BuildLabels(double from, double to, int32_t step, bool withUnit) {
    ClearLabels();
    // A step below 1 would never reach the end.
    if (step < 1)
        return;
    const double k = 1.0 / (to - from);
    int64_t first = RoundHalfUp(from);
    const int64_t last = RoundHalfUp(to);
    if (first < 0 && last >= 0)
        first = first / step * step;
    // Integer division truncates toward zero, so the start moves inwards: from -50 to 10 in steps
    // of 20 begins at -40 and labels -40, -20 and 0.
    for (int64_t v = first; v <= last; v += step) {
        const NuString text = withUnit ? DecibelText(v) : NuString::FromInteger(v);
        // The last value gets exactly 1.0, free of rounding, so that the layout pins it. This also
        // covers from equal to to, where k is infinite but the single label never uses it.
        AddLabel(text, v == last ? 1.0 : (static_cast<double>(v) - from) * k);
    }
}

NuAxisRendererFrequencyLog::NuAxisRendererFrequencyLog(double from, double to) {
    struct Entry {
        double frequency;
        const char* text;
        int32_t subdivisions;
    };
    static const Entry kTable[] = {{20, "20", 3},      {50, "50", 5},    {100, "100", 1}, {200, "200", 3},
                                   {500, "500", 5},    {1000, "1k", 1},  {2000, "2k", 3}, {5000, "5k", 5},
                                   {10000, "10k", 1},  {20000, "20k", 0}};
    constexpr int32_t kCount = static_cast<int32_t>(sizeof(kTable) / sizeof(kTable[0]));
    SetSecondaryLines(true);
    const double span = to - from;
    for (int32_t i = 0; i < kCount; ++i) {
        const double l = std::log10(kTable[i].frequency);
        if (!(from - 1e-20 <= l && l - 1e-20 <= to))
            continue;
        // Positions are linear in the logarithm: for a range of 20 Hz to 20 kHz, 200 Hz lies at
        // (2.301 - 1.301) / 3 = 0.33.
        NuAxisLabel& label = AddLabel(NuString(kTable[i].text), (l - from) / span);
        const int32_t d = kTable[i].subdivisions;
        if (i + 1 >= kCount || d <= 1)
            continue;
        // The subdivisions are evenly spaced in Hz, not in the logarithm: between 20 and 50 with 3
        // parts they fall on 30 and 40 Hz. The check above also keeps i + 1 inside the table.
        for (int32_t j = 1; j < d; ++j) {
            const double t = static_cast<double>(j) / d;
            const double f = (1.0 - t) * kTable[i].frequency + t * kTable[i + 1].frequency;
            label.extraPositions.push_back((std::log10(f) - from) / span);
        }
    }
}

namespace {

// Bad arguments leave the list empty, since it is cleared first. Counting in 64 bits lets v pass
// the end even when to is the largest int32_t. Only a step that hits to yields a label at 1: 0 to
// 100 by 30 stops at 0.9.
template <typename Text>
void BuildSteps(NuAxisRendererList& list, int32_t from, int32_t to, int32_t step, Text text) {
    list.ClearLabels();
    if (from > to || step < 1)
        return;
    const double span = static_cast<double>(to) - from;
    for (int64_t v = from; v <= to; v += step)
        list.AddLabel(text(v), span != 0.0 ? (static_cast<double>(v) - from) / span : 0.0);
}

}  // namespace

void NuAxisRendererPercents::BuildLabels(int32_t from, int32_t to, int32_t step) {
    BuildSteps(*this, from, to, step, [](int64_t v) {
        NuString text = NuString::FromInteger(v);
        text += "%";
        return text;
    });
}

void NuAxisRendererIntegers::BuildLabels(int32_t from, int32_t to, int32_t step) {
    BuildSteps(*this, from, to, step, [](int64_t v) { return NuString::FromInteger(v); });
}
