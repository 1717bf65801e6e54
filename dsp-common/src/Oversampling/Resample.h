#pragma once

// A linear-interpolation resampler by any ratio (output rate / input rate).
// The streaming form converts a signal block by block, carrying the read
// position and the last input sample across calls; the fixed form maps one
// block onto exactly the number of outputs asked for.
class Resample
{
public:
    // Index 1 sets the ratio (and the step 1 / ratio); a ratio that is not a
    // positive finite number is ignored (the step would never advance).
    // Index 0 below 0.1 sets the mode to 0; the mode does not change processing.
    void setParameter(int index, float value);
    // Read position, previous and next sample back to 0.
    void reset();

    // Converts one block; writes the count of outputs into *nOut. The caller
    // provides room for them (about nIn x ratio + 2).
    void process(const float* in, float* out, int nIn, int* nOut);
    // Converts nIn samples onto exactly nOut samples; keeps in[nIn - 1] for the
    // next call. With nIn of 0 every output holds the kept sample.
    void process_fixed_outsize(const float* in, float* out, int nIn, int nOut);

    float getRatio() const { return ratio; }
    float getPosition() const { return position; }
    int getMode() const { return mode; }

private:
    float ratio = 1.0f;
    float step = 1.0f;
    float position = 0.0f;
    float previous = 0.0f;
    float next = 0.0f;
    float fraction = 0.0f;
    int index0 = 0;
    int index1 = 0;
    int mode = 1;
};
