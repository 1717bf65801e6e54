#include "Library/PresetManager.h"

#include "Engine/IBlock.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "Files/PathGuard.h"
#include "Files/SafeNames.h"
#include "Helper/MivoAmp2Helper.h"
#include "Library/SnapshotMoves.h"
#include "Log/VlmLog.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/AppModel.h"
#include "VlmModel/BottomBarModel.h"
#include "VlmModel/DocumentText.h"
#include "VlmModel/NoiseGateModel.h"
#include "VlmModel/PanelModel.h"
#include "VlmModel/ProjectModel.h"
#include "VlmModel/SigPathModel.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace
{
// The length of "data:image/png;base64,", which iconOfAmpWithId puts in front.
constexpr std::size_t kIconUrlPrefixLength = 22;
} // namespace

PresetManager::PresetManager() = default;

PresetManager::~PresetManager() = default;

// ---- binding ----

void PresetManager::setAppModel(AppModel* model)
{
    const LibraryGuard guard(_libraryLock);
    _appModel = model;
    if (model == nullptr)
        return;
    model->categoryPathCallback = [this](const std::string& ampId) { return getCategoryPath(ampId); };
    bindPathCallables(*model->project()->amp2());
}

AppModel* PresetManager::getAppModel() const
{
    const LibraryGuard guard(_libraryLock);
    return _appModel;
}

bool PresetManager::hasInited() const
{
    return !_presetList.getAmpsList().empty();
}

void PresetManager::bindPathCallables(Amp2Model& amp)
{
    // The manager outlives every document it binds.
    amp.categoryPathOfAmp = [this](const std::string& ampId) { return getCategoryPath(ampId); };
    amp.categoryPathOfCategory = [this](const std::string& category) { return getC2CPath(category); };
    amp.recordAmpCategoryPath = [this](const std::string& ampId, const std::string& folder) {
        insertCategoryPath(ampId, folder);
    };
    amp.recordCategoryPath = [this](const std::string& category, const std::string& folder) {
        insertC2CPath(category, folder);
    };
    amp.listingCategoryOfAmp = [this](const std::string& ampId) { return listingCategory(ampId); };
}

Amp2Model& PresetManager::currentAmp() const
{
    if (_appModel == nullptr)
        throw std::logic_error("the amp library is not bound to the application model");
    return *_appModel->project()->amp2();
}

std::string PresetManager::ampFolder(const std::string& ampId)
{
    return MivoAmp2HelperInstance().docGlobalPresetItem(getCategoryPath(ampId), ampId);
}

// ---- category-list forwarding ----

std::string PresetManager::getCategoryPath(std::string ampId)
{
    return _presetList.getCategoryPath(ampId);
}

std::string PresetManager::getC2CPath(std::string category)
{
    return _presetList.getC2CPath(category);
}

void PresetManager::insertCategoryPath(std::string ampId, std::string folder)
{
    _presetList.insertCategoryPath(ampId, folder);
}

void PresetManager::insertC2CPath(std::string category, std::string folder)
{
    _presetList.insertC2CPath(category, folder);
}

std::string PresetManager::getAmpCategory(std::string ampId)
{
    return _presetList.getAmpCategory(ampId);
}

bool PresetManager::changeOrder(std::string category, int from, int to)
{
    return _presetList.changeOrder(category, from, to);
}

std::string PresetManager::getAmpIdWithPos(std::string category, int position)
{
    return _presetList.getAmpIdWithPos(category, position);
}

bool PresetManager::insertAmpToPresetList(std::string ampId, std::string category)
{
    return _presetList.insertToCategory(category, ampId, -1);
}

Json::Value PresetManager::getCustomAmpsListWithOrder()
{
    return _presetList.getAmpsList();
}

// ---- amps ----

void PresetManager::loadDefaultAmp()
{
    const LibraryGuard guard(_libraryLock);
    if (_appModel == nullptr)
        throw std::logic_error("the amp library is not bound to the application model");
    if (!_appModel->loadDefault())
    {
        currentAmp().loadWithId(MivoAmp2HelperInstance().idDefaultAmp());
        _appModel->bottomBar()->loadDefault();
    }
}

Amp2Model* PresetManager::loadAmpWithId(std::string ampId)
{
    const LibraryGuard guard(_libraryLock);
    _mapBlocks.clear();
    Amp2Model& amp = currentAmp();
    // An id that names no amp folder of the library loads nothing and
    // leaves the document as it is.
    const std::string folder = ampFolder(ampId);
    std::error_code missing;
    if (!vlm::files::isSafeFileName(ampId) || folder.empty()
        || !vlm::files::pathIsInside(MivoAmp2HelperInstance().docGlobalPresets(), folder)
        || !std::filesystem::is_directory(folder, missing))
    {
        VLM_LOG(kVlmLogError, "pAmp is null");
        return nullptr;
    }
    // The id asked for, whatever id the pack's meta.json gives.
    Amp2Model* result = amp.loadWithId(ampId);
    if (result == nullptr)
        VLM_LOG(kVlmLogError, "pAmp is null");
    return result;
}

Amp2Model* PresetManager::loadBundleAmpWithId(std::string ampId)
{
    const LibraryGuard guard(_libraryLock);
    return currentAmp().loadBundleWithId(ampId);
}

bool PresetManager::loadDevicePreset(const Json::Value& entry, int model, int type)
{
    const LibraryGuard guard(_libraryLock);
    return currentAmp().loadDevicePreset(entry, model, type);
}

bool PresetManager::saveAmp(std::string iconBase64)
{
    const LibraryGuard guard(_libraryLock);
    Amp2Model& amp = currentAmp();
    // The player's amp is what is saved, whatever is tried on it meanwhile.
    const PlayersAmp players = amp.playersAmp();
    const std::string id = players.record.id;
    if (!players.device && isFactoryAmp(id))
    {
        VLM_LOG(kVlmLogError, "saveAmp refused: %s is a factory amp", id.c_str());
        return false;
    }
    // A folder no category lists would be an amp the player never sees again.
    const std::string category = listingCategory(id);
    if (players.device || !players.record.listed || category.empty())
    {
        VLM_LOG(kVlmLogError, "saveAmp refused: %s is not in the library", id.c_str());
        return false;
    }
    if (id == amp.getAmpId())
        amp.set("ampCategory", __VlmValue__<std::string>(category), nullptr);
    _presetList.setAmpName(id, players.record.name);
    return amp.save(players.record.name, category, iconBase64);
}

void PresetManager::openSavedAmp(const std::string& ampId, const std::string& name, const std::string& iconBase64)
{
    const LibraryGuard guard(_libraryLock);
    Amp2Model& amp = currentAmp();
    // What was just saved: the player's amp, which takes the place of
    // whatever was only tried on it.
    const PlayersAmp saved = amp.playersAmp();
    const bool trying = amp.trialKind() != AmpTrialKind::none;
    // The icon the save wrote: never a run's factory source's.
    const std::string icon = amp.iconToStore(iconBase64);
    amp.replaceOpenAmp({ampId, name, getAmpCategory(ampId), !listingCategory(ampId).empty()}, [&] {
        if (trying && !amp.readPlayersAmp(saved))
            return false;
        amp.set("is_remote", __VlmValue__<bool>(false), nullptr);
        if (!icon.empty())
            amp.panel()->set("iconImage", __VlmValue__<std::string>("data:image/png;base64," + icon), nullptr);
        return true;
    });
}

std::string PresetManager::saveAsAmp(std::string name, std::string category, std::string iconBase64)
{
    const LibraryGuard guard(_libraryLock);
    const std::string id = currentAmp().saveAs(name, category, iconBase64);
    if (!id.empty())
        _presetList.insertToCategory(category, id, -1);
    return id;
}

std::string PresetManager::saveAsWithData(const SaveDataInfo& info)
{
    const LibraryGuard guard(_libraryLock);
    std::string tag;
    if (info.downloaded)
        tag = Amp2Model::kDownloadTag;
    else if (info.custom)
        tag = Amp2Model::kCustomTag;
    // Only the document's path callables are used: no model changes here.
    const std::string id =
        currentAmp().saveWithData(info.data, info.meta, info.templ, "", tag, info.icon, "", info.category);
    if (!id.empty())
        _presetList.insertToCategory(info.category, id, info.position);
    return id;
}

bool PresetManager::copyAmp(std::string ampId, std::string category, int position, std::string* newAmpId)
{
    const LibraryGuard guard(_libraryLock);
    try
    {
        return copyAmpGuarded(ampId, category, position, newAmpId);
    }
    catch (const std::exception& error)
    {
        VLM_LOG(kVlmLogError, "copy amp %s failed: %s", ampId.c_str(), error.what());
    }
    catch (...)
    {
        VLM_LOG(kVlmLogError, "copy amp %s failed", ampId.c_str());
    }
    return false;
}

bool PresetManager::copyAmpGuarded(const std::string& ampId, const std::string& category, int position,
                                   std::string* newAmpId)
{
    // The copy's noise gate runs on a block of its own: loading the source
    // into the engine's live gate would change what the player hears. The
    // block outlives the document, whose gate model never owns it.
    const std::unique_ptr<vlm::mivo::IBlock> scratchGate = vlm::mivo::IBlock::createWithId("mivo.noisegate", nullptr);
    Amp2Model copy;
    copy.init();
    if (auto* gate = dynamic_cast<NoiseGateModel*>(copy.sigPath()->noisegate()))
        gate->setCore(scratchGate.get());
    bindPathCallables(copy);

    if (copy.loadWithId(ampId) == nullptr)
        return false;
    std::string icon = copy.iconOfAmpWithId(ampId);
    icon.erase(0, std::min(icon.size(), kIconUrlPrefixLength));
    const std::string newId = copy.saveAs(copy.getStr("ampName"), category, icon);
    if (newId.empty())
        return false;
    if (newAmpId != nullptr)
        *newAmpId = newId;
    _presetList.insertToCategory(category, newId, position);
    return true;
}

bool PresetManager::moveAmp(std::string ampId, std::string category, int position, std::string* newAmpId)
{
    const LibraryGuard guard(_libraryLock);
    std::string newId;
    if (!copyAmp(ampId, category, position, &newId))
        return false;
    // The open amp follows its amp: "Save" then writes the copy that is listed.
    Amp2Model& amp = currentAmp();
    if (amp.getStr("ampId") == ampId)
    {
        OpenAmp moved = amp.openAmp();
        moved.id = newId;
        moved.category = getAmpCategory(newId);
        moved.listed = !listingCategory(newId).empty();
        amp.setOpenAmp(moved);
    }
    // The way back from a device's amp leads to the moved amp too, and so
    // do the quick snapshots of it.
    amp.followMovedAmp(ampId, newId, getAmpCategory(newId));
    vlm::library::followMoveInSnapshots(ampId, newId, getAmpCategory(newId));
    if (newAmpId != nullptr)
        *newAmpId = newId;
    deleteAmp(ampId);
    return true;
}

bool PresetManager::deleteAmp(std::string ampId)
{
    const LibraryGuard guard(_libraryLock);
    const std::string categoryFolder = getCategoryPath(ampId);
    _presetList.deleteAmpFromList(ampId);
    // The open amp stays open with its changes, as an amp to keep with "Save as".
    if (_appModel != nullptr && !currentAmp().getBool("is_remote") && currentAmp().getAmpId() == ampId)
        currentAmp().set("ampListed", __VlmValue__<bool>(false), nullptr);
    // An unknown id has no folder: the list forgets it and the disk stays.
    if (categoryFolder.empty())
        return true;
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    const std::string folder = helper.docGlobalPresetItem(categoryFolder, ampId);
    if (!vlm::files::isSafeFileName(ampId) || !vlm::files::pathIsInside(helper.docGlobalPresets(), folder))
    {
        VLM_LOG(kVlmLogError, "amp %s has no folder of its own in the library; nothing deleted", ampId.c_str());
        return false;
    }
    return ProductHelper::removeItemAtPath(folder);
}

void PresetManager::renameAmp(std::string ampId, std::string name)
{
    const LibraryGuard guard(_libraryLock);
    const std::string path = ProductHelper::pathConcat(ampFolder(ampId), "meta.json");
    Json::Value meta;
    if (ampFolder(ampId).empty() || !parseDocumentFile(path, meta) || !meta.isObject())
    {
        VLM_LOG(kVlmLogError, "parse data fail. path = %s", path.c_str());
        return;
    }
    meta["displayName"] = name;
    ProductHelper::writeJsonToFile(meta, path);
    _presetList.setAmpName(ampId, name);
    // The open amp's next "Save" writes the new name, not the old one.
    if (_appModel == nullptr)
        return;
    if (!currentAmp().getBool("is_remote") && currentAmp().getAmpId() == ampId)
        currentAmp().set("ampName", __VlmValue__<std::string>(name), nullptr);
    // Also the record a trial keeps for it.
    currentAmp().followRenamedAmp(ampId, name);
}

// ---- device slots ----

bool PresetManager::saveDeviceAmp(DeviceContext& context, const std::string& name, int model, int type,
                                  const std::string& iconBase64)
{
    const LibraryGuard guard(_libraryLock);
    // Not under the device-state mutex: the save also sets the panel's icon,
    // whose listeners may ask the device manager. A message-thread call.
    return currentAmp().saveDevice(context, name, model, type, iconBase64);
}

bool PresetManager::saveDeviceAmpWithId(DeviceContext& context, const std::string& ampId, int model, int type)
{
    const LibraryGuard guard(_libraryLock);
    const std::string folder = ampFolder(ampId);
    if (folder.empty())
        return false;
    const char* const names[] = {"data.json", "template.json", "meta.json"};
    for (const char* name : names)
        if (!ProductHelper::fileExistsAtPath(ProductHelper::pathConcat(folder, name)))
            return false;
    Json::Value documents[3];
    for (int i = 0; i < 3; ++i)
        if (!parseDocumentFile(ProductHelper::pathConcat(folder, names[i]), documents[i]))
            return false;
    // The context changes its cached entry under the device-state mutex.
    return currentAmp().saveDeviceWithId(context, ampId, model, type, documents[0], documents[1], documents[2]);
}
