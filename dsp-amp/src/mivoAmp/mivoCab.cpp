#include "mivoAmp/mivoCab.h"

#include "Core/StringFormat.h"

mivoCab::mivoCab()
{
    onSampleRateChanged();
    setParameter(0, 0.0f);
    setParameter(2, 0.5f);
}

void mivoCab::setParameter(int index, float x)
{
    if (index < 0 || index >= kParameterCount)
        return;
    params[index] = x;
    switch (index)
    {
    case 0:
    {
        const LegacyCabStage::CodeChoice choice = cabinet.selectCode(x);
        cab.setType(static_cast<unsigned>(choice.cabSimRow));
        cabinetOff.store(x == 0.0f);
        break;
    }
    case 1: cabinet.setMicrophone(x); break;
    case 2: cabinet.setLevel(x); break;
    case 3:
    case 4: cabinet.setPosition(params[3], params[4]); break;
    case 5: cabinet.setBlend(x); break;
    default: break;
    }
}

float mivoCab::getParameter(int index)
{
    return index >= 0 && index < kParameterCount ? params[index] : 0.0f;
}

std::wstring mivoCab::getParameterText(int index)
{
    return wstringWithFormat(L"%1.1f", static_cast<double>(getParameter(index) * 10.0f));
}

void mivoCab::onSampleRateChanged()
{
    cabinet.onSampleRateChanged();
    for (int i = 0; i < kParameterCount; ++i)
        setParameter(i, params[i]);
}

void mivoCab::process(const ProcessParam& param)
{
    const int n = param.iSamples;
    if (n <= 0 || param.iChannels < 1)
        return;
    cabinet.prepare(n);
    processWithFade(param.ppInputs, param.ppOutputs, n, 1, [&] {
        const float* in = param.ppInputs[0];
        float* out = param.ppOutputs[0];
        const float level = cabinet.advanceLevel();
        if (cabinetOff.load(std::memory_order_relaxed))
        {
            for (int i = 0; i < n; ++i)
                out[i] = level * in[i];
            return;
        }
        const float mix = cabinet.advanceMix();
        cabinet.process(in, out, n, level, mix,
                        [&](const float* x, float* y, int count) { cab.vDSP_firProcess(x, y, static_cast<unsigned>(count)); });
    });
}
