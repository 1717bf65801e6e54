/*
 * Keeps the state of blocks and chains in memory so that models can be tested without the real
 * engine. BoundBlock joins the parts: it creates a FakeEngineBlock, hands it to a BlockModel that
 * owns it from then on, and keeps a raw pointer through which the test inspects it. FakeSigPath
 * stands apart as an ordered list of blocks it does not own. Parameter access tolerates indices
 * out of range, but the chain's edits need valid ones.
 */
#pragma once

// Test doubles of the engine's block and chain: they record what the models
// ask of the engine, so the tests can check calls, order and counts.

#include "VlmModel/BlockModel.h"

#include "Engine/IBlock.h"
#include "Engine/ISigPath.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class FakeEngineBlock : public vlm::mivo::IBlock
{
public:
    // The count becomes a vector size and must not be negative. The default of ten gives the
    // indices 0 to 9, all starting at zero.
    explicit FakeEngineBlock(std::string id, int parameters = 10) : m_id(std::move(id)), m_values(parameters, 0.0f) {}

    // Every setParam call in order, also those the block ignores.
    std::vector<std::pair<int, float>> setParamCalls;
    // Counts calls, not changes of state, so a needless second activation shows up.
    int activateCalls = 0;
    int deactivateCalls = 0;
    // Binary data by (id, channel); channel -1 is the whole-effect form.
    std::map<std::pair<int, int>, std::vector<float>> binaryData;
    std::map<int, std::vector<float>> realtimeData;
    // Set by a test that wants to see the deletion. The flag must outlive the block, as the
    // destructor writes through this pointer; null means nobody is watching.
    bool* deletedFlag = nullptr;

    ~FakeEngineBlock() override
    {
        if (deletedFlag)
            *deletedFlag = true;
    }

    int paramCount() override { return static_cast<int>(m_values.size()); }
    void setParam(int index, float value) override
    {
        // Recorded ahead of the range check, so a test also sees writes that change no value.
        setParamCalls.emplace_back(index, value);
        if (index >= 0 && index < paramCount())
            m_values[static_cast<std::size_t>(index)] = value;
    }
    float paramValue(int index) override
    {
        return index >= 0 && index < paramCount() ? m_values[static_cast<std::size_t>(index)] : 0.0f;
    }
    std::string getId() override { return m_id; }
    // The text depends on the index alone and not on the stored value: index 4 gives "value 4".
    std::string paramValueString(int index) override { return "value " + std::to_string(index); }
    bool isActive() override { return m_active; }
    void activate() override
    {
        ++activateCalls;
        m_active = true;
    }
    void deactivate() override
    {
        ++deactivateCalls;
        m_active = false;
    }
    bool isSelected() override { return m_selected; }
    void select() override { m_selected = true; }
    void unselect() override { m_selected = false; }

    bool getRealtimeData(int dataId, void* data, int size) override
    {
        // Looking up an unknown id creates an empty entry for it, so a request for a non-zero size
        // is refused below.
        const auto& samples = realtimeData[dataId];
        // The size is in bytes and must match exactly: three stored samples are read with 12, and
        // neither a smaller nor a larger buffer gets a partial copy.
        if (size != bytes(samples))
            return false;
        std::memcpy(data, samples.data(), static_cast<std::size_t>(size));
        return true;
    }
    int realtimeDataSize(int dataId) override { return bytes(realtimeData[dataId]); }
    bool getBinaryData(int dataId, void* data, int size) override { return read({dataId, -1}, data, size); }
    bool getBinaryData(int dataId, void* data, int size, int channel) override
    {
        return read({dataId, channel}, data, size);
    }
    int getBinaryDataSize(int dataId) override { return bytes(binaryData[{dataId, -1}]); }
    int getBinaryDataSize(int dataId, int channel) override { return bytes(binaryData[{dataId, channel}]); }
    bool setBinaryData(int dataId, void* data, int size) override { return write({dataId, -1}, data, size); }
    bool setBinaryData(int dataId, void* data, int size, int channel) override
    {
        return write({dataId, channel}, data, size);
    }

private:
    static int bytes(const std::vector<float>& samples) { return static_cast<int>(samples.size() * sizeof(float)); }
    bool read(std::pair<int, int> key, void* data, int size)
    {
        const auto& samples = binaryData[key];
        if (size != bytes(samples))
            return false;
        std::memcpy(data, samples.data(), static_cast<std::size_t>(size));
        return true;
    }
    bool write(std::pair<int, int> key, void* data, int size)
    {
        // Only whole samples are kept: a size of 10 bytes gives 10 / 4 = 2 samples, and the copy
        // below takes 8 bytes.
        std::vector<float> samples(static_cast<std::size_t>(size) / sizeof(float));
        std::memcpy(samples.data(), data, samples.size() * sizeof(float));
        // Replaces whatever was stored under the key, so the size reported afterwards may differ
        // from before.
        binaryData[key] = std::move(samples);
        return true;
    }

    std::string m_id;
    std::vector<float> m_values;
    bool m_active = false;
    bool m_selected = false;
};

// Holds the pointers without owning them: neither removal nor destruction deletes a block, so
// their lifetime stays with whoever created them.
class FakeSigPath : public vlm::mivo::ISigPath
{
public:
    std::vector<vlm::mivo::IBlock*> blocks;

    int blockCount() override { return static_cast<int>(blocks.size()); }
    vlm::mivo::IBlock* getBlock(int index) override
    {
        return index >= 0 && index < blockCount() ? blocks[static_cast<std::size_t>(index)] : nullptr;
    }
    // The index may run from 0 to blockCount(), where the last appends. It is not checked, unlike
    // in getBlock.
    void addBlock(vlm::mivo::IBlock* block, int index) override { blocks.insert(blocks.begin() + index, block); }
    void removeBlock(int index) override { blocks.erase(blocks.begin() + index); }
    void exchangeBlock(int a, int b) override
    {
        std::swap(blocks[static_cast<std::size_t>(a)], blocks[static_cast<std::size_t>(b)]);
    }
};

// A block model bound to a recording engine block that it owns.
struct BoundBlock
{
    std::unique_ptr<BlockModel> model = std::make_unique<BlockModel>();
    // Not owned here. It stays valid only until the model is destroyed or bound to another block.
    FakeEngineBlock* engine;

    explicit BoundBlock(const std::string& id, int parameters = 10) : engine(new FakeEngineBlock(id, parameters))
    {
        model->init();
        model->set("id", __VlmValue__<std::string>(id));
        // Ownership passes to the model with this call, which is why the struct needs no
        // destructor to free the block.
        model->setCore(engine);
    }
};
