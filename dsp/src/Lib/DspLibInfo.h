#pragma once

#include <cstdint>

namespace DSPLib
{
// The DSP library's build record.
struct DspLibInfo
{
    int32_t version = 0;
    wchar_t date[1024] = {};     // compiler date stamp, e.g. "Oct  9 2019"
    wchar_t time[1024] = {};     // compiler time stamp, e.g. "15:11:23"
    wchar_t revision[1024] = {}; // source revision of this build
};

void GetDspLibInfo(DspLibInfo& info);
} // namespace DSPLib
