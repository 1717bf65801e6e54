#pragma once

#include "VlmModel/AmpTrial.h"
#include "VlmModel/OpenAmp.h"
#include "VlmModel/VlmModel.h"

#include <exception>
#include <functional>
#include <string>

class DeviceContext;
class PanelModel;
class SigPathModel;

// Thrown by the amp document when a pack folder's data.json or meta.json is
// no JSON; reason 2 is "invalid file format".
class Amp2ModelExceptionType : public std::exception
{
public:
    static constexpr int kInvalidFileFormat = 2;
    explicit Amp2ModelExceptionType(int reason) : reason(reason) {}
    int reason;
};

// The amp document: the amplifier in use, its signal chain ("sigPath") and
// its face ("controlPanel"), and the reading and writing of amp pack folders
// ({amp library}/{category folder}/{amp id}) and device preset entries.
// Loads replace the content in place, so listeners stay attached. The
// category index is reached only through the five callables, which the amp
// library service installs before any load or save.
class Amp2Model : public VlmModel
{
public:
    inline static const std::string kDefaultAmpId = "5FD68088-39A3-4A76-A422-F3EA6D8ED68A";
    inline static const std::string kDefaultAmpName = "'76 RC-120";
    inline static const std::string kCustomTag = "com.velmora.mivoamp.user";
    inline static const std::string kDownloadTag = "com.velmora.mivoamp.download";
    inline static const std::string kWrittenVersion = "2.0";
    // The category the record of a loaded amp no category lists names.
    static constexpr const char* kUnlistedCategory = "custom";

    std::function<std::string(const std::string& ampId)> categoryPathOfAmp;
    std::function<std::string(const std::string& category)> categoryPathOfCategory;
    std::function<void(const std::string& ampId, const std::string& categoryFolder)> recordAmpCategoryPath;
    std::function<void(const std::string& category, const std::string& categoryFolder)> recordCategoryPath;
    // The category whose list holds the amp while its folder is there; empty
    // when the library does not list it.
    std::function<std::string(const std::string& ampId)> listingCategoryOfAmp;

    VlmDictionary defaults() override;
    ~Amp2Model() override;
    std::string description() const override;
    void init() override;
    // Reads the chain, then refreshes panel, template and version from the
    // pack folder of the current "ampId" (each failure logged; true); with
    // that folder gone, the face and icon stay. Throws SigPathFormatError for
    // a document without a chain. The record stays.
    bool deserializeJson(const Json::Value& json) override;
    // The same for the pack folder of `ampId`; false when the chain could not
    // be read (the chain model then keeps its previous chain).
    bool readChainAndFace(const Json::Value& json, const std::string& ampId);
    // {"sigPath": ...}: exactly the content of data.json.
    Json::Value serializeToJson() const override;

    std::string getAmpId() const;
    // The open amp's record, held as the four properties.
    OpenAmp openAmp() const;
    // The one way another amp becomes the open one: every load (library,
    // factory bundle, device, snapshot, the state at start) and a new amp
    // made by "Save as" end here. `apply` reads the amp's chain, face and
    // icon into the document; when it answers false or throws, nothing has
    // changed: the record, the chain and any open trial stay as they were.
    // Once it has read the amp whole, an open trial ends (nothing put back),
    // listeners hear "willOpenAmp", the record is set whole to `record` and
    // "didOpenAmp" is heard. Both events carry the new "ampId".
    bool replaceOpenAmp(const OpenAmp& record, const std::function<bool()>& apply);
    // Changes the record of the amp that stays open (renamed, moved,
    // deleted while open): no other amp is opened.
    void setOpenAmp(const OpenAmp& record);
    // The record a snapshot or the saved state kept, as it is put back:
    // listed only while the library still lists that amp, and then under the
    // category and name the library has for it now; otherwise an amp to keep
    // with "Save as", under its own name ("Untitled" when it has none).
    OpenAmp restoredRecord(const OpenAmp& saved) const;
    // Sets that record on the amp that stays open.
    void restoreOpenAmp(const OpenAmp& saved);
    // The last library amp that was open (not a device's amp): where the way
    // back from a device's amp leads. It follows a move of that amp.
    const OpenAmp& lastLibraryAmp() const { return libraryAmp; }
    void followMovedAmp(const std::string& ampId, const std::string& newId, const std::string& category);
    // The player's amp renamed during a trial: the name it comes back with
    // (also after a run's factory source took its place), and the way back
    // from a device's amp.
    void followRenamedAmp(const std::string& ampId, const std::string& name);
    SigPathModel* sigPath() const;
    PanelModel* panel() const;

    static bool isAmpVersionSupported(std::string version);
    bool isTaggedWith(std::string tagFileName) const;
    bool isCustom() const;
    bool isDownloaded() const;

    // Loads: the amp is read whole before anything changes, then opened
    // through replaceOpenAmp. The pack loads throw Amp2ModelExceptionType
    // when data.json, meta.json or template.json is unreadable or the chain
    // cannot be read; the open amp then stays as it was. A pack without
    // icon.png loads with no icon, as a new amp saved without one.
    // `ampId` names the amp; empty: the id its meta.json gives.
    Amp2Model* loadWithId(std::string ampId);
    Amp2Model* loadWithPack(std::string folder, const std::string& ampId = {});
    Amp2Model* loadBundleWithId(std::string ampId);
    // A device's amp (is_remote, its slot's model and type), never listed.
    bool loadDevicePreset(const Json::Value& entry, int model = 0, int type = 0);

    bool checkAmpData(std::string folder, std::string ampId);
    bool setPanelModel(std::string folder, std::string ampId);
    bool setTemplateData(std::string folder);
    static std::string iconOfAmpWithPack(std::string folder);
    std::string iconOfAmpWithId(std::string ampId) const;

    // Saves. A save whose pack folder cannot be named (an unknown category, an
    // id that is no UUID) writes nothing and answers "" or false.
    std::string saveAs(const std::string& name, const std::string& category, bool newAmp,
                       const std::string& tagFileName, const std::string& iconBase64);
    std::string saveAs(std::string name, std::string category, std::string iconBase64);
    bool save(const std::string& name, const std::string& category, const std::string& iconBase64);
    bool save(const std::string& iconBase64);
    bool saveMeta(std::string name, std::string category, std::string ampId);
    bool saveName(const std::string& name);
    std::string saveWithData(Json::Value data, Json::Value meta, Json::Value templ, std::string backgroundUrl,
                             std::string tagFileName, std::string iconBase64, std::string backgroundBase64,
                             std::string category);
    bool saveDevice(DeviceContext& context, const std::string& name, int model, int type,
                    const std::string& iconBase64);
    bool saveDeviceWithId(DeviceContext& context, const std::string& ampId, int model, int type, Json::Value data,
                          Json::Value templ, Json::Value meta);
    void remove();

    // ---- the trial: a preview or a tone-matching run ----
    AmpTrialKind trialKind() const { return trial.kind; }
    // Opens a trial of `kind`, keeping the player's amp as it is now;
    // `ended` runs once when it ends, however it ends. One of the same kind
    // already open stays, with what it kept (true); the other kind open
    // refuses it (false, nothing changed).
    bool beginTrial(AmpTrialKind kind, std::function<void()> ended);
    // See AmpTrial: whether the chain is the player's, and the trial's own block.
    bool trialChainIsPlayers() const { return trial.chainIsPlayers; }
    void setTrialChainIsPlayers(bool players) { trial.chainIsPlayers = players; }
    void setTrialOwnBlock(const std::string& blockId) { trial.ownBlock = blockId; }
    // The player's amp as the trial keeps it; null outside a trial.
    const PlayersAmp* keptPlayersAmp() const { return trial.kind == AmpTrialKind::none ? nullptr : &trial.kept; }
    // Puts the kept amp back into the document; the trial stays open. False
    // (logged) when its chain could not be read.
    bool returnToPlayersAmp();
    // Ends the trial; with `putBack`, the player's amp as kept comes back first.
    void endTrial(bool putBack);
    // The trial's own work opens another amp (a run's source amp) without
    // ending the trial.
    void keepTrialThrough(const std::function<void()>& work);
    // What every store writes: the open amp, or during a trial the player's
    // amp (the kept one while the chain stands in for it, else the open one
    // with the trial's own block as the player had it).
    PlayersAmp playersAmp() const;
    // Reads `amp`'s chain, face, icon and device slot into the document (not
    // its record); false when the chain could not be read.
    bool readPlayersAmp(const PlayersAmp& amp);
    // The icon (base64) a save writes: the one given (the page's), except
    // while a trial's chain stands in for the player's amp: the page then
    // gives the stand-in's (a run's factory source), so the player's own.
    std::string iconToStore(const std::string& givenBase64) const;
    // The face with the icon ("iconImage") as a quick snapshot and the saved
    // state keep them, so that they come back even once the amp's folder is
    // gone; readKeptFace puts such a face on the panel (false: none kept).
    static Json::Value keptFace(const PlayersAmp& amp);
    bool readKeptFace(const Json::Value& face);

    // False when the last deserializeJson could not read the chain (the chain
    // model then keeps its previous chain).
    bool lastChainReadSucceeded() const { return chainRead; }

    // Host automation: parameter i is element i of "controlPanel/elements".
    int numberOfParameters() const;
    float getParameterAtIndex(int index) const;
    std::string getParameterTextAtIndex(int index) const;
    void setParameterAtIndex(int index, float value);
    int indexOfParameter(std::string blockId, int paramIndex) const;

private:
    std::string categoryOf(const std::string& ampId) const;
    // The pack folder a write may use; "" (logged) when the category folder
    // is empty, the id is no UUID or the path leaves the amp library.
    std::string writableAmpFolder(const std::string& categoryFolder, const std::string& ampId) const;
    void firePanelChanged();
    // The four properties of the record.
    void writeRecord(const OpenAmp& record);
    // A trial's chain stands in for the player's amp (a previewed chain, a
    // run's factory source): what is stored is the kept amp.
    bool trialStandsIn() const { return trial.kind != AmpTrialKind::none && !trial.chainIsPlayers; }
    // The icon saved for the player's amp: on the panel, or kept by a trial
    // that stands in for it.
    void setPlayersIcon(const std::string& iconUrl);

    bool chainRead = true;
    OpenAmp libraryAmp;
    AmpTrial trial;
    bool keepingTrial = false;
};

// Standard base64 (RFC 4648 alphabet, "=" fill, no line breaks).
std::string amp2_base64_encode(const unsigned char* data, unsigned int length);
