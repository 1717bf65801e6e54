/*
 * Swaps one effect block of the current amp's signal path for another, first in the document model
 * and then on the connected device. changeBlockFxWithId runs preChangeBlock, replaces the block at
 * its own position and ends with uploadBlockAfterExchange. The model has to be changed first,
 * because the upload looks the new block up in the chain and reads its parameters from there.
 * Upload failures are only logged: the command's result tells of the chain alone.
 */
#include "AudioProcessorManager/AudioProcessorManagerNativeCommandHandler.h"
#include "AudioProcessorManager/CommandParams.h"
#include "AudioProcessorManager/DevicePresetUpload.h"

#include "BlockRequests.h"
#include "DeviceContext.h"
#include "DeviceIdTables.h"
#include "DspArrayRequests.h"
#include "Log/VlmLog.h"
#include "Processor/VlmAudioProcessor.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/SigPathModel.h"
#include "VlmModel/VlmCollection.h"

#include <chrono>
#include <memory>
#include <thread>

namespace
{
// The sender flags of a change the page made itself: not echoed back to it.
unsigned char kNoEchoFlags = 1;

const std::string& blockName(int entry)
{
    return BlockModel::BLOCK_NAME_TABLE.at(entry);
}
} // namespace

void AudioProcessorManagerNativeCommandHandler::preChangeBlock(std::string& fromId, std::string& toId)
{
    // Leaving the blues power amp: its transformer setting means nothing to
    // the other power amps.
    if (fromId == toId || fromId != blockName(BlockModel::BLUES_POWERAMP))
        return;
    // A chain without a transformer block is left as it is.
    if (BlockModel* transformer = currentAmp().sigPath()->block(blockName(BlockModel::TRANSFORMER)))
        transformer->setParamValueTo(0.0f, 9, &kNoEchoFlags);
}

void AudioProcessorManagerNativeCommandHandler::changeBlockFxWithId(NativeContext& c)
{
    VLM_LOG(kVlmLogLog, "* * * * * exchange block %s", c.params->toStyledString().c_str());
    *c.result = -1;
    // The result is -1 from here on and changes only once the new block stands in the chain.
    std::string fromId = vlm::ampcommands::textParam(*c.params, "fromId");
    std::string toId = vlm::ampcommands::textParam(*c.params, "toId");
    preChangeBlock(fromId, toId);

    SigPathModel& chain = *currentAmp().sigPath();
    VlmCollection* blocks = chain.blocks();
    int found = -1;
    // A null collection ends the loop at once and leaves found at -1, so the code below may use
    // blocks without testing it again. The first block with the id wins.
    for (int i = 0; blocks != nullptr && i < chain.blockCount(); ++i)
    {
        BlockModel* block = chain.nthBlock(i);
        if (block != nullptr && block->getStr("id") == fromId)
        {
            found = i;
            break;
        }
    }
    if (found >= 0)
    {
        // Made only now: a block of an id that is not in the chain is never made.
        std::unique_ptr<BlockModel> newBlock(BlockModel::createBlockWithId(toId));
        if (newBlock == nullptr)
            VLM_LOG(kVlmLogError, "ChangeBlockFxWithId: no block %s", toId.c_str());
        else
        {
            // The new block takes over the on/off state of the old one. This must come before
            // removeAt, after which position found no longer holds the old block.
            newBlock->set("isActive", __VlmValue__<bool>(chain.nthBlock(found)->isActive()), nullptr);
            library().keepBlockData(fromId);
            // Removing and adding at the same index keeps the order of the chain: with ids a, b, c
            // and fromId b, found is 1, the new block goes in at 1, and the page gets 1.
            blocks->removeAt(found);
            // release() hands the block over to the variant, so the unique_ptr no longer deletes
            // it.
            blocks->add(std::make_shared<VlmVariant>(static_cast<VlmModel*>(newBlock.release())), found);
            library().revertBlockData(toId);
            *c.result = found;
        }
    }
    uploadBlockAfterExchange(fromId, toId);
}

void AudioProcessorManagerNativeCommandHandler::uploadBlockAfterExchange(const std::string& fromId,
                                                                         const std::string& toId)
{
    const auto device = vlm::ampcommands::connectedDevice();
    if (device == nullptr)
    {
        VLM_LOG(kVlmLogError, "UploadDSPParameterWhenChangeBlock error, device is not connected");
        return;
    }
    // The device knows effects by number, so both ids need an entry in the table before anything
    // is sent.
    const vlmhw::StringToIdTable& ids = vlmhw::GetFxStringToIdTable();
    const auto from = ids.find(fromId);
    const auto to = ids.find(toId);
    if (from == ids.end() || to == ids.end())
    {
        VLM_LOG(kVlmLogError,
                "UploadDSPParameterWhenChangeBlock error, fromId: %s, toId: %s, cannot find corresponding mapping id",
                fromId.c_str(), toId.c_str());
        return;
    }
    // The exchange goes first because the parameter uploads below address the new effect by its
    // number. When it fails, none of them is sent.
    UploadExchangeSession exchange(from->second, to->second);
    exchange.SetTimeout(3000);
    if (!device->Perform(exchange))
    {
        VLM_LOG(kVlmLogError, "UploadDSPParameterWhenChangeBlock error, UploadExchangeSession failed, from=%s, to=%s",
                fromId.c_str(), toId.c_str());
        return;
    }
    BlockModel* block = currentAmp().sigPath()->block(toId);
    if (block == nullptr)
    {
        VLM_LOG(kVlmLogError, "UploadDSPParameterWhenChangeBlock error, block should not be nullptr, id=%s",
                toId.c_str());
        return;
    }
    const int fxId = to->second;
    // Kept as a value of its own, since the loop holds references into it.
    const Json::Value params = block->serializeToJson()["params"];
    for (const Json::Value& param : params)
    {
        const int index = param["id"].isInt() ? param["id"].asInt() : 0;
        const Json::Value& value = param["value"];
        // An array is sent whole in one session and other values as one float: {"id": 4, "value":
        // 0.5} sends 0.5 for index 4. A non-numeric element becomes 0 rather than being dropped,
        // so [1, "x", 3] goes out as 1, 0, 3 and later elements keep their places.
        if (value.isArray())
        {
            // This blocks the calling thread before each array: three arrays add at least 300 ms
            // to the command.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::vector<float> values;
            for (const Json::Value& element : value)
                values.push_back(element.isNumeric() ? element.asFloat() : 0.0f);
            UploadDspArrayParameterSession upload(fxId, index, values, 50);
            if (!device->Perform(upload))
                VLM_LOG(kVlmLogError,
                        "UploadDSPParameterWhenChangeBlock error, UploadDspArrayParameterSession failed, name: %s, "
                        "index: %d, error: %d",
                        toId.c_str(), index, upload.GetResultCode());
            continue;
        }
        UploadDspParameterSession upload(fxId, index, value.isNumeric() ? value.asFloat() : 0.0f);
        upload.SetTimeout(3000);
        // A failed parameter is logged and the loop goes on, so the others still reach the device.
        if (!device->Perform(upload))
            VLM_LOG(kVlmLogError,
                    "UploadDSPParameterWhenChangeBlock error, UploadDspParameterSession failed, name: %s, index: %d, "
                    "error: %d",
                    toId.c_str(), index, upload.GetResultCode());
    }
}
