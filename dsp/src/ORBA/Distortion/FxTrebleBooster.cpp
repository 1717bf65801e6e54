/*
 * Passes one constant voice to the shared treble booster chain.
 */
#include "ORBA/Distortion/FxTrebleBooster.h"

namespace
{
constexpr TrebleBoostVoice kTrebleBoosterVoice = {1750.0f, 5000.0f, kBoosterCurvePlus6Db, false};
}

FxTrebleBooster::FxTrebleBooster() : FxBoosterTreble(kTrebleBoosterVoice)
{
    start();
}
