#include "ORBA/Distortion/FxTrebleBooster.h"

namespace
{
constexpr TrebleBoostVoice kVoice = {1750.0f, 5000.0f, kBoosterCurvePlus6Db, false};
}

FxTrebleBooster::FxTrebleBooster() : FxBoosterTreble(kVoice)
{
    start();
}
