/*
 * Holds the bottom bar's lock flag and two nested level models as named properties, and moves them
 * to and from JSON through one shared key list. The typed getters look the nested models up by key
 * on each call. The default state goes through the same deserializeJson as any other document.
 */
#include "VlmModel/BottomBarModel.h"

#include "VlmModel/DefaultStateDocument.h"
#include "VlmModel/LevelControlModel.h"
#include "VlmModel/SubModel.h"

namespace
{
const std::vector<std::string> kBottomBarKeys = {"inputLevelLock", "inputLevel", "outputLevel"};
}

VlmDictionary BottomBarModel::defaults()
{
    return {
        {"inputLevelLock", __VlmValue__<bool>(true)},
        {"inputLevel", __VlmValue__<LevelControlModel>()},
        {"outputLevel", __VlmValue__<LevelControlModel>()},
    };
}

BottomBarModel::~BottomBarModel() = default;

std::string BottomBarModel::description() const
{
    return "BottomBarModel";
}

LevelControlModel* BottomBarModel::inputLevel() const
{
    return subModel<LevelControlModel>(*this, "inputLevel");
}

LevelControlModel* BottomBarModel::outputLevel() const
{
    return subModel<LevelControlModel>(*this, "outputLevel");
}

bool BottomBarModel::deserializeJson(const Json::Value& json)
{
    // A non-object is swapped for null, on which a key lookup finds nothing instead of throwing.
    deserializePropertiesFromJson(kBottomBarKeys, json.isObject() ? json : Json::Value(Json::nullValue));
    return true;
}

Json::Value BottomBarModel::serializeToJson() const
{
    return serializeJsonProperties(kBottomBarKeys);
}

void BottomBarModel::loadDefault()
{
    Json::Value state;
    if (readDefaultStateDocument(state))
        deserializeJson(state["bottomBar"]);
}
