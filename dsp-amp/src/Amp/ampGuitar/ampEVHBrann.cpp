#include "Amp/ampGuitar/ampEVHBrann.h"

#include "Amp/ampGuitar/EvhHeads.h"

namespace
{
using namespace evhheads;

constexpr auto kRoles = roles(KnobRole::Switch);

// Green as given, red (the switch on) where a filter is redesigned; the
// filters of the channel not chosen stand still.
constexpr FilterDesign kRedInputHighPass = {FilterKind::HighPass, 0.0f, 194.0f, 0.7f};
constexpr FilterDesign kRedPost = {FilterKind::LowShelf, 3.5f, 180.0f, 3.0f};
constexpr FilterSetting kFilters[] = {
    {0, FilterKind::LowPass, 0.0f, 1520.0f, 0.7f, FilterWhen::SwitchOn},
    {0, FilterKind::LowShelf, -6.0f, 320.0f, 2.0f, FilterWhen::SwitchOn},
    {0, FilterKind::HighPass, 0.0f, 104.0f, 0.7f, FilterWhen::Always, &kRedInputHighPass},
    {1, FilterKind::LowPass, 0.0f, 1154.0f, 0.7f, FilterWhen::SwitchOn}, // acts at 2308 Hz
    {1, FilterKind::LowPass, 0.0f, 1275.0f, 0.7f, FilterWhen::SwitchOn}, // acts at 2550 Hz
    {1, FilterKind::LowShelf, -8.5f, 1100.0f, 2.0f, FilterWhen::SwitchOff}, // acts at 2200 Hz
    {2, FilterKind::Peak, 8.5f, 100.0f, 1.0f, FilterWhen::Always, &kRedPost},
};

// The EVH's 44.1 kHz tables, used as they are at every rate.
constexpr KnobTable kGain44 = {
    {0.0f, 0.0f, 0.008f, 0.0687597021f, 0.339398682f},
    {0.0f, 0.0f, 0.06881f, 0.0687597021f, 0.367940843f},
    {0.0f, 0.14889f, 0.43689f, 0.27426526f, 0.561736643f},
    {0.0f, 0.787227f, 0.535227f, 0.169077396f, 0.411401033f},
    {0.017293f, 1.129293f, 0.509293f, 0.117837287f, 0.270117462f},
};
constexpr KnobTable kPresence44 = {
    {0.27025634f, 0.27025634f, 0.27025634f, 0.0141465692f, 0.349671125f},
    {0.20796825f, 0.29196826f, 0.29196826f, 0.0141465692f, 0.347815365f},
    {0.21145016f, 0.33745006f, 0.33745006f, 0.0363660008f, 0.347815365f},
    {0.20999978f, 0.2616308f, 0.6816304f, 0.0155501729f, 0.115319967f},
    {0.2044709f, 0.7924703f, 0.9604702f, 0.0607648268f, 0.332777321f},
};

constexpr FixedAmpModel evhBrann()
{
    FixedAmpModel m = evhHead(kRoles.data(), kFilters, std::size(kFilters));
    m.switched = {.picksCurves = true, .tonestackRow = 2}; // red: "EVH3"
    m.tonestackRow = 1;                                   // green: "JCM800"
    m.preamp = {.atEveryRate = &kGain44};
    m.presence = {.atEveryRate = &kPresence44};
    m.cabinet = {.row = 20, .taps = 512, .rateScaled = true};
    return m;
}
constexpr FixedAmpModel kModel = evhBrann();
} // namespace

ampEVHBrann::ampEVHBrann() : FixedAmpFrame(kModel)
{
    start();
}
