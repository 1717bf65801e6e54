/*
 * Forwards to a pthread mutex, which ScopeLock takes when built and releases when destroyed.
 */
#include "ProcessorGraph/CppLock.h"

CppLock::CppLock()
{
    // Default attributes: the holding thread must not lock it again.
    pthread_mutex_init(&mutex, nullptr);
}

CppLock::~CppLock()
{
    pthread_mutex_destroy(&mutex);
}

int CppLock::Lock()
{
    return pthread_mutex_lock(&mutex);
}

int CppLock::TryLock()
{
    return pthread_mutex_trylock(&mutex);
}

int CppLock::Unlock()
{
    return pthread_mutex_unlock(&mutex);
}

ScopeLock::ScopeLock(CppLock& l) : lock(l)
{
    lock.Lock();
}

ScopeLock::~ScopeLock()
{
    lock.Unlock();
}
