#pragma once

namespace MivoAmp2
{
// The first-generation cabinets placed their microphone on two axes (x, y,
// 0.5 the centre); the current cabinet block takes microphone 1's position as
// its parameters 7 and 9. Both cabinet rules convert with this one law.
struct MicrophoneOnePosition
{
    float parameter7; // from the distance to the centre, unclamped
    float parameter9; // from the same distance held to 0.75
};

MicrophoneOnePosition microphoneOnePositionOf(float x, float y);
} // namespace MivoAmp2
