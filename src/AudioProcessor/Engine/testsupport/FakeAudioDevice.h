#pragma once

// A device type whose devices have the channel names and active channels the
// test chooses, so that device code runs without a sound card (link
// audio-engine-testsupport). A device tells its callback when it starts and
// stops, as a real one does; the test plays its blocks (play) and makes it go
// away (vanish) or stop calling back.
#include <juce_audio_devices/juce_audio_devices.h>

#include <thread>
#include <vector>

namespace enginetest
{
struct FakeDeviceLayout
{
    int inputs = 2;
    int outputs = 2;
    juce::BigInteger activeInputs;
    juce::BigInteger activeOutputs;
    // Report the channels last opened instead of the two sets above, as a
    // real device does.
    bool followOpenedChannels = false;
    // What opening answers; empty opens.
    juce::String openError;
    // Opening answers success but leaves the device closed, as a JACK device
    // whose server ended while it opened.
    bool closesAsItOpens = false;
};

class FakeAudioDevice : public juce::AudioIODevice
{
public:
    // The device manager takes the type it reports from the device.
    FakeAudioDevice(const juce::String& name, const FakeDeviceLayout& s, const juce::String& typeName = "Fake")
        : AudioIODevice(name, typeName), layout(s)
    {
    }

    juce::StringArray getOutputChannelNames() override { return names("Out", layout.outputs); }
    juce::StringArray getInputChannelNames() override { return names("In", layout.inputs); }
    juce::Array<double> getAvailableSampleRates() override { return {44100.0, 48000.0}; }
    juce::Array<int> getAvailableBufferSizes() override { return {256, 512}; }
    int getDefaultBufferSize() override { return 512; }
    juce::String open(const juce::BigInteger& inputs, const juce::BigInteger& outputs, double rate, int size) override
    {
        if (layout.openError.isNotEmpty())
            return layout.openError;
        openedInputs = inputs;
        openedInputs.setRange(layout.inputs, juce::jmax(0, inputs.getHighestBit() + 1 - layout.inputs), false);
        openedOutputs = outputs;
        openedOutputs.setRange(layout.outputs, juce::jmax(0, outputs.getHighestBit() + 1 - layout.outputs), false);
        isOpenNow = !layout.closesAsItOpens;
        currentRate = rate > 0 ? rate : 44100.0;
        currentSize = size > 0 ? size : 512;
        return {};
    }
    void close() override
    {
        stop();
        isOpenNow = false;
    }
    bool isOpen() override { return isOpenNow; }
    void start(juce::AudioIODeviceCallback* newCallback) override
    {
        if (!isOpenNow || newCallback == callback)
            return;
        if (newCallback != nullptr)
            newCallback->audioDeviceAboutToStart(this);
        juce::AudioIODeviceCallback* old = callback;
        callback = newCallback;
        if (old != nullptr)
            old->audioDeviceStopped();
    }
    // Not the virtual start: a device made from this one stops through here.
    void stop() override { FakeAudioDevice::start(nullptr); }
    bool isPlaying() override { return callback != nullptr; }

    // `blocks` blocks of silence through the callback, on the calling thread.
    void play(int blocks)
    {
        std::vector<float> in(static_cast<size_t>(currentSize)), out(in.size() * 2);
        const float* inputs[] = {in.data()};
        float* outputs[] = {out.data(), out.data() + currentSize};
        for (int b = 0; b < blocks && callback != nullptr; ++b)
            callback->audioDeviceIOCallbackWithContext(inputs, 1, outputs, 2, currentSize, {});
    }
    // Goes away as a device whose server ended: from a thread of its own it
    // closes and tells its callback it stopped.
    void vanish()
    {
        std::thread([this] { close(); }).join();
    }
    // Closes from a thread of its own and tells its callback nothing.
    void dropSilently()
    {
        std::thread([this] {
            callback = nullptr;
            isOpenNow = false;
        }).join();
    }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return currentSize; }
    double getCurrentSampleRate() override { return currentRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override
    {
        return layout.followOpenedChannels ? openedOutputs : layout.activeOutputs;
    }
    juce::BigInteger getActiveInputChannels() const override
    {
        return layout.followOpenedChannels ? openedInputs : layout.activeInputs;
    }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    static juce::StringArray names(const char* prefix, int count)
    {
        juce::StringArray list;
        for (int i = 0; i < count; ++i)
            list.add(juce::String(prefix) + juce::String(i + 1));
        return list;
    }

    FakeDeviceLayout layout;
    juce::BigInteger openedInputs;
    juce::BigInteger openedOutputs;
    bool isOpenNow = false;
    juce::AudioIODeviceCallback* callback = nullptr;
    double currentRate = 44100.0;
    int currentSize = 512;
};

class FakeDeviceType : public juce::AudioIODeviceType
{
public:
    FakeDeviceType(const juce::String& typeName, juce::StringArray inputNames, juce::StringArray outputNames,
                   FakeDeviceLayout s)
        : AudioIODeviceType(typeName), inputs(std::move(inputNames)), outputs(std::move(outputNames)), layout(s)
    {
    }

    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool wantInputNames) const override { return wantInputNames ? inputs : outputs; }
    int getDefaultDeviceIndex(bool) const override { return 0; }
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override
    {
        return device == nullptr ? -1 : (asInput ? inputs : outputs).indexOf(device->getName());
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    // What opening the devices made from now on answers; empty opens.
    void setOpenError(const juce::String& error) { layout.openError = error; }
    // Whether the devices made from now on close as they open (closesAsItOpens).
    void setClosesAsItOpens(bool closes) { layout.closesAsItOpens = closes; }
    juce::AudioIODevice* createDevice(const juce::String& outputName, const juce::String& inputName) override
    {
        return new FakeAudioDevice(outputName.isNotEmpty() ? outputName : inputName, layout, getTypeName());
    }

protected:
    // The layout of the devices made from now on.
    const FakeDeviceLayout& deviceLayout() const { return layout; }

private:
    juce::StringArray inputs;
    juce::StringArray outputs;
    FakeDeviceLayout layout;
};
} // namespace enginetest
