#include "ORBA/Delay/FxDelayDM3.h"

#include "Core/ClearStates.h"
#include "Tables/Taper.h"

namespace
{
constexpr ParameterRow kDelayDM3Knobs[FxDelayDM3::Count] = {
    {nullptr, 0.75f, law::custom()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"ON", L"OFF")},
};

// Level and feedback before the time, which the unit switch applies again.
constexpr int kDelayDM3Order[FxDelayDM3::Count] = {1, 2, 0, 3};
} // namespace

FxDelayDM3::FxDelayDM3() : NineSecondDelayFrame(kDelayDM3Knobs, Count, Time, TimeUnit, 0.0, 0.0)
{
    echoes.growTo(kMaxChunkSamples);
    setApplicationOrder(kDelayDM3Order);
    start();
}

double FxDelayDM3::freeSeconds(float x) const
{
    return static_cast<double>(audioTaper(x)) * 0.28 + 0.02; // 20..300 ms
}

void FxDelayDM3::applyParameter(int index, float x)
{
    switch (index)
    {
    case Time: applyTime(); break;
    case EchoLevel: level = audioTaper(x); break;
    case Feedback: feedback = static_cast<float>(0.85 * x); break;
    case TimeUnit: applySync(x); break;
    default: break;
    }
}

void FxDelayDM3::prepareMember()
{
    voice.designDm3();
    loopLowPass.setLPF(3000.0f);
}

void FxDelayDM3::clearBrokenStates()
{
    ::clearBrokenStates(loopLowPass, voice);
}

void FxDelayDM3::onBpmChanged()
{
    applyTime();
}

void FxDelayDM3::process(float** inputs, float** outputs, int samples)
{
    wobbleNow = wobble.draw();
    NineSecondDelayFrame::process(inputs, outputs, samples);
}

void FxDelayDM3::processChannel(float* in, float* out, int n)
{
    float* echo = echoes.data;
    for (int i = 0; i < n; ++i)
    {
        glideDelay(1e-5f, 0.001, wobbleNow);
        line.write(feedback * last + in[i] * 1.0f);
        float y = line.read(delay);
        echo[i] = y * level;
        // Only the recirculated sample is darkened; the output tap is not.
        loopLowPass.process(&y, &last, 1);
    }
    voice.process(echo, n);
    // The echoes wait in their own buffer, so the dry input survives in-place blocks.
    for (int i = 0; i < n; ++i)
        out[i] = in[i] + echo[i];
}
