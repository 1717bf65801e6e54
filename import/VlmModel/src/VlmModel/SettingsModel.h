#pragma once

#include "VlmModel/VlmModel.h"

// The named settings the settings menu offers ("Input Channel", "Knob
// Gesture", "Latency"). Not part of the saved state.
class SettingsModel : public VlmModel
{
public:
    VlmDictionary defaults() override;
    ~SettingsModel() override;
    std::string description() const override;
    // Takes the three settings from a settings menu document's
    // "Settings"/"items" ({"name", "value"}); other names are ignored.
    bool deserializeJson(const Json::Value& json) override;
    // Null: the settings are not saved with the state.
    Json::Value serializeToJson() const override;
};
