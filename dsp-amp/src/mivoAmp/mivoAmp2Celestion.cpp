/*
 * Reduces the cabinet, back and microphone values to a row, a back flag and one response kind per
 * microphone, and plays one speaker stage for each microphone from them. A change to any of these
 * goes through reselect, which sets both stages from the stored choice. prepareApply works out the
 * same choice from a coming value without storing it, so the stages can prepare before an apply
 * method commits. Both routes share cabinetRow and kindOf and so must agree on the result.
 */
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
// Index into kKindNames. Microphone rows 1 to 3 give kinds 0 to 2 and row 4 gives this one, so a
// kind is one less than its row.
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

int mivoAmp2Celestion::cabinetRow(float x)
{
    // -1 tells callers to keep the current cabinet; row 0 becomes row 10, and other rows in range
    // pass unchanged.
    const int r = choiceRow(x);
    if (r < 0 || r >= CabCatalog::kCelestionRowCount)
        return -1;
    return r == 0 ? kStandInRow : r;
}

int mivoAmp2Celestion::kindOf(int micRow, int previous)
{
    // Row 0 and unknown rows keep the previous kind, so a microphone that is switched off still
    // has a valid response.
    if (micRow >= 1 && micRow <= 3)
        return micRow - 1;
    return micRow == 4 ? kC414Kind : previous;
}

void mivoAmp2Celestion::prepareApply(int index, float x)
{
    // The row, back and kinds the coming applyParameter reselects with.
    int r = row, b = back, k[2] = {kind[0], kind[1]};
    switch (index)
    {
    case Cabinet:
        r = cabinetRow(x);
        if (r < 0)
            return;
        break;
    case Back: b = x > 0.5f ? 1 : 0; break;
    case Mic1Type:
    case Mic2Type:
    {
        const int micRow = choiceRow(x);
        if (micRow < 0 || micRow >= kMicListCount)
            return;
        const int which = index == Mic1Type ? 0 : 1;
        k[which] = kindOf(micRow, k[which]);
        break;
    }
    default: return;
    }
    // Both stages are prepared even when one microphone changes, because reselect sets both.
    for (int i = 0; i < 2; ++i)
        engine[i].prepareType(static_cast<unsigned>(r), static_cast<unsigned>(b), static_cast<unsigned>(k[i]));
}

void mivoAmp2Celestion::applyCabinet(float x)
{
    const int r = cabinetRow(x);
    if (r < 0)
        return;
    // The parameter is rewritten as well, so the kept value names the cabinet that plays instead
    // of 0.
    if (choiceRow(x) == 0)
        keepValue(Cabinet, kStandInCode);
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
    // Voicing is cleared before the range check, so leaving row 4 drops it even when the new value
    // is refused.
    mic[which].setType(0);
    const int r = choiceRow(x);
    if (r < 0 || r >= kMicListCount)
        return;
    kind[which] = kindOf(r, kind[which]);
    if (r == 4)
        mic[which].setType(kC414Voicing);
    // Row 0 switches off only the second microphone; for the first it just keeps the kind.
    if (which == 1)
        mic2On = r != 0;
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
    // Without a second microphone, m2 is left unwritten here.
    if (second)
        engine[1].vDSP_Process(in, m2, n);
    return {{m1, m2}};
}

void mivoAmp2Celestion::resetCabinetStage()
{
    clearStates(engine);
}
