/*
 * Test double for the device delegation, installed for a scope by ScopedDelegation. Device
 * callbacks append to the recorded states and disconnects under one mutex and wake WaitFor, so a
 * test can block until detection on another thread has got far enough. Backup calls go to the
 * EventLog instead, where their order among other logged events can be checked. The answers to
 * those calls are plain public members that a test sets beforehand.
 */
#pragma once

#include "ExternalDevice/VlmDeviceManager.h"
#include "FakeDeviceModel.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// A delegation that keeps backups in memory and records what it is told;
// tests wait on it for the device's states.
class RecordingDelegation : public VlmDeviceDelegation
{
public:
    // Keeps a reference, so the log must outlive the delegation.
    explicit RecordingDelegation(EventLog& log) : log(log) {}

    // What the backups answer.
    bool backupWorks = true;
    // Read by the callbacks without the mutex, as are backupWorks and loadedBackup, so set them
    // before another thread can ask.
    std::set<unsigned> backupsHere;        // session ids with a backup on this computer
    std::vector<Json::Value> loadedBackup; // what loading any of them gives
    Json::Value defaultPreset = JsonTextConverter::Document("default");

    void OnDisconnect(DeviceContext*) override
    {
        std::lock_guard<std::mutex> scope(mutex);
        ++disconnects;
        changed.notify_all();
    }
    void OnStateChanged(DeviceContext* context) override
    {
        std::lock_guard<std::mutex> scope(mutex);
        states.push_back(context->GetDeviceState());
        changed.notify_all();
    }
    // Does not wake WaitFor, whose predicate sees only states and disconnects; read the notices
    // once a state or a disconnect has been waited for.
    void OnNotifyUIEvent(const std::string& eventName, const Json::Value&) override
    {
        std::lock_guard<std::mutex> scope(mutex);
        notices.push_back(eventName);
    }
    Json::Value OnBackupPreset(const std::vector<Json::Value>& presets, const vlmhw::DeviceModel&) const override
    {
        log.add("backup " + std::to_string(presets.size()));
        Json::Value record(Json::objectValue);
        // A failed backup is an object without "id" and "sid", not a null value.
        if (backupWorks)
        {
            record["id"] = "backup-1";
            record["sid"] = 7u;
        }
        return record;
    }
    std::vector<Json::Value> OnLoadBackupPreset(const vlmhw::DeviceModel&, unsigned sessionId) const override
    {
        log.add("load backup " + std::to_string(sessionId));
        return loadedBackup;
    }
    bool HasBackupPreset(const vlmhw::DeviceModel&, unsigned sessionId) const override
    {
        return backupsHere.count(sessionId) != 0;
    }
    bool OnDeleteBackupPreset(const vlmhw::DeviceModel&, const std::string& id) const override
    {
        log.add("delete backup " + id);
        return true;
    }
    bool OnDeletePerDeviceBackupPreset(const vlmhw::DeviceModel&) const override
    {
        log.add("delete device backups");
        return true;
    }
    Json::Value GetDefaultPreset() const override
    {
        std::lock_guard<std::mutex> scope(mutex);
        ++defaultAsked;
        return defaultPreset;
    }

    // This and the getters below return copies taken under the mutex, so a test can look at them
    // while callbacks go on adding.
    std::vector<std::string> Notices()
    {
        std::lock_guard<std::mutex> scope(mutex);
        return notices;
    }
    std::vector<DeviceState> States()
    {
        std::lock_guard<std::mutex> scope(mutex);
        return states;
    }
    int Disconnects()
    {
        std::lock_guard<std::mutex> scope(mutex);
        return disconnects;
    }
    int DefaultAsked()
    {
        std::lock_guard<std::mutex> scope(mutex);
        return defaultAsked;
    }
    // Waits (generously: this is no timing check) until the predicate holds.
    template <typename Predicate>
    bool WaitFor(Predicate predicate)
    {
        // The predicate runs with the mutex held and gets the members as arguments. It must not
        // call States(), Disconnects() or another getter here: the mutex is not recursive, so that
        // would deadlock. After 30 seconds the result is whatever the predicate says then, so a
        // time-out normally gives false.
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return predicate(states, disconnects); });
    }

private:
    EventLog& log;
    // Mutable, like defaultAsked, because GetDefaultPreset is const and yet locks and counts.
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> notices;
    std::vector<DeviceState> states;
    int disconnects = 0;
    mutable int defaultAsked = 0;
};

// Installs a delegation for the scope and removes it after.
struct ScopedDelegation
{
    explicit ScopedDelegation(EventLog& log) : delegation(new RecordingDelegation(log))
    {
        VlmDeviceManager::SetDelegation(delegation);
    }
    // Leaves no delegation installed, even when another one was there before this scope; an outer
    // scope's delegation does not come back.
    ~ScopedDelegation() { VlmDeviceManager::SetDelegation(nullptr); }
    // A copy would take the delegation away when it is destroyed, while the first object is still
    // in use.
    ScopedDelegation(const ScopedDelegation&) = delete;
    ScopedDelegation& operator=(const ScopedDelegation&) = delete;

    RecordingDelegation* operator->() const { return delegation; }
    RecordingDelegation* delegation;
};
