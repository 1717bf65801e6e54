#pragma once

#include "Core/BlockChunk.h"
#include "Core/FxBase.h"
#include "Fir/RealtimeFir.h"

#include <string>
#include <vector>

// What the acoustic models share: a body response convolved with the input
// (one response of a fixed length at a time, no latency, its history kept
// across blocks of any length), a work buffer for the convolved signal, and
// "Knob" as the name of any index without one.
//
// A body chosen while the model plays cross-fades from the old response to
// the new one over the response's length: two convolvers run on the same
// input for that time, the incoming one first given the input of the last
// response length (kept for this), so that it starts as if it had always
// played. Switching the response at once would step the output, and the
// models' bright filters would turn the step into a loud click.
class AcousticFrame : public FxBase
{
public:
    std::wstring getParameterName(int index) override;
    // Clears the convolution history and ends a cross-fade; subclasses add their filters.
    void reset() override;

    // The response playing now, or fading in (tests).
    const float* bodyResponse() const { return bodies[playing].tapData(); }
    bool bodyFading() const { return fadeLeft > 0; }

protected:
    AcousticFrame(const ParameterRow* table, int count, int bodyTaps);

    // Selects a response of the frame's length, played at `level`; the same
    // one again changes nothing. Before the first block it applies at once.
    void useBody(const float* response, float level = 1.0f);
    // The input convolved with the body, times its level, into `convolved`.
    void convolve(const float* in, int n);
    // Whether a block has been processed since construction: knob moves
    // before it apply at once, later ones glide or cross-fade.
    bool heard() const { return anyBlock; }

    float convolved[kMaxChunkSamples] = {};

private:
    RealtimeFir bodies[2];
    float levels[2] = {1.0f, 1.0f};
    int playing = 0;  // the slot heard, or fading in
    int fadeLeft = 0; // samples of the cross-fade still to go
    bool anyBlock = false;
    const int bodyTaps;
    float incoming[kMaxChunkSamples] = {};
    // The last bodyTaps input samples, a ring written at `pastAt`.
    std::vector<float> past;
    int pastAt = 0;
    bool primePending = false;

    void primeIncoming();
    void keepPast(const float* in, int n);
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
