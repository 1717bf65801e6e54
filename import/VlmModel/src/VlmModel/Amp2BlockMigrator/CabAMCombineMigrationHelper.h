#pragma once

#include <json/json.h>

#include <string>

namespace MivoAmp2
{
// The cabinet-combination rule's work: the document with every
// "mivo.CabAMCombine" replaced by a "mivo.cab2" (cabinet simulation) or
// "mivo.IRLoader" (user response) entry and one "mivo.toneMatching" entry
// appended; null when the document has no combined block.
class CabAMCombineMigrationHelper
{
public:
    Json::Value operator()(const Json::Value& document) const;

    // {"id": blockId, "isActive": true, "name": "Untitled", "params": params},
    // params as given (also null); no "selected".
    static Json::Value CreateDefaulfBlockItem(const std::string& blockId, const Json::Value& params);
};
} // namespace MivoAmp2
