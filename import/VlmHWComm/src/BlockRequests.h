#pragma once

#include "VlmDeviceRecords.h"
#include "VlmRequestSession.h"

#include <vector>

// Block parameters, on/off states, switches, toggle lists and block
// exchanges, addressed by the device's fx id.

// Sent without awaiting anything.
class UploadDspParameterSession : public VlmRequestSession
{
public:
    UploadDspParameterSession(int32_t fxId, int32_t index, float value) : fxId(fxId), index(index), value(value) {}

protected:
    bool do_perform(VlmDevice* device, int sid) override;

private:
    int32_t fxId;
    int32_t index;
    float value;
};

class GetDspParameterSession : public VlmRequestSession
{
public:
    GetDspParameterSession(int32_t fxId, int32_t index) : fxId(fxId), index(index) {}
    float GetResult() const { return value; }

protected:
    bool do_perform(VlmDevice* device, int sid) override;

private:
    int32_t fxId;
    int32_t index;
    float value = 0;
};

// Sent without awaiting anything.
class UploadDspSingleBlockOnOffSession : public VlmRequestSession
{
public:
    UploadDspSingleBlockOnOffSession(int32_t fxId, uint8_t on) : fxId(fxId), on(on) {}

protected:
    bool do_perform(VlmDevice* device, int sid) override;

private:
    int32_t fxId;
    uint8_t on;
};

// A one-byte state read by an i32 key: the block on/off and switch reads.
class KeyedStateRequest : public VlmRequestSession
{
public:
    uint8_t GetResult() const { return on; }

protected:
    KeyedStateRequest(uint8_t opcode, int32_t key) : opcode(opcode), key(key) {}
    bool do_perform(VlmDevice* device, int sid) override;

private:
    uint8_t opcode;
    int32_t key;
    uint8_t on = 0;
};

class GetDspSingleBlockOnOffSession : public KeyedStateRequest
{
public:
    explicit GetDspSingleBlockOnOffSession(int32_t fxId) : KeyedStateRequest(21, fxId) {}
};

// key: the device's switch number (Key_Id_t).
class GetSwitchOnOffSession : public KeyedStateRequest
{
public:
    explicit GetSwitchOnOffSession(int32_t key) : KeyedStateRequest(22, key) {}
};

class UploadToggleSession : public VlmRequestSession
{
public:
    explicit UploadToggleSession(std::vector<ToggleData> toggles) : toggles(std::move(toggles)) {}
    const std::vector<ToggleData>& GetToggles() const { return toggles; }

protected:
    bool do_perform(VlmDevice* device, int sid) override;

private:
    std::vector<ToggleData> toggles;
};

// The block of the old fx id is replaced by one of the new.
class UploadExchangeSession : public VlmRequestSession
{
public:
    UploadExchangeSession(int32_t oldFxId, int32_t newFxId) : oldFxId(oldFxId), newFxId(newFxId) {}

protected:
    bool do_perform(VlmDevice* device, int sid) override;

private:
    int32_t oldFxId;
    int32_t newFxId;
};
