#pragma once

#include "Helper/MivoAmp2Helper.h"

#include <json/value.h>

#include <string>

// The cabinet an amp's icon shows: taken from the first cabinet or impulse-
// response block of the document's signal path.
MivoAmp2HelperType::Cab2TypeValue GetCabType(const Json::Value& data);

// "data:image/png;base64," and the PNG icon drawn from the template, the
// display name of meta and the cabinet of data.
std::string MakeDevicePresetIcon(const Json::Value& data, const Json::Value& meta, const Json::Value& templ);
