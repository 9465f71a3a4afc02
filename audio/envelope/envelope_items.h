#pragma once

#include <cstdint>

#include "audio/envelope/curve_evaluators.h"
#include "audio/envelope/envelope_computer.h"

// The pieces an envelope computer is built from. Each holds only numbers;
// P0 = (x0, y0) starts the piece's curve and P1 = (x1, y1) ends it. The
// polynomial items keep their curve expanded by powers of x.

class NuEnvelopeComputer::ItemConstant : public NuEnvelopeComputer::Item {
public:
    ItemConstant(double end, double value) noexcept : Item(end), value_(value) {}
    Item* Clone() const override;
    void RenderFloat(float* output, double x, double step, int32_t count) const override;
    void RenderDouble(double* output, double x, double step, int32_t count) const override;
    double GetValue(double x) const override;
    double GetLeftSlope(double x) const override;
    double GetRightSlope(double x) const override;

private:
    double value_;
};

class NuEnvelopeComputer::ItemLinear : public NuEnvelopeComputer::Item {
public:
    ItemLinear(double end, double x0, double y0, double x1, double y1) noexcept;
    Item* Clone() const override;
    // Starts at slope x + intercept and adds slope step per sample.
    void RenderFloat(float* output, double x, double step, int32_t count) const override;
    void RenderDouble(double* output, double x, double step, int32_t count) const override;
    double GetValue(double x) const override;
    double GetLeftSlope(double x) const override;
    double GetRightSlope(double x) const override;

private:
    double slope_;
    double intercept_;
};

// Type 0: a parabola leaving P0 with (dy / dx) (1 - c).
class NuEnvelopeComputer::ItemQuadratic : public NuEnvelopeComputer::Item {
public:
    ItemQuadratic(double end, double x0, double y0, double x1, double y1, double curvature) noexcept;
    Item* Clone() const override;
    void RenderFloat(float* output, double x, double step, int32_t count) const override;
    void RenderDouble(double* output, double x, double step, int32_t count) const override;
    double GetValue(double x) const override;
    double GetLeftSlope(double x) const override;
    double GetRightSlope(double x) const override;
    const NuQuadraticCoefficients& GetCoefficients() const noexcept { return q_; }

protected:
    NuQuadraticCoefficients q_;
};

class NuEnvelopeComputer::ItemQuadraticSSE : public NuEnvelopeComputer::ItemQuadratic {
public:
    using ItemQuadratic::ItemQuadratic;
    Item* Clone() const override;
    void RenderFloat(float* output, double x, double step, int32_t count) const override;
    void RenderDouble(double* output, double x, double step, int32_t count) const override;
};

// Type 1: y0 + dy p(t), p(t) = c t^4 + (1 - c) t for c > 0, else
// k (1 - (1 - t)^4) + (1 - k) t with k = -c.
class NuEnvelopeComputer::ItemFourthOrder : public NuEnvelopeComputer::Item {
public:
    ItemFourthOrder(double end, double x0, double y0, double x1, double y1, double curvature) noexcept;
    Item* Clone() const override;
    void RenderFloat(float* output, double x, double step, int32_t count) const override;
    void RenderDouble(double* output, double x, double step, int32_t count) const override;
    double GetValue(double x) const override;
    double GetLeftSlope(double x) const override;
    double GetRightSlope(double x) const override;
    const NuQuarticCoefficients& GetCoefficients() const noexcept { return q_; }

    // The quartic of p on the unit interval for a curvature.
    static NuQuarticCoefficients UnitCurve(double curvature) noexcept;

protected:
    NuQuarticCoefficients q_;
};

class NuEnvelopeComputer::ItemFourthOrderSSE : public NuEnvelopeComputer::ItemFourthOrder {
public:
    using ItemFourthOrder::ItemFourthOrder;
    Item* Clone() const override;
    void RenderFloat(float* output, double x, double step, int32_t count) const override;
    void RenderDouble(double* output, double x, double step, int32_t count) const override;
};

// Type 2: y0 + dy (1 - max(0, 1 - t^e)^(1 / e)) with e = exp(3 c).
class NuEnvelopeComputer::ItemExponencial : public NuEnvelopeComputer::Item {
public:
    ItemExponencial(double end, double x0, double y0, double x1, double y1, double curvature) noexcept;
    Item* Clone() const override;
    void RenderFloat(float* output, double x, double step, int32_t count) const override;
    void RenderDouble(double* output, double x, double step, int32_t count) const override;
    double GetValue(double x) const override;

private:
    double x0_, y0_, dy_, inverseDx_, exponent_, inverseExponent_;
};

// Type 3 and the rounded corners: from P0 over the control point C to P1.
class NuEnvelopeComputer::ItemBezier : public NuEnvelopeComputer::Item {
public:
    ItemBezier(double end, double x0, double y0, double cx, double cy, double x1, double y1) noexcept;
    Item* Clone() const override;
    void RenderFloat(float* output, double x, double step, int32_t count) const override;
    void RenderDouble(double* output, double x, double step, int32_t count) const override;
    double GetValue(double x) const override;
    const NuQuadraticBezierSegment& GetSegment() const noexcept { return segment_; }

protected:
    NuQuadraticBezierSegment segment_;
};

class NuEnvelopeComputer::ItemBezierSSE : public NuEnvelopeComputer::ItemBezier {
public:
    using ItemBezier::ItemBezier;
    Item* Clone() const override;
    void RenderFloat(float* output, double x, double step, int32_t count) const override;
    void RenderDouble(double* output, double x, double step, int32_t count) const override;
};

// Type 4: the fourth-order curve with c from P0 to the middle point, the one
// with -c from there to P1.
class NuEnvelopeComputer::ItemDouble : public NuEnvelopeComputer::Item {
public:
    ItemDouble(double end, double x0, double y0, double x1, double y1, double curvature) noexcept;
    Item* Clone() const override;
    void RenderFloat(float* output, double x, double step, int32_t count) const override;
    void RenderDouble(double* output, double x, double step, int32_t count) const override;
    double GetValue(double x) const override;

private:
    double middleX_;
    NuQuarticCoefficients first_;
    NuQuarticCoefficients second_;
};

// Types 5 and 6 and the rounded corners: the cubic through P0 with slope m0
// and P1 with slope m1.
class NuEnvelopeComputer::ItemCubic : public NuEnvelopeComputer::Item {
public:
    ItemCubic(double end, double x0, double y0, double m0, double x1, double y1, double m1) noexcept;
    Item* Clone() const override;
    void RenderFloat(float* output, double x, double step, int32_t count) const override;
    void RenderDouble(double* output, double x, double step, int32_t count) const override;
    double GetValue(double x) const override;
    double GetLeftSlope(double x) const override;
    double GetRightSlope(double x) const override;
    const NuCubicCoefficients& GetCoefficients() const noexcept { return q_; }

protected:
    NuCubicCoefficients q_;
};

class NuEnvelopeComputer::ItemCubicSSE : public NuEnvelopeComputer::ItemCubic {
public:
    using ItemCubic::ItemCubic;
    Item* Clone() const override;
    void RenderFloat(float* output, double x, double step, int32_t count) const override;
    void RenderDouble(double* output, double x, double step, int32_t count) const override;
};

// Type 7: count steps of dx / count, each dy / count higher.
class NuEnvelopeComputer::ItemStairs : public NuEnvelopeComputer::Item {
public:
    ItemStairs(double end, double x0, double y0, double x1, double y1, int32_t count) noexcept;
    Item* Clone() const override;
    // Constant runs, one per stair.
    void RenderFloat(float* output, double x, double step, int32_t count) const override;
    void RenderDouble(double* output, double x, double step, int32_t count) const override;
    double GetValue(double x) const override;
    double GetLeftSlope(double x) const override;
    double GetRightSlope(double x) const override;

private:
    template <typename Out>
    void Render(Out* output, double x, double step, int32_t count) const noexcept;

    double x0_, y0_, width_, height_;
};

// Type 8: 2n half periods alternating between A and B.
class NuEnvelopeComputer::ItemPulses : public NuEnvelopeComputer::Item {
public:
    ItemPulses(double end, double x0, double y0, double x1, double y1, double curvature, int32_t count) noexcept;
    Item* Clone() const override;
    // Constant runs, one per half period.
    void RenderFloat(float* output, double x, double step, int32_t count) const override;
    void RenderDouble(double* output, double x, double step, int32_t count) const override;
    double GetValue(double x) const override;
    double GetLeftSlope(double x) const override;
    double GetRightSlope(double x) const override;

private:
    template <typename Out>
    void Render(Out* output, double x, double step, int32_t count) const noexcept;

    double x0_, width_, a_, b_;
};

// Type 9: n saw teeth from A to B.
class NuEnvelopeComputer::ItemSaw : public NuEnvelopeComputer::Item {
public:
    ItemSaw(double end, double x0, double y0, double x1, double y1, double curvature, int32_t count) noexcept;
    Item* Clone() const override;
    void RenderFloat(float* output, double x, double step, int32_t count) const override;
    void RenderDouble(double* output, double x, double step, int32_t count) const override;
    double GetValue(double x) const override;

private:
    double x0_, factor_, a_, range_;
};

// Type 10: starts at A and after 2n - 1 half periods ends at B.
class NuEnvelopeComputer::ItemTriangles : public NuEnvelopeComputer::Item {
public:
    ItemTriangles(double end, double x0, double y0, double x1, double y1, double curvature, int32_t count) noexcept;
    Item* Clone() const override;
    void RenderFloat(float* output, double x, double step, int32_t count) const override;
    void RenderDouble(double* output, double x, double step, int32_t count) const override;
    double GetValue(double x) const override;

private:
    double x0_, factor_, a_, range_;
};

// Type 11: starts at A and ends at B after n - 1/2 periods.
class NuEnvelopeComputer::ItemSines : public NuEnvelopeComputer::Item {
public:
    ItemSines(double end, double x0, double y0, double x1, double y1, double curvature, int32_t count) noexcept;
    Item* Clone() const override;
    void RenderFloat(float* output, double x, double step, int32_t count) const override;
    void RenderDouble(double* output, double x, double step, int32_t count) const override;
    double GetValue(double x) const override;

private:
    double x0_, omega_, middle_, amplitude_;
};
