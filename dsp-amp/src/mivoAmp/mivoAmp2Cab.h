#pragma once

#include "ampLib/mivoAmp2CabSim.h"
#include "mivoAmp/mivoAmp2CabFrame.h"

// "mivo.cab2": one of the 46 cabinets of CabListOnUI, heard through two
// microphones placed in front of it.
class mivoAmp2Cab : public mivoAmp2CabFrame
{
public:
    mivoAmp2Cab();

    // Not the cabinet: its responses are prepared ahead (prepareApply).
    bool isLightParameter(int index) override { return index != Cabinet && FxBase::isLightParameter(index); }

    const mivoAmp2CabSim& cabinet() const { return engine; }
    // The CabListOnUI row in force.
    int selectedRow() const { return selected; }

protected:
    void prepareApply(int index, float value) override;
    void applyCabinet(float x) override;
    void applyBack(float x) override;
    void applyMicType(int mic, float x) override;
    std::wstring cabinetText() override;
    std::wstring micText(int mic) override;
    void resetCabinetStage() override;
    CabinetSignals renderCabinet(const float* in, float* m1, float* m2, int n, bool mic2) override;

private:
    // The CabListOnUI row a cabinet value selects (the first cabinet for
    // row 0), -1 for none.
    static int cabinetRow(float x);

    mivoAmp2CabSim engine;
    int selected = 1;
    AutoBuffer cabBuffer;
};
