#include "Filters/BiquadDesign.h"

#include "Core/LibCommon.h"
#include "Filters/DesignLimits.h"

#include <cmath>

namespace
{
// Angle, sine-based bandwidth and cosine of one design, after the limits.
struct Angle
{
    float w; // formed in float, as the whole program forms it
    double sinW;
    double cosW;
};

Angle angleOf(float f, float rate)
{
    const float corner = filterlimits::biquadCorner(f, rate);
    const float w = LibCommon::twoPi * corner / rate;
    return {w, std::sin(static_cast<double>(w)), std::cos(static_cast<double>(w))};
}

float alphaOf(const Angle& a, float q)
{
    const float twoQ = 2.0f * filterlimits::positiveQ(q);
    return static_cast<float>(a.sinW / twoQ);
}

// Shelf quantities shared by both shelves.
struct Shelf
{
    double A, cosW, k; // k = 2 sqrt(A) alpha
};

// The cookbook's shelf alpha needs sqrt((A + 1/A)(1/S - 1) + 2), negative for
// slopes steeper than the gain allows (S > (A^2 + 1) / (A - 1)^2). The argument
// is held at 0.01, a shelf Q of 10, so such a slope stays a stable, resonant shelf.
constexpr double kSmallestShelfRootArgument = 0.01;

Shelf shelfOf(float gainDb, float f, float slope4, float rate)
{
    const Angle a = angleOf(f, rate);
    const double A = biquad::amplitude(gainDb);
    const double S = filterlimits::positiveQ(slope4) / 4.0;
    double root = (A + 1.0 / A) * (1.0 / S - 1.0) + 2.0;
    if (!(root > kSmallestShelfRootArgument))
        root = kSmallestShelfRootArgument;
    const double alpha = a.sinW / 2.0 * std::sqrt(root);
    return {A, a.cosW, 2.0 * std::sqrt(A) * alpha};
}

// Low corners put the poles within a few float steps of z = 1, and rounding a1
// and a2 separately can land one just on or outside the unit circle (at 10 Hz
// and 96 kHz, 1 + a1 + a2 is only a few float steps above 0). The stored
// denominator is moved, a float step at a time, back inside the stability
// triangle: a2 < 1, 1 + a1 + a2 > 0, 1 - a1 + a2 > 0.
BiquadCoeffs stabilised(BiquadCoeffs c)
{
    constexpr int kMaxSteps = 64;
    for (int i = 0; i < kMaxSteps && !(c.a2 < 1.0f); ++i)
        c.a2 = std::nextafter(c.a2, 0.0f);
    for (int i = 0; i < kMaxSteps && !(1.0 + c.a1 + c.a2 > 0.0); ++i)
        c.a1 = std::nextafter(c.a1, 2.0f);
    for (int i = 0; i < kMaxSteps && !(1.0 - c.a1 + c.a2 > 0.0); ++i)
        c.a1 = std::nextafter(c.a1, -2.0f);
    return c;
}

BiquadCoeffsD normalised(double b0, double b1, double b2, double a0, double a1, double a2)
{
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

// Low-pass, high-pass and band-pass share alpha and the denominator.
struct PoleTerms
{
    double A, alpha, cosW;
};

PoleTerms poleTerms(float gainDb, float f, float q, float rate)
{
    const Angle a = angleOf(f, rate);
    return {biquad::amplitude(gainDb), alphaOf(a, q), a.cosW};
}
} // namespace

namespace biquad
{
float amplitude(float gainDb)
{
    const float exponent = filterlimits::sectionGainDb(gainDb) / 40.0f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(exponent)));
}

PeakShape peakShape(float f, float q, float rate)
{
    const Angle a = angleOf(f, rate);
    return {a.w, alphaOf(a, q), static_cast<float>(a.cosW)};
}

namespace exact
{
BiquadCoeffsD peakFromShape(const PeakShape& shape, float gainDb)
{
    const double A = biquad::amplitude(gainDb);
    const double alpha = shape.alpha;
    return normalised(1.0 + alpha * A, -2.0 * shape.cosW, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * shape.cosW,
                      1.0 - alpha / A);
}

BiquadCoeffsD peak(float gainDb, float f, float q, float rate)
{
    const Angle a = angleOf(f, rate);
    const double A = biquad::amplitude(gainDb);
    const double alpha = alphaOf(a, q);
    return normalised(1.0 + alpha * A, -2.0 * a.cosW, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * a.cosW, 1.0 - alpha / A);
}

BiquadCoeffsD lowPass(float gainDb, float f, float q, float rate)
{
    const PoleTerms t = poleTerms(gainDb, f, q, rate);
    const double edge = t.A * (1.0 - t.cosW);
    return normalised(edge / 2.0, edge, edge / 2.0, 1.0 + t.alpha, -2.0 * t.cosW, 1.0 - t.alpha);
}

BiquadCoeffsD highPass(float gainDb, float f, float q, float rate)
{
    const PoleTerms t = poleTerms(gainDb, f, q, rate);
    const double edge = t.A * (1.0 + t.cosW);
    return normalised(edge / 2.0, -edge, edge / 2.0, 1.0 + t.alpha, -2.0 * t.cosW, 1.0 - t.alpha);
}

BiquadCoeffsD bandPass(float gainDb, float f, float q, float rate)
{
    const PoleTerms t = poleTerms(gainDb, f, q, rate);
    return normalised(t.A * t.alpha, 0.0, -t.A * t.alpha, 1.0 + t.alpha, -2.0 * t.cosW, 1.0 - t.alpha);
}

BiquadCoeffsD lowShelf(float gainDb, float f, float slope4, float rate)
{
    const Shelf s = shelfOf(gainDb, f, slope4, rate);
    const double A = s.A, c = s.cosW, k = s.k;
    return normalised(A * ((A + 1) - (A - 1) * c + k), 2 * A * ((A - 1) - (A + 1) * c), A * ((A + 1) - (A - 1) * c - k),
                      (A + 1) + (A - 1) * c + k, -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - k);
}

BiquadCoeffsD highShelf(float gainDb, float f, float slope4, float rate)
{
    const Shelf s = shelfOf(gainDb, f, slope4, rate);
    const double A = s.A, c = s.cosW, k = s.k;
    return normalised(A * ((A + 1) + (A - 1) * c + k), -2 * A * ((A - 1) + (A + 1) * c),
                      A * ((A + 1) + (A - 1) * c - k), (A + 1) - (A - 1) * c + k, 2 * ((A - 1) - (A + 1) * c),
                      (A + 1) - (A - 1) * c - k);
}

BiquadCoeffsD firstOrderShelf(double low, double high, double fc, float rate)
{
    // Prototype pole: D = a^2 + b^2 - 2ab is (a - b)^2, formed exactly so that
    // equal gains give D = 0 and a flat section (the rounded geometric mean
    // would leave a tiny D and the square root of a negative number).
    const double D = (low - high) * (low - high);
    double p = 0.0;
    if (D != 0.0)
    {
        const double d = static_cast<float>((high * high - low * low) / D);
        const double s = d <= 0.0 ? -1.0 : 1.0;
        const double root = d * d - 1.0; // below 0 only for gains of opposite sign
        p = d - s * std::sqrt(root > 0.0 ? root : 0.0);
    }
    const double o = ((low - high) * p + (low + high)) / 2.0;
    const double r = ((low + high) * p + (low - high)) / 2.0;

    const double corner = filterlimits::biquadCorner(static_cast<float>(fc), rate);
    const double x = static_cast<double>(LibCommon::pi) * corner / (2.0 * rate);
    const double quarter = static_cast<double>(LibCommon::pi) / 4.0;
    const double t = std::sin(x - quarter) / std::sin(x + quarter);

    const double den = 1.0 + p * t;
    return {(o + r * t) / den, (o * t + r) / den, 0.0, (p + t) / den, 0.0};
}
} // namespace exact

BiquadCoeffs rounded(const BiquadCoeffsD& c)
{
    return stabilised({static_cast<float>(c.b0), static_cast<float>(c.b1), static_cast<float>(c.b2),
                       static_cast<float>(c.a1), static_cast<float>(c.a2)});
}

BiquadCoeffs peakFromShape(const PeakShape& shape, float gainDb)
{
    return rounded(exact::peakFromShape(shape, gainDb));
}

BiquadCoeffs peak(float gainDb, float f, float q, float rate)
{
    return rounded(exact::peak(gainDb, f, q, rate));
}

BiquadCoeffs lowPass(float gainDb, float f, float q, float rate)
{
    return rounded(exact::lowPass(gainDb, f, q, rate));
}

BiquadCoeffs highPass(float gainDb, float f, float q, float rate)
{
    return rounded(exact::highPass(gainDb, f, q, rate));
}

BiquadCoeffs bandPass(float gainDb, float f, float q, float rate)
{
    return rounded(exact::bandPass(gainDb, f, q, rate));
}

BiquadCoeffs lowShelf(float gainDb, float f, float slope4, float rate)
{
    return rounded(exact::lowShelf(gainDb, f, slope4, rate));
}

BiquadCoeffs highShelf(float gainDb, float f, float slope4, float rate)
{
    return rounded(exact::highShelf(gainDb, f, slope4, rate));
}

BiquadCoeffs firstOrderShelf(double low, double high, double fc, float rate)
{
    return rounded(exact::firstOrderShelf(low, high, fc, rate));
}
} // namespace biquad
