#pragma once

#include "Core/BlockChunk.h"
#include "Core/FxBase.h"
#include "Fir/RealtimeFir.h"

#include <string>

// What the acoustic models share: a body response convolved with the input
// (one response of a fixed length at a time, no latency, its history kept
// across blocks of any length), a work buffer for the convolved signal, and
// "Knob" as the name of any index without one.
class AcousticFrame : public FxBase
{
public:
    std::wstring getParameterName(int index) override;
    // Clears the convolution history; subclasses add their filters.
    void reset() override { body.clearHistory(); }

    // The response playing now (tests).
    const float* bodyResponse() const { return body.tapData(); }

protected:
    AcousticFrame(const ParameterRow* table, int count, int bodyTaps);

    // Selects a response of the frame's length; the same one again changes nothing.
    void useBody(const float* response);
    // The input convolved with the body into `convolved`.
    void convolve(const float* in, int n) { body.process(in, convolved, n); }

    float convolved[kMaxChunkSamples] = {};

private:
    RealtimeFir body;
    const int bodyTaps;
};

namespace acousticlaw
{
// The body type code 0..5 of a stored type value: the code k covers the
// values from (k - 0.5) / 1000 to (k + 0.5) / 1000, read in double; below
// the first that is 0, from the last on 5.
int bodyTypeCode(float x);
// A knob's gain in dB over -range..+range, formed in double from the float.
float knobDb(float x, double range);
} // namespace acousticlaw
