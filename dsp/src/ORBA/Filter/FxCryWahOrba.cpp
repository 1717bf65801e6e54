#include "ORBA/Filter/FxCryWahOrba.h"

namespace
{
constexpr double kWetGlideShare = 0.01;
} // namespace

FxCryWahOrba::FxCryWahOrba() : FxCryWah(Variant{})
{
    start();
}

void FxCryWahOrba::processChannel(float* in, float* out, int n)
{
    // Near the toe the output glides halfway back to the dry signal.
    const double target = pastDryBlendPoint() ? 0.5 : 1.0;
    float w = wet;
    sweep(in, out, n, [&](float v, float x) {
        w = static_cast<float>(w + (target - w) * kWetGlideShare);
        return w * v + (1.0f - w) * x;
    });
    wet = w;
}
