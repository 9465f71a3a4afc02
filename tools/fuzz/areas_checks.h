#pragma once
// Shared by the fuzz targets that load visual areas: what a loaded model
// must hold, whatever the input was.

#include "ui/graphs/areas_graph.h"

namespace nu_areas_fuzz {

// Null when every loaded value lies in its range, else what does not.
inline const char* OutOfRange(const NuAreasGraphT<NuValueFrequencyLog>& graph) {
    if (graph.RowHeight < 2 || graph.RowHeight > 64 || !(graph.Alpha >= 0.0 && graph.Alpha <= 1.0))
        return "a global setting outside its range";
    for (const NuAreasGraphT<NuValueFrequencyLog>::Item* item : graph.GetItems()) {
        if (item->row < 0 || item->row > 16 || item->height < 1 || item->height > 16)
            return "a row or height outside its range";
        for (const NuValueFrequencyLog* value : {&item->minimum, &item->maximum})
            if (!(value->GetValue() >= value->GetMinimum() && value->GetValue() <= value->GetMaximum()))
                return "a frequency outside its range";
    }
    return nullptr;
}

}  // namespace nu_areas_fuzz
