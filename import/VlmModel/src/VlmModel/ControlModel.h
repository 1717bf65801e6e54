#pragma once

#include "VlmModel/VlmModel.h"

// One control of an amplifier's front panel: the block ("indexID", the block's
// "id") and the parameter ("paramID", its index as decimal text) it drives,
// and the settings the web interface gives meaning to ("type", "res",
// "position"). Every property is text.
class ControlModel : public VlmModel
{
public:
    VlmDictionary defaults() override;
    ~ControlModel() override = default;
    std::string description() const override;
    Json::Value serializeToJson() const override;
};
