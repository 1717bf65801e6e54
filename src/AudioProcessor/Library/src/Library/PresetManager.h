#pragma once

#include "Library/PresetList.h"
#include "Library/SaveDataInfo.h"
#include "VlmModel/OpenAmp.h"

#include <json/json.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class Amp2Model;
class AppModel;
class DeviceContext;

namespace vlm::mivo
{
class IBlock;
}

// The one service through which the player's amp library changes: loading
// amps into the current amp document, saving, copying, moving, renaming and
// deleting them, single-block (local) presets, amp pack files and the queries
// the page asks about stored amps. It keeps the category list in step with
// the amp pack folders on disk for every change it makes. See
// docs/AMP-LIBRARY.md for the calling order and the threading rule.
//
// Threading: one library lock (recursive) is taken by every operation here
// and by every operation of the category list, so the page's commands, the
// workers of slow commands and the device threads may share the library.
// The documents (the current amp, its chain) stay message-thread objects:
// the operations that device threads call (saveAsWithData and the slot
// saves) touch only files, the list and the device's preset list.
class PresetManager
{
public:
    // Asks about one amp pack folder path.
    class AmpsFilterProc
    {
    public:
        virtual ~AmpsFilterProc() = default;
        virtual bool operator()(std::string folder) = 0;
    };

    PresetManager();
    PresetManager(const PresetManager&) = delete;
    PresetManager& operator=(const PresetManager&) = delete;
    virtual ~PresetManager();

    // The engine's noise-gate block, not owned. The audio processor writes it
    // once, right after it creates the engine.
    vlm::mivo::IBlock* _noiseGateBlock = nullptr;

    // ---- binding ----
    // Stores the root model and installs the path callables on it and on its
    // current amp document.
    void setAppModel(AppModel* model);
    AppModel* getAppModel() const;
    // True once the category list was read or built (it lists an amp).
    bool hasInited() const;
    // The category list (init, and the list's own operations).
    PresetList& getPresetList() { return _presetList; }
    // The library lock, for callers that must keep several operations together.
    std::recursive_mutex& libraryLock() const { return _libraryLock; }

    // ---- category-list forwarding ----
    std::string getCategoryPath(std::string ampId);
    std::string getC2CPath(std::string category);
    void insertCategoryPath(std::string ampId, std::string folder);
    void insertC2CPath(std::string category, std::string folder);
    std::string getAmpCategory(std::string ampId);
    bool changeOrder(std::string category, int from, int to);
    std::string getAmpIdWithPos(std::string category, int position);
    // Appends the amp to the category.
    bool insertAmpToPresetList(std::string ampId, std::string category);
    // The category that lists the amp while its folder is there; empty when
    // the library does not list it.
    std::string listingCategory(const std::string& ampId);

    // ---- the open amp ----
    // Every operation here that changes an amp keeps the open amp's record
    // (the current document's id, name, category and listed flag) true: a
    // load sets it, a delete of that amp leaves it unlisted, a rename or move
    // follows it. "Save" writes only a listed record.
    OpenAmp openAmp() const;
    // True when "Save" may write the open amp over itself: a library amp
    // whose record is listed and which the library lists.
    bool openAmpIsListed();
    // Names the open amp; its meta.json follows when it is one of the
    // player's listed amps (a factory amp stays as it is).
    void renameOpenAmp(const std::string& name);
    // After the list was read again (changed by another program): an open
    // amp the library no longer lists is unlisted from now on.
    void recheckOpenAmp();

    // ---- amps (virtual slots in this order) ----
    virtual void loadDefaultAmp();
    // The current amp document, or null when the id has no folder. An amp
    // that cannot be read whole throws Amp2ModelExceptionType and leaves the
    // open amp as it was (Amp2Model::replaceOpenAmp).
    virtual Amp2Model* loadAmpWithId(std::string ampId);
    virtual Amp2Model* loadBundleAmpWithId(std::string ampId);
    virtual bool loadDevicePreset(const Json::Value& entry, int model, int type);
    // False, with nothing written, for an amp the application ships and for
    // an open amp the library does not list (deleted while open, say).
    virtual bool saveAmp(std::string iconBase64);
    // The new amp id; empty on failure. The current document keeps its id:
    // `openSavedAmp` makes the new amp the open one.
    virtual std::string saveAsAmp(std::string name, std::string category, std::string iconBase64);
    virtual std::string saveAsWithData(const SaveDataInfo& info);
    virtual bool copyAmp(std::string ampId, std::string category, int position, std::string* newAmpId);
    virtual bool moveAmp(std::string ampId, std::string category, int position, std::string* newAmpId);
    virtual bool deleteAmp(std::string ampId);
    virtual void renameAmp(std::string ampId, std::string name);

    // ---- local block presets ----
    virtual Json::Value getLocalPresets(std::string blockId);
    virtual void loadLocalPreset(std::string blockId, std::string presetName);
    virtual void saveLocalPreset(std::string blockId, std::string presetName);
    virtual bool renameLocalPreset(std::string blockId, std::string oldName, std::string newName);
    virtual void deleteLocalPreset(std::string blockId, std::string presetName);

    // ---- queries ----
    virtual Json::Value getCustomAmpsListWithOrder();
    // {"data", "template", "meta"} of a stored amp, each only when its file parsed.
    virtual Json::Value getAmpData(std::string ampId);
    // The current amp as {"data", "template", "meta"} (for an amp the library
    // does not list, "meta" holds its id, name and the written version), the
    // device preset entry for an amp of the connected device, or an empty
    // object while that device is not connected.
    virtual Json::Value getAmpData();
    // The ids of the current chain's active blocks joined by ",", a cabinet
    // with its cabinet value: "mivo.cab2(0.500000),mivo.preamp".
    virtual std::string getActiveBlocks();

    // ---- device slots ----
    virtual bool saveDeviceAmp(DeviceContext& context, const std::string& name, int model, int type,
                               const std::string& iconBase64);
    virtual bool saveDeviceAmpWithId(DeviceContext& context, const std::string& ampId, int model, int type);

    // ---- device preset backups (warehouse of the device model) ----
    // User backups of a connected device's preset list.
    bool backupRemotePresets(const DeviceContext& context, const std::string& name) const;
    Json::Value getAllBackupPresets(const DeviceContext& context) const;
    // Fills the context's preset list from the backup; false, with the list
    // untouched, unless every slot of the backup reads whole.
    bool restoreBackupPresets(DeviceContext& context, const std::string& backupId);
    bool deleteBackupPresets(const DeviceContext& context, const std::string& backupId) const;
    // Backups made for a device's preset migration, found again by the
    // device's serial number and the entry's session id ("sid").
    // The new list entry; null when nothing was written. Throws
    // std::runtime_error when no free session id is found.
    Json::Value backupMigrationPresets(const std::vector<Json::Value>& presets, const std::string& name,
                                       const std::string& model, const std::string& serialNumber) const;
    // slotCount {"data", "meta", "template"} in slot order; empty unless all read.
    std::vector<Json::Value> loadMigrationBackupPreset(const std::string& model, const std::string& serialNumber,
                                                       unsigned slotCount, unsigned sid) const;
    // Whether the list has that backup, whether its files read or not.
    bool hasMigrationBackupPreset(const std::string& model, const std::string& serialNumber, unsigned sid) const;
    bool deleteMigrationBackupPresets(const std::string& model, const std::string& backupId) const;
    bool deletePerDeviceMigrationBackupPresets(const std::string& model, const std::string& serialNumber) const;

    // ---- not virtual ----
    // The current document becomes the library amp it was just saved as
    // (same chain and panel): its id, name, category and icon.
    void openSavedAmp(const std::string& ampId, const std::string& name, const std::string& iconBase64);
    bool migrateAmp1Presets();
    // One amp a pack import filed: its id in the library, its name, and
    // whether it got a new id because the library had its id already.
    struct ImportedAmp
    {
        std::string id;
        std::string name;
        bool newId = false;
    };
    // One amp a pack import did not file: its name (cut for a message) and
    // why, as the player reads it.
    struct RefusedAmp
    {
        std::string name;
        std::string reason;
    };
    // The points the filing of a pack's amps passes: an amp's files are all
    // written (under a name no list shows); the list naming a batch of them
    // is on disk; one of them took its own name.
    enum class PackFilingPoint
    {
        filed,
        listed,
        placed
    };
    // One run of a pack import: what it filed and refused so far, how far
    // it read, and the caller's hooks. The hooks are called on the importing
    // thread; onStep and stopRequested without the library lock.
    struct PackImport
    {
        // After each amp of the pack, filed or refused.
        std::function<void(const PackImport&)> onStep;
        // Before each amp; true ends the import there, keeping what was filed.
        std::function<bool()> stopRequested;
        // At each point of the filing (tests stop there as a kill would).
        std::function<void(PackFilingPoint)> reached;
        // How long filed amps wait to be listed together: the list file is
        // written once per batch, not once per amp.
        std::chrono::milliseconds listEvery{2000};
        // The amps listed so far.
        std::vector<ImportedAmp> imported;
        std::vector<RefusedAmp> refused;
        // Where every refused amp is named with its reason, once any was.
        std::string refusedListPath;
        std::uint64_t bytesRead = 0;
        std::uint64_t bytesTotal = 0;
        bool stopped = false;
    };
    // Files every amp of a pack file that passes the record check
    // (AmpPackRecord.h) into the "custom" category, each under an id of its
    // own; true when the whole file was read. Whole or nothing: an amp takes
    // its folder's own name only once a list on disk names it, so a kill
    // leaves each amp either listed or not on disk (the next start settles
    // the rest), and a record of how far the import got (PackImportRecord.h).
    // The library lock is taken for moments (never while files are written),
    // so other callers go on meanwhile.
    bool importPack(const std::string& path, PackImport& run);
    // How far an import got that did not end (a kill, a crash, a quit), as
    // its record says, once: {"file", "imported", "refused", "percent",
    // "state"}; null when there is none. Null while an import runs.
    Json::Value takeStoppedImport();
    // The same without hooks; the amps filed are added to `imported` when it
    // is given.
    bool importPack(std::string path, std::vector<ImportedAmp>* imported = nullptr);
    bool hasAmpMatchData(std::string ampId);
    // True when the hardware-synchronisation hint is to be shown now; it is
    // then marked as shown.
    bool isFirstTimeShowHWSync();

    static Json::Value getAmpsIf(AmpsFilterProc& filter);
    // The untagged amps of the factory folder and the untagged amps the
    // application ships in its other category folders (the default amp).
    static Json::Value getFactoryDefaultAmps();
    // True when the application ships an amp of that id: "Save" never
    // writes over it.
    static bool isFactoryAmp(const std::string& ampId);
    static Json::Value getCustomAmps();
    static Json::Value getDownloadAmps();

    // ---- kept block data (for reverting one block's edits) ----
    bool keepBlockData(std::string blockId);
    bool findMapBLocks(std::string blockId);
    bool revertBlockData(std::string blockId);
    bool revertOneBlockData(std::string blockId);

private:
    using LibraryGuard = std::lock_guard<std::recursive_mutex>;

    // The current amp document; throws std::logic_error before setAppModel.
    Amp2Model& currentAmp() const;
    // Points a document's four path callables at this manager.
    void bindPathCallables(Amp2Model& amp);
    // The pack folder of a listed amp; "" when the list has no folder for it.
    std::string ampFolder(const std::string& ampId);
    bool copyAmpGuarded(const std::string& ampId, const std::string& category, int position,
                        std::string* newAmpId);
    // An id the library has in use: listed, recorded, a folder of any
    // category, or a factory amp's.
    bool ampIdIsTaken(const std::string& ampId);
    // Amps a pack import filed and has not listed yet.
    struct PackBatch
    {
        std::vector<ImportedAmp> amps;
        std::chrono::steady_clock::time_point since;
    };
    // Writes one checked pack record into "custom" under a name no list
    // shows; the lock is held to choose the id. False, with the reason, when
    // it could not be written; `noLibrary` when the library has no "custom"
    // category.
    bool filePackAmp(const Json::Value& record, PackBatch& batch, std::string& failure, bool& noLibrary);
    // Lists the batch (the list file written, then the import's record),
    // then gives each amp its folder's own name; the lock is held throughout.
    void listPackBatch(PackBatch& batch, PackImport& run, const std::string& packPath);
    // Whether an amp of the batch has the id.
    static bool batchHolds(const PackBatch& batch, const std::string& ampId);

    mutable std::recursive_mutex _libraryLock;
    AppModel* _appModel = nullptr;
    PresetList _presetList{_libraryLock};
    std::map<std::string, Json::Value> _mapBlocks;
    // The record of an import that did not end, read before a new import
    // writes its own; null once taken.
    Json::Value _stoppedImport;
    std::atomic<bool> _importRunning{false};
};
