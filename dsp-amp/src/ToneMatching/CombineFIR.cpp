/*
 * Keeps a FIR, a built-in choice and an optional user response, and recombines them whenever one
 * of them is set. The work goes into a pending buffer, which process() swaps with the result that
 * getBinaryData() reads, so a change can be read back only after the next process(). Several
 * changes before that call leave just the latest combination.
 */
#include "ToneMatching/CombineFIR.h"

#include "ToneMatching/FIRDataCheck.h"
#include "ampLib/CabCatalog.h"
#include "ampLib/CabDatabase.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr ParameterRow kCombineFIRParameters[CombineFIR::Count] = {
    {nullptr, 0.0f, law::physical()},
    {nullptr, 0.0f, law::physical()},
};
// Size reported until the first process(), which swaps in the 2048 floats combined by the
// constructor.
constexpr int kFreshResultLength = 512;
constexpr int kCombineFIRFreshFirLength = 2048;
// Codes 0.015 to 0.020 switch the combination off (the chosen table is kept).
constexpr float kOffCodes[] = {0.015f, 0.016f, 0.017f, 0.018f, 0.019f, 0.020f};
} // namespace

// Every response is a row of the main collection, played from its 44.1 kHz table.
const CombineFIR::BuiltIn CombineFIR::kBuiltIns[kBuiltInCount] = {
    {0.001f, "DeluxeRev12K56_U47_ConeEdge_3in"},
    {0.002f, "TweedDeluxeP12R_R121_CapEdge_3in"},
    {0.003f, "Matchless_G12M25_R121_CapEdge_1in"},
    {0.004f, "JC120_Roland12s_R121_CapEdge_3in"},
    {0.005f, "TwinJensenC12N_R121_CapEdge_0in"},
    {0.006f, "VoxAC30Blue_SM7_OnAsix_Eleven"},
    {0.007f, "VoxAC30Blues_SM7_ConeEdge_1in"},
    {0.008f, "BassmanP10Qs_U47_Cone_3in"},
    {0.009f, "Marshall1960B_V30s_R121_CapEdge_1in"},
    {0.010f, "Marshall1960B_V30s_SM7_ConeEdge_1in"},
    {0.011f, "Marshall1960B_T75s_SM7_ConeEdge_1in"},
    {0.012f, "HiwattSE4123_R121_ConeEdge_1in"},
    {0.013f, "MesaRectifierV30s_SM57_CapEdge_1in"},
    {0.014f, "Marshall1960A_G12Ms_R121_CapEdge_3in"},
    {0.021f, "TweedDeluxeP12R_C414_CapEdge_1in"},
    {0.022f, "BassmanP10Qs_C414_CapEdge_1in"},
    {0.023f, "TwinJensenC12N_C414_CapEdge_1in"},
    {0.024f, "Marshall1960A_G12Ms_U87_CapEdge_1in"},
    {0.025f, "VHT_Uberkab_V30_SM7_CapEdge_1in"},
    {0.026f, "Orange4x12_V30s_U87_CapEdge_1in"},
    {0.027f, "Randall_Uberkab_T75V30_SM7_CapEdge_1in"},
    {0.028f, "Soldano412BLegendV12s_SM7_CapEdge_1in"},
    {0.029f, "ENGLProV30s_SM7_CapEdge_1in"},
};

// Goes from code to name to row. Codes are compared exactly, so a caller must pass the same float
// as the table holds; an unknown code or a name absent from the collection gives -1.
int CombineFIR::builtInRow(float code)
{
    for (const BuiltIn& b : kBuiltIns)
    {
        if (b.code != code)
            continue;
        for (int row = 0; row < CabCatalog::kMainRowCount; ++row)
            if (std::strcmp(CabCatalog::kMainRows[row].response, b.response) == 0)
                return row;
    }
    return -1;
}

CombineFIR::CombineFIR() : FxBase(kCombineFIRParameters, Count)
{
    combined.assign(kFreshResultLength, 0.0f);
    fir.assign(kCombineFIRFreshFirLength, 0.0f);
    convolver.SetFIRLength(kBuiltInTaps);
    start();
    // Until this is set, setParameter() only passes values to the base and combines nothing.
    constructed = true;
    combine();
}

void CombineFIR::setParameter(int index, float value)
{
    FxBase::setParameter(index, value);
    if (!constructed)
        return;
    if (index == Response)
        choose(value);
    else if (index == UseUserResponse)
    {
        // Exactly 0.5 still means the built-in path. The built-in choice survives the switch, so
        // turning the user response off brings it back.
        useUserIr = value > 0.5f ? 1 : 0;
        combine();
    }
}

// Code 0 drops the response and leaves the FIR alone, an off code disables it, and a table code
// such as 0.004 selects its response. Others, such as 0.030, keep the present state and skip the
// recombination.
void CombineFIR::choose(float code)
{
    if (code == 0.0f)
    {
        builtIn = nullptr;
        irEnable = 1.0f;
    }
    else if (std::find(std::begin(kOffCodes), std::end(kOffCodes), code) != std::end(kOffCodes))
        irEnable = 0.0f;
    else
    {
        const int row = builtInRow(code);
        if (row < 0)
            return; // no choice: nothing changes
        // The row was found in kMainRows, so both tables must list the responses in the same
        // order.
        builtIn = s_CabDatabase_44[row].response;
        irEnable = 1.0f;
    }
    combine();
}

void CombineFIR::combine()
{
    if (useUserIr != 0)
        combineUser();
    else
        combineBuiltIn();
    nextReady = true;
}

void CombineFIR::combineBuiltIn()
{
    // The result keeps the FIR's length: 2048 floats with 471 taps would convolve to 2518, and the
    // last 470 are not kept.
    const int n = static_cast<int>(fir.size());
    next.assign(fir.begin(), fir.end());
    if (irEnable == 1.0f && builtIn != nullptr)
    {
        // Set each time, because combineUser() shares this convolver and leaves its own kernel
        // length in it.
        convolver.SetFIRLength(kBuiltInTaps);
        convolver.SetFIRCoef(builtIn);
        convolver.Process(fir.data(), next.data(), n);
    }
    // Runs without a built-in response too, so a linear-phase FIR is converted even on its own.
    // The stored fir stays as it was given.
    FIRDataCheck::MinimumPhaseCheck(next.data(), n);
}

void CombineFIR::combineUser()
{
    // Without a user response the FIR is the result.
    if (userIr.empty())
    {
        next = fir;
        return;
    }
    // Convolution gives the same result either way round, so the longer input is the signal and
    // sets the result's length: a 2048-float FIR with a 4800-float response gives 4800 floats.
    const bool firIsSignal = fir.size() >= userIr.size();
    const std::vector<float>& signal = firIsSignal ? fir : userIr;
    const std::vector<float>& kernel = firIsSignal ? userIr : fir;
    next.assign(signal.size(), 0.0f);
    convolver.SetFIRLength(static_cast<int>(kernel.size()));
    convolver.SetFIRCoef(kernel.data());
    convolver.Process(signal.data(), next.data(), static_cast<int>(signal.size()));
}

void CombineFIR::process(const ProcessParam& param)
{
    if (nextReady)
    {
        combined.swap(next); // no allocation: the buffers change hands
        nextReady = false;
    }
    process(param.ppInputs, param.ppOutputs, param.iSamples);
}

int CombineFIR::getBinaryDataSize(int)
{
    return static_cast<int>(combined.size());
}

bool CombineFIR::getBinaryData(int, void* buffer, int count)
{
    // The count is in floats; a smaller one than the result's size copies just the beginning.
    if (buffer == nullptr || count < 0 || static_cast<size_t>(count) > combined.size())
        return false;
    std::memcpy(buffer, combined.data(), static_cast<size_t>(count) * sizeof(float));
    return true;
}

bool CombineFIR::setBinaryData(int dataId, void* data, int count)
{
    // Nothing to take, or more than any filter this block combines: refused.
    if (data == nullptr || count <= 0 || count > kMaxFloats)
        return false;
    const float* values = static_cast<const float*>(data);
    if (dataId == 0)
        fir.assign(values, values + count);
    else if (dataId == 1)
        userIr.assign(values, values + count);
    else
        return true;
    // Other ids returned above, reported as accepted but not stored. Since count is at least 1,
    // fir can never become empty.
    combine();
    return true;
}
