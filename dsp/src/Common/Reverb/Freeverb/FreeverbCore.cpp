/*
 * Turns the reverb's controls into section settings and runs samples through them. Setters such as
 * setroomsize store a value and call recompute, which derives the gains, feedback and damping and
 * hands the last two to the combs. Lengths take another path: assignLengths asks the derived class
 * for each line's memory, so it has to run before the first sample does. tickSide then works with
 * what both paths left in the sections.
 */
#include "Common/Reverb/Freeverb/FreeverbCore.h"

using freeverb::Side;

namespace
{
constexpr Side kSides[] = {Side::Left, Side::Right};

Side other(Side side)
{
    return side == Side::Left ? Side::Right : Side::Left;
}

int cappedLength(int wanted, int capacity)
{
    // A section with memory gets at least one sample, because a tick reads its line without
    // checking the length.
    if (wanted < 1)
        return capacity > 0 ? 1 : 0;
    return wanted < capacity ? wanted : capacity;
}
} // namespace

FreeverbCore::FreeverbCore()
{
    // Lines can't be assigned here: combLine and allpassLine are pure virtual until the derived
    // constructor runs.
    for (Side side : kSides)
        for (allpass& a : allpasses[sideIndex(side)])
            a.setfeedback(0.5f);
}

// The fields themselves, not through the setters' scales: a new core has wet gain 1 and feedback 0.84.
void FreeverbCore::restoreDefaults()
{
    wet = 1.0f;
    recompute();
    roomsize = 0.84f;
    recompute();
    dry = 0.0f;
    recompute();
    damp = 0.5f;
    recompute();
    width = 1.0f;
    recompute();
    mode = 0.0f;
    recompute();
}

void FreeverbCore::setroomsize(float x)
{
    // A knob at 0.5 gives 0.28 * 0.5 + 0.7 = 0.84 feedback, and 1 gives 0.98, still below unity.
    roomsize = kRoomScale * x + kRoomOffset;
    recompute();
}

void FreeverbCore::setdamp(float x)
{
    damp = x;
    recompute();
}

void FreeverbCore::setwet(float x)
{
    wet = kWetScale * x;
    recompute();
}

void FreeverbCore::setwidth(float x)
{
    width = x;
    recompute();
}

void FreeverbCore::setmode(float x)
{
    mode = x;
    recompute();
}

void FreeverbCore::setExchangeFiltCoef(bool on)
{
    exchange = on;
    assignLengths(rate);
}

void FreeverbCore::recompute()
{
    // Width 1 passes the full wet gain and width 0 half of it.
    wet1 = wet * (width * 0.5f + 0.5f);
    if (mode >= 0.5f)
    {
        // With unit feedback, no damping and no input, a comb writes back what it read, so the
        // tail doesn't decay.
        combFeedbackValue = 1.0f;
        combDampValue = 0.0f;
        gain = 0.0f;
    }
    else
    {
        combFeedbackValue = roomsize;
        combDampValue = damp;
        gain = kInputGain;
    }
    applyCombSettings(Side::Left);
    // Skipped right combs keep older settings until applyCombSettings is called for them.
    if (rightSideRuns())
        applyCombSettings(Side::Right);
}

void FreeverbCore::applyCombSettings(Side side)
{
    for (comb& c : combs[sideIndex(side)])
    {
        c.setfeedback(combFeedbackValue);
        c.setdamp(combDampValue);
    }
}

void FreeverbCore::assignLengths(int sampleRate)
{
    rate = sampleRate;
    const float r = static_cast<float>(sampleRate);
    for (Side side : kSides)
    {
        // With exchange on, a section takes the other side's tuning row and that row's line.
        const Side row = exchange ? other(side) : side;
        for (int k = 0; k < freeverb::kCombsPerSide; ++k)
        {
            const Line line = combLine(row, k);
            combs[sideIndex(side)][k].setbuffer(
                line.memory, cappedLength(freeverb::lengthAt(freeverb::nominalCombLength(row, k), r), line.capacity));
        }
        for (int k = 0; k < freeverb::kAllpassesPerSide; ++k)
        {
            const Line line = allpassLine(row, k);
            allpasses[sideIndex(side)][k].setbuffer(
                line.memory,
                cappedLength(freeverb::lengthAt(freeverb::nominalAllpassLength(row, k), r), line.capacity));
        }
    }
    // Left-over samples would otherwise play back at the new length or through the other side.
    resetLines();
}

void FreeverbCore::resetLines()
{
    resetSideLines(Side::Left);
    resetSideLines(Side::Right);
}

void FreeverbCore::resetSideLines(Side side)
{
    for (comb& c : combs[sideIndex(side)])
        c.resetLine();
    for (allpass& a : allpasses[sideIndex(side)])
        a.reset();
}

void FreeverbCore::resetSide(Side side)
{
    for (comb& c : combs[sideIndex(side)])
        c.reset();
    for (allpass& a : allpasses[sideIndex(side)])
        a.reset();
}

void FreeverbCore::reset()
{
    resetSide(Side::Left);
    resetSide(Side::Right);
}

float FreeverbCore::tickSide(Side side, float x)
{
    float s = 0.0f;
    // The combs share one input and are summed; each all-pass then takes the result of the stage
    // before it.
    for (comb& c : combs[sideIndex(side)])
        s += c.tick(x);
    for (allpass& a : allpasses[sideIndex(side)])
        s = a.tick(s);
    return s;
}

void FreeverbCore::process(float** in, float** out, int n)
{
    for (int i = 0; i < n; ++i)
        out[0][i] = tickSide(Side::Left, in[0][i] * gain) * wet1;
}

bool FreeverbCore::isFinite() const
{
    for (Side side : kSides)
    {
        for (const comb& c : combs[sideIndex(side)])
            if (!c.isFinite())
                return false;
        for (const allpass& a : allpasses[sideIndex(side)])
            if (!a.isFinite())
                return false;
    }
    return true;
}
