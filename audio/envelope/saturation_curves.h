#pragma once

// The record of a soft saturation: an amount, two doubles the set-up keeps
// for itself, the drive k, the output gain g and the curve function.
struct NuSaturationCurve {
    using Function = double (*)(const NuSaturationCurve& curve, double x);

    double amount = 0.0;
    double reserved1 = 0.0;
    double reserved2 = 0.0;
    double drive = 1.0;
    double gain = 1.0;
    Function curve = nullptr;
};

// With u = k x: (u - 0.15 u^2 - 0.15 u^3) g.
double NuSaturationCubic(const NuSaturationCurve& curve, double x) noexcept;
// (1 - (k x - 1)^2) g.
double NuSaturationParabola(const NuSaturationCurve& curve, double x) noexcept;
// x / ((k x)^2 + 1), without output gain.
double NuSaturationRational(const NuSaturationCurve& curve, double x) noexcept;
// A rational form of tanh: u (u^2 + 27) / (9 u^2 + 27) g.
double NuSaturationTanh(const NuSaturationCurve& curve, double x) noexcept;
