#pragma once

#include <memory>

namespace soundtouch
{
class SoundTouch;
}

// One mono SoundTouch pitch shifter, set up for short, responsive sequences.
// SoundTouch re-designs (and allocates) its anti-alias filter on every change
// of the shift, so the owner changes it at most once per block and only when
// the shift really moves; with the shift steady, feeding and reading never
// allocate once warmUp has run.
class SoundTouchVoice
{
public:
    // How a shift is asked for.
    enum class Unit
    {
        None, // no call: the shift in force stays
        Octaves,
        Semitones
    };
    struct Shift
    {
        Unit unit = Unit::None;
        float amount = 0.0f;
        bool operator==(const Shift& o) const { return unit == o.unit && amount == o.amount; }
    };

    explicit SoundTouchVoice(int sampleRate);
    ~SoundTouchVoice();
    SoundTouchVoice(const SoundTouchVoice&) = delete;
    SoundTouchVoice& operator=(const SoundTouchVoice&) = delete;

    // Runs silence through the widest shifts in blocks of `block` samples so
    // that every internal buffer has grown, then empties the pipe and puts
    // the shift back to unison.
    void warmUp(int block);

    // Applies a shift unless it is the one asked for last (or Unit::None).
    // Returns whether SoundTouch was told.
    bool setShift(Shift shift);
    // The pitch factor in force (1 at unison).
    double pitchFactor() const { return factor; }

    void put(const float* in, int n);
    // Samples ready to be read.
    int ready() const;
    // Reads up to n samples into out; returns how many were written.
    int receive(float* out, int n);
    // Empties the pipe (the shift stays).
    void reset();

private:
    std::unique_ptr<soundtouch::SoundTouch> st;
    Shift last;
    double factor = 1.0;
};
