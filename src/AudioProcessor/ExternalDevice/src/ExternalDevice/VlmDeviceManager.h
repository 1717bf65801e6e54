#pragma once

#include "DeviceContext.h"
#include "ExternalDevice/ConnectSequence.h"
#include "ExternalDevice/VlmDeviceDelegation.h"
#include "MidiPorts/MidiPortSystem.h"
#include "usb_device/DeviceConnection.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// Closes and restarts the application's audio device: a connected device
// takes over the sound. The application's one posts to the message thread.
class AudioDeviceControl
{
public:
    virtual ~AudioDeviceControl() = default;
    virtual void CloseAudioDevice() = 0;
    virtual void RestartAudioDevice() = 0;
};

// What detection works with: the MIDI ports whose set-up changes start it,
// the audio device it closes and restarts, and the connect sequence's files.
struct DetectionSetup
{
    vlmhw::MidiPortSystem* ports = nullptr;
    std::shared_ptr<AudioDeviceControl> audio;
    ConnectSettings connect;
    // Connects the first device the last probe found; empty: over USB MIDI.
    std::function<std::unique_ptr<vlmhw::DeviceConnection>(const std::string& pattern)> makeConnection;
};

// The one place that knows whether a device is connected. No instances: the
// members are static. Readers take a copy of the context, so a context stays
// usable by its holders after the device has gone.
//
// Shared device state follows one rule: the device-state mutex guards the
// manager's members and every context's cached data, and is held only to
// copy or replace them, never across a device request, a delegation call, a
// callback or a wait. States and flags are atomics.
class VlmDeviceManager
{
public:
    VlmDeviceManager() = delete;

    // While set, no detection run starts and state changes are stored
    // without being announced (a firmware update holds it).
    static std::atomic<bool> disable_flag;

    static std::mutex& DeviceStateMutex();

    // The current device's context; empty while no device is known.
    static std::shared_ptr<DeviceContext> GetDeviceContext();
    // True when the context exists and its device is connected and ready.
    static bool IsDeviceConnecting(const std::shared_ptr<DeviceContext>& context);

    // Replaces the current context (empty: no device). The connect path calls
    // it; tests install a stand-in device here.
    static void SetDeviceContext(std::shared_ptr<DeviceContext> context);

    // Takes ownership; an earlier delegation is released (outside the mutex).
    static void SetDelegation(VlmDeviceDelegation* delegation);
    static std::shared_ptr<VlmDeviceDelegation> GetDelegation();

    // Stores the state; a change is announced through OnStateChanged unless
    // disable_flag is set or no delegation exists.
    static void ChangeState(DeviceContext* context, DeviceState state);

    // Detection. The first call hears the ports' set-up changes; later calls
    // do nothing until StopDetect. Each change starts one detection run.
    static void StartDetect(DetectionSetup setup);
    // Stops the reports, ends waiting runs, joins every detection and connect
    // thread and drops the device. The shell calls it before the MIDI layer goes.
    static void StopDetect();
    // The set-up change callback: starts a detection run on a thread of its own
    // (runs queue on the setup mutex) unless disable_flag is set.
    static void StartSetupDevice(void* ignored = nullptr);
    // "T3H|KSer|T3MN": the firmware names of the devices this program drives.
    static const std::string& GetDeviceNameRegex();
    // The open connection; empty when none. A copy: a holder keeps it alive.
    static std::shared_ptr<vlmhw::DeviceConnection> GetConnection();
    // One detection run: settle, probe, connect a new device or drop a gone one.
    static void SetupDevice();
    // Replaces the connection with one to the first device the last probe found.
    static void RebuildConnection();
    // A new context over the model becomes current and connects; a success
    // closes the application's audio device.
    static bool SyncDevice(std::shared_ptr<vlmhw::DeviceModel> model);
    // Connects the current connection's device again on a thread of its own;
    // false without a connection.
    static bool SyncConnectedDevice();
};
