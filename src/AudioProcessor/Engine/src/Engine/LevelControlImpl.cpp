#include "Engine/LevelControlImpl.h"

#include "utility/Decibels.h"

#include <algorithm>

namespace vlm::mivo
{
namespace
{
typedef float Lanes4 __attribute__((vector_size(16), aligned(4), may_alias));

// in[i] *= gain, out[i] = in[i], and the largest |in[i]|: one pass instead of
// three. A larger-of that never keeps a NaN gives the same peak in any order,
// so four lanes at a time find the same value as one at a time.
float scaleCopyPeak(float* in, float* out, float gain, int n)
{
    Lanes4 m4 = {};
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const Lanes4 v = *reinterpret_cast<const Lanes4*>(in + i) * gain;
        *reinterpret_cast<Lanes4*>(in + i) = v;
        *reinterpret_cast<Lanes4*>(out + i) = v;
        const Lanes4 magnitude = v < 0.0f ? -v : v;
        m4 = magnitude > m4 ? magnitude : m4;
    }
    float m = std::max({m4[0], m4[1], m4[2], m4[3]});
    for (; i < n; ++i)
    {
        const float v = in[i] * gain;
        in[i] = v;
        out[i] = v;
        const float magnitude = v < 0.0f ? -v : v;
        m = magnitude > m ? magnitude : m;
    }
    return m;
}
} // namespace

void LevelControlImpl::setLevel(float dB)
{
    levelDb.store(dB);
    gain.store(fromDb(dB));
}

bool LevelControlImpl::Process(ProcessParam* param)
{
    float blockPeak = 0.0f;
    if (param->channels > 0)
    {
        const float g = gain.load();
        for (int c = 0; c < param->channels; ++c)
        {
            AutoBuffer& in = param->inputs[c];
            AutoBuffer& out = param->outputs[c];
            float* o = out.resizeTo(in.count);
            blockPeak = std::max(blockPeak, scaleCopyPeak(in.data, o, g, in.count));
        }
    }
    peak.store(blockPeak);
    return true;
}
} // namespace vlm::mivo
