/*
 * Compresses bytes into self-describing LZW streams and restores them. The encoder tries several
 * largest widths and keeps the shortest stream; a pass renumbers the occurring byte values as
 * dense symbols, writes them as a header and then emits codes while its dictionary grows. The
 * decoder rebuilds the same dictionary from the codes alone. Both sides therefore have to widen
 * codes and restart the dictionary at the same points in the stream, although the decoder adds
 * each entry one code later.
 */
#include "lzw/LZWCodec.h"

#include "lzw/LzwBitStream.h"
#include "lzw/LzwDictionary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace vlmhw
{
namespace
{
constexpr uint32_t kFullAlphabet = 256;

// Number of significant bits of n.
unsigned int significantBits(uint32_t n)
{
    unsigned int bits = 0;
    for (; n != 0; n >>= 1)
        ++bits;
    return bits;
}

// The smallest width: it must hold every symbol and the end code N.
unsigned int smallestWidth(uint32_t alphabetSize)
{
    // The alphabet's symbols are 0 to N - 1, the end code is N and the first added string gets N +
    // 1, so the width covers that one too: 3 symbols need 3 bits, 256 need 9.
    return significantBits(alphabetSize + 1);
}

uint32_t widthLimit(unsigned int bits)
{
    return uint32_t{1} << bits;
}

// Room for 2^W entries, or for the single symbols, the end code and at most
// `additions` added strings when that is fewer.
uint32_t dictionaryCapacity(unsigned int largestWidth, uint32_t alphabetSize, size_t additions)
{
    // N + 1 entries exist from the start, and one spare entry is kept beyond the additions.
    const size_t needed = alphabetSize + 2 + additions;
    return static_cast<uint32_t>(std::min<size_t>(widthLimit(largestWidth), needed));
}
} // namespace

// With width 12, the input CAB gives A, B, C the symbols 0, 1, 2 and the end code 3. The header is
// 12, 3, A, B, C; the codes 2, 0, 1 take 3 bits each and the end code 4, so 13 bits fill two more
// bytes.
void LZW_Encode(const std::vector<unsigned char>& in, std::vector<unsigned char>& out, unsigned int width)
{
    std::array<bool, 256> present{};
    for (unsigned char byte : in)
        present[byte] = true;
    // An empty input gets the one-symbol alphabet {0}, so the header stays
    // valid and the stream is the end code alone.
    if (in.empty())
        present[0] = true;

    std::array<uint8_t, 256> symbolOf{};
    uint32_t alphabetSize = 0;
    for (unsigned int value = 0; value < 256; ++value)
        if (present[value])
            symbolOf[value] = static_cast<uint8_t>(alphabetSize++);

    const unsigned int smallest = smallestWidth(alphabetSize);
    const unsigned int largest = std::max(std::min(width, LZWCodec::kMaxWidth), smallest);
    const uint32_t endCode = alphabetSize;

    out.clear();
    out.reserve(in.size() + in.size() / 8 + 2 + alphabetSize);
    out.push_back(static_cast<unsigned char>(largest));
    // A full alphabet of 256 does not fit a byte and is stored as 0; its byte values are then left
    // out, since symbol and value are equal.
    out.push_back(static_cast<unsigned char>(alphabetSize % kFullAlphabet));
    if (alphabetSize < kFullAlphabet)
        for (unsigned int value = 0; value < 256; ++value)
            if (present[value])
                out.push_back(static_cast<unsigned char>(value));

    LzwBitWriter writer(out);
    if (in.empty())
    {
        writer.write(endCode, smallest);
        return;
    }

    // Each input byte adds at most one entry.
    Dictionary dictionary(dictionaryCapacity(largest, alphabetSize, in.size()), alphabetSize + 1);
    unsigned int bits = smallest;
    uint32_t prefix = Dictionary::kNone;
    for (unsigned char byte : in)
    {
        const uint8_t symbol = symbolOf[byte];
        if (prefix == Dictionary::kNone)
        {
            prefix = symbol;
            continue;
        }
        uint32_t* link = nullptr;
        const uint32_t child = dictionary.findChild(prefix, symbol, link);
        if (child != Dictionary::kNone)
        {
            prefix = child;
            continue;
        }
        // The link points into the dictionary's array and stays valid because add never
        // reallocates it.
        dictionary.link(link, dictionary.add(prefix, symbol));
        writer.write(prefix, bits);
        // Widens one entry before the codes run out. With 3 symbols the size starts at 4, and the
        // third addition makes it 7, so the fourth code is the first with 4 bits.
        if (dictionary.size() >= widthLimit(bits) - 1)
        {
            if (bits < largest)
            {
                ++bits;
            }
            else
            {
                // The pending symbol survives the restart, as single symbols keep their codes.
                dictionary.reset();
                bits = smallest;
            }
        }
        prefix = symbol;
    }
    // The last string is still pending and adds no entry. If the width is already the largest, the
    // decoder restarts and reads the end code with the smallest width; it still matches, because
    // the low bits come first.
    writer.write(prefix, bits);
    // The decoder adds its entry one code later; the end code's extra bit
    // matches the width it will read with.
    writer.write(endCode, dictionary.size() >= widthLimit(bits) - 2 ? bits + 1 : bits);
}

LZWCodec::LZWCodec(unsigned int firstWidth, unsigned int largestWidth, bool verbose, bool timing)
    : firstWidth_(firstWidth), largestWidth_(largestWidth), verbose_(verbose), timing_(timing)
{
}

void LZWCodec::encode(const std::vector<unsigned char>& in, std::vector<unsigned char>& out)
{
    // Changes the member itself, so the raised limit also holds for later calls.
    if (largestWidth_ < firstWidth_)
        largestWidth_ = firstWidth_;
    const unsigned int first = std::min(firstWidth_, kMaxWidth);
    const unsigned int largest = std::min(largestWidth_, kMaxWidth);

    std::vector<unsigned char> best;
    std::vector<unsigned char> pass;
    for (unsigned int width = first;; ++width)
    {
        const std::clock_t started = std::clock();
        LZW_Encode(in, pass, width);
        if (verbose_)
        {
            std::printf("LZW: maxBits=%2u, size=%10zu", width, pass.size());
            if (timing_)
            {
                const double seconds = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
                std::printf("  (%g seconds)", std::round(seconds * 100.0) / 100.0);
            }
            std::printf("\n");
            std::fflush(stdout);
        }
        // Taken before the swap, after which pass holds the former best stream.
        const size_t passSize = pass.size();
        // A tie goes to the wider width.
        if (width == first || passSize <= best.size())
            best.swap(pass);
        // Stops early once the stream has fewer bytes than the width has codes: 3000 bytes at
        // width 12 end the search, as 3000 is below 4096.
        if (passSize < (size_t{1} << width) || width + 1 > largest)
            break;
    }
    out.swap(best);
}

bool LZWCodec::decode(const std::vector<unsigned char>& in, std::vector<unsigned char>& out) const
{
    out.clear();
    if (in.size() < 2)
        return false;
    const unsigned int largest = in[0];
    const uint32_t alphabetSize = in[1] == 0 ? kFullAlphabet : in[1];
    const size_t alphabetLength = in[1] == 0 ? 0 : alphabetSize;
    if (in.size() < 2 + alphabetLength)
        return false;
    std::array<uint8_t, 256> alphabet{};
    for (uint32_t symbol = 0; symbol < alphabetSize; ++symbol)
        alphabet[symbol] = in[1] == 0 ? static_cast<uint8_t>(symbol) : in[2 + symbol];

    const unsigned int smallest = smallestWidth(alphabetSize);
    // A width below the smallest could not hold the end code, and one above kMaxWidth would
    // enlarge the dictionary.
    if (largest < smallest || largest > kMaxWidth)
        return false;
    const uint32_t endCode = alphabetSize;

    // Each code read adds at most one entry, and a code takes at least the smallest width.
    const size_t codeBits = (in.size() - 2 - alphabetLength) * 8;
    Dictionary dictionary(dictionaryCapacity(largest, alphabetSize, codeBits / smallest), alphabetSize + 1);
    LzwBitReader reader(in, 2 + alphabetLength);
    auto fail = [&out] {
        out.clear();
        return false;
    };

    for (;;) // one round per dictionary, from a fresh one
    {
        dictionary.reset();
        unsigned int bits = smallest;
        uint32_t code = 0;
        if (!reader.read(bits, code))
            return fail();
        if (code == endCode)
            return true;
        // Right after a restart only single symbols exist, so a higher code is malformed.
        if (code > endCode)
            return fail();
        out.push_back(alphabet[code]);
        uint32_t previous = code;

        bool fresh = false;
        while (!fresh)
        {
            // The limit is one lower than the encoder's because this dictionary lags by one entry.
            // With 3 symbols it reaches size 6 after the third code, just when the encoder has 7
            // and moves to 4 bits.
            if (dictionary.size() >= widthLimit(bits) - 2)
            {
                if (bits < largest)
                {
                    ++bits;
                }
                else
                {
                    fresh = true;
                    continue;
                }
            }
            if (!reader.read(bits, code))
                return fail();
            if (code == endCode)
                return true;

            uint8_t firstSymbol = 0;
            if (code < dictionary.size())
            {
                if (!dictionary.fillDecodedString(code))
                    return fail();
                const std::vector<uint8_t>& reversed = dictionary.decodedString();
                // The symbols come last first, so the back is the string's first symbol, which
                // completes the entry pending from the previous code.
                firstSymbol = reversed.back();
                for (auto symbol = reversed.rbegin(); symbol != reversed.rend(); ++symbol)
                    out.push_back(alphabet[*symbol]);
            }
            else if (code == dictionary.size())
            {
                // The code the encoder added while writing the previous one:
                // the previous string followed by its own first symbol.
                if (!dictionary.fillDecodedString(previous))
                    return fail();
                const std::vector<uint8_t>& reversed = dictionary.decodedString();
                firstSymbol = reversed.back();
                for (auto symbol = reversed.rbegin(); symbol != reversed.rend(); ++symbol)
                    out.push_back(alphabet[*symbol]);
                // For AAA the codes are 0 and 2. Code 2 arrives while the size is 2, so the
                // previous A is written again, followed by its own first symbol.
                out.push_back(alphabet[firstSymbol]);
            }
            else
            {
                return fail();
            }
            // The dictionary's add does not check its bounds, so a full dictionary has to be
            // caught here.
            if (dictionary.size() >= dictionary.capacity())
                return fail();
            dictionary.add(previous, firstSymbol);
            previous = code;
        }
    }
}
} // namespace vlmhw
