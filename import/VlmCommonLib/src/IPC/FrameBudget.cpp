#include "IPC/FrameBudget.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vlm::ipc
{
struct FrameBudget::Account
{
    // Bytes of the connection's frames: the one being read and those
    // waiting for their receiver.
    std::size_t held = 0;
    // What the frame being read may still take (its declared length less
    // what it holds).
    std::size_t need = 0;
};

FrameBudget::Connection::Connection() : account(std::make_shared<Account>()) {}

FrameBudget::Frame::Frame(Frame&& other) noexcept
    : owner(std::exchange(other.owner, nullptr)), account(std::move(other.account)), size(other.size),
      beingRead(other.beingRead)
{
}

FrameBudget::Frame::~Frame()
{
    if (owner != nullptr)
        owner->release(*account, size, beingRead);
}

bool FrameBudget::Frame::grow(std::size_t bytes, const std::atomic<bool>& stop)
{
    FrameBudget& budget = *owner;
    std::unique_lock<std::mutex> scope(budget.lock);
    if (!beingRead || bytes > account->need)
        return false;
    ++budget.waiters;
    budget.room.wait(scope, [&] { return stop || budget.fits(*account, bytes); });
    --budget.waiters;
    if (stop)
        return false;
    budget.poolBytes += budget.poolPart(account->held + bytes) - budget.poolPart(account->held);
    account->held += bytes;
    account->need -= bytes;
    budget.heldBytes += bytes;
    size += bytes;
    return true;
}

void FrameBudget::Frame::complete()
{
    FrameBudget& budget = *owner;
    std::lock_guard<std::mutex> scope(budget.lock);
    if (!beingRead)
        return;
    beingRead = false;
    account->need = 0;
    budget.reading.erase(std::find(budget.reading.begin(), budget.reading.end(), account.get()));
    // What it holds now counts as coming back: others may fit.
    budget.room.notify_all();
}

FrameBudget::FrameBudget(std::size_t poolBytes, std::size_t shareBytes) : pool(poolBytes), share(shareBytes) {}

FrameBudget& FrameBudget::shared()
{
    // Never destroyed: a reader thread that ended its own connection runs
    // on detached and may still give its frame back while the program exits.
    static FrameBudget* const budget = new FrameBudget(kPoolBytes, kShareBytes);
    return *budget;
}

std::optional<FrameBudget::Frame> FrameBudget::begin(Connection& connection, std::size_t declaredBytes)
{
    if (poolPart(declaredBytes) > pool)
        return std::nullopt;
    std::lock_guard<std::mutex> scope(lock);
    Account& account = *connection.account;
    if (account.need != 0 || std::find(reading.begin(), reading.end(), &account) != reading.end())
        return std::nullopt;
    account.need = declaredBytes;
    reading.push_back(&account);
    return Frame(*this, connection.account);
}

std::size_t FrameBudget::poolPart(std::size_t connectionBytes) const
{
    return connectionBytes > share ? connectionBytes - share : 0;
}

bool FrameBudget::fits(const Account& growing, std::size_t bytes) const
{
    const std::size_t after = poolBytes - poolPart(growing.held) + poolPart(growing.held + bytes);
    if (after > pool)
        return false;
    // Every frame being read must still be able to finish, one after the
    // other, each giving back what its connection holds in the pool once its
    // receivers have run (frames that are whole count as given back already:
    // the receivers run whatever is read).
    struct Finish
    {
        std::size_t need;
        std::size_t part;
    };
    std::vector<Finish> finishes;
    finishes.reserve(reading.size());
    std::size_t free = pool;
    for (const Account* account : reading)
    {
        const bool self = account == &growing;
        const std::size_t held = account->held + (self ? bytes : 0);
        const std::size_t need = account->need - (self ? bytes : 0);
        const std::size_t part = poolPart(held);
        free -= part;
        finishes.push_back({poolPart(held + need) - part, part});
    }
    std::sort(finishes.begin(), finishes.end(), [](const Finish& a, const Finish& b) { return a.need < b.need; });
    for (const Finish& finish : finishes)
    {
        if (finish.need > free)
            return false;
        free += finish.part;
    }
    return true;
}

void FrameBudget::wake()
{
    // Taken so that a reader between its check and its wait hears it.
    std::lock_guard<std::mutex> scope(lock);
    room.notify_all();
}

std::size_t FrameBudget::held() const
{
    std::lock_guard<std::mutex> scope(lock);
    return heldBytes;
}

std::size_t FrameBudget::waiting() const
{
    std::lock_guard<std::mutex> scope(lock);
    return waiters;
}

void FrameBudget::givePagesBack(void* data, std::size_t size)
{
    if (data == nullptr || size < kTrimAfterBytes)
        return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) / page * page;
    // Only pages wholly inside the block: the allocator's own words lie outside it.
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

void FrameBudget::release(Account& account, std::size_t bytes, bool stillReading)
{
    {
        std::lock_guard<std::mutex> scope(lock);
        poolBytes -= poolPart(account.held) - poolPart(account.held - bytes);
        account.held -= bytes;
        heldBytes -= bytes;
        if (stillReading)
        {
            account.need = 0;
            reading.erase(std::find(reading.begin(), reading.end(), &account));
        }
        room.notify_all();
    }
#if defined(__GLIBC__)
    // glibc keeps large freed blocks (a frame's copies, its growing buffer)
    // for later; many readers, each with its own arena, would keep the
    // flood's peak for good.
    if (bytes >= kTrimAfterBytes)
        ::malloc_trim(0);
#endif
}
} // namespace vlm::ipc
