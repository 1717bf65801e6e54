#include "Amp/ampGuitar/ampENGLOrlo.h"

#include "Amp/ampGuitar/EnglHeads.h"

namespace
{
using namespace englheads;

constexpr ParameterRow kKnobs[ampENGLOrlo::KnobCount] = {
    {L"PreampVol", 0.6f, law::tenths()}, {L"Bass", 0.6f, law::tenths()},     {L"Middle", 0.25f, law::tenths()},
    {L"Treble", 0.6f, law::tenths()},    {L"Presence", 0.7f, law::tenths()}, {L"Master", 0.7f, law::tenths()},
    {L"Knob", 1.0f, law::tenths()},
};
constexpr KnobRole kRoles[ampENGLOrlo::KnobCount] = {KnobRole::PreampVol, KnobRole::Bass,     KnobRole::Middle,
                                                     KnobRole::Treble,    KnobRole::Presence, KnobRole::Master,
                                                     KnobRole::Switch};
constexpr int kOrder[ampENGLOrlo::KnobCount] = {0, 5, 4, 1, 2, 3, 6};

constexpr FixedAmpModel withOwnKnobs()
{
    FixedAmpModel m = orlo({.row = 12, .taps = 512, .rateScaled = true}, ampENGLOrlo::Mode);
    m.knobs = kKnobs;
    m.roles = kRoles;
    m.knobCount = ampENGLOrlo::KnobCount;
    m.applicationOrder = kOrder;
    return m;
}
constexpr FixedAmpModel kModel = withOwnKnobs();
} // namespace

ampENGLOrlo::ampENGLOrlo() : FixedAmpFrame(kModel)
{
    start();
}
