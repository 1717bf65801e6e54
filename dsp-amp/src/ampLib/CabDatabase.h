#pragma once

// The lookups into the cabinet response tables (cabinet-data, which the
// generator of tools/cabinets writes).
#include "ampLib/CabTables.h"

namespace CabDatabase
{
// The main collection of a stored rate (index into CabCatalog::kStoredRates).
const CabDatabaseRow* mainForRateIndex(int rateIndex);
// Index of the stored rate equal to `rate`, or -1 for a rate without tables.
int rateIndexOf(float rate);
// The speaker table of back 0/1 and microphone table 0..2, or null.
const CabCelestionRow* celestionTable(int back, int micTable);
} // namespace CabDatabase
