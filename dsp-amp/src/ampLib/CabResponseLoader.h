#pragma once

#include "Fir/RealtimeFir.h"
#include "ampLib/CabResponseConverter.h"

// Loads a stored 44100 Hz cabinet response into a cabinet engine's FIR at the
// running rate. The conversion and the cutting can be done ahead, on the
// editing thread without the engine lock (prepare); the load under the lock
// then only publishes that result when it was made for the same response,
// rate and length, and converts inline otherwise. Both give the same taps.
class CabResponseLoader
{
public:
    // Editing thread, without the engine lock: converts `source` for `fir`
    // into a slot the audio thread never reads.
    void prepare(const RealtimeFir& fir, const float* source, float rate, int length);
    // Message thread (engine lock held): plays `source` converted to `rate`
    // in `length` taps. False when the conversion is refused (the FIR keeps
    // its response).
    bool load(RealtimeFir& fir, const float* source, float rate, int length);

private:
    bool preparedFor(const float* source, float rate, int length) const;

    CabResponseConverter converter;
    struct Key
    {
        const float* source = nullptr;
        float rate = 0.0f;
        int length = 0;
    };
    Key preparedKey;
    bool preparedRefused = false; // the prepared conversion was refused
    RealtimeFir::Prepared prepared;
};
