#pragma once

// The lines of the analog and tape echoes: 9.01 s at 44100 Hz when made; a
// change to a rate above 44100 Hz, up to 96000 Hz, sizes them to 9.01 s of the
// new rate, while any other rate keeps the length they have.
inline constexpr int kEchoLineSamples = 397341;

inline int echoLineSamplesFor(float rate, int currentLength)
{
    if (rate > 44100.0f && rate <= 96000.0f)
        return static_cast<int>(rate * 9.01f);
    return currentLength;
}
