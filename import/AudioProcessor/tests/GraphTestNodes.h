#pragma once

#include "ProcessorGraph/AudioProcessor.h"

#include <vector>

// Leaf nodes for the graph tests.
namespace graphtest
{

using vlm::audioprocessor::AudioProcessor;

// Writes input + offset into its output when it produces; records what it saw.
struct AddNode : AudioProcessor
{
    explicit AddNode(float o = 1.0f, bool p = true) : offset(o), produce(p) {}

    bool Process(ProcessParam* param) override
    {
        ++calls;
        seenInput = param->inputs[0].data;
        seenOutput = param->outputs[0].data;
        seenGroupInput = param->groupInputs != nullptr ? param->groupInputs[0].data[0] : -1.0f;
        seenInputsDisposable = param->inputsDisposable;
        if (!produce)
            return false;
        for (int c = 0; c < param->channels; ++c)
            for (int i = 0; i < param->outputs[c].count; ++i)
                param->outputs[c].data[i] = param->inputs[c].data[i] + offset;
        return true;
    }

    float offset;
    bool produce;
    int calls = 0;
    const float* seenInput = nullptr;
    const float* seenOutput = nullptr;
    float seenGroupInput = -1.0f;
    bool seenInputsDisposable = false;
};

// Records every system-parameter change it receives, with a shared sequence
// so tests can check the order in which siblings were told.
struct RecordingNode : AudioProcessor
{
    explicit RecordingNode(std::vector<const RecordingNode*>* order = nullptr) : callOrder(order) {}

    bool Process(ProcessParam*) override { return false; }
    void onSystemParamChanged(const SystemParam& param) override
    {
        received.push_back(param);
        if (callOrder != nullptr)
            callOrder->push_back(this);
    }

    std::vector<SystemParam> received;
    std::vector<const RecordingNode*>* callOrder;
};

} // namespace graphtest
