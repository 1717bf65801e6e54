/*
 * Plays a device on a worker thread of its own. Host messages are copied and queued; the worker
 * decodes each one, asks the state for an answer, records the message, applies a matching fault
 * rule and sends the replies through the wire. Delayed replies and the plug after a restart go
 * through the same queue with a later due time. `jobMutex` guards the queue, `stateMutex` the
 * state, and `recordMutex` the received messages, fault rules and plug flag. None of them is held
 * while the wire is called, so the host may call back.
 */
#include "SimulatedDevice.h"

#include "VlmSysEx.h"

#include <cstring>

namespace
{
// Action 3 and opcode 1 give "frame 3.1". The prefix keeps these keys apart from the bootloader
// words, which share the same fault map.
std::string frameKey(uint8_t action, uint8_t opcode)
{
    return "frame " + std::to_string(action) + "." + std::to_string(opcode);
}

// Finds the word that directly follows 0xF0; the result is empty when none of them does, and
// handle then looks for no fault.
std::string bootloaderWord(const std::vector<uint8_t>& bytes)
{
    for (const char* word : {"GetFwStatus", "SetFwStatus", "GetFwInfo", "WriteFlash"})
    {
        const size_t size = std::strlen(word);
        if (bytes.size() > size && bytes[0] == 0xF0 && std::memcmp(bytes.data() + 1, word, size) == 0)
            return word;
    }
    return {};
}

void spoilFrame(SimulatedReply& reply, SimulatedFault fault)
{
    // In a chunk reply, payload byte 0 is the number of chunks and byte 1 this chunk's index from
    // 0. Other replies get 0 and -1, which keeps the chunk faults below from matching them.
    const bool isChunk = reply.action == 3 && reply.opcode == 1 && reply.payload.size() >= 2;
    const int total = isChunk ? reply.payload[0] : 0;
    const int index = isChunk ? reply.payload[1] : -1;
    // Faults without a case here act elsewhere: Silence and Delay in handle, BadChecksum on the
    // finished bytes in send.
    switch (fault)
    {
    // The mask keeps the value a 7-bit MIDI byte, so 0x7F wraps to 0.
    case SimulatedFault::WrongAction: reply.action = static_cast<uint8_t>((reply.action + 1) & 0x7F); break;
    case SimulatedFault::WrongOpcode: reply.opcode = static_cast<uint8_t>((reply.opcode + 1) & 0x7F); break;
    case SimulatedFault::OversizeReply: reply.payload.assign(1000, 0x55); break;
    case SimulatedFault::ShortPayload:
        if (!reply.payload.empty())
            reply.payload.pop_back();
        break;
    case SimulatedFault::WrongChunkModel:
        if (index == 0 && reply.payload.size() > 2)
            ++reply.payload[2];
        break;
    case SimulatedFault::WrongChunkOrder:
        // The second chunk claims index 2 instead of 1. A transfer of a single chunk has no second
        // one, so there the only chunk claims index 1.
        if (index == 1 || (index == 0 && total == 1))
            reply.payload[1] = static_cast<uint8_t>(index + 1);
        break;
    case SimulatedFault::WrongChunkChecksum:
        // Only the last chunk is changed, in its last byte. The isChunk test is needed: for other
        // replies index + 1 and total are both 0 and would match.
        if (isChunk && index + 1 == total)
            ++reply.payload.back();
        break;
    case SimulatedFault::RefuseAck:
        if (reply.action == 4)
            reply.action = 5;
        break;
    default: break;
    }
}

void spoilText(std::vector<uint8_t>& text, SimulatedFault fault)
{
    switch (fault)
    {
    // The filler goes in before the last byte, so the message keeps its ending; the text must not
    // be empty.
    case SimulatedFault::OversizeReply: text.insert(text.end() - 1, 600, 0x55); break;
    case SimulatedFault::ShortPayload:
        if (text.size() > 12)
            text.resize(12);
        break;
    case SimulatedFault::RefuseAck:
        if (text.size() > 18)
            text[18] = 0;
        break;
    default: break;
    }
}
} // namespace

// `state` is built from the member, because the parameter has been moved from by then; the member
// `config` must therefore be declared before `state`. Plugging comes last, since host messages may
// arrive from that moment on.
SimulatedDevice::SimulatedDevice(std::unique_ptr<SimulatedDeviceWire> wire, SimulatedDeviceConfig config)
    : config(std::move(config)), wire(std::move(wire)), state(this->config)
{
    worker = std::thread([this] { run(); });
    Plug();
}

SimulatedDevice::~SimulatedDevice()
{
    {
        std::lock_guard<std::mutex> scope(jobMutex);
        // Jobs still waiting are dropped, delayed ones included: the worker looks at this flag
        // before it takes the next job.
        stopping = true;
    }
    jobsChanged.notify_all();
    // The worker has to end before the wire goes, because its jobs use the wire.
    worker.join();
    wire.reset(); // unplugs: the host reaches nothing of this object any more
}

void SimulatedDevice::fromHost(const uint8_t* bytes, int length)
{
    if (bytes == nullptr || length <= 0)
        return;
    // The bytes belong to the caller and are handled later on the worker, so they are copied. The
    // host's thread does nothing but queue them.
    std::vector<uint8_t> copy(bytes, bytes + length);
    post([this, copy = std::move(copy)] { handle(copy); });
}

void SimulatedDevice::post(std::function<void()> work, Clock::duration after)
{
    {
        std::lock_guard<std::mutex> scope(jobMutex);
        // The running number tells jobs with the same due time apart.
        jobs.push({Clock::now() + after, jobCount++, std::move(work)});
    }
    // The worker and Flush wait on the same condition, so waking just one could wake the wrong
    // one.
    jobsChanged.notify_all();
}

void SimulatedDevice::run()
{
    std::unique_lock<std::mutex> lock(jobMutex);
    for (;;)
    {
        if (stopping)
            return;
        if (jobs.empty())
        {
            // Any wake-up, even a spurious one, goes back to the top and checks everything again.
            jobsChanged.wait(lock);
            continue;
        }
        // A copy: the queue may grow, and move its jobs, while this waits.
        if (const Clock::time_point due = jobs.top().due; due > Clock::now())
        {
            // An earlier job posted meanwhile wakes this too, and is then taken first.
            jobsChanged.wait_until(lock, due);
            continue;
        }
        Job job = jobs.top();
        jobs.pop();
        busy = true;
        // The job runs unlocked because it may post further jobs, as handle does; `busy` tells
        // Flush that one is still running.
        lock.unlock();
        job.work();
        lock.lock();
        busy = false;
        jobsChanged.notify_all();
    }
}

// Waits until no job is running and none is due. Jobs due later, such as a delayed reply or the
// plug after a restart, are not waited for. Calling this on the worker would block, since `busy`
// stays set for the running job.
void SimulatedDevice::Flush()
{
    std::unique_lock<std::mutex> lock(jobMutex);
    jobsChanged.wait(lock, [this] { return stopping || (!busy && (jobs.empty() || jobs.top().due > Clock::now())); });
}

void SimulatedDevice::handle(const std::vector<uint8_t>& bytes)
{
    ReceivedMessage message;
    message.raw = bytes;
    const int length = static_cast<int>(bytes.size());
    message.isFrame = VlmSysEx::IsVlmSysEx(bytes.data(), length);
    std::string faultKey;
    if (message.isFrame)
    {
        message.sid = VlmSysEx::GetSid(bytes.data(), length);
        message.action = VlmSysEx::GetOpMsb(bytes.data(), length);
        message.opcode = VlmSysEx::GetOpLsb(bytes.data(), length);
        // What is left without the fixed frame bytes is the packed payload: 10 packed bytes give
        // 8.
        message.payload.resize(VlmSysEx::UnpackedLength(static_cast<uint32_t>(length - VlmSysEx::kMinFrameLength)));
        VlmSysEx::GetOpData8(bytes.data(), length, message.payload.data(), static_cast<int>(message.payload.size()));
        faultKey = frameKey(message.action, message.opcode);
    }
    else
    {
        message.word = bootloaderWord(bytes);
        faultKey = message.word;
    }

    // The state answers before the message is recorded, so a test woken by WaitForReceived finds
    // the state already changed. The replies may not have gone out yet; Flush waits for those.
    SimulatedAnswer answer;
    {
        std::lock_guard<std::mutex> scope(stateMutex);
        answer = state.Answer(bytes.data(), length);
    }
    std::optional<FaultRule> rule;
    {
        std::lock_guard<std::mutex> scope(recordMutex);
        received.push_back(std::move(message));
    }
    recorded.notify_all();
    // A message that gets no reply does not use up a rule.
    if (!answer.replies.empty() && !faultKey.empty())
        rule = takeFault(faultKey);

    // Silence holds back just the replies: the state has already changed, and a restart still
    // takes place.
    if (!rule || rule->fault != SimulatedFault::Silence)
    {
        const std::optional<SimulatedFault> fault = rule ? std::optional(rule->fault) : std::nullopt;
        if (rule && rule->fault == SimulatedFault::Delay)
            post(
                [this, replies = answer.replies] {
                    for (const auto& reply : replies)
                        send(reply, std::nullopt);
                },
                rule->delay);
        else
            for (const auto& reply : answer.replies)
                send(reply, fault);
    }
    if (answer.restart)
    {
        Unplug();
        // Posted rather than slept through, so the worker keeps running jobs while the device is
        // unplugged.
        post([this] { Plug(); }, config.restartDelay);
    }
}

void SimulatedDevice::send(const SimulatedReply& reply, std::optional<SimulatedFault> fault)
{
    SimulatedReply spoiled = reply;
    // A frame is spoiled before it is composed, so the message is built from the changed fields.
    // Texts are spoiled afterwards, on their finished bytes.
    if (fault && !spoiled.isText)
        spoilFrame(spoiled, *fault);
    std::vector<uint8_t> bytes = spoiled.Compose();
    if (fault && spoiled.isText)
        spoilText(bytes, *fault);
    // Byte 3 holds a frame's checksum; flipping the lowest bit leaves it a 7-bit value.
    if (fault == SimulatedFault::BadChecksum && bytes.size() > 3)
        bytes[3] ^= 0x01;
    wire->ToHost(bytes.data(), static_cast<int>(bytes.size()));
}

// `after` lets that many matching messages pass first, then `times` counts the spoiled ones. With
// after 1 and times 2, the first passes, the second and third are spoiled, and the rule is gone. A
// times of 0 never runs out.
std::optional<FaultRule> SimulatedDevice::takeFault(const std::string& key)
{
    std::lock_guard<std::mutex> scope(recordMutex);
    const auto found = faults.find(key);
    if (found == faults.end())
        return std::nullopt;
    if (found->second.after > 0)
    {
        --found->second.after;
        return std::nullopt;
    }
    // Copied first, because erasing the entry below ends its life.
    const FaultRule rule = found->second;
    if (found->second.times > 0 && --found->second.times == 0)
        faults.erase(found);
    return rule;
}

std::vector<ReceivedMessage> SimulatedDevice::Received()
{
    std::lock_guard<std::mutex> scope(recordMutex);
    return received;
}

std::vector<ReceivedMessage> SimulatedDevice::ReceivedFrames(uint8_t action, uint8_t opcode)
{
    std::vector<ReceivedMessage> frames;
    // Received gives a copy that lives as long as the loop, so moving out of it leaves the record
    // whole.
    for (auto& message : Received())
        if (message.isFrame && message.action == action && message.opcode == opcode)
            frames.push_back(std::move(message));
    return frames;
}

// Counts everything recorded since the last ClearReceived, not just what arrives during the wait;
// false when the time runs out first.
bool SimulatedDevice::WaitForReceived(size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(recordMutex);
    return recorded.wait_for(lock, timeout, [&] { return received.size() >= count; });
}

void SimulatedDevice::ClearReceived()
{
    std::lock_guard<std::mutex> scope(recordMutex);
    received.clear();
}

void SimulatedDevice::SendControlChange(uint8_t control, uint8_t value, uint8_t channel)
{
    // The masks keep each byte in its MIDI range: channel 1 gives status 0xB1, and a value of 200
    // is sent as 72.
    SendRaw({static_cast<uint8_t>(0xB0 | (channel & 0x0F)), static_cast<uint8_t>(control & 0x7F),
             static_cast<uint8_t>(value & 0x7F)});
}

void SimulatedDevice::SendProgramChange(uint8_t program, uint8_t channel)
{
    SendRaw({static_cast<uint8_t>(0xC0 | (channel & 0x0F)), static_cast<uint8_t>(program & 0x7F)});
}

void SimulatedDevice::SendNotification(uint8_t action, uint8_t opcode, const std::vector<uint8_t>& payload, uint8_t sid)
{
    SendRaw(SimulatedReply{false, {}, sid, action, opcode, payload}.Compose());
}

// Queued like host messages, so it is sent on the worker, and Flush tells when it has gone out.
// Fault rules are not applied here.
void SimulatedDevice::SendRaw(const std::vector<uint8_t>& bytes)
{
    post([this, bytes] { wire->ToHost(bytes.data(), static_cast<int>(bytes.size())); });
}

void SimulatedDevice::Unplug()
{
    {
        std::lock_guard<std::mutex> scope(recordMutex);
        if (!plugged)
            return;
        plugged = false;
    }
    // The flag is changed first and the wire called without the lock, because unplugging can run
    // the host's change listener, which may ask this device for its state.
    wire->Unplug();
}

void SimulatedDevice::Plug()
{
    {
        std::lock_guard<std::mutex> scope(recordMutex);
        if (plugged)
            return;
        plugged = true;
        // The constructor's plug counts too, so a device that has come back from one restart
        // reports 2.
        ++plugs;
    }
    wire->Plug(config.portName, [this](const uint8_t* bytes, int length) { fromHost(bytes, length); });
}

bool SimulatedDevice::IsPlugged()
{
    std::lock_guard<std::mutex> scope(recordMutex);
    return plugged;
}

int SimulatedDevice::TimesPlugged()
{
    std::lock_guard<std::mutex> scope(recordMutex);
    return plugs;
}

// Replaces an earlier rule for the same frame, along with its remaining counts.
void SimulatedDevice::InjectFault(uint8_t action, uint8_t opcode, FaultRule rule)
{
    std::lock_guard<std::mutex> scope(recordMutex);
    faults[frameKey(action, opcode)] = rule;
}

// The word has to be one that bootloaderWord finds, or no bootloader message will match the rule.
void SimulatedDevice::InjectBootloaderFault(const std::string& word, FaultRule rule)
{
    std::lock_guard<std::mutex> scope(recordMutex);
    faults[word] = rule;
}

void SimulatedDevice::ClearFaults()
{
    std::lock_guard<std::mutex> scope(recordMutex);
    faults.clear();
}
