/*
 * Generates analysis windows in the array a NuSignalWindow owns and records their sum and sum of
 * squares. NuCreateSignalWindow stores type and length, sizes the array, has Fill write the shape,
 * optionally rewrites the first half and totals last. Kaiser is the one shape that also reads a
 * setting from the window, so kaiserAttenuation has to be set before the call.
 */
#include "audio/signal_window.h"

#include <cmath>

#include "audio/vector_kernels.h"
#include "core/exception.h"
#include "core/processor_features.h"
#include "primitives/dispatch/catalogue.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

template <typename Shape>
void FillShape(float* w, int32_t n, Shape shape) {
    // These shapes divide by n - 1; a single sample is taken as 1.
    if (n == 1) {
        w[0] = 1.0f;
        return;
    }
    const double last = static_cast<double>(n - 1);
    for (int32_t i = 0; i < n; ++i)
        w[i] = static_cast<float>(shape(static_cast<double>(i), last));
}

void FillKaiser(float* w, int32_t n, double attenuation) {
    const double beta = NuKaiserBeta(attenuation);
    const double scale = 1.0 / NuBesselI0(beta);
    // The centre is n / 2, not (n - 1) / 2: for n = 8, sample 4 is 1, while sample 0, where the
    // root is 0, is 1 / I0(beta).
    const double centre = n / 2.0;
    const double nn = static_cast<double>(n) * n;
    for (int32_t i = 0; i < n; ++i) {
        const double d = i - centre;
        w[i] = static_cast<float>(NuBesselI0(beta * std::sqrt(1.0 - 4.0 * d * d / nn)) * scale);
    }
}

void Fill(NuSignalWindow& window, float* w, int32_t n, int32_t type) {
    switch (type) {
        case kNuSignalWindowRectangular:
            NuVectorSet(1.0f, w, n);
            break;
        case kNuSignalWindowHamming:
            FillShape(w, n, [](double i, double last) { return 0.53836 - 0.46164 * std::cos(2.0 * kPi * i / last); });
            break;
        case kNuSignalWindowHann:
            NuVectorSet(1.0f, w, n);
            NuWindowHann(w, n);
            break;
        case kNuSignalWindowBlackman:
            NuVectorSet(1.0f, w, n);
            NuWindowBlackman(w, n);
            break;
        case kNuSignalWindowCosine:
            FillShape(w, n, [](double i, double last) { return std::sin(kPi * i / last); });
            break;
        case kNuSignalWindowLanczos:
            FillShape(w, n, [](double i, double last) {
                const double x = 2.0 * i / last - 1.0;
                // The middle of an odd length gives x = 0 (n = 5, i = 2), where the quotient would
                // be 0 / 0.
                return std::fabs(x) < 1e-50 ? 1.0 : std::sin(x) / x;
            });
            break;
        case kNuSignalWindowBartlett:
            NuVectorSet(1.0f, w, n);
            NuWindowBartlett(w, n);
            break;
        case kNuSignalWindowGauss:
            FillShape(w, n, [](double i, double last) {
                const double c = last / 2.0;
                // The ends lie 2.5 deviations out: i = 0 gives x = -2.5 and exp(-3.125), about
                // 0.044.
                const double x = (i - c) / (0.4 * c);
                return std::exp(-0.5 * x * x);
            });
            break;
        case kNuSignalWindowKaiser:
            FillKaiser(w, n, window.kaiserAttenuation);
            break;
        default:
            break;
    }
}

}  // namespace

double NuBesselI0(double x) noexcept {
    const double h = x / 2.0;
    double term = 1.0;
    double sum = 1.0;
    // Term k is the square of h^k / k!, built from the previous one. The default 170 dB gives x =
    // 17.78 at most, which meets the tolerance at k = 24, just inside the cap.
    for (int k = 1; k <= 25; ++k) {
        term *= h / k;
        const double square = term * term;
        sum += square;
        if (square < 1e-8 * sum)
            break;
    }
    return sum;
}

double NuKaiserBeta(double attenuation) noexcept {
    // A beta of 0 makes each Kaiser sample I0(0) = 1, a rectangular window.
    return attenuation >= 20.0 ? (attenuation - 8.7) * 0.1102 : 0.0;
}

void NuCreateSignalWindow(NuSignalWindow& window, int32_t n, int32_t type, bool complementary) {
    window.sum = 0.0f;
    window.type = type;
    window.length = n;
    if (n > window.samples.GetSize())
        window.samples.Grow(n);
    else
        window.samples.SetSize(n);
    if (type < 0 || type >= kNuSignalWindowTypeCount)
        throw NuException(NuTranslate(NuString("Unknown signal window type.")), kNuErrorGeneral);
    if (n <= 0) {
        window.sumOfSquares = 0.0f;
        return;
    }
    float* w = window.samples.GetData();
    Fill(window, w, n, type);
    if (complementary) {
        const int32_t half = n / 2;
        // Only samples from half upwards are read and only those below it written, so the order is
        // harmless. For n = 5, samples 0 and 1 come from 2 and 3, and sample 4 stays as it was.
        for (int32_t i = 0; i < half; ++i)
            w[i] = 1.0f - w[i + half];
    }
    // Totals are taken after the complement step so that they describe the final samples.
    window.sum = NuKernelSum(w, n);
    float squares = 0.0f;
    NuVectorDotProduct(w, w, n, &squares);
    window.sumOfSquares = squares;
}
