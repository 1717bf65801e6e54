#pragma once

#include <json/json.h>

#include <string>

// The amp that is open: what "Save" writes, and what a quick snapshot and
// the saved state keep of it. The amp document holds it as its properties
// "ampId", "ampName", "ampCategory" and "ampListed".
struct OpenAmp
{
    std::string id;
    std::string name;
    std::string category;
    // The library lists the amp under this id: "Save" may write its folder.
    // False for an amp deleted while open, a device's amp and the like: those
    // are kept with "Save as".
    bool listed = false;
};

// Adds the record's four members to a document (a snapshot, the saved
// project), keeping every other member.
void writeOpenAmp(const OpenAmp& record, Json::Value& document);
// The record a document holds; false when it has no "ampId" text. Documents
// written before "ampListed" was kept read as listed, those without a name
// with an empty one.
bool readOpenAmp(const Json::Value& document, OpenAmp& record);
