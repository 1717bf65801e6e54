/*
 * Walks the nested cabinet list, reading a missing member as null and a non-array as empty, so
 * that a malformed entry is passed over. The walks go through forEach, whose visitor returns true
 * to stop its own level and false to go on. Visitors leave what they find in variables captured by
 * reference. blockValue supplies the number that find then looks for.
 */
#include "ChainCommands/CabinetList.h"

#include <cmath>

namespace vlm::cabinets
{
namespace
{
// Tests for an object first, since JsonCpp refuses member access on arrays and plain values. The
// reference points into `object` or to the shared null, so `object` must outlive it.
const Json::Value& member(const Json::Value& object, const char* key)
{
    static const Json::Value none;
    return object.isObject() && object.isMember(key) ? object[key] : none;
}

// Array members read as empty when they are something else.
template <class Visit>
void forEach(const Json::Value& array, Visit visit)
{
    if (array.isArray())
        for (const Json::Value& element : array)
            if (visit(element))
                return;
}
} // namespace

// Absorbs float noise: 0.1 stored as a float and read back as a double still equals 0.1. Closeness
// alone is not enough: 0.1229 and 0.1234 match (123), but 0.1234 and 0.1236 do not (123 and 124).
bool valuesMatch(double a, double b)
{
    return std::round(a * 1000.0) == std::round(b * 1000.0);
}

Json::Value find(const Json::Value& list, const std::string& title, double value)
{
    // Doubles as the stop signal: each level returns whether it is still null, so one hit ends all
    // the nested walks.
    Json::Value found;
    forEach(list, [&](const Json::Value& entry) {
        if (member(entry, "type") != "cab" || member(entry, "title") != title)
            return false;
        forEach(member(entry, "subCategories"), [&](const Json::Value& sub) {
            forEach(member(sub, "groupList"), [&](const Json::Value& group) {
                forEach(member(group, "cabs"), [&](const Json::Value& cabinet) {
                    const Json::Value& cabinetValue = member(cabinet, "value");
                    if (!cabinetValue.isNumeric() || !valuesMatch(cabinetValue.asDouble(), value))
                        return false;
                    // A copy, so adding the subtitle leaves the list as it was. It is surely an
                    // object, since a "value" was read from it.
                    found = cabinet;
                    found["subtitle"] = member(sub, "subtitle");
                    return true;
                });
                return !found.isNull();
            });
            return !found.isNull();
        });
        return !found.isNull();
    });
    return found;
}

Json::Value information(const Json::Value& cabinet)
{
    Json::Value info(Json::objectValue);
    for (const char* key : {"title", "subtitle", "name", "url", "value"})
        info[key] = member(cabinet, key);
    // The key is left out, not set to null, when there is no tier. A non-null tier also proves
    // that `cabinet` is an object.
    if (!member(cabinet, "tier").isNull())
        info["tier"] = cabinet["tier"];
    return info;
}

Json::Value categories(const Json::Value& list)
{
    if (!list.isArray())
        return Json::Value();
    Json::Value result(Json::arrayValue);
    forEach(list, [&](const Json::Value& entry) {
        if (member(entry, "type") != "cab")
            return false;
        Json::Value category(Json::objectValue);
        category["title"] = member(entry, "title");
        category["subCategories"] = Json::Value(Json::arrayValue);
        forEach(member(entry, "subCategories"),
                [&](const Json::Value& sub) { category["subCategories"].append(member(sub, "subtitle")); return false; });
        result.append(category);
        return false;
    });
    return result;
}

Json::Value groupsOf(const Json::Value& list, const std::string& title, const std::string& subtitle)
{
    Json::Value groups;
    forEach(list, [&](const Json::Value& entry) {
        if (member(entry, "title") != title)
            return false;
        forEach(member(entry, "subCategories"), [&](const Json::Value& sub) {
            if (member(sub, "subtitle") != subtitle)
                return false;
            // Within one entry the first sub-category with this subtitle counts; the false
            // returned further down lets later entries overwrite it.
            groups = member(sub, "groupList");
            return true;
        });
        return false;
    });
    return groups;
}

double blockValue(const Json::Value& block)
{
    double value = -1.0;
    forEach(member(block, "params"), [&](const Json::Value& param) {
        // isNumeric must come before asInt, which throws on text. An entry with id 0 but no
        // numeric value is passed over and the search goes on.
        if (!member(param, "id").isNumeric() || member(param, "id").asInt() != 0 || !member(param, "value").isNumeric())
            return false;
        value = param["value"].asDouble();
        return true;
    });
    return value;
}
} // namespace vlm::cabinets
