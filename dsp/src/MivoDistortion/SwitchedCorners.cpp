/*
 * Turns knob positions into corner frequencies for a one-pole high-pass and low-pass, and runs the
 * switched-on ones over a buffer in place. Each setter feeds the current corner back into its law,
 * so the stored corner is an input as well as a result.
 */
#include "MivoDistortion/SwitchedCorners.h"

#include "Core/ClearStates.h"
#include "Core/StringFormat.h"
#include "Tables/Taper.h"

float SwitchedCorners::highPassCorner(float x, float previous)
{
    if (x < 1.0f)
        return 1230.0f * audioTaper(x) + 20.0f;
    // NaN fails both comparisons too, so it also keeps the previous corner.
    return x == 1.0f ? 1250.0f : previous;
}

float SwitchedCorners::lowPassCorner(float x, float previous)
{
    if (x < 0.5f)
        return 750.0f * audioTaper(2.0f * x) + 500.0f;
    if (x < 1.0f)
        return 6750.0f * audioTaper(2.0f * x - 1.0f) + 1250.0f;
    return x == 1.0f ? 8000.0f : previous;
}

void SwitchedCorners::setHighPassKnob(float x)
{
    highHz = highPassCorner(x, highHz);
    highPass.setHPF(highHz);
}

void SwitchedCorners::setLowPassKnob(float x)
{
    lowHz = lowPassCorner(x, lowHz);
    lowPass.setLPF(lowHz);
}

void SwitchedCorners::process(float* y, int n)
{
    if (highOn)
        highPass.HPF_Process(y, y, n);
    if (lowOn)
        lowPass.LPF_Process(y, y, n);
}

void SwitchedCorners::clearBrokenStates()
{
    ::clearBrokenStates(highPass, lowPass);
}

std::wstring SwitchedCorners::cornerText(float hz)
{
    return wstringWithFormat(L"%1.0fHz", static_cast<double>(hz));
}
