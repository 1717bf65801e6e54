/*
 * Runs a delay with an optional drive, tone shelves and separate dry and echo outputs. For each
 * piece of a block, process copies the dry input, drives the input in place, runs the delay loops
 * and then lets finishChannel drive the dry copy, shape the echoes and combine the two. Knobs and
 * tempo only set targets and gains: applyTime computes the delay in samples, and the loop glides
 * towards it. Each channel owns its line, filters and curves, while gains, switches and the target
 * are shared.
 */
#include "MivoDelay/DelayModule/PedalDelayFrame.h"

#include "Core/ClearStates.h"
#include "Core/LibCommon.h"
#include "Core/StringFormat.h"
#include "Core/UnitRange.h"
#include "MivoDelay/PedalMixLaw.h"
#include "mivoAmp/AmpChoices.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr ParameterRow kPedalDelayFrameKnobs[PedalDelayFrame::Count] = {
    {nullptr, 0.6f, law::custom()},
    {nullptr, 0.0f, law::custom()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.5f, law::linear(24.0f, -12.0f, L"dB", 0)},
    {nullptr, 0.5f, law::linear(24.0f, -12.0f, L"dB", 0)},
    {nullptr, 0.0f, law::onOff(L"Drive On", L"Drive Off")},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"On", L"Off")},
    {nullptr, 0.0f, law::tenths()},
};

// Mix, feedback and time come before the rest, as the pedal has always set them.
constexpr int kPedalDelayFrameOrder[PedalDelayFrame::Count] = {3, 2, 0, 1, 11, 12, 4, 5, 6, 7, 8, 9, 10};

// Indexed by the Mode value, so the order must follow that enum.
constexpr const wchar_t* kPedalDelayFrameModeNames[] = {L"TIME", L"NOTE", L"DOT", L"TRIP"};

// The lines hold 6.01 s: 265041 samples up to 44100 Hz, the same time above.
constexpr double kPedalDelayFrameLineSeconds = 6.01;
constexpr float kPedalDelayFrameBlockerHz = 5.0f;
constexpr int kShortestLine = 265041;

// The "audio" knob curve, in single precision.
float audioCurve(float u)
{
    // At u = 1 this gives about 0.9988, not 1, so a fully turned feedback knob stays just below
    // unity.
    return 0.37623838f * u + 0.31467932f * u * u + 0.16335705f * u * u * u + 0.1445363f * u * u * u * u;
}

double typeOneCurve(double u)
{
    return 0.104723672082216 * u + 0.015714188195984 * u * u - 0.250596548961738 * u * u * u
           + 1.10445688471751 * u * u * u * u;
}

// Gain of 9x - 6 dB (knobs 9 and 10) or 9x dB (knob 5).
float decibelGain(float db)
{
    return static_cast<float>(std::pow(10.0, static_cast<double>(db) / 20.0));
}

int pedalDelayFrameLineLengthFor(float rate)
{
    // Written as a negated test so that a NaN rate also takes the shortest line. At 48000 Hz the
    // length is about 288480 samples.
    if (!(rate > 44100.0f))
        return kShortestLine;
    return static_cast<int>(kPedalDelayFrameLineSeconds * static_cast<double>(rate));
}
} // namespace

PedalDelayFrame::PedalDelayFrame() : FxBase(kPedalDelayFrameKnobs, Count)
{
    for (Channel& ch : channels)
    {
        // Silence through the shelves sizes their block buffers now, so no block allocates.
        float* silence = ch.dryCopy.growTo(kMaxChunkSamples);
        ch.treble.vDSP_process(silence, silence, kMaxChunkSamples);
        ch.bass.vDSP_process(silence, silence, kMaxChunkSamples);
        // Both curves get the same shape, so the drive colours the dry and delayed paths alike;
        // what differs is the level fed into them.
        for (AudioNonLinearCurve* curve : {&ch.dryCurve, &ch.delayCurve})
        {
            curve->setPoly4Bias(1.0f, 1.0f, 0.0f, -0.61768001f, 0.83328003f, 0.47988397f, -1.7458496f, -1.4632617f,
                                0.82414556f, 1.0662631f);
            curve->poly4SetCurve(0);
        }
        // The smoother starts from 0, so the first block drives at half the target.
        ch.driveSmoother.setSmoothCoeff(0.5f);
    }
    setApplicationOrder(kPedalDelayFrameOrder);
}

PedalDelayFrame::Mode PedalDelayFrame::mode() const
{
    // A negative code counts as Triplet, which keeps the cast from producing a value below the
    // enum.
    const int code = ampchoice::rangeCode(value(TimeMode), 3);
    return code < 0 ? Mode::Triplet : static_cast<Mode>(code);
}

float PedalDelayFrame::timeSeconds(float x)
{
    const float h = static_cast<float>(0.5 * (static_cast<double>(audioCurve(x)) + typeOneCurve(x)));
    // At x = 1 the averaged curves reach only about 0.9866, which would give 2.96 s; the step at
    // 0.986 brings the end of the knob to a full 3 s. At x = 0 the result is 1 ms, and at 0.5
    // about 586 ms.
    return h > 0.986f ? 3.0f : 2.999f * h + 0.001f;
}

int PedalDelayFrame::noteRow(Mode m, float x)
{
    x = clampUnit(x);
    if (m == Mode::Note)
    {
        // Plain notes have six steps on rows 0, 3, 6 and so on up to 15. For x = 0.5 three cuts
        // are passed, giving row 9.
        static constexpr float cuts[] = {0.16f, 0.32f, 0.48f, 0.64f, 0.8f};
        int step = 0;
        while (step < 5 && x >= cuts[step])
            ++step;
        return 3 * step;
    }
    // Triplet and dotted values have five steps and sit between the plain notes: x = 0.5 passes
    // two cuts, giving row 7 for triplet and row 8 for dotted. With 14 as the highest row here and
    // 15 above, callers divide by 15 to get a position from 0 to 1.
    static constexpr float cuts[] = {0.2f, 0.4f, 0.6f, 0.8f};
    int step = 0;
    while (step < 4 && x >= cuts[step])
        ++step;
    return 3 * step + (m == Mode::Dotted ? 2 : 1);
}

void PedalDelayFrame::applyTime()
{
    const float x = value(Time);
    const Mode m = mode();
    const float seconds =
        m == Mode::Time ? timeModeSeconds(x) : notes.getBPMTime(static_cast<float>(noteRow(m, x)) / 15.0f, bpm());
    // A slow tempo or a high rate may ask for more than the line holds.
    target = std::min(seconds * LibCommon::sampleRate, channels[0].line.longestDelay());
}

void PedalDelayFrame::applyFeedback()
{
    // Hold uses exactly 1.0, which the knob cannot reach because its curve ends at about 0.9988.
    feedback = holdOn ? 1.0f : audioCurve(value(Feedback));
}

void PedalDelayFrame::applyParameter(int index, float x)
{
    switch (index)
    {
    case Time:
    case TimeMode: applyTime(); break;
    case Feedback: applyFeedback(); break;
    case Mix:
    {
        const PedalMixGains gains = pedalMixGains(x);
        wet = gains.wet;
        dry = gains.dry;
        break;
    }
    case HiCut:
        // The knob is reversed: 0 opens the filter to about 14984 Hz and 1 closes it to 1500 Hz.
        for (Channel& ch : channels)
            ch.hiCut.setLPF(audioCurve(1.0f - x) * 13500.0f + 1500.0f);
        break;
    case Drive: driveTarget = decibelGain(9.0f * x); break;
    case Treble:
        for (Channel& ch : channels)
            ch.treble.setHS(24.0f * x - 12.0f, 2500.0f, 2.0f);
        break;
    case Bass:
        for (Channel& ch : channels)
            ch.bass.setLS(24.0f * x - 12.0f, 200.0f, 2.0f);
        break;
    case DriveSwitch: driveOn = x > 0.5f; break;
    // Goes from -6 dB (a gain of about 0.5) to +3 dB (about 1.41), as does the delay path's level
    // below.
    case DryDriveLevel: dryLevel = decibelGain(9.0f * x - 6.0f); break;
    case DelayDriveLevel: delayLevel = decibelGain(9.0f * x - 6.0f); break;
    case Hold:
        holdOn = x > 0.5f;
        // Reads the feedback knob's stored value, so releasing hold returns to wherever that knob
        // stands now.
        applyFeedback();
        break;
    case WetOutput: wetOutputOn = x > 0.5f; break;
    default: break;
    }
}

std::wstring PedalDelayFrame::customText(int index, float x)
{
    const Mode m = mode();
    if (index == TimeMode)
        return kPedalDelayFrameModeNames[static_cast<int>(m)];
    if (m != Mode::Time)
        return notes.getBPMName(static_cast<float>(noteRow(m, x)) / 15.0f);
    // Taken from target rather than x, so the text shows the delay after it was limited to the
    // line's length. Precision drops as the number grows: 5.25ms, 52.5ms, 525ms.
    const float ms = target / LibCommon::sampleRate * 1000.0f;
    return wstringWithFormat(ms < 10.0f ? L"%1.2fms" : (ms < 100.0f ? L"%1.1fms" : L"%1.0fms"),
                             static_cast<double>(ms));
}

void PedalDelayFrame::prepareForRate()
{
    prepareLines(false);
}

void PedalDelayFrame::prepareLines(bool keepWritePositions)
{
    const int length = pedalDelayFrameLineLengthFor(LibCommon::sampleRate);
    for (Channel& ch : channels)
    {
        ch.line.prepare(length);
        if (!keepWritePositions)
            ch.line.rewind();
        ch.line.reset();
        // The corners are fixed in Hz, but filter coefficients depend on the sample rate, so they
        // are set again here.
        ch.dryHighPass.setHPF(20.0f);
        ch.delayHighPass.setHPF(20.0f);
        ch.dryBlocker.DCBlockSetFc(kPedalDelayFrameBlockerHz);
        ch.delayBlocker.DCBlockSetFc(kPedalDelayFrameBlockerHz);
    }
}

void PedalDelayFrame::reset()
{
    for (Channel& ch : channels)
    {
        ch.line.reset();
        // Finite states survive a power cycle; a non-finite one would keep the
        // loop silent for good, so it restarts.
        if (!std::isfinite(ch.last))
            ch.last = 0.0f;
        clearBrokenStates(ch.hiCut, ch.dryHighPass, ch.delayHighPass, ch.dryBlocker, ch.delayBlocker, ch.treble,
                          ch.bass);
    }
}

void PedalDelayFrame::onBpmChanged()
{
    // The lines are emptied first, then the target is recomputed, and only then does each channel
    // jump to it. Jumping without a glide is acceptable because no old echoes are left to be bent
    // in pitch.
    reset();
    applyTime();
    for (Channel& ch : channels)
        ch.delay = target;
}

void PedalDelayFrame::runDelayLoop(Channel& ch, const float* in, float* echoes, int n)
{
    runPlainLoop(ch, in, echoes, n, target);
}

void PedalDelayFrame::runPlainLoop(Channel& ch, const float* in, float* echoes, int n, float goal)
{
    for (int i = 0; i < n; ++i)
    {
        glideDelay(ch, goal, target, 1e-4f);
        // The line takes the input plus the fed-back share of ch.last, and only then is it read.
        // The wet gain scales the output alone, so the mix knob does not change how long echoes
        // keep repeating.
        ch.line.write(in[i] + feedback * ch.last);
        echoes[i] = wet * loopSample(ch, ch.line.read(ch.delay));
    }
}

void PedalDelayFrame::runDelayLoops(int lines, const float* const* in, float* const* echoes, int n)
{
    for (int c = 0; c < lines; ++c)
        runDelayLoop(channels[c], in[c], echoes[c], n);
}

void PedalDelayFrame::finishChannel(int c, float* dryOut, float* echoes, bool separate, int n)
{
    Channel& ch = channels[c];
    float* dryCopy = ch.dryCopy.data;
    if (driveOn)
    {
        // The level comes before the curve and so sets how hard it is driven. The blocker follows
        // the curve because a biased shape can add a constant offset.
        for (int i = 0; i < n; ++i)
            dryCopy[i] *= dryLevel;
        ch.dryHighPass.HPF_Process(dryCopy, dryCopy, n);
        ch.dryCurve.poly4BiasProcess(dryCopy, dryCopy, n);
        ch.dryBlocker.DCBlockProcess(dryCopy, dryCopy, n);
    }
    ch.treble.vDSP_process(echoes, echoes, n);
    ch.bass.vDSP_process(echoes, echoes, n);
    shapeEchoes(c, echoes, n);
    // With separate outputs the dry signal has its own buffer and is written over. Otherwise
    // dryOut already holds the echoes, so the dry part is added: an echo of 0.1 and a dry copy of
    // 0.5 at gain 0.8 give 0.5.
    for (int i = 0; i < n; ++i)
        dryOut[i] = separate ? dryCopy[i] * dry : dryOut[i] + dryCopy[i] * dry;
}

void PedalDelayFrame::process(const ProcessParam& param)
{
    if (param.iSamples <= 0 || param.iChannels < 1)
        return;
    // Only the pointers the engine passed are touched.
    const bool stereoPairs = wetOutputOn && param.iChannels >= 4;
    // With two or three channels, separate outputs leave room for one line only: input 0 is
    // processed, its dry part goes to output 0 and its echoes to output 1. A single channel falls
    // back to the joined mix even with the wet output on.
    const bool monoPair = wetOutputOn && (param.iChannels == 2 || param.iChannels == 3);
    const bool separate = stereoPairs || monoPair;
    const int used = stereoPairs ? 4 : (monoPair ? 2 : std::min(param.iChannels, 2));
    const int lines = stereoPairs || (!separate && used == 2) ? 2 : 1;

    processWithFade(param.ppInputs, param.ppOutputs, param.iSamples, used, [&] {
        // Once per block, as the pedal has always smoothed its drive.
        for (int c = 0; c < 2; ++c)
        {
            // Both channels are smoothed even when one line runs, so the second channel's drive is
            // up to date once it is used.
            const float s = channels[c].driveSmoother.processSmooth(driveTarget);
            channels[c].dryCurve.setPreGain(s);
            channels[c].delayCurve.setPreGain(s);
        }
        startBlock(lines);
        forEachPiece(param.iSamples, [&](int at, int n) {
            for (int c = 0; c < lines; ++c)
            {
                Channel& ch = channels[c];
                float* in = param.ppInputs[c] + at;
                // Copied before the drive below changes the input in place, since the dry path has
                // its own level and is driven later from the untouched signal. The copy buffer
                // holds kMaxChunkSamples, which limits the length of a piece.
                std::copy(in, in + n, ch.dryCopy.data);
                if (driveOn)
                {
                    for (int i = 0; i < n; ++i)
                        in[i] *= delayLevel;
                    ch.delayHighPass.HPF_Process(in, in, n);
                    ch.delayCurve.poly4BiasProcess(in, in, n);
                    ch.delayBlocker.DCBlockProcess(in, in, n);
                }
            }
            // With one line the second entries stay null, so the loops must not go beyond lines.
            const float* in[2] = {};
            float* dryOut[2] = {};
            float* echoes[2] = {};
            for (int c = 0; c < lines; ++c)
            {
                in[c] = param.ppInputs[c] + at;
                dryOut[c] = param.ppOutputs[separate ? 2 * c : c] + at;
                echoes[c] = param.ppOutputs[separate ? 2 * c + 1 : c] + at;
            }
            // The loops run together (lines may feed each other), then each
            // channel's drive, shelves and dry mix.
            runDelayLoops(lines, in, echoes, n);
            for (int c = 0; c < lines; ++c)
                finishChannel(c, dryOut[c], echoes[c], separate, n);
        });
    });
}
