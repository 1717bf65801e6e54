#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace vlm::ipc
{
// Runs what the connections of one owner receive on the message thread, in
// turns: one delivery per pass of the message loop, the queues served round
// robin. Between two deliveries the loop runs everything else that waits
// (posted calls, the page's commands, window events), so a client that
// sends much holds up neither the page nor another client for longer than
// one request.
//
// Made on any thread; without a message loop when a delivery is queued, the
// delivery is dropped.
class MessageThreadTurns : public std::enable_shared_from_this<MessageThreadTurns>
{
public:
    class Queue;

    static std::shared_ptr<MessageThreadTurns> make();
    ~MessageThreadTurns();
    MessageThreadTurns(const MessageThreadTurns&) = delete;
    MessageThreadTurns& operator=(const MessageThreadTurns&) = delete;

    // A queue of one connection's deliveries, in their order.
    std::shared_ptr<Queue> makeQueue();
    // Frames queued in every queue, the one running included.
    std::size_t waitingFrames() const;

private:
    struct Signal;
    struct Delivery
    {
        std::function<void()> run;
        bool isFrame = false;
    };

    MessageThreadTurns();
    bool listen();
    // One delivery of the queue whose turn it is; on the message thread.
    void runOne();

    mutable std::mutex lock;
    std::shared_ptr<Signal> signal;
    // There is a message loop (guarded by the lock once the turns are shared).
    bool listening = false;
    // The signal is in the loop (set on the message thread).
    std::atomic<bool> registered{false};
    std::deque<std::shared_ptr<Queue>> ring;
    std::size_t frames = 0;
};

class MessageThreadTurns::Queue : public std::enable_shared_from_this<Queue>
{
public:
    explicit Queue(std::shared_ptr<MessageThreadTurns> owner) : turns(std::move(owner)) {}

    // Queues a delivery (a received frame, or another kind of news that
    // keeps its place among them); false, dropping it, when the queue is
    // closed or there is no message loop.
    bool push(std::function<void()> run, bool isFrame);
    // Waits until fewer than `bound` frames of this queue wait (the one
    // running counts); false when `stop` was set or the queue closed.
    bool waitForRoom(std::size_t bound, const std::atomic<bool>& stop);
    // Drops what waits, wakes a reader waiting for room and takes nothing more.
    void close();

private:
    friend class MessageThreadTurns;
    const std::shared_ptr<MessageThreadTurns> turns;
    // Guarded by the turns' lock.
    std::deque<Delivery> deliveries;
    std::size_t frames = 0;
    bool inRing = false;
    bool closed = false;
    std::condition_variable room;
};
} // namespace vlm::ipc
