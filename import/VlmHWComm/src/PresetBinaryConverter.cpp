/*
 * Chooses a preset converter by device type and converts the misc section on its own. Both misc
 * functions build a section converter with the IR loader converter added to it, then run it
 * between a JSON document and bytes. Parse failures, refused sections and standard exceptions all
 * end as an empty result.
 */
#include "PresetBinaryConverter.h"

#include "DistortionPresetBinaryConverter.h"
#include "PresetJsonKinds.h"
#include "UniformPresetBinaryConverter.h"

namespace vlmhw
{
std::unique_ptr<PresetBinaryConverter> PresetBinaryConverterFactory::Create(DeviceType type) const
{
    switch (type)
    {
    case 3:
    case 5:
    case 6:
    case 8:
    case 9: return std::make_unique<Uniform::ConcretePresetBinaryConverter>();
    case 4:
    case 7: return std::make_unique<Distortion::ConcretePresetBinaryConverter>();
    default: return std::make_unique<NullPresetBinaryConverter>();
    }
}

std::vector<unsigned char> CopyPresetRange(const unsigned char* bytes, unsigned long offset, unsigned long length)
{
    if (bytes == nullptr || length == 0)
        return {};
    // The buffer's size is not known here: the caller must make sure that offset + length stays
    // inside it.
    return std::vector<unsigned char>(bytes + offset, bytes + offset + length);
}

const char* GetMiscSectionName()
{
    return "misc";
}

const char* GetMiscItemIrLoaderName()
{
    return "irloader";
}

std::vector<unsigned char> EncodeMisc(const std::string& documentText)
{
    try
    {
        Json::Value document;
        if (!parsePresetJson(documentText, document))
            return {};
        Uniform::PresetMiscSectionConverter misc;
        Uniform::PresetMiscSectionIrLoderConverter irLoader;
        // The section is given the address of a local, so it is used only within this block.
        misc.Add(&irLoader);
        return misc.Encode(document);
    }
    catch (const std::exception&)
    {
        return {};
    }
}

std::string DecodeMisc(const unsigned char* bytes, unsigned long offset, unsigned long length)
{
    try
    {
        const std::vector<unsigned char> body = CopyPresetRange(bytes, offset, length);
        // The cursor refers to body, which therefore has to stay alive until decoding is done.
        PresetBinaryContentInStreamWrapper in(body);
        Uniform::PresetMiscSectionConverter misc;
        Uniform::PresetMiscSectionIrLoderConverter irLoader;
        misc.Add(&irLoader);
        Json::Value document;
        if (!misc.Decode(in, document))
            return {};
        return document.toStyledString();
    }
    catch (const std::exception&)
    {
        return {};
    }
}
} // namespace vlmhw
