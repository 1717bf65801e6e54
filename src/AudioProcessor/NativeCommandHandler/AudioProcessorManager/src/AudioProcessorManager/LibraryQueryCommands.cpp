/*
 * Answers the page's lookups in the amp library: ids, names, folders, icons and the rows of the
 * preset list. Most commands answer directly in c.result, while getPresetInfosAsync reads many
 * rows on a worker thread and answers through a page promise. Both ways build a row with
 * presetInfo, which takes the current amp's id and icon as plain values so that the worker need
 * not touch the document models. Workers are kept in a list under workersLock until they are
 * joined.
 */
#include "AudioProcessorManager/AudioProcessorManagerNativeCommandHandler.h"
#include "AudioProcessorManager/CommandParams.h"

#include "DeviceContext.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/CommandEditor.h"
#include "NativeCommandHandler/CommandGuard.h"
#include "NativeCommandHandler/PageScript.h"
#include "Processor/VlmAudioProcessor.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/PanelModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

using vlm::ampcommands::indexParam;
using vlm::ampcommands::member;
using vlm::ampcommands::textParam;

namespace
{
// Finds the amp's category path first, then the amp's folder inside it.
std::string ampFolder(VlmAudioProcessor& processor, const std::string& ampId)
{
    return MivoAmp2HelperInstance().docGlobalPresetItem(processor.getCategoryPath(ampId), ampId);
}

// The icon of an amp in its pack folder (found through the library's list
// in memory: a refresh of thousands of amps never reads "cate.json"); the
// current amp's comes from its panel, which may hold an unsaved icon.
// `currentId` and `currentIcon` are read on the message thread.
std::string iconUrl(const std::string& folder, const std::string& ampId, const std::string& currentId,
                    const std::string& currentIcon)
{
    return ampId == currentId ? currentIcon : Amp2Model::iconOfAmpWithPack(folder);
}

// {"id", "category", "name", "imageUrl", "hasAmpMatchData"}; null when the
// amp has no folder.
Json::Value presetInfo(PresetManager& library, const std::string& categoryFolder, const std::string& ampId,
                       const std::string& currentId, const std::string& currentIcon)
{
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    const std::string folder = helper.docGlobalPresetItem(categoryFolder, ampId);
    if (folder.empty() || !ProductHelper::fileExistsAtPath(folder))
        return Json::Value();
    Json::Value info(Json::objectValue);
    info["id"] = ampId;
    info["category"] = library.getAmpCategory(ampId);
    // A damaged meta.json has no name: the row shows the amp by its id.
    const std::string name = helper.nameOfMivoAmp(categoryFolder, ampId);
    info["name"] = name.empty() ? ampId : name;
    info["imageUrl"] = iconUrl(folder, ampId, currentId, currentIcon);
    info["hasAmpMatchData"] = library.hasAmpMatchData(ampId);
    return info;
}
} // namespace

// Reads the current amp and panel directly, so call it on the message thread, as with
// getPresetInfo below.
std::string AudioProcessorManagerNativeCommandHandler::getDataUrlOfAmpIcon(const std::string& ampId)
{
    return iconUrl(ampFolder(*processor, ampId), ampId, currentAmp().getAmpId(), currentPanel().getStr("iconImage"));
}

Json::Value AudioProcessorManagerNativeCommandHandler::getPresetInfo(const std::string& categoryFolder,
                                                                     const std::string& ampId)
{
    return presetInfo(library(), categoryFolder, ampId, currentAmp().getAmpId(),
                      currentPanel().getStr("iconImage"));
}

void AudioProcessorManagerNativeCommandHandler::getFactoryDefaultAmps(NativeContext& c)
{
    *c.result = PresetManager::getFactoryDefaultAmps();
}

void AudioProcessorManagerNativeCommandHandler::getCustomAmps(NativeContext& c)
{
    *c.result = library().getCustomAmpsListWithOrder();
    VLM_LOG(kVlmLogLog, "result = %s", c.result->toStyledString().c_str());
}

void AudioProcessorManagerNativeCommandHandler::presetExists(NativeContext& c)
{
    // An amp exists only if its folder both resolves to a path and is on disk.
    const std::string folder = ampFolder(*processor, textParam(*c.params, "id"));
    *c.result = !folder.empty() && ProductHelper::fileExistsAtPath(folder);
}

void AudioProcessorManagerNativeCommandHandler::pathOfAmp(NativeContext& c)
{
    // While the current amp lives on the device, the answer is an empty path whatever "id" was
    // asked for.
    if (currentAmp().getBool("is_remote"))
    {
        *c.result = "";
        return;
    }
    const Json::Value& id = member(*c.params, "id");
    // Without a text id the result stays as the caller set it.
    if (!id.isString())
        return;
    *c.result = ampFolder(*processor, id.asString());
    VLM_LOG(kVlmLogLog, "result = %s", c.result->toStyledString().c_str());
}

void AudioProcessorManagerNativeCommandHandler::nameOfAmp(NativeContext& c)
{
    const std::string id = textParam(*c.params, "id");
    *c.result = MivoAmp2HelperInstance().nameOfMivoAmp(processor->getCategoryPath(id), id);
}

void AudioProcessorManagerNativeCommandHandler::categoryOfAmp(NativeContext& c)
{
    *c.result = library().getAmpCategory(textParam(*c.params, "id"));
}

void AudioProcessorManagerNativeCommandHandler::getAmpIdWithPos(NativeContext& c)
{
    const Json::Value& category = member(*c.params, "category");
    const std::optional<int> position = indexParam(*c.params, "pos");
    // Both parameters are needed: a missing position or a category that is not text gives an empty
    // id.
    if (!category.isString() || !position)
    {
        *c.result = "";
        return;
    }
    *c.result = library().getAmpIdWithPos(category.asString(), *position);
}

void AudioProcessorManagerNativeCommandHandler::changeAmpOrder(NativeContext& c)
{
    // The test further down asks whether the positions are present, not whether they are nonzero,
    // so position 0 counts. If either is missing, the library is not called and the answer is
    // false.
    const std::optional<int> from = indexParam(*c.params, "from");
    const std::optional<int> to = indexParam(*c.params, "to");
    *c.result = from && to && library().changeOrder(textParam(*c.params, "category"), *from, *to);
}

void AudioProcessorManagerNativeCommandHandler::dataUrlOfAmpIcon(NativeContext& c)
{
    *c.result = getDataUrlOfAmpIcon(textParam(*c.params, "id"));
}

void AudioProcessorManagerNativeCommandHandler::getPresetInfoCommand(NativeContext& c)
{
    const std::string id = textParam(*c.params, "id");
    *c.result = getPresetInfo(processor->getCategoryPath(id), id);
}

// Starts a worker that collects the rows for "ids" and resolves the page's promise with all of
// them at once. The true in c.result says only that the worker was started.
void AudioProcessorManagerNativeCommandHandler::getPresetInfosAsync(NativeContext& c)
{
    // Joining the finished workers before adding one keeps the list from growing with every call.
    joinFinishedWorkers();
    // The promise id and the ids are copied out of the parameters, because the worker may still
    // run after this command has returned.
    std::string promiseId = textParam(*c.params, "promiseId");
    Json::Value ids = member(*c.params, "ids");
    // The document models belong to the message thread: the worker gets the
    // current amp's id and icon as they are now.
    const std::string currentId = currentAmp().getAmpId();
    const std::string currentIcon = currentPanel().getStr("iconImage");
    // The worker gets a bare pointer, so the library has to outlive it.
    PresetManager* amps = &library();
    // The page may go meanwhile: the script is sent from the message thread.
    ICommandEditor::LaterCall later = editor != nullptr ? editor->laterOnMessageThread() : nullptr;
    // Shared between the worker and its entry in workers, so the flag lives as long as either of
    // them.
    auto done = std::make_shared<std::atomic<bool>>(false);

    std::thread worker([amps, later = std::move(later), done, promiseId = std::move(promiseId),
                        ids = std::move(ids), currentId, currentIcon]() mutable {
        vlm::commands::runGuardedThread("GetPresetInfosAsync", [&] {
            Json::Value infos(Json::arrayValue);
            for (const Json::Value& element : ids)
            {
                // Device threads and other commands change the library
                // meanwhile: each amp is read whole, and they go on between two.
                const std::lock_guard<std::recursive_mutex> scope(amps->libraryLock());
                const std::string id = vlm::ampcommands::asText(element);
                // An id without a category path gets no row, while one whose folder is gone from
                // disk gets a null row. The page therefore can't match rows to ids by position: of
                // three ids, two rows may come back.
                const std::string folder = amps->getCategoryPath(id);
                if (!folder.empty())
                    infos.append(presetInfo(*amps, folder, id, currentId, currentIcon));
            }
            // Built after the last library lock is released, so composing the script holds up no
            // other thread.
            const std::string script = vlm::page::resolve(promiseId, infos);
            // Without an editor there is no page to tell, and the rows are dropped.
            if (later)
                later([script](ICommandEditor& page) { page.notifyPage(script); });
        });
        // Set as the worker's last step, so joining a thread whose flag is true hardly waits.
        done->store(true);
    });
    {
        // The thread is moved into the list still joinable. It must be joined before its entry is
        // destroyed, since destroying a joinable std::thread ends the program.
        const std::lock_guard<std::mutex> scope(workersLock);
        workers.push_back({std::move(worker), done});
    }
    *c.result = true;
    VLM_LOG(kVlmLogLog, "result = %s", c.result->toStyledString().c_str());
}

void AudioProcessorManagerNativeCommandHandler::idOfCurrentPreset(NativeContext& c)
{
    *c.result = currentAmp().getStr("ampId");
    VLM_LOG(kVlmLogLog, "results = %s", c.result->toStyledString().c_str());
}

void AudioProcessorManagerNativeCommandHandler::idOfFirstAvailablePreset(NativeContext& c)
{
    *c.result = MivoAmp2HelperInstance().idDefaultAmp();
}

void AudioProcessorManagerNativeCommandHandler::getAmpData(NativeContext& c)
{
    *c.result = library().getAmpData();
}

void AudioProcessorManagerNativeCommandHandler::getActiveBlocks(NativeContext& c)
{
    *c.result = library().getActiveBlocks();
}

void AudioProcessorManagerNativeCommandHandler::isFirstTimeShowHWSync(NativeContext& c)
{
    *c.result = library().isFirstTimeShowHWSync();
}
