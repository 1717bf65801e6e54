#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vlm::ipc
{
// The bytes that received frames may hold in memory at once, across every
// connection of the program. A frame holds what has arrived of it (and the
// step being read), not the length its header claims, until its receiver has
// run or it was dropped. Each connection has a share of its own that no other
// takes (small requests never wait), and beyond it draws on a pool common to
// all. A frame grows in the pool only while every frame being read can still
// be finished one after the other with what the pool holds, so that frames
// which have half arrived never wait for each other: a reader that must wait
// reads nothing, and its peer waits too.
class FrameBudget
{
public:
    // The pool common to every connection.
    static constexpr std::size_t kPoolBytes = 32u * 1024u * 1024u;
    // Each connection's own share, beside the pool.
    static constexpr std::size_t kShareBytes = 64u * 1024u;
    // A frame this long gives its memory back to the system when it goes:
    // the allocator would otherwise keep it.
    static constexpr std::size_t kTrimAfterBytes = 1024u * 1024u;

    struct Account;

    // One connection's part of the budget; its frames come out of it.
    class Connection
    {
    public:
        Connection();

    private:
        friend class FrameBudget;
        // Shared with its frames, which may outlive the connection.
        std::shared_ptr<Account> account;
    };

    // The bytes one frame holds; given back when it goes.
    class Frame
    {
    public:
        Frame(Frame&& other) noexcept;
        Frame& operator=(Frame&&) = delete;
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;
        ~Frame();

        // Waits until `bytes` more of the frame fit; false when `stop` is set
        // first (see wake) or the frame would pass its declared length.
        bool grow(std::size_t bytes, const std::atomic<bool>& stop);
        // The whole frame has arrived: it takes no more.
        void complete();
        std::size_t held() const { return size; }

    private:
        friend class FrameBudget;
        Frame(FrameBudget& budget, std::shared_ptr<Account> of) : owner(&budget), account(std::move(of)) {}
        FrameBudget* owner;
        std::shared_ptr<Account> account;
        std::size_t size = 0;
        bool beingRead = true;
    };

    FrameBudget(std::size_t poolBytes, std::size_t shareBytes);
    // The one every connection uses.
    static FrameBudget& shared();

    // A frame of `declaredBytes` begins on `connection`, holding nothing yet
    // (one at a time per connection); nullopt when it could never fit.
    std::optional<Frame> begin(Connection& connection, std::size_t declaredBytes);
    // Lets waiting readers look at their stop flags again.
    void wake();

    // Bytes held by every frame.
    std::size_t held() const;
    // Readers waiting for room.
    std::size_t waiting() const;

    // Gives the whole pages of a frame's memory that is about to be freed
    // back to the system, when it is kTrimAfterBytes or longer. The allocator
    // keeps what a thread frees at the top of that thread's arena, where no
    // trimming reaches; the pages' contents are not needed any more.
    static void givePagesBack(void* data, std::size_t size);

private:
    std::size_t poolPart(std::size_t connectionBytes) const;
    bool fits(const Account& growing, std::size_t bytes) const;
    void release(Account& account, std::size_t bytes, bool stillReading);

    const std::size_t pool;
    const std::size_t share;
    mutable std::mutex lock;
    std::condition_variable room;
    // The connections with a frame being read.
    std::vector<Account*> reading;
    std::size_t heldBytes = 0;
    std::size_t poolBytes = 0;
    std::size_t waiters = 0;
};
} // namespace vlm::ipc
