#pragma once

#include "App/JackLibrary.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

// JACK devices that survive their server and never hold up the message
// thread.
//
// libjack may crash when a client of a server that ended is used,
// deactivated or closed, and may wait for good when the server dies during a
// call. So every libjack call runs on a thread of the type's own, and the
// caller waits a bounded time: a call that does not return in time is left
// to that thread and the device counts as lost; until it returns, libjack is
// not called again (the devices say the server did not answer). A client
// hears the server's end from the moment it opens (a shutdown callback set
// first) and is never touched again after it, nor after any other client of
// the process heard its server end (libjack's next opening frees them all):
// the device reads as closed with no rate and no buffer, and the client is
// left to the end of the process.
//
// Once a server has ended, a client joins the next server's graph (is
// activated) only after it has been open for `settleMs`, or at once when the
// server had run for `trustedServerMs` before it opened (its frame counter
// says so): a server that dies during its own start is never joined, and
// most deaths as a device reopens find a client that never joined. Before
// any server ended (the program's start) a client joins at once. A closed
// device's client stays active and silent for `spareMs`, and a device made
// for the same names meanwhile takes it over, so that the watch's trial
// opening and the manager's device share one client.
class GuardedJackDeviceType final : public juce::AudioIODeviceType
{
public:
    struct Timing
    {
        // A libjack call that takes longer is left to its thread.
        int callMs = 3000;
        int settleMs = 1500;
        int trustedServerMs = 10000;
        int spareMs = 1500;
    };

    explicit GuardedJackDeviceType(JackLibrary& jack);
    GuardedJackDeviceType(JackLibrary& jack, Timing timing);
    ~GuardedJackDeviceType() override;

    // Lists the server's clients with a client of its own.
    void scanForDevices() override;
    juce::StringArray getDeviceNames(bool wantInputNames) const override;
    int getDefaultDeviceIndex(bool) const override { return 0; }
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    // A device whose client opened, or one that says why not; null without libjack.
    juce::AudioIODevice* createDevice(const juce::String& outputDeviceName,
                                      const juce::String& inputDeviceName) override;

    // Another JACK client of this process heard its server end. libjack's
    // next opening frees every client of the process then, so the devices'
    // clients are never touched again (the devices read as ended).
    static void serverEndHeardElsewhere();

    static constexpr const char* kEnded = "the JACK server ended";
    static constexpr const char* kNotRunning = "the JACK server is not running";
    static constexpr const char* kNoAnswer = "the JACK server did not answer";
    static constexpr const char* kJustStarted = "the JACK server has only just started";

private:
    class Device;
    struct Client;
    struct Shared;

    std::shared_ptr<Shared> shared;
};

// The application's device manager: its JACK type is the one above.
class ShellAudioDeviceManager final : public juce::AudioDeviceManager
{
public:
    ShellAudioDeviceManager() = default;
    // With other JACK timing (a test's).
    explicit ShellAudioDeviceManager(GuardedJackDeviceType::Timing jackTiming) : jackTiming(jackTiming) {}

private:
    void createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>& types) override;

    const GuardedJackDeviceType::Timing jackTiming;
};
