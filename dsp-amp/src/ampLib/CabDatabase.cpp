/*
 * Maps rates, cabinet backs and microphones to the response tables, with null or -1 for what has
 * no table.
 */
#include "ampLib/CabDatabase.h"

namespace CabDatabase
{
const CabDatabaseRow* mainForRateIndex(int rateIndex)
{
    // The order must match CabCatalog::kStoredRates, since rateIndexOf gives positions in that
    // list; its -1 yields null here.
    static const CabDatabaseRow* const tables[CabCatalog::kRateCount] = {
        s_CabDatabase_22, s_CabDatabase_32, s_CabDatabase_44, s_CabDatabase_48, s_CabDatabase_88, s_CabDatabase_96,
    };
    return rateIndex >= 0 && rateIndex < CabCatalog::kRateCount ? tables[rateIndex] : nullptr;
}

int rateIndexOf(float rate)
{
    // Exact comparison: a table exists only for these rates.
    for (int i = 0; i < CabCatalog::kRateCount; ++i)
        if (rate == CabCatalog::kStoredRates[i].rate)
            return i;
    return -1;
}

const CabCelestionRow* celestionTable(int back, int micTable)
{
    static const CabCelestionRow* const tables[2][3] = {
        {s_CabCelestionDatabase_O_SM57_44, s_CabCelestionDatabase_O_MD421_44, s_CabCelestionDatabase_O_R_121_44},
        {s_CabCelestionDatabase_C_SM57_44, s_CabCelestionDatabase_C_MD421_44, s_CabCelestionDatabase_C_R_121_44},
    };
    // Both indexes are checked before the lookup, so a bad pair gives null instead of reading past
    // the array.
    if (back < 0 || back > 1 || micTable < 0 || micTable > 2)
        return nullptr;
    return tables[back][micTable];
}
} // namespace CabDatabase
