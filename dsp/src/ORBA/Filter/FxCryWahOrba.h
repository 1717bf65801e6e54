#pragma once

#include "Common/Modulation/FxCryWah.h"

// The second-generation rocker wah: the first generation's peak and glides,
// with the dry share near the toe gliding in and out instead of switching.
class FxCryWahOrba : public FxCryWah
{
public:
    FxCryWahOrba();

    float wetShare() const { return wet; }

protected:
    void processChannel(float* in, float* out, int samples) override;

private:
    // A new wah starts fully wet.
    float wet = 1.0f;
};
