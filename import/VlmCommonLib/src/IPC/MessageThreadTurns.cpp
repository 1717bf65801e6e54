#include "IPC/MessageThreadTurns.h"

#include "IPC/WakeSignal.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdint>

namespace vlm::ipc
{
// Readable while a queue waits for its turn: the message loop calls runOne
// once per pass for as long as it stays readable.
struct MessageThreadTurns::Signal : WakeSignal
{
};

MessageThreadTurns::MessageThreadTurns() : signal(std::make_shared<Signal>()) {}

std::shared_ptr<MessageThreadTurns> MessageThreadTurns::make()
{
    std::shared_ptr<MessageThreadTurns> turns(new MessageThreadTurns());
    turns->listening = turns->listen();
    return turns;
}

bool MessageThreadTurns::listen()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (signal->fd < 0 || manager == nullptr)
        return false;
    // The loop holds its lock while it sleeps: another thread would wait
    // for it to wake, so the message thread registers. Deliveries queued
    // before raise the signal all the same and run once it is registered.
    std::weak_ptr<MessageThreadTurns> weak = weak_from_this();
    const auto registerSignal = [weak] {
        if (auto self = weak.lock())
        {
            // The loop may call a copy of the callback once more after it was
            // taken away: it holds the signal, and the turns only weakly.
            std::weak_ptr<MessageThreadTurns> inLoop = self;
            juce::LinuxEventLoop::registerFdCallback(self->signal->fd, [inLoop, held = self->signal](int) {
                if (auto turns = inLoop.lock())
                    turns->runOne();
                else
                    held->clear();
            });
            self->registered = true;
        }
    };
    if (manager->isThisTheMessageThread())
    {
        registerSignal();
        return true;
    }
    return juce::MessageManager::callAsync(registerSignal);
}

MessageThreadTurns::~MessageThreadTurns()
{
    if (!registered)
        return;
    // A readable signal wakes a sleeping loop, which then lets go of its lock.
    signal->raise();
    juce::LinuxEventLoop::unregisterFdCallback(signal->fd);
}

std::shared_ptr<MessageThreadTurns::Queue> MessageThreadTurns::makeQueue()
{
    return std::make_shared<Queue>(shared_from_this());
}

std::size_t MessageThreadTurns::waitingFrames() const
{
    std::lock_guard<std::mutex> scope(lock);
    return frames;
}

void MessageThreadTurns::runOne()
{
    Delivery delivery;
    std::shared_ptr<Queue> from;
    {
        std::lock_guard<std::mutex> scope(lock);
        if (ring.empty())
        {
            signal->clear();
            return;
        }
        from = std::move(ring.front());
        ring.pop_front();
        delivery = std::move(from->deliveries.front());
        from->deliveries.pop_front();
        if (from->deliveries.empty())
            from->inRing = false;
        else
            ring.push_back(from);
        if (ring.empty())
            signal->clear();
    }
    // The frame stays counted while it runs; what it holds (its memory, its
    // part of the frame budget) goes before its place is given back.
    struct Done
    {
        MessageThreadTurns& turns;
        Queue& queue;
        Delivery& delivery;
        ~Done()
        {
            delivery.run = nullptr;
            if (!delivery.isFrame)
                return;
            std::lock_guard<std::mutex> scope(turns.lock);
            --queue.frames;
            --turns.frames;
            queue.room.notify_all();
        }
    } done{*this, *from, delivery};
    delivery.run();
}

bool MessageThreadTurns::Queue::push(std::function<void()> run, bool isFrame)
{
    std::lock_guard<std::mutex> scope(turns->lock);
    // A message loop made after the turns is joined at the first delivery.
    if (!turns->listening)
        turns->listening = turns->listen();
    if (closed || !turns->listening)
        return false;
    deliveries.push_back({std::move(run), isFrame});
    if (isFrame)
    {
        ++frames;
        ++turns->frames;
    }
    if (!inRing)
    {
        inRing = true;
        if (turns->ring.empty())
            turns->signal->raise();
        turns->ring.push_back(shared_from_this());
    }
    return true;
}

bool MessageThreadTurns::Queue::waitForRoom(std::size_t bound, const std::atomic<bool>& stop)
{
    std::unique_lock<std::mutex> scope(turns->lock);
    room.wait(scope, [&] { return stop || closed || frames < bound; });
    return !stop && !closed;
}

void MessageThreadTurns::Queue::close()
{
    std::deque<Delivery> dropped;
    {
        std::lock_guard<std::mutex> scope(turns->lock);
        closed = true;
        for (const Delivery& delivery : deliveries)
            if (delivery.isFrame)
            {
                --frames;
                --turns->frames;
            }
        dropped.swap(deliveries);
        if (inRing)
        {
            std::erase_if(turns->ring, [this](const std::shared_ptr<Queue>& queued) { return queued.get() == this; });
            inRing = false;
            if (turns->ring.empty())
                turns->signal->clear();
        }
        room.notify_all();
    }
    // Dropped outside the lock: giving back their memory may take a moment.
}
} // namespace vlm::ipc
