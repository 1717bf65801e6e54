/*
 * Selects a stored response by row for the running rate and convolves the signal with it. setType
 * and setTypeFloat both end in select, which adopts the taps cut by prepareType when row and rate
 * index match, and otherwise cuts them from the table itself. The audio path looks at the on flag
 * first and leaves the FIR alone when it is off.
 */
#include "ampLib/CabSim.h"

#include "Core/UnitRange.h"
#include "Core/VectorOps.h"
#include "ampLib/CabDatabase.h"

#include <algorithm>
#include <cmath>

namespace
{
// About 10.7 ms at every rate.
constexpr int kTapsByRate[CabCatalog::kRateCount] = {471, 471, 471, 512, 942, 1025};
} // namespace

int CabSim::tapsForRateIndex(int rateIndex)
{
    return rateIndex >= 0 && rateIndex < CabCatalog::kRateCount ? kTapsByRate[rateIndex] : 0;
}

CabSim::CabSim()
{
    setType(1);
}

void CabSim::select(unsigned row)
{
    const int rateIndex = CabDatabase::rateIndexOf(sampleRate);
    if (rateIndex < 0 || row >= static_cast<unsigned>(CabCatalog::kMainRowCount))
        return;
    // The rate index is part of the match: after a rate change the prepared taps come from another
    // table and must not be adopted.
    if (!prepared.empty() && preparedRow == row && preparedRate == rateIndex)
    {
        fir.adopt(prepared); // cut from the same table row: the same taps
        return;
    }
    const CabDatabaseRow& r = CabDatabase::mainForRateIndex(rateIndex)[row];
    fir.useStored(r.response, r.length, kTapsByRate[rateIndex]);
}

void CabSim::prepareType(unsigned row)
{
    const int rateIndex = CabDatabase::rateIndexOf(sampleRate);
    if (rateIndex < 0 || row >= static_cast<unsigned>(CabCatalog::kMainRowCount))
        return;
    const CabDatabaseRow& r = CabDatabase::mainForRateIndex(rateIndex)[row];
    fir.prepareStored(r.response, r.length, kTapsByRate[rateIndex], prepared);
    preparedRow = row;
    preparedRate = rateIndex;
}

void CabSim::setType(unsigned row)
{
    if (row >= static_cast<unsigned>(CabCatalog::kMainRowCount))
        return;
    on = row != 0;
    select(row);
}

void CabSim::setFirLength(int n)
{
    fir.setLength(n);
}

void CabSim::setTypeFloat(float x)
{
    // Truncates to a row: 0.5 gives 24, and 1.0 gives 48, the last of the 49 rows. Calling select
    // directly leaves the on flag alone, so row 0 reached this way does not switch the convolution
    // off.
    select(static_cast<unsigned>(clampUnit(x) * 48.0f));
}

const char* CabSim::getName() const
{
    return s_CabDatabase_44[0].name;
}

void CabSim::vDSP_firProcess(const float* in, float* out, unsigned n)
{
    const int count = static_cast<int>(n);
    if (!on)
    {
        if (in != out)
            vops::copy(in, out, count);
        return;
    }
    fir.process(in, out, count);
}
