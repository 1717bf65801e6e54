#pragma once

#include "Core/FxBase.h"
#include "ampLib/CabSim.h"
#include "mivoAmp/LegacyCabStage.h"

// "mivo.cab": the first-generation cabinet block. A cabinet by code (a
// stored response or a filter voicing), one of two microphones, a level, the
// microphone's place across the speaker and a blend with a darker copy.
class mivoCab : public FxBase
{
public:
    enum Parameter
    {
        Cabinet,
        Microphone,
        Level,
        PositionX,
        PositionY,
        Blend,
        Count
    };
    static constexpr int kParameterCount = Count;

    mivoCab();

    void process(const ProcessParam& param) override;
    void reset() override;
    // Not the cabinet: its response is prepared ahead (prepareApply).
    bool isLightParameter(int index) override { return index != Cabinet && FxBase::isLightParameter(index); }

    const LegacyCabStage& stage() const { return cabinet; }
    const CabSim& cabSim() const { return cab; }

protected:
    void prepareForRate() override;
    void prepareApply(int index, float value) override;
    void applyParameter(int index, float value) override;

private:
    bool cabinetOff = true; // parameter 0 is exactly 0
    CabSim cab;
    LegacyCabStage cabinet;
};
