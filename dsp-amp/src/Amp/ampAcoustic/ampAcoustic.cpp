/*
 * Sums a convolved body response with two parallel filter cascades, then shapes the sum with a
 * master taper, three peaking bands and a fixed gain. Each processing call leaves its intermediate
 * signals in convolved and pathOut, and both must be filled before the sum is taken. Moving the
 * voicing knob redesigns all ten path sections from one of two constant tables, while the other
 * knobs touch just the master or a single band.
 */
#include "Amp/ampAcoustic/ampAcoustic.h"

#include "Amp/ampAcoustic/AcousticBodies.h"
#include "Core/ClearStates.h"

namespace
{
// The last knob's default of 1.0 lies above the 0.5 threshold in applyParameter, so it selects set
// B.
constexpr ParameterRow kAcousticKnobs[ampAcoustic::Count] = {
    {L"Master", 0.7f, law::tenths()}, {L"Bass", 0.6f, law::tenths()}, {L"Middle", 0.4f, law::tenths()},
    {L"Treble", 0.6f, law::tenths()}, {L"Knob", 1.0f, law::tenths()},
};

constexpr float kAcousticBandHz[3] = {82.0f, 700.0f, 4500.0f};
constexpr float kAcousticOutputGain = 1.2f;

enum class Design
{
    HighPass,
    Peak,
    LowShelf,
    HighShelf,
};
struct AcousticSection
{
    Design design;
    float gainDb, hz, q;
};

// The two paths' sections, set A (voicing below 0.5) and set B.
constexpr AcousticSection kSetA[2][ampAcoustic::kPathSections] = {
    {{Design::HighPass, 0.0f, 90.7f, 1.18f},
     {Design::Peak, -10.0f, 495.0f, 1.52f},
     {Design::Peak, -4.92f, 1550.0f, 0.71f},
     {Design::Peak, 15.0f, 6620.0f, 0.34f},
     {Design::Peak, 6.0f, 6620.0f, 0.71f}},
    {{Design::LowShelf, -15.0f, 565.0f, 0.54f},
     {Design::Peak, 10.0f, 1840.0f, 0.71f},
     {Design::Peak, 7.62f, 1190.0f, 3.76f},
     {Design::Peak, 12.3f, 1950.0f, 2.94f},
     {Design::Peak, 11.1f, 3950.0f, 1.94f}},
};
constexpr AcousticSection kSetB[2][ampAcoustic::kPathSections] = {
    {{Design::Peak, 4.0f, 90.0f, 1.18f},
     {Design::Peak, -10.0f, 495.0f, 1.52f},
     {Design::Peak, -4.92f, 1550.0f, 0.71f},
     {Design::HighShelf, 12.0f, 2500.0f, 3.0f},
     {Design::HighShelf, 12.0f, 6020.0f, 2.0f}},
    {{Design::LowShelf, -3.0f, 1840.0f, 2.0f},
     {Design::Peak, 2.0f, 230.0f, 2.25f},
     {Design::Peak, -2.5f, 630.0f, 2.0f},
     {Design::Peak, -4.0f, 1950.0f, 0.44f},
     {Design::Peak, 11.0f, 3600.0f, 0.25f}},
};

// The high-pass row passes its 0 dB along too, because all four setters are called with the same
// three arguments.
void design(FiltBiquad& f, const AcousticSection& s)
{
    switch (s.design)
    {
    case Design::HighPass: f.setHP(s.gainDb, s.hz, s.q); break;
    case Design::Peak: f.setPK(s.gainDb, s.hz, s.q); break;
    case Design::LowShelf: f.setLS(s.gainDb, s.hz, s.q); break;
    case Design::HighShelf: f.setHS(s.gainDb, s.hz, s.q); break;
    }
}
} // namespace

ampAcoustic::ampAcoustic() : AcousticFrame(kAcousticKnobs, Count, acousticbody::kMartinTaps)
{
    master.setType(3);
    // Stays last: virtual calls reach this class's overrides only once its own constructor runs,
    // and the taper type is already set by then.
    start();
}

void ampAcoustic::prepareForRate()
{
    useBody(acousticbody::acMartinD18);
}

void ampAcoustic::applyParameter(int index, float x)
{
    // Bass, Middle and Treble must stay adjacent and in this order, since index - Bass picks both
    // filter and frequency: Treble gives 3 - 1 = 2, hence 4500 Hz.
    if (index == Master)
        master.setKnob(x);
    else if (index >= Bass && index <= Treble)
        bands[index - Bass].setPK(acousticlaw::knobDb(x, 15.0), kAcousticBandHz[index - Bass], 1.0f);
    else if (index == Voicing)
        applyVoicing(x >= 0.5f);
}

void ampAcoustic::applyVoicing(bool setB)
{
    const auto& set = setB ? kSetB : kSetA;
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < kPathSections; ++i)
            design(paths[p][i], set[p][i]);
}

void ampAcoustic::reset()
{
    AcousticFrame::reset();
    // These filters belong to this class, so their memory is cleared here beside the base class's
    // own reset.
    clearStates(paths[0], paths[1], bands);
}

void ampAcoustic::processChannel(float* in, float* out, int n)
{
    convolve(in, n);
    for (int p = 0; p < 2; ++p)
    {
        // The five pointers are written out by hand, so a change to kPathSections needs a matching
        // change here.
        FiltBiquad* const path[] = {&paths[p][0], &paths[p][1], &paths[p][2], &paths[p][3], &paths[p][4]};
        FiltBiquad::processCascade(path, kPathSections, in, pathOut[p], n);
    }
    // First write to out; both cascades have read in by now.
    for (int i = 0; i < n; ++i)
        out[i] = convolved[i] * acousticbody::kMartinBodyGain + pathOut[0][i] + pathOut[1][i];
    master.process(out, out, n);
    FiltBiquad* const tone[] = {&bands[0], &bands[1], &bands[2]};
    FiltBiquad::processCascade(tone, 3, out, out, n);
    for (int i = 0; i < n; ++i)
        out[i] *= kAcousticOutputGain;
}
