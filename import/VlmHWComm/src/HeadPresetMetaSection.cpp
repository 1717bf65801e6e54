// The meta section of a head preset: M (36 or 0), the version as major and
// minor halves of a u32, and the display name in 32 bytes.
#include "HeadPresetJson.h"
#include "HeadPresetLayout.h"
#include "PresetBinaryContentInStreamWrapper.h"
#include "VlmBinaryPresetConverterHead.h"

#include <cstdlib>
#include <string>

namespace vlmhw
{
namespace
{
constexpr int32_t kMetaLength = 36;
constexpr size_t kNameBytes = 32;

// The standard text-to-integer conversion: leading blanks and a sign allowed,
// stops at the first non-digit; a text that does not start with a number is 0.
uint32_t leadingInteger(const std::string& text)
{
    return static_cast<uint32_t>(std::strtoll(text.c_str(), nullptr, 10));
}

uint32_t packedVersion(const std::string& version)
{
    const size_t dot = version.find('.');
    if (dot == std::string::npos)
        return 0;
    const uint32_t major = leadingInteger(version.substr(0, dot));
    const uint32_t minor = leadingInteger(version.substr(dot + 1));
    return (major << 16) | (minor & 0xFFFFu);
}

// At most 32 bytes, never ending inside a UTF-8 character: a cut there would
// leave the device a name that no longer decodes.
std::string nameField(const Json::Value& displayName)
{
    if (!displayName.isString())
        return "NO NAME ";
    std::string name = displayName.asString();
    if (name.size() <= kNameBytes)
        return name;
    size_t cut = kNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    name.resize(cut);
    return name;
}

std::string versionText(uint32_t packed)
{
    return std::to_string(packed >> 16) + "." + std::to_string(packed & 0xFFFFu);
}
} // namespace

bool VlmBinaryPresetConverterHead::LoadJsonMetaString(const std::string& text, HeadPresetBuffer* buffer,
                                                      size_t& position) const
{
    if (buffer == nullptr)
        return false;
    HeadPresetWriter out(*buffer, position);
    if (text.empty())
        return out.PutI32(0);
    Json::Value meta;
    if (!parseHeadSectionText(text, meta))
        return false;
    const Json::Value& versionText = meta["version"];
    if (versionText.isArray() || versionText.isObject())
        return false;
    const uint32_t version = packedVersion(versionText.asString());
    const std::string name = nameField(meta["displayName"]);
    unsigned char field[kNameBytes] = {};
    name.copy(reinterpret_cast<char*>(field), kNameBytes);
    return out.PutI32(kMetaLength) && out.PutI32(static_cast<int32_t>(version)) && out.PutBytes(field, kNameBytes);
}

namespace
{
Json::Value readMetaSection(const std::vector<unsigned char>& preset)
{
    const std::optional<HeadPresetLayout> layout = LocateHeadSections(preset);
    if (!layout)
        return {};
    PresetBinaryContentInStreamWrapper in(preset, 4, 4 + layout->metaLength);
    uint32_t version = 0;
    const bool hasVersion = in.ReadU32(version) && version != 0;
    std::string name = "No name";
    if (layout->metaLength >= 5)
    {
        in.ReadText(layout->metaLength - 4, name);
        name = name.substr(0, name.find('\0'));
    }
    Json::Value meta(Json::objectValue);
    meta["category"] = "custom";
    meta["description"] = "description";
    meta["version"] = hasVersion ? versionText(version) : "1.2";
    meta["displayName"] = name;
    meta["id"] = "00000000-FFFF-0000-FFFF-000000FFFFFF";
    return meta;
}
} // namespace

Json::Value VlmBinaryPresetConverterHead::GetMetaJson(const unsigned char* bytes, size_t offset, size_t end) const
{
    return ReadHeadSection(bytes, offset, end, &readMetaSection);
}
} // namespace vlmhw
