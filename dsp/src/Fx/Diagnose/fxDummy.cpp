#include "Fx/Diagnose/fxDummy.h"

#include <cstring>

void fxDummy::setParameter(int index, float value)
{
    if (index >= 0 && index < kNumParameters)
        values[index] = value;
}

float fxDummy::getParameter(int index)
{
    return (index >= 0 && index < kNumParameters) ? values[index] : 0.0f;
}

void fxDummy::process(const ProcessParam& param)
{
    if (param.iSamples <= 0)
        return;
    for (int ch = param.iChannels - 1; ch >= 0; --ch)
    {
        if (param.ppInputs[ch] != param.ppOutputs[ch])
            std::memmove(param.ppOutputs[ch], param.ppInputs[ch], sizeof(float) * static_cast<size_t>(param.iSamples));
    }
}
