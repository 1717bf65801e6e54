#pragma once

#include <json/json.h>

#include <string>

// Questions about the bundle's cabinet list (an array of entries {"type",
// "title", "subCategories": [{"subtitle", "groupList": [{"cabs": [...]}]}]}).
// A cabinet's "value" is the cabinet block's parameter 0; values match to
// the nearest thousandth.
namespace vlm::cabinets
{
inline const std::string kMivoAmpTitle = "MIVO Amp";
inline const std::string kCelestionTitle = "Celestion";

// round(1000 x) of both, in doubles, halves away from zero, are equal.
bool valuesMatch(double a, double b);

// The first cabinet with a matching value in the "cab" entries titled
// `title`, copied with its sub-category's "subtitle"; null when none.
Json::Value find(const Json::Value& list, const std::string& title, double value);

// {"title", "subtitle", "name", "url", "value"} of a found cabinet (each
// null for none) and "tier" when the cabinet has one.
Json::Value information(const Json::Value& cabinet);

// [{"title", "subCategories": [subtitles]}] of the "cab" entries; null when
// the list is not an array.
Json::Value categories(const Json::Value& list);

// The "groupList" of the sub-category `subtitle` of entries titled `title`
// (a later entry wins); null when none.
Json::Value groupsOf(const Json::Value& list, const std::string& title, const std::string& subtitle);

// Parameter 0 of a block's JSON (its "params" entry with "id" 0); -1 when
// there is none.
double blockValue(const Json::Value& block);
} // namespace vlm::cabinets
