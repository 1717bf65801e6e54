#pragma once

#include <json/json.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

// Opaque numbers the page gets for engine blocks: one per block for this
// run, counted from 1, never an address (the page and local programs must
// not learn where the program's objects live). Nothing takes a number back.
class EngineBlockHandles
{
public:
    // The number of `block`, issued on first sight. Numbers of blocks not in
    // `alive` (blocks that have gone) are forgotten first, so a new block
    // that reuses a gone one's memory gets a number of its own.
    std::uint64_t numberOf(const void* block, const std::vector<const void*>& alive);

    // {"high": upper 32 bits, "low": lower 32 bits}, each as a signed int.
    static Json::Value asHighLow(std::uint64_t number);

private:
    std::mutex lock;
    std::map<const void*, std::uint64_t> numbers;
    std::uint64_t next = 1;
};
