#pragma once

#include "VlmModel/VlmModel.h"

#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

class BlockModel;
class VlmCollection;

namespace vlm::mivo
{
class ISigPath;
}

// Raised by SigPathModel::deserializeJson for a document that is not a chain
// at all (no "blocks"); the model is left untouched.
class SigPathFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The document side of the engine's signal path: the ordered block models of
// the player's amplifier ("blocks", a collection of BlockModel) and the fixed
// noise gate ("noisegate"). Once bound to the engine chain it mirrors every
// insertion, removal and swap of its collection into it, so editing the
// document edits what sounds. Blocks reach the engine only through the
// collection (add, removeAt, exchange).
class SigPathModel : public VlmModel
{
public:
    // The format version this program writes; a chain read with this version
    // needs no migration.
    static constexpr const char* CURRENT_DOCUMENT_VERSION = "2.0";

    // Brings a stored amp document ({"sigPath": chain}) of the given format
    // version up to date: the changed document, or null when nothing needed
    // changing. May throw a std::exception for a malformed document.
    using Migration = std::function<Json::Value(const std::string& documentVersion, const Json::Value& document)>;
    // Installs the migration every chain read runs (once per read); none at
    // start, which reads documents as they are.
    static void setMigration(Migration migration);

    SigPathModel() = default;
    SigPathModel(const SigPathModel&) = delete;
    SigPathModel& operator=(const SigPathModel&) = delete;

    VlmDictionary defaults() override;
    ~SigPathModel() override;
    std::string description() const override;
    // Base init, the stand-by chain, and the listeners that mirror the
    // collection into the bound chain.
    void init() override;

    // From now on chains are read into blocks without engine blocks: the same
    // reader, for a document that is checked and never played (a pack's amp
    // before it is filed). Any block id is taken.
    void readDocumentsOnly() { m_documentsOnly = true; }

    // Binds the engine chain (null: the stand-by chain). Blocks already in the
    // collection are not pushed into it. The bound chain must outlive the
    // binding: a model takes its blocks out of it when it goes.
    void setCore(vlm::mivo::ISigPath* sigPath);
    vlm::mivo::ISigPath* core() const { return m_core; }

    VlmCollection* blocks() const;
    VlmModel* noisegate();
    const VlmModel* noisegate() const;
    int blockCount() const;
    // The first block whose "id" is exactly the text; null when none.
    BlockModel* block(const std::string& id) const;
    BlockModel* nthBlock(int index) const;
    void exchangeBlocks(int index1, int index2);
    BlockModel* getFirstPreampBlock() const;
    BlockModel* getFirstPowerampBlock() const;

    // Stop-at list of one knob of an amp block, from the knob files of the
    // bundle's "HTML/Config" folder; empty when there is none.
    std::vector<float> GetParamStopAt(const std::string& blockId, int paramIndex);
    // The application's resource folder (the one holding "HTML"); set once at
    // start-up, before the first GetParamStopAt.
    static void setBundleResourcePath(const std::string& path);

    Json::Value serializeToJson() const override;
    // Reads a chain stored in a document of the current format.
    bool deserializeJson(const Json::Value& json) override;
    // Replaces the chain and updates the noise gate from a chain stored in a
    // document of the given format version; the migration runs once, with
    // that version. Throws SigPathFormatError when json has no "blocks" (the
    // model is unchanged). Any other failure (an unknown block id, a value of
    // the wrong kind, a migration failure) is logged, the previous chain is
    // restored and the result is false.
    bool deserializeJson(const Json::Value& json, const std::string& documentVersion);

private:
    // Steps of one read after the format check; throws on failure.
    void readChain(const Json::Value& json, const std::string& documentVersion, bool migrate);
    void onBlockAdded(const VlmDictionary& payload);
    void onBlockRemoved(const VlmDictionary& payload);
    void onBlocksExchanged(const VlmDictionary& payload);

    vlm::mivo::ISigPath* m_core = nullptr;
    bool m_documentsOnly = false;
    std::mutex m_chainLock; // serialises JSON reads
};
