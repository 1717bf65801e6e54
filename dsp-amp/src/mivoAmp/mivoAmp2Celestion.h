#pragma once

#include "ampLib/mivoAmp2CabCelestion.h"
#include "mivoAmp/mivoAmp2CabFrame.h"

// "mivo.cab2celestion": one of 45 speaker cabinets (15 speakers in 1x12, 2x12
// and 4x12), open or closed back; each microphone hears the response taken
// with its kind of microphone (a C 414 is voiced over the SM57 response).
class mivoAmp2Celestion : public mivoAmp2CabFrame
{
public:
    mivoAmp2Celestion();

    // Not the cabinet, its back or a microphone's type: each reselects the
    // responses, prepared ahead (prepareApply).
    bool isLightParameter(int index) override
    {
        return index != Cabinet && index != Back && index != Mic1Type && index != Mic2Type
               && FxBase::isLightParameter(index);
    }

    const mivoAmp2CabCelestion& engineOf(int which) const { return engine[which]; }
    // Speaker-response kind of a microphone: 0 SM57, 1 MD421, 2 R121, 3 C 414.
    int responseKind(int which) const { return kind[which]; }

protected:
    void prepareApply(int index, float value) override;
    void applyCabinet(float x) override;
    void applyBack(float x) override;
    void applyMicType(int mic, float x) override;
    std::wstring cabinetText() override;
    std::wstring micText(int mic) override;
    void resetCabinetStage() override;
    CabinetSignals renderCabinet(const float* in, float* m1, float* m2, int n, bool mic2) override;
    void restartSecondCabinet() override { engine[1].reset(); }

private:
    void reselect();
    // The row a cabinet value selects (the stand-in for row 0), -1 for none.
    static int cabinetRow(float x);
    // The response kind a microphone value selects, `previous` when it names none.
    static int kindOf(int micRow, int previous);

    mivoAmp2CabCelestion engine[2];
    int row = 10;
    int kind[2] = {0, 0};
    int back = 0;
};
