/*
 * Fills the caller's record with a fixed version number, the compile date and time, and the
 * revision macro or its "0" fallback.
 */
#include "Lib/DspLibInfo.h"

#include <cwchar>

#ifndef MIVO_DSP_REVISION
#define MIVO_DSP_REVISION "0"
#endif

namespace DSPLib
{
void GetDspLibInfo(DspLibInfo& info)
{
    info.version = 2;
    swprintf(info.date, 1024, L"%s", __DATE__);
    swprintf(info.time, 1024, L"%s", __TIME__);
    swprintf(info.revision, 1024, L"%s", MIVO_DSP_REVISION);
}
} // namespace DSPLib
