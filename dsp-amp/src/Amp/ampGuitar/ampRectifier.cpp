/*
 * Attaches seven knobs to the shared Rectifier chain, using the filter set whose output shelf
 * depends on the switch, and starts the frame.
 */
#include "Amp/ampGuitar/ampRectifier.h"

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

namespace
{
constexpr ParameterRow kRectifierKnobs[ampRectifier::KnobCount] = {
    {L"Master", 0.7f, law::tenths()}, {L"Presence", 0.6f, law::tenths()}, {L"Bass", 0.6f, law::tenths()},
    {L"Middle", 0.2f, law::tenths()}, {L"Treble", 0.7f, law::tenths()},   {L"PreampVol", 0.6f, law::tenths()},
    {L"Knob", 1.0f, law::tenths()},
};
constexpr KnobRole kRectifierRoles[ampRectifier::KnobCount] = {
    KnobRole::Master, KnobRole::Presence,  KnobRole::Bass,        KnobRole::Middle,
    KnobRole::Treble, KnobRole::PreampVol, KnobRole::StoredSwitch};
constexpr int kRectifierOrder[ampRectifier::KnobCount] = {5, 0, 1, 2, 3, 4, 6};

// The switch needs its index here as well as its role: the role stores the value, and the index
// tells the filters which knob to look at. At its default of 1.0 the shelf is off.
constexpr FixedAmpModel kRectifierModel =
    guitarheads::withKnobs(guitarheads::rectifierChain(guitarheads::kRectifierFiltersSwitched), kRectifierKnobs,
                           kRectifierRoles, ampRectifier::KnobCount, kRectifierOrder, ampRectifier::Switch);
} // namespace

ampRectifier::ampRectifier() : FixedAmpFrame(kRectifierModel)
{
    start();
}
