/*
 * Builds a fake four-in, four-out interface on the real JUCE device manager and puts the manager,
 * remapper and watch in the shell's global pointers, so code that reads those globals works on the
 * fake. The constructor saves the earlier pointers and the destructor puts them back. The shared
 * TestSignal drives the device's callbacks.
 */
#include "PageHost/TestAudioDevices.h"

#include "Device/ShellGlobals.h"

#include <iostream>
#include <limits>
#include <utility>

namespace pagehost
{
TestAudioDevices::TestAudioDevices()
{
    enginetest::FakeDeviceLayout layout;
    layout.inputs = 4;
    layout.outputs = 4;
    layout.followOpenedChannels = true;
    auto made = std::make_unique<SignalDeviceType>(kTypeName, juce::StringArray{"Test Interface In"},
                                                   juce::StringArray{"Test Interface Out"}, layout, signal);
    // The manager takes ownership below; this plain pointer stays valid as long as the manager
    // keeps the type, and vanish and comeBack need it.
    type = made.get();
    devices.addAudioDeviceType(std::move(made));
    devices.setCurrentAudioDeviceType(kTypeName, true);
    const juce::String error = open();
    if (error.isNotEmpty())
        std::cerr << "mivo_page_host: the test device did not open: " << error << std::endl;
    previousManager = std::exchange(g_device_manager, &devices);
    previousRemapper = g_VlmChannelRemappingAudioSource.exchange(&remapper);
    // Without a signal the card stands still, as no real one does: it is
    // watched for stops, never for stalls.
    AudioDeviceWatch::Timing timing;
    timing.stallMs = std::numeric_limits<int>::max();
    deviceWatch = std::make_unique<AudioDeviceWatch>(devices, timing);
    previousWatch = std::exchange(g_audio_device_watch, deviceWatch.get());
}

TestAudioDevices::~TestAudioDevices()
{
    // The signal stops first, and each global is restored before the object it pointed to goes
    // away.
    signal->play({}, 0.0);
    g_audio_device_watch = previousWatch;
    deviceWatch.reset();
    g_device_manager = previousManager;
    g_VlmChannelRemappingAudioSource = previousRemapper;
    devices.closeAudioDevice();
}

bool TestAudioDevices::playSignal(const std::string& path)
{
    juce::AudioIODevice* device = devices.getCurrentAudioDevice();
    if (!path.empty() && device == nullptr)
        return false;
    // The rate 0.0 is passed only when the path is empty, since a path without a device was
    // refused above.
    return signal->play(path, device != nullptr ? device->getCurrentSampleRate() : 0.0);
}

// Opens channels 0 and 1 of the four on each side. An empty string means success, as in JUCE.
juce::String TestAudioDevices::open()
{
    auto setup = devices.getAudioDeviceSetup();
    setup.inputDeviceName = "Test Interface In";
    setup.outputDeviceName = "Test Interface Out";
    setup.useDefaultInputChannels = false;
    setup.useDefaultOutputChannels = false;
    setup.inputChannels.clear();
    setup.outputChannels.clear();
    setup.inputChannels.setRange(0, 2, true);
    setup.outputChannels.setRange(0, 2, true);
    return devices.setAudioDeviceSetup(setup, true);
}

void TestAudioDevices::close(const juce::String& error)
{
    devices.closeAudioDevice();
    g_last_device_error = error;
}

void TestAudioDevices::reopen()
{
    g_last_device_error = open();
}

void TestAudioDevices::vanish()
{
    // The open error is set before the device stops, so an attempt to reopen in answer to the stop
    // already fails.
    type->setOpenError("the test interface is gone");
    if (auto* device = dynamic_cast<enginetest::FakeAudioDevice*>(devices.getCurrentAudioDevice()))
        device->vanish();
}

// Only lets the device open again; it does not open it.
void TestAudioDevices::comeBack()
{
    type->setOpenError({});
}
} // namespace pagehost
