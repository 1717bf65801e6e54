/*
 * Turns reports of changed MIDI ports into a connected or a dropped device. StartDetect stores the
 * setup and registers a listener; a report then runs SetupDevice on a tracked thread, which lets
 * the ports settle, probes them, and either connects a device or takes down the one that has gone.
 * The functions share one Detection object: one mutex covers brief access to its members, a second
 * queues whole detection runs. StopDetect works in a fixed order: refuse new runs, silence the
 * reports, join the threads, then release context and connection.
 */
#include "ExternalDevice/HardwareDeviceContext.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "Log/VlmLog.h"
#include "usb_device/VlmUsbMidiDeviceFinder.h"

#include <array>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <list>
#include <thread>

namespace
{
// One detection or connect thread, joined at the latest by StopDetect.
struct Run
{
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);
};

struct Detection
{
    std::mutex mutex; // the members below; never held across a run
    std::condition_variable wake;
    DetectionSetup setup;
    bool started = false;
    bool stopping = false;
    std::list<Run> runs;
    std::shared_ptr<vlmhw::DeviceConnection> connection;

    // Held for a whole run and taken before the other mutex; being separate, it lets GetConnection
    // and StopDetect reach the members while a run waits or probes.
    std::mutex setupDeviceMutex; // one detection run at a time
};

Detection& detection()
{
    static Detection state;
    return state;
}

DetectionSetup currentSetup()
{
    Detection& d = detection();
    std::lock_guard<std::mutex> scope(d.mutex);
    return d.setup;
}

// Runs work on a tracked thread; every thread entry contains its exceptions.
void startRun(const char* name, std::function<void()> work)
{
    Detection& d = detection();
    std::lock_guard<std::mutex> scope(d.mutex);
    // Work is dropped before StartDetect and once StopDetect has set stopping, so the list
    // StopDetect swaps out can gain no further thread.
    if (d.stopping || !d.started)
        return;
    for (auto it = d.runs.begin(); it != d.runs.end();)
    {
        if (!it->finished->load())
        {
            ++it;
            continue;
        }
        it->thread.join(); // its work is over: returns at once
        it = d.runs.erase(it);
    }
    Run& run = d.runs.emplace_back();
    // The handle is stored under the mutex, so StopDetect cannot meet an entry without its thread.
    // The lambda shares the finished flag and needs nothing from the list entry; name is a bare
    // pointer, so callers pass string literals.
    run.thread = std::thread([name, work = std::move(work), finished = run.finished] {
        try
        {
            work();
        }
        catch (const std::exception& error)
        {
            VLM_LOG(kVlmLogError, "%s error, an exception has been caught, what=%s", name, error.what());
        }
        catch (...)
        {
            VLM_LOG(kVlmLogError, "%s error, an unknown exception has been caught", name);
        }
        finished->store(true);
    });
}

// Waits out the settle time; false when detection stops meanwhile.
bool settle(std::chrono::milliseconds delay)
{
    Detection& d = detection();
    std::unique_lock<std::mutex> lock(d.mutex);
    // wait_for returns the predicate's value: false when the delay has run out, true once stopping
    // is set, hence the negation. A stop that came before the wait ends it at once.
    return !d.wake.wait_for(lock, delay, [&d] { return d.stopping; });
}
} // namespace

void VlmDeviceManager::StartDetect(DetectionSetup setup)
{
    Detection& d = detection();
    vlmhw::MidiPortSystem* ports = setup.ports;
    {
        std::lock_guard<std::mutex> scope(d.mutex);
        if (d.started || ports == nullptr)
            return;
        d.setup = std::move(setup);
        d.started = true;
    }
    // Registered after started is set, since startRun discards an earlier report, and outside the
    // lock, since the callback takes the same mutex.
    ports->SetSetupChangeListener([] { StartSetupDevice(nullptr); });
}

void VlmDeviceManager::StopDetect()
{
    Detection& d = detection();
    vlmhw::MidiPortSystem* ports = nullptr;
    std::list<Run> runs;
    {
        std::lock_guard<std::mutex> scope(d.mutex);
        if (!d.started)
            return;
        // started stays true until the threads are joined, so a StartDetect in between is ignored
        // and cannot mix with the old runs.
        d.stopping = true;
        ports = d.setup.ports;
    }
    ports->SetSetupChangeListener({});
    d.wake.notify_all();
    {
        // Moved out so that the joins happen without the mutex, which the runs themselves need in
        // order to finish.
        std::lock_guard<std::mutex> scope(d.mutex);
        runs.swap(d.runs);
    }
    // A run inside a connect sequence ends it first (bounded by its time-outs).
    for (Run& run : runs)
        run.thread.join();
    SetDeviceContext(nullptr);
    std::shared_ptr<vlmhw::DeviceConnection> connection;
    {
        std::lock_guard<std::mutex> scope(d.mutex);
        connection = std::move(d.connection);
        d.setup = {};
        d.started = false;
        d.stopping = false;
    }
    connection.reset(); // closes the device's ports
}

void VlmDeviceManager::StartSetupDevice(void*)
{
    if (disable_flag)
        return;
    startRun("SetupDevice", [] {
        std::lock_guard<std::mutex> serialised(detection().setupDeviceMutex);
        SetupDevice();
    });
}

const std::string& VlmDeviceManager::GetDeviceNameRegex()
{
    static const std::string deviceNameRegex = "T3H|KSer|T3MN";
    return deviceNameRegex;
}

std::shared_ptr<vlmhw::DeviceConnection> VlmDeviceManager::GetConnection()
{
    Detection& d = detection();
    std::lock_guard<std::mutex> scope(d.mutex);
    return d.connection;
}

void VlmDeviceManager::RebuildConnection()
{
    Detection& d = detection();
    std::shared_ptr<vlmhw::DeviceConnection> old;
    {
        std::lock_guard<std::mutex> scope(d.mutex);
        old = std::move(d.connection);
    }
    old.reset(); // the old link closes before the new one opens
    const DetectionSetup setup = currentSetup();
    std::unique_ptr<vlmhw::DeviceConnection> made;
    if (setup.makeConnection)
        made = setup.makeConnection(GetDeviceNameRegex());
    else if (setup.ports != nullptr)
        made = vlmhw::USBMidiDeviceConnectionFactory(*setup.ports, setup.connect.timings).Create(GetDeviceNameRegex());
    std::lock_guard<std::mutex> scope(d.mutex);
    d.connection = std::move(made);
}

void VlmDeviceManager::SetupDevice()
{
    const DetectionSetup setup = currentSetup();
    if (setup.ports == nullptr || !settle(setup.connect.timings.settleDelay))
        return;
    VlmUsbMidiDeviceFinder::ProbeAll(*setup.ports, GetDeviceNameRegex(), setup.connect.timings);

    std::shared_ptr<vlmhw::DeviceConnection> connection = GetConnection();
    if (connection == nullptr)
    {
        RebuildConnection();
        connection = GetConnection();
        // The result is not used: after a failed connect the connection stays, and later runs go
        // on to the presence check below.
        if (connection != nullptr && connection->IsConnecting())
            SyncDevice(connection->GetModel());
        return;
    }
    const std::shared_ptr<vlmhw::DeviceModel> model = connection->GetModel();
    if (model == nullptr || model->GetUUID() == nullptr)
        return; // disconnected from the page: left alone until it is connected again
    std::array<uint8_t, 8> uuid{};
    std::memcpy(uuid.data(), model->GetUUID(), uuid.size());
    _T3MidiDeviceDescriptor found;
    if (VlmUsbMidiDeviceFinder::GetDescriptorByUUID(uuid, found))
        return; // still there; a further device stays "ready"

    // The delegation is told first, while the context is still current; the connection goes last.
    const std::shared_ptr<DeviceContext> context = GetDeviceContext();
    if (const std::shared_ptr<VlmDeviceDelegation> delegation = GetDelegation())
        delegation->OnDisconnect(context.get());
    if (setup.audio != nullptr)
        setup.audio->RestartAudioDevice();
    SetDeviceContext(nullptr);
    Detection& d = detection();
    std::shared_ptr<vlmhw::DeviceConnection> gone;
    {
        std::lock_guard<std::mutex> scope(d.mutex);
        // Another thread may have rebuilt the connection since it was read above; a newer one is
        // kept.
        if (d.connection == connection)
            gone = std::move(d.connection);
    }
}

bool VlmDeviceManager::SyncDevice(std::shared_ptr<vlmhw::DeviceModel> model)
{
    const DetectionSetup setup = currentSetup();
    auto context = std::make_shared<HardwareDeviceContext>(model);
    model.reset(); // the context's weak reference is the only one it keeps
    // Made current before Init, so readers can follow the state during the connect; a failed Init
    // does not remove it.
    SetDeviceContext(context);
    if (!context->Init(setup.connect))
        return false;
    if (setup.audio != nullptr)
        setup.audio->CloseAudioDevice();
    return true;
}

bool VlmDeviceManager::SyncConnectedDevice()
{
    const std::shared_ptr<vlmhw::DeviceConnection> connection = GetConnection();
    if (connection == nullptr)
        return false;
    std::shared_ptr<vlmhw::DeviceModel> model = connection->GetModel();
    // True says that a connection existed, not that the device connected: startRun may drop the
    // work, and its outcome is not reported back.
    startRun("SyncConnectedDevice", [model] {
        if (model != nullptr && model->Open())
            SyncDevice(model);
    });
    return true;
}
