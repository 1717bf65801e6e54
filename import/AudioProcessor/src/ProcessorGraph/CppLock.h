#pragma once

#include <pthread.h>

// A plain (non-recursive) mutex object. Lock(), TryLock() and Unlock() return
// the result of the mutex call, 0 on success (TryLock: EBUSY when taken).
class CppLock
{
public:
    CppLock();
    virtual ~CppLock();

    CppLock(const CppLock&) = delete;
    CppLock& operator=(const CppLock&) = delete;

    int Lock();
    int TryLock();
    int Unlock();

private:
    pthread_mutex_t mutex;
};

// Holds a CppLock for the lifetime of the object.
class ScopeLock
{
public:
    explicit ScopeLock(CppLock& lock);
    virtual ~ScopeLock();

    ScopeLock(const ScopeLock&) = delete;
    ScopeLock& operator=(const ScopeLock&) = delete;

private:
    CppLock& lock;
};

// Holds a CppLock for its lifetime when it was free at construction; never waits.
class TryScopeLock
{
public:
    explicit TryScopeLock(CppLock& lock) : lock(lock), taken(lock.TryLock() == 0) {}
    ~TryScopeLock()
    {
        if (taken)
            lock.Unlock();
    }

    TryScopeLock(const TryScopeLock&) = delete;
    TryScopeLock& operator=(const TryScopeLock&) = delete;

    bool held() const { return taken; }

private:
    CppLock& lock;
    const bool taken;
};
