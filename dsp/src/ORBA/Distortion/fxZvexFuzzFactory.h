#pragma once

#include "Common/Distortion/AsymmetricFuzzFrame.h"
#include "Core/AutoBuffer.h"
#include "Filters/FiltBiquad.h"
#include "Pitch/PvPitchShiftUp.h"

// The Fuzz Factory: the fuzzVol fuzz stage, an octave-up voice mixed in
// ahead of the asymmetric clip curve, the fuzz frame's post filters, a
// treble-cut shelf, a dry/wet blend and the volume.
class fxZvexFuzzFactory : public AsymmetricFuzzFrame
{
public:
    enum Knob
    {
        Volume,
        Fuzz,
        Tone,
        Blend,
        Octave,
        KnobCount
    };

    fxZvexFuzzFactory();

    // Finite states survive a power cycle; the octave shifter restarts only
    // when a non-finite sample has reached it.
    void reset() override;

    float blendTarget() const { return blendGoal; }
    float octaveTarget() const { return octaveGoal; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void beforeCurve(float* io, int n) override;
    // in and out are distinct buffers: the blend's dry side reads in.
    void beforeLevel(const float* in, float* out, int n) override;

private:
    // The shifter restarts whenever its block length changes, so it always
    // gets pieces of this length, through a FIFO of one piece (its latency).
    static constexpr int kOctavePiece = 64;
    void shiftOctave(float* io, int n);

    PvPitchShiftUp shifter;
    float pieceIn[kOctavePiece] = {};
    float pieceOut[kOctavePiece] = {};
    int piecePosition = 0;
    AutoBuffer octave;
    FiltBiquad octaveHighPass, octaveLowPass;
    bool octaveBroken = false;
    float blendGoal = 0.0f, blendNow = 0.0f;
    float octaveGoal = 0.0f, octaveNow = 0.0f;
};
