#pragma once

#include <cstdint>
#include <vector>

#include "core/color.h"
#include "core/lock.h"
#include "core/string.h"
#include "ui/graphs/graph.h"

class NuValueFrequencyLog;

// Named frequency bands drawn as labelled rectangles in rows; paint only.
// Items are edited elsewhere, so painting holds the graph's own lock.
template <class V>
class NuAreasGraphT : public NuGraphWithRangesBase<0, 1, 0, 1> {
public:
    struct Item {
        // Visible when either of the two low bits is set.
        uint8_t enabled = 1;
        NuString name;
        // Values in the graph's value kind; Min and Max are placed through
        // the kind's normalised position.
        double minimum = 0.0;
        double maximum = 0.0;
        NuColor color{0, 0, 0, 255};
        int32_t row = 0;
        int32_t height = 1;
        // Where the last paint put it.
        int32_t paintedRow = 0;
    };

    NuAreasGraphT();
    ~NuAreasGraphT() override;

    // Throws NuException "Could not acquire mutex." when the lock fails.
    void Paint(NuGraphEditor& editor, NuDrawer& drawer) override;

    NuLock& GetItemLock() noexcept { return lock_; }
    std::vector<Item>& GetItems() noexcept { return items_; }
    // Places a value of the item kind on the axis, 0..1.
    double NormalisedPosition(double value) const;

    int32_t RowHeight = 20;
    uint8_t FromTop = 0;
    uint8_t InvertRows = 0;
    uint8_t MaximizeRows = 0;
    double Alpha = 0.5;

private:
    std::vector<Item> items_;
    NuLock lock_;
};

template <>
double NuAreasGraphT<NuValueFrequencyLog>::NormalisedPosition(double value) const;
extern template class NuAreasGraphT<NuValueFrequencyLog>;
