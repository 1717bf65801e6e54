/*
 * Runs the input through a gain, a high-pass and a preamp into a recirculating tape head, then
 * shapes the echoes with two shelves and a voice stage and adds them to the dry signal. Level,
 * feedback and spread changes only set goals, which the audio loop approaches sample by sample.
 * Each channel has its own tape and filters, while input gain and spread are shared, so process
 * steps the gain through a piece before the channels run and the spread while it mixes them.
 */
#include "ORBA2/Delay/fxDelayEchoplexOrba2.h"
#include "Core/Glide.h"

#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Core/LibCommon.h"
#include "ORBA2/Delay/EchoLineLength.h"
#include "Tables/Taper.h"

#include <cmath>

namespace
{
constexpr ParameterRow kDelayEchoplexOrba2Knobs[fxDelayEchoplexOrba2::Count] = {
    {nullptr, 0.5f, law::tenths()},  {nullptr, 0.6f, law::tenths()}, {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.75f, law::custom()}, {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},  {nullptr, 1.0f, law::custom()},
};

constexpr int kDelayEchoplexOrba2Order[fxDelayEchoplexOrba2::Count] = {0, 2, 1, 3, 4, 5, 6, 7};

// A time constant of 100000 samples, the step in double: a change of time sounds like a change of tape speed.
constexpr GlidingDelayLine::Glide kDelayEchoplexOrba2Glide{0.00001, 0.00001f, true};

constexpr float kInputScale = 0.70794576f; // -3 dB
constexpr float kDelayEchoplexOrba2OutputGain = 1.9952623f; // +6 dB
constexpr double kDelayEchoplexOrba2GlideShare = 0.001;     // feedback, level and spread: 1000 samples
} // namespace

fxDelayEchoplexOrba2::Channel::Channel() : head(kDelayEchoplexOrba2Glide)
{
    head.line.prepare(kEchoLineSamples);
    head.line.setLargestJitter(jitter.high);
    // runChannel fills this buffer with a whole piece, so a piece may not be longer than
    // kMaxChunkSamples.
    work.growTo(kMaxChunkSamples);
}

fxDelayEchoplexOrba2::fxDelayEchoplexOrba2() : FxBase(kDelayEchoplexOrba2Knobs, Count)
{
    gains.growTo(kMaxChunkSamples);
    valueTextFollowsRows = true;
    setApplicationOrder(kDelayEchoplexOrba2Order);
    start();
}

void fxDelayEchoplexOrba2::applyTime()
{
    const float target = timeKnob.targetSamples(freeTime(), value(Time), bpm());
    for (Channel& ch : channels)
        ch.head.line.setTarget(target);
}

void fxDelayEchoplexOrba2::applyParameter(int index, float x)
{
    switch (index)
    {
    // x = 1 is 0 dB and x = 0 is -30 dB, a gain of about 0.032.
    case InputLevel: inputGoal = static_cast<float>(dbToGainDouble((1.0 - x) * -30.0)); break;
    case Feedback: feedbackGoal = taperGain(5, x * 0.935f); break;
    case EchoLevel: levelGoal = x; break;
    case Time:
    case TempoSync: applyTime(); break;
    case UpperShelf:
        // x = 0.5 is flat; the ends cut or boost by 10 dB.
        for (Channel& ch : channels)
            ch.upperShelf.setLS(20.0f * x - 10.0f, 2500.0f, 0.7f); // a low shelf, as the pedal has it
        break;
    case BassShelf:
        for (Channel& ch : channels)
            ch.bassShelf.setLS(20.0f * x - 10.0f, 150.0f, 0.7f);
        break;
    case Spread: spreadGoal = x; break;
    default: break;
    }
}

std::wstring fxDelayEchoplexOrba2::customText(int index, float x)
{
    // The stored value reads inverted: 1 shows OFF and 0 shows ON.
    if (index == TempoSync)
        return x > 0.5f ? L"OFF" : L"ON";
    return timeKnob.text(freeTime(), x);
}

IFxCommon::TypeAndValueList fxDelayEchoplexOrba2::getParameterTypeAndValueList(int index)
{
    return {index == TempoSync ? 1 : 0, {0.0f, 1.0f}};
}

void fxDelayEchoplexOrba2::prepareForRate()
{
    for (Channel& ch : channels)
    {
        ch.inputHighPass.setHPF(20.0f);
        GlidingDelayLine& line = ch.head.line;
        line.prepare(echoLineSamplesFor(LibCommon::sampleRate, line.length()));
        line.reset();
        ch.head.path.designTape(8000.0f, 100.0f);
        ch.voice.design();
    }
}

void fxDelayEchoplexOrba2::reset()
{
    for (Channel& ch : channels)
    {
        ch.head.resetTape();
        ch.head.clearBrokenStates();
        // The filters around the tape are cleared only when their state is broken; healthy ones
        // run on.
        clearBrokenStates(ch.inputHighPass, ch.upperShelf, ch.bassShelf);
        ch.voice.reset(); // the echoes it shaped are gone with the tape
    }
}

void fxDelayEchoplexOrba2::onBpmChanged()
{
    // The order matters: the tape is silenced first so old echoes are not read from a new spot,
    // and the jump comes after applyTime because it goes to the target set there.
    for (Channel& ch : channels)
        ch.head.resetTape();
    applyTime();
    for (Channel& ch : channels)
        ch.head.line.jumpToTarget();
}

void fxDelayEchoplexOrba2::runChannel(Channel& ch, const float* in, const float* inputGains, int n)
{
    float* wet = ch.work.data;
    for (int i = 0; i < n; ++i)
        wet[i] = inputGains[i] * in[i] * kInputScale;
    ch.inputHighPass.HPF_Process(wet, wet, n);
    preamp.process(wet, wet, n);
    for (int i = 0; i < n; ++i)
    {
        // Feedback and level glide per channel because each channel runs the whole piece in turn;
        // one shared value would move twice per sample in stereo.
        ch.feedback = static_cast<float>(ch.feedback + (feedbackGoal - ch.feedback) * kDelayEchoplexOrba2GlideShare);
        ch.level = static_cast<float>(ch.level + (levelGoal - ch.level) * kDelayEchoplexOrba2GlideShare);
        ch.head.feedback = ch.feedback;
        // The level sits outside the loop, so turning it leaves the decay of the repeats alone.
        wet[i] = kDelayEchoplexOrba2OutputGain * ch.level * ch.head.tick(wet[i]);
    }
    // Past the loop, so the shelves act once on an echo and do not add up over repeats.
    ch.upperShelf.process(wet, wet, n);
    ch.bassShelf.process(wet, wet, n);
    ch.voice.process(wet, n);
}

void fxDelayEchoplexOrba2::process(const ProcessParam& param)
{
    processPairWithFade(param, [&](int used) {
        // Each tape draws its wander once per host block.
        for (int c = 0; c < used; ++c)
            channels[c].head.line.setJitter(channels[c].jitter.draw());
        forEachPairPiece(param.ppInputs, param.ppOutputs, used, param.iSamples, [&](float** in, float** out, int n) {
            float* g = gains.data;
            for (int i = 0; i < n; ++i)
            {
                inputGain = gliderule::InFloat::next(inputGain, inputGoal, 0.001f);
                g[i] = inputGain;
            }
            for (int c = 0; c < used; ++c)
                runChannel(channels[c], in[c], g, n);
            const float* wet0 = channels[0].work.data;
            if (used == 1)
            {
                for (int i = 0; i < n; ++i)
                    out[0][i] = in[0][i] + wet0[i];
                // Leaves only this piece; the spread does not move with one channel.
                return;
            }
            const float* wet1 = channels[1].work.data;
            for (int i = 0; i < n; ++i)
            {
                spread = static_cast<float>(spread + (spreadGoal - spread) * kDelayEchoplexOrba2GlideShare);
                const float s = spread;
                // At 0.5 each echo stays on its own side. Below it the right echo moves left: 0.25
                // puts half of it on each side, 0 puts all of it left. Above it the left echo
                // moves right the same way, and both branches agree at 0.5, so the sweep has no
                // step.
                if (s <= 0.5f)
                {
                    out[0][i] = in[0][i] + wet0[i] + 2.0f * (0.5f - s) * wet1[i];
                    out[1][i] = in[1][i] + 2.0f * s * wet1[i];
                }
                else
                {
                    out[0][i] = in[0][i] + 2.0f * (1.0f - s) * wet0[i];
                    out[1][i] = in[1][i] + wet1[i] + 2.0f * (s - 0.5f) * wet0[i];
                }
            }
        });
    });
}
