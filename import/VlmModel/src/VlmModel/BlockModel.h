#pragma once

#include "VlmModel/VlmModel.h"

#include <map>
#include <string>
#include <vector>

namespace vlm::mivo
{
class IBlock;
}

// The document side of one processing block of the signal chain, bound to the
// engine block that runs its effect. The parameter properties "#<index>" and
// "isActive" read and write the engine block directly, so every editor of the
// document changes the sound by setting properties and hears of changes by
// their events.
//
// A block model owns its engine block. Without an engine block (a noise gate
// that is only read and written), parameter properties and "isActive" are
// plain stored values.
class BlockModel : public VlmModel
{
public:
    // Numbers of the block ids the application's code refers to.
    enum BlockNameEnum
    {
        EQ = 0,
        PEAVEY_EQ = 1,
        PREAMP = 2,
        GLASSY_PREAMP = 3,
        BLUES_PREAMP = 4,
        CRUNCH_PREAMP = 5,
        METAL_PREAMP = 6,
        BASS_PREAMP = 7,
        TONESTACK = 8,
        POWERAMP = 9,
        GLASSY_POWERAMP = 10,
        BLUES_POWERAMP = 11,
        CRUNCH_POWERAMP = 12,
        METAL_POWERAMP = 13,
        BASS_POWERAMP = 14,
        TRANSFORMER = 15,
        CAB = 16,
        CAB2 = 17,
        IR_LOADER = 18,
        CAB2_CELESTION = 19,
        TONE_MATCHING = 20,
    };
    static const std::map<int, std::string> BLOCK_NAME_TABLE;

    BlockModel() = default;
    BlockModel(const BlockModel&) = delete;
    BlockModel& operator=(const BlockModel&) = delete;

    // A new initialised block model bound to a new engine block, or null when
    // the engine has no effect for the id (logged).
    static BlockModel* createBlockWithId(const std::string& id);
    // A new initialised block model of the id without an engine block: its
    // parameters are plain stored values.
    static BlockModel* createDocumentBlockWithId(const std::string& id);
    // The effect id an engine block of this block id runs: the numbered
    // two-instance forms ("mivo.eq1", "mivo.peaveyeq2") drop their number.
    static std::string engineIdForBlockId(const std::string& id);

    VlmDictionary defaults() override;
    ~BlockModel() override;
    // The block's "id".
    std::string description() const override;
    void init() override;
    std::shared_ptr<VlmVariant> get(const std::string& key) const override;
    bool deserializeJson(const Json::Value& json) override;
    Json::Value serializeToJson() const override;
    void _innerSet(const std::string& key, std::shared_ptr<VlmVariant> oldValue, std::shared_ptr<VlmVariant> newValue,
                   void* sender) override;
    // Binds an engine block; a model that owns its engine blocks deletes the
    // previous one. Nothing is copied between them.
    virtual void setCore(vlm::mivo::IBlock* block);
    virtual bool ownCore() const { return true; }

    vlm::mivo::IBlock* core() const { return m_core; }

    int paramCount() const;
    float paramValueForIndex(int index) const;
    void setParamValueTo(float value, int index, void* sender);
    static std::string propertyNameForParamIndex(int index);
    std::string paramValueString(int index) const;
    // Where the parameter's knob travels (0..1 without an engine block).
    std::pair<float, float> paramRange(int index) const;
    std::string paramValueStringForIndex(int index) const { return paramValueString(index); }

    bool isActive() const;
    void activate();
    void deactivate();
    // True only for the text "true".
    bool isSelected() const;
    void select();
    void unselect();

    bool realtimeDataOfIndex(int id, void* buffer, int size) const;
    int realtimeDataSizeOfIndex(int id) const;
    bool binaryDataOfIndex(int id, void* buffer, int size) const;
    bool binaryDataOfIndex(int id, void* buffer, int size, int channel) const;
    int binaryDataSizeOfIndex(int id) const;
    int binaryDataSizeOfIndex(int id, int channel) const;
    bool setBinaryDataOfIndex(int id, void* buffer, int size);
    bool setBinaryDataOfIndex(int id, void* buffer, int size, int channel);

protected:
    // Whether this model deletes its engine block (fixed by setCore).
    bool ownsCore() const { return m_ownsCore; }
    // The "params" member when it is an array or missing; null (logged) otherwise.
    static const Json::Value* paramsArrayOf(const Json::Value& json);
    // "isActive", "selected", "id" and "name": read after the parameters.
    bool readPlainPropertiesFromJson(const Json::Value& json);

private:
    // Index of a parameter property name ("#3" -> 3); false for other keys.
    static bool parameterIndexOfKey(const std::string& key, int& index);
    // Without an engine block: one past the highest stored parameter index.
    int storedParamCount() const;

    bool readPlainParamsJson(const Json::Value& params);
    bool readToneMatchingJson(const Json::Value& params);
    bool readIrLoaderJson(const Json::Value& json, const Json::Value& params);
    bool readCabAmCombineJson(const Json::Value& params);
    // Sets binary data `dataId` (of one channel, or of the whole effect for a
    // negative channel) from an array of numbers; a value that is not an
    // array is passed over. False (logged) for an array of something else.
    bool applySamples(const Json::Value& value, const char* what, int dataId, int channel);
    // Sets parameter `index` from a JSON number; false (logged) for another kind.
    bool applyParam(int index, const Json::Value& value);
    std::vector<float> binaryDataSamples(int dataId) const;
    std::vector<float> realtimeDataSamples(int dataId) const;
    void writeToneMatchingParams(Json::Value& params) const;
    void writeIrLoaderParams(Json::Value& json, Json::Value& params) const;
    void writePlainParams(Json::Value& params) const;

    vlm::mivo::IBlock* m_core = nullptr;
    bool m_ownsCore = true;
};
