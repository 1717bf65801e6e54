/*
 * Provides a model with known default values and a recorder for events, shared by the model tests.
 * TestModel serializes the same five properties that it declares in defaults(). EventRecorder
 * hands out a callback that appends to its own list, so the recorder must not move and must
 * outlive every registration that can still fire.
 */
#pragma once

#include "VlmModel/VlmModel.h"

#include <string>
#include <vector>

// A model with one declared property of every plain kind, and an optional
// sub-model "child".
class TestModel : public VlmModel
{
public:
    // Optional; when set, the destructor writes true through it, so the flag has to outlive the
    // model.
    bool* deletedFlag = nullptr;

    ~TestModel() override
    {
        if (deletedFlag)
            *deletedFlag = true;
    }
    VlmDictionary defaults() override
    {
        return {
            {"name", __VlmValue__<std::string>("amp")}, {"gain", __VlmValue__<float>(0.5f)},
            {"on", __VlmValue__<bool>(true)},           {"count", __VlmValue__<int>(-3)},
            {"size", __VlmValue__<unsigned int>(7u)},
        };
    }
    std::string description() const override { return "TestModel"; }
    Json::Value serializeToJson() const override
    {
        return serializeJsonProperties({"name", "gain", "on", "count", "size"});
    }
};

// Records every event it is registered for.
struct EventRecorder
{
    struct Call
    {
        std::string event;
        void* observer;
        // This copy also shares ownership of the items in the payload, so clear the calls before
        // checking that an item was deleted.
        VlmDictionary payload;
        void* sender;
    };
    std::vector<Call> calls;

    VlmEventCallback callback()
    {
        return [this](const std::string& event, void* observer, const VlmDictionary& payload, void* sender) {
            calls.push_back({event, observer, payload, sender});
        };
    }
    std::vector<std::string> events() const
    {
        std::vector<std::string> names;
        for (const auto& call : calls)
            names.push_back(call.event);
        return names;
    }
};
