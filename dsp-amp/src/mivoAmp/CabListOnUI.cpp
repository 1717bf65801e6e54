#include "mivoAmp/CabListOnUI.h"

#include <cmath>

int choiceRow(float code)
{
    if (!(code >= 0.0f) || !std::isfinite(code))
        return -1;
    // In float, as the codes are: 0.029f * 1000 rounds to 29, where the
    // double product would floor to 28.
    const float scaled = std::floor(code * 1000.0f);
    return scaled < 1.0e6f ? static_cast<int>(scaled) : -1;
}
