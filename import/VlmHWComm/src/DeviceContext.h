#pragma once

#include "DeviceState.h"
#include "VlmBinaryPresetConverter.h"
#include "VlmDeviceSession.h"

#include <json/value.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The connected device as the rest of the program sees it: requests run on
// the caller's thread, the cached preset list (one entry per slot: "data",
// "template", "meta", "icon", optionally "description", "version" and
// "isCorrupted") and the few cached values the page reads. The connect path
// implements it; callers reach it only through VlmDeviceManager. When the
// device has gone, the operations answer as documented per operation.
class DeviceContext
{
public:
    virtual ~DeviceContext() = default;

    // Runs the request with a free session id, blocking for at most its
    // time-out; true on success (the result code is readable afterwards).
    // False without running anything when the device has gone.
    virtual bool Perform(VlmDeviceSession& session) const = 0;
    bool Perform(VlmDeviceSession&& session) const { return Perform(session); }

    virtual DeviceState GetDeviceState() const = 0;
    // Only VlmDeviceManager::ChangeState calls it; implementations keep the
    // state in an atomic, since any thread reads it. Gives the state before.
    virtual DeviceState SetDeviceState(DeviceState state) = 0;
    // The 8-byte UUID; null when the device has gone.
    virtual const unsigned char* GetUUID() const = 0;
    // "T3" for head and rack devices, "T3MN" for minis: names the backup folder.
    virtual std::string GetDeviceModelName() const = 0;

    // A copy: other threads change the list while a holder reads it.
    virtual std::vector<Json::Value> GetPresetList() const = 0;
    // Changes one entry under the context's lock; false (nothing called)
    // for a slot off the list. The change must not call back into the context.
    virtual bool UpdatePresetEntry(std::size_t slot, const std::function<void(Json::Value&)>& change) = 0;
    // The list position of the slot of (type, model); 0 off the list or
    // when the device has gone.
    virtual int ToSlotIndex(int type, int model) const = 0;

    // Empty for device types without a preset format.
    virtual std::shared_ptr<vlmhw::VlmBinaryPresetConverter> GetBinaryPresetConverter() const = 0;
    // 127 head or rack, 16 mini; -1 when the device has gone.
    virtual int GetPreviewSlotIndex() const = 0;
    virtual bool UploadPreset(int a, int b, const std::vector<unsigned char>& bytes) const = 0;
    virtual bool SwitchPreset(int a, int b) const = 0;

    // Cached only: nothing is sent to the device.
    virtual void SetInputVolume(float value) = 0;
    virtual void SetOutputVolume(float value) = 0;
    virtual void SetTransformer(float value) = 0;
    virtual float GetOutputVolume() const = 0;

    virtual bool IsCabSimAvalible() const = 0;
    virtual bool GetCabSim() const = 0;
};
