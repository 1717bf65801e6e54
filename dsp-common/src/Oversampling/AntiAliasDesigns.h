#pragma once

// The anti-alias low-passes of the oversampled stages: one FIR per base rate
// and oversampling factor, running at base rate x factor. Each record gives
// what its table must meet: length, DC gain, the -3 dB point, and the
// frequency from which it is at least 40 dB below its DC gain (up to half the
// running rate). The coefficients come from tools/antialias.
struct AntiAliasDesign
{
    const char* name;
    float baseRate;
    int factor; // 32000 and 22050 Hz run at 2x whatever factor is asked for
    int taps;
    float dcGain;
    float cutoff3dB; // Hz
    float stop40dB;  // Hz
};

inline constexpr AntiAliasDesign kAntiAliasDesigns[] = {
    {"fir_2x_44k_Coef", 44100.0f, 2, 22, 1.0766f, 15090.0f, 21300.0f},
    {"fir_3x_44k_Coef", 44100.0f, 3, 35, 0.9943f, 14850.0f, 20800.0f},
    {"fir_2x_48k_Coef", 48000.0f, 2, 24, 1.0766f, 15090.0f, 21300.0f},
    {"fir_3x_48k_Coef", 48000.0f, 3, 38, 0.9943f, 14850.0f, 20800.0f},
    {"fir_2x_88k_Coef", 88200.0f, 2, 44, 1.0766f, 15090.0f, 21300.0f},
    {"fir_3x_88k_Coef", 88200.0f, 3, 68, 0.9943f, 14850.0f, 20800.0f},
    {"fir_2x_96k_Coef", 96000.0f, 2, 48, 1.0766f, 15090.0f, 21300.0f},
    {"fir_3x_96k_Coef", 96000.0f, 3, 75, 0.9943f, 14850.0f, 20800.0f},
    {"fir_2x_32k_Coef", 32000.0f, 2, 32, 0.9257f, 13340.0f, 16200.0f},
    {"fir_2x_22k_Coef", 22050.0f, 2, 22, 1.0731f, 10550.0f, 13600.0f},
};

inline constexpr int kAntiAliasDesignCount = static_cast<int>(sizeof(kAntiAliasDesigns) / sizeof(kAntiAliasDesigns[0]));

// The longest table, for work room sized once.
inline constexpr int kMaxAntiAliasTaps = [] {
    int most = 1;
    for (const AntiAliasDesign& d : kAntiAliasDesigns)
        most = d.taps > most ? d.taps : most;
    return most;
}();
