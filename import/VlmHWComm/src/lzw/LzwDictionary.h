#pragma once

#include <cstdint>
#include <vector>

namespace vlmhw
{
// The coding dictionary: one flat array of fixed entries, allocated once per
// pass: room for 2^W entries, or for as many as the pass can add when that
// is fewer (short texts are the rule). The children of an entry form a binary search tree by symbol, so
// a lookup walks a few links and needs no hashing; a reset only unlinks the
// single-symbol entries.
class Dictionary
{
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    struct Entry
    {
        uint32_t prefix = kNone;
        uint32_t firstChild = kNone;
        uint32_t smaller = kNone;
        uint32_t larger = kNone;
        uint8_t symbol = 0;
    };

    Dictionary(uint32_t capacity, uint32_t initialSize);

    uint32_t size() const { return size_; }
    uint32_t capacity() const { return static_cast<uint32_t>(entries_.size()); }
    void reset();

    // The child of `prefix` for `symbol`, or kNone; `link` is where a new
    // child belongs when there is none.
    uint32_t findChild(uint32_t prefix, uint8_t symbol, uint32_t*& link);
    // Adds the string prefix + symbol; the caller keeps the size below capacity.
    uint32_t add(uint32_t prefix, uint8_t symbol);
    void link(uint32_t* where, uint32_t code) { *where = code; }

    // Writes the symbols of `code` into the scratch vector, last symbol first.
    // Returns false when the prefix chain leaves the dictionary.
    bool fillDecodedString(uint32_t code);
    const std::vector<uint8_t>& decodedString() const { return scratch_; }

private:
    std::vector<Entry> entries_;
    uint32_t initialSize_;
    uint32_t size_;
    std::vector<uint8_t> scratch_;
};
} // namespace vlmhw
