/*
 * Stores strings as a prefix code plus one symbol, for lookup by the encoder and for expansion by
 * the decoder. The array keeps its size after construction, so links returned by findChild stay
 * usable across add.
 */
#include "lzw/LzwDictionary.h"

#include <algorithm>

namespace vlmhw
{
Dictionary::Dictionary(uint32_t capacity, uint32_t initialSize)
    : entries_(std::max(capacity, initialSize)), initialSize_(initialSize), size_(initialSize)
{
    for (uint32_t code = 0; code < initialSize_; ++code)
        entries_[code].symbol = static_cast<uint8_t>(code);
}

void Dictionary::reset()
{
    size_ = initialSize_;
    // Added entries need no clearing, as add overwrites every field before they can be reached
    // again.
    for (uint32_t code = 0; code < initialSize_; ++code)
        entries_[code].firstChild = kNone;
}

uint32_t Dictionary::findChild(uint32_t prefix, uint8_t symbol, uint32_t*& link)
{
    link = &entries_[prefix].firstChild;
    while (*link != kNone)
    {
        Entry& child = entries_[*link];
        if (symbol == child.symbol)
            return *link;
        // On a miss, link ends at the empty slot where the new child keeps the tree ordered.
        link = symbol < child.symbol ? &child.smaller : &child.larger;
    }
    return kNone;
}

uint32_t Dictionary::add(uint32_t prefix, uint8_t symbol)
{
    const uint32_t code = size_++;
    entries_[code] = Entry{prefix, kNone, kNone, kNone, symbol};
    return code;
}

bool Dictionary::fillDecodedString(uint32_t code)
{
    scratch_.clear();
    // Every prefix is an earlier entry, so a chain longer than the size is corrupt.
    for (uint32_t steps = 0; code != kNone; ++steps)
    {
        if (code >= size_ || steps > size_)
            return false;
        scratch_.push_back(entries_[code].symbol);
        code = entries_[code].prefix;
    }
    return true;
}
} // namespace vlmhw
