#pragma once

// What the product benchmarks share: an editor that draws nothing, and the
// product mutex with a stopwatch on its outermost holds.

#include <chrono>
#include <cstdint>
#include <vector>

#include "core/lock.h"
#include "equalizer/analyser/analyser_graphs.h"
#include "equalizer/product/product_editor.h"

class NuBenchHeadlessGraph : public NuAnalyzerGraphEditor {
public:
    void SetLevelAxisRange(Axis, double, double) override {}
    void SetLevelAxisLabels(Axis, const std::vector<NuString>&) override {}
    void Refresh() override {}
};

class NuBenchHeadlessEditor : public NuProductEditor {
public:
    NuAnalyzerGraphEditor* GetAnalyzerGraphEditor() override { return &graph; }
    void ApplyElementStates(const NuProductElementStates&) override {}
    void InvalidateAnalyzerGraph() override {}
    void InvalidateEditor() override {}
    void RelayoutEditor() override {}
    void RefreshBandControls(int32_t) override {}
    NuBenchHeadlessGraph graph;
};

// The time from the outermost lock to the matching unlock, the longest kept.
class NuBenchTimedMutex : public NuSynchronizer {
public:
    using Clock = std::chrono::steady_clock;
    int32_t Lock(int32_t timeout) override {
        const int32_t result = lock_.Lock(timeout);
        if (result == 0 && depth_++ == 0)
            start_ = Clock::now();
        return result;
    }
    void Unlock() override {
        if (--depth_ == 0) {
            const double held = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
            if (held > longest)
                longest = held;
        }
        lock_.Unlock();
    }
    double longest = 0.0;  // ms

private:
    NuLock lock_;
    int32_t depth_ = 0;
    Clock::time_point start_;
};
