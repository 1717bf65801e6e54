#include "VlmModel/Amp2BlockMigrator/MicrophonePositionLaw.h"

#include <algorithm>
#include <cmath>

namespace MivoAmp2
{
MicrophoneOnePosition microphoneOnePositionOf(float x, float y)
{
    // Single precision throughout, as documents were converted before; only
    // parameter 9's polynomial runs in double.
    const float dx = x - 0.5f;
    const float dy = y - 0.5f;
    const float d = std::sqrt(dx * dx + dy * dy) * (4.0f / 3.0f);
    const double a = std::min(0.75f, d);

    const float parameter7 = -0.7366f * d * d * d * d + 1.344f * d * d * d - 0.4668f * d * d + 0.0399f * d + 0.4999f;
    const double parameter9 = -3.4166 * a * a * a * a + 5.8017 * a * a * a - 2.6388 * a * a + 0.5573 * a + 0.0475;
    return {parameter7, static_cast<float>(parameter9)};
}
} // namespace MivoAmp2
