#pragma once

#include <pthread.h>

// A plain (non-recursive) mutex object. Lock() and Unlock() return the result
// of the mutex call, 0 on success.
class CppLock
{
public:
    CppLock();
    virtual ~CppLock();

    CppLock(const CppLock&) = delete;
    CppLock& operator=(const CppLock&) = delete;

    int Lock();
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
