#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vlm::ipc
{
struct FrameStream;
struct FrameDelivery;
class MessageThreadTurns;
} // namespace vlm::ipc

// One end of the command socket: either it creates a pipe (listens on a
// socket file in the private folder and takes the frames of every peer that
// connects) or it connects to one. Each message is one frame: the magic word
// and the byte count (both 32-bit little-endian), then UTF-8 text. Every
// peer must run as our own user; any other is closed at once.
//
// Threads: each accepted or made connection has its own reader thread; the
// receiver runs there or, with callbacks on the message thread, runs there in
// its turn (MessageThreadTurns: one frame per pass of the message loop, the
// connections that share the turns round robin). A connection whose frames
// waiting for the message thread reach kMaxWaitingFrames reads no more until
// one has run, and the bytes of every frame, as they arrive, come out of the
// program's frame budget (FrameBudget) until its receiver has run: a peer
// that sends faster than the program takes its frames waits. Sends may come from any thread
// and only queue the frame: a writer thread of the connection sends it, so
// no caller waits for a slow peer. Frames keep their order and never
// interleave.
class VlmIPCConnection
{
public:
    using Receiver = std::function<void(const juce::MemoryBlock&)>;
    static constexpr juce::uint32 kMagic = 0xf2b49e2c;
    // Longer frames are refused and end the connection.
    static constexpr juce::uint32 kMaxFrameBytes = 16u * 1024u * 1024u;
    // A peer whose unsent frames would pass this is closed: it does not read.
    static constexpr std::size_t kMaxQueuedBytes = kMaxFrameBytes + 8u;
    // A created pipe holds at most this many connections; see closeIdlePeers.
    static constexpr std::size_t kMaxPeers = 128;
    // Frames of one connection received and waiting for the message thread
    // (the one running included); past them its reader waits.
    static constexpr std::size_t kMaxWaitingFrames = 16;

    // With callbacks on the message thread, connections given the same
    // `turns` take turns there; without, the connection has turns of its own.
    VlmIPCConnection(bool callbacksOnMessageThread, juce::uint32 magic, Receiver receiver,
                     std::shared_ptr<vlm::ipc::MessageThreadTurns> turns = nullptr);
    ~VlmIPCConnection();
    VlmIPCConnection(const VlmIPCConnection&) = delete;
    VlmIPCConnection& operator=(const VlmIPCConnection&) = delete;

    // Makes the text of the one frame a peer hears when it is closed or
    // refused before any frame of it was taken, from the reason.
    using Farewell = std::function<juce::String(const std::string& reason)>;
    // For a created pipe whose peers only say a word now and then (the
    // server's pipe), given before createPipe: a peer that sends no whole
    // frame header within `headerLimitMs` of connecting or of its last frame
    // is closed, and with kMaxPeers open a newcomer takes the place of the
    // peer whose unfinished frame began first (a silent or slow one; not one
    // whose frame the program is handling). Only when every place is in
    // such hands is a newcomer refused. Without it, a created pipe waits for
    // ever for a header and closes newcomers past the cap without a word.
    void closeIdlePeers(int headerLimitMs, Farewell farewell);

    // Listens as `pipeName`; false when the name, the folder or the socket fails.
    bool createPipe(const juce::String& pipeName, int timeoutMs);
    // Connects to the pipe `pipeName`; false when it cannot be reached in time.
    bool connectToPipe(const juce::String& pipeName, int timeoutMs);
    // Runs once, where the receiver runs, when a made connection ends from
    // the other side (not after disconnect()).
    void onConnectionLost(std::function<void()> lost);
    // Takes no more frames; what is queued has a short time left to reach
    // the peer. Many connections closed together start with this, so that
    // their disconnect() calls share one wait.
    void finishSending();
    void disconnect();
    bool isConnected() const;

    // Queues one frame to the other end (for a created pipe: the peer that
    // connected last); false when there is none, the connection has ended or
    // the peer has let too much go unread (that ends the connection).
    bool SendMessage(const juce::String& text);

    // The socket file of a created pipe (empty otherwise).
    std::string socketPath() const;
    // Connections open on a created pipe (those whose peers have gone may
    // count until the next newcomer).
    std::size_t peerCount() const;
    // Those of them whose frame the program is handling (or that wait to
    // hand a frame on): their places are not given to newcomers.
    std::size_t peersBeingHandled() const;

private:
    void acceptLoop(int listener);
    std::shared_ptr<vlm::ipc::FrameStream> startStream(int descriptor, bool reportsLoss);
    // With every place taken: frees the one of the peer whose unfinished
    // frame began first; false when the program holds every one.
    bool makeRoom();
    std::shared_ptr<vlm::ipc::FrameStream> currentPeer() const;

    const juce::uint32 magic;
    int timeout = 0;
    // -1: no limit (see closeIdlePeers).
    int headerLimit = -1;
    Farewell farewell;
    std::shared_ptr<vlm::ipc::FrameDelivery> delivery;
    mutable std::mutex lock;
    int listener = -1;
    std::string path;
    std::thread acceptor;
    std::vector<std::shared_ptr<vlm::ipc::FrameStream>> peers;
};
