/*
 * Packs a text into a length-prefixed LZW record and turns such a record back into a JSON
 * document.
 */
#include "PresetLzwRecord.h"

#include "PresetByteWriters.h"
#include "PresetJsonKinds.h"
#include "lzw/LZWCodec.h"

namespace vlmhw
{
std::vector<unsigned char> EncodeLzw(const std::string& text)
{
    LZWCodec codec(16, 0, false, false);
    std::vector<unsigned char> stream;
    codec.encode(std::vector<unsigned char>(text.begin(), text.end()), stream);
    std::vector<unsigned char> record;
    // The length excludes the padding: a 5-byte stream is stored as 4 + 5 + 3 = 12 bytes.
    record << static_cast<uint32_t>(stream.size());
    record.insert(record.end(), stream.begin(), stream.end());
    padToFour(record);
    return record;
}

bool DecodeLzwRecord(PresetBinaryContentInStreamWrapper& in, Json::Value& document)
{
    uint32_t length = 0;
    std::vector<unsigned char> stream;
    if (!in.ReadU32(length) || !in.ReadBytes(length, stream))
        return false;
    std::vector<unsigned char> text;
    // The codec settings must match those in EncodeLzw, since the record does not carry them.
    if (!LZWCodec(16, 0, false, false).decode(stream, text))
        return false;
    return parsePresetJson(std::string(text.begin(), text.end()), document);
}
} // namespace vlmhw
