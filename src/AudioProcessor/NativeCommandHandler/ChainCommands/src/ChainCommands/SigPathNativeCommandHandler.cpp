/*
 * Answers chain commands from the page by looking them up in the chain model at the moment of the
 * call. The constructor files one lambda per command, and sigPath has to be set before any of them
 * runs. Commands that hand out a block go through handleOfBlockCore, which turns the engine
 * block's address into a number the page can hold. A swap changes the model first and then has
 * uploadToggles read the new order back for the connected device.
 */
#include "ChainCommands/SigPathNativeCommandHandler.h"

#include "BlockRequests.h"
#include "ChainCommands/ConnectedDevice.h"
#include "DeviceContext.h"
#include "DeviceIdTables.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/CommandParams.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/SigPathModel.h"

SigPathNativeCommandHandler::SigPathNativeCommandHandler()
{
    // The lambdas capture this, so they are good only for the object they were made in.
    functions.append({
        {"CountOfFxOnPath", [this](NativeContext& c) { *c.result = sigPath->blockCount(); }},
        {"GetFxOnPath",
         [this](NativeContext& c) {
             const std::optional<int> index = vlm::commands::indexParam(*c.params, "index");
             const int count = sigPath->blockCount();
             if (!index)
             {
                 VLM_LOG(kVlmLogError, "[ERROR] GetFxOnPath: \"index\" is no position");
                 return;
             }
             // With three blocks the positions 0 to 2 pass; -1 and 3 are logged and leave the
             // result untouched.
             if (*index < 0 || *index >= count)
             {
                 VLM_LOG(kVlmLogError, "[ERROR] GetFxOnPath: out of index, index= %d, count= %d", *index, count);
                 return;
             }
             *c.result = handleOfBlockCore(sigPath->nthBlock(*index)->core());
         }},
        {"CreateFx",
         [this](NativeContext& c) {
             // Finds the chain's block; it creates nothing.
             if (const BlockModel* block = sigPath->block((*c.params)["id"].asString()))
                 *c.result = handleOfBlockCore(block->core());
         }},
        {"ExchangeFx",
         [this](NativeContext& c) {
             const std::optional<int> first = vlm::commands::indexParam(*c.params, "index1");
             const std::optional<int> second = vlm::commands::indexParam(*c.params, "index2");
             if (!first || !second)
             {
                 VLM_LOG(kVlmLogError, "[ERROR] ExchangeFx: \"index1\" or \"index2\" is no position");
                 return;
             }
             // The swap comes before the upload, because uploadToggles takes the order from the
             // model.
             sigPath->exchangeBlocks(*first, *second);
             uploadToggles();
         }},
        {"GetSelectedFx",
         [this](NativeContext& c) {
             Json::Value selected(Json::objectValue);
             selected["id"] = sigPath->getStr("selBlock");
             *c.result = selected;
         }},
    });
}

Json::Value SigPathNativeCommandHandler::handleOfBlockCore(const void* core)
{
    // Collected anew on each call, so a block that has left the chain is no longer in the list.
    std::vector<const void*> alive;
    for (int i = 0; i < sigPath->blockCount(); ++i)
        if (const BlockModel* block = sigPath->nthBlock(i))
            alive.push_back(block->core());
    return EngineBlockHandles::asHighLow(handles.numberOf(core, alive));
}

void SigPathNativeCommandHandler::uploadToggles() const
{
    // Having no device is a normal state and is not logged. The shared pointer keeps the device
    // alive until Perform returns.
    const std::shared_ptr<DeviceContext> device = vlm::commands::connectedDevice();
    if (device == nullptr)
        return;
    std::vector<ToggleData> toggles;
    const vlmhw::StringToIdTable& fxIds = vlmhw::GetFxStringToIdTable();
    for (int i = 0; i < sigPath->blockCount(); ++i)
    {
        const BlockModel* block = sigPath->nthBlock(i);
        const std::string id = block->getStr("id");
        const auto fx = fxIds.find(id);
        // A block the table does not know is left out and the rest still go, so the list can be
        // shorter than the chain.
        if (fx == fxIds.end())
        {
            VLM_LOG(kVlmLogError, "[ERROR] unknow block %s", id.c_str());
            continue;
        }
        ToggleData toggle;
        toggle.fxId = static_cast<vlmhw::Fx_Id_t>(fx->second);
        toggle.isOn = block->isActive() ? 1 : 0;
        toggles.push_back(toggle);
    }
    if (!device->Perform(UploadToggleSession(std::move(toggles))))
        VLM_LOG(kVlmLogError, "[ERROR] ExchangeFx: perform UploadToggleSession failed");
}
