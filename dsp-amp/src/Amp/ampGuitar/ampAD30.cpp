/*
 * Describes a two-channel head as one constant model in which a single switch selects the curves,
 * shelf designs, preamp rows and output gain. Both channels run through the same chain, so
 * changing channel swaps settings and not stages. The plain fields hold the clean channel, while
 * the switched fields and the alternative filter designs hold the drive channel.
 */
#include "Amp/ampGuitar/ampAD30.h"

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

namespace
{
constexpr ParameterRow kAD30Knobs[ampAD30::KnobCount] = {
    {L"Master", 0.7f, law::tenths()}, {L"Treble", 0.7f, law::tenths()},    {L"Middle", 0.4f, law::tenths()},
    {L"Bass", 0.6f, law::tenths()},   {L"PreampVol", 0.6f, law::tenths()}, {L"Knob", 1.0f, law::tenths()},
};
constexpr KnobRole kAD30Roles[ampAD30::KnobCount] = {KnobRole::Master, KnobRole::Treble,    KnobRole::Middle,
                                                     KnobRole::Bass,   KnobRole::PreampVol, KnobRole::Switch};
// Applies volume, master, bass, middle, treble and then the channel.
constexpr int kAD30Order[ampAD30::KnobCount] = {4, 0, 3, 2, 1, 5};

// Group 1 is left out because it runs between the two curves, inside the Oversampled stage.
constexpr ChainStage kAD30Chain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampKnob}, {StageKind::Oversampled},
    {StageKind::DcBlocker},  {StageKind::Tonestack},  {StageKind::Master},
    {StageKind::Filters, 2}, {StageKind::Cabinet},    {StageKind::OutputGain},
};
// Clean channel as given, drive channel in the designs below.
constexpr FilterDesign kDriveInputShelf = {FilterKind::LowShelf, -6.0f, 320.0f, 2.0f};
// A filter in there is designed for the base rate but runs at twice that, so its corner doubles:
// 1100 Hz becomes 2200 Hz.
constexpr FilterDesign kDriveInnerShelf = {FilterKind::HighShelf, -8.5f, 1100.0f, 2.0f}; // acts at 2200 Hz
// The first two entries are single filters with two designs, so they run on both channels. Going
// to drive moves the input shelf from 150 to 320 Hz at the same -6 dB, and deepens the inner one
// from -1 to -8.5 dB.
constexpr FilterSetting kAD30Filters[] = {
    {0, FilterKind::LowShelf, -6.0f, 150.0f, 2.0f, FilterWhen::Always, &kDriveInputShelf},
    {1, FilterKind::HighShelf, -1.0f, 1750.0f, 2.0f, FilterWhen::Always, &kDriveInnerShelf}, // acts at 3500 Hz
    {2, FilterKind::HighShelf, 2.44f, 3000.0f, 2.0f},
    {2, FilterKind::Peak, 4.84f, 95.0f, 1.0f},
    {2, FilterKind::Peak, -4.18f, 249.0f, 0.52f},
};

// The second gain overtakes the third from the fourth row on, and the last row still has unequal
// gains, unlike the clean rows.
constexpr KnobRows kDriveGain = {
    {0.001f, 0.001f, 0.004f, 500.0f, 2910.0f},
    {0.001f, 0.001f, 0.04864856f, 500.0f, 3220.0f},
    {0.001f, 0.105265f, 0.308881f, 2250.0f, 5790.0f},
    {0.001f, 0.5565695f, 0.3784055f, 1300.0f, 3720.0f},
    {0.01222611f, 0.7984101f, 0.3600701f, 880.0f, 2210.0f},
};
// The 32000 Hz table below stores coefficients in place of corners, as 1 - exp(-2 pi f / 32000):
// 310 Hz gives 0.05905 and 5790 Hz gives 0.67918. A corner edited here must be converted there as
// well.
constexpr KnobRows kCleanGain = {
    {0.0288f, 0.024507f, 0.193707f, 310.0f, 5790.0f},
    {0.0604404f, 0.0532404f, 0.3748404f, 1170.0f, 5800.0f},
    {0.1632246f, 0.1560246f, 0.5232246f, 1640.0f, 4480.0f},
    {0.2327056f, 0.2279056f, 0.3591056f, 1460.0f, 4260.0f},
    {0.9971838f, 0.9971838f, 0.9971838f, 110.0f, 3000.0f},
};
// The clean rows at 32000 Hz as stored: the top row's gains are 0.9882002.
constexpr KnobTable kCleanGain32 = {
    {0.0288f, 0.024507f, 0.193707f, 0.0590529032f, 0.67917639f},
    {0.0604404f, 0.0532404f, 0.3748404f, 0.205251023f, 0.679805756f},
    {0.1632246f, 0.1560246f, 0.5232246f, 0.27531141f, 0.585070193f},
    {0.2327056f, 0.2279056f, 0.3591056f, 0.249240816f, 0.566753805f},
    {0.9882002f, 0.9882002f, 0.9882002f, 0.0213668738f, 0.4451451f},
};

// The two curves add 6 + 12 = 18 dB of drive when clean and 31 + 19.5 = 50.5 dB in drive, where
// the output gain drops from 0.8 to 0.5. The null table entry is the 22050 Hz slot; 32000 Hz comes
// second.
constexpr FixedAmpModel kAD30Model = {
    .knobs = kAD30Knobs,
    .roles = kAD30Roles,
    .knobCount = ampAD30::KnobCount,
    .applicationOrder = kAD30Order,
    .switchIndex = ampAD30::Channel,
    .switched = {.picksCurves = true, .preamp = {.rows = &kDriveGain}, .outputGain = 0.5f},
    .chain = kAD30Chain,
    .chainLength = std::size(kAD30Chain),
    .filters = kAD30Filters,
    .filterCount = std::size(kAD30Filters),
    .betweenCurvesGroup = 1,
    .curves = {guitarheads::plexiCurve(1.99526227f, 0.12f),
               guitarheads::plexiCurve(3.98107171f, 0.12f)}, // clean: 6 and 12 dB
    .switchedCurves = {guitarheads::plexiCurve(35.4813385f, 0.07f),
                       guitarheads::plexiCurve(9.44060898f, 0.03f)}, // drive: 31 and 19.5 dB
    .oversampledBlockerHz = 10.0f,                                   // acts at 20 Hz
    .preamp = {.rows = &kCleanGain, .tablesAtRate = {nullptr, &kCleanGain32}},
    .masterTaperType = 3,
    .dcBlockerHz = 20.0f,
    .tonestackRow = 8, // "AD30"
    .cabinet = {.row = 25, .taps = 512, .onlyAtOwnRates = true, .tapsAt32000 = 256},
    .outputGain = 0.8f, // clean
};
} // namespace

ampAD30::ampAD30() : FixedAmpFrame(kAD30Model)
{
    start();
}
