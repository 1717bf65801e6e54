/*
 * Holds the voicing tables of the guitar bodies and groups them into six sets, each with a name
 * suffix and a table of gains. A caller picks a set and a type code, then passes that voicing and
 * gain to scaledBody, which builds the response and scales it. Three sets share each voicing
 * table, so their bodies differ through the variant and the gain passed in.
 */
#include "BodyCatalog.h"

#include "Amp/ampAcoustic/AcousticBodies.h"

namespace bodycatalog
{
using namespace acousticbody;

namespace
{
// A row's position is its type code and also selects its gain. The stem seeds the detuning of the
// upper modes in bodyResponse, so changing even its spelling changes the sound.
constexpr BodyVoicing kGuitarTypes[kTypeCount] = {
    {"guitarTypeStandard", Pickup::Microphone, 105.0, 210.0, 235.0, 1.0, 0.78, 22.0, 12},
    {"guitarTypeJumbo", Pickup::Microphone, 92.0, 185.0, 210.0, 1.3, 0.76, 24.0, 12},
    {"guitarTypeEnhanced", Pickup::Microphone, 102.0, 205.0, 230.0, 1.0, 0.86, 26.0, 13},
    {"guitarTypePeizo", Pickup::Piezo, 110.0, 220.0, 245.0, 1.0, 0.8, 20.0, 13},
    {"guitarTypeDreadnought", Pickup::Microphone, 98.0, 192.0, 218.0, 1.25, 0.78, 24.0, 12},
    {"guitarTypeBluegrass", Pickup::Microphone, 100.0, 200.0, 226.0, 1.1, 0.84, 28.0, 12},
};
constexpr BodyVoicing kAcousticTypes[kTypeCount] = {
    {"acousticTypeDreadnough", Pickup::Microphone, 98.0, 190.0, 216.0, 1.25, 0.78, 24.0, 12},
    {"acousticTypeOrchestra", Pickup::Microphone, 110.0, 215.0, 240.0, 1.0, 0.8, 22.0, 12},
    {"acousticTypeConcert", Pickup::Microphone, 118.0, 232.0, 258.0, 0.9, 0.8, 20.0, 12},
    {"acousticTypeJumbo", Pickup::Microphone, 90.0, 182.0, 206.0, 1.35, 0.76, 24.0, 12},
    {"acousticTypeNylon", Pickup::Nylon, 104.0, 200.0, 228.0, 1.0, 0.8, 16.0, 11},
    {"acousticTypeBluegrass", Pickup::Microphone, 100.0, 198.0, 224.0, 1.1, 0.84, 28.0, 12},
};
} // namespace

// Guitar sets come first, then acoustic ones, three each: the index modulo 3 is the variant, so
// kSets[4] uses variant 1.
const SetPlan kSets[6] = {
    {"kGuitarTypePlain", kGuitarTypes, "", kGuitarTypeWetGain},
    {"kGuitarTypeOrba", kGuitarTypes, "_Orba", kGuitarTypeWetGain},
    {"kGuitarTypeTRV", kGuitarTypes, "_TRV", kGuitarTypeTRVGain},
    {"kAcousticTypePlain", kAcousticTypes, "", kAcousticTypeWetGain},
    {"kAcousticTypeAura", kAcousticTypes, "Aura", kAcousticTypeWetGain},
    {"kAcousticTypeTRV", kAcousticTypes, "TRV", kAcousticTypeTRVGain},
};

const BodyVoicing kMartin = {"acMartinD18", Pickup::Microphone, 99.0, 188.0, 214.0, 1.2, 0.8, 26.0, 12};

// The response of one body in one set, at unit energy through `gain`.
std::vector<double> scaledBody(const BodyVoicing& v, int variant, int taps, float gain)
{
    std::vector<double> h = bodyResponse(v, variant, taps, kRate);
    // Energy goes with the square of the gain: at gain 2 the response gets energy 0.25, and
    // playing it at 2 brings that back to 1. The gain must not be zero.
    scaleToEnergy(h, 1.0 / (static_cast<double>(gain) * static_cast<double>(gain)));
    return h;
}
} // namespace bodycatalog
