/*
 * Ties a "level" property to an engine stage that it points to but does not own. While a stage is
 * bound, reading converts the stage's gain to the meter scale and writing converts the scale back
 * to dB; without one, only the stored property counts. setCore binds a stage, or unbinds it with
 * null, under a lock shared by all instances.
 */
#include "VlmModel/LevelControlModel.h"

#include "Engine/ILevelControl.h"

juce::CriticalSection LevelControlModel::_core_lock;

VlmDictionary LevelControlModel::defaults()
{
    return {{"level", __VlmValue__<int>(0)}};
}

LevelControlModel::~LevelControlModel() = default;

std::string LevelControlModel::description() const
{
    return "LevelControlModel";
}

void LevelControlModel::init()
{
}

void LevelControlModel::setCore(vlm::mivo::ILevelControl* stage)
{
    const juce::ScopedLock scope(_core_lock);
    m_core = stage;
}

vlm::mivo::ILevelControl* LevelControlModel::core() const
{
    const juce::ScopedLock scope(_core_lock);
    return m_core;
}

std::shared_ptr<VlmVariant> LevelControlModel::get(const std::string& key) const
{
    if (key == "level")
        if (vlm::mivo::ILevelControl* stage = core())
            return __VlmValue__<float>(transformer.scaleForDb(stage->level()));
    return VlmModel::get(key);
}

void LevelControlModel::_innerSet(const std::string& key, std::shared_ptr<VlmVariant> oldValue,
                                  std::shared_ptr<VlmVariant> newValue, void* sender)
{
    if (key == "level" && newValue)
    {
        // An int 1 counts as scale 1.0; a type not listed below leaves the scale at 0.
        float scale = 0.0f;
        switch (newValue->type())
        {
        case VlmVariant::Float: scale = static_cast<float>(*newValue); break;
        case VlmVariant::Int: scale = static_cast<float>(static_cast<int>(*newValue)); break;
        case VlmVariant::UInt: scale = static_cast<float>(static_cast<unsigned int>(*newValue)); break;
        default: break;
        }
        setLevelInDb(transformer.dbForScale(scale));
    }
    VlmModel::_innerSet(key, std::move(oldValue), std::move(newValue), sender);
}

void LevelControlModel::setLevelInDb(float dB)
{
    // Held across the call, so setCore cannot swap the stage between the null test and setLevel.
    const juce::ScopedLock scope(_core_lock);
    if (m_core != nullptr)
        m_core->setLevel(dB);
}

void LevelControlModel::updateVolume()
{
    // Kept under "volume", which the "level" branch of _innerSet and the JSON output both pass
    // over.
    if (vlm::mivo::ILevelControl* stage = core())
        set("volume", __VlmValue__<float>(stage->maxVolumeValue()), nullptr);
}

Json::Value LevelControlModel::serializeToJson() const
{
    return serializeJsonProperties({"level"});
}

bool LevelControlModel::deserializeJson(const Json::Value& json)
{
    // A missing or null "level" keeps the present one and counts as success.
    if (!json.isObject() || json["level"].isNull())
        return true;
    if (!json["level"].isNumeric())
        return false;
    set("level", __VlmValue__<float>(json["level"].asFloat()), nullptr);
    return true;
}
