#include "IPC/VlmIPCConnection.h"

#include "IPC/FrameBudget.h"
#include "IPC/LocalSocket.h"
#include "IPC/MessageThreadTurns.h"
#include "IPC/SocketFolder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <string>
#include <utility>

#include <unistd.h>

namespace vlm::ipc
{
// What the reader threads and queued deliveries share with their
// connection: they may outlive it, and then deliver nothing.
struct FrameDelivery
{
    // Set when the receiver runs on the message thread, in its turn.
    std::shared_ptr<MessageThreadTurns> turns;
    VlmIPCConnection::Receiver receiver;
    std::function<void()> lost;
    // Held while a callback runs; recursive so that a callback may end its own connection.
    std::recursive_mutex callLock;
    bool open = true;

    void call(const std::function<void()>& body)
    {
        std::lock_guard<std::recursive_mutex> scope(callLock);
        if (open)
            body();
    }
    void close()
    {
        std::lock_guard<std::recursive_mutex> scope(callLock);
        open = false;
    }
};

struct FrameStream
{
    FrameStream(int descriptorToOwn, int writeTimeoutMs, int headerMs, VlmIPCConnection::Farewell farewellText)
        : descriptor(descriptorToOwn), timeoutMs(writeTimeoutMs), headerLimitMs(headerMs),
          farewell(std::move(farewellText))
    {
    }
    ~FrameStream()
    {
        // Normally joined by its connection; never let a running thread end the program.
        if (reader.joinable())
            reader.detach();
        if (writer.joinable())
            writer.detach();
        closeDescriptor(descriptor);
    }

    const int descriptor;
    const int timeoutMs;
    // -1: the header may take for ever (see VlmIPCConnection::closeIdlePeers).
    const int headerLimitMs;
    const VlmIPCConnection::Farewell farewell;
    std::thread reader;

    // Where the reader is, for a pipe that frees the places of idle peers.
    std::mutex phaseLock;
    // When it began waiting for the frame it has not finished: when it
    // connected, or when its last frame had been handed on.
    std::chrono::steady_clock::time_point frameBegan = std::chrono::steady_clock::now();
    // The program holds it: its frame is being handed on, or waits for room to be.
    bool handling = false;
    // Its place was given to a newcomer: no frame of it is handed on any more.
    bool evicted = false;
    // A frame of it has been taken; then it is closed without a word.
    bool heard = false;
    bool told = false;
    std::atomic<bool> finished{false};
    // Wakes a reader waiting for room in its queue or in the frame budget.
    std::atomic<bool> stopping{false};
    // Its frames on their way to the message thread (none when the receiver
    // runs on the reader).
    std::shared_ptr<MessageThreadTurns::Queue> queue;

    // Its part of the frame budget.
    FrameBudget::Connection budgetShare;

    // Frames waiting for the writer thread, which is started by the first
    // frame: the caller (often the message thread) never waits for the peer.
    std::mutex queueLock;
    std::condition_variable queued;
    std::deque<std::string> outbox;
    std::size_t queuedBytes = 0;
    bool closing = false;
    bool broken = false;
    bool writerDone = false;
    // Set when closing begins: what is queued may still go out until then.
    std::chrono::steady_clock::time_point flushDeadline;
    std::thread writer;
};

namespace
{
void putWord(char* at, juce::uint32 value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>((value >> (8 * i)) & 0xffu);
}

juce::uint32 getWord(const unsigned char* at)
{
    return static_cast<juce::uint32>(at[0]) | (static_cast<juce::uint32>(at[1]) << 8)
        | (static_cast<juce::uint32>(at[2]) << 16) | (static_cast<juce::uint32>(at[3]) << 24);
}

std::string frameBytes(juce::uint32 magic, const char* text, std::size_t size)
{
    std::string frame(8, '\0');
    putWord(frame.data(), magic);
    putWord(frame.data() + 4, static_cast<juce::uint32>(size));
    frame.append(text, size);
    return frame;
}

// Never waits: the peer's socket takes the frame now or not at all.
void sendFarewell(int descriptor, juce::uint32 magic, const VlmIPCConnection::Farewell& farewell,
                  const std::string& reason)
{
    if (!farewell)
        return;
    const juce::String text = farewell(reason);
    const std::string frame = frameBytes(magic, text.toRawUTF8(), text.getNumBytesAsUTF8());
    writeAll(descriptor, frame.data(), frame.size(), 0);
}

// Tells a peer that is closed why, once, if none of its frames was taken.
void tellPeer(FrameStream& stream, juce::uint32 magic, const std::string& reason)
{
    {
        std::lock_guard<std::mutex> scope(stream.phaseLock);
        if (stream.heard || std::exchange(stream.told, true))
            return;
    }
    std::lock_guard<std::mutex> scope(stream.queueLock);
    // A writer may be in the middle of a frame; the farewell would garble it.
    if (!stream.writer.joinable() && !stream.closing && !stream.broken)
        sendFarewell(stream.descriptor, magic, stream.farewell, reason);
}

std::string noHeaderReason(int limitMs)
{
    return "closed: no whole frame header within " + std::to_string(limitMs) + " ms";
}

// The reader starts waiting for its next frame (its first counts from its
// connection); false when its place was given away.
bool beginFrame(FrameStream& stream)
{
    std::lock_guard<std::mutex> scope(stream.phaseLock);
    if (std::exchange(stream.handling, false))
        stream.frameBegan = std::chrono::steady_clock::now();
    return !stream.evicted;
}

// The reader hands a whole frame on; false when its place was given away.
bool beginHandling(FrameStream& stream)
{
    std::lock_guard<std::mutex> scope(stream.phaseLock);
    if (stream.evicted)
        return false;
    stream.handling = true;
    stream.heard = true;
    return true;
}

// A received frame with its part of the frame budget, which it gives back
// after its memory.
struct ReceivedFrame
{
    explicit ReceivedFrame(FrameBudget::Frame reservation) : held(std::move(reservation)) {}
    ~ReceivedFrame() { FrameBudget::givePagesBack(body.getData(), body.getSize()); }
    ReceivedFrame(const ReceivedFrame&) = delete;
    ReceivedFrame& operator=(const ReceivedFrame&) = delete;

    FrameBudget::Frame held;
    juce::MemoryBlock body;
};

// Reads a body of `size` bytes into the frame. Its memory, and its part of
// the budget, grow with what has arrived (by half again at each step) rather
// than with what the header claims; a step waits for room in the budget
// first, and that wait is not the peer's time. False when the body does not
// all arrive within `timeoutMs` or the stream stops.
bool readBody(int descriptor, std::size_t size, int timeoutMs, ReceivedFrame& frame, const std::atomic<bool>& stop)
{
    constexpr std::size_t kFirstStep = 64u * 1024u;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t got = 0;
    while (got < size)
    {
        const std::size_t next = std::min(size, std::max(kFirstStep, got + got / 2));
        const auto askedAt = std::chrono::steady_clock::now();
        if (!frame.held.grow(next - got, stop))
            return false;
        end += std::chrono::steady_clock::now() - askedAt;
        frame.body.setSize(next, false);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0
            || !readExact(descriptor, static_cast<char*>(frame.body.getData()) + got, next - got,
                          static_cast<int>(left.count())))
            return false;
        got = next;
    }
    frame.held.complete();
    return true;
}

// Runs `run` on the reader, or queues it for its turn on the message thread.
void deliver(FrameStream& stream, const std::shared_ptr<FrameDelivery>& delivery, std::function<void()> run,
             bool isFrame)
{
    if (stream.queue == nullptr)
    {
        delivery->call(run);
        return;
    }
    stream.queue->push([delivery, run = std::move(run)] { delivery->call(run); }, isFrame);
}

// Frames until the stream ends, a frame is malformed or a body stalls. With
// too many frames waiting for the message thread, or no room in the frame
// budget for the next step of a body, it reads nothing until there is: the
// peer waits, not the program.
void readFrames(const std::shared_ptr<FrameStream>& stream, const std::shared_ptr<FrameDelivery>& delivery,
                juce::uint32 magic, bool reportsLoss)
{
    for (;;)
    {
        if (stream->queue != nullptr
            && !stream->queue->waitForRoom(VlmIPCConnection::kMaxWaitingFrames, stream->stopping))
            break;
        if (!beginFrame(*stream))
            break;
        unsigned char header[8];
        bool timedOut = false;
        if (!readExact(stream->descriptor, header, sizeof(header), stream->headerLimitMs, &timedOut))
        {
            if (timedOut && !stream->stopping)
                tellPeer(*stream, magic, noHeaderReason(stream->headerLimitMs));
            break;
        }
        const juce::uint32 size = getWord(header + 4);
        if (getWord(header) != magic || size > VlmIPCConnection::kMaxFrameBytes)
            break;
        std::optional<FrameBudget::Frame> held = FrameBudget::shared().begin(stream->budgetShare, size);
        if (!held)
            break;
        auto frame = std::make_shared<ReceivedFrame>(std::move(*held));
        if (!readBody(stream->descriptor, size, stream->timeoutMs, *frame, stream->stopping) || !beginHandling(*stream))
            break;
        deliver(*stream, delivery, [delivery, frame] { delivery->receiver(frame->body); }, true);
    }
    shutDown(stream->descriptor);
    stream->finished = true;
    if (reportsLoss)
        deliver(*stream, delivery, [delivery] {
            if (auto lost = std::exchange(delivery->lost, nullptr))
                lost();
        }, false);
}

// How long a closing stream still gives what it queued (a "Bye" among it)
// to reach the peer: one that does not read is not waited for longer.
constexpr int kClosingFlushMs = 250;

// Marks the writer finished and tells a closing caller waiting for it.
void writerFinished(FrameStream& stream)
{
    stream.writerDone = true;
    stream.queued.notify_all();
}

// Closing begins once: frames are no longer taken, the queued ones have
// until the deadline.
void beginClosing(FrameStream& stream)
{
    if (stream.closing)
        return;
    stream.closing = true;
    stream.flushDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kClosingFlushMs);
    stream.queued.notify_all();
}

// The stream's writer thread: sends the queued frames in order. A frame
// that cannot be written within the time-out ends the stream (a frame cut
// in the middle would garble every later one).
void writeFrames(const std::shared_ptr<FrameStream>& stream)
{
    for (;;)
    {
        std::string frame;
        {
            std::unique_lock<std::mutex> scope(stream->queueLock);
            stream->queued.wait(scope, [&] { return !stream->outbox.empty() || stream->closing; });
            if (stream->outbox.empty())
            {
                writerFinished(*stream);
                return;
            }
            frame = std::move(stream->outbox.front());
            stream->outbox.pop_front();
            stream->queuedBytes -= frame.size();
        }
        const bool written = writeAll(stream->descriptor, frame.data(), frame.size(), stream->timeoutMs);
        std::lock_guard<std::mutex> scope(stream->queueLock);
        if (!written)
        {
            shutDown(stream->descriptor);
            stream->broken = true;
            stream->outbox.clear();
            stream->queuedBytes = 0;
            writerFinished(*stream);
            return;
        }
    }
}

// Queues one frame; false when the stream has ended or its queue would pass
// the bound, which ends the stream: a peer that does not read its answers is
// let go rather than kept in memory.
bool enqueue(const std::shared_ptr<FrameStream>& stream, std::string frame)
{
    {
        std::lock_guard<std::mutex> scope(stream->queueLock);
        if (stream->closing || stream->broken || stream->finished)
            return false;
        if (stream->queuedBytes + frame.size() <= VlmIPCConnection::kMaxQueuedBytes)
        {
            stream->queuedBytes += frame.size();
            stream->outbox.push_back(std::move(frame));
            if (!stream->writer.joinable())
                stream->writer = std::thread([stream] { writeFrames(stream); });
            stream->queued.notify_all();
            return true;
        }
        stream->broken = true;
        stream->outbox.clear();
        stream->queuedBytes = 0;
    }
    shutDown(stream->descriptor);
    return false;
}

void joinUnlessSelf(std::thread& thread)
{
    if (!thread.joinable())
        return;
    // A callback may end its own connection: its thread then finishes alone.
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
    else
        thread.join();
}

// Ends the stream's threads. `dropUndelivered`: what it received and the
// message thread has not run yet goes too, and a reader waiting for room
// stops (a finished peer's last frames are still delivered otherwise).
void stopStream(FrameStream& stream, bool dropUndelivered)
{
    stream.stopping = true;
    if (stream.queue != nullptr && dropUndelivered)
        stream.queue->close();
    FrameBudget::shared().wake();
    std::thread writer;
    {
        std::unique_lock<std::mutex> scope(stream.queueLock);
        beginClosing(stream);
        // The writer sends what is queued (a "Bye" among it) to a peer that
        // reads, until the deadline.
        if (stream.writer.joinable())
            stream.queued.wait_until(scope, stream.flushDeadline, [&] { return stream.writerDone; });
        writer = std::move(stream.writer);
    }
    // A writer still sending to a peer that does not read stops here.
    shutDown(stream.descriptor);
    joinUnlessSelf(writer);
    joinUnlessSelf(stream.reader);
}
} // namespace
} // namespace vlm::ipc

using namespace vlm::ipc;

VlmIPCConnection::VlmIPCConnection(bool callbacksOnMessageThread, juce::uint32 magicNumber, Receiver receiver,
                                   std::shared_ptr<MessageThreadTurns> turns)
    : magic(magicNumber), delivery(std::make_shared<FrameDelivery>())
{
    if (callbacksOnMessageThread)
        delivery->turns = turns != nullptr ? std::move(turns) : MessageThreadTurns::make();
    delivery->receiver = std::move(receiver);
}

VlmIPCConnection::~VlmIPCConnection()
{
    disconnect();
}

bool VlmIPCConnection::createPipe(const juce::String& pipeName, int timeoutMs)
{
    disconnect();
    const std::optional<std::string> where = socketPathFor(pipeName.toStdString());
    if (!where)
        return false;
    const int made = listenAt(*where);
    if (made < 0)
        return false;
    std::lock_guard<std::mutex> scope(lock);
    timeout = timeoutMs;
    listener = made;
    path = *where;
    acceptor = std::thread([this, made] { acceptLoop(made); });
    return true;
}

bool VlmIPCConnection::connectToPipe(const juce::String& pipeName, int timeoutMs)
{
    disconnect();
    const std::optional<std::string> where = socketPathFor(pipeName.toStdString());
    if (!where)
        return false;
    const int made = connectTo(*where, timeoutMs);
    if (made < 0)
        return false;
    std::lock_guard<std::mutex> scope(lock);
    timeout = timeoutMs;
    peers.push_back(startStream(made, true));
    return true;
}

void VlmIPCConnection::onConnectionLost(std::function<void()> lost)
{
    std::shared_ptr<FrameDelivery> current;
    {
        std::lock_guard<std::mutex> scope(lock);
        current = delivery;
    }
    std::lock_guard<std::recursive_mutex> scope(current->callLock);
    current->lost = std::move(lost);
}

void VlmIPCConnection::closeIdlePeers(int headerLimitMs, Farewell farewellText)
{
    std::lock_guard<std::mutex> scope(lock);
    headerLimit = headerLimitMs;
    farewell = std::move(farewellText);
}

std::shared_ptr<FrameStream> VlmIPCConnection::startStream(int descriptor, bool reportsLoss)
{
    auto stream = std::make_shared<FrameStream>(descriptor, timeout, reportsLoss ? -1 : headerLimit, farewell);
    if (delivery->turns != nullptr)
        stream->queue = delivery->turns->makeQueue();
    stream->reader = std::thread([stream, shared = delivery, m = magic, reportsLoss] {
        readFrames(stream, shared, m, reportsLoss);
    });
    return stream;
}

void VlmIPCConnection::acceptLoop(int listening)
{
    for (;;)
    {
        const int accepted = acceptFrom(listening);
        if (accepted < 0)
            return;
        if (!peerIsOurUser(accepted))
        {
            closeDescriptor(accepted);
            continue;
        }
        std::lock_guard<std::mutex> scope(lock);
        if (listener < 0)
        {
            closeDescriptor(accepted);
            return;
        }
        // Peers that have gone leave the list here (their readers have ended).
        for (auto it = peers.begin(); it != peers.end();)
        {
            if ((*it)->finished)
            {
                stopStream(**it, false);
                it = peers.erase(it);
            }
            else
                ++it;
        }
        // Each peer costs a thread: past the cap a newcomer takes an idle
        // peer's place, or is let go at once.
        if (peers.size() >= kMaxPeers && (headerLimit < 0 || !makeRoom()))
        {
            sendFarewell(accepted, magic, farewell,
                         "refused: the pipe holds at most " + std::to_string(kMaxPeers)
                             + " connections and is handling a frame of each");
            closeDescriptor(accepted);
            continue;
        }
        peers.push_back(startStream(accepted, false));
    }
}

bool VlmIPCConnection::makeRoom()
{
    // A peer may begin handling a frame between the look and the mark: look again.
    for (std::size_t attempt = 0; attempt < kMaxPeers; ++attempt)
    {
        auto oldest = peers.end();
        auto began = std::chrono::steady_clock::time_point::max();
        for (auto it = peers.begin(); it != peers.end(); ++it)
        {
            std::lock_guard<std::mutex> scope((*it)->phaseLock);
            if (!(*it)->handling && !(*it)->evicted && (*it)->frameBegan < began)
            {
                began = (*it)->frameBegan;
                oldest = it;
            }
        }
        if (oldest == peers.end())
            return false;
        FrameStream& victim = **oldest;
        {
            std::lock_guard<std::mutex> scope(victim.phaseLock);
            if (victim.handling)
                continue;
            victim.evicted = true;
        }
        const auto idleMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
        tellPeer(victim, magic,
                 "closed to make room for a new connection: no whole frame came for " + std::to_string(idleMs)
                     + " ms");
        stopStream(victim, true);
        peers.erase(oldest);
        return true;
    }
    return false;
}

void VlmIPCConnection::finishSending()
{
    std::lock_guard<std::mutex> scope(lock);
    for (const auto& stream : peers)
    {
        std::lock_guard<std::mutex> queueScope(stream->queueLock);
        beginClosing(*stream);
    }
}

void VlmIPCConnection::disconnect()
{
    std::shared_ptr<FrameDelivery> ending;
    int listening = -1;
    std::thread acceptorToJoin;
    {
        std::lock_guard<std::mutex> scope(lock);
        ending = delivery;
        // The acceptor sees -1 and takes no more peers.
        listening = std::exchange(listener, -1);
        if (listening >= 0)
        {
            shutDown(listening);
            ::unlink(path.c_str());
        }
        acceptorToJoin = std::move(acceptor);
    }
    ending->close();
    if (acceptorToJoin.joinable())
        acceptorToJoin.join();
    std::vector<std::shared_ptr<FrameStream>> streams;
    {
        std::lock_guard<std::mutex> scope(lock);
        streams.swap(peers);
    }
    for (const auto& stream : streams)
        stopStream(*stream, true);
    closeDescriptor(listening);
    std::lock_guard<std::mutex> scope(lock);
    path.clear();
    // A connection that is made again delivers again, with fresh state.
    auto fresh = std::make_shared<FrameDelivery>();
    fresh->turns = ending->turns;
    fresh->receiver = ending->receiver;
    delivery = std::move(fresh);
}

bool VlmIPCConnection::isConnected() const
{
    std::lock_guard<std::mutex> scope(lock);
    if (listener >= 0)
        return true;
    return !peers.empty() && !peers.back()->finished;
}

std::shared_ptr<FrameStream> VlmIPCConnection::currentPeer() const
{
    std::lock_guard<std::mutex> scope(lock);
    for (auto it = peers.rbegin(); it != peers.rend(); ++it)
        if (!(*it)->finished)
            return *it;
    return nullptr;
}

bool VlmIPCConnection::SendMessage(const juce::String& text)
{
    const std::shared_ptr<FrameStream> stream = currentPeer();
    if (stream == nullptr)
        return false;
    const std::size_t size = text.getNumBytesAsUTF8();
    if (size > kMaxFrameBytes)
        return false;
    return enqueue(stream, frameBytes(magic, text.toRawUTF8(), size));
}

std::string VlmIPCConnection::socketPath() const
{
    std::lock_guard<std::mutex> scope(lock);
    return path;
}

std::size_t VlmIPCConnection::peerCount() const
{
    std::lock_guard<std::mutex> scope(lock);
    return peers.size();
}

std::size_t VlmIPCConnection::peersBeingHandled() const
{
    std::lock_guard<std::mutex> scope(lock);
    return static_cast<std::size_t>(std::count_if(peers.begin(), peers.end(), [](const auto& stream) {
        std::lock_guard<std::mutex> phase(stream->phaseLock);
        return stream->handling;
    }));
}
