/*
 * Converts between bytes and base64 text. The single-line encoder is written out here, while the
 * decoder and the line-breaking encoder drive the base64 library chunk by chunk. Both library
 * paths keep one state object for the whole run, so a chunk boundary leaves no trace in the
 * result.
 */
#include "VlmModel/Amp2Base64.h"

#include "VlmModel/Amp2Model.h"

#include <algorithm>

extern "C"
{
#include <b64/cdecode.h>
#include <b64/cencode.h>
}

std::string amp2_base64_encode(const unsigned char* data, unsigned int length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    text.reserve((static_cast<std::size_t>(length) + 2) / 3 * 4);
    for (unsigned int i = 0; i < length; i += 3)
    {
        const unsigned int left = std::min(3u, length - i);
        unsigned int group = static_cast<unsigned int>(data[i]) << 16;
        if (left > 1)
            group |= static_cast<unsigned int>(data[i + 1]) << 8;
        if (left > 2)
            group |= data[i + 2];
        // A group with n bytes left yields n + 1 characters, then fill: one byte gives two
        // characters and "==".
        for (unsigned int k = 0; k < 4; ++k)
            text += k <= left ? alphabet[(group >> (18 - 6 * k)) & 0x3f] : '=';
    }
    return text;
}

std::vector<unsigned char> amp2_base64_decode(const std::string& text)
{
    // The decoder takes its input in chunks of 16 MiB.
    constexpr std::size_t kChunk = 16u * 1024u * 1024u;
    // The extra 3 covers an incomplete last group, which the division drops: 7 characters reserve
    // 6 bytes and decode to at most 5.
    std::vector<unsigned char> bytes(text.size() / 4 * 3 + 3);
    base64_decodestate state;
    base64_init_decodestate(&state);
    std::size_t written = 0;
    for (std::size_t at = 0; at < text.size(); at += kChunk)
    {
        const std::size_t length = std::min(kChunk, text.size() - at);
        written += static_cast<std::size_t>(base64_decode_block(text.data() + at, static_cast<int>(length),
                                                                reinterpret_cast<char*>(bytes.data() + written),
                                                                &state));
    }
    bytes.resize(written);
    return bytes;
}

std::string amp2_base64_encode_lines(const unsigned char* data, std::size_t length)
{
    // The encoder takes int lengths: chunks of whole three-byte groups keep
    // its line count running across calls.
    constexpr std::size_t kChunk = 3u * 1024u * 1024u;
    std::string text;
    // Four characters per three bytes, plus a line feed for each 54 bytes (72 characters), plus
    // slack for a line already begun in the previous chunk.
    std::vector<char> out(kChunk / 3 * 4 + kChunk / 54 + 8);
    base64_encodestate state;
    base64_init_encodestate(&state);
    for (std::size_t at = 0; at < length; at += kChunk)
    {
        const std::size_t size = std::min(kChunk, length - at);
        const int written = base64_encode_block(reinterpret_cast<const char*>(data + at), static_cast<int>(size),
                                                out.data(), &state);
        text.append(out.data(), static_cast<std::size_t>(written));
    }
    // Writes out any incomplete group with its fill and the final line feed, so it must follow the
    // last block.
    const int tail = base64_encode_blockend(out.data(), &state);
    text.append(out.data(), static_cast<std::size_t>(tail));
    return text;
}
