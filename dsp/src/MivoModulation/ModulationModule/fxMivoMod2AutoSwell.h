#pragma once

#include "Core/AutoBuffer.h"
#include "Delay/DelayLine.h"
#include "MivoModulation/ModulationModule/ModulationPedalBase.h"
#include "Modulation/LFO.h"

// The auto-swell of the second module set: an envelope follower on the side
// chain finds each note's onset, the audio runs through a short look-ahead
// delay, and the gain ducks the attack and then swells in along an
// exponential curve over the swell time. A tremolo, the tilt tone and the
// level follow; the mix knob blends in the delayed dry signal. The set's
// 9-knob layout, with members and lifecycle of its own.
class fxMivoMod2AutoSwell : public ModulationPedalBase
{
public:
    enum Parameter
    {
        Sync,
        Wave,
        Rate,
        Sensitivity,
        TremoloDepth,
        Mix,
        Level,
        SwellTime,
        Tone,
        Count
    };

    fxMivoMod2AutoSwell();

    // One or two channels, keyed by the side chain (none reads as silence).
    void process(const ProcessParam& param) override;
    using FxBase::process;
    // Clears the look-ahead and envelope rings (and any broken state).
    void reset() override;
    // A synced tremolo follows the tempo at once.
    void onBpmChanged() override;

    // Views for tests.
    int lookAheadLength() const { return lookAhead[0].length(); }
    int lookAheadDistance() const { return lookAheadRead; }
    int historyLength() const { return history.length(); }
    int historyDistance() const { return historyRead; }
    float sensitivityTarget() const { return sensitivity; }
    float swellTimeMs() const { return swellTarget; }
    float duckFactor() const { return duck; }
    float swellPosition() const { return position; }
    const LFO& tremoloLfo() const { return tremolo; }

    // The sensitivity of knob x: 0.98 up the audio taper, plus 0.01.
    static float sensitivityOf(float x);

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;
    std::wstring customText(int index, float x) override;

private:
    struct Coefficients
    {
        float peakAttack = 0.0f;
        float peakRelease = 0.0f;
        float envelope = 0.0f;
        float duckDown = 0.0f;
        float duckUp = 0.0f;
        float fallStep = 0.0f;
    };
    void readDetector(float* const* sideChain, int at, int channels, int n);
    void runGainCurve(int n);
    void runLookAhead(const float* const in[2], int channels, int n);
    void runPiece(float* const* inputs, float* const* outputs, float* const* sideChain, int at, int channels, int n);
    void restartDetectorIfBroken();

    LFO tremolo;
    TiltTone tone[2];

    AutoBuffer detector;
    AutoBuffer gain;
    AutoBuffer delayed[2];
    AutoBuffer wet[2];
    AutoBuffer tremoloValues;

    RingDelayLine lookAhead[2];
    int lookAheadRead = 0;
    RingDelayLine history;
    int historyRead = 0;

    Coefficients coeff;
    float sensitivity = 0.0f;
    float swellTarget = 0.0f;
    float smoothedSensitivity = 0.99f;
    float peak = 0.0f;
    float envelope = 0.0f;
    float duck = 1.0f;
    float held = 0.1f;
    float smoothedSwell = 100.0f;
    float position = -2.0f;
};
