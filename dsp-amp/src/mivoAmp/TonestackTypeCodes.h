#pragma once

#include "mivoAmp/AmpChoices.h"

// What each type code of the tonestack block runs: a tonestack table model
// (with, for two codes, an extra peak on one knob) or the peaking bands.
// Codes travel as k x 0.001 and are matched exactly.
enum class TonestackMode
{
    TableModel = 0,
    PeakingBands = 1,
};

// The extra peak that follows the table model for two codes: its knob sets its gain.
enum class TonestackExtraPeak
{
    None,
    Bass150Hz, // bass knob, 150 Hz
    Mid700Hz,  // mid knob, 700 Hz
};

struct TonestackTypeCode
{
    TonestackMode mode;
    int modelRow; // row of the tonestack databases (table model only)
    TonestackExtraPeak extraPeak;
};

// Codes 0 to 20, in code order.
inline constexpr TonestackTypeCode kTonestackTypeCodes[] = {
    {TonestackMode::TableModel, 6, TonestackExtraPeak::None},      // 0 Dlx65
    {TonestackMode::TableModel, 5, TonestackExtraPeak::Bass150Hz}, // 1 Dlx57
    {TonestackMode::TableModel, 0, TonestackExtraPeak::None},      // 2 Bassman59
    {TonestackMode::TableModel, 4, TonestackExtraPeak::Mid700Hz},  // 3 AC30TB
    {TonestackMode::TableModel, 1, TonestackExtraPeak::None},      // 4 JCM800
    {TonestackMode::TableModel, 8, TonestackExtraPeak::None},      // 5 AD30
    {TonestackMode::TableModel, 12, TonestackExtraPeak::None},     // 6 Fire625
    {TonestackMode::TableModel, 3, TonestackExtraPeak::None},      // 7 Rect2
    {TonestackMode::TableModel, 2, TonestackExtraPeak::None},      // 8 EVH3
    {TonestackMode::PeakingBands, 0, TonestackExtraPeak::None},    // 9
    {TonestackMode::PeakingBands, 0, TonestackExtraPeak::None},    // 10
    {TonestackMode::TableModel, 6, TonestackExtraPeak::None},      // 11 Dlx65
    {TonestackMode::PeakingBands, 0, TonestackExtraPeak::None},    // 12
    {TonestackMode::PeakingBands, 0, TonestackExtraPeak::None},    // 13
    {TonestackMode::PeakingBands, 0, TonestackExtraPeak::None},    // 14
    {TonestackMode::TableModel, 10, TonestackExtraPeak::None},     // 15 DC30
    {TonestackMode::TableModel, 11, TonestackExtraPeak::None},     // 16 DR103
    {TonestackMode::TableModel, 13, TonestackExtraPeak::None},     // 17 Route66
    {TonestackMode::TableModel, 9, TonestackExtraPeak::None},      // 18 Sansamp
    {TonestackMode::TableModel, 7, TonestackExtraPeak::None},      // 19 SuperSonic
    {TonestackMode::PeakingBands, 0, TonestackExtraPeak::None},    // 20, mid band 1 over 150-3000 Hz
};
inline constexpr int kTonestackTypeCodeCount = sizeof(kTonestackTypeCodes) / sizeof(kTonestackTypeCodes[0]);

// A value that matches no code runs the Bassman59 table model.
inline constexpr TonestackTypeCode kUnmatchedTonestackCode = {TonestackMode::TableModel, 0, TonestackExtraPeak::None};

// The entry v selects: exact comparison with every code.
inline const TonestackTypeCode& tonestackTypeCode(float v)
{
    const int k = ampchoice::exactCode(v, kTonestackTypeCodeCount);
    return k < 0 ? kUnmatchedTonestackCode : kTonestackTypeCodes[k];
}
