#pragma once

// A one-pole glide of a control value toward its target: each step moves the
// value by a fixed share of the remaining distance. A time of 0 (or less)
// makes the glide instant. Steps can be taken per sample (step, applyGain)
// or once per block (stepBlock, with the same per-sample time constant).
class Glide
{
public:
    // Time constant in seconds when one step is taken per sample at `rate`.
    // For a glide stepped once per block of fixed size, pass rate / block size.
    void setTime(double seconds, double rate);
    // The share of the remaining distance moved per step, clamped to 0..1.
    void setCoefficient(float share);
    void setTarget(float value) { target = value; }
    // Value and target both jump to `value` (start-up, reset).
    void jumpTo(float value);

    // One step; returns the new value.
    float step()
    {
        current += coefficient * (target - current);
        return current;
    }
    // As `samples` per-sample steps would move it, in one step (one power per
    // call, so a block of any size costs the same).
    float stepBlock(int samples);
    // Per sample: out = in x the value after this sample's step. in and out
    // may be the same buffer.
    void applyGain(const float* in, float* out, int n);

    float value() const { return current; }
    float targetValue() const { return target; }
    float coefficientValue() const { return coefficient; }

private:
    float coefficient = 1.0f;
    float target = 0.0f;
    float current = 0.0f;
};
