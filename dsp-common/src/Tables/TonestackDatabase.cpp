#include "Tables/TonestackDatabase.h"

// The six databases themselves (s_TonestackDatabase_22 ... _96) are generated
// by tools/tonestack into the build folder and linked as tonestack-tables.
const TonestackDatabaseSet& programTonestackDatabases()
{
    static const TonestackDatabaseSet set = {{&s_TonestackDatabase_22, &s_TonestackDatabase_32, &s_TonestackDatabase_44,
                                              &s_TonestackDatabase_48, &s_TonestackDatabase_88,
                                              &s_TonestackDatabase_96}};
    return set;
}
