#pragma once

#include "Filters/FiltOnePole.h"
#include "Filters/SectionChain.h"
#include "ORBA2/Distortion/MeasuredResponseFrame.h"

// The Angry Charlie: the drive is a very wide mid peak near 1 kHz with its
// shelves, then the clipper with an oversampled 10 kHz shelf, and a bass, mid
// and treble stack after it.
class FxJHSAngryCharlieV3 : public MeasuredResponseFrame
{
public:
    enum Knob
    {
        Drive,
        Bass,
        Mid,
        Treble,
        Volume,
        KnobCount
    };

    FxJHSAngryCharlieV3();

    void reset() override;

    // The drive's taper of the smoothed drive d.
    static float driveTaper(float d);
    // Drive peak gain, Hz, Q; 4000 Hz shelf gain; 70 Hz shelf gain at the tapered drive t.
    static std::array<float, 5> driveMapAt(float t);

    const BlockSmoothed& drive() const { return driveControl; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int n) override;
    std::wstring customText(int index, float value) override;

private:
    void updateDriveKnob();
    void updateToneKnob();

    BlockSmoothed driveControl, bassControl, midControl, trebleControl;
    FiltOnePole dcBlocker;
    SectionChain sections;
};
