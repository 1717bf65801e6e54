#pragma once

#include "VlmDeviceRecords.h"
#include "VlmRequestSession.h"

#include <vector>

// The device's three custom MIDI lists: upload, download and delete.
// Building refuses (17, nothing sent) a list the 768-byte payload cannot
// hold: above 127 CC, 76 PC or 47 switch/knob entries.

class UploadCustomCCSession : public VlmRequestSession
{
public:
    explicit UploadCustomCCSession(std::vector<CustomCCData> list) : list(std::move(list)) {}

protected:
    bool do_perform(VlmDevice* device, int sid) override;

private:
    std::vector<CustomCCData> list;
};

class UploadCustomPCSession : public VlmRequestSession
{
public:
    explicit UploadCustomPCSession(std::vector<CustomPCData> list) : list(std::move(list)) {}

protected:
    bool do_perform(VlmDevice* device, int sid) override;

private:
    std::vector<CustomPCData> list;
};

// Asks for the entries with the keys of `asked` (none: the whole list).
class DownloadCustomizeCCSession : public VlmRequestSession
{
public:
    explicit DownloadCustomizeCCSession(std::vector<CustomCCData> asked = {}) : asked(std::move(asked)) {}
    const std::vector<CustomCCData>& GetResult() const { return received; }

protected:
    bool do_perform(VlmDevice* device, int sid) override;

private:
    std::vector<CustomCCData> asked;
    std::vector<CustomCCData> received;
};

class DownloadCustomizePCSession : public VlmRequestSession
{
public:
    explicit DownloadCustomizePCSession(std::vector<CustomPCData> asked = {}) : asked(std::move(asked)) {}
    const std::vector<CustomPCData>& GetResult() const { return received; }

protected:
    bool do_perform(VlmDevice* device, int sid) override;

private:
    std::vector<CustomPCData> asked;
    std::vector<CustomPCData> received;
};

class DeleteCustomCCSession : public VlmRequestSession
{
public:
    explicit DeleteCustomCCSession(std::vector<CustomCCData> list) : list(std::move(list)) {}

protected:
    bool do_perform(VlmDevice* device, int sid) override;

private:
    std::vector<CustomCCData> list;
};

class DeleteCustomPCSession : public VlmRequestSession
{
public:
    explicit DeleteCustomPCSession(std::vector<CustomPCData> list) : list(std::move(list)) {}

protected:
    bool do_perform(VlmDevice* device, int sid) override;

private:
    std::vector<CustomPCData> list;
};

class UploadCustomSwitchKnobSession : public VlmRequestSession
{
public:
    explicit UploadCustomSwitchKnobSession(std::vector<CustomSwitchKnobData> list) : list(std::move(list)) {}

protected:
    bool do_perform(VlmDevice* device, int sid) override;

private:
    std::vector<CustomSwitchKnobData> list;
};

// Asks by custom id only (none: the whole list).
class DownloadCustomSwitchKnobSession : public VlmRequestSession
{
public:
    explicit DownloadCustomSwitchKnobSession(std::vector<CustomSwitchKnobData> asked = {}) : asked(std::move(asked)) {}
    const std::vector<CustomSwitchKnobData>& GetResult() const { return received; }

protected:
    bool do_perform(VlmDevice* device, int sid) override;

private:
    std::vector<CustomSwitchKnobData> asked;
    std::vector<CustomSwitchKnobData> received;
};

// Acknowledged with the delete action itself, unlike the CC and PC deletes.
class DeleteCustomSwitchKnobSession : public VlmRequestSession
{
public:
    explicit DeleteCustomSwitchKnobSession(std::vector<CustomSwitchKnobData> list) : list(std::move(list)) {}

protected:
    bool do_perform(VlmDevice* device, int sid) override;

private:
    std::vector<CustomSwitchKnobData> list;
};
