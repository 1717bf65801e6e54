#pragma once

#include "VlmModel/BlockModel.h"

// The block model of the engine's fixed noise gate in front of the chain. The
// engine owns that block: the model binds to it without ever deleting it.
class NoiseGateModel : public BlockModel
{
public:
    ~NoiseGateModel() override;
    std::string description() const override;
    bool ownCore() const override { return false; }
    // Writes only the parameters that differ from the gate's current values,
    // then the four plain properties.
    bool deserializeJson(const Json::Value& json) override;

    void setActive(bool active);
    // [{"id": i, "value": v}, ...] for every parameter, in index order.
    Json::Value getParam() const;
    void setParam(int index, float value);
    // Reads the default document into the bound gate; nothing without one.
    void set_default();
    // The default gate: on, threshold 0.06, 0.16 and 1; null if the fixed
    // text does not parse.
    static Json::Value CreateDefaultParameter();
};
