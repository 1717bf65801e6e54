#pragma once

#include <json/json.h>

#include <stdexcept>
#include <string>

namespace vlmhw
{
// Preset documents come from files and devices, so every member is tested
// for its kind before it is read; the JSON library would throw otherwise.

// Thrown by the encoders' readers for a member of the wrong kind and caught
// at the converter's edge, which then returns the empty result.
class PresetJsonKindError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// `value`[name] of an object, null for a missing member or a null value;
// any other kind throws PresetJsonKindError.
const Json::Value& memberOf(const Json::Value& value, const char* name);
bool hasMember(const Json::Value& value, const char* name);

// Reads as the JSON library's asBool, asUInt and asString do, throwing
// PresetJsonKindError where those would throw.
bool readBool(const Json::Value& value);
unsigned int readUInt(const Json::Value& value);
int readInt(const Json::Value& value);
std::string readText(const Json::Value& value);

// The nearest 32-bit float, the largest finite one for a value beyond it.
float toNearestFloat(double value);

// A NaN or infinity from the device reads as 0, so that no non-finite value
// reaches a document or an effect.
double finiteOrZero(float value);

// A number in the range of a 32-bit int (bool is not a number here).
bool isIntNumber(const Json::Value& value);

// Parses with comments allowed; false (and null) for a text that does not
// parse, also for one nested past the reader's depth limit.
bool parsePresetJson(const std::string& text, Json::Value& document);
} // namespace vlmhw
