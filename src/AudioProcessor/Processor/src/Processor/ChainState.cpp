/*
 * Wraps the chain's own JSON in the larger state document and takes it out again. Reading the
 * chain itself is left to SigPathModel::deserializeJson, which serves both the restore and the
 * reset to the start state.
 */
#include "Processor/ChainState.h"

#include "VlmModel/NoiseGateModel.h"
#include "VlmModel/SigPathModel.h"

namespace vlm::processor
{
Json::Value stateOfChain(const SigPathModel& chain)
{
    Json::Value state(Json::objectValue);

    Json::Value& bottomBar = state["bottomBar"];
    bottomBar["inputLevel"] = Json::Value(Json::objectValue);
    bottomBar["inputLevelLock"] = true;
    bottomBar["outputLevel"] = Json::Value(Json::objectValue);

    state["browsePath"]["items"] = Json::Value(Json::arrayValue);

    Json::Value& project = state["project"];
    project["amp2"]["sigPath"] = chain.serializeToJson();
    project["ampName"] = "";
    project["ampVersion"] = SigPathModel::CURRENT_DOCUMENT_VERSION;
    project["panel"] = Json::Value(Json::objectValue);
    return state;
}

bool restoreChainFromState(SigPathModel& chain, const Json::Value& state)
{
    // On a const value, looking up a missing key gives null and adds nothing to the document.
    const Json::Value& project = state["project"];
    const Json::Value& version = project["ampVersion"];
    const Json::Value& amp = project["amp2"];
    // Looking up a key in a value that is neither an object nor null throws in JsonCpp, so a
    // non-object "amp2" is passed on as a null chain instead.
    const Json::Value& sigPath = amp.isObject() ? amp["sigPath"] : Json::Value::nullSingleton();
    // A version that is not a string counts as an empty one; asString would turn a number into
    // text.
    return chain.deserializeJson(sigPath, version.isString() ? version.asString() : std::string());
}

void resetChainToStartState(SigPathModel& chain)
{
    Json::Value start(Json::objectValue);
    start["blocks"]["items"] = Json::Value(Json::arrayValue);
    start["noisegate"] = NoiseGateModel::CreateDefaultParameter();
    chain.deserializeJson(start);
}
} // namespace vlm::processor
