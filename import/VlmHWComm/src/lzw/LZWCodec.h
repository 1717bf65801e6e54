#pragma once

#include <vector>

namespace vlmhw
{
// Self-contained LZW streams: width W, alphabet size, the alphabet of the byte
// values that occur, then least-significant-bit-first codes from the
// smallest width that holds the alphabet up to W. These streams are stored
// on the devices, so the format is fixed.
class LZWCodec
{
public:
    // Widths above kMaxWidth are lowered to it: nothing wider is ever stored,
    // and a device-given width must not size the dictionary beyond it.
    static constexpr unsigned int kMaxWidth = 16;

    LZWCodec(unsigned int firstWidth, unsigned int largestWidth, bool verbose, bool timing);

    // Replaces `out` with the shortest stream among the widths tried.
    void encode(const std::vector<unsigned char>& in, std::vector<unsigned char>& out);

    // Replaces `out` with the decoded bytes. Returns false, with `out` empty,
    // for a malformed stream; never reads or writes outside the buffers.
    bool decode(const std::vector<unsigned char>& in, std::vector<unsigned char>& out) const;

private:
    unsigned int firstWidth_;
    unsigned int largestWidth_;
    bool verbose_;
    bool timing_;
};

// One pass at one requested width (raised to the alphabet's smallest width).
void LZW_Encode(const std::vector<unsigned char>& in, std::vector<unsigned char>& out, unsigned int width);
} // namespace vlmhw
