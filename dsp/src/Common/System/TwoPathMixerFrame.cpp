/*
 * Delays two signal paths of one or two channels and hands each delayed sample pair to the model's
 * mix(). applyParameter() turns knob values into a gain, a pan and a whole-sample delay per path;
 * process() fills and reads the rings with those delays, while mix() has the gains and pans at
 * hand. A rate change clears the rings, since their contents and the old delays belong to the
 * previous rate.
 */
#include "Common/System/TwoPathMixerFrame.h"

#include "Common/System/TwoPaths.h"
#include "Core/LibCommon.h"
#include "Core/StringFormat.h"

namespace
{
constexpr ParameterRow kTwoPathMixerFrameParameters[TwoPathMixerFrame::Count] = {
    {nullptr, 0.76f, law::custom()}, {nullptr, 0.5f, law::custom()}, {nullptr, 0.0f, law::custom()},
    {nullptr, 0.76f, law::custom()}, {nullptr, 0.5f, law::custom()}, {nullptr, 0.0f, law::custom()},
};

constexpr float kLongestDelayMs = 3.0f;

// Relies on the enum order: indices 0 to 2 belong to path A, 3 to 5 to path B.
int pathOf(int index)
{
    return index < TwoPathMixerFrame::LevelB ? 0 : 1;
}
} // namespace

TwoPathMixerFrame::TwoPathMixerFrame() : FxBase(kTwoPathMixerFrameParameters, Count)
{
    valueTextFollowsRows = true;
    // The longest delay is far below this reserve: 3 ms at 192000 Hz is 576 samples.
    for (auto& path : rings)
        for (DelayLine& ring : path)
            ring.reserve(kRingSamples - 1);
}

float TwoPathMixerFrame::levelDb(float x)
{
    const double v = x;
    // At 1 the coefficients sum to about 1.0009, so the result is 106.1 - 100.1, about +6 dB; at 0
    // only the -100.1 remains.
    const double shape = -0.221074510317038 * v * v * v * v + 0.941062816522106 * v * v * v - 1.83435992861297 * v * v
                         + 2.11527060954362 * v;
    return static_cast<float>(shape) * 106.0f - 100.1f;
}

int TwoPathMixerFrame::delaySamples(float x)
{
    // The cast drops the fraction: knob 0.5 at 44100 Hz is 66.15 and gives 66 samples.
    return static_cast<int>(kLongestDelayMs * x * LibCommon::sampleRate * 0.001f);
}

std::wstring TwoPathMixerFrame::panText(float x)
{
    // Truncation to whole percent makes positions less than 1 percent off centre read "0": 0.495
    // gives 0, while 0.25 gives "25L".
    const int left = static_cast<int>((0.5f - x) * 100.0f);
    if (left == 0)
        return L"0";
    if (x < 0.5f)
        return wstringWithFormat(L"%dL", left);
    return wstringWithFormat(L"%dR", static_cast<int>((x - 0.5f) * 100.0f));
}

void TwoPathMixerFrame::prepareForRate()
{
    reset(); // the delays in samples follow when the stored values are applied again
}

void TwoPathMixerFrame::applyParameter(int index, float value)
{
    const int path = pathOf(index);
    switch (index)
    {
    case LevelA:
    case LevelB: gain[path] = gainFor(value); break;
    case PanA:
    case PanB: pan[path] = value; break;
    default:
        delay[path] = delaySamples(value); // held to 0..1, so the read stays inside the ring
        break;
    }
}

std::wstring TwoPathMixerFrame::customText(int index, float value)
{
    const float x = row(index).law.held(value);
    switch (index)
    {
    case LevelA:
    case LevelB: return levelText(x);
    case PanA:
    case PanB: return panText(x);
    default: return wstringWithFormat(L"%.1fms", kLongestDelayMs * x);
    }
}

void TwoPathMixerFrame::reset()
{
    for (auto& path : rings)
        for (DelayLine& ring : path)
            ring.reset();
}

void TwoPathMixerFrame::process(const ProcessParam& param)
{
    if (param.iSamples <= 0 || param.iChannels < 1)
        return;
    const TwoPaths paths = TwoPaths::of(param);
    const int channels = paths.channels;
    // A second output in mono only where the caller passed a second buffer.
    float* right = channels == 2 || (alwaysStereo() && param.bufferCount() >= 2) ? param.ppOutputs[1] : nullptr;
    processWithFade(param.ppInputs, param.ppOutputs, param.iSamples, channels, [&] {
        for (int i = 0; i < param.iSamples; ++i)
        {
            float a[2] = {0.0f, 0.0f};
            float b[2] = {0.0f, 0.0f};
            // Both paths are read for all channels at index i before any output at i is written,
            // which matters when input and output share a buffer.
            for (int c = 0; c < channels; ++c)
            {
                rings[0][c].push(paths.inA[c][i]);
                rings[1][c].push(paths.inB[c][i]);
                a[c] = rings[0][c].readLinear(delay[0]);
                b[c] = rings[1][c].readLinear(delay[1]);
            }
            float left = 0.0f;
            float rightValue = 0.0f;
            mix(a, b, channels, left, rightValue);
            param.ppOutputs[0][i] = left;
            if (right != nullptr)
                right[i] = rightValue;
        }
    });
}
