#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

// The owned, ordered point list of a pull-point graph with its value
// ranges: x is a point's frequency, y its gain.
template <typename T>
class NuPullPointList {
public:
    NuPullPointList() = default;
    NuPullPointList(const NuPullPointList&) = delete;
    NuPullPointList& operator=(const NuPullPointList&) = delete;

    int32_t GetCount() const noexcept { return static_cast<int32_t>(points_.size()); }
    T& operator[](int32_t index) noexcept { return *points_[static_cast<size_t>(index)]; }
    const T& operator[](int32_t index) const noexcept { return *points_[static_cast<size_t>(index)]; }

    // Appends a new point with its initial values.
    T& Add() {
        points_.push_back(std::make_unique<T>());
        return *points_.back();
    }
    // Exchanges the points (not the ranges) with another list.
    void Swap(NuPullPointList& other) noexcept { points_.swap(other.points_); }
    // Deletes the points from the index on.
    void Truncate(int32_t count) {
        if (count >= 0 && count < GetCount()) points_.resize(static_cast<size_t>(count));
    }

    void SetRanges(double xMin, double xMax, double yMin, double yMax) noexcept {
        xMin_ = xMin;
        xMax_ = xMax;
        yMin_ = yMin;
        yMax_ = yMax;
    }
    double GetXMin() const noexcept { return xMin_; }
    double GetXMax() const noexcept { return xMax_; }
    double GetYMin() const noexcept { return yMin_; }
    double GetYMax() const noexcept { return yMax_; }

    // Clamps every point's x and y into the ranges, q into 0..1 and the
    // type into 0..8 (a NaN goes to the minimum).
    void ClampToRange() noexcept {
        for (auto& point : points_) {
            point->frequency = Clamp(point->frequency, xMin_, xMax_);
            point->gain = Clamp(point->gain, yMin_, yMax_);
            point->q = Clamp(point->q, 0.0, 1.0);
            point->type = std::clamp<int32_t>(point->type, 0, kLastType);
        }
    }

private:
    static constexpr int32_t kLastType = 8;

    static double Clamp(double value, double low, double high) noexcept {
        if (!(value >= low)) return low;
        return value > high ? high : value;
    }

    std::vector<std::unique_ptr<T>> points_;
    double xMin_ = 0.0;
    double xMax_ = 1.0;
    double yMin_ = 0.0;
    double yMax_ = 1.0;
};
