#pragma once

#include "ProcessorGraph/CppLock.h"
#include "ProcessorGraph/Observable.h"

#include <type_traits>
#include <utility>
#include <vector>

// A vector of pointers whose edits run under its CppLock and are told to the
// observers. Indices are not checked: the caller keeps them in range (Insert
// accepts the size). When ownsItems is set, removed and replaced items are
// deleted; the destructor never deletes items.
template <typename T>
class ObservableVector : public Observable<IVectorObserver<T>>
{
    static_assert(std::is_pointer_v<T>, "ObservableVector holds pointers");

public:
    ObservableVector() = default;
    ObservableVector(const ObservableVector&) = delete;
    ObservableVector& operator=(const ObservableVector&) = delete;

    virtual ~ObservableVector()
    {
        ScopeLock scope(lock);
        this->notifyObservers([](IVectorObserver<T>& o) { o.onObservableDestroyed(); });
    }

    virtual void Replace(int index, const T& item)
    {
        ScopeLock scope(lock);
        T old = std::exchange(items[static_cast<std::size_t>(index)], item);
        this->notifyObservers([&](IVectorObserver<T>& o) { o.onReplaced(index, item); });
        deleteIfOwned(old);
    }

    virtual void Insert(int index, const T& item)
    {
        ScopeLock scope(lock);
        this->notifyObservers([&](IVectorObserver<T>& o) { o.onBeforeInsert(index, item); });
        items.insert(items.begin() + index, item);
        this->notifyObservers([&](IVectorObserver<T>& o) { o.onInserted(index, item); });
    }

    virtual void Remove(int index)
    {
        ScopeLock scope(lock);
        T item = items[static_cast<std::size_t>(index)];
        items.erase(items.begin() + index);
        this->notifyObservers([&](IVectorObserver<T>& o) { o.onRemoved(index, item); });
        deleteIfOwned(item);
    }

    virtual void Exchange(int a, int b)
    {
        if (a == b)
            return;
        ScopeLock scope(lock);
        std::swap(items[static_cast<std::size_t>(a)], items[static_cast<std::size_t>(b)]);
        this->notifyObservers([&](IVectorObserver<T>& o) { o.onExchanged(a, b); });
    }

    // Reads without the lock: for the editing thread, or for code that already
    // holds GetLock() (a group while it processes).
    int Size() const { return static_cast<int>(items.size()); }
    T At(int index) const { return items[static_cast<std::size_t>(index)]; }

    CppLock& GetLock() { return lock; }

protected:
    CppLock lock;
    std::vector<T> items;

public:
    // Set directly by an owner that wants removed and replaced items deleted.
    bool ownsItems = false;

private:
    void deleteIfOwned(T item)
    {
        if (ownsItems && item != nullptr)
            delete item;
    }
};
