#pragma once

#include <set>

// The observer interface of an ObservableVector<T>. Every notice has an empty
// default so an observer overrides only what it cares about.
template <typename T>
class IVectorObserver
{
public:
    virtual ~IVectorObserver() = default;

    // The vector is being destroyed; the observer must not touch it afterwards.
    virtual void onObservableDestroyed() {}
    virtual void onBeforeInsert(int /*index*/, const T& /*item*/) {}
    virtual void onReplaced(int /*index*/, const T& /*newItem*/) {}
    virtual void onInserted(int /*index*/, const T& /*item*/) {}
    virtual void onRemoved(int /*index*/, const T& /*item*/) {}
    virtual void onExchanged(int /*a*/, int /*b*/) {}
};

// Holds the registered observers, ordered by address. Observers are added and
// removed from the thread that edits the observed object.
template <typename Observer>
class Observable
{
public:
    virtual ~Observable() = default;

    void addObserver(Observer* observer) { observers.insert(observer); }
    void removeObserver(Observer* observer) { observers.erase(observer); }

protected:
    template <typename Notice>
    void notifyObservers(Notice&& notice)
    {
        for (Observer* observer : observers)
            notice(*observer);
    }

    std::set<Observer*> observers;
};
