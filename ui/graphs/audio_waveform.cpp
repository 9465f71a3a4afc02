/*
 * Reduces audio samples to pixels and draws them into a bitmap, one channel over another on the
 * same centre and scale. DrawWaveform clips the requested frame range, brings 16-bit storage to
 * floats, and then picks one of two ways per channel. With more samples than pixels along the time
 * axis, NuWaveformColumns gives one minimum and maximum per pixel, drawn as a straight stroke.
 * Otherwise antialiased lines join the single samples. Both ways pass values through the same
 * pixel mapping, which applies the chosen scale.
 */
#include "ui/graphs/audio_waveform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/audio_data.h"
#include "audio/sample_conversion.h"
#include "core/exception.h"
#include "primitives/dispatch/catalogue.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"

namespace {

// The vector routine does the whole job for finite data. Only when its result is not finite are
// the samples walked again one by one, so the slow loop costs nothing in the usual case. An empty
// range yields 0 and 0.
void FiniteMinMax(const float* samples, int64_t count, float& minimum, float& maximum) {
    minimum = maximum = 0.0f;
    if (count < 1)
        return;
    NuVectorMinMax(samples, static_cast<int32_t>(count), &minimum, &maximum);
    if (std::isfinite(minimum) && std::isfinite(maximum))
        return;
    // A value that is not finite counts as 0.
    minimum = maximum = std::isfinite(samples[0]) ? samples[0] : 0.0f;
    for (int64_t i = 1; i < count; ++i) {
        const float v = std::isfinite(samples[i]) ? samples[i] : 0.0f;
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
    }
}

// The decibel scales map full level to 1 and their floor to 0. For 0.1, that is -20 dB, the 90 dB
// scale gives 1 - 20/90 = 0.78 and the 120 dB one 0.83. The thresholds are the amplitudes at the
// floor; they keep results from going negative and log10 away from 0.
double Scaled(double v, int32_t scale) {
    switch (scale) {
        case NuAudioData::kWaveformAbsolute: return std::fabs(v);
        case NuAudioData::kWaveformSquare: return v * v;
        case NuAudioData::kWaveformDecibels90:
            return std::fabs(v) < 3.16227766e-5 ? 0.0 : 20.0 * std::log10(std::fabs(v)) / 90.0 + 1.0;
        case NuAudioData::kWaveformDecibels120:
            return std::fabs(v) < 1e-6 ? 0.0 : 20.0 * std::log10(std::fabs(v)) / 120.0 + 1.0;
        default: return v;
    }
}

// The lowest byte fills the first member: 0x11223344 becomes {0x44, 0x33, 0x22, 0x11}.
NuColor FromPacked(uint32_t c) {
    return NuColor{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)};
}

}  // namespace

std::vector<NuWaveformColumn> NuWaveformColumns(const float* samples, int64_t count, int32_t columns) {
    std::vector<NuWaveformColumn> result;
    if (columns < 1 || count < 0)
        return result;
    result.reserve(static_cast<size_t>(columns));
    int64_t taken = 0;
    float previousMin = 0.0f, previousMax = 0.0f;
    for (int32_t i = 0; i < columns; ++i) {
        // Computing each end from the total keeps rounding from adding up: 10 samples over 4
        // columns end at 2, 5, 7 and 10. With fewer samples than columns some columns are empty
        // and start from the range 0 to 0.
        const int64_t end = count * (int64_t(i) + 1) / columns;
        const int64_t c = end - taken;
        float minimum, maximum;
        FiniteMinMax(samples + taken, c, minimum, maximum);
        // The clamp must come before the join. A column wholly above 1, say 1.5 to 2, still has
        // minimum 1.5 here, and the join brings it down to previousMax, which never exceeds 1.
        minimum = std::max(minimum, -1.0f);
        maximum = std::min(maximum, 1.0f);
        // Stretches the range until it touches the previous one: after 0.2 to 0.5, a column of 0.7
        // to 0.9 becomes 0.5 to 0.9. The stretched range is what gets handed on, and the zeros set
        // before the loop tie the first column to the zero line.
        minimum = std::min(minimum, previousMax);
        maximum = std::max(maximum, previousMin);
        previousMin = minimum;
        previousMax = maximum;
        result.push_back({taken, c < 0 ? 0 : c, minimum, maximum});
        if (c > 0)
            taken = end;
    }
    return result;
}

// An unusable bitmap throws, while absent data, an empty frame range or unusable limits return
// before anything is drawn. first and last are both inclusive.
void NuAudioData::DrawWaveform(NuBitmap& bitmap, bool vertical, int32_t first, int32_t last, float lo, float hi,
                               uint32_t oddColour, uint32_t evenColour, int32_t scale) const {
    if (bitmap.IsEmpty() || bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1)
        throw NuException(NuTranslate(NuString("Bitmap is not initialized.")), kNuErrorGeneral);
    if (frameCount_ < 1 || channelCount_ < 1)
        return;
    first = std::max(first, 0);
    last = std::min(last, frameCount_ - 1);
    if (last < first)
        return;
    const int32_t along = vertical ? bitmap.GetHeight() : bitmap.GetWidth();
    const int32_t across = vertical ? bitmap.GetWidth() : bitmap.GetHeight();
    const int32_t centre = across / 2;
    const int64_t n = int64_t(last) - first + 1;
    const double k = double(across) / (double(hi) - double(lo));
    // Equal limits make k infinite and end here, before any pixel is computed from it.
    if (!std::isfinite(k) || !std::isfinite(hi) || !std::isfinite(lo))
        return;
    // hi lands on pixel 0 and smaller values on higher pixels: with 100 pixels and limits -1 to 1,
    // k is 50 and 0.5 gives pixel 25. The clamp to 2^30 either way keeps the conversion to int32_t
    // in range.
    auto pixel = [&](double v) {
        const double p = std::trunc((double(hi) - Scaled(std::isfinite(v) ? v : 0.0, scale)) * k);
        return static_cast<int32_t>(std::clamp(p, -1073741824.0, 1073741824.0));
    };
    const int32_t channels = std::min(channelCount_, kMaxChannels);
    std::vector<float> converted;
    for (int32_t channel = 0; channel < channels; ++channel) {
        const float* samples = channels_[channel];
        if (samples == nullptr)
            continue;
        samples += first;
        if (sixteenBitStorage_ != 0) {
            // 16-bit storage holds two samples per float slot: the shown
            // range is converted as every reader of the data converts it.
            const int16_t* stored = reinterpret_cast<const int16_t*>(channels_[channel]) + first;
            // The buffer is shared by the channels, and n is the same for each, so it grows only
            // once. Pointing samples at it lets the drawing below work on floats for either
            // storage.
            converted.resize(size_t(n));
            for (int64_t j = 0; j < n; ++j)
                converted[size_t(j)] = float(stored[j]) * kNuScale16Bit;
            samples = converted.data();
        }
        const NuColor colour = channels == 1 ? NuColor{0, 0, 0, 240}
                                             : FromPacked(channel % 2 == 0 ? evenColour : oddColour);
        const NuDrawerToNuBitmap::ColorSetAlpha record{colour, 240};
        if (n > along) {
            const std::vector<NuWaveformColumn> columns = NuWaveformColumns(samples, n, along);
            for (int32_t i = 0; i < along; ++i) {
                const NuWaveformColumn& c = columns[size_t(i)];
                int32_t from, to;
                if (scale == kWaveformLinear || c.minimum >= 0 || c.maximum <= 0) {
                    from = pixel(c.maximum);
                    to = pixel(c.minimum);
                } else {
                    // A range that crosses zero folds over under the other scales, so its ends no
                    // longer bound it. For -0.8 to 0.3 the stroke starts at the magnitude 0.8 and
                    // runs to the last pixel.
                    from = pixel(std::max(-c.minimum, c.maximum));
                    to = across - 1;
                }
                if (vertical)
                    NuDrawerToNuBitmap::HLineModulateSetAlpha(bitmap, from, along - 1 - i, to, record);
                else
                    NuDrawerToNuBitmap::VLineModulateSetAlpha(bitmap, i, from, to, record);
            }
            continue;
        }
        const NuColor paint{colour.blue, colour.green, colour.red, 240};
        // A single sample becomes a level line over the full length; the spacing below would
        // divide by n - 1 = 0.
        if (n == 1) {
            const int32_t p = pixel(samples[0]);
            if (vertical)
                bitmap.DrawLineAntialiased({p, 0}, {p, along}, paint);
            else
                bitmap.DrawLineAntialiased({0, p}, {along, p}, paint);
            continue;
        }
        // The trace starts on the centre line, so the first stroke leads from there to the first
        // sample. Vertical drawing runs time from the bottom upwards.
        NuPoint pen = vertical ? NuPoint{centre, along - 1} : NuPoint{0, centre};
        for (int64_t j = 0; j < n; ++j) {
            const int32_t p = pixel(samples[j]);
            const NuPoint point = vertical ? NuPoint{p, int32_t((n - 1 - j) * along / (n - 1))}
                                           : NuPoint{int32_t(j * along / (n - 1)), p};
            if (point.x != pen.x || point.y != pen.y) {
                bitmap.DrawLineAntialiased(pen, point, paint);
                pen = point;
            }
        }
        bitmap.SetPenPosition(pen);
    }
    // Done once after the last channel; inside the loop, earlier channels would be blurred again
    // with each later one.
    bitmap.Blur(0.2f);
}
