#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/content_data.h"
#include "ui/graphics/geometry.h"

class NuDrawer;

// One labelled place along an axis, with the unlabelled grid positions
// that belong to it.
struct NuAxisLabel {
    NuContentDataRef content;
    // Written by the layout.
    double pixel = 0.0;
    // Place in the full range, 0 .. 1.
    double position = 0.0;
    double viewPosition = 0.0;
    int32_t size = 0;
    NuRect box{0, 0, -1, -1};
    std::vector<double> extraPositions;
};

// What a layout passes on; only the gap is the layout's, the tick fields
// are the static axis's.
struct NuAxisLayoutSettings {
    int32_t gap = 10;
    uint8_t drawTicks = 1;
    uint8_t ticksOnFarSide = 0;
    int32_t tickLength = 2;
};

// The result of one layout, reused between paints.
struct NuAxisLayout {
    struct Line {
        double pixel;
        double position;
    };
    std::vector<NuAxisLabel*> visibleLabels;
    std::vector<Line> secondaryLines;
    uint8_t secondaryLinesFlag = 0;

    // Keeps the storage, so a layout reused for every paint allocates only
    // the first time.
    void Clear() noexcept {
        visibleLabels.clear();
        secondaryLines.clear();
    }
};

class NuAxisRenderer {
public:
    static constexpr int32_t kHorizontal = 1;
    static constexpr int32_t kVertical = 2;

    // Orientation 1 lays out along the rectangle's width, any other value
    // along its height (pixels then count upwards from the bottom). The view
    // is the visible part of the full range, as fractions.
    virtual void LayoutLabels(NuDrawer& drawer, const NuRect& rect, int32_t orientation, NuAxisLayout& layout,
                              const NuAxisLayoutSettings& settings, const double* viewStart,
                              const double* viewEnd) = 0;

protected:
    ~NuAxisRenderer() = default;
};

class NuAxisRendererList : public NuAxisRenderer {
public:
    NuAxisRendererList() = default;
    NuAxisRendererList(const NuAxisRendererList&) = delete;
    NuAxisRendererList& operator=(const NuAxisRendererList&) = delete;
    ~NuAxisRendererList() = default;

    void LayoutLabels(NuDrawer& drawer, const NuRect& rect, int32_t orientation, NuAxisLayout& layout,
                      const NuAxisLayoutSettings& settings, const double* viewStart, const double* viewEnd) override;

    int32_t GetLabelCount() const noexcept { return static_cast<int32_t>(labels_.size()); }
    NuAxisLabel& GetLabel(int32_t index) noexcept { return *labels_[static_cast<size_t>(index)]; }
    const NuAxisLabel& GetLabel(int32_t index) const noexcept { return *labels_[static_cast<size_t>(index)]; }
    NuAxisLabel& AddLabel(const NuString& text, double position);
    void ClearLabels() noexcept { labels_.clear(); }

    bool HasSecondaryLines() const noexcept { return secondaryLines_ != 0; }
    void SetSecondaryLines(bool on) noexcept { secondaryLines_ = on ? 1 : 0; }

private:
    std::vector<std::unique_ptr<NuAxisLabel>> labels_;
    uint8_t secondaryLines_ = 0;
    // Scratch of the layout, kept so that repeated layouts do not allocate.
    std::vector<NuAxisLabel*> taken_;
    std::vector<double> hidden_;
};

// Decibels on a square-root amplitude scale: "silence" at 0, then every
// 6 dB from -120 dB up to the maximum level.
class NuAxisRendererVolumedB : public NuAxisRendererList {
public:
    explicit NuAxisRendererVolumedB(int32_t maximumLevel);
};

// Decibels on a linear scale.
class NuAxisRendererVolumedBValues : public NuAxisRendererList {
public:
    // With from below 0 and to at or above it, the first label moves to a
    // multiple of the step so that 0 dB gets one.
    void BuildLabels(double from, double to, int32_t step, bool withUnit);
};

// The fixed logarithmic frequency scale; from and to are log10 of Hz.
class NuAxisRendererFrequencyLog : public NuAxisRendererList {
public:
    NuAxisRendererFrequencyLog(double from, double to);
};

class NuAxisRendererPercents : public NuAxisRendererList {
public:
    void BuildLabels(int32_t from, int32_t to, int32_t step);
};

class NuAxisRendererIntegers : public NuAxisRendererList {
public:
    void BuildLabels(int32_t from, int32_t to, int32_t step);
};
