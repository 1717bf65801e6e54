#pragma once

// Named tube curves. Preamp triodes are biased quartics f(u) = c0 + c1 u +
// c2 u^2 + c3 u^3 + c4 u^4 clipped to [lo, hi]; lo and hi are where the
// quartic's slope is zero, so the clip joins the curve without a kink. Power
// tubes are biased rationals (a0 + a1 u) / (b0 + b1 u + b2 u^2) with b0 = 1.
struct PreampTubeCurve
{
    const char* name;
    float c0, c1, c2, c3, c4, lo, hi;
};

struct PowerTubeCurve
{
    const char* name;
    float a0, a1, b0, b1, b2, lo, hi;
};

inline constexpr PreampTubeCurve s_preTubeDatabase[] = {
    {"12AX7", 0.47988397f, -1.7458496f, -1.4632617f, 0.82414556f, 1.0662631f, -0.61768f, 0.83328f},
    {"12AT7", 0.4f, -1.5f, -1.2f, 0.884f, 1.066f, -0.6325f, 0.7511f},
    {"12AU7", 0.35f, -1.3f, -1.1f, 1.8f, 2.166f, -0.4534f, 0.4966f},
    {"12AY7", 0.3283f, -1.6255f, -1.1569f, 1.414f, 1.5058f, -0.6325f, 0.5811f},
    {"12BH7", 0.3644f, -2.4161f, -2.0323f, 2.1801f, 2.6783f, -0.55f, 0.615f},
};

inline constexpr PowerTubeCurve s_powTubeDatabase[] = {
    {"6V6GT", 0.492f, -2.2f, 1.0f, -0.6479f, 1.662f, -1.0f, 1.0f},
    {"6G6GB", 0.49206388f, -2.206259f, 1.0f, -0.6478665f, 1.3620616f, -0.60028f, 1.0f},
    {"EL34", 0.492f, -2.2f, 1.0f, -0.6479f, 1.962f, -1.0f, 1.0f},
    {"EL84", 0.492f, -2.2f, 1.0f, -0.6479f, 3.162f, -1.0f, 1.0f},
    {"6550", -0.2566f, -1.8153f, 1.0f, 0.1939f, 0.9222f, -1.2f, 0.9f},
    {"KT88", 0.1495f, -1.6134f, 1.0f, -0.1947f, 0.7305f, -1.1f, 1.2f},
};

inline constexpr int kPreampTubeCount = static_cast<int>(sizeof(s_preTubeDatabase) / sizeof(s_preTubeDatabase[0]));
inline constexpr int kPowerTubeCount = static_cast<int>(sizeof(s_powTubeDatabase) / sizeof(s_powTubeDatabase[0]));
