#pragma once

#include <cstdint>

#include "core/list.h"

class NuEnvelope;

// Turns an envelope into values: Build makes one item per piece of the
// curve (in ascending x, each covering the range from the end of the item
// before it up to its own end), and rendering walks the items with a cursor
// kept between calls, so successive blocks and rising single lookups cost no
// search. No lock: the owner keeps the computer consistent with its envelope.
//
// Compute, ComputeBlock and GetValue only move the cursor forward; a caller
// that reads at a lower x than before calls Rewind first.
class NuEnvelopeComputer {
public:
    // The end of the last item: the walk always stops there.
    static constexpr double kLastEnd = 1.7e308;

    // A piece of the curve: its end x and how it gives values.
    class Item {
    public:
        explicit Item(double end) noexcept : end_(end) {}
        virtual ~Item();

        // A new copy of the item (the base gives none).
        virtual Item* Clone() const;
        // Writes the values at x, x + step, x + 2 step ... (x advanced by
        // adding the step); the base writes nothing.
        virtual void RenderFloat(float* output, double x, double step, int32_t count) const;
        virtual void RenderDouble(double* output, double x, double step, int32_t count) const;
        virtual double GetValue(double x) const;
        // Slopes by differences over 1e-10 unless the item knows better.
        virtual double GetLeftSlope(double x) const;
        virtual double GetRightSlope(double x) const;

        double GetEnd() const noexcept { return end_; }
        void SetEnd(double end) noexcept { end_ = end; }

    protected:
        Item(const Item&) = default;
        Item& operator=(const Item&) = default;

    private:
        double end_;
    };

    // The item classes (audio/envelope/envelope_items.h).
    class ItemConstant;
    class ItemLinear;
    class ItemQuadratic;
    class ItemFourthOrder;
    class ItemExponencial;
    class ItemBezier;
    class ItemDouble;
    class ItemCubic;
    class ItemStairs;
    class ItemPulses;
    class ItemSaw;
    class ItemTriangles;
    class ItemSines;
    // The same values, rendered through the second-form evaluators.
    class ItemQuadraticSSE;
    class ItemFourthOrderSSE;
    class ItemBezierSSE;
    class ItemCubicSSE;

    // A computer without items renders 0 until it is built.
    NuEnvelopeComputer() noexcept = default;
    // Deep copies through Item::Clone.
    NuEnvelopeComputer(const NuEnvelopeComputer& other);
    NuEnvelopeComputer& operator=(const NuEnvelopeComputer& other);
    NuEnvelopeComputer(NuEnvelopeComputer&& other) noexcept = default;
    NuEnvelopeComputer& operator=(NuEnvelopeComputer&& other) noexcept = default;
    ~NuEnvelopeComputer();

    // Rebuilds the items from the envelope's points and range; the vectorised
    // items when the processor reports SSE2. Throws NuException "Invalid
    // control point type." for a segment type outside 0..11, leaving the
    // computer as it was.
    void Build(const NuEnvelope& envelope);
    // count values at x, x + step, ... into floats, piece by piece.
    void Compute(float* output, double x, double step, int32_t count);
    // The same into doubles; x is not moved onto a piece's end when a piece
    // is crossed, and the piece lengths come from (end - x) * (1 / step).
    void ComputeBlock(double* output, double x, double step, int32_t count);
    // One value at x (the cursor moves forward while x has reached the
    // current item's end).
    double GetValue(double x);
    // For x below the last x, moves the cursor back while the item before it
    // ends after x; x becomes the last x.
    void Rewind(double x) noexcept;

    int32_t GetItemCount() const noexcept { return items_.GetCount(); }
    // The item at index; null outside 0..count-1.
    const Item* GetItem(int32_t index) const noexcept {
        return index >= 0 && index < items_.GetCount() ? items_[index] : nullptr;
    }
    int32_t GetCurrentItem() const noexcept { return current_; }
    double GetLastX() const noexcept { return lastX_; }

private:
    // Moves the cursor forward while x has reached the current item's end.
    void Advance(double x) noexcept;

    NuList<Item, 2> items_;
    double lastX_ = 0.0;
    int32_t current_ = 0;
};
