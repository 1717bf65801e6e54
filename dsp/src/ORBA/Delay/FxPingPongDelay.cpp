/*
 * Runs two delay lines whose echoes feed into each other's input, with a free or note-based time
 * per side. Time and sync changes only move a side's target; process walks the delay toward it
 * sample by sample, so a knob turn glides, while a tempo change clears the lines and jumps. The
 * state in sides and gain carries over from one block to the next.
 */
#include "ORBA/Delay/FxPingPongDelay.h"
#include "Core/Glide.h"

#include "Common/DelayTimeKnob.h"
#include "Core/UnitRange.h"
#include "ORBA/Delay/NineSecondLine.h"

#include <cmath>

namespace
{
constexpr ParameterRow kPingPongDelayParameters[FxPingPongDelay::Count] = {
    {nullptr, 0.4f, law::custom()},
    {nullptr, 0.6f, law::custom()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 1.0f, law::onOff(L"OFF", L"ON")},
};

double freeSeconds(float x)
{
    // Spans 10 to 400 ms: x = 0.4 gives 0.166 s.
    return 0.39 * static_cast<double>(x) + 0.01;
}

float step(float delay, float target)
{
    // Covers 1/20000 of the remaining distance per sample, so a gap of 1000 samples first shrinks
    // by 0.05. The snap below ends an approach whose steps keep getting smaller.
    delay = gliderule::ReachingInDouble::next(delay, target, 5e-5);
    return std::fabs(target - delay) < 1e-4f ? target : delay;
}
} // namespace

FxPingPongDelay::FxPingPongDelay() : FxBase(kPingPongDelayParameters, Count)
{
    for (Side& s : sides)
        s.line.prepare(kNineSecondLine);
    valueTextFollowsRows = true;
    start();
}

void FxPingPongDelay::prepareForRate()
{
    for (Side& s : sides)
    {
        s.line.prepare(nineSecondLineLength(s.line.length(), LibCommon::sampleRate));
        s.line.reset();
    }
}

float FxPingPongDelay::freeOrNote(Side& s, float x)
{
    return syncSwitch <= 0.5f ? delaytime::noteSamples(s.notes, x, bpm()) : delaytime::freeSamples(freeSeconds(x));
}

void FxPingPongDelay::applyTime(int side)
{
    Side& s = sides[side];
    // The whole note at a slow tempo would not fit the line.
    s.target = delaytime::held(freeOrNote(s, value(side == 0 ? LeftTime : RightTime)), s.line.longestDelay());
}

void FxPingPongDelay::applyParameter(int index, float x)
{
    switch (index)
    {
    case LeftTime: applyTime(0); break;
    case RightTime: applyTime(1); break;
    case Feedback: feedback = x; break;
    case Level: level = x; break;
    case Sync:
        // Stored before the two calls because freeOrNote reads it to choose between note and free
        // time.
        syncSwitch = x;
        applyTime(0);
        applyTime(1);
        break;
    default: break;
    }
}

std::wstring FxPingPongDelay::customText(int index, float x)
{
    x = clampUnit(x);
    Side& s = sides[index == RightTime ? 1 : 0];
    if (syncSwitch <= 0.5f)
        return s.notes.getBPMName(x);
    return delaytime::millisecondsText(delaytime::freeSamples(freeSeconds(x)));
}

IFxCommon::TypeAndValueList FxPingPongDelay::getParameterTypeAndValueList(int index)
{
    return {index == Sync ? 1 : 0, {0.0f, 1.0f}};
}

void FxPingPongDelay::process(const ProcessParam& param)
{
    processPairWithFade(param, [&](int channels) {
        const float* in0 = param.ppInputs[0];
        // With one channel this index is 0 too, so both lines get the same input and out1 is the
        // same buffer as out0.
        const float* in1 = param.ppInputs[channels - 1];
        float* out0 = param.ppOutputs[0];
        float* out1 = param.ppOutputs[channels - 1];
        Side& l = sides[0];
        Side& r = sides[1];
        for (int i = 0; i < param.iSamples; ++i)
        {
            gain = static_cast<float>(gain + static_cast<double>(level - gain) * 0.001);
            l.delay = step(l.delay, l.target);
            r.delay = step(r.delay, r.target);
            const float xl = in0[i];
            const float xr = in1[i];
            // Each line is fed by the other's last echo.
            l.line.write(xl + feedback * r.last);
            r.line.write(feedback * l.last + xr);
            // Both lines are written before either last is renewed, so each side gets the other's
            // echo from the previous sample and the crossing stays symmetric.
            l.last = l.line.read(l.delay);
            r.last = r.line.read(r.delay);
            if (channels == 2)
            {
                out0[i] = xl + l.last * gain;
                out1[i] = xr + gain * r.last;
            }
            else
            {
                out0[i] = static_cast<float>(xl + static_cast<double>(l.last + r.last) * (gain * 0.5));
            }
        }
    });
}

void FxPingPongDelay::reset()
{
    for (Side& s : sides)
    {
        s.line.reset();
        // A finite last is kept; a NaN or infinity would circulate through the feedback from one
        // line to the other.
        if (!std::isfinite(s.last))
            s.last = 0.0f;
    }
    if (!std::isfinite(gain))
        gain = 0.0f;
}

void FxPingPongDelay::onBpmChanged()
{
    for (Side& s : sides)
        s.line.reset();
    applyTime(0);
    applyTime(1);
    // Must follow the two applyTime calls, which renew the targets copied here.
    for (Side& s : sides)
        s.delay = s.target;
}
