#pragma once

#include <json/json.h>

#include <string>
#include <vector>

// Checked reads of stored documents. The JSON library throws when a value is
// read as a kind it cannot be converted to (a text where a number belongs);
// these report such a value as an error line naming the member and both kinds,
// and return false, leaving `out` untouched. Null reads as the zero value, as
// the JSON library has it.

const char* jsonKindName(const Json::Value& value);

// Logs that `what` holds a JSON value of the wrong kind; returns false.
bool logWrongJsonKind(const Json::Value& value, const std::string& what, const char* wanted);

// True for an object or null; otherwise logs that `what` is not an object.
bool isJsonObjectOrNull(const Json::Value& value, const char* what);

// A number beyond the float range reads as the float's limit of its sign.
bool readJsonFloat(const Json::Value& value, const std::string& what, float& out);
bool readJsonInt(const Json::Value& value, const std::string& what, int& out);
bool readJsonUInt(const Json::Value& value, const std::string& what, unsigned int& out);
bool readJsonBool(const Json::Value& value, const std::string& what, bool& out);
// A string as it is, an integer as its decimal text, a real number with "%f".
bool readJsonText(const Json::Value& value, const std::string& what, std::string& out);
// An array of numbers, each narrowed to float (held at the float's limits).
bool readJsonFloatArray(const Json::Value& value, const std::string& what, std::vector<float>& out);

// What a stored document holds for a float: JSON has no infinity (the JSON
// library would write 1e+9999, which no reader takes back), so an infinity is
// written as the float's limit of its sign and NaN as 0.
double finiteForJson(float value);
