/*
 * Keeps a one-shot level alarm whose settings arrive with the same call that tests the level.
 */
#include "Editor/InputMeter.h"

#include "Log/VlmLog.h"

bool InputMeter::crossesThreshold(const Json::Value& params, float levelDb)
{
    if (params.isObject() && params["bThreshold"].isBool())
    {
        thresholdArmed = params["bThreshold"].asBool();
        if (params["dbLevel"].isInt())
        {
            threshold = params["dbLevel"].asInt();
        }
        else
        {
            threshold = kDefaultThresholdDb;
            VLM_LOG(kVlmLogError, "dbLevel is not int: %s", params.toStyledString().c_str());
        }
    }
    // Strictly above: with a threshold of -40, a level of -40.0 answers false and -39.9 answers
    // true.
    if (!thresholdArmed || !(levelDb > static_cast<float>(threshold)))
        return false;
    thresholdArmed = false;
    return true;
}
