/*
 * Adds a float block form to the per-sample section. process keeps each block in history buffers
 * whose first two slots carry the end of the block before, while processChain takes several
 * sections through the same block in groups of lanes and writes the same carried samples back.
 * lastLength links the two: it says where the carried samples lie and whether they still apply.
 */
#include "ORBA/Reverb/SpringReverb/sprAllPassOrba.h"

#include "Filters/SectionChainPass.h"

void sprAllPassOrba::setCoeffs(double b0Value, double b1Value, double b2Value, double a1Value, double a2Value)
{
    // The base keeps the doubles for computeSample; the float copies below serve the block form,
    // so both must change together.
    sprAllPass::setCoeffs(b0Value, b1Value, b2Value, a1Value, a2Value);
    blockCoeffs[0] = static_cast<float>(b0Value);
    blockCoeffs[1] = static_cast<float>(b1Value);
    blockCoeffs[2] = static_cast<float>(b2Value);
    blockCoeffs[3] = static_cast<float>(a1Value);
    blockCoeffs[4] = static_cast<float>(a2Value);
}

void sprAllPassOrba::reserve(int n)
{
    inputHistory.growTo(n + 2);
    outputHistory.growTo(n + 2);
}

void sprAllPassOrba::process(const float* in, float* out, int n)
{
    if (n <= 0)
        return;
    float* x = inputHistory.growTo(n + 2);
    float* y = outputHistory.growTo(n + 2);
    if (n != lastLength)
    {
        x[0] = x[1] = y[0] = y[1] = 0.0f;
        lastLength = n;
    }
    else
    {
        // The previous block had this same length, so its last two samples lie at n and n + 1.
        // They must move before the new input overwrites them.
        x[0] = x[n];
        x[1] = x[n + 1];
        y[0] = y[n];
        y[1] = y[n + 1];
    }
    for (int i = 0; i < n; ++i)
        x[i + 2] = in[i];
    const float c0 = blockCoeffs[0], c1 = blockCoeffs[1], c2 = blockCoeffs[2];
    const float d1 = blockCoeffs[3], d2 = blockCoeffs[4];
    for (int k = 2; k < n + 2; ++k)
        y[k] = c0 * x[k] + c1 * x[k - 1] + c2 * x[k - 2] - d1 * y[k - 1] - d2 * y[k - 2];
    for (int i = 0; i < n; ++i)
        out[i] = y[i + 2];
}

void sprAllPassOrba::processChain(sprAllPassOrba* sections, int count, float* io, int n)
{
    if (n <= 0)
        return;
    for (int first = 0; first < count; first += sectionchain::kLanes)
    {
        // The last group may be smaller: 30 sections in lanes of 8 would run as 8, 8, 8 and 6.
        const int group = count - first < sectionchain::kLanes ? count - first : sectionchain::kLanes;
        sectionchain::Lanes lanes{};
        for (int j = 0; j < group; ++j)
        {
            sprAllPassOrba& s = sections[first + j];
            float* x = s.inputHistory.growTo(n + 2);
            float* y = s.outputHistory.growTo(n + 2);
            lanes.c0[j] = s.blockCoeffs[0], lanes.c1[j] = s.blockCoeffs[1], lanes.c2[j] = s.blockCoeffs[2];
            lanes.d1[j] = s.blockCoeffs[3], lanes.d2[j] = s.blockCoeffs[4];
            // As process: the carried samples only when the length is the last one.
            const bool carried = n == s.lastLength;
            lanes.x2[j] = carried ? x[n] : 0.0f, lanes.x1[j] = carried ? x[n + 1] : 0.0f;
            lanes.y2[j] = carried ? y[n] : 0.0f, lanes.y1[j] = carried ? y[n + 1] : 0.0f;
        }
        sectionchain::run(lanes, group, io, io, n);
        for (int j = 0; j < group; ++j)
        {
            sprAllPassOrba& s = sections[first + j];
            s.lastLength = n;
            // Only the last two samples are stored, at the places where process would have left
            // them, so either call can follow the other.
            s.inputHistory.data[n] = lanes.x2[j], s.inputHistory.data[n + 1] = lanes.x1[j];
            s.outputHistory.data[n] = lanes.y2[j], s.outputHistory.data[n + 1] = lanes.y1[j];
        }
    }
}

bool sprAllPassOrba::stateIsFinite() const
{
    if (!sprAllPass::stateIsFinite())
        return false;
    // No block has run yet, so there are no carried samples to look at.
    if (lastLength == 0)
        return true;
    const float* x = inputHistory.data;
    const float* y = outputHistory.data;
    const int n = lastLength;
    return (x[n] + x[n + 1] + y[n] + y[n + 1]) * 0.0f == 0.0f;
}

void sprAllPassOrba::reset()
{
    sprAllPass::reset();
    if (lastLength == 0)
        return;
    const int n = lastLength;
    inputHistory.data[n] = inputHistory.data[n + 1] = 0.0f;
    outputHistory.data[n] = outputHistory.data[n + 1] = 0.0f;
}
