#pragma once

#include "VlmModel/VlmModel.h"

// The front panel of an amplifier: its appearance settings (texts the web
// interface gives meaning to) and "elements", the collection of its
// ControlModel controls. Host-automation parameter i is control i.
class PanelModel : public VlmModel
{
public:
    VlmDictionary defaults() override;
    ~PanelModel() override = default;
    std::string description() const override;
    Json::Value serializeToJson() const override;
    // Replaces the whole control list (an empty one when "elements" is
    // missing), then reads the appearance settings.
    bool deserializeJson(const Json::Value& json) override;
};
