#pragma once

#include "Core/LibCommon.h"
#include "Filters/FiltOnePole.h"

// Bias and DC-offset settings of a tube stage with its DC blocker. The fixed
// amplifier models hold one as a member; it has no processing of its own.
class AmpBias : public LibCommon
{
public:
    AmpBias();

    // Attack 1 ms and release 2.5 ms at the running rate; stores a and b;
    // threshold = 2c / e; bias DC = 2d / e + 1; dynamic on.
    void setBias(float a, float b, float c, float d, float e);
    // bias DC = 2x / y + 1.
    void setBiasDC(float x, float y);
    // As setBiasDC, dynamic off.
    void setFixedDC(float x, float y);
    // scale = 2x / y.
    void setScale(float x, float y);
    // Pole radius of the DC blocker.
    void setDCFilter(float r) { dcBlocker.DCBlockSet(r); }
    void reset();

    float attackCoefficient() const { return attack; }
    float releaseCoefficient() const { return release; }
    float threshold() const { return biasThreshold; }
    float biasDC() const { return biasDc; }
    float scaleValue() const { return scale; }
    bool isDynamic() const { return dynamic; }
    const FiltOnePole& dcFilter() const { return dcBlocker; }

private:
    FiltOnePole dcBlocker;
    float attack = 0.0f;
    float release = 0.0f;
    float setupA = 0.0f;
    float setupB = 0.0f;
    float biasDc = 0.0f;
    float biasThreshold = 0.0f;
    float scale = 0.0f;
    bool dynamic = false;
    float envelope = 0.0f;
    float lastBias = 0.0f;
};
