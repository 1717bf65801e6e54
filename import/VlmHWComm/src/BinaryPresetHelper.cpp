/*
 * Turns presets into bytes: JSON read from a folder or passed as text goes through the caller's
 * converter, while raw bytes are copied as they are. A separate sum over finished bytes gives a
 * one-byte checksum.
 */
#include "BinaryPresetHelper.h"

#include <fstream>
#include <iterator>

namespace vlmhw
{
namespace
{
std::string readWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened yields the same empty text as an empty file, so the converter
    // cannot tell them apart.
    if (!file)
        return {};
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
} // namespace

std::vector<unsigned char> BinaryPresetHelper::CreateFromFolder(const VlmBinaryPresetConverter& converter,
                                                                const std::string& folder) const
{
    return converter.CreateFromJsonString(readWholeFile(folder + "/data.json"), readWholeFile(folder + "/meta.json"),
                                          readWholeFile(folder + "/template.json"));
}

// The strings are the JSON texts themselves, not paths.
std::vector<unsigned char> BinaryPresetHelper::CreateFromJsonFile(const VlmBinaryPresetConverter& converter,
                                                                  const std::string& data, const std::string& meta,
                                                                  const std::string& templateText) const
{
    return converter.CreateFromJsonString(data, meta, templateText);
}

std::vector<unsigned char> BinaryPresetHelper::CreateFromBinary(const unsigned char* bytes, int count) const
{
    // A negative count would put the range's end before its start.
    if (bytes == nullptr || count <= 0)
        return {};
    return {bytes, bytes + count};
}

unsigned char BinaryPresetHelper::ComputeBinChecksum(const std::vector<unsigned char>& preset) const
{
    unsigned sum = 0;
    for (unsigned char byte : preset)
        sum += byte;
    // Keeps the sum modulo 256: bytes 0xFF and 0x02 add to 0x101 and give 0x01.
    return static_cast<unsigned char>(sum);
}
} // namespace vlmhw
