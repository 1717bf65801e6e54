#pragma once

#include "NativeCommandHandler/NativeCommandHandler.h"

class NoiseGateModel;

// The prefix "NoiseGate": the fixed noise gate in front of the chain. Reads
// and sets its switch and parameters, and mirrors each change to a
// connected device (the gate's device fx id is 25).
class NoiseGateNativeCommandHandler : public NativeCommandHandler
{
public:
    static constexpr int kNoiseGateFxId = 25;

    NoiseGateNativeCommandHandler();

    // Set by the editor right after construction: the chain's noise-gate
    // model. Every command answers nothing (logged) while it is null.
    NoiseGateModel* noiseGate = nullptr;

private:
    void getParameters(NativeContext& context);
    void isActive(NativeContext& context);
    void setActive(NativeContext& context);
    void setParameter(NativeContext& context);
    bool bound() const;
};
