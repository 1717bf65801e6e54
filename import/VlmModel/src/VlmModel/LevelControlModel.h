#pragma once

#include "VlmModel/VlmModel.h"
#include "VlmModel/VolumeMeterLogLinearTransformer.h"

#include <juce_core/juce_core.h>

namespace vlm::mivo
{
class ILevelControl;
}

// One level stage of the bottom bar. Once bound to an engine stage, its
// "level" (the meter scale 0..1) reads and writes the engine's gain.
class LevelControlModel : public VlmModel
{
public:
    // Guards the bound stage of every level model.
    static juce::CriticalSection _core_lock;

    VlmDictionary defaults() override;
    ~LevelControlModel() override;
    std::string description() const override;
    // Stores nothing: "level" comes from the engine once bound.
    void init() override;
    std::shared_ptr<VlmVariant> get(const std::string& key) const override;
    bool deserializeJson(const Json::Value& json) override;
    Json::Value serializeToJson() const override;
    void _innerSet(const std::string& key, std::shared_ptr<VlmVariant> oldValue, std::shared_ptr<VlmVariant> newValue,
                   void* sender) override;

    void setCore(vlm::mivo::ILevelControl* stage);
    vlm::mivo::ILevelControl* core() const;
    void setLevelInDb(float dB);
    void updateVolume();

private:
    vlm::mivo::ILevelControl* m_core = nullptr;
    VolumeMeterLogLinearTransformer transformer{0.7f, -6.0f};
};
