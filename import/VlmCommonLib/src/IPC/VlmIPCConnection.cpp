#include "IPC/VlmIPCConnection.h"

#include "IPC/LocalSocket.h"
#include "IPC/SocketFolder.h"

#include <juce_events/juce_events.h>

#include <atomic>

#include <unistd.h>

namespace vlm::ipc
{
// What the reader threads and posted deliveries share with their
// connection: they may outlive it, and then deliver nothing.
struct FrameDelivery
{
    bool onMessageThread = false;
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
    void post(std::function<void()> body, const std::shared_ptr<FrameDelivery>& self)
    {
        if (!onMessageThread)
        {
            call(body);
            return;
        }
        juce::MessageManager::callAsync([self, body = std::move(body)] { self->call(body); });
    }
    void close()
    {
        std::lock_guard<std::recursive_mutex> scope(callLock);
        open = false;
    }
};

struct FrameStream
{
    explicit FrameStream(int descriptorToOwn) : descriptor(descriptorToOwn) {}
    ~FrameStream()
    {
        // Normally joined by its connection; never let a running reader end the program.
        if (reader.joinable())
            reader.detach();
        closeDescriptor(descriptor);
    }

    const int descriptor;
    std::mutex writeLock;
    std::thread reader;
    std::atomic<bool> finished{false};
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

// Frames until the stream ends, a frame is malformed or a body stalls.
void readFrames(const std::shared_ptr<FrameStream>& stream, const std::shared_ptr<FrameDelivery>& delivery,
                juce::uint32 magic, int timeoutMs, bool reportsLoss)
{
    for (;;)
    {
        unsigned char header[8];
        if (!readExact(stream->descriptor, header, sizeof(header), -1))
            break;
        const juce::uint32 size = getWord(header + 4);
        if (getWord(header) != magic || size > VlmIPCConnection::kMaxFrameBytes)
            break;
        juce::MemoryBlock body(size, false);
        if (size > 0 && !readExact(stream->descriptor, body.getData(), size, timeoutMs))
            break;
        delivery->post([delivery, body] { delivery->receiver(body); }, delivery);
    }
    shutDown(stream->descriptor);
    stream->finished = true;
    if (reportsLoss)
        delivery->post([delivery] {
            if (auto lost = std::exchange(delivery->lost, nullptr))
                lost();
        }, delivery);
}

void stopStream(FrameStream& stream)
{
    shutDown(stream.descriptor);
    if (!stream.reader.joinable())
        return;
    // A callback may end its own connection: its reader then finishes alone.
    if (stream.reader.get_id() == std::this_thread::get_id())
        stream.reader.detach();
    else
        stream.reader.join();
}
} // namespace
} // namespace vlm::ipc

using namespace vlm::ipc;

VlmIPCConnection::VlmIPCConnection(bool callbacksOnMessageThread, juce::uint32 magicNumber, Receiver receiver)
    : magic(magicNumber), delivery(std::make_shared<FrameDelivery>())
{
    delivery->onMessageThread = callbacksOnMessageThread;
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

std::shared_ptr<FrameStream> VlmIPCConnection::startStream(int descriptor, bool reportsLoss)
{
    auto stream = std::make_shared<FrameStream>(descriptor);
    stream->reader = std::thread([stream, shared = delivery, m = magic, t = timeout, reportsLoss] {
        readFrames(stream, shared, m, t, reportsLoss);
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
                stopStream(**it);
                it = peers.erase(it);
            }
            else
                ++it;
        }
        peers.push_back(startStream(accepted, false));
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
        stopStream(*stream);
    closeDescriptor(listening);
    std::lock_guard<std::mutex> scope(lock);
    path.clear();
    // A connection that is made again delivers again, with fresh state.
    auto fresh = std::make_shared<FrameDelivery>();
    fresh->onMessageThread = ending->onMessageThread;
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
    const char* bytes = text.toRawUTF8();
    const std::size_t size = text.getNumBytesAsUTF8();
    if (size > kMaxFrameBytes)
        return false;
    char header[8];
    putWord(header, magic);
    putWord(header + 4, static_cast<juce::uint32>(size));
    int timeoutMs = 0;
    {
        std::lock_guard<std::mutex> scope(lock);
        timeoutMs = timeout;
    }
    std::lock_guard<std::mutex> scope(stream->writeLock);
    const bool written = writeAll(stream->descriptor, header, sizeof(header), timeoutMs)
        && writeAll(stream->descriptor, bytes, size, timeoutMs);
    // A frame cut in the middle would garble every later one.
    if (!written)
        shutDown(stream->descriptor);
    return written;
}

std::string VlmIPCConnection::socketPath() const
{
    std::lock_guard<std::mutex> scope(lock);
    return path;
}
