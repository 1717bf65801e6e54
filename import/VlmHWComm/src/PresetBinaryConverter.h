#pragma once

#include "DeviceType.h"

#include <memory>
#include <string>
#include <vector>

namespace vlmhw
{
// Converts the three JSON texts of a device preset (data, meta, template)
// to and from the binary sections of the compressed device presets. The
// decoders copy [offset, offset + length) of their input and read only the
// copy; they return the empty text on failure and never throw. The encoders
// return the empty vector on failure.
class PresetBinaryConverter
{
public:
    virtual ~PresetBinaryConverter() = default;
    virtual std::string DecodeData(const unsigned char* bytes, unsigned long offset, unsigned long length) const = 0;
    virtual std::string DecodeTemplate(const unsigned char* bytes, unsigned long offset,
                                       unsigned long length) const = 0;
    virtual std::string DecodeMeta(const unsigned char* bytes, unsigned long offset, unsigned long length) const = 0;
    virtual std::vector<unsigned char> EncodeData(const std::string& text) const = 0;
    virtual std::vector<unsigned char> EncodeTemplate(const std::string& text) const = 0;
    virtual std::vector<unsigned char> EncodeMeta(const std::string& text) const = 0;
};

// For device types without sectioned presets: nothing decodes or encodes.
class NullPresetBinaryConverter : public PresetBinaryConverter
{
public:
    std::string DecodeData(const unsigned char*, unsigned long, unsigned long) const override { return {}; }
    std::string DecodeTemplate(const unsigned char*, unsigned long, unsigned long) const override { return {}; }
    std::string DecodeMeta(const unsigned char*, unsigned long, unsigned long) const override { return {}; }
    std::vector<unsigned char> EncodeData(const std::string&) const override { return {}; }
    std::vector<unsigned char> EncodeTemplate(const std::string&) const override { return {}; }
    std::vector<unsigned char> EncodeMeta(const std::string&) const override { return {}; }
};

class PresetBinaryConverterFactory
{
public:
    // Uniform for types 3, 5, 6, 8 and 9, Distortion for 4 and 7, the null
    // converter for every other type.
    std::unique_ptr<PresetBinaryConverter> Create(DeviceType type) const;
};

// The misc node body (count, the IR loader section, padding) for the
// "sigPath"/"misc"/"irloader" item of a data text; empty when the text does
// not parse or has no such item.
std::vector<unsigned char> EncodeMisc(const std::string& documentText);
// The styled text of a document holding only the misc item read from a misc
// node body ("null" when it holds none), or the empty text on failure.
std::string DecodeMisc(const unsigned char* bytes, unsigned long offset, unsigned long length);

const char* GetMiscSectionName();
const char* GetMiscItemIrLoaderName();

// The bytes [offset, offset + length) of a caller's buffer; empty for none.
std::vector<unsigned char> CopyPresetRange(const unsigned char* bytes, unsigned long offset, unsigned long length);
} // namespace vlmhw
