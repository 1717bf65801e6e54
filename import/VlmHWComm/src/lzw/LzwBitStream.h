/*
 * Packs codes of varying width into a byte vector and takes them out again, both through a 64-bit
 * buffer of pending bits. The stream doesn't record widths, so the reader must ask for the same
 * sequence of widths that was written.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vlmhw
{
// Codes packed least significant bit first; unused high bits of the last
// byte stay 0.
class LzwBitWriter
{
public:
    explicit LzwBitWriter(std::vector<unsigned char>& out) : out_(out) {}
    // The last partial byte is appended only here or by flush, so the output is incomplete while
    // the writer lives.
    ~LzwBitWriter() { flush(); }

    void write(uint32_t code, unsigned int bits)
    {
        // The code must fit in its bits, or it would spill into the next one. Codes 2, 0, 1 in 3
        // bits and 3 in 4 bits give the bytes 0x42, 0x06.
        pending_ |= static_cast<uint64_t>(code) << pendingBits_;
        pendingBits_ += bits;
        while (pendingBits_ >= 8)
        {
            out_.push_back(static_cast<unsigned char>(pending_ & 0xFF));
            pending_ >>= 8;
            pendingBits_ -= 8;
        }
    }

    void flush()
    {
        if (pendingBits_ > 0)
            out_.push_back(static_cast<unsigned char>(pending_ & 0xFF));
        pending_ = 0;
        pendingBits_ = 0;
    }

private:
    std::vector<unsigned char>& out_;
    uint64_t pending_ = 0;
    unsigned int pendingBits_ = 0;
};

class LzwBitReader
{
public:
    LzwBitReader(const std::vector<unsigned char>& in, size_t start) : in_(in), position_(start) {}

    // False when the stream ends before `bits` more bits.
    bool read(unsigned int bits, uint32_t& code)
    {
        while (pendingBits_ < bits)
        {
            if (position_ >= in_.size())
                return false;
            pending_ |= static_cast<uint64_t>(in_[position_++]) << pendingBits_;
            pendingBits_ += 8;
        }
        code = static_cast<uint32_t>(pending_ & ((uint64_t{1} << bits) - 1));
        pending_ >>= bits;
        pendingBits_ -= bits;
        return true;
    }

private:
    const std::vector<unsigned char>& in_;
    size_t position_;
    uint64_t pending_ = 0;
    unsigned int pendingBits_ = 0;
};
} // namespace vlmhw
