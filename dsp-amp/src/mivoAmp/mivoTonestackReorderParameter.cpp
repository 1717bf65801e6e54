#include "mivoAmp/mivoTonestackReorderParameter.h"

#include "mivoAmp/TonestackMappingTables.h"
#include "mivoAmp/mivoTonestack.h"

mivoTonestackReorderParameter::mivoTonestackReorderParameter()
    : DSPLib::DecoratorFx(new mivoTonestack(), true), row(MappingTables[0])
{
}

int mivoTonestackReorderParameter::innerIndex(int index) const
{
    if (index == 0)
        return 0;
    if (index < 0 || index > row[0])
        return -1;
    return row[index];
}

void mivoTonestackReorderParameter::setParameter(int index, float value)
{
    if (index == 0)
    {
        // The row follows the code rounded to the nearest integer, while the
        // inner block matches codes exactly (so 0.0095 gives row 2 here and the
        // Bassman59 model inside). Truncating 1000 v + 0.5 reaches 0..21 for
        // every value above -1 and below 22; NaN reaches none.
        const float rounded = 1000.0f * value + 0.5f;
        if (rounded > -1.0f && rounded < kTonestackHighestMappedCode + 1.0f)
            row = MappingTables[tonestackTypeToTopologyType[static_cast<int>(rounded)]];
        wrapped()->setParameter(0, value);
        return;
    }
    const int inner = innerIndex(index);
    if (inner >= 0)
        wrapped()->setParameter(inner, value);
}

void mivoTonestackReorderParameter::prepareParameter(int index, float value)
{
    // The row stays: the setParameter that follows moves it.
    const int inner = innerIndex(index);
    if (inner >= 0)
        prepareParameterOf(*wrapped(), inner, value);
}

bool mivoTonestackReorderParameter::isLightParameter(int index)
{
    const int inner = index == 0 ? -1 : innerIndex(index);
    return inner >= 0 && isLightParameterOf(*wrapped(), inner);
}

float mivoTonestackReorderParameter::getParameter(int index)
{
    const int inner = innerIndex(index);
    return inner >= 0 ? wrapped()->getParameter(inner) : 0.0f;
}

std::wstring mivoTonestackReorderParameter::getParameterText(int index)
{
    const int inner = innerIndex(index);
    return inner >= 0 ? wrapped()->getParameterText(inner) : std::wstring();
}

int mivoTonestackReorderParameter::getNumParameters()
{
    return row[0] + 1;
}
