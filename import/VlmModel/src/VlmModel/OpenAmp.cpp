/*
 * Copies the open amp's record into and out of a JSON document that may hold other members.
 */
#include "VlmModel/OpenAmp.h"

namespace
{
std::string textOf(const Json::Value& document, const char* key)
{
    const Json::Value& value = document[key];
    return value.isString() ? value.asString() : std::string();
}
} // namespace

void writeOpenAmp(const OpenAmp& record, Json::Value& document)
{
    document["ampId"] = record.id;
    document["ampName"] = record.name;
    document["ampCategory"] = record.category;
    document["ampListed"] = record.listed;
}

bool readOpenAmp(const Json::Value& document, OpenAmp& record)
{
    // Tested before any assignment, so a refused document leaves the record unchanged.
    if (!document.isObject() || !document["ampId"].isString() || document["ampId"].asString().empty())
        return false;
    record.id = document["ampId"].asString();
    // Missing texts become empty, so a reused record keeps no old name or category.
    record.name = textOf(document, "ampName");
    record.category = textOf(document, "ampCategory");
    const Json::Value& listed = document["ampListed"];
    record.listed = listed.isBool() ? listed.asBool() : true;
    return true;
}
