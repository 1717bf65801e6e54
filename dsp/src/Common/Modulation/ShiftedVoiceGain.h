#pragma once

// The phase-vocoder shifters give their voice a quarter of the input's level;
// the pitch pedals lift it by this gain so it stands beside the dry path.
inline constexpr float kShiftedVoiceGain = 4.0f;

// Multiplies a shifted voice by `gain` and tells whether every sample stayed
// finite: a non-finite sample left in a shifter's phases repeats forever, so
// its owner restarts the shifter at the next reset.
inline bool scaleShiftedVoice(float* voice, int n, float gain)
{
    // Eight probes stay 0 unless a sample is NaN or infinite; eight rather
    // than one, so that the additions do not wait for one another.
    float probe[8] = {};
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int j = 0; j < 8; ++j)
        {
            voice[i + j] *= gain;
            probe[j] += voice[i + j] * 0.0f;
        }
    for (; i < n; ++i)
    {
        voice[i] *= gain;
        probe[0] += voice[i] * 0.0f;
    }
    float all = 0.0f;
    for (const float p : probe)
        all += p;
    return all == 0.0f;
}
