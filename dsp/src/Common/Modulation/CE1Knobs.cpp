/*
 * Defines the shared knob tables: kRows is indexed by Parameter and must keep the enum's order,
 * whereas kOrder lists those indices in another.
 */
#include "Common/Modulation/CE1Knobs.h"

const ParameterRow CE1Knobs::kRows[CE1Knobs::Count] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.8f, law::tenths()},
    {nullptr, 0.7f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 1.0f, law::onOff(L"Chorus", L"Vibrator")},
};

const int CE1Knobs::kOrder[CE1Knobs::Count] = {Rate, EffectLevel, Depth, OutputLevel, Mode};
