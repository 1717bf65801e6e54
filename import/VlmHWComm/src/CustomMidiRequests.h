#pragma once

#include "VlmDeviceRecords.h"
#include "VlmRequestSession.h"

#include <vector>

// The device's three custom MIDI lists: upload, download and delete.
// Building refuses (17, nothing sent) a list the 768-byte payload cannot
// hold: above 127 CC, 76 PC or 47 switch/knob entries.

// Sends one list and awaits the answer of its action.
template <typename Record>
class CustomListSend : public VlmRequestSession
{
public:
    using Composer = int (*)(int sid, const std::vector<Record>& list, uint8_t* frame);

protected:
    CustomListSend(std::vector<Record> list, Composer compose, uint8_t replyAction, uint8_t opcode)
        : list(std::move(list)), compose(compose), replyAction(replyAction), opcode(opcode)
    {
    }
    bool do_perform(VlmDevice* device, int sid) override
    {
        uint8_t frame[kReplyCapacity] = {};
        if (!SendComposed(device, frame, compose(sid, list, frame)))
            return false;
        VlmReply reply;
        return ReadCheckedReply(device, sid, replyAction, opcode, reply);
    }

private:
    std::vector<Record> list;
    Composer compose;
    uint8_t replyAction;
    uint8_t opcode;
};

// Asks for the entries with the keys of a list (none: the whole list) and
// keeps the reply's list when it is well formed.
template <typename Record>
class CustomListFetch : public VlmRequestSession
{
public:
    using Composer = int (*)(int sid, const std::vector<Record>& list, uint8_t* frame);
    using Parser = bool (*)(const uint8_t* bytes, int length, std::vector<Record>& list);

    const std::vector<Record>& GetResult() const { return received; }

protected:
    // malformedCode: the result code of a malformed list (0: none).
    CustomListFetch(std::vector<Record> asked, Composer compose, Parser parse, uint8_t opcode, int malformedCode)
        : asked(std::move(asked)), compose(compose), parse(parse), opcode(opcode), malformedCode(malformedCode)
    {
    }
    bool do_perform(VlmDevice* device, int sid) override
    {
        received.clear();
        uint8_t frame[kReplyCapacity] = {};
        if (!SendComposed(device, frame, compose(sid, asked, frame)))
            return false;
        VlmReply reply;
        if (!ReadCheckedReply(device, sid, 3, opcode, reply))
            return false;
        if (parse(reply.data, reply.length, received))
            return true;
        SetResultCode(malformedCode);
        return false;
    }

private:
    std::vector<Record> asked;
    std::vector<Record> received;
    Composer compose;
    Parser parse;
    uint8_t opcode;
    int malformedCode;
};

class UploadCustomCCSession : public CustomListSend<CustomCCData>
{
public:
    explicit UploadCustomCCSession(std::vector<CustomCCData> list);
};

class UploadCustomPCSession : public CustomListSend<CustomPCData>
{
public:
    explicit UploadCustomPCSession(std::vector<CustomPCData> list);
};

// A malformed list fails without a further code.
class DownloadCustomizeCCSession : public CustomListFetch<CustomCCData>
{
public:
    explicit DownloadCustomizeCCSession(std::vector<CustomCCData> asked = {});
};

class DownloadCustomizePCSession : public CustomListFetch<CustomPCData>
{
public:
    explicit DownloadCustomizePCSession(std::vector<CustomPCData> asked = {});
};

class DeleteCustomCCSession : public CustomListSend<CustomCCData>
{
public:
    explicit DeleteCustomCCSession(std::vector<CustomCCData> list);
};

class DeleteCustomPCSession : public CustomListSend<CustomPCData>
{
public:
    explicit DeleteCustomPCSession(std::vector<CustomPCData> list);
};

class UploadCustomSwitchKnobSession : public CustomListSend<CustomSwitchKnobData>
{
public:
    explicit UploadCustomSwitchKnobSession(std::vector<CustomSwitchKnobData> list);
};

// Asks by custom id only; a malformed list fails with 7.
class DownloadCustomSwitchKnobSession : public CustomListFetch<CustomSwitchKnobData>
{
public:
    explicit DownloadCustomSwitchKnobSession(std::vector<CustomSwitchKnobData> asked = {});
};

// Acknowledged with the delete action itself, unlike the CC and PC deletes.
class DeleteCustomSwitchKnobSession : public CustomListSend<CustomSwitchKnobData>
{
public:
    explicit DeleteCustomSwitchKnobSession(std::vector<CustomSwitchKnobData> list);
};
