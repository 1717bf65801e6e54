#pragma once

#include <json/json.h>

#include <cstddef>
#include <string>

// What an amp record of a pack must be before it is filed: an amp that loads
// (a chain of blocks this program has, a meta object), pictures that are PNG
// files of a size a list or a panel shows, and a name a list can show. The
// bounds are the player's (docs/AMP-LIBRARY.md).
namespace vlm::library
{
// The icon the library list and the amp face show: the factory icons are
// about 15 KB.
constexpr std::size_t kPackIconMaxBytes = 256 * 1024;
// The panel's background picture.
constexpr std::size_t kPackBackgroundMaxBytes = 4 * 1024 * 1024;
// Characters (not bytes) of an amp's name; the page lets a player type 40.
constexpr std::size_t kPackNameMaxCharacters = 64;

// The record's name ("ampMeta" "displayName"), "" when it has none.
std::string packRecordName(const Json::Value& record);

// The name cut to the bound, with "…" when it was longer: fit for a message.
std::string shownPackName(const std::string& name);

// Why the record is not filed, as the player reads it ("its icon is not a
// PNG picture"); empty when it may be filed.
std::string packRecordRefusal(const Json::Value& record);

// The picture member's bytes: a PNG within the bound; "" for an absent, null
// or empty member. Only call after packRecordRefusal found nothing.
std::string packPicture(const Json::Value& record, const char* key);
} // namespace vlm::library
