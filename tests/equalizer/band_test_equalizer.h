/*
 * Gives tests a real band set whose hooks only record that they were called: a rebuild request
 * raises a counter and designs no filters.
 */
#pragma once

#include "audio/biquad_cascade.h"
#include "equalizer/band_automation_adapter.h"
#include "equalizer/equalizer_base.h"
#include "equalizer/filter_type.h"

// An equalizer band set wired to the band adapter, counting its rebuilds
// and refreshes.
template <int N, int L>
class NuBandTestEqualizer : public NuEqualizerBase<N, L, 0, 0, NuAudioFilters::Filter<double>, FilterType::FilterType> {
public:
    using Base = NuEqualizerBase<N, L, 0, 0, NuAudioFilters::Filter<double>, FilterType::FilterType>;

    void RecomputeFilters() override { ++recomputes; }
    void RefreshBandControls() override { ++refreshes; }
    void OnBandChanged(int32_t band) override { edited.push_back(band); }
    void InvalidateGraph() override { ++invalidations; }

    int32_t recomputes = 0;
    int32_t refreshes = 0;
    int32_t invalidations = 0;
    // Bands in the order they were reported, with repeats kept, so a test can check both sequence
    // and number of notifications.
    std::vector<int32_t> edited;
};
