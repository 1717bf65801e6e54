/*
 * Keeps the ordered block models of an amplifier, and mirrors edits of that list into an engine
 * chain through collection events. A JSON read empties the list, migrates the document, reads the
 * noise gate and then the blocks, whose insertions reach the engine through the same events as a
 * manual edit. If a step throws, the chain serialized beforehand is read back. The migration, the
 * resource path and the knob library are shared by all chain models, while the bound chain belongs
 * to one model.
 */
#include "VlmModel/SigPathModel.h"

#include "VlmModel/BlockModel.h"
#include "VlmModel/KnobStopAtLibrary.h"
#include "VlmModel/NoiseGateModel.h"
#include "VlmModel/VlmCollection.h"

#include "Engine/ISigPath.h"
#include "Log/VlmLog.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
// Stands in for the engine chain until a model is bound: holds nothing.
class NullSigPath : public vlm::mivo::ISigPath
{
public:
    int blockCount() override { return 0; }
    vlm::mivo::IBlock* getBlock(int) override { return nullptr; }
    void addBlock(vlm::mivo::IBlock*, int) override {}
    void removeBlock(int) override {}
    void exchangeBlock(int, int) override {}
};

// One shared instance serves each unbound model, so after init the event handlers can use m_core
// without a null check. Its address also tells the destructor that there is no real chain to clean
// up.
NullSigPath& standbySigPath()
{
    static NullSigPath standby;
    return standby;
}

SigPathModel::Migration& installedMigration()
{
    static SigPathModel::Migration migration;
    return migration;
}

std::string& bundleResourcePath()
{
    static std::string path;
    return path;
}

// One library for every chain model, built on first use for the bundle's
// configuration folder.
std::unique_ptr<KnobStopAtLibrary>& knobLibrary()
{
    static std::unique_ptr<KnobStopAtLibrary> library;
    return library;
}

// Makes the block model of one chain element; an element that names no
// known effect fails the whole read.
class BlockFactory : public VlmCollection::ItemFactory
{
public:
    explicit BlockFactory(bool withEngine) : withEngine(withEngine) {}

    VlmModel* operator()(const Json::Value& element) override
    {
        if (!element.isObject() || !element["id"].isString())
            throw std::runtime_error("invalid block in json");
        // A null from this call would make the collection skip the element; on the engine path
        // below it fails the read.
        if (!withEngine)
            return BlockModel::createDocumentBlockWithId(element["id"].asString());
        BlockModel* block = BlockModel::createBlockWithId(element["id"].asString());
        // Throws instead of returning null, because the collection passes over null models without
        // an error and the chain would come back shorter than the document.
        if (!block)
            throw std::runtime_error("invalid block in json");
        return block;
    }

private:
    bool withEngine;
};

// Keeps the factory set for exactly one collection read, also when it throws.
class ScopedItemFactory
{
public:
    ScopedItemFactory(VlmCollection& collection, VlmCollection::ItemFactory& factory) : m_collection(collection)
    {
        m_collection.setItemFactory(&factory);
    }
    // The factory is a local of the reading method, so a pointer left behind after an exception
    // would dangle.
    ~ScopedItemFactory() { m_collection.setItemFactory(nullptr); }
    ScopedItemFactory(const ScopedItemFactory&) = delete;
    ScopedItemFactory& operator=(const ScopedItemFactory&) = delete;

private:
    VlmCollection& m_collection;
};

// Gives null for an empty item, a variant that holds no model, and a model of another class, so
// callers must test the result.
BlockModel* blockOfItem(const std::shared_ptr<VlmVariant>& item)
{
    if (!item || item->type() != VlmVariant::Model)
        return nullptr;
    return dynamic_cast<BlockModel*>(static_cast<VlmModel*>(*item));
}

// Position of an engine block in the engine chain; -1 when it is not there.
int positionInChain(vlm::mivo::ISigPath& chain, const vlm::mivo::IBlock* block, int likelyIndex)
{
    const int count = chain.blockCount();
    // The collection and the chain usually line up, so the expected place is tried first. If the
    // chain was bound late, a block expected at 2 may sit at 0, and the scan below finds it there.
    // Passing -1 goes straight to the scan.
    if (likelyIndex >= 0 && likelyIndex < count && chain.getBlock(likelyIndex) == block)
        return likelyIndex;
    for (int i = 0; i < count; ++i)
        if (chain.getBlock(i) == block)
            return i;
    return -1;
}
} // namespace

void SigPathModel::setMigration(Migration migration)
{
    installedMigration() = std::move(migration);
}

void SigPathModel::setBundleResourcePath(const std::string& path)
{
    bundleResourcePath() = path;
    // Drops the library built for the old folder; the next GetParamStopAt builds one for the new
    // path.
    knobLibrary().reset();
}

VlmDictionary SigPathModel::defaults()
{
    return {
        {"blocks", __VlmValue__<VlmCollection>()},
        {"noisegate", __VlmValue__<NoiseGateModel>()},
    };
}

SigPathModel::~SigPathModel()
{
    VlmCollection* collection = blocks();
    if (!collection)
        return;
    // The listeners carry this object as a raw pointer, so an event fired after its destruction
    // would call into freed memory.
    collection->offAllFrom(this);
    // The block models delete their engine blocks with the document: take
    // them out of the engine chain first, so it never runs a deleted block.
    if (m_core && m_core != &standbySigPath())
        for (const auto& item : collection->toArray())
            if (BlockModel* block = blockOfItem(item))
            {
                // No likely index is given, since each removal shifts the rest: with A, B, C in
                // the chain, taking out A moves B to 0.
                const int at = positionInChain(*m_core, block->core(), -1);
                if (at >= 0)
                    m_core->removeBlock(at);
            }
}

std::string SigPathModel::description() const
{
    return "SigPathModel";
}

void SigPathModel::init()
{
    // The base init has to come first, because the collection fetched below must already exist
    // when the listeners are attached.
    VlmModel::init();
    m_core = &standbySigPath();
    VlmCollection* collection = blocks();
    // Only these three events are mirrored. A reset of the collection, or a change made through
    // toArray, does not reach the engine chain.
    collection->on("add", this, [](const std::string&, void* observer, const VlmDictionary& payload, void*) {
        static_cast<SigPathModel*>(observer)->onBlockAdded(payload);
    });
    collection->on("remove", this, [](const std::string&, void* observer, const VlmDictionary& payload, void*) {
        static_cast<SigPathModel*>(observer)->onBlockRemoved(payload);
    });
    collection->on("exchange", this, [](const std::string&, void* observer, const VlmDictionary& payload, void*) {
        static_cast<SigPathModel*>(observer)->onBlocksExchanged(payload);
    });
}

void SigPathModel::setCore(vlm::mivo::ISigPath* sigPath)
{
    m_core = sigPath ? sigPath : &standbySigPath();
}

// ---- mirroring the collection into the engine chain ----

void SigPathModel::onBlockAdded(const VlmDictionary& payload)
{
    // Blocks read for documents only have no engine block, so without this return each one would
    // be logged as an error.
    if (m_documentsOnly)
        return;
    BlockModel* block = blockOfItem(VlmDictionaryGet(payload, "item"));
    if (!block || !block->core())
    {
        VLM_LOG(kVlmLogError, "SigPathModel: an added item has no engine block");
        return;
    }
    // A chain bound after blocks had joined the collection can be shorter than it. With three
    // blocks in the collection and an empty chain, a block added at 3 goes in at min(3, 0) = 0.
    const int index = std::min(dict_value<int>(payload, "index"), m_core->blockCount());
    m_core->addBlock(block->core(), index);
    VLM_LOG(kVlmLogLog, "on block %s added", block->getStr("id").c_str());
}

void SigPathModel::onBlockRemoved(const VlmDictionary& payload)
{
    // Found by identity: the removed model deletes its engine block, which
    // must not stay in the chain even if the chain was bound after it joined.
    BlockModel* block = blockOfItem(VlmDictionaryGet(payload, "item"));
    if (!block || !block->core())
        return;
    const int at = positionInChain(*m_core, block->core(), dict_value<int>(payload, "index"));
    if (at >= 0)
        m_core->removeBlock(at);
}

void SigPathModel::onBlocksExchanged(const VlmDictionary& payload)
{
    const int index1 = dict_value<int>(payload, "index1");
    const int index2 = dict_value<int>(payload, "index2");
    const int count = m_core->blockCount();
    // Works by position, unlike removal, and so relies on both lists having the same order. The
    // collection has already refused negative indices; a position the chain lacks leaves the chain
    // as it is.
    if (index1 < count && index2 < count)
        m_core->exchangeBlock(index1, index2);
}

// ---- access ----

VlmCollection* SigPathModel::blocks() const
{
    const auto value = VlmModel::get("blocks");
    return value && value->type() == VlmVariant::Model ? dynamic_cast<VlmCollection*>(static_cast<VlmModel*>(*value))
                                                       : nullptr;
}

VlmModel* SigPathModel::noisegate()
{
    const auto value = VlmModel::get("noisegate");
    return value && value->type() == VlmVariant::Model ? static_cast<VlmModel*>(*value) : nullptr;
}

const VlmModel* SigPathModel::noisegate() const
{
    const auto value = VlmModel::get("noisegate");
    return value && value->type() == VlmVariant::Model ? static_cast<VlmModel*>(*value) : nullptr;
}

int SigPathModel::blockCount() const
{
    return blocks()->length();
}

BlockModel* SigPathModel::nthBlock(int index) const
{
    // Checked here so that a caller probing past the end gets null without the error that the
    // collection's at() would log.
    if (index < 0 || index >= blockCount())
        return nullptr;
    return blockOfItem(blocks()->toArray()[static_cast<std::size_t>(index)]);
}

BlockModel* SigPathModel::block(const std::string& id) const
{
    for (const auto& item : blocks()->toArray())
        if (BlockModel* block = blockOfItem(item); block && block->getStr("id") == id)
            return block;
    return nullptr;
}

void SigPathModel::exchangeBlocks(int index1, int index2)
{
    blocks()->exchange(index1, index2);
}

namespace
{
// Searches in chain order for the text anywhere in the id, with case counting: "my-preamp-1"
// matches "preamp", "Preamp" does not.
BlockModel* firstBlockWhoseIdContains(const VlmCollection& collection, const char* text)
{
    for (const auto& item : collection.toArray())
        if (BlockModel* block = blockOfItem(item); block && block->getStr("id").find(text) != std::string::npos)
            return block;
    return nullptr;
}
} // namespace

BlockModel* SigPathModel::getFirstPreampBlock() const
{
    return firstBlockWhoseIdContains(*blocks(), "preamp");
}

BlockModel* SigPathModel::getFirstPowerampBlock() const
{
    return firstBlockWhoseIdContains(*blocks(), "poweramp");
}

std::vector<float> SigPathModel::GetParamStopAt(const std::string& blockId, int paramIndex)
{
    auto& library = knobLibrary();
    if (!library)
    {
        const std::string& bundle = bundleResourcePath();
        // With the path "/res" the library reads "/res/HTML/Config". An unset path is passed on as
        // empty, as appending to it would point at "/HTML/Config" in the root of the file system.
        library = std::make_unique<KnobStopAtLibrary>(bundle.empty() ? std::string() : bundle + "/HTML/Config");
    }
    return library->stopAt(blockId, paramIndex);
}

// ---- JSON ----

Json::Value SigPathModel::serializeToJson() const
{
    Json::Value json = serializeJsonProperties({"blocks"});
    const VlmModel* gate = noisegate();
    json["noisegate"] = gate ? gate->serializeToJson() : Json::Value();
    VLM_LOG(kVlmLogLog, "noisegate = %s", json["noisegate"].toStyledString().c_str());
    return json;
}

bool SigPathModel::deserializeJson(const Json::Value& json)
{
    return deserializeJson(json, CURRENT_DOCUMENT_VERSION);
}

bool SigPathModel::deserializeJson(const Json::Value& json, const std::string& documentVersion)
{
    // Runs before anything is changed, which is why this error can promise an untouched model. A
    // missing "blocks" and an explicit null are treated alike.
    if (!json.isObject() || json["blocks"].isNull())
        throw SigPathFormatError("no blocks in json");
    // Must be taken before readChain, whose first step empties the collection. A restore builds
    // new models from this JSON, so even after a failed read the collection holds other BlockModel
    // objects than before.
    const Json::Value previous = serializeToJson();
    try
    {
        readChain(json, documentVersion, true);
        return true;
    }
    catch (const std::exception& error)
    {
        VLM_LOG(kVlmLogError, "Error, SigPathModel::deserializeJson thrown excpetion, what = %s", error.what());
    }
    // Our own output of a moment ago: current format, no migration.
    try
    {
        readChain(previous, CURRENT_DOCUMENT_VERSION, false);
    }
    catch (const std::exception& error)
    {
        VLM_LOG(kVlmLogError, "SigPathModel: restoring the previous chain failed, what = %s", error.what());
    }
    return false;
}

void SigPathModel::readChain(const Json::Value& json, const std::string& documentVersion, bool migrate)
{
    // The mutex is not recursive: a listener called during the read must not start another read of
    // this model. A failed read and its restore take the lock separately.
    std::lock_guard<std::mutex> lock(m_chainLock);
    VlmCollection* collection = blocks();
    // Each removal takes the block out of the engine chain too; the model and
    // its engine block go once the last holder lets go.
    while (collection->length() > 0)
        collection->removeAt(0);

    // The migration works on a whole amp document, so the chain is wrapped under "sigPath" and
    // taken out again afterwards. Without a migration the wrapped chain passes through unchanged.
    Json::Value document(Json::objectValue);
    document["sigPath"] = json;
    if (migrate && installedMigration())
    {
        Json::Value migrated = installedMigration()(documentVersion, document);
        if (!migrated.isNull())
            document = std::move(migrated);
    }
    const Json::Value& chain = document["sigPath"];
    if (!chain.isObject())
        throw std::runtime_error("the migrated document holds no chain");

    auto* gate = dynamic_cast<NoiseGateModel*>(noisegate());
    if (gate)
    {
        const Json::Value& gateJson = chain["noisegate"];
        // A missing gate, null and {} all count as empty. They reset the gate to its defaults, so
        // the settings of the previous chain do not carry over into the new one.
        if (gateJson.empty())
            gate->set_default();
        else if (!gate->deserializeJson(gateJson))
            throw std::runtime_error("invalid noisegate in json");
    }

    BlockFactory factory(!m_documentsOnly);
    {
        ScopedItemFactory scoped(*collection, factory);
        // The collection appends, which is why it was emptied above, and each block it adds fires
        // "add" and so enters the engine chain. On false the blocks read so far are already in
        // both; the throw makes deserializeJson replace them with the previous chain.
        if (!collection->deserializeJson(chain["blocks"]))
            throw std::runtime_error("invalid block in json");
    }

    set("selBlock", nullptr, nullptr);
    // The first selected block wins if several are marked. With none marked, "selBlock" stays
    // cleared and keeps no id from the old chain.
    for (const auto& item : collection->toArray())
        if (BlockModel* block = blockOfItem(item); block && block->isSelected())
        {
            set("selBlock", block->get("id"), nullptr);
            break;
        }
    // Fires only after a complete read, which includes a successful restore, and while the chain
    // lock is still held.
    trigger("didDeserializeJson", {}, nullptr);
}
