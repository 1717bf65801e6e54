#include "Helper/InterruptedWritesAtStart.h"

#include "Files/DocumentText.h"
#include "Files/FiledFolders.h"
#include "Files/SafeNames.h"
#include "Files/WholeFile.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"

#include <filesystem>
#include <set>

namespace vlm
{
namespace
{
namespace fs = std::filesystem;
using vlm::files::OwnName;

OwnName oneOf(std::set<std::string> names)
{
    return [names = std::move(names)](const std::string& name) { return names.count(name) > 0; };
}

bool anyName(const std::string&)
{
    return true;
}

bool isDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The plain sub-folders of `folder` (never a link) that `ours` accepts.
std::vector<std::string> ownSubFolders(const std::string& folder, const OwnName& ours)
{
    std::vector<std::string> found;
    std::error_code code;
    if (!fs::is_directory(fs::symlink_status(folder, code)))
        return found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, code))
    {
        const std::string name = entry.path().filename().string();
        if (name.front() != '.' && fs::is_directory(fs::symlink_status(entry.path(), code)) && ours(name))
            found.push_back(entry.path().string());
    }
    return found;
}

// The names of the plain sub-folders of a factory folder: the program copies
// each into the library.
std::set<std::string> factoryFolders(const std::string& bundleFolder)
{
    std::set<std::string> names;
    for (const std::string& folder : ownSubFolders(bundleFolder, anyName))
        names.insert(fs::path(folder).filename().string());
    return names;
}

// The text members `key` of a list's entries (a folder the list names), and
// of each entry's "amps" the "id" members when `ids` is given.
void namesInList(const std::string& path, const char* key, std::set<std::string>& names,
                 std::set<std::string>* ids = nullptr)
{
    std::string text;
    Json::Value list;
    if (!vlm::files::readWholeFile(path, text) || !parseDocumentText(text, list) || !list.isArray())
        return;
    for (const Json::Value& entry : list)
    {
        if (!entry.isObject())
            continue;
        if (entry[key].isString() && vlm::files::isSafeFileName(entry[key].asString()))
            names.insert(entry[key].asString());
        if (ids != nullptr && entry["amps"].isArray())
            for (const Json::Value& amp : entry["amps"])
                if (amp.isObject() && amp["id"].isString())
                    ids->insert(amp["id"].asString());
    }
}

// GlobalPresets/<category>/<amp id>/: the category folders of the factory
// content and of the lists; the amp folders named by an id (the factory's,
// listed, or of the form new amps get, also one staged before it was listed);
// the amps a pack import was filing, settled by the player's list.
int clearAmpLibrary(const MivoAmp2Helper& helper)
{
    const std::string library = helper.docGlobalPresets();
    std::set<std::string> categories = factoryFolders(helper.bundleFactoryDefaultAmps());
    categories.insert("custom");
    std::set<std::string> ids;
    for (const std::string& category : categories)
        for (const std::string& amp : factoryFolders(ProductHelper::pathConcat(helper.bundleFactoryDefaultAmps(), category)))
            ids.insert(amp);
    // The player's list alone says which amps a pack import had listed.
    std::set<std::string> listed;
    namesInList(ProductHelper::pathConcat(library, "cate.json"), "category_path", categories, &listed);
    ids.insert(listed.begin(), listed.end());
    namesInList(ProductHelper::pathConcat(helper.bundleFactoryDefaultAmps(), "cate.json"), "category_path",
                categories, &ids);
    const OwnName isAmpId = [&ids](const std::string& name) {
        return ids.count(name) > 0 || vlm::files::isUpperCaseUuid(name);
    };
    const OwnName ampFiles = oneOf({"data.json", "meta.json", "template.json", "icon.png", "background.png"});

    int cleared = vlm::files::removeAtomicTemporaries(library, oneOf({"cate.json"}));
    for (const std::string& category : ownSubFolders(library, oneOf(categories)))
    {
        cleared += vlm::files::settleStagedFolders(category, isAmpId);
        cleared +=
            vlm::files::settleFiledFolders(category, [&listed](const std::string& id) { return listed.count(id) > 0; });
        for (const std::string& amp : ownSubFolders(category, isAmpId))
            cleared += vlm::files::removeAtomicTemporaries(amp, ampFiles);
    }
    return cleared;
}

// ModulePresets/<block>/<preset>.json
int clearBlockPresets(const MivoAmp2Helper& helper, const OwnName& isPresetFolder)
{
    const std::set<std::string> factory = factoryFolders(helper.bundleFactoryDefaultLocalPresets());
    const OwnName isBlock = [&](const std::string& name) { return factory.count(name) > 0 || isPresetFolder(name); };
    int cleared = 0;
    for (const std::string& block : ownSubFolders(helper.docModulePresets(), isBlock))
        cleared += vlm::files::removeAtomicTemporaries(
            block, [](const std::string& name) { return name.size() > 5 && name.ends_with(".json"); });
    return cleared;
}

// ImpulseResponseLib/<category>/: the categories of the factory content and
// of the category list, which names the folders it made for the player.
int clearImpulseResponses(const MivoAmp2Helper& helper)
{
    const std::string library = helper.docIRWavLibs();
    std::set<std::string> categories = factoryFolders(helper.bundleIRWavLibs());
    categories.insert(fs::path(helper.docFactoryIRWavLibs()).filename().string());
    namesInList(ProductHelper::pathConcat(library, "IrCategory.json"), "category_folder", categories);
    int cleared = vlm::files::removeAtomicTemporaries(library, oneOf({"IrCategory.json", "version.id"}));
    for (const std::string& category : ownSubFolders(library, oneOf(categories)))
    {
        cleared += vlm::files::removeAtomicTemporaries(category, oneOf({"IRList.json"}));
        cleared += vlm::files::removeImportTemporaries(category);
    }
    return cleared;
}

// RemotePresetsWarehouse/<model>/<backup id>/<slot>/ and
// RemotePresetDump/<connection id>/.
int clearDeviceFolders(const MivoAmp2Helper& helper)
{
    int cleared = 0;
    const std::string warehouses = ProductHelper::pathConcat(helper.docPath(), "RemotePresetsWarehouse");
    const OwnName isWarehouse = [&warehouses](const std::string& name) {
        return vlm::files::isRegularFile(ProductHelper::pathConcatV2(warehouses, {name, "warehouse.json"}));
    };
    const OwnName slotFiles = oneOf({"data.json", "meta.json", "template.json", "icon.png"});
    for (const std::string& model : ownSubFolders(warehouses, isWarehouse))
    {
        cleared += vlm::files::removeAtomicTemporaries(model, oneOf({"warehouse.json"}));
        for (const std::string& backup : ownSubFolders(model, vlm::files::isUpperCaseUuid))
            for (const std::string& slot : ownSubFolders(backup, isDigits))
                cleared += vlm::files::removeAtomicTemporaries(slot, slotFiles);
    }
    const std::string dumps = ProductHelper::pathConcat(helper.docPath(), "RemotePresetDump");
    for (const std::string& connection : ownSubFolders(dumps, vlm::files::isUpperCaseUuid))
        cleared += vlm::files::removeAtomicTemporaries(connection, anyName);
    return cleared;
}

int clearDocuments(const MivoAmp2Helper& helper, const OwnName& isPresetFolder)
{
    const std::string documents = helper.docPath();
    int cleared = vlm::files::removeAtomicTemporaries(
        documents, oneOf({MivoAmp2Helper::USER_SETTING_FILE_NAME, "settings.json", "pageStore.json", ".paMessageInfo",
                          MivoAmp2Helper::PACK_IMPORT_FILE_NAME, MivoAmp2Helper::PACK_IMPORT_REFUSED_FILE_NAME}));
    cleared += clearAmpLibrary(helper);
    cleared += clearBlockPresets(helper, isPresetFolder);
    cleared += clearImpulseResponses(helper);
    cleared += clearDeviceFolders(helper);
    cleared += vlm::files::removeAtomicTemporaries(
        ProductHelper::pathConcat(documents, "snap"),
        [](const std::string& name) { return name.ends_with(".json") && isDigits(name.substr(0, name.size() - 5)); });
    return cleared;
}

int clearApplicationData(const MivoAmp2Helper& helper)
{
    const std::string appData = helper.appDataPath();
    int cleared = vlm::files::removeAtomicTemporaries(appData, [](const std::string& name) {
        return name == MivoAmp2Helper::RETINA_CHECK_FILE_NAME || name.starts_with("rejected-state-")
            || name.starts_with("unreadable-settings-");
    });
    const std::string log = MivoAmp2Helper::LOG_FILE_NAME;
    cleared += vlm::files::removeLogTrimTemporaries(helper.logFolderPath(), {log.substr(0, log.rfind('.'))});
    // The application's settings file lies in the company folder, beside the
    // application-data folder. The maker's other programs may keep theirs
    // there too: only the temporaries of our own settings file are ours.
    cleared += vlm::files::removeInterruptedWritesOf(fs::path(appData).parent_path().string(),
                                                     {MivoAmp2Helper::settingsFileName()});
    return cleared;
}
} // namespace

int clearInterruptedWritesAtStart(const vlm::files::OwnName& isPresetFolder)
{
    const MivoAmp2Helper helper = MivoAmp2HelperInstance();
    const int cleared = clearDocuments(helper, isPresetFolder) + clearApplicationData(helper);
    if (cleared > 0)
        VLM_LOG(kVlmLogLog, "cleared %d entries of interrupted writes", cleared);
    return cleared;
}

int clearInterruptedAmpLibraryWrites()
{
    return clearAmpLibrary(MivoAmp2HelperInstance());
}
} // namespace vlm
