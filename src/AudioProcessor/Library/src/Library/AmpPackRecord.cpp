/*
 * Decides whether one amp record of a pack may be filed, and gives the reason as text when it may
 * not. packRecordRefusal runs its checks in turn and returns the first refusal: description, name,
 * chain, icon, background. An empty string means accepted throughout, and packPicture relies on
 * that verdict, as it decodes without checking again. Names are measured in UTF-8 characters
 * rather than bytes.
 */
#include "Library/AmpPackRecord.h"

#include "Library/LocalPresetFiles.h"

#include "VlmModel/Amp2Base64.h"
#include "VlmModel/AmpDocumentsCheck.h"

#include <array>

namespace vlm::library
{
namespace
{
// UTF-8 bytes after the first of a character have the form 10xxxxxx. In "é", stored as C3 A9, only
// A9 matches, so counting the other bytes gives one character.
bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t characterCount(const std::string& text)
{
    std::size_t count = 0;
    for (const char c : text)
        if (!isContinuationByte(c))
            ++count;
    return count;
}

// Anything but a string reads as empty, numbers included, although asString would convert those.
std::string text(const Json::Value& value)
{
    return value.isString() ? value.asString() : std::string();
}

// The signature and the header chunk every PNG file starts with.
bool isPng(const std::vector<unsigned char>& bytes)
{
    static constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature takes 8 bytes and the chunk length 4, so the chunk type lies at 12 to 15 and
    // 16 bytes are the least that can be checked.
    if (bytes.size() < 16)
        return false;
    for (std::size_t i = 0; i < kSignature.size(); ++i)
        if (bytes[i] != kSignature[i])
            return false;
    return bytes[12] == 'I' && bytes[13] == 'H' && bytes[14] == 'D' && bytes[15] == 'R';
}

std::string kilobytes(std::size_t bytes)
{
    // Whole units, rounded down: 262144 gives "256 KB" and 4194304 gives "4 MB".
    return bytes >= 1024 * 1024 ? std::to_string(bytes / (1024 * 1024)) + " MB" : std::to_string(bytes / 1024) + " KB";
}

// Why the picture member is refused; empty when it is absent or a PNG within
// the bound. Text far longer than the bound is refused without decoding it.
std::string pictureRefusal(const Json::Value& record, const char* key, const char* what, std::size_t maxBytes)
{
    const Json::Value& picture = record[key];
    if (picture.isNull() || (picture.isString() && picture.asString().empty()))
        return {};
    const std::string larger = std::string("its ") + what + " is larger than " + kilobytes(maxBytes);
    if (!picture.isString())
        return std::string("its ") + what + " is not a PNG picture";
    // Base64 takes four characters for three bytes; line breaks may come on top.
    if (picture.asString().size() > 2 * (maxBytes / 3 + 1) * 4)
        return larger;
    const std::vector<unsigned char> bytes = amp2_base64_decode(picture.asString());
    if (!isPng(bytes))
        return std::string("its ") + what + " is not a PNG picture";
    if (bytes.size() > maxBytes)
        return larger;
    return {};
}

// Why the amp would not load, as the amp document reads it: its chain and
// face through the amp document's own readers, then blocks this program has.
std::string chainRefusal(const Json::Value& record)
{
    const Json::Value& meta = record["ampMeta"];
    // A missing or non-text version is passed on as "-1.0", so the readers get a version in each
    // case.
    const std::string version = meta["version"].isString() ? meta["version"].asString() : "-1.0";
    Json::Value chain;
    if (std::string unreadable =
            vlm::model::ampDocumentsRefusal(record["ampData"], record["ampPanel"], version, &chain);
        !unreadable.empty())
        return unreadable;
    // The chain was filled by the readers above, so it is looked at only after they refused
    // nothing.
    for (const Json::Value& item : chain["sigPath"]["blocks"]["items"])
    {
        const std::string id = item.isObject() ? text(item["id"]) : std::string();
        // A nameless block, or an item that is no object, has an empty id and gets its own
        // message, since there is no name to show.
        if (!isPresetBlockId(id))
            return id.empty() ? "its amp chain holds a block without a name"
                              : "its amp chain holds a block this program does not have (" + shownPackName(id) + ")";
    }
    return {};
}
} // namespace

std::string packRecordName(const Json::Value& record)
{
    const Json::Value& meta = record["ampMeta"];
    return meta.isObject() ? text(meta["displayName"]) : std::string();
}

std::string shownPackName(const std::string& name)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        // Cuts happen only at the first byte of a character, so the result never ends in half of
        // one. A name of 64 characters comes back whole; with a 65th the text before it is kept
        // and the ellipsis added.
        if (isContinuationByte(name[i]))
            continue;
        if (count == kPackNameMaxCharacters)
            return name.substr(0, i) + "\u2026";
        ++count;
    }
    return name;
}

std::string packRecordRefusal(const Json::Value& record)
{
    // Must come first: the checks below look up members of "ampMeta", which JsonCpp allows only on
    // an object or null.
    if (!record["ampMeta"].isObject())
        return "it has no amp description (\"ampMeta\")";
    const Json::Value& name = record["ampMeta"]["displayName"];
    if (!name.isNull() && !name.isString())
        return "its name is not text";
    // A missing name counts as 0 characters and passes.
    if (characterCount(packRecordName(record)) > kPackNameMaxCharacters)
        return "its name is longer than " + std::to_string(kPackNameMaxCharacters) + " characters";
    if (std::string chain = chainRefusal(record); !chain.empty())
        return chain;
    if (std::string icon = pictureRefusal(record, "ampIcon", "icon", kPackIconMaxBytes); !icon.empty())
        return icon;
    return pictureRefusal(record, "ampBg", "background picture", kPackBackgroundMaxBytes);
}

std::string packPicture(const Json::Value& record, const char* key)
{
    const Json::Value& picture = record[key];
    if (!picture.isString() || picture.asString().empty())
        return {};
    const std::vector<unsigned char> bytes = amp2_base64_decode(picture.asString());
    return std::string(bytes.begin(), bytes.end());
}
} // namespace vlm::library
