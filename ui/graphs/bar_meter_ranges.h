#pragma once

#include <cstdint>

#include "core/color.h"
#include "ui/graphics/geometry.h"

class NuDrawer;

// The stretches of a bar meter and the drawing of its cells. The meter
// control holds these under its own names (NuBarMeter::Range and so on).
class NuBarMeterRanges {
public:
    // What painting needs of the meter.
    struct Geometry {
        double minimum = 0.0;
        double maximum = 1.0;
        // Pixels per drawn cell.
        int32_t cellSize = 2;
        NuRect content{0, 0, -1, -1};
    };

    class Range {
    public:
        virtual ~Range() = default;
        virtual void Paint(const Geometry& meter, NuDrawer& drawer) = 0;
        virtual void Update() = 0;
        bool IsEnabled() const noexcept { return enabled_ != 0; }
        void SetEnabled(bool on) noexcept { enabled_ = on ? 1 : 0; }

    protected:
        uint8_t enabled_ = 1;
    };

    // From and to, each read before a paint from a source the owner may
    // point at a variable of its own.
    class RangeBase : public Range {
    public:
        RangeBase() = default;
        RangeBase(const RangeBase&) = delete;
        RangeBase& operator=(const RangeBase&) = delete;

        void Update() override {
            from_ = *fromSource_;
            to_ = *toSource_;
        }
        double GetFrom() const noexcept { return from_; }
        double GetTo() const noexcept { return to_; }
        // The own storage, used while no outside source is bound.
        void SetFrom(double value) noexcept { ownFrom_ = value; }
        void SetTo(double value) noexcept { ownTo_ = value; }
        double GetOwnFrom() const noexcept { return ownFrom_; }
        double GetOwnTo() const noexcept { return ownTo_; }
        // Null returns to the own storage.
        void BindFrom(const double* source) noexcept {
            fromSource_ = source != nullptr ? source : &ownFrom_;
            fromIsOwn_ = source == nullptr;
        }
        void BindTo(const double* source) noexcept {
            toSource_ = source != nullptr ? source : &ownTo_;
            toIsOwn_ = source == nullptr;
        }

    protected:
        double from_ = 0.0;
        double to_ = 0.0;
        double ownFrom_ = 0.0;
        const double* fromSource_ = &ownFrom_;
        uint8_t fromIsOwn_ = 1;
        double ownTo_ = 0.0;
        const double* toSource_ = &ownTo_;
        uint8_t toIsOwn_ = 1;
    };

    class RangeColor : public RangeBase {
    public:
        explicit RangeColor(int32_t colorIndex = 1) : colorIndex_(colorIndex) {}
        void Paint(const Geometry& meter, NuDrawer& drawer) override;
        // An alpha of 0 uses the style colour of the index.
        void SetOwnColor(const NuColor& color) noexcept { ownColor_ = color; }
        void SetColorIndex(int32_t index) noexcept { colorIndex_ = index; }

    private:
        int32_t colorIndex_;
        NuColor ownColor_{0, 0, 0, 0};
    };

    class Range2Colors : public RangeBase {
    public:
        void Paint(const Geometry& meter, NuDrawer& drawer) override;
        void SetSplit(double split) noexcept { split_ = split; }
        double GetSplit() const noexcept { return split_; }
        void SetColorIndices(int32_t first, int32_t second) noexcept {
            firstIndex_ = first;
            secondIndex_ = second;
        }
        void SetOwnColors(const NuColor& first, const NuColor& second) noexcept {
            firstOwn_ = first;
            secondOwn_ = second;
        }

    private:
        int32_t firstIndex_ = 1;
        int32_t secondIndex_ = 5;
        NuColor firstOwn_{0, 0, 0, 0};
        NuColor secondOwn_{0, 0, 0, 0};
        double split_ = 0.5;
    };

    // The cells from .. to of the meter in the colour.
    static void DrawBar(const Geometry& meter, NuDrawer& drawer, double from, double to, const NuColor& color);
    // The background, then every enabled range updated, then painted.
    static void PaintContent(const Geometry& meter, NuDrawer& drawer, Range* const* ranges, int32_t count);
    // The lighter or darker partner of a colour the cells shade towards.
    static NuColor Highlight(const NuColor& color) noexcept;
};
