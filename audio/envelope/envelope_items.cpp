/*
 * Implements the curve pieces that the envelope computer chains together. Constructors turn the
 * two end points and the curvature into ready coefficients, so that rendering and single lookups
 * work from the absolute x without knowing the segment any more. Polynomial pieces hand whole runs
 * to evaluator functions, stepped shapes write runs of equal values, and the remaining shapes call
 * their own GetValue for each sample. The constructors divide by the segment's width, so x1 must
 * differ from x0; Build makes shaped pieces only for widths above 1e-8. After construction the
 * pieces' own methods here change nothing, so rendering keeps no state in them.
 */
#include "audio/envelope/envelope_items.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Sample by sample, x advanced by adding the step.
template <typename Out, typename Value>
inline void RenderEach(Out* output, double x, double step, int32_t count, const Value& value) noexcept {
    // The running x matches how the computer's callers see the block: each sample carries the
    // rounding of the additions before it, so it can differ in the last digits from x + i * step.
    // A count of 0 or less writes nothing.
    for (int32_t i = 0; i < count; ++i) {
        output[i] = static_cast<Out>(value(x));
        x += step;
    }
}

// The endpoints of the repeating shapes: A to B, reversed for a negative c.
inline void SawEnds(double y0, double y1, double curvature, double& a, double& b) noexcept {
    if (curvature >= -1e-50) {
        a = y0;
        b = y1;
    } else {
        a = y1;
        b = y0;
    }
}

// The samples of a constant run from x up to (not including) edge: at
// least one, at most count.
inline int32_t RunLength(double x, double edge, double step, int32_t count) noexcept {
    // With x = 0, edge 0.5 and step 0.2 this is ceil(2.5) = 3, the samples at 0, 0.2 and 0.4.
    const double samples = std::ceil((edge - x) / step);
    // The negated test also catches NaN, which comes from 0 / 0 when x is on the edge and the step
    // is 0. Returning at least 1 guarantees that the loops in the stairs and pulses renderers move
    // on.
    if (!(samples >= 1.0))
        return 1;
    return samples < static_cast<double>(count) ? static_cast<int32_t>(samples) : count;
}

}  // namespace

// --- Base -------------------------------------------------------------------

NuEnvelopeComputer::Item::~Item() = default;

// A piece class used in a computer has to override this: the computer's copy constructor appends
// the result as it is, and a null entry would later be called through.
NuEnvelopeComputer::Item* NuEnvelopeComputer::Item::Clone() const { return nullptr; }

void NuEnvelopeComputer::Item::RenderFloat(float*, double, double, int32_t) const {}

void NuEnvelopeComputer::Item::RenderDouble(double*, double, double, int32_t) const {}

double NuEnvelopeComputer::Item::GetValue(double) const { return 0.0; }

// The difference looks back from x, and GetRightSlope looks ahead. Build asks the piece before a
// corner for the left slope and the piece after it for the right one, so both samples stay on the
// side that piece covers.
double NuEnvelopeComputer::Item::GetLeftSlope(double x) const { return (GetValue(x) - GetValue(x - 1e-10)) * 1e10; }

double NuEnvelopeComputer::Item::GetRightSlope(double x) const { return (GetValue(x + 1e-10) - GetValue(x)) * 1e10; }

// --- Constant ---------------------------------------------------------------

NuEnvelopeComputer::Item* NuEnvelopeComputer::ItemConstant::Clone() const { return new ItemConstant(*this); }

void NuEnvelopeComputer::ItemConstant::RenderFloat(float* output, double, double, int32_t count) const {
    // A negative count would put the end before the start of the range, so it is raised to 0.
    std::fill(output, output + std::max(count, 0), static_cast<float>(value_));
}

void NuEnvelopeComputer::ItemConstant::RenderDouble(double* output, double, double, int32_t count) const {
    std::fill(output, output + std::max(count, 0), value_);
}

double NuEnvelopeComputer::ItemConstant::GetValue(double) const { return value_; }
double NuEnvelopeComputer::ItemConstant::GetLeftSlope(double) const { return 0.0; }
double NuEnvelopeComputer::ItemConstant::GetRightSlope(double) const { return 0.0; }

// --- Linear -----------------------------------------------------------------

NuEnvelopeComputer::ItemLinear::ItemLinear(double end, double x0, double y0, double x1, double y1) noexcept
    : Item(end), slope_((y1 - y0) / (x1 - x0)), intercept_(y0 - slope_ * x0) {}

NuEnvelopeComputer::Item* NuEnvelopeComputer::ItemLinear::Clone() const { return new ItemLinear(*this); }

template <typename Out>
static void RenderLine(Out* output, double value, double increment, int32_t count) noexcept {
    // One addition per sample replaces the product: slope 2, intercept 1, x = 0 and step 0.25 give
    // 1, 1.5, 2. The sum stays in double and is narrowed only on output, so float blocks do not
    // gather float rounding errors.
    for (int32_t i = 0; i < count; ++i) {
        output[i] = static_cast<Out>(value);
        value += increment;
    }
}

void NuEnvelopeComputer::ItemLinear::RenderFloat(float* output, double x, double step, int32_t count) const {
    RenderLine(output, slope_ * x + intercept_, slope_ * step, count);
}

void NuEnvelopeComputer::ItemLinear::RenderDouble(double* output, double x, double step, int32_t count) const {
    RenderLine(output, slope_ * x + intercept_, slope_ * step, count);
}

double NuEnvelopeComputer::ItemLinear::GetValue(double x) const { return slope_ * x + intercept_; }
double NuEnvelopeComputer::ItemLinear::GetLeftSlope(double) const { return slope_; }
double NuEnvelopeComputer::ItemLinear::GetRightSlope(double) const { return slope_; }

// --- Quadratic --------------------------------------------------------------

NuEnvelopeComputer::ItemQuadratic::ItemQuadratic(double end, double x0, double y0, double x1, double y1,
                                                 double curvature) noexcept
    : Item(end) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    // The start slope is the mean slope times 1 - c, and the end slope works out as the mean slope
    // times 1 + c. From (0, 0) to (1, 1) with c = 0.5, s0 and a are both 0.5, and the value at 0.5
    // is 0.125 + 0.25 = 0.375. For c within -1..1 the curve does not turn back in y.
    const double s0 = (dy / dx) * (1.0 - curvature);
    const double a = (dy - dx * s0) / (dx * dx);
    // a (x - x0)^2 + s0 (x - x0) + y0 by powers of x.
    q_.a = a;
    // Expanding around x = 0 lets the evaluators take x unshifted. For the segment from (1, 0) to
    // (2, 1) with c = 0.5 the coefficients are 0.5, -0.5 and 0, which give 0 at x = 1 and 1 at x =
    // 2.
    q_.b = s0 - 2.0 * a * x0;
    q_.c = a * x0 * x0 - s0 * x0 + y0;
}

NuEnvelopeComputer::Item* NuEnvelopeComputer::ItemQuadratic::Clone() const { return new ItemQuadratic(*this); }

void NuEnvelopeComputer::ItemQuadratic::RenderFloat(float* output, double x, double step, int32_t count) const {
    NuEvaluateQuadratic(q_, output, x, step, count);
}

void NuEnvelopeComputer::ItemQuadratic::RenderDouble(double* output, double x, double step, int32_t count) const {
    NuEvaluateQuadratic(q_, output, x, step, count);
}

double NuEnvelopeComputer::ItemQuadratic::GetValue(double x) const { return NuQuadraticValue(q_, x); }
double NuEnvelopeComputer::ItemQuadratic::GetLeftSlope(double x) const { return 2.0 * q_.a * x + q_.b; }
double NuEnvelopeComputer::ItemQuadratic::GetRightSlope(double x) const { return 2.0 * q_.a * x + q_.b; }

// Overridden again so that a copied computer keeps pieces that render through the SSE2 evaluators.
NuEnvelopeComputer::Item* NuEnvelopeComputer::ItemQuadraticSSE::Clone() const { return new ItemQuadraticSSE(*this); }

void NuEnvelopeComputer::ItemQuadraticSSE::RenderFloat(float* output, double x, double step, int32_t count) const {
    NuEvaluateQuadraticSSE2(q_, output, x, step, count);
}

void NuEnvelopeComputer::ItemQuadraticSSE::RenderDouble(double* output, double x, double step, int32_t count) const {
    NuEvaluateQuadraticSSE2(q_, output, x, step, count);
}

// --- Fourth order -----------------------------------------------------------

NuQuarticCoefficients NuEnvelopeComputer::ItemFourthOrder::UnitCurve(double curvature) noexcept {
    // A curve from (0, 0) to (1, 1), with c0 as the factor of t^4 and c3 that of t. A positive
    // curvature c gives c t^4 + (1 - c) t, which sags below the diagonal; a negative one gives its
    // point reflection, which bulges above. At t = 0.5, curvature 0.5 gives 0.28125 and -0.5 gives
    // 0.71875, and the two add up to 1.
    NuQuarticCoefficients p;
    if (curvature > 0.0) {
        p.c0 = curvature;
        p.c3 = 1.0 - curvature;
    } else {
        // k (1 - (1 - t)^4) + (1 - k) t = -k t^4 + 4k t^3 - 6k t^2 + (1 + 3k) t
        const double k = -curvature;
        p.c0 = -k;
        p.c1 = 4.0 * k;
        p.c2 = -6.0 * k;
        p.c3 = 1.0 + 3.0 * k;
    }
    return p;
}

NuEnvelopeComputer::ItemFourthOrder::ItemFourthOrder(double end, double x0, double y0, double x1, double y1,
                                                     double curvature) noexcept
    : Item(end), q_(UnitCurve(curvature)) {
    // The member initialiser has filled q_ with the unit curve; this maps it in place onto the
    // segment, and from here on the coefficients take the absolute x.
    NuQuarticSegment::SetUp(q_, x0, y0, x1, y1);
}

NuEnvelopeComputer::Item* NuEnvelopeComputer::ItemFourthOrder::Clone() const { return new ItemFourthOrder(*this); }

void NuEnvelopeComputer::ItemFourthOrder::RenderFloat(float* output, double x, double step, int32_t count) const {
    NuEvaluateQuartic(q_, output, x, step, count);
}

void NuEnvelopeComputer::ItemFourthOrder::RenderDouble(double* output, double x, double step, int32_t count) const {
    NuEvaluateQuartic(q_, output, x, step, count);
}

double NuEnvelopeComputer::ItemFourthOrder::GetValue(double x) const { return NuQuarticValue(q_, x); }

double NuEnvelopeComputer::ItemFourthOrder::GetLeftSlope(double x) const {
    // The derivative 4 c0 x^3 + 3 c1 x^2 + 2 c2 x + c3 in nested form. The polynomial is smooth,
    // so the right slope can use it too.
    return ((4.0 * q_.c0 * x + 3.0 * q_.c1) * x + 2.0 * q_.c2) * x + q_.c3;
}

double NuEnvelopeComputer::ItemFourthOrder::GetRightSlope(double x) const { return GetLeftSlope(x); }

NuEnvelopeComputer::Item* NuEnvelopeComputer::ItemFourthOrderSSE::Clone() const {
    return new ItemFourthOrderSSE(*this);
}

void NuEnvelopeComputer::ItemFourthOrderSSE::RenderFloat(float* output, double x, double step, int32_t count) const {
    NuEvaluateQuarticSSE2(q_, output, x, step, count);
}

void NuEnvelopeComputer::ItemFourthOrderSSE::RenderDouble(double* output, double x, double step,
                                                          int32_t count) const {
    NuEvaluateQuarticSSE2(q_, output, x, step, count);
}

// --- Power curve ------------------------------------------------------------

NuEnvelopeComputer::ItemExponencial::ItemExponencial(double end, double x0, double y0, double x1, double y1,
                                                     double curvature) noexcept
    : Item(end),
      x0_(x0),
      y0_(y0),
      dy_(y1 - y0),
      inverseDx_(1.0 / (x1 - x0)),
      exponent_(std::exp(3.0 * curvature)),
      inverseExponent_(1.0 / exponent_) {}

NuEnvelopeComputer::Item* NuEnvelopeComputer::ItemExponencial::Clone() const { return new ItemExponencial(*this); }

double NuEnvelopeComputer::ItemExponencial::GetValue(double x) const {
    // (x before the piece counts as its start: no power of a negative base)
    const double t = std::max(0.0, (x - x0_) * inverseDx_);
    // With e = exp(3c) the unit curve is 1 - (1 - t^e)^(1/e). Curvature 0 gives e = 1 and the
    // straight line; e = 2 gives 1 - sqrt(0.75), about 0.134, at t = 0.5. Past the end 1 - t^e
    // turns negative, and the inner limit of 0 then holds the value at the end height instead of
    // raising a negative base to a fraction.
    return y0_ + dy_ * (1.0 - std::pow(std::max(0.0, 1.0 - std::pow(t, exponent_)), inverseExponent_));
}

void NuEnvelopeComputer::ItemExponencial::RenderFloat(float* output, double x, double step, int32_t count) const {
    // The qualified name bypasses virtual dispatch, so the call for every sample is a direct one.
    RenderEach(output, x, step, count, [this](double u) { return ItemExponencial::GetValue(u); });
}

void NuEnvelopeComputer::ItemExponencial::RenderDouble(double* output, double x, double step, int32_t count) const {
    RenderEach(output, x, step, count, [this](double u) { return ItemExponencial::GetValue(u); });
}

// --- Bezier -----------------------------------------------------------------

NuEnvelopeComputer::ItemBezier::ItemBezier(double end, double x0, double y0, double cx, double cy, double x1,
                                           double y1) noexcept
    : Item(end) {
    NuQuadraticBezierSegment::SetUp(segment_, x0, y0, cx, cy, x1, y1);
}

NuEnvelopeComputer::Item* NuEnvelopeComputer::ItemBezier::Clone() const { return new ItemBezier(*this); }

void NuEnvelopeComputer::ItemBezier::RenderFloat(float* output, double x, double step, int32_t count) const {
    NuEvaluateQuadraticBezier(segment_, output, x, step, count);
}

void NuEnvelopeComputer::ItemBezier::RenderDouble(double* output, double x, double step, int32_t count) const {
    NuEvaluateQuadraticBezier(segment_, output, x, step, count);
}

double NuEnvelopeComputer::ItemBezier::GetValue(double x) const { return segment_.ValueAt(x); }

NuEnvelopeComputer::Item* NuEnvelopeComputer::ItemBezierSSE::Clone() const { return new ItemBezierSSE(*this); }

// The second Bezier form always takes the square root, so a segment whose x
// runs linearly goes through the quadratic form with its polynomial in x.
void NuEnvelopeComputer::ItemBezierSSE::RenderFloat(float* output, double x, double step, int32_t count) const {
    // With the control point halfway between the ends in x, x(t) has no square term, so there is
    // no quadratic to solve for t and y is a plain polynomial in x. RenderDouble has to make the
    // same choice.
    if (segment_.linear != 0) {
        const NuQuadraticCoefficients q{segment_.a, segment_.b, segment_.c};
        NuEvaluateQuadraticSSE2(q, output, x, step, count);
    } else {
        NuEvaluateQuadraticBezierSSE2(segment_, output, x, step, count);
    }
}

void NuEnvelopeComputer::ItemBezierSSE::RenderDouble(double* output, double x, double step, int32_t count) const {
    if (segment_.linear != 0) {
        const NuQuadraticCoefficients q{segment_.a, segment_.b, segment_.c};
        NuEvaluateQuadraticSSE2(q, output, x, step, count);
    } else {
        NuEvaluateQuadraticBezierSSE2(segment_, output, x, step, count);
    }
}

// --- Double curve -----------------------------------------------------------

NuEnvelopeComputer::ItemDouble::ItemDouble(double end, double x0, double y0, double x1, double y1,
                                           double curvature) noexcept
    : Item(end),
      middleX_((x0 + x1) / 2.0),
      first_(ItemFourthOrder::UnitCurve(curvature)),
      second_(ItemFourthOrder::UnitCurve(-curvature)) {
    // The halves meet at the middle of the segment, and the opposite curvature makes the second
    // the point reflection of the first. From (0, 0) to (2, 2) with c = 0.5, the value is 0.28125
    // at x = 0.5 and 1.71875 at x = 1.5.
    const double middleY = (y0 + y1) / 2.0;
    NuQuarticSegment::SetUp(first_, x0, y0, middleX_, middleY);
    NuQuarticSegment::SetUp(second_, middleX_, middleY, x1, y1);
}

NuEnvelopeComputer::Item* NuEnvelopeComputer::ItemDouble::Clone() const { return new ItemDouble(*this); }

double NuEnvelopeComputer::ItemDouble::GetValue(double x) const {
    return x < middleX_ ? NuQuarticValue(first_, x) : NuQuarticValue(second_, x);
}

void NuEnvelopeComputer::ItemDouble::RenderFloat(float* output, double x, double step, int32_t count) const {
    RenderEach(output, x, step, count, [this](double u) { return ItemDouble::GetValue(u); });
}

void NuEnvelopeComputer::ItemDouble::RenderDouble(double* output, double x, double step, int32_t count) const {
    RenderEach(output, x, step, count, [this](double u) { return ItemDouble::GetValue(u); });
}

// --- Cubic ------------------------------------------------------------------

NuEnvelopeComputer::ItemCubic::ItemCubic(double end, double x0, double y0, double m0, double x1, double y1,
                                         double m1) noexcept
    : Item(end) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    // Fixes both end heights and both end slopes. a is worked out from b, so b comes first. From
    // (0, 0) to (1, 1) with both slopes 0, b = 3 and a = -2, and the value at 0.5 is 0.75 - 0.25 =
    // 0.5.
    const double b = (3.0 * dy - (2.0 * m0 + m1) * dx) / (dx * dx);
    const double a = (dy - b * dx * dx - dx * m0) / (dx * dx * dx);
    // a (x - x0)^3 + b (x - x0)^2 + m0 (x - x0) + y0 by powers of x.
    q_.c0 = a;
    q_.c1 = b - 3.0 * a * x0;
    q_.c2 = 3.0 * a * x0 * x0 - 2.0 * b * x0 + m0;
    q_.c3 = -a * x0 * x0 * x0 + b * x0 * x0 - m0 * x0 + y0;
}

NuEnvelopeComputer::Item* NuEnvelopeComputer::ItemCubic::Clone() const { return new ItemCubic(*this); }

void NuEnvelopeComputer::ItemCubic::RenderFloat(float* output, double x, double step, int32_t count) const {
    NuEvaluateCubic(q_, output, x, step, count);
}

void NuEnvelopeComputer::ItemCubic::RenderDouble(double* output, double x, double step, int32_t count) const {
    NuEvaluateCubic(q_, output, x, step, count);
}

double NuEnvelopeComputer::ItemCubic::GetValue(double x) const { return NuCubicValue(q_, x); }

double NuEnvelopeComputer::ItemCubic::GetLeftSlope(double x) const {
    // At the ends this returns the slopes m0 and m1 given to the constructor, up to rounding.
    // Build depends on that when a kTypeSmooth1 segment follows another cubic.
    return (3.0 * q_.c0 * x + 2.0 * q_.c1) * x + q_.c2;
}

double NuEnvelopeComputer::ItemCubic::GetRightSlope(double x) const { return GetLeftSlope(x); }

NuEnvelopeComputer::Item* NuEnvelopeComputer::ItemCubicSSE::Clone() const { return new ItemCubicSSE(*this); }

void NuEnvelopeComputer::ItemCubicSSE::RenderFloat(float* output, double x, double step, int32_t count) const {
    NuEvaluateCubicSSE2(q_, output, x, step, count);
}

void NuEnvelopeComputer::ItemCubicSSE::RenderDouble(double* output, double x, double step, int32_t count) const {
    NuEvaluateCubicSSE2(q_, output, x, step, count);
}

// --- Stairs -----------------------------------------------------------------

NuEnvelopeComputer::ItemStairs::ItemStairs(double end, double x0, double y0, double x1, double y1,
                                           int32_t count) noexcept
    : Item(end), x0_(x0), y0_(y0), width_((x1 - x0) / count), height_((y1 - y0) / count) {}

NuEnvelopeComputer::Item* NuEnvelopeComputer::ItemStairs::Clone() const { return new ItemStairs(*this); }

double NuEnvelopeComputer::ItemStairs::GetValue(double x) const {
    // Each stair is level from its left edge, so the last one lies one height short of y1: four
    // stairs from (0, 0) to (4, 8) show 0, 2, 4 and 6. trunc rather than floor keeps an x slightly
    // before the start on the first stair.
    return std::trunc((x - x0_) / width_) * height_ + y0_;
}

// The jumps are left out on purpose of the slope: a difference over 1e-10 taken across one would
// be enormous and would distort a rounded corner or a smooth neighbour.
double NuEnvelopeComputer::ItemStairs::GetLeftSlope(double) const { return 0.0; }
double NuEnvelopeComputer::ItemStairs::GetRightSlope(double) const { return 0.0; }

template <typename Out>
void NuEnvelopeComputer::ItemStairs::Render(Out* output, double x, double step, int32_t count) const noexcept {
    int32_t written = 0;
    while (written < count) {
        const double stair = std::trunc((x - x0_) / width_);
        const Out value = static_cast<Out>(stair * height_ + y0_);
        // The stair is found anew from x for every run, then its value is repeated up to the next
        // edge, which saves a division per sample.
        const int32_t run = RunLength(x, x0_ + (stair + 1.0) * width_, step, count - written);
        for (int32_t i = 0; i < run; ++i) {
            output[written++] = value;
            x += step;
        }
    }
}

void NuEnvelopeComputer::ItemStairs::RenderFloat(float* output, double x, double step, int32_t count) const {
    Render(output, x, step, count);
}

void NuEnvelopeComputer::ItemStairs::RenderDouble(double* output, double x, double step, int32_t count) const {
    Render(output, x, step, count);
}

// --- Pulses -----------------------------------------------------------------

NuEnvelopeComputer::ItemPulses::ItemPulses(double end, double x0, double y0, double x1, double y1, double curvature,
                                           int32_t count) noexcept
    : Item(end), x0_(x0), width_((x1 - x0) / (2.0 * count)) {
    // The direction is opposite to SawEnds: a positive c starts the pulses at y1, while c = 0 or
    // below starts them at y0.
    if (curvature > 1e-20) {
        a_ = y1;
        b_ = y0;
    } else {
        a_ = y0;
        b_ = y1;
    }
}

NuEnvelopeComputer::Item* NuEnvelopeComputer::ItemPulses::Clone() const { return new ItemPulses(*this); }

double NuEnvelopeComputer::ItemPulses::GetValue(double x) const {
    // A pulse is two halves, a_ then b_, so the shape ends on b_. The parity is taken in double
    // because the number of halves is twice the count, and twice 2^30 does not fit int32_t.
    return std::fmod(std::trunc((x - x0_) / width_), 2.0) == 0.0 ? a_ : b_;
}

double NuEnvelopeComputer::ItemPulses::GetLeftSlope(double) const { return 0.0; }
double NuEnvelopeComputer::ItemPulses::GetRightSlope(double) const { return 0.0; }

template <typename Out>
void NuEnvelopeComputer::ItemPulses::Render(Out* output, double x, double step, int32_t count) const noexcept {
    int32_t written = 0;
    while (written < count) {
        const double half = std::trunc((x - x0_) / width_);
        const Out value = static_cast<Out>(std::fmod(half, 2.0) == 0.0 ? a_ : b_);
        // The edge is that of the current half, so each run covers one level and the next pass
        // switches to the other.
        const int32_t run = RunLength(x, x0_ + (half + 1.0) * width_, step, count - written);
        for (int32_t i = 0; i < run; ++i) {
            output[written++] = value;
            x += step;
        }
    }
}

void NuEnvelopeComputer::ItemPulses::RenderFloat(float* output, double x, double step, int32_t count) const {
    Render(output, x, step, count);
}

void NuEnvelopeComputer::ItemPulses::RenderDouble(double* output, double x, double step, int32_t count) const {
    Render(output, x, step, count);
}

// --- Saw --------------------------------------------------------------------

NuEnvelopeComputer::ItemSaw::ItemSaw(double end, double x0, double y0, double x1, double y1, double curvature,
                                     int32_t count) noexcept
    : Item(end), x0_(x0), factor_(count / (x1 - x0)) {
    double b = 0.0;
    SawEnds(y0, y1, curvature, a_, b);
    // Signed on purpose: when b lies below a_, the same formula in GetValue ramps downwards.
    range_ = b - a_;
}

NuEnvelopeComputer::Item* NuEnvelopeComputer::ItemSaw::Clone() const { return new ItemSaw(*this); }

double NuEnvelopeComputer::ItemSaw::GetValue(double x) const {
    // The fraction restarts at 0 with every tooth, so b is approached but not reached. Two teeth
    // over 0..4 with heights 0 to 1 have factor 0.5: x = 1 gives 0.5 and x = 2 is back at 0.
    return a_ + range_ * std::fmod((x - x0_) * factor_, 1.0);
}

void NuEnvelopeComputer::ItemSaw::RenderFloat(float* output, double x, double step, int32_t count) const {
    RenderEach(output, x, step, count, [this](double u) { return ItemSaw::GetValue(u); });
}

void NuEnvelopeComputer::ItemSaw::RenderDouble(double* output, double x, double step, int32_t count) const {
    RenderEach(output, x, step, count, [this](double u) { return ItemSaw::GetValue(u); });
}

// --- Triangles --------------------------------------------------------------

NuEnvelopeComputer::ItemTriangles::ItemTriangles(double end, double x0, double y0, double x1, double y1,
                                                 double curvature, int32_t count) noexcept
    : Item(end), x0_(x0), factor_((2.0 * count - 1.0) / (x1 - x0)) {
    double b = 0.0;
    SawEnds(y0, y1, curvature, a_, b);
    range_ = b - a_;
}

NuEnvelopeComputer::Item* NuEnvelopeComputer::ItemTriangles::Clone() const { return new ItemTriangles(*this); }

double NuEnvelopeComputer::ItemTriangles::GetValue(double x) const {
    // The phase runs from 0 to 2 * count - 1, and the inner term folds each stretch of 2 into a
    // rise and a fall. The odd total makes the shape end at b: with count 2 over 0..3 it is at b
    // for x = 1, back at a_ for x = 2 and at b again for x = 3.
    return a_ + range_ * (1.0 - std::fabs(std::fmod((x - x0_) * factor_, 2.0) - 1.0));
}

void NuEnvelopeComputer::ItemTriangles::RenderFloat(float* output, double x, double step, int32_t count) const {
    RenderEach(output, x, step, count, [this](double u) { return ItemTriangles::GetValue(u); });
}

void NuEnvelopeComputer::ItemTriangles::RenderDouble(double* output, double x, double step, int32_t count) const {
    RenderEach(output, x, step, count, [this](double u) { return ItemTriangles::GetValue(u); });
}

// --- Sines ------------------------------------------------------------------

NuEnvelopeComputer::ItemSines::ItemSines(double end, double x0, double y0, double x1, double y1, double curvature,
                                         int32_t count) noexcept
    : Item(end), x0_(x0), omega_((2.0 * kPi * count - kPi) / (x1 - x0)) {
    double a = 0.0, b = 0.0;
    SawEnds(y0, y1, curvature, a, b);
    // The amplitude is negative when b lies below a, which keeps the start at a in either
    // direction.
    amplitude_ = (b - a) / 2.0;
    middle_ = a + amplitude_;
}

NuEnvelopeComputer::Item* NuEnvelopeComputer::ItemSines::Clone() const { return new ItemSines(*this); }

double NuEnvelopeComputer::ItemSines::GetValue(double x) const {
    // Shifting by a quarter period starts the sine at its lowest phase, so the first value is a.
    // The phase covers count - 1/2 periods and ends where the sine is 1, at b; a count of 1 is
    // therefore a single half wave from a to b.
    return middle_ + amplitude_ * std::sin((x - x0_) * omega_ - kPi / 2.0);
}

void NuEnvelopeComputer::ItemSines::RenderFloat(float* output, double x, double step, int32_t count) const {
    RenderEach(output, x, step, count, [this](double u) { return ItemSines::GetValue(u); });
}

void NuEnvelopeComputer::ItemSines::RenderDouble(double* output, double x, double step, int32_t count) const {
    RenderEach(output, x, step, count, [this](double u) { return ItemSines::GetValue(u); });
}
