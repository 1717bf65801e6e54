#pragma once

#include "Curves/TubeCurves.h"
#include "Tables/KnobTable.h"

// The circuit, tube and presence-knob data shared by the power-amp voicings.

// How the pair of power tubes is wired. Single-ended and split-load stages
// amplify one half-wave around the tube's resting point; push-pull stages
// subtract the mirrored tube, which cancels even harmonics.
enum class PowerTopology
{
    SingleEnded,
    SplitLoad,
    PushPull,
    SolidState,
};

struct PowerTopologyTargets
{
    const wchar_t* text;
    float driverOffsetDb; // into the driver curve
    float stageOffsetDb;  // into both power curves
    float outputGain;     // linear, after the stage
    bool pushPull;        // y = A(x) - B(-x); otherwise y = A(x) - B(0)
};

inline constexpr PowerTopologyTargets kPowerTopologies[] = {
    {L"Topology: Single Ended", -3.0f, 14.0f, 0.8f, false},
    {L"Topology: Split Load", -5.0f, 12.0f, 1.0f, false},
    {L"Topology: Push Pull", -3.0f, 14.0f, 0.4f, true},
    {L"Topology: Solid State", 1.0f, 1.0f, 1.0f, true},
};

inline const PowerTopologyTargets& powerTopology(PowerTopology t)
{
    return kPowerTopologies[static_cast<int>(t)];
}

// A power-tube choice: which rational tube curve it loads into both stage
// curves, and the dB trims that voice it (peaks, drive into and level out of
// the stage). The choices were named before the curve rows were, so the first
// four load rows that carry other names.
struct PowerTubeChoice
{
    const wchar_t* text;
    int curveRow;
    float resonanceDb, presenceDb, driveDb, levelDb;
};

inline constexpr PowerTubeChoice kPowerTubes[] = {
    {L"Tube Type: 6L6GB", 2, 0.0f, 0.0f, 0.0f, 0.0f}, {L"Tube Type: 6V6GT", 3, 0.0f, -3.0f, 3.0f, -3.0f},
    {L"Tube Type: EL 34", 1, 3.0f, 3.0f, 3.0f, 0.0f}, {L"Tube Type: EL 84", 0, 0.0f, 3.0f, 3.0f, 0.0f},
    {L"Tube Type: 6550", 4, 0.0f, -1.0f, 3.0f, 0.0f}, {L"Tube Type: KT88", 5, 0.0f, 0.0f, 0.0f, 0.0f},
};
static_assert(sizeof(kPowerTubes) / sizeof(kPowerTubes[0]) == kPowerTubeCount, "one choice per power tube curve");

// Resting point of the driver triode, in curve-input units.
inline constexpr float kDriverBias = 0.12328f;

// Presence knob: a broad lift of the mids and highs as it turns up.
inline constexpr KnobRows kPresenceBogner = {
    {0.591990113f, 0.591990113f, 0.591990113f, 100.0f, 3020.0f},
    {0.455549508f, 0.639549494f, 0.639549494f, 100.0f, 3000.0f},
    {0.463176519f, 0.739176273f, 0.739176273f, 260.0f, 3000.0f},
    {0.459999532f, 0.573096037f, 1.49309516f, 110.0f, 860.0f},
    {0.447888672f, 1.73588729f, 2.10388708f, 440.0f, 2840.0f},
};

// The bass voicing's presence knob: the same splits at lower gains.
inline constexpr KnobRows kPresenceBass = {
    {0.270256341f, 0.270256341f, 0.270256341f, 100.0f, 3020.0f},
    {0.20796825f, 0.291968256f, 0.291968256f, 100.0f, 3000.0f},
    {0.21145016f, 0.337450057f, 0.337450057f, 260.0f, 3000.0f},
    {0.209999785f, 0.261630803f, 0.681630373f, 110.0f, 860.0f},
    {0.204470903f, 0.792470276f, 0.9604702f, 440.0f, 2840.0f},
};
