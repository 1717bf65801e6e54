#pragma once

// What the third-generation spring reverbs' FIR low-passes must meet. Each
// record: tap count, the rate it runs at, its DC gain, a marked point (the
// frequency where the gain has fallen to DC gain / markDivisor: 2 for -6 dB,
// sqrt 2 for -3 dB) and the frequency from which it stays at least stopDb
// below its DC gain up to half the rate. The taps come from tools/springfir
// (minimum phase, so the filters add almost no delay).
struct SpringFirDesign
{
    const char* name;
    int taps;
    double rate;
    double dcGain;
    double markHz;
    double markDivisor;
    double stopFromHz;
    double stopDb;
};

inline constexpr double kMinus3DbDivisor = 1.4142135623730951;
inline constexpr double kMinus6DbDivisor = 2.0;

inline constexpr SpringFirDesign kSpringFirDesigns[] = {
    // The spring signal's band limit, at the internal 22050 Hz.
    {"SpringCoreLowPassFIR", 64, 22050.0, 0.99945, 4000.0, kMinus3DbDivisor, 5200.0, -60.0},
    // Anti-alias filters around the conversion to and from 22050 Hz: half
    // gain at its Nyquist frequency, 11025 Hz.
    {"aliasing_fir_table_32k", 128, 32000.0, 1.0, 11025.0, kMinus6DbDivisor, 12000.0, -60.0},
    {"aliasing_fir_table_44k", 128, 44100.0, 1.0, 11025.0, kMinus6DbDivisor, 12000.0, -60.0},
    {"aliasing_fir_table_48k", 192, 48000.0, 1.0, 11025.0, kMinus6DbDivisor, 12000.0, -60.0},
    {"aliasing_fir_table_88k", 256, 88200.0, 1.0, 11025.0, kMinus6DbDivisor, 12400.0, -60.0},
    {"aliasing_fir_table_96k", 512, 96000.0, 1.0, 11025.0, kMinus6DbDivisor, 12400.0, -60.0},
};

inline constexpr int kSpringFirDesignCount = static_cast<int>(sizeof(kSpringFirDesigns) / sizeof(kSpringFirDesigns[0]));
