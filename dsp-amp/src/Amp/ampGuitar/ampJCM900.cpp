/*
 * Sets out the whole head in constant tables: knobs, filters, preamp gain rows and one model that
 * ties them together. The shared presence-first chain sets the order of the stages, while
 * betweenCurvesGroup places filter group 1 between the two curves. No knob is a switch, so a
 * single curve pair serves.
 */
#include "Amp/ampGuitar/ampJCM900.h"

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

namespace
{
constexpr ParameterRow kJCM900Knobs[ampJCM900::KnobCount] = {
    {L"Presence", 0.64f, law::tenths()}, {L"Bass", 0.6f, law::tenths()},   {L"Middle", 0.4f, law::tenths()},
    {L"Treble", 0.7f, law::tenths()},    {L"Master", 0.7f, law::tenths()}, {L"PreampVol", 0.65f, law::tenths()},
};
constexpr KnobRole kJCM900Roles[ampJCM900::KnobCount] = {KnobRole::Presence, KnobRole::Bass,   KnobRole::Middle,
                                                         KnobRole::Treble,   KnobRole::Master, KnobRole::PreampVol};
// Indices into the knob table: preamp, master, presence, then bass, middle and treble.
constexpr int kJCM900Order[ampJCM900::KnobCount] = {5, 4, 0, 1, 2, 3};

constexpr FilterSetting kJCM900Filters[] = {
    {0, FilterKind::LowShelf, -6.64f, 739.0f, 4.0f},
    {0, FilterKind::Peak, -5.0f, 1000.0f, 0.13f},
    {0, FilterKind::HighShelf, -5.9f, 4100.0f, 4.0f},
    {1, FilterKind::LowPass, 0.0f, 1250.0f, 0.7f}, // between the curves: acts at 2500 Hz
    {2, FilterKind::LowPass, 0.0f, 7800.0f, 0.95f},
    {2, FilterKind::HighShelf, 4.2f, 3000.0f, 2.0f},
    {2, FilterKind::Peak, 3.5f, 100.0f, 1.0f},
};
// The model points at the rows inside this set, so the set has to be a lasting constant and not a
// temporary.
constexpr guitarheads::KnobRowSet kJCM900Gain =
    guitarheads::jcm800Gain(0.0056f, {0.223251f, 0.226051f, 0.7f, 80.0f, 1390.0f});

// The curve gains are 10^(dB/20): 22 dB is 12.59 and 20 dB is 10. The cabinet's third value makes
// its 513 taps follow the sample rate.
constexpr FixedAmpModel kJCM900Model = {
    .knobs = kJCM900Knobs,
    .roles = kJCM900Roles,
    .knobCount = ampJCM900::KnobCount,
    .applicationOrder = kJCM900Order,
    .chain = guitarheads::kPresenceFirstChain,
    .chainLength = std::size(guitarheads::kPresenceFirstChain),
    .filters = kJCM900Filters,
    .filterCount = std::size(kJCM900Filters),
    .betweenCurvesGroup = 1,
    .curves = {guitarheads::plexiCurve(12.5892544f, 0.12f), guitarheads::plexiCurve(10.0f, 0.123f)}, // 22 and 20 dB
    .oversampledBlockerHz = 20.0f,                                                                   // acts at 40 Hz
    .preamp = {.rows = &kJCM900Gain.rows},
    .presence = {.rows = &guitarheads::kPresencePlexi},
    .masterTaperType = 3,
    .dcBlockerHz = 10.0f,
    .tonestackRow = 1, // "JCM800"
    .power = {0.01f, 0.085f, 0.12302688f, 3.5f},
    .cabinet = {24, 513, true},
    .outputGain = 0.8f,
};
} // namespace

ampJCM900::ampJCM900() : FixedAmpFrame(kJCM900Model)
{
    start();
}
