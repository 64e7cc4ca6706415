/*
 * Measures how different two colours look and lists the hard-to-distinguish pairs among five. Each
 * colour goes from sRGB through linear light and XYZ to Lab, and ciede2000 reduces two Lab values
 * to one number. simulate returns ordinary sRGB colours, so simulated views pass through the same
 * measure as real ones. One pair list tests the colours as they are, the other tests the remaining
 * pairs once per deficiency.
 */
#include "shop/colour_difference.h"

#include <algorithm>
#include <cmath>

namespace lb::colour {

namespace {

constexpr double kPi = 3.14159265358979323846;
double rad(double deg) { return deg * kPi / 180.0; }
double deg(double r) { return r * 180.0 / kPi; }

double to_linear(double c) {
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// The clamp matters after a simulation, whose matrices can leave 0..1: pure green seen with
// protanopia gives red 1.053 and blue -0.048, which become 1 and 0.
double to_srgb(double c) {
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}
// Below about 0.00886 a straight line replaces the cube root, which is too steep near zero. At 0
// it gives 4/29, so black comes out at L = 116 * 4/29 - 16 = 0.
double lab_f(double t) {
    constexpr double d = 6.0 / 29.0;
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}
// atan2 gives -180..180 and negative angles are moved up, so -90 becomes 270. A grey has no hue
// and gets 0.
double hue_deg(double b, double a) {
    if (a == 0 && b == 0) return 0;
    double h = deg(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
}

using Matrix = std::array<std::array<double, 3>, 3>;
// Rows are output channels and columns input channels, in linear light. Each row adds up to about
// 1, so greys stay grey.
const Matrix& matrix_of(Deficiency d) {
    static const Matrix protan{
        {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
    static const Matrix deutan{
        {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
    static const Matrix tritan{
        {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};
    switch (d) {
        case Deficiency::Protanopia: return protan;
        case Deficiency::Deuteranopia: return deutan;
        case Deficiency::Tritanopia: break;
    }
    return tritan;
}

bool closer(const ClosePair& x, const ClosePair& y) { return x.difference < y.difference; }

}  // namespace

Lab to_lab(Color c) {
    const double r = to_linear(c.r), g = to_linear(c.g), b = to_linear(c.b);
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    // The divisors are the XYZ values of white, so white gives 1 for all three and ends at L = 100
    // with a and b at 0.
    const double fx = lab_f(x / 0.95047), fy = lab_f(y), fz = lab_f(z / 1.08883);
    return {float(116 * fy - 16), float(500 * (fx - fy)), float(200 * (fy - fz))};
}

float ciede2000(Lab p, Lab q) {
    const double L1 = p.L, a1 = p.a, b1 = p.b, L2 = q.L, a2 = q.a, b2 = q.b;
    const double c_mean = (std::hypot(a1, b1) + std::hypot(a2, b2)) / 2;
    const double c7 = std::pow(c_mean, 7);
    // g is near 0.5 for dull colours and falls towards 0 for vivid ones, which stretches the a
    // axis near grey. Two greys give 0 / 25^7, so there is no division by zero.
    const double g = 0.5 * (1 - std::sqrt(c7 / (c7 + std::pow(25.0, 7))));
    const double a1p = (1 + g) * a1, a2p = (1 + g) * a2;
    const double c1p = std::hypot(a1p, b1), c2p = std::hypot(a2p, b2);
    const double h1 = hue_deg(b1, a1p), h2 = hue_deg(b2, a2p);

    const double dL = L2 - L1, dC = c2p - c1p;
    double dh = 0;
    // The hue difference takes the short way round the circle: from 350 to 10 is -340, corrected
    // to 20. If either colour is grey its hue means nothing, and the difference stays 0.
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(rad(dh / 2));

    const double l_mean = (L1 + L2) / 2, cp_mean = (c1p + c2p) / 2;
    double h_mean = h1 + h2;
    if (c1p * c2p != 0) {
        // The mean hue must also respect the wrap: 350 and 10 add up to 360, so the result is (360
        // - 360) / 2 = 0, where a plain average would give 180 on the opposite side.
        if (std::fabs(h1 - h2) <= 180)
            h_mean = (h1 + h2) / 2;
        else
            h_mean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(rad(h_mean - 30)) + 0.24 * std::cos(rad(2 * h_mean)) +
                     0.32 * std::cos(rad(3 * h_mean + 6)) - 0.20 * std::cos(rad(4 * h_mean - 63));
    const double d_theta = 30 * std::exp(-std::pow((h_mean - 275) / 25, 2));
    const double cp7 = std::pow(cp_mean, 7);
    const double rc = 2 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * std::pow(l_mean - 50, 2) / std::sqrt(20 + std::pow(l_mean - 50, 2));
    const double sc = 1 + 0.045 * cp_mean, sh = 1 + 0.015 * cp_mean * t;
    const double rt = -std::sin(rad(2 * d_theta)) * rc;
    const double l = dL / sl, c = dC / sc, h = dH / sh;
    // The rt term can be negative, so the sum is held at 0 or above before the root.
    return float(std::sqrt(std::max(0.0, l * l + c * c + h * h + rt * c * h)));
}

float difference(Color x, Color y) { return ciede2000(to_lab(x), to_lab(y)); }

Color simulate(Color c, Deficiency d) {
    const Matrix& m = matrix_of(d);
    const double in[3] = {to_linear(c.r), to_linear(c.g), to_linear(c.b)};
    double out[3];
    for (size_t i = 0; i < 3; ++i) out[i] = to_srgb(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2]);
    return {float(out[0]), float(out[1]), float(out[2]), c.a};
}

// Each pair is visited once with i < j. The limit is strict, so a difference of exactly 15 is not
// listed, and the stable sort keeps index order among equal differences.
std::vector<ClosePair> too_close_pairs(const std::array<Color, 5>& colours) {
    std::vector<ClosePair> out;
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            if (float d = difference(colours[size_t(i)], colours[size_t(j)]); d < kTooClose) out.push_back({i, j, d});
    std::stable_sort(out.begin(), out.end(), closer);
    return out;
}

std::vector<ClosePair> confusable_pairs(const std::array<Color, 5>& colours) {
    std::vector<ClosePair> out;
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j) {
            const Color x = colours[size_t(i)], y = colours[size_t(j)];
            if (difference(x, y) < kTooClose) continue;  // the stronger warning names it already
            // Starting at the limit makes it both threshold and best so far: with views of 12, 8
            // and 6, 12 is ignored, 8 is taken and 6 replaces it.
            ClosePair worst{i, j, kConfusable};
            bool found = false;
            for (Deficiency d : kDeficiencies)
                if (float seen = difference(simulate(x, d), simulate(y, d)); seen < worst.difference) {
                    worst = {i, j, seen, d};
                    found = true;
                }
            if (found) out.push_back(worst);
        }
    std::stable_sort(out.begin(), out.end(), closer);
    return out;
}

}  // namespace lb::colour
