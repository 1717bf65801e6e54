/*
 * Notices when the open audio device stops by itself, then keeps trying to open the same device
 * again until it is back or somebody else changes the set-up. The audio callbacks play silence and
 * leave signs of life (blocks, starts, stoppedUnasked), which look() compares from one call to the
 * next. A loss leads through startWaiting(), which closes the device and keeps its set-up, to
 * tryToReopen() at later looks; stopWaiting() returns to plain watching. While waiting, leftType
 * and leftSetup hold the state this class left in the manager, so that a change by others can be
 * told apart.
 */
#include "Device/AudioDeviceWatch.h"

#include "Device/ShellGlobals.h"
#include "Log/VlmLog.h"

#include <memory>

AudioDeviceWatch::AudioDeviceWatch(juce::AudioDeviceManager& devices) : AudioDeviceWatch(devices, Timing{})
{
}

// nowMs() reads timing, so the class has to declare timing before lastProgressMs.
AudioDeviceWatch::AudioDeviceWatch(juce::AudioDeviceManager& devices, Timing timing)
    : devices(devices), timing(std::move(timing)), lastProgressMs(nowMs())
{
    devices.addAudioCallback(this);
    // The parameter of the same name has been moved from; this-> reaches the member.
    lookEvery(this->timing.lookMs);
}

AudioDeviceWatch::~AudioDeviceWatch()
{
    stopTimer();
    devices.removeAudioCallback(this);
}

void AudioDeviceWatch::audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs,
                                                        int outputCount, int samples,
                                                        const juce::AudioIODeviceCallbackContext&)
{
    // The manager adds what a second callback writes to the player's output.
    for (int c = 0; c < outputCount; ++c)
        if (outputs[c] != nullptr)
            juce::FloatVectorOperations::clear(outputs[c], samples);
    blocks.fetch_add(1);
}

void AudioDeviceWatch::audioDeviceAboutToStart(juce::AudioIODevice*)
{
    stoppedUnasked = false;
    // Lets deviceIsLost() see a restart even when the device pointer is the same as before.
    starts.fetch_add(1);
}

void AudioDeviceWatch::audioDeviceStopped()
{
    // A stop told on the message thread counts as asked for; one from another thread is the
    // device's own.
    if (!juce::MessageManager::existsAndIsCurrentThread())
        stoppedUnasked = true;
}

void AudioDeviceWatch::look()
{
    if (waiting)
    {
        // Whoever opened a device or chose another set-up meanwhile wins: the old device is not
        // opened over that choice.
        if (setupChangedByOthers())
            stopWaiting(Change::ended);
        else
            tryToReopen();
        return;
    }
    if (devices.getCurrentAudioDevice() == nullptr)
    {
        // Closed on purpose, or never opened: the page already says so.
        stopSeenBefore = false;
        return;
    }
    if (deviceIsLost())
        startWaiting();
}

// Lost means stopped at two looks in a row, or no new block for stallMs. A set-up without channels
// is never lost, however long it stays quiet.
bool AudioDeviceWatch::deviceIsLost()
{
    juce::AudioIODevice* device = devices.getCurrentAudioDevice();
    const juce::uint32 now = nowMs();
    const long count = blocks.load();
    const long started = starts.load();
    if (device != timedDevice || started != timedStarts || !setupHasChannels())
    {
        // Opened, started or idle on purpose since the last look: the stall
        // time starts now.
        timedDevice = device;
        timedStarts = started;
        blocksAtLastLook = count;
        lastProgressMs = now;
        stopSeenBefore = false;
        return false;
    }
    if (deviceHasStopped(*device))
    {
        // The first look that finds a stop only notes it, which gives a device that is just
        // restarting until the next look.
        const bool lost = stopSeenBefore;
        stopSeenBefore = true;
        return lost;
    }
    stopSeenBefore = false;
    if (count != blocksAtLastLook)
    {
        blocksAtLastLook = count;
        lastProgressMs = now;
        return false;
    }
    // Unsigned subtraction stays right when the millisecond counter wraps: from 4294967290 to 10
    // is 16 ms. The time runs from the look that last saw a new block, not from the block itself.
    return now - lastProgressMs >= static_cast<juce::uint32>(timing.stallMs);
}

bool AudioDeviceWatch::deviceHasStopped(juce::AudioIODevice& device) const
{
    return stoppedUnasked || !device.isOpen() || !device.isPlaying();
}

bool AudioDeviceWatch::setupHasChannels() const
{
    const auto setup = devices.getAudioDeviceSetup();
    return !setup.inputChannels.isZero() || !setup.outputChannels.isZero();
}

juce::uint32 AudioDeviceWatch::nowMs() const
{
    return timing.clock ? timing.clock() : juce::Time::getMillisecondCounter();
}

void AudioDeviceWatch::startWaiting()
{
    // Copied before the device is closed; waitedDevice() in the log line below reads both.
    waitedType = devices.getCurrentAudioDeviceType();
    waitedSetup = devices.getAudioDeviceSetup();
    VLM_LOG(kVlmLogError, "the audio device %s stopped; it is opened again when it is back",
            waitedDevice().toRawUTF8());
    // The device goes; the set-up, its names included, stays with the manager.
    devices.closeAudioDevice();
    stoppedUnasked = false;
    stopSeenBefore = false;
    g_last_device_error = kStoppedError;
    // Taken after the closing, as the state setupChangedByOthers() compares with.
    leftType = devices.getCurrentAudioDeviceType();
    leftSetup = devices.getAudioDeviceSetup();
    waiting = true;
    lookEvery(timing.retryMs);
    // Called last, so a listener that calls reopenNow() or closeDevice() from here finds the
    // waiting state complete.
    if (onChange)
        onChange(Change::stopped);
}

// Returns an empty text once the device is open again. After a failure it returns the reason and
// the wait goes on, so the next look tries again.
juce::String AudioDeviceWatch::tryToReopen()
{
    juce::AudioIODeviceType* type = nullptr;
    for (auto* candidate : devices.getAvailableDeviceTypes())
        if (candidate->getTypeName() == waitedType)
            type = candidate;
    juce::String error;
    if (type == nullptr)
    {
        error = "no such device type: " + waitedType;
    }
    else
    {
        // A device of its own first: a failed opening through the manager
        // would clear the set-up's names. A type that needs a fresh list to
        // make it gets one; a scan opens a JACK client of its own, so a JACK
        // type is not asked for one first.
        std::unique_ptr<juce::AudioIODevice> probe(
            type->createDevice(waitedSetup.outputDeviceName, waitedSetup.inputDeviceName));
        if (probe == nullptr)
        {
            type->scanForDevices();
            probe.reset(type->createDevice(waitedSetup.outputDeviceName, waitedSetup.inputDeviceName));
        }
        if (probe == nullptr)
        {
            error = "the device " + waitedDevice() + " is not there";
        }
        else
        {
            error = probe->open(waitedSetup.inputChannels, waitedSetup.outputChannels, waitedSetup.sampleRate,
                                waitedSetup.bufferSize);
            probe->close();
        }
        // Gone before the manager makes its own, which may take over what it left.
        probe.reset();
    }
    if (error.isEmpty())
    {
        // With false the manager does not take the reopening for a choice of the user.
        error = devices.setAudioDeviceSetup(waitedSetup, false);
        juce::AudioIODevice* device = devices.getCurrentAudioDevice();
        if (error.isEmpty() && device == nullptr)
            error = "the device " + waitedDevice() + " did not open";
        if (error.isEmpty() && !device->isOpen())
        {
            // Closed again as it opened (its server ended, and its closing is
            // over): still waited for. One that stops later is found by the
            // looks as any other.
            devices.closeAudioDevice();
            error = "the device " + waitedDevice() + " closed as it opened";
        }
    }
    g_last_device_error = error;
    // The attempt itself may have altered the manager's set-up. Without a new copy the next look
    // would take that for a change by others and end the wait.
    leftType = devices.getCurrentAudioDeviceType();
    leftSetup = devices.getAudioDeviceSetup();
    if (error.isEmpty())
    {
        VLM_LOG(kVlmLogInfo, "the audio device %s is back", waitedDevice().toRawUTF8());
        stopWaiting(Change::back);
    }
    return error;
}

bool AudioDeviceWatch::setupChangedByOthers() const
{
    return devices.getCurrentAudioDevice() != nullptr || devices.getCurrentAudioDeviceType() != leftType
           || devices.getAudioDeviceSetup() != leftSetup;
}

void AudioDeviceWatch::stopWaiting(Change why)
{
    waiting = false;
    stopSeenBefore = false;
    // The stall time starts afresh, so the time spent waiting does not count as silence of the
    // device.
    blocksAtLastLook = blocks.load();
    lastProgressMs = nowMs();
    lookEvery(this->timing.lookMs);
    if (onChange)
        onChange(why);
}

// An empty answer means that a device is open. If others changed the set-up but left no device
// open, the wait ends and the answer is kNothingWaited.
juce::String AudioDeviceWatch::reopenNow()
{
    if (waiting && setupChangedByOthers())
        stopWaiting(Change::ended);
    if (!waiting)
        return devices.getCurrentAudioDevice() != nullptr ? juce::String() : juce::String(kNothingWaited);
    return tryToReopen();
}

void AudioDeviceWatch::closeDevice()
{
    devices.closeAudioDevice();
    // Without this the next retry would open again what was just closed on purpose.
    if (waiting)
        stopWaiting(Change::ended);
}

void AudioDeviceWatch::restartDevice()
{
    if (waiting)
    {
        tryToReopen();
        return;
    }
    const auto setup = devices.getAudioDeviceSetup();
    // A device that is already open is left alone, and with both names empty there is no last
    // device to restart.
    if (devices.getCurrentAudioDevice() == nullptr
        && (setup.inputDeviceName.isNotEmpty() || setup.outputDeviceName.isNotEmpty()))
        devices.restartLastAudioDevice();
}

// For the log and error texts: type T with input A and output B gives T "A" and "B"; the same name
// on both sides, or only one name, is given once.
juce::String AudioDeviceWatch::waitedDevice() const
{
    const juce::String& in = waitedSetup.inputDeviceName;
    const juce::String& out = waitedSetup.outputDeviceName;
    juce::String names = "\"" + (out.isNotEmpty() ? out : in) + "\"";
    if (in.isNotEmpty() && out.isNotEmpty() && in != out)
        names = "\"" + in + "\" and \"" + out + "\"";
    return waitedType + " " + names;
}

void AudioDeviceWatch::lookEvery(int ms)
{
    // A lookMs of 0 or less turns the timer off altogether, the retries included; look() and
    // reopenNow() then act only when called directly.
    if (timing.lookMs > 0)
        startTimer(ms);
}
