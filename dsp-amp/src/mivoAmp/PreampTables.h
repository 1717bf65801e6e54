#pragma once

#include "Curves/TubeCurves.h"
#include "Tables/KnobTable.h"

// The tube, stage and gain-knob data shared by the preamp voicings.

// A preamp triode as the two tube curves use it. Its curve is the row of the
// same index in the quartic tube table; the offsets trim the drive into and
// out of each curve so that every tube sits at a comparable level, and the
// low-cut range follows the tube on the second curve (a darker tube needs less
// bass removed before it).
struct PreampTube
{
    const wchar_t* name;
    float inA, outA;   // dB into and out of curve A
    float inB, outB;   // dB into and out of curve B
    float lowCutRange; // Hz of low-cut travel when on curve B
};

inline constexpr PreampTube kPreampTubes[] = {
    {L"12AX7", 0.0f, 0.0f, 3.0f, -3.0f, 145.0f},  {L"12AT7", -3.0f, 0.0f, -3.0f, 3.0f, 245.0f},
    {L"12AU7", -6.0f, 0.0f, -6.0f, 3.0f, 345.0f}, {L"12AY7", -4.5f, 0.0f, -4.5f, 3.0f, 295.0f},
    {L"12BH7", 0.0f, 0.0f, 3.0f, -3.0f, 145.0f},
};
static_assert(sizeof(kPreampTubes) / sizeof(kPreampTubes[0]) == kPreampTubeCount, "one trim row per tube curve");

// Gains in dB into curve A, into curve B, out of curve A and out of curve B.
// More stages push more drive into the curves and take level out after them.
struct PreampStageGains
{
    float preA, preB, postA, postB;
};

inline constexpr PreampStageGains kPreampStages[] = {
    {-15.0f, -3.0f, 0.0f, 24.0f}, // 1 stage
    {-3.0f, -3.0f, 0.0f, 16.0f},  // 2
    {6.0f, 6.0f, 0.0f, 5.0f},     // 3
    {16.0f, 16.0f, 0.0f, 1.0f},   // 4
    {24.0f, 24.0f, 0.0f, -2.0f},  // 5
};

// Knob limits of the five-way stage switch.
inline constexpr double kPreampStageLimits[] = {0.3, 0.4, 0.6, 0.7};

// The JCM800-style gain knob of most voicings.
inline constexpr KnobRows kGainJCM800 = {
    {0.0f, 0.0f, 0.0084f, 550.0f, 4200.0f},          {0.0096f, 0.0128f, 0.231984f, 2220.0f, 5980.0f},
    {0.0550424f, 0.0774424f, 0.8f, 360.0f, 4130.0f}, {0.31893f, 0.32293f, 1.0f, 80.0f, 1390.0f},
    {0.667965f, 0.647965f, 1.0f, 660.0f, 1010.0f},
};

// The crunch voicing's normal and treble channel knobs.
inline constexpr KnobRows kGainNormal = {
    {0.004f, 0.00533409f, 0.004f, 1620.0f, 3960.0f},     {0.10145742f, 0.05878473f, 0.004f, 220.0f, 1290.0f},
    {0.26055428f, 0.15387256f, 0.004f, 190.0f, 1080.0f}, {0.5483607f, 0.35099953f, 0.004f, 160.0f, 970.0f},
    {0.9502491f, 0.7102152f, 0.004f, 160.0f, 1150.0f},
};

inline constexpr KnobRows kGainTrebel = {
    {0.004f, 0.004f, 0.01383974f, 510.0f, 3690.0f},         {0.02551153f, 0.10854999f, 0.9885531f, 130.0f, 3510.0f},
    {0.0533279f, 0.28860354f, 0.9885531f, 120.0f, 1790.0f}, {0.18200214f, 0.4864765f, 0.9885531f, 100.0f, 1180.0f},
    {0.21281414f, 0.6418462f, 0.9885531f, 60.0f, 1030.0f},
};
