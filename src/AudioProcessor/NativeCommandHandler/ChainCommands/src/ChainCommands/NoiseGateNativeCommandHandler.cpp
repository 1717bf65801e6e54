/*
 * Reads and changes the noise gate model for the page and repeats each change to a connected
 * device. Each command asks bound() first, so without a model it logs an error and does nothing
 * more. A change reaches the model before the device; if sending fails, the model keeps the new
 * state and only the log tells of it.
 */
#include "ChainCommands/NoiseGateNativeCommandHandler.h"

#include "BlockRequests.h"
#include "ChainCommands/ConnectedDevice.h"
#include "DeviceContext.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/CommandParams.h"
#include "VlmModel/NoiseGateModel.h"

NoiseGateNativeCommandHandler::NoiseGateNativeCommandHandler()
{
    using namespace std::placeholders;
    // The bound calls hold this object's address, so the handler must stay in place while the
    // table is in use.
    functions.append({
        {"GetParameters", std::bind(&NoiseGateNativeCommandHandler::getParameters, this, _1)},
        {"IsActive", std::bind(&NoiseGateNativeCommandHandler::isActive, this, _1)},
        {"SetActive", std::bind(&NoiseGateNativeCommandHandler::setActive, this, _1)},
        {"SetParameter", std::bind(&NoiseGateNativeCommandHandler::setParameter, this, _1)},
    });
}

bool NoiseGateNativeCommandHandler::bound() const
{
    if (noiseGate == nullptr)
        VLM_LOG(kVlmLogError, "ptr is null.");
    return noiseGate != nullptr;
}

void NoiseGateNativeCommandHandler::getParameters(NativeContext& context)
{
    if (bound())
        *context.result = noiseGate->getParam();
}

void NoiseGateNativeCommandHandler::isActive(NativeContext& context)
{
    if (bound())
        *context.result = noiseGate->isActive();
}

void NoiseGateNativeCommandHandler::setActive(NativeContext& context)
{
    if (!bound())
        return;
    const bool active = (*context.params)["isActive"].asBool();
    // Done whether or not a device is connected; without one the model alone changes.
    noiseGate->setActive(active);
    // Sent even when the gate already had that state: the device may not.
    if (const auto device = vlm::commands::connectedDevice())
        if (!device->Perform(UploadDspSingleBlockOnOffSession(kNoiseGateFxId, active ? 1 : 0)))
            VLM_LOG(kVlmLogError, "NoiseGateNativeCommandHandler::SetActive, UploadDspParameterSession failed");
}

void NoiseGateNativeCommandHandler::setParameter(NativeContext& context)
{
    if (!bound())
        return;
    // Refused before model or device is touched. Converted directly, a null "id" would become 0
    // and change parameter 0.
    const std::optional<int> found = vlm::commands::indexParam(*context.params, "id");
    if (!found)
    {
        VLM_LOG(kVlmLogError, "NoiseGateNativeCommandHandler::SetParameter, \"id\" is no parameter index");
        return;
    }
    const int index = *found;
    const float value = (*context.params)["value"].asFloat();
    // The device is sent the value the page gave, not one read back from the model.
    noiseGate->setParam(index, value);
    if (const auto device = vlm::commands::connectedDevice())
        if (!device->Perform(UploadDspParameterSession(kNoiseGateFxId, index, value)))
            VLM_LOG(
                kVlmLogError,
                "NoiseGateNativeCommandHandler::SetParameter, UploadDspParameterSession failed, index = %d, value = %f",
                index, static_cast<double>(value));
}
