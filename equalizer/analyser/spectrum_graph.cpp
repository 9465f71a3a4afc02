/*
 * Turns a spectrum of linear levels into a painted curve, with optional peak labels and a colour
 * bar. Update copies the parameters, the analyser's settings and the raw source; Release then
 * works on those copies, applying prefilter, decay, slope, gain, smoothing and bands, and returns
 * the resulting maximum. Paint calls Prepare, which normalizes once per Release, converts levels
 * to display heights and picks an interpolator for the zoom, then evaluates the curve once per
 * pixel column. The steps share the snapshot, current and display arrays, so they must run in that
 * order.
 */
#include "equalizer/analyser/spectrum_graph.h"

#include <algorithm>
#include <cmath>

#include "ui/draw/drawer.h"
#include "ui/graphs/graph_editor.h"
#include "ui/values/value_formats.h"

using Analyzer = NuSpectralAnalyzerT<float, 1024>;

namespace {

constexpr int32_t kPoints = Analyzer::kPoints;

// Floors to a pixel row, so -0.5 gives -1 and 3.7 gives 3. Values are held within ±1e9 because
// converting a double outside the int32_t range is undefined; the negated test also sends NaN to
// the low end.
int32_t PixelRow(double value) {
    if (!(value > -1e9))
        return -1000000000;
    return value > 1e9 ? 1000000000 : static_cast<int32_t>(std::floor(value));
}

uint8_t ClampByte(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); }

// NaN does not count: a spectrum's maximum is that of its numbers.
float Maximum(const float* v) {
    // Starting at zero means a spectrum with no positive number reports 0, which callers treat as
    // nothing to scale or label.
    float top = 0.0f;
    for (int32_t i = 0; i < kPoints; ++i)
        if (v[i] > top)
            top = v[i];
    return top;
}

// Insertion sort, highest level first. Peaks whose levels differ by no more than 1e-20 are not
// moved past each other, so equal ones keep their order.
void SortSmall(NuSpectrumPeak* p, int32_t count) {
    for (int32_t i = 1; i < count; ++i) {
        const NuSpectrumPeak item = p[i];
        int32_t j = i;
        for (; j > 0 && item.level - p[j - 1].level > 1e-20; --j)
            p[j] = p[j - 1];
        p[j] = item;
    }
}

}  // namespace

// Multiplies point i by factor to the power i, in place: with a factor of 2 the points are scaled
// by 1, 2, 4 and so on, and point 0 never changes. The running power is a double to keep rounding
// errors small across the whole spectrum.
void NuApplySpectrumSlope(float* spectrum, int32_t n, double factor) {
    // Neighbouring doubles near 1 are about 1e-16 apart, so this shortcut applies to a factor of
    // exactly 1.
    if (std::fabs(factor - 1.0) < 1e-50)
        return;
    double power = 1.0;
    for (int32_t i = 0; i < n; ++i) {
        spectrum[i] = static_cast<float>(spectrum[i] * power);
        power *= factor;
    }
}

// Each output is the largest tap-weighted neighbour times tapSum, rather than the weighted sum.
// The taps array must hold 2 * radius + 1 values, and out must not overlap in, because neighbours
// are still read after earlier outputs are written.
void NuMaximumSmooth(float* out, const float* in, int32_t n, const float* taps, int32_t radius, double tapSum) {
    for (int32_t i = 0; i < n; ++i) {
        float best = 0.0f;
        bool any = false;
        for (int32_t k = 0; k <= 2 * radius; ++k) {
            // Past either end the edge point is repeated: with radius 2, i = 0 and k = 0 the index
            // -2 becomes 0.
            const int32_t j = std::clamp(i + k - radius, 0, n - 1);
            const float v = taps[k] * in[j];
            // The first product is taken unconditionally, so a window of negative values yields
            // the greatest of them and not the initial zero.
            if (!any || v > best) {
                best = v;
                any = true;
            }
        }
        out[i] = static_cast<float>(best * tapSum);
    }
}

// Quicksort into descending level order; fewer than eight peaks, including none, go straight to
// the insertion sort.
void NuSortPeaks(NuSpectrumPeak* p, int32_t count) {
    while (count >= 8) {
        // Median of three as the pivot.
        const int32_t mid = count / 2;
        if (p[mid].level > p[0].level)
            std::swap(p[mid], p[0]);
        if (p[count - 1].level > p[0].level)
            std::swap(p[count - 1], p[0]);
        if (p[count - 1].level > p[mid].level)
            std::swap(p[count - 1], p[mid]);
        // The pivot is copied by value because its element may move during the swaps. The swaps
        // above left a level no lower than it at the front and none higher at the back, which
        // stops both scans inside the array without index checks.
        const float pivot = p[mid].level;
        int32_t i = 0, j = count - 1;
        while (i <= j) {
            while (p[i].level - pivot > 1e-20)
                ++i;
            while (pivot - p[j].level > 1e-20)
                --j;
            if (i <= j)
                std::swap(p[i++], p[j--]);
        }
        // The smaller side recursively, the larger in the loop.
        if (j + 1 < count - i) {
            // At this point 0..j holds levels not below the pivot and i..count-1 levels not above
            // it. Recursing into the smaller part keeps the stack depth logarithmic even for badly
            // split input.
            NuSortPeaks(p, j + 1);
            p += i;
            count -= i;
        } else {
            NuSortPeaks(p + i, count - i);
            count = j + 1;
        }
    }
    SortSmall(p, count);
}

// ---- PostProcessor

Analyzer::PostProcessor::Values Analyzer::PostProcessor::CopyValues() const {
    Values v;
    v.slope = GetSlope();
    v.gain = GetGain();
    v.deharmonize = GetDeharmonize();
    // A radius of 0 turns smoothing off, since Process and PostProcess both require more than 1.
    v.smoothingRadius = smoothing != nullptr ? smoothing->GetRadius() : 0;
    // A positive override wins over the view type. An override of zero or less falls through, and
    // then type 1 gives 30 bands, type 2 gives 10 and other types none.
    if (bandCountOverride != nullptr && *bandCountOverride > 0)
        v.bandCount = *bandCountOverride;
    else if (viewType != nullptr)
        v.bandCount = *viewType == 1 ? 30 : *viewType == 2 ? 10 : 0;
    v.maximizedSmoothing = maximizedSmoothing != nullptr && *maximizedSmoothing;
    v.normalize = GetNormalize();
    return v;
}

// Works in place in a fixed order: slope, gain, smoothing, bands. Bands come last so that
// smoothing cannot blur their flat steps. The kernel must already be set to the wanted radius; a
// null kernel skips smoothing.
void Analyzer::PostProcessor::Process(float* spectrum, const Values& values, NuSmoothingKernel* kernel) {
    const double s = values.slope;
    const double factor = std::fabs(s) >= 0.0001 ? std::pow(10.0, s * 0.0097322265625 * 0.05) : 1.0;
    NuApplySpectrumSlope(spectrum, kPoints, factor);
    if (values.gain != 0.0) {
        // Decibels to amplitude: a gain of 20 multiplies by 10, and -20 by 0.1.
        const double g = std::pow(10.0, values.gain * 0.05);
        for (int32_t i = 0; i < kPoints; ++i)
            spectrum[i] = static_cast<float>(spectrum[i] * g);
    }
    if (kernel != nullptr && values.smoothingRadius > 1 && kernel->GetRadius() > 1) {
        if (!values.maximizedSmoothing) {
            kernel->Apply(spectrum, spectrum, kPoints, true);
        } else {
            // NuMaximumSmooth cannot work in place, so it reads from this copy.
            float in[kPoints];
            std::copy(spectrum, spectrum + kPoints, in);
            NuMaximumSmooth(spectrum, in, kPoints, kernel->GetTaps().GetData(), kernel->GetRadius(),
                            kernel->GetTapSum());
        }
    }
    const int32_t bands = values.bandCount;
    for (int32_t j = 0; j < bands; ++j) {
        // Neighbouring bands share their boundary, so the spectrum is covered without gaps. With
        // 1024 points and 30 bands the first covers 0..33 and the second 34..67. The 64-bit
        // product cannot overflow for large band counts.
        const int32_t from = static_cast<int32_t>(int64_t(j) * kPoints / bands);
        const int32_t to = static_cast<int32_t>(int64_t(j + 1) * kPoints / bands);
        // With more bands than points some ranges are empty and have no first element to read.
        if (to <= from)
            continue;
        float top = spectrum[from];
        for (int32_t i = from + 1; i < to; ++i)
            top = std::max(top, spectrum[i]);
        std::fill(spectrum + from, spectrum + to, top);
    }
}

// Scales so that top becomes 1; a top of 0.5 doubles every point. A tiny, zero or NaN top leaves
// the spectrum alone, which avoids dividing by zero and blowing up near-silence.
void Analyzer::PostProcessor::Normalize(float* spectrum, const Values& values, float top) {
    if (!values.normalize || !(top > 1e-6f))
        return;
    const float scale = 1.0f / top;
    for (int32_t i = 0; i < kPoints; ++i)
        spectrum[i] *= scale;
}

// ---- Interpolator

namespace {

// Splits a position in 0..1 into a point index and the fraction towards the next point. The index
// stops at 1022 so that callers may read k + 1: p = 0.5 gives 511 and 0.5, and p = 1 gives 1022
// and 1.0, which is the last point.
int32_t PointBelow(double p, double& fraction) {
    const double x = 1023.0 * p;
    int32_t k = x > 0.0 ? (x < 1022.0 ? static_cast<int32_t>(x) : 1022) : 0;
    fraction = x - k;
    // Outside 0..1 (and NaN) the nearest end holds.
    if (!(fraction >= 0.0))
        fraction = 0.0;
    if (fraction > 1.0)
        fraction = 1.0;
    return k;
}

}  // namespace

// The unused last parameter gives all three interpolators one signature, so ChooseEvaluation can
// store any of them in the same pointer.
float Analyzer::Interpolator::Linear(const float* d, double p, int32_t) {
    double fraction = 0.0;
    const int32_t k = PointBelow(p, fraction);
    return static_cast<float>((1.0 - fraction) * d[k] + fraction * d[k + 1]);
}

float Analyzer::Interpolator::MaxOfTwo(const float* d, double p, int32_t) {
    double fraction = 0.0;
    const int32_t k = PointBelow(p, fraction);
    return std::max(d[k], d[k + 1]);
}

// Takes the maximum of up to 2 * halfWidth + 1 points centred on the point below p, cut off at the
// ends of the spectrum.
float Analyzer::Interpolator::MaxOfWindow(const float* d, double p, int32_t halfWidth) {
    double fraction = 0.0;
    const int32_t k = PointBelow(p, fraction);
    const int32_t from = std::max(k - halfWidth, 0);
    const int32_t to = std::min(k + halfWidth, kPoints - 1);
    if (from > to)
        return 0.0f;
    float top = d[from];
    for (int32_t i = from + 1; i <= to; ++i)
        top = std::max(top, d[i]);
    return top;
}

// ---- GraphBaseWithRelease

Analyzer::GraphBaseWithRelease::GraphBaseWithRelease() {
    std::fill(current, current + kPoints, 0.0f);
    std::fill(display, display + kPoints, 0.0f);
    std::fill(released, released + kPoints, 0.0f);
    std::fill(snapshot_, snapshot_ + kPoints, 0.0f);
    // A gain of one is neutral, unlike the zeros used for the level arrays.
    std::fill(prefilter_, prefilter_ + kPoints, 1.0f);
    std::fill(frequencies_, frequencies_ + kPoints, 0.0f);
}

void Analyzer::GraphBaseWithRelease::ApplyRecord(const NuAnalyzerGraphDisplay& r) {
    SetGraphFlag(kVisible, r.visible);
    SetOpacity(r.opacity);
    SetOwnColor(r.color);
    SetColorIndex(static_cast<int32_t>(r.styleColorIndex));
    peaks = r.peaks;
    colorValues = r.colorValues;
    fullColorValues = r.fullColorValues;
    colorBarRow = r.colorBarRow;
}

// Gathers what the later steps need into members, so that settings changed afterwards do not
// affect a frame already under way. The source is stored raw here; mapping and filtering it are
// left to Release.
void Analyzer::GraphBaseWithRelease::Update() {
    values_ = CopyValues();
    hasDecay_ = decay != nullptr;
    decay_ = hasDecay_ ? *decay : 0.0;
    TakeRecord();
    // Cleared first, so frequencies from an earlier set-up are not taken for current ones when no
    // suitable map is found below.
    hasFrequencies_ = false;
    if (analyser != nullptr) {
        floor_ = analyser->displayFloor;
        std::copy(analyser->colorMap, analyser->colorMap + 5, colorMap_);
        // The prefilter is a gain per point: taken here by filtering ones,
        // so Release needs nothing of the analyser.
        std::fill(prefilter_, prefilter_ + kPoints, 1.0f);
        analyser->ApplyPrefilter(prefilter_);
        prefiltered_ = std::any_of(prefilter_, prefilter_ + kPoints, [](float g) { return g != 1.0f; });
        // A reconfiguration after the lock frees the set-up they live in.
        const Setup* setup = analyser->GetSetup();
        // A map with fewer than kPoints entries would be read past its end.
        if (setup != nullptr && setup->map.count >= kPoints) {
            std::copy(setup->map.frequencies, setup->map.frequencies + kPoints, frequencies_);
            hasFrequencies_ = true;
        }
    } else {
        floor_ = -90.0;
    }
    CopySource(snapshot_);
}

// Changes snapshot_ in place, so run it once per Update; a second call would apply the prefilter
// twice. The returned maximum is measured before normalization.
float Analyzer::GraphBaseWithRelease::Release() {
    MapSource(snapshot_);
    if (analyser != nullptr && prefiltered_)
        for (int32_t i = 0; i < kPoints; ++i)
            snapshot_[i] *= prefilter_[i];
    if (hasDecay_) {
        // Each call multiplies the held level by the square root of the decay. With a decay of
        // 0.25, a held 0.8 falls to 0.4; a reading of 0.3 leaves it there, while 0.6 replaces it.
        const float fall = static_cast<float>(std::sqrt(decay_));
        for (int32_t i = 0; i < kPoints; ++i) {
            const float held = released[i] * fall;
            // A NaN reading does not replace what is held.
            released[i] = snapshot_[i] > held ? snapshot_[i] : held;
        }
        // Post-processing runs on a copy: if it changed the held levels, slope and gain would
        // build up from one call to the next.
        std::copy(released, released + kPoints, current);
    } else {
        std::copy(snapshot_, snapshot_ + kPoints, current);
    }
    PostProcess();
    normalized_ = false;
    return Maximum(current);
}

void Analyzer::GraphBaseWithRelease::PostProcess() {
    NuSmoothingKernel* kernel = nullptr;
    if (values_.smoothingRadius > 1) {
        kernel_.SetRadius(values_.smoothingRadius);
        kernel = &kernel_;
    }
    Process(current, values_, kernel);
}

// The flag makes repeated paints harmless. With a shared maximum of 0.5, a second pass would
// double the levels again. The shared value is read here rather than in Release, so it must be up
// to date before the first paint.
void Analyzer::GraphBaseWithRelease::Normalize() {
    if (normalized_)
        return;
    const float top = sharedMaximum != nullptr ? *sharedMaximum : Maximum(current);
    PostProcessor::Normalize(current, values_, top);
    normalized_ = true;
}

const float* Analyzer::GraphBaseWithRelease::GetDisplayFrequencies() const {
    return analyser != nullptr && hasFrequencies_ ? frequencies_ : nullptr;
}

void Analyzer::GraphBaseWithRelease::ComputeLineColor(NuDrawer& drawer) {
    NuColor c = GetOwnColor();
    // An own colour with zero alpha counts as unset and gives way to the style colour. Opacity
    // then scales either one: alpha 200 at 0.5 becomes 100.
    if (c.alpha == 0)
        c = drawer.GetStyleColor(GetColorIndex());
    c.alpha = ClampByte(c.alpha * static_cast<double>(GetOpacity()));
    lineColor_ = c;
}

void Analyzer::GraphBaseWithRelease::MapToDisplay(double floor) {
    for (int32_t i = 0; i < kPoints; ++i) {
        // The constant is 20 / ln 10, so this equals 20 * log10 of the level: 0.5 gives about
        // -6.02 dB.
        double db = 8.685889 * std::log(static_cast<double>(current[i]));
        // NaN and -inf (a zero) go to the bottom, +inf to a finite top, so
        // interpolation never mixes infinities.
        if (!(db >= -200.0))
            db = -200.0;
        if (db > 200.0)
            db = 200.0;
        display[i] = static_cast<float>(NuMapRangeToUnit(db, floor, 0.0));
    }
}

// Picks the interpolator by how many points fall on one pixel, since plain interpolation would
// skip narrow peaks when zoomed out. For the full range of 1024 points, 512 pixels give 2 and the
// maximum of two, while 128 pixels give 8 and a window with halfWidth 4. An empty width falls back
// to linear.
void Analyzer::GraphBaseWithRelease::ChooseEvaluation(double viewRange, int32_t width) {
    const double pointsPerPixel = width > 0 ? viewRange * kPoints / width : 0.0;
    if (pointsPerPixel <= 1.0) {
        evaluate = &Interpolator::Linear;
    } else if (pointsPerPixel <= 3.0) {
        evaluate = &Interpolator::MaxOfTwo;
    } else {
        evaluate = &Interpolator::MaxOfWindow;
        // Past the whole range a wider window shows nothing more.
        halfWidth = static_cast<int32_t>(std::min(pointsPerPixel, 4.0 * kPoints)) / 2;
    }
}

// Blends between five colours spaced 0.2 apart; from 0.8 upwards the last pair is used at full
// weight. For v = 0.3, t is 1.5, so colours 1 and 2 are mixed with w = 127.
NuColor Analyzer::GraphBaseWithRelease::MapColor(const NuColor* map, float v) {
    const double t = std::clamp(5.0 * static_cast<double>(v), 0.0, 4.0);
    // Capped at 3 so that map[i + 1] stays within the five entries.
    const int32_t i = std::min(static_cast<int32_t>(t), 3);
    const int32_t w = static_cast<int32_t>((t - i) * 255.0);
    const NuColor& a = map[i];
    const NuColor& b = map[i + 1];
    auto mix = [w](uint8_t low, uint8_t high) { return static_cast<uint8_t>((high * w + low * (255 - w)) / 256); };
    return NuColor{mix(a.blue, b.blue), mix(a.green, b.green), mix(a.red, b.red), mix(a.alpha, b.alpha)};
}

void Analyzer::GraphBaseWithRelease::Prepare(NuGraphEditor& editor, NuDrawer& drawer,
                                             const NuGraphTransform& transform) {
    // Must come before MapToDisplay, which reads the normalized levels.
    Normalize();
    MapToDisplay(floor_);
    const NuRect& rect = editor.GetGraphRect();
    ChooseEvaluation(editor.GetViewEndX() - editor.GetViewStartX(), rect.right - rect.left + 1);
    // Labels and colour bar both take their alpha from this colour, so it is computed before them.
    ComputeLineColor(drawer);
    // Without an analyser the curve can still be painted, because the display values and
    // interpolator are already set.
    if (analyser == nullptr)
        return;
    if (peaks)
        PaintLabels(editor, drawer, transform);
    if (colorValues)
        PaintColorBar(editor, drawer, transform);
}

void Analyzer::GraphBaseWithRelease::PaintLabels(NuGraphEditor& editor, NuDrawer& drawer,
                                                 const NuGraphTransform& transform) {
    const float* f = GetDisplayFrequencies();
    const float top = Maximum(current);
    if (f == nullptr || !(top > 1e-10f))
        return;
    NuSpectrumPeak found[kPoints];
    int32_t count = 0;
    // The two points at each end are left out because the test looks two neighbours to either
    // side.
    for (int32_t i = 2; i <= kPoints - 3; ++i) {
        const float v = current[i];
        // A peak must exceed a tenth of the maximum, 20 dB below it, and be strictly above its
        // four neighbours, so flat tops such as wide bands get no label.
        if (v > 0.1f * top && v > current[i - 1] && v > current[i + 1] && v > current[i - 2] && v > current[i + 2])
            found[count++] = {i, v};
    }
    NuSortPeaks(found, count);
    const int32_t labels = std::min(count, kMaximumLabels);
    const NuRect& rect = editor.GetGraphRect();
    NuFont* font = editor.GetStyleFont();
    // Runs from the weakest label to the strongest, so the strongest is drawn last and lies on
    // top.
    for (int32_t rank = labels - 1; rank >= 0; --rank) {
        const int32_t i = found[rank].index;
        const double l = display[i - 1], c = display[i], r = display[i + 1];
        double frequency = f[i];
        if (r > l) {
            if (c - l > 0.0)
                frequency = f[i] + (f[i + 1] - f[i]) * (c - r) / (c - l);
        } else if (c - r > 0.0) {
            frequency = f[i] + (f[i - 1] - f[i]) * (c - l) / (c - r);
        }
        if (!(frequency > 0.0))
            continue;
        // 1.30103 is log10(20), so three decades fill the unit range: 20 Hz maps to 0, about 632
        // Hz to 0.5 and 20 kHz to 1.
        const double x = (std::log10(frequency) - 1.30103) / 3.0;
        const int32_t px = PixelRow(transform.ValueToPixelX(x));
        const int32_t py = PixelRow(transform.ValueToPixelY(c));
        if (px < rect.left || px > rect.right || py < rect.top || py > rect.bottom)
            continue;
        PeakLabel& label = peakLabels_[rank];
        // Formatting and measuring are repeated only when the frequency or font at this rank
        // changes; otherwise the cached text and size are reused.
        if (label.text.IsEmpty() || label.frequency != frequency || label.font != font) {
            label.text = NuFrequencyToNoteName(frequency);
            label.text += "\n";
            label.text += NuFormatFrequency(frequency);
            label.frequency = frequency;
            label.font = font;
            label.size = NuDrawer::MeasureText(font, label.text);
        }
        const NuString& text = label.text;
        NuColor frame = lineColor_;
        // Lower ranks fade: from alpha 255, rank 0 keeps 255 and rank 3 gets 162. The factor turns
        // negative at rank 9, so kMaximumLabels must not exceed 9.
        frame.alpha = static_cast<uint8_t>((frame.alpha + 1) * (255 - 31 * rank) / 256);
        // Fixed-point luminance with weights of about 0.299, 0.587 and 0.114. Pure green gives 149
        // and therefore black text, pure red 76 and white text.
        const int32_t luminance = (19595 * frame.red + 38469 * frame.green + 7471 * frame.blue) / 65536;
        NuColor ink = luminance >= 128 ? NuColor{0, 0, 0, 255} : NuColor{255, 255, 255, 255};
        const NuSize size = label.size;
        NuRect box = editor.PlaceLabel(px, py, size.width + 4, size.height + 4);
        drawer.DrawTextBox(text, ink, frame, font, box);
    }
}

void Analyzer::GraphBaseWithRelease::PaintColorBar(NuGraphEditor& editor, NuDrawer& drawer,
                                                   const NuGraphTransform& transform) {
    const NuRect& rect = editor.GetGraphRect();
    int32_t bottom = rect.bottom, top = rect.top;
    if (!fullColorValues) {
        const int32_t h = drawer.ScaleY(10);
        // Rows stack upwards from the bottom edge without overlapping: with h = 10 and a bottom of
        // 500, row 0 covers 491..500 and row 1 covers 481..490.
        bottom = rect.bottom - static_cast<int32_t>(colorBarRow) * h;
        top = bottom - h + 1;
    }
    // Rectangles are inclusive: one column each, the area's right one too.
    for (int32_t x = rect.left; x <= rect.right; ++x) {
        NuColor color = MapColor(colorMap_, Evaluate(transform.PixelToValueX(x)));
        // Adding one before dividing by 256 lets a map alpha of 255 pass the line's alpha through
        // unchanged.
        color.alpha = static_cast<uint8_t>((color.alpha + 1) * lineColor_.alpha / 256);
        if (fullColorValues)
            color.alpha /= 2;
        drawer.FillRectangle(NuRect{x, top, x, bottom}, color, kNuColorOpAlphablend);
    }
}

// ---- NuFunctionGraphT

template <class State>
void NuFunctionGraphT<State>::Paint(NuGraphEditor& editor, NuDrawer& drawer) {
    const NuRect& rect = editor.GetGraphRect();
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    NuDrawerClipGuard guard(drawer);
    const NuRect old = drawer.GetClipRect();
    // Intersecting with the previous clip keeps the curve inside both the graph area and whatever
    // region the caller is drawing.
    const NuRect clip{std::max(rect.left, old.left), std::max(rect.top, old.top), std::min(rect.right, old.right),
                      std::min(rect.bottom, old.bottom)};
    if (clip.right < clip.left || clip.bottom < clip.top)
        return;
    drawer.SetClipRect(clip);
    // The transform is this object itself, so it has to be updated before Prepare and the column
    // loop use it.
    this->UpdateTransform(editor);
    const NuGraphTransform& transform = *this;
    this->Prepare(editor, drawer, transform);
    NuColor lineColor = this->GetLineColor();
    lineColor.alpha = std::max<uint8_t>(lineColor.alpha, 1);
    NuColor fillColor = lineColor;
    fillColor.alpha = static_cast<uint8_t>((lineColor.alpha + 1) * fillOpacity / 256);
    // The row of value 0, down to which each filled column reaches.
    const int32_t base = PixelRow(transform.ValueToPixelY(0.0));
    auto segment = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        drawer.MoveToF(NuPointF{double(x0), double(y0)});
        drawer.LineToF(NuPointF{double(x1), double(y1)}, lineColor, kNuColorOpAlphablend);
    };
    int32_t previous = 0;
    // Rectangles are inclusive: one column each, the clip's right one too.
    for (int32_t x = clip.left; x <= clip.right; ++x) {
        const float v = std::clamp(this->Evaluate(transform.PixelToValueX(x)), 0.0f, 1.0f);
        const int32_t y = PixelRow(transform.ValueToPixelY(v));
        if (fill)
            drawer.FillRectangle(NuRect{x, y, x, base}, fillColor, kNuColorOpAlphablend);
        // The first column has no previous row to connect from.
        if (line && x > clip.left) {
            segment(x - 1, previous, x, y);
            // Thickness comes from three more segments one row lower: one directly below, one
            // shifted a column left and one a column right.
            if (thick) {
                segment(x - 1, previous + 1, x, y + 1);
                segment(x - 2, previous + 1, x - 1, y + 1);
                segment(x, previous + 1, x + 1, y + 1);
            }
        }
        previous = y;
    }
}

// Paint is defined in this source file, so each state type used elsewhere needs an explicit
// instantiation here, or linking fails.
template class NuFunctionGraphT<NuSpectrumGraphState>;
template class NuFunctionGraphT<NuSpectrumConstantState>;
