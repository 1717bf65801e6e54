/*
 * Joins a block's stored properties to the engine block that makes the sound. Reads pass through
 * get and writes through _innerSet; both recognise parameter keys with parameterIndexOfKey and
 * turn to the engine block when one is bound. The helpers for parameters, activity and selection
 * are built on properties, so they follow the same path. createBlockWithId builds the document
 * half first, then the engine block, and setCore ties them together.
 */
#include "VlmModel/BlockModel.h"

#include "Engine/IBlock.h"
#include "Log/VlmLog.h"
#include "ProcessorGraph/AudioProcessor.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

// Keyed by BlockNameEnum. createBlockWithId looks up IR_LOADER with at(), which throws if that
// entry is missing.
const std::map<int, std::string> BlockModel::BLOCK_NAME_TABLE = {
    {EQ, "mivo.eq"},
    {PEAVEY_EQ, "mivo.peaveyeq"},
    {PREAMP, "mivo.preamp"},
    {GLASSY_PREAMP, "mivo.glassypreamp"},
    {BLUES_PREAMP, "mivo.bluespreamp"},
    {CRUNCH_PREAMP, "mivo.crunchpreamp"},
    {METAL_PREAMP, "mivo.metalpreamp"},
    {BASS_PREAMP, "mivo.basspreamp"},
    {TONESTACK, "mivo.tonestack"},
    {POWERAMP, "mivo.poweramp"},
    {GLASSY_POWERAMP, "mivo.glassypoweramp"},
    {BLUES_POWERAMP, "mivo.bluespoweramp"},
    {CRUNCH_POWERAMP, "mivo.crunchpoweramp"},
    {METAL_POWERAMP, "mivo.metalpoweramp"},
    {BASS_POWERAMP, "mivo.basspoweramp"},
    {TRANSFORMER, "mivo.transformer"},
    {CAB, "mivo.cab"},
    {CAB2, "mivo.cab2"},
    {IR_LOADER, "mivo.IRLoader"},
    {CAB2_CELESTION, "mivo.cab2celestion"},
    {TONE_MATCHING, "mivo.toneMatching"},
};

std::string BlockModel::engineIdForBlockId(const std::string& id)
{
    // A chain may hold two instances of an EQ ("mivo.eq1", "mivo.eq2",
    // "mivo.peaveyeq1"); both run the EQ's own effect. The plain ids are
    // effects themselves and stay as they are.
    const bool numbered = id.size() >= 2 && id.back() >= '0' && id.back() <= '9';
    // "mivo.peaveyeq2" becomes "mivo.peaveyeq", while "mivo.cab2" ends in a digit but has no "eq"
    // and is kept whole. One digit is removed, and "eq" may stand anywhere in the id, so a new
    // effect id with both traits would be shortened too.
    if (numbered && id.find("eq") != std::string::npos)
        return id.substr(0, id.size() - 1);
    return id;
}

BlockModel* BlockModel::createDocumentBlockWithId(const std::string& id)
{
    // The smart pointer frees the model if init or set throws; release then makes the caller its
    // owner.
    auto model = std::make_unique<BlockModel>();
    model->init();
    model->set("id", __VlmValue__<std::string>(id), nullptr);
    return model.release();
}

BlockModel* BlockModel::createBlockWithId(const std::string& id)
{
    std::unique_ptr<BlockModel> model(createDocumentBlockWithId(id));
    const std::string engineId = engineIdForBlockId(id);
    // Saving an impulse-response block reads these three properties back as text, float and
    // unsigned int, so their types must stay in step with writeIrLoaderParams.
    if (engineId == BLOCK_NAME_TABLE.at(IR_LOADER))
    {
        model->set("wavFileName", __VlmValue__<std::string>(""), nullptr);
        model->set("wavSampleRate", __VlmValue__<float>(0.0f), nullptr);
        model->set("wavBitDepth", __VlmValue__<unsigned int>(0u), nullptr);
    }
    // Blocks are made for 44100 Hz, two channels; the engine re-rates them
    // when they join its chain.
    vlm::audioprocessor::AudioProcessor::SystemParam systemParam{};
    systemParam.sampleRate = 44100;
    systemParam.bufferSize = 0;
    systemParam.channels = 2;
    std::unique_ptr<vlm::mivo::IBlock> block;
    try
    {
        block = vlm::mivo::IBlock::createWithId(engineId, &systemParam);
    }
    catch (const std::invalid_argument& error)
    {
        VLM_LOG(kVlmLogLog, "*** invalid argument of block: %s", error.what());
        // The smart pointer deletes the half-built model here, so the caller has nothing to free.
        // Exceptions of other types pass on to the caller.
        return nullptr;
    }
    model->setCore(block.release());
    return model.release();
}

VlmDictionary BlockModel::defaults()
{
    // No parameter keys are listed, so a block without an engine block has a parameter count of 0
    // until values are set. "selected" is text, not a bool, and isSelected relies on that.
    return {
        {"id", __VlmValue__<std::string>("")},
        {"isActive", __VlmValue__<bool>(false)},
        {"name", __VlmValue__<std::string>("Untitled")},
        {"selected", __VlmValue__<std::string>("false")},
    };
}

BlockModel::~BlockModel()
{
    // Uses the flag kept by setCore because a virtual call to ownCore in a destructor would not
    // reach a subclass's override.
    if (m_ownsCore)
        delete m_core;
}

std::string BlockModel::description() const
{
    const auto id = VlmModel::get("id");
    return id && id->type() == VlmVariant::String ? static_cast<std::string>(*id) : std::string();
}

void BlockModel::init()
{
    VlmModel::init();
}

void BlockModel::setCore(vlm::mivo::IBlock* block)
{
    // Ownership is asked anew at each binding, and the answer also decides whether the previous
    // block is deleted. Binding the same block again must not delete it, hence the pointer
    // comparison. Passing null unbinds, and reads then fall back to stored values.
    m_ownsCore = ownCore();
    if (m_core && m_core != block && m_ownsCore)
        delete m_core;
    m_core = block;
}

bool BlockModel::parameterIndexOfKey(const std::string& key, int& index)
{
    if (key.empty() || key.front() != '#')
        return false;
    // The index isn't range checked: "#-1" gives -1, so callers test it before they use it.
    index = std::atoi(key.c_str() + 1);
    return true;
}

std::string BlockModel::propertyNameForParamIndex(int index)
{
    return "#" + std::to_string(index);
}

std::shared_ptr<VlmVariant> BlockModel::get(const std::string& key) const
{
    int index = 0;
    if (parameterIndexOfKey(key, index))
    {
        if (!m_core)
        {
            // A parameter that was never stored reads as 0, so callers still get a float.
            const auto stored = VlmModel::get(key);
            return stored ? stored : __VlmValue__<float>(0.0f);
        }
        if (index < 0 || index >= m_core->paramCount())
        {
            VLM_LOG(kVlmLogLog, "accessing param index #%d out of bound", index);
            return __VlmValue__<float>(0.0f);
        }
        return __VlmValue__<float>(m_core->paramValue(index));
    }
    // The engine block's own state takes precedence over the stored copy.
    if (key == "isActive" && m_core)
        return __VlmValue__<bool>(m_core->isActive());
    return VlmModel::get(key);
}

void BlockModel::_innerSet(const std::string& key, std::shared_ptr<VlmVariant> oldValue,
                           std::shared_ptr<VlmVariant> newValue, void* sender)
{
    // The base call at the end moves both values away, so everything that looks at newValue has to
    // come before it.
    int index = 0;
    if (m_core && parameterIndexOfKey(key, index))
    {
        // The type is tested before the cast; a value of another type is logged and does not reach
        // the engine block.
        if (index < 0)
            VLM_LOG(kVlmLogLog, "accessing param index #%d out of bound", index);
        else if (!newValue || newValue->type() != VlmVariant::Float)
            VLM_LOG(kVlmLogError, "parameter %s takes a float value", key.c_str());
        else
            m_core->setParam(index, static_cast<float>(*newValue)); // the engine ignores indices past its last
    }
    else if (m_core && key == "isActive")
    {
        // The engine block is switched only on a real change, so activating an active block
        // doesn't call activate again.
        if (!newValue || newValue->type() != VlmVariant::Bool)
            VLM_LOG(kVlmLogError, "isActive takes a bool value");
        else if (static_cast<bool>(*newValue) && !m_core->isActive())
            m_core->activate();
        else if (!static_cast<bool>(*newValue) && m_core->isActive())
            m_core->deactivate();
    }
    // Stored and announced also when the engine state did not change.
    VlmModel::_innerSet(key, std::move(oldValue), std::move(newValue), sender);
}

int BlockModel::storedParamCount() const
{
    // Gaps count: with only "#0" and "#4" stored the result is 5, and the parameters between them
    // read as 0. Negative indices never raise the count.
    int count = 0;
    for (const auto& [key, value] : properties())
    {
        int index = 0;
        if (value && parameterIndexOfKey(key, index) && index >= count)
            count = index + 1;
    }
    return count;
}

int BlockModel::paramCount() const
{
    return m_core ? m_core->paramCount() : storedParamCount();
}

float BlockModel::paramValueForIndex(int index) const
{
    // Goes through get, so a bound engine block supplies the live value and an index outside its
    // range gives 0.
    const auto value = get(propertyNameForParamIndex(index));
    return value ? static_cast<float>(*value) : 0.0f;
}

void BlockModel::setParamValueTo(float value, int index, void* sender)
{
    set(propertyNameForParamIndex(index), __VlmValue__<float>(value), sender);
}

std::string BlockModel::paramValueString(int index) const
{
    // Only the engine block can format a value; without one the text is empty even where a number
    // is stored.
    return m_core ? m_core->paramValueString(index) : std::string();
}

std::pair<float, float> BlockModel::paramRange(int index) const
{
    return m_core ? m_core->paramRange(index) : std::pair<float, float>{0.0f, 1.0f};
}

bool BlockModel::isActive() const
{
    const auto value = get("isActive");
    return value && static_cast<bool>(*value);
}

void BlockModel::activate()
{
    set("isActive", __VlmValue__<bool>(true), nullptr);
}

void BlockModel::deactivate()
{
    set("isActive", __VlmValue__<bool>(false), nullptr);
}

bool BlockModel::isSelected() const
{
    const auto value = get("selected");
    return value && value->type() == VlmVariant::String && static_cast<std::string>(*value) == "true";
}

void BlockModel::select()
{
    set("selected", __VlmValue__<std::string>("true"), nullptr);
}

void BlockModel::unselect()
{
    set("selected", __VlmValue__<std::string>("false"), nullptr);
}

bool BlockModel::realtimeDataOfIndex(int id, void* buffer, int size) const
{
    // The size is in bytes. Callers ask realtimeDataSizeOfIndex first and allocate the buffer from
    // its answer.
    return m_core && m_core->getRealtimeData(id, buffer, size);
}

int BlockModel::realtimeDataSizeOfIndex(int id) const
{
    // Zero without an engine block, which makes the JSON writer produce an empty array and skip
    // the read.
    return m_core ? m_core->realtimeDataSize(id) : 0;
}

bool BlockModel::binaryDataOfIndex(int id, void* buffer, int size) const
{
    return m_core && m_core->getBinaryData(id, buffer, size);
}

bool BlockModel::binaryDataOfIndex(int id, void* buffer, int size, int channel) const
{
    return m_core && m_core->getBinaryData(id, buffer, size, channel);
}

int BlockModel::binaryDataSizeOfIndex(int id) const
{
    return m_core ? m_core->getBinaryDataSize(id) : 0;
}

int BlockModel::binaryDataSizeOfIndex(int id, int channel) const
{
    return m_core ? m_core->getBinaryDataSize(id, channel) : 0;
}

bool BlockModel::setBinaryDataOfIndex(int id, void* buffer, int size)
{
    // Sets data of the whole effect; the overload with a channel addresses one channel. Unlike
    // parameters, binary data has no stored copy, so without an engine block nothing is kept and
    // the result is false.
    return m_core && m_core->setBinaryData(id, buffer, size);
}

bool BlockModel::setBinaryDataOfIndex(int id, void* buffer, int size, int channel)
{
    return m_core && m_core->setBinaryData(id, buffer, size, channel);
}
