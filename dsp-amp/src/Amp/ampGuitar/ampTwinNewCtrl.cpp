#include "Amp/ampGuitar/ampTwinNewCtrl.h"

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

namespace
{
using namespace guitarheads;

constexpr FiveKnobTable kKnobs = fiveKnobs(0.6f, 0.63f, 0.6f, 0.6f, 0.5f, L"Knob");
constexpr int kOrder[ampTwinNewCtrl::KnobCount] = {0, 3, 2, 1, 4};

constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampKnob},  {StageKind::Tonestack},   {StageKind::PushPull},
    {StageKind::DcBlocker},  {StageKind::Master},      {StageKind::PowerSupply}, {StageKind::Filters, 1},
    {StageKind::Cabinet},    {StageKind::OutputGain},
};
constexpr FilterSetting kFilters[] = {
    {0, FilterKind::HighShelf, -3.5f, 3184.0f, 2.0f}, {0, FilterKind::LowShelf, -6.5f, 84.0f, 4.0f},
    {1, FilterKind::Peak, -1.5f, 504.0f, 0.71f},      {1, FilterKind::HighShelf, 3.1f, 3000.0f, 2.0f},
    {1, FilterKind::HighPass, 0.0f, 95.0f, 0.7f},
};
constexpr KnobRows kTwin65Vol = {
    {0.0048f, 0.0040845f, 0.0322845f, 310.0f, 5790.0f},
    {0.0100734f, 0.0088734f, 0.0624734f, 1170.0f, 5800.0f},
    {0.0272041f, 0.0260041f, 0.0872041f, 1640.0f, 4480.0f},
    {0.145441f, 0.142441f, 0.224441f, 1460.0f, 4260.0f},
    {0.8484547f, 0.8484547f, 0.8484547f, 110.0f, 3000.0f},
};

constexpr FixedAmpModel kModel = {
    .knobs = kKnobs.rows,
    .roles = kFiveKnobRoles,
    .knobCount = ampTwinNewCtrl::KnobCount,
    .applicationOrder = kOrder,
    .chain = kChain,
    .chainLength = std::size(kChain),
    .filters = kFilters,
    .filterCount = std::size(kFilters),
    // 39 dB into f(u) = (a0 + a1 u) / (1 + b1 u + b2 u^2): 0.9663 at clipLow
    // (zero slope) down to -1.0 at clipHigh; the pair makes it odd.
    .pushPull = {89.125092f, 1.0f, 0.205f, -0.60028f, 1.0f, 0.49206388f, -2.206259f, 1.0f, -0.6478665f, 1.3620616f},
    .preamp = {.rows = &kTwin65Vol},
    .masterTaperType = 0,
    .dcBlockerHz = 20.0f,
    .tonestackRow = 6, // "Dlx65"
    .power = {0.005f, 0.2f, 0.35196543f, 3.5f},
    .cabinet = {30, 512},
    .outputGain = 0.3f,
};
} // namespace

ampTwinNewCtrl::ampTwinNewCtrl() : FixedAmpFrame(kModel)
{
    start();
}
