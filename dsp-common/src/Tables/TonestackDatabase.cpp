#include "Tables/TonestackDatabase.h"

// The program's tonestack data. The tables come from our own generator; until
// they are generated here the databases hold no rows, and a Tonestack without
// a table passes its input unchanged.
const TonestackDatabase s_TonestackDatabase_22 = {nullptr, 0};
const TonestackDatabase s_TonestackDatabase_32 = {nullptr, 0};
const TonestackDatabase s_TonestackDatabase_44 = {nullptr, 0};
const TonestackDatabase s_TonestackDatabase_48 = {nullptr, 0};
const TonestackDatabase s_TonestackDatabase_88 = {nullptr, 0};
const TonestackDatabase s_TonestackDatabase_96 = {nullptr, 0};

const TonestackDatabaseSet& programTonestackDatabases()
{
    static const TonestackDatabaseSet set = {{&s_TonestackDatabase_22, &s_TonestackDatabase_32, &s_TonestackDatabase_44,
                                              &s_TonestackDatabase_48, &s_TonestackDatabase_88, &s_TonestackDatabase_96}};
    return set;
}
