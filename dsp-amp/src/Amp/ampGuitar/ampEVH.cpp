/*
 * Adapts the shared EVH head model with its own roles, filters, cabinet and a stored preamp table
 * for 32000 Hz.
 */
#include "Amp/ampGuitar/ampEVH.h"

#include "Amp/ampGuitar/EvhHeads.h"

namespace
{
constexpr auto kEVHRoles = evhheads::roles(KnobRole::CurveSwitch);

// The inner low-passes are designed at 2308 / 2 and 2550 / 2 Hz.
constexpr FilterSetting kEVHFilters[] = {
    {0, FilterKind::LowPass, 0.0f, 1520.0f, 0.7f}, {0, FilterKind::LowShelf, -6.0f, 320.0f, 2.0f},
    {0, FilterKind::HighPass, 0.0f, 194.0f, 0.7f}, {1, FilterKind::LowPass, 0.0f, 1154.0f, 0.7f},
    {1, FilterKind::LowPass, 0.0f, 1275.0f, 0.7f}, {2, FilterKind::LowShelf, 3.5f, 180.0f, 3.0f},
    {2, FilterKind::Peak, -4.67f, 860.0f, 0.67f},
};

// The 32000 Hz table as stored: lower gains than the rows below knob 1.
constexpr KnobTable kEVHGain32 = {
    {0.0f, 0.0f, 0.0008f, 0.09350954f, 0.435252845f},
    {0.0f, 0.0f, 0.006881f, 0.09350954f, 0.468602806f},
    {0.0f, 0.029778f, 0.087378f, 0.357113123f, 0.67917639f},
    {0.0f, 0.3936135f, 0.2676135f, 0.225280628f, 0.5182935f},
    {0.017293f, 1.129293f, 0.509293f, 0.158683702f, 0.352044016f},
};

constexpr FixedAmpModel evh()
{
    FixedAmpModel m = evhheads::evhHead(kEVHRoles.data(), kEVHFilters, std::size(kEVHFilters));
    // Slot 1 is 32000 Hz. The table holds ready coefficients, not corners: 0.09350954 is 1 -
    // exp(-2 pi 500 / 32000), so it fits no other rate.
    m.preamp.tablesAtRate[1] = &kEVHGain32;
    // Replaces the whole cabinet setting, so fields not named here return to their defaults.
    m.cabinet = {.row = 32, .taps = 513, .onlyAtOwnRates = true};
    return m;
}
constexpr FixedAmpModel kEVHModel = evh();
} // namespace

ampEVH::ampEVH() : FixedAmpFrame(kEVHModel)
{
    start();
}
