/*
 * Answers the page's cabinet questions by joining two sources: a block, taken from the live chain
 * or from a saved amp's data.json, and the cabinet list. The block's id picks the title to search
 * under and its parameter 0 picks the cabinet; the entry found is then cut down to the fields the
 * page needs. Most commands write their answer straight into the context's result. The batch
 * command answers true at once and delivers its data later from a worker, by a script call.
 * `processor` must be set before a command reads the chain or an amp.
 */
#include "ChainCommands/CabNativeCommandHandler.h"

#include "ChainCommands/CabinetList.h"
#include "ChainCommands/ChainNames.h"
#include "Files/DocumentText.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/PageScript.h"
#include "Processor/VlmAudioProcessor.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/SigPathModel.h"
#include "Webview/IWebview.h"

namespace
{
using vlm::commands::blockIdAt;

// An empty indentation makes the JsonCpp writer put the whole value on one line, so each log entry
// stays on a single line.
std::string compactJson(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

Json::Value cabinetList()
{
    return MivoAmp2HelperInstance().loadCabIrList();
}

Json::Value parsedJson(const std::string& text, bool& ok)
{
    Json::Value value;
    ok = parseDocumentText(text, value);
    return value;
}
} // namespace

CabNativeCommandHandler::CabNativeCommandHandler()
{
    functions.append({
        {"GetCabCategory",
         [](NativeContext& c) {
             *c.result = vlm::cabinets::categories(cabinetList());
             // Null comes only from a list that is not an array; a list without cabinets gives an
             // empty array, which is not null and logs nothing.
             if (c.result->isNull())
                 VLM_LOG(kVlmLogError, "result is null.");
         }},
        {"GetCabSubCategory",
         [](NativeContext& c) {
             *c.result = vlm::cabinets::groupsOf(cabinetList(), (*c.params)["title"].asString(),
                                                 (*c.params)["subtitle"].asString());
             VLM_LOG(kVlmLogLog, "result = %s", compactJson(*c.result).c_str());
         }},
        {"GetCurrentCab", [this](NativeContext& c) { getCurrentCab(c); }},
        {"GetCabByValue", [this](NativeContext& c) { getCabByValue(c, vlm::cabinets::kMivoAmpTitle); }},
        {"GetCelesByValue", [this](NativeContext& c) { getCabByValue(c, vlm::cabinets::kCelestionTitle); }},
        {"SetCabStatus",
         [this](NativeContext& c) {
             // Replaces the whole status and merges nothing. Until the first call the status is
             // null, and "GetCabStatus" then answers null.
             cabStatus = *c.params;
             VLM_LOG(kVlmLogLog, "cabStatus = %s", compactJson(cabStatus).c_str());
         }},
        {"GetCabStatus", [this](NativeContext& c) { *c.result = cabStatus; }},
        {"GetCabInfo",
         [this](NativeContext& c) {
             *c.result = cabDataOfAmp((*c.params)["uuid"].asString());
             VLM_LOG(kVlmLogLog, "result = %s", compactJson(*c.result).c_str());
         }},
        {"GetCabInfosAsync", [this](NativeContext& c) { getCabInfosAsync(c); }},
    });
}

void CabNativeCommandHandler::getCurrentCab(NativeContext& context) const
{
    const SigPathModel& chain = processor->getSigPathModel();
    const BlockModel* cabinet = nullptr;
    // Stops at the first cabinet block, so a second one in the chain has no say.
    for (int i = 0; i < chain.blockCount() && cabinet == nullptr; ++i)
    {
        const std::string id = chain.nthBlock(i)->getStr("id");
        if (id == blockIdAt(BlockModel::CAB2) || id == blockIdAt(BlockModel::CAB2_CELESTION))
            cabinet = chain.nthBlock(i);
    }
    // -1 stands both for "no cabinet block" and for "block without a numeric parameter 0". A real
    // value of 0.0 passes the test below; a negative one leaves the result untouched.
    const double value = cabinet ? vlm::cabinets::blockValue(cabinet->serializeToJson()) : -1.0;
    if (cabinet == nullptr || value < 0.0)
    {
        VLM_LOG(kVlmLogError, "cab not found");
        return;
    }
    // The id decides which title is searched, so a value is not matched against the other title's
    // cabinets.
    const bool celestion = cabinet->getStr("id") == blockIdAt(BlockModel::CAB2_CELESTION);
    const Json::Value found = vlm::cabinets::find(
        cabinetList(), celestion ? vlm::cabinets::kCelestionTitle : vlm::cabinets::kMivoAmpTitle, value);
    // A failed search is logged but still answered: information() turns null into an object whose
    // fields are all null, so the page gets the same shape either way.
    if (found.isNull())
        VLM_LOG(kVlmLogError, "cab not found in cab list.");
    *context.result = vlm::cabinets::information(found);
    VLM_LOG(kVlmLogLog, "result = %s", compactJson(*context.result).c_str());
}

// Serves both by-value commands, which differ only in `title`. A target of 0.25 finds a cabinet
// listed as 0.2504, since both round to 250 thousandths.
void CabNativeCommandHandler::getCabByValue(NativeContext& context, const std::string& title) const
{
    const Json::Value& target = (*context.params)["value"];
    const Json::Value found = vlm::cabinets::find(cabinetList(), title, target.asDouble());
    if (found.isNull())
        VLM_LOG(kVlmLogError, "cab not found in cab list.");
    *context.result = vlm::cabinets::information(found);
    VLM_LOG(kVlmLogLog, "target = %s, result = %s", compactJson(target).c_str(), compactJson(*context.result).c_str());
}

Json::Value CabNativeCommandHandler::cabDataOfAmp(const std::string& ampId) const
{
    // The id goes in first, so each early return below still tells the page which amp it is about.
    Json::Value data(Json::objectValue);
    data["id"] = ampId;
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    std::string text;
    // The id becomes a folder name in the path below, so one such as "../x" must be stopped before
    // that. `text` then stays empty, as it does when no category folder is found.
    if (vlm::commands::isPlainAmpId(ampId))
    {
        // Several workers and the message thread share the library.
        const std::lock_guard<std::recursive_mutex> scope(processor->getPresetManager().libraryLock());
        const std::string categoryFolder = processor->getCategoryPath(ampId);
        if (!categoryFolder.empty())
            text = ProductHelper::dataWithContentsOfFile(
                ProductHelper::pathConcat(helper.docPath(), {"GlobalPresets", categoryFolder, ampId, "data.json"}));
    }
    // The library lock is released by now, so parsing and the list search do not hold up its other
    // users.
    bool ok = false;
    const Json::Value document = parsedJson(text, ok);
    if (!ok)
    {
        VLM_LOG(kVlmLogError, "parse fail.");
        return data;
    }
    std::string blockId;
    double value = -1.0;
    const Json::Value& items = document["sigPath"]["blocks"]["items"];
    // The first cabinet or loader block ends the search, leaving its id and value as a pair. If
    // none matches, `blockId` holds the last item's id, which fits no case below and ends in "id
    // error".
    if (items.isArray())
        for (const Json::Value& item : items)
        {
            blockId = item["id"].asString();
            if (blockId == blockIdAt(BlockModel::CAB) || blockId == blockIdAt(BlockModel::CAB2) ||
                blockId == blockIdAt(BlockModel::CAB2_CELESTION) || blockId == blockIdAt(BlockModel::IR_LOADER))
            {
                value = vlm::cabinets::blockValue(item);
                break;
            }
        }
    // A loader is answered by its type alone; the cabinet list is not consulted for it.
    if (blockId == blockIdAt(BlockModel::IR_LOADER))
    {
        data["type"] = "IRLoader";
        return data;
    }
    Json::Value found;
    // CAB and CAB2 share one title. A CAB2 block whose parameter 0 is 0.5 gets the name and grid
    // size of the cabinet valued 0.5 under that title.
    if (blockId == blockIdAt(BlockModel::CAB) || blockId == blockIdAt(BlockModel::CAB2))
        found = vlm::cabinets::find(cabinetList(), vlm::cabinets::kMivoAmpTitle, value);
    else if (blockId == blockIdAt(BlockModel::CAB2_CELESTION))
        found = vlm::cabinets::find(cabinetList(), vlm::cabinets::kCelestionTitle, value);
    else
        VLM_LOG(kVlmLogError, "id error");
    if (found.isNull())
        VLM_LOG(kVlmLogError, "search fail");
    data["type"] = "Cab";
    // After a failed search both keys are still set, to null, so such an amp differs from one with
    // unreadable data, which has no "type" at all.
    data["name"] = found.isObject() ? found["name"] : Json::Value();
    data["grid_size"] = found.isObject() ? found["grid_size"] : Json::Value();
    VLM_LOG(kVlmLogLog, "cabData: %s", compactJson(data).c_str());
    return data;
}

void CabNativeCommandHandler::getCabInfosAsync(NativeContext& context)
{
    // Copied out of the context because the worker may run after this command has returned. `this`
    // and `page` are captured as bare pointers, so the workers must have ended before either
    // object goes.
    const std::string promiseId = (*context.params)["promiseId"].asString();
    const Json::Value ids = (*context.params)["ids"];
    IWebview* page = context.webview;
    workers.start("Cab.GetCabInfosAsync", [this, promiseId, ids, page] {
        Json::Value result(Json::arrayValue);
        // Adds one entry per id in the order given, so the page can pair them by position. An id
        // that cannot be text is looked up as the empty string to keep its place. Anything but an
        // array gives an empty result.
        if (ids.isArray())
            for (const Json::Value& id : ids)
                result.append(cabDataOfAmp(id.isConvertibleTo(Json::stringValue) ? id.asString() : std::string()));
        VLM_LOG(kVlmLogLog, "result = %s", compactJson(result).c_str());
        if (page != nullptr)
            page->evaluateScript(vlm::page::resolve(promiseId, result));
    });
    *context.result = true;
}
