/*
 * Stands in for a device: calls that would go to hardware are noted in lists and answered with
 * `performAnswer`, and the getters hand back what the test put into the public fields. One lock
 * covers the lists and the presets, so the code under test may call from other threads while the
 * test reads copies. The plain public fields are outside that lock, so set them before such
 * threads start; `state` is atomic and may change at any time.
 */
#pragma once

#include "DeviceContext.h"

#include <atomic>
#include <mutex>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

// A device context for tests of code that talks to a device: it runs no
// request, records what it was asked to do, and holds a preset list of
// `types` x `models` slots (slot index type x models + model).
class RecordingDeviceContext : public DeviceContext
{
public:
    // One UploadPreset call: its two numbers as passed, and a copy of the bytes.
    struct Upload
    {
        int a;
        int b;
        std::vector<unsigned char> bytes;
    };

    // The defaults give 5 x 5 = 25 slots, each a null Json value until UpdatePresetEntry changes
    // it.
    RecordingDeviceContext(int types = 5, int models = 5, std::string modelName = "T3")
        : models(models), modelName(std::move(modelName)), presets(static_cast<std::size_t>(types * models))
    {
    }

    // What Perform answers, and the state the context reports.
    bool performAnswer = true;
    std::atomic<DeviceState> state{Connected};
    std::shared_ptr<vlmhw::VlmBinaryPresetConverter> converter;
    // Lies outside the 25 default slots, so UpdatePresetEntry refuses it unless more slots are
    // asked for.
    int previewSlot = 127;
    bool cabSimAvailable = true;
    bool cabSim = false;
    float inputVolume = 0.0f;
    float outputVolume = 0.0f;
    float transformer = 0.0f;

    bool Perform(VlmDeviceSession& session) const override
    {
        std::lock_guard<std::mutex> scope(lock);
        // The spelling of the name is up to the compiler, so compare it with typeid(...).name()
        // and not with a literal. The request is noted even when the answer is false.
        performed.push_back(typeid(session).name());
        return performAnswer;
    }
    using DeviceContext::Perform;

    DeviceState GetDeviceState() const override { return state; }
    // Gives back the state that was set before.
    DeviceState SetDeviceState(DeviceState value) override { return state.exchange(value); }
    const unsigned char* GetUUID() const override { return uuid; }
    std::string GetDeviceModelName() const override { return modelName; }
    // Hands out a copy, so later changes to the slots do not reach the caller's list.
    std::vector<Json::Value> GetPresetList() const override
    {
        std::lock_guard<std::mutex> scope(lock);
        return presets;
    }
    bool UpdatePresetEntry(std::size_t slot, const std::function<void(Json::Value&)>& change) override
    {
        std::lock_guard<std::mutex> scope(lock);
        if (slot >= presets.size())
            return false;
        // `change` runs with the lock held, so it must not call back into a method here that
        // locks. For a slot past the end it is not run at all.
        change(presets[slot]);
        return true;
    }
    int ToSlotIndex(int type, int model) const override
    {
        const int slot = type * models + model;
        // With the defaults, type 2 and model 3 give slot 13. Type 5 and model 0 give 25, which is
        // past the end and becomes 0, so slot 0 can also mean an unknown slot.
        return slot >= 0 && slot < static_cast<int>(presets.size()) ? slot : 0;
    }
    std::shared_ptr<vlmhw::VlmBinaryPresetConverter> GetBinaryPresetConverter() const override { return converter; }
    int GetPreviewSlotIndex() const override { return previewSlot; }
    bool UploadPreset(int a, int b, const std::vector<unsigned char>& bytes) const override
    {
        std::lock_guard<std::mutex> scope(lock);
        uploads.push_back({a, b, bytes});
        // A refused upload is still in the list.
        return performAnswer;
    }
    bool SwitchPreset(int a, int b) const override
    {
        std::lock_guard<std::mutex> scope(lock);
        switches.emplace_back(a, b);
        return performAnswer;
    }
    void SetInputVolume(float value) override { inputVolume = value; }
    void SetOutputVolume(float value) override { outputVolume = value; }
    void SetTransformer(float value) override { transformer = value; }
    float GetOutputVolume() const override { return outputVolume; }
    bool IsCabSimAvalible() const override { return cabSimAvailable; }
    bool GetCabSim() const override { return cabSim; }

    // The type names of the performed requests, in order.
    std::vector<std::string> performedRequests() const
    {
        std::lock_guard<std::mutex> scope(lock);
        return performed;
    }
    std::vector<Upload> uploadedPresets() const
    {
        std::lock_guard<std::mutex> scope(lock);
        return uploads;
    }
    std::vector<std::pair<int, int>> switchedPresets() const
    {
        std::lock_guard<std::mutex> scope(lock);
        return switches;
    }

private:
    const int models;
    const std::string modelName;
    std::vector<Json::Value> presets;
    unsigned char uuid[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
    // Mutable, like the lists below, because Perform, UploadPreset and SwitchPreset are const and
    // still have to record.
    mutable std::mutex lock;
    mutable std::vector<std::string> performed;
    mutable std::vector<Upload> uploads;
    mutable std::vector<std::pair<int, int>> switches;
};
