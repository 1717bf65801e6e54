#pragma once

// What the delay tests share: texts as plain strings and mono runs in blocks.
#include "Core/FxCommon.h"

#include <algorithm>
#include <string>
#include <vector>

namespace delaytest
{
inline std::string narrow(const std::wstring& w)
{
    return std::string(w.begin(), w.end());
}

// `in` through channel 0 in blocks of `block` samples; returns the output.
inline std::vector<float> runMono(FxCommon& fx, std::vector<float> in, int block = 256)
{
    std::vector<float> out(in.size());
    for (size_t at = 0; at < in.size(); at += static_cast<size_t>(block))
    {
        const int n = static_cast<int>(std::min(in.size() - at, static_cast<size_t>(block)));
        float* i = in.data() + at;
        float* o = out.data() + at;
        fx.process(&i, &o, n);
    }
    return out;
}
} // namespace delaytest
