#include "ORBA2/System/MiddleFxRoutingFrame.h"

#include <cstring>

namespace
{
constexpr ParameterRow kMiddleFxRoutingFrameParameters[MiddleFxRoutingFrame::Count] = {
    {nullptr, 0.0f, law::tenths()},
};
} // namespace

MiddleFxRoutingFrame::MiddleFxRoutingFrame() : FxBase(kMiddleFxRoutingFrameParameters, Count)
{
}

void MiddleFxRoutingFrame::process(const ProcessParam& param)
{
    if (param.iSamples <= 0 || param.iChannels < 1)
        return;
    const int channels = param.iChannels >= 2 ? 2 : 1;
    const int n = param.iSamples;
    float** in = param.ppInputs;
    float** out = param.ppOutputs;
    const bool fourBuffers = param.bufferCount() >= 4;
    processWithFade(in, out, n, channels, [&] {
        if (!fourBuffers)
        {
            for (int c = 0; c < channels; ++c)
                if (out[c] != in[c])
                    std::memmove(out[c], in[c], sizeof(float) * static_cast<size_t>(n));
            return;
        }
        // Sample by sample, every input read before any output is written, so
        // outputs that share the inputs' buffers exchange correctly without a
        // scratch copy.
        for (int i = 0; i < n; ++i)
        {
            const float aLeft = in[0][i];
            const float bLeft = in[2][i];
            if (channels == 2)
            {
                const float aRight = in[1][i];
                const float bRight = in[3][i];
                out[1][i] = bLeft;
                out[2][i] = aRight;
                out[3][i] = bRight;
            }
            else
            {
                out[2][i] = bLeft;
            }
            out[0][i] = aLeft;
        }
    });
}
