#pragma once

// The phase-vocoder shifters give their voice a quarter of the input's level;
// the pitch pedals lift it by this gain so it stands beside the dry path.
inline constexpr float kShiftedVoiceGain = 4.0f;

// Multiplies a shifted voice by `gain` and tells whether every sample stayed
// finite: a non-finite sample left in a shifter's phases repeats forever, so
// its owner restarts the shifter at the next reset.
inline bool scaleShiftedVoice(float* voice, int n, float gain)
{
    float probe = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        voice[i] *= gain;
        probe += voice[i] * 0.0f; // stays 0 unless a sample is NaN or infinite
    }
    return probe == 0.0f;
}
