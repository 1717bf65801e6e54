/*
 * Runs one cabinet engine whose output feeds both microphones, and translates the cabinet, back
 * and microphone parameters into engine settings. A cabinet value passes through two steps,
 * prepareApply to ready its responses and applyCabinet to select them; both find the row through
 * cabinetRow, so they address the same cabinet.
 */
#include "mivoAmp/mivoAmp2Cab.h"

#include "Core/ClearStates.h"
#include "mivoAmp/CabListOnUI.h"

namespace
{
constexpr float kDefaults[mivoAmp2CabFrame::Count] = {
    0.001f, 0.0f, 0.75f, 0.0f, 0.001f, 0.75f, 0.0f, 0.2f, 0.5f, 0.1f, 0.0f, 0.75f, 0.0f, 0.8f, 0.5f, 0.1f,
};
constexpr mivoAmp2CabFrame::Table kParameters = mivoAmp2CabFrame::tableOf(kDefaults);

std::wstring widen(const char* text)
{
    return std::wstring(text, text + std::char_traits<char>::length(text));
}
} // namespace

mivoAmp2Cab::mivoAmp2Cab() : mivoAmp2CabFrame(kParameters)
{
    // renderCabinet writes up to kMaxChunkSamples here without checking the size, so the buffer
    // gets its full length up front.
    cabBuffer.growTo(kMaxChunkSamples);
    start();
}

int mivoAmp2Cab::cabinetRow(float x)
{
    const int row = choiceRow(x);
    if (row < 0 || row >= kCabListCount)
        return -1;
    // A bypassed cabinet is not offered: the first cabinet stands in.
    return row == 0 ? 1 : row;
}

void mivoAmp2Cab::prepareApply(int index, float x)
{
    if (index != Cabinet)
        return;
    const int row = cabinetRow(x);
    if (row < 0)
        return;
    const CabListRow& r = CabListOnUI[row];
    engine.prepareType(static_cast<unsigned>(r.source), static_cast<unsigned>(r.type), static_cast<unsigned>(r.kind));
}

void mivoAmp2Cab::applyCabinet(float x)
{
    const int row = cabinetRow(x);
    if (row < 0)
        return;
    // Value 0 plays row 1, so the stored value is rewritten to 0.001 to agree with what is heard.
    if (choiceRow(x) == 0)
        keepValue(Cabinet, 0.001f);
    selected = row;
    const CabListRow& r = CabListOnUI[row];
    engine.setType(static_cast<unsigned>(r.source), static_cast<unsigned>(r.type), static_cast<unsigned>(r.kind));
}

void mivoAmp2Cab::applyBack(float x)
{
    engine.setCabBack(x > 0.5f ? 1 : 0);
}

void mivoAmp2Cab::applyMicType(int which, float x)
{
    const int row = choiceRow(x);
    if (row < 0 || row >= kMicListCount)
        return;
    mic[which].setType(static_cast<unsigned>(MicListOnUI[row].type));
    // Row 0 switches the second microphone off; the first has no such switch.
    if (which == 1)
        mic2On = row != 0;
}

std::wstring mivoAmp2Cab::cabinetText()
{
    return widen(engine.getName());
}

std::wstring mivoAmp2Cab::micText(int which)
{
    return mic[which].getName();
}

mivoAmp2CabFrame::CabinetSignals mivoAmp2Cab::renderCabinet(const float* in, float*, float*, int n, bool)
{
    // One cabinet stage: both microphones hear it.
    float* cab = cabBuffer.data;
    engine.vDSP_Process(in, cab, n);
    // The microphones write to their own buffers, so both can read the same signal.
    return {{cab, cab}};
}

void mivoAmp2Cab::resetCabinetStage()
{
    engine.reset();
}
