#pragma once

#include "Oversampling/Resample.h"

#include <vector>

// Converts a 942-sample response stored at 44100 Hz to the running rate, on
// the message thread, for the two-microphone cabinet engines.
class CabResponseConverter
{
public:
    struct Result
    {
        std::vector<float> taps; // L samples: the converted ones, then zeros
        float levelCorrection = 1.0f;
        int convertedCount = 0; // samples the conversion produced
    };

    // Working length at `rate`: 471, 683, 942, 1028, 1885 or 2057 at the
    // stored rates, `previous` at any other rate.
    static int workingLength(float rate, int previous);

    // Converts `source` (`sourceLength` samples at 44100 Hz) to `rate` into L
    // taps. False when the ratio is outside what the conversion serves (the
    // caller keeps its response). The resampler starts afresh each time, so
    // a converted response never depends on the one converted before.
    bool convert(const float* source, int sourceLength, float rate, int L, Result& out);

private:
    Resample resampler;
};
