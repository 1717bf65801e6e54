#pragma once

#include "VlmModel/VlmModel.h"

class Amp2Model;
class SettingsModel;

// The project: the amp document in use and the settings.
class ProjectModel : public VlmModel
{
public:
    VlmDictionary defaults() override;
    ~ProjectModel() override;
    std::string description() const override;
    // Brings "amp2" up to date from "ampVersion", reads it and "settings",
    // then the panel, the name and the version. The given document is not
    // changed.
    bool deserializeJson(const Json::Value& json) override;
    // {"amp2", "panel", "ampName", "ampVersion"} and the rest of the open
    // amp's record: "ampId", "ampCategory", "ampListed" (AppModel reads it).
    Json::Value serializeToJson() const override;

    Amp2Model* amp2() const;
    SettingsModel* settings() const;
};
