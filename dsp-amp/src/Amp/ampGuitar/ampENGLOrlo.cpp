/*
 * Takes a shared signature head model and replaces its knob layout with this amp's own, keeping
 * the rest of what orlo() sets up.
 */
#include "Amp/ampGuitar/ampENGLOrlo.h"

#include "Amp/ampGuitar/EnglHeads.h"

namespace
{
constexpr ParameterRow kENGLOrloKnobs[ampENGLOrlo::KnobCount] = {
    {L"PreampVol", 0.6f, law::tenths()}, {L"Bass", 0.6f, law::tenths()},     {L"Middle", 0.25f, law::tenths()},
    {L"Treble", 0.6f, law::tenths()},    {L"Presence", 0.7f, law::tenths()}, {L"Master", 0.7f, law::tenths()},
    {L"Knob", 1.0f, law::tenths()},
};
constexpr KnobRole kENGLOrloRoles[ampENGLOrlo::KnobCount] = {KnobRole::PreampVol, KnobRole::Bass,     KnobRole::Middle,
                                                             KnobRole::Treble,    KnobRole::Presence, KnobRole::Master,
                                                             KnobRole::Switch};
constexpr int kENGLOrloOrder[ampENGLOrlo::KnobCount] = {0, 5, 4, 1, 2, 3, 6};

constexpr FixedAmpModel withOwnKnobs()
{
    // The mode index goes in here because the model's switch must match the enum below.
    FixedAmpModel m = englheads::orlo({.row = 12, .taps = 512, .rateScaled = true}, ampENGLOrlo::Mode);
    // Knobs, roles, count and order change together: the three tables are sized by this count and
    // share its indices.
    m.knobs = kENGLOrloKnobs;
    m.roles = kENGLOrloRoles;
    m.knobCount = ampENGLOrlo::KnobCount;
    m.applicationOrder = kENGLOrloOrder;
    return m;
}
constexpr FixedAmpModel kENGLOrloModel = withOwnKnobs();
} // namespace

ampENGLOrlo::ampENGLOrlo() : FixedAmpFrame(kENGLOrloModel)
{
    start();
}
