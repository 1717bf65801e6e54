#pragma once

#include "VlmBinaryPresetConverter.h"

#include <string>
#include <vector>

namespace vlmhw
{
// Binary presets from amp folders, texts and bytes, and the checksum the
// preset transfer sends with the last chunk. Stateless.
class BinaryPresetHelper
{
public:
    // Reads folder + "/data.json", "/meta.json" and "/template.json"; a file
    // that cannot be read is the empty text, for the converter to judge.
    std::vector<unsigned char> CreateFromFolder(const VlmBinaryPresetConverter& converter,
                                                const std::string& folder) const;
    std::vector<unsigned char> CreateFromJsonFile(const VlmBinaryPresetConverter& converter, const std::string& data,
                                                  const std::string& meta, const std::string& templateText) const;
    std::vector<unsigned char> CreateFromBinary(const unsigned char* bytes, int count) const;

    // The byte sum modulo 256.
    unsigned char ComputeBinChecksum(const std::vector<unsigned char>& preset) const;
};
} // namespace vlmhw
