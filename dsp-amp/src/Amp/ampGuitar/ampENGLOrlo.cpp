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

// Mode off as given (the ENGL's inner low-passes), mode on in the designs.
constexpr FilterDesign kOnInputShelf = {FilterKind::LowShelf, -6.5f, 350.0f, 4.0f};
constexpr FilterDesign kOnLowPass1 = {FilterKind::LowPass, 0.0f, 950.0f, 0.7f}; // acts at 1900 Hz
constexpr FilterDesign kOnLowPass2 = {FilterKind::LowPass, 0.0f, 775.0f, 0.7f}; // acts at 1550 Hz
constexpr std::array<FilterSetting, 5> orloFilters()
{
    std::array<FilterSetting, 5> f = englFilters(2.5f);
    f[0].hz = 150.0f;
    f[0].designWhenOn = &kOnInputShelf;
    f[1].designWhenOn = &kOnLowPass1;
    f[2].designWhenOn = &kOnLowPass2;
    return f;
}
constexpr auto kFilters = orloFilters();

constexpr FixedAmpModel orlo()
{
    FixedAmpModel m = englHead({.row = 12, .taps = 512, .rateScaled = true});
    m.knobs = kKnobs;
    m.roles = kRoles;
    m.knobCount = ampENGLOrlo::KnobCount;
    m.applicationOrder = kOrder;
    m.switchIndex = ampENGLOrlo::Mode;
    m.switched = {.rule = SwitchThreshold::Above, .picksCurves = true};
    m.filters = kFilters.data();
    m.curves[0] = plexiCurve(19.952623f, 0.123f); // off: 26 and 28.5 dB
    m.curves[1] = plexiCurve(26.60725f, 0.12f);
    m.switchedCurves[0] = plexiCurve(39.81072f, 0.123f); // on: 32 and 34.5 dB
    m.switchedCurves[1] = plexiCurve(53.088444f, 0.12f);
    m.tonestackRow = 1; // "JCM800"
    return m;
}
constexpr FixedAmpModel kModel = orlo();
} // namespace

ampENGLOrlo::ampENGLOrlo() : FixedAmpFrame(kModel)
{
    start();
}
