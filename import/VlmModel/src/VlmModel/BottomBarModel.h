#pragma once

#include "VlmModel/VlmModel.h"

class LevelControlModel;

// The bottom bar: the input and output level stages and whether the input
// level is locked.
class BottomBarModel : public VlmModel
{
public:
    VlmDictionary defaults() override;
    ~BottomBarModel() override;
    std::string description() const override;
    // Reads "inputLevelLock" (missing: false) and both levels (missing: kept).
    bool deserializeJson(const Json::Value& json) override;
    Json::Value serializeToJson() const override;

    LevelControlModel* inputLevel() const;
    LevelControlModel* outputLevel() const;
    // Applies the "bottomBar" of the bundle's default state, when it reads.
    void loadDefault();
};
