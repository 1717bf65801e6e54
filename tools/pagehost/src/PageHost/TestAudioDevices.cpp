#include "PageHost/TestAudioDevices.h"

#include "Device/ShellGlobals.h"
#include "FakeAudioDevice.h"

#include <iostream>
#include <utility>

namespace pagehost
{
TestAudioDevices::TestAudioDevices()
{
    enginetest::FakeDeviceLayout layout;
    layout.inputs = 4;
    layout.outputs = 4;
    layout.followOpenedChannels = true;
    auto made = std::make_unique<enginetest::FakeDeviceType>(kTypeName, juce::StringArray{"Test Interface In"},
                                                             juce::StringArray{"Test Interface Out"}, layout);
    type = made.get();
    devices.addAudioDeviceType(std::move(made));
    devices.setCurrentAudioDeviceType(kTypeName, true);
    const juce::String error = open();
    if (error.isNotEmpty())
        std::cerr << "mivo_page_host: the test device did not open: " << error << std::endl;
    previousManager = std::exchange(g_device_manager, &devices);
    previousRemapper = g_VlmChannelRemappingAudioSource.exchange(&remapper);
    deviceWatch = std::make_unique<AudioDeviceWatch>(devices);
    previousWatch = std::exchange(g_audio_device_watch, deviceWatch.get());
}

TestAudioDevices::~TestAudioDevices()
{
    g_audio_device_watch = previousWatch;
    deviceWatch.reset();
    g_device_manager = previousManager;
    g_VlmChannelRemappingAudioSource = previousRemapper;
    devices.closeAudioDevice();
}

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
    type->setOpenError("the test interface is gone");
    if (auto* device = dynamic_cast<enginetest::FakeAudioDevice*>(devices.getCurrentAudioDevice()))
        device->vanish();
}

void TestAudioDevices::comeBack()
{
    type->setOpenError({});
}
} // namespace pagehost
