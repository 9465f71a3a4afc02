#pragma once

#include <cstdint>
#include <vector>

// One column of a waveform: the samples it takes and the range it draws,
// joined to the previous column's so that the trace has no gaps.
struct NuWaveformColumn {
    int64_t first;  // index of its first sample
    int64_t count;
    float minimum;
    float maximum;
};

// The columns of count samples spread over columns pixels: column i ends
// after sample floor(count * (i + 1) / columns) (in 64 bits); minimum and
// maximum clamped to -1 ... 1, a sample that is not finite counting as 0.
std::vector<NuWaveformColumn> NuWaveformColumns(const float* samples, int64_t count, int32_t columns);
