#include "TestSupport/BlockingCallCounter.h"

#include "TestSupport/ThreadCount.h"

#include <atomic>
#include <ctime>
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

namespace
{
thread_local ThreadCount calls;
thread_local const char* firstName = "";

void counted(const char* name)
{
    if (calls.add() && calls.count == 1)
        firstName = name;
}

// The definition the program would have used without this file (the C
// library's, or a sanitizer's in front of it), looked up on first use. The
// slot is initialised as a constant: the guard of a static made at run time
// may take a mutex, which would land here.
template <typename Function>
Function next(std::atomic<void*>& slot, const char* name)
{
    void* found = slot.load(std::memory_order_acquire);
    if (found == nullptr)
    {
        found = ::dlsym(RTLD_NEXT, name);
        slot.store(found, std::memory_order_release);
    }
    return reinterpret_cast<Function>(found);
}
} // namespace

namespace blocking_calls
{
void arm()
{
    firstName = "";
    calls.arm();
}

long disarm()
{
    return calls.disarm();
}

const char* first()
{
    return firstName;
}
} // namespace blocking_calls

// Each counts, then calls the definition it stands in front of; `throws` is
// the noexcept clause (or none) the C library's header declares it with.
#define MIVO_PASS_ON(ret, name, params, args, throws)                                                                  \
    extern "C" ret name params throws                                                                                  \
    {                                                                                                                  \
        static std::atomic<void*> slot{nullptr};                                                                       \
        counted(#name);                                                                                                \
        return next<ret(*) params>(slot, #name) args;                                                                  \
    }

MIVO_PASS_ON(int, pthread_mutex_lock, (pthread_mutex_t * m), (m), noexcept)
MIVO_PASS_ON(int, pthread_mutex_timedlock, (pthread_mutex_t * m, const timespec* t), (m, t), noexcept)
MIVO_PASS_ON(int, pthread_mutex_clocklock, (pthread_mutex_t * m, clockid_t c, const timespec* t), (m, c, t), noexcept)
MIVO_PASS_ON(int, pthread_rwlock_rdlock, (pthread_rwlock_t * l), (l), noexcept)
MIVO_PASS_ON(int, pthread_rwlock_wrlock, (pthread_rwlock_t * l), (l), noexcept)
MIVO_PASS_ON(int, pthread_rwlock_timedrdlock, (pthread_rwlock_t * l, const timespec* t), (l, t), noexcept)
MIVO_PASS_ON(int, pthread_rwlock_timedwrlock, (pthread_rwlock_t * l, const timespec* t), (l, t), noexcept)
MIVO_PASS_ON(int, pthread_cond_wait, (pthread_cond_t * c, pthread_mutex_t* m), (c, m), )
MIVO_PASS_ON(int, pthread_cond_timedwait, (pthread_cond_t * c, pthread_mutex_t* m, const timespec* t), (c, m, t), )
MIVO_PASS_ON(int, pthread_cond_clockwait, (pthread_cond_t * c, pthread_mutex_t* m, clockid_t k, const timespec* t),
             (c, m, k, t), )
MIVO_PASS_ON(int, sem_wait, (sem_t * s), (s), )
MIVO_PASS_ON(int, sem_timedwait, (sem_t * s, const timespec* t), (s, t), )
MIVO_PASS_ON(int, nanosleep, (const timespec* t, timespec* left), (t, left), )
MIVO_PASS_ON(int, clock_nanosleep, (clockid_t c, int flags, const timespec* t, timespec* left), (c, flags, t, left), )
MIVO_PASS_ON(int, usleep, (useconds_t t), (t), )
