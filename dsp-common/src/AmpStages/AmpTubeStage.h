#pragma once

#include "Core/LibCommon.h"
#include "Curves/AudioNonLinearCurve.h"
#include "Oversampling/FiltAliasing.h"

// A tube curve with the anti-alias filter that runs beside it and an
// attenuation value. The fixed amplifier models hold one as a member; owners
// drive its parts directly.
class AmpTubeStage : public LibCommon
{
public:
    void setAttn(float v) { attn = v; }
    // Forwards to the curve's piecewise cubic; the caller owns the tables.
    void cubic8Set(const float (*segments)[4], const float* breakpoints) { curve.cubic8Set(segments, breakpoints); }

    float getAttn() const { return attn; }
    AudioNonLinearCurve& getCurve() { return curve; }
    FiltAliasing& getAntiAlias() { return antiAlias; }

private:
    AudioNonLinearCurve curve;
    FiltAliasing antiAlias;
    float attn = 1.0f;
};
