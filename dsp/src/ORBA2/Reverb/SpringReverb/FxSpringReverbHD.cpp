/*
 * Maps seven knobs onto the spring frame and adds a knock and an output meter. The frame calls
 * exciteSpring() within each internal block, where the click joins the spring input and feeds the
 * tail, and afterPiece() once a host-rate piece is finished, where the meter reads it. Knob values
 * arrive through applyParameter(), which sets glide targets, gains and filter designs; a new
 * variation position goes on to strike(), which arms the click for the blocks that follow.
 */
#include "ORBA2/Reverb/SpringReverb/FxSpringReverbHD.h"

#include "Common/SharedRandom.h"
#include "Core/StringFormat.h"
#include "Core/UnitRange.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr ParameterRow kSpringReverbHDParameters[FxSpringReverbHD::Count] = {
    {nullptr, 0.5f, law::custom()}, {nullptr, 0.4f, law::tenths()}, {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.4f, law::tenths()}, {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()},
    {nullptr, 0.0f, law::custom()},
};
// The springs first; knob 2 applied again finds its position unchanged, so
// a rate change strikes no knock.
constexpr int kSpringReverbHDOrder[FxSpringReverbHD::Count] = {6, 0, 1, 2, 3, 4, 5};

int springReverbHDSpringsChoice(float x)
{
    // The value list offers 0 and 0.1, which give choices 0 and 1; a value of 0.5 would give 5,
    // which has no levels of its own.
    return static_cast<int>(std::lround(10.0f * clampUnit(x)));
}

std::wstring springsText(int choice)
{
    return choice == 0 ? L"1 Spring" : (choice == 1 ? L"2 Springs" : L"Error");
}
} // namespace

FxSpringReverbHD::FxSpringReverbHD() : ThirdGenSpringFrame(kSpringReverbHDParameters, Count, 2.825f, 6.0f, 2.0f)
{
    setApplicationOrder(kSpringReverbHDOrder);
    start();
    meter.restart();
}

void FxSpringReverbHD::prepareForRate()
{
    // The frame goes first because it sets the ratio that rateRatio() then hands to the knock.
    ThirdGenSpringFrame::prepareForRate();
    knock.prepare(rateRatio());
    meter.setRate(LibCommon::sampleRate);
}

void FxSpringReverbHD::applyParameter(int index, float x)
{
    switch (index)
    {
    case Mix:
        // The two gains cross at the middle, where both are 1: x = 0.25 gives wet 0.5 and dry 1, x
        // = 0.75 gives wet 1 and dry 0.5.
        if (x <= 0.5f)
            setMixTargets(2.0f * x, 1.0f);
        else
            setMixTargets(1.0f, 1.0f - 2.0f * (x - 0.5f));
        break;
    case EchoDelay:
    {
        // The table is read backwards: x = 1 takes row 0, x = 0 takes row 19, and x = 0.4 gives
        // 11.4, so row 11.
        const int row = static_cast<int>(std::lround((1.0f - x) * 19.0f));
        setDelayTarget(SpringCoreChirpEchoTable[row][1]);
        applyParameter(Decay, value(Decay));
        break;
    }
    case Variation:
    {
        // Seven positions, 0 to 6. A move that rounds to the same position, such as 0.50 to 0.55
        // (both 3), strikes nothing.
        const int p = static_cast<int>(std::lround(6.0f * x));
        if (p != position)
        {
            position = p;
            strike();
        }
        break;
    }
    case Decay:
        setRoom(0.8f + 0.15f * x, 8000.0f + 4000.0f * x);
        // The gain runs from 0.6 to 0.98 and must stay below 1 for the echoes to die away; x = 0.4
        // gives 0.752.
        setLoopGain(0.38f * x + 0.6f);
        setInputTarget(0.5f);
        break;
    // setTone() designs both peaks at once, so each knob passes the other's stored value along;
    // 0.5 is 0 dB.
    case Bass: setTone(12.0f * x - 6.0f, 12.0f * value(Treble) - 6.0f); break;
    case Treble: setTone(12.0f * value(Bass) - 6.0f, 12.0f * x - 6.0f); break;
    case Springs:
        springChoice = springReverbHDSpringsChoice(x);
        // A choice other than 0 or 1 keeps the levels already set.
        if (springChoice == 0)
            setLevels(6.0f, 2.0f);
        else if (springChoice == 1)
            setLevels(4.0f, 3.0f);
        break;
    default: break;
    }
}

void FxSpringReverbHD::strike()
{
    const float r1 = sharedrandom::uniform();
    const float r2 = sharedrandom::uniform();
    const float r3 = sharedrandom::uniform();
    // Draws of 0.5, 0.5 and 0.6 give feedback 0.45 and amplitude -1.35; the third draw decides
    // only the sign.
    const float amplitude = 0.7f + 1.3f * r2;
    // The echo takes the delay the loop is gliding to, not the one it has reached.
    knock.strike(static_cast<int>(std::lround(targetDelay())), 0.3f + 0.3f * r1, r3 > 0.5f ? -amplitude : amplitude);
    ++knockCount;
}

void FxSpringReverbHD::exciteSpring(float* a, float* tailExtra, int n)
{
    knock.process(bright, tailExtra, n);
    for (int i = 0; i < n; ++i)
        a[i] += 0.25f * bright[i];
}

void FxSpringReverbHD::afterPiece(const float* out, int n)
{
    for (int i = 0; i < n; ++i)
        meter.add(std::fabs(out[i]));
}

std::wstring FxSpringReverbHD::customText(int index, float v)
{
    switch (index)
    {
    case Mix: return wstringWithFormat(L"Dry %1.0f%%  Wet %1.0f%%", 100.0f - 100.0f * v, 100.0f * v);
    case Bass:
    case Treble: return wstringWithFormat(L"%1.1f dB", 12.0f * v - 6.0f);
    case Springs: return springsText(springReverbHDSpringsChoice(v));
    default: return tenthsText(v);
    }
}

std::wstring FxSpringReverbHD::getParameterText(int index)
{
    if (index == Springs)
        return springsText(springChoice);
    if (index < 0 || index >= Count)
        return L" ";
    return FxBase::getParameterText(index);
}

std::wstring FxSpringReverbHD::getParameterText(int index, float v)
{
    if (index == Springs)
        return springsText(springReverbHDSpringsChoice(v));
    return tenthsText(v);
}

IFxCommon::TypeAndValueList FxSpringReverbHD::getParameterTypeAndValueList(int index)
{
    if (index == Springs)
        return {1, {0.0f, 0.1f}};
    return FxBase::getParameterTypeAndValueList(index);
}

bool FxSpringReverbHD::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    if (dataId != kMeterId || buffer == nullptr || bufferSize < static_cast<int>(sizeof(float)))
        return false;
    // Readings outside -20 to 3 dB are held at the nearer end.
    const float level = clampReading(meter.readingDb(), -20.0f, 3.0f);
    std::memcpy(buffer, &level, sizeof(float));
    return true;
}

void FxSpringReverbHD::reset()
{
    ThirdGenSpringFrame::reset();
    // A finite knock keeps ringing across a reset.
    if (!knock.stateIsFinite())
        knock.reset();
    meter.clearBrokenStates();
}
