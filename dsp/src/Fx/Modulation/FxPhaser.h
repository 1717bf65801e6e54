#pragma once

#include "Common/Modulation/FirstGenModulationFrame.h"
#include "Fx/Modulation/AllPassCore.h"

// Phaser: the swept all-pass core with feedback alone (no dry signal, no
// voicing), on a linear rate knob. Parameter 3 is kept and shown only.
class FxPhaser : public FirstGenModulationFrame
{
public:
    enum Parameter
    {
        Feedback,
        Rate,
        Depth,
        Unused,
        Count
    };

    FxPhaser();
    // The all-pass states carry on across a power cycle; only a broken state is cleared.
    void reset() override;

    const AllPassCore& allPass() const { return core; }

protected:
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override { core.process(in, out, n); }

private:
    AllPassCore core;
};
