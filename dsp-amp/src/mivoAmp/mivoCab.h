#pragma once

#include "Core/FxCommon.h"
#include "ampLib/CabSim.h"
#include "mivoAmp/LegacyCabStage.h"

// "mivo.cab": the first-generation cabinet block. A cabinet by code (a
// stored response or a filter voicing), one of two microphones, a level, the
// microphone's place across the speaker and a blend with a darker copy.
class mivoCab : public FxCommon
{
public:
    static constexpr int kParameterCount = 6;

    mivoCab();

    int getNumParameters() override { return kParameterCount; }
    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    std::wstring getParameterText(int index) override;
    void reset() override {}
    void onSampleRateChanged() override;
    void process(const ProcessParam& param) override;

    const LegacyCabStage& stage() const { return cabinet; }
    const CabSim& cabSim() const { return cab; }

private:
    float params[kParameterCount] = {};
    std::atomic<bool> cabinetOff{true}; // parameter 0 is exactly 0
    CabSim cab;
    LegacyCabStage cabinet;
};
