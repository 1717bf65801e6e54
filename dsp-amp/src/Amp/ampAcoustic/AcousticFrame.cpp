#include "Amp/ampAcoustic/AcousticFrame.h"

#include "Amp/ampAcoustic/AcousticBodies.h"
#include "mivoAmp/AmpChoices.h"

AcousticFrame::AcousticFrame(const ParameterRow* table, int count, int taps)
    : FxBase(table, count), body(taps), bodyTaps(taps)
{
}

std::wstring AcousticFrame::getParameterName(int index)
{
    if (index < 0 || index >= getNumParameters())
        return L"Knob";
    return FxBase::getParameterName(index);
}

void AcousticFrame::useBody(const float* response)
{
    if (response != body.tapData())
        body.useStored(response, bodyTaps, bodyTaps);
}

namespace acousticlaw
{
int bodyTypeCode(float x)
{
    const int k = ampchoice::rangeCodeWide(x, acousticbody::kTypeCount - 1);
    return k < 0 ? acousticbody::kTypeCount - 1 : k;
}

float knobDb(float x, double range)
{
    return static_cast<float>(static_cast<double>(x) * 2.0 * range - range);
}
} // namespace acousticlaw
