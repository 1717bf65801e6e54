#include "mivoAmp/mivoAmp2Celestion.h"

#include "Core/ClearStates.h"
#include "ampLib/CabCatalog.h"
#include "mivoAmp/CabListOnUI.h"

namespace
{
constexpr float kMivoAmp2CelestionDefaults[mivoAmp2CabFrame::Count] = {
    0.01f, 0.0f, 0.75f, 0.0f, 0.001f, 0.75f, 0.0f, 0.2f, 0.5f, 0.1f, 0.001f, 0.75f, 1.0f, 0.8f, 0.5f, 0.1f,
};
constexpr mivoAmp2CabFrame::Table kMivoAmp2CelestionParameters = mivoAmp2CabFrame::tableOf(kMivoAmp2CelestionDefaults);
// Row 0 ("Cab None") is not offered: "1x12 G12-65" stands in.
constexpr int kStandInRow = 10;
constexpr float kStandInCode = 0.01f;
// Microphone model type 4: the C 414 voicing, played over the SM57 response.
constexpr unsigned kC414Voicing = 4;
constexpr int kC414Kind = 3;
const wchar_t* const kKindNames[4] = {L"SM57", L"MD421", L"R121", L"C414"};

std::wstring mivoAmp2CelestionWiden(const char* text)
{
    return std::wstring(text, text + std::char_traits<char>::length(text));
}
} // namespace

mivoAmp2Celestion::mivoAmp2Celestion() : mivoAmp2CabFrame(kMivoAmp2CelestionParameters)
{
    start();
}

void mivoAmp2Celestion::reselect()
{
    for (int i = 0; i < 2; ++i)
        engine[i].setType(static_cast<unsigned>(row), static_cast<unsigned>(back), static_cast<unsigned>(kind[i]));
}

void mivoAmp2Celestion::applyCabinet(float x)
{
    int r = choiceRow(x);
    if (r < 0 || r >= CabCatalog::kCelestionRowCount)
        return;
    if (r == 0)
    {
        r = kStandInRow;
        keepValue(Cabinet, kStandInCode);
    }
    row = r;
    reselect();
}

void mivoAmp2Celestion::applyBack(float x)
{
    back = x > 0.5f ? 1 : 0;
    reselect();
}

void mivoAmp2Celestion::applyMicType(int which, float x)
{
    mic[which].setType(0);
    const int r = choiceRow(x);
    if (r < 0 || r >= kMicListCount)
        return;
    if (r >= 1 && r <= 3)
        kind[which] = r - 1;
    else if (r == 4)
    {
        kind[which] = kC414Kind;
        mic[which].setType(kC414Voicing);
    }
    if (which == 1)
        mic2On.store(r != 0);
    reselect();
}

std::wstring mivoAmp2Celestion::cabinetText()
{
    return mivoAmp2CelestionWiden(engine[0].getName());
}

std::wstring mivoAmp2Celestion::micText(int which)
{
    return kKindNames[kind[which]];
}

mivoAmp2CabFrame::CabinetSignals mivoAmp2Celestion::renderCabinet(const float* in, float* m1, float* m2, int n,
                                                                   bool second)
{
    // A stage per microphone, each written where its microphone runs in place.
    engine[0].vDSP_Process(in, m1, n);
    if (second)
        engine[1].vDSP_Process(in, m2, n);
    return {{m1, m2}};
}

void mivoAmp2Celestion::clearCabinetState()
{
    clearStates(engine);
}
