#pragma once

#include <cstdint>

namespace vlmhw
{
// Tags of the sections that follow the block records of a head preset.
constexpr int32_t kHeadMetronomeTag = 0xFF00;
constexpr int32_t kHeadNoisegateTag = 0xFF01;
constexpr int32_t kHeadReverbTag = 0xFF02;
constexpr int32_t kHeadMiscTag = 0xFF03;
} // namespace vlmhw
