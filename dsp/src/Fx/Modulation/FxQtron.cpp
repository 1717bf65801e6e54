/*
 * Supplies a parameter table and a voicing to the shared envelope filter frame, which does the
 * following and filtering.
 */
#include "Fx/Modulation/FxQtron.h"

namespace
{
// Both switches default to 0.4, in the lower half, so a new effect sweeps upwards in the higher
// range.
constexpr ParameterRow kQtronParameters[FxQtron::Count] = {
    {nullptr, 0.9f, law::custom()},
    // The lower half sweeps upwards.
    {nullptr, 0.4f, law::onOff(L"DOWN", L"UP", SwitchRule::AtLeast)},
    // The lower half is the higher range.
    {nullptr, 0.4f, law::onOff(L"LO", L"HI", SwitchRule::AtLeast)},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.4f, law::tenths()},
};

constexpr EnvelopeFilterVoicing kQtronVoicing = {
    FxQtron::Mode,
    FxQtron::Resonance,
    FxQtron::FollowerGain,
    FxQtron::Range,
    FxQtron::Direction,
    7.3,
    0.7,
    30.0,
    400.0f,
    2200.0f,
    300.0f,
    1400.0f,
    0.1258925497531891f,
    L"MIX",
};
} // namespace

FxQtron::FxQtron() : EnvelopeFilterFrame(kQtronParameters, Count, kQtronVoicing)
{
    start();
}

void FxQtron::processChannel(float* in, float* out, int n)
{
    // The input serves as follower signal and filter source alike, so no scratch buffers are
    // needed.
    followAndFilter(in, in, out, n);
}
