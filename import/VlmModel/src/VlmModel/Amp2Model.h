#pragma once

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

    std::function<std::string(const std::string& ampId)> categoryPathOfAmp;
    std::function<std::string(const std::string& category)> categoryPathOfCategory;
    std::function<void(const std::string& ampId, const std::string& categoryFolder)> recordAmpCategoryPath;
    std::function<void(const std::string& category, const std::string& categoryFolder)> recordCategoryPath;
    // The category whose list holds the amp while its folder is there; empty
    // when the library does not list it.
    std::function<std::string(const std::string& ampId)> listingCategoryOfAmp;
    // Called before the document opens an amp in place of the open one (a
    // library, factory or device amp, a snapshot, the restored state), so
    // that what belongs to the open amp (a tone-matching run) ends first.
    // One observer; empty for none.
    std::function<void()> beforeAnotherAmpOpens;

    VlmDictionary defaults() override;
    ~Amp2Model() override;
    std::string description() const override;
    void init() override;
    // Reads the chain, then refreshes panel, template and version from the
    // pack folder of the current "ampId" (each failure logged; true). Throws
    // SigPathFormatError for a document without a chain.
    bool deserializeJson(const Json::Value& json) override;
    // {"sigPath": ...}: exactly the content of data.json.
    Json::Value serializeToJson() const override;

    std::string getAmpId() const;
    // The open amp's record, held as the four properties; set whole.
    OpenAmp openAmp() const;
    void setOpenAmp(const OpenAmp& record);
    // Puts back a record a snapshot or the saved state kept: listed only
    // while the library still lists that amp, and then under the category
    // and name the library has for it now; otherwise an amp to keep with
    // "Save as", under its own name ("Untitled" when it has none).
    void restoreOpenAmp(const OpenAmp& saved);
    SigPathModel* sigPath() const;
    PanelModel* panel() const;

    static bool isAmpVersionSupported(std::string version);
    bool isTaggedWith(std::string tagFileName) const;
    bool isCustom() const;
    bool isDownloaded() const;

    // Loads. The pack loads throw Amp2ModelExceptionType for unreadable JSON.
    Amp2Model* loadWithId(std::string ampId);
    Amp2Model* loadWithPack(std::string folder);
    Amp2Model* loadBundleWithId(std::string ampId);
    bool loadDevicePreset(const Json::Value& entry);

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
    void announceOpening() const;

    bool chainRead = true;
};

// Standard base64 (RFC 4648 alphabet, "=" fill, no line breaks).
std::string amp2_base64_encode(const unsigned char* data, unsigned int length);
