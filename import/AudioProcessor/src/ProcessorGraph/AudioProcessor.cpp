/*
 * Switches a node on or off, notifying subscribers each time, and hands system parameters to the
 * subclass hook only when they differ.
 */
#include "ProcessorGraph/AudioProcessor.h"

namespace vlm::audioprocessor
{

void AudioProcessor::Activate()
{
    // The flag is set before the event fires because callbacks read IsActive().
    active = true;
    activeChanged.trigger();
}

void AudioProcessor::Deactivate()
{
    active = false;
    activeChanged.trigger();
}

void AudioProcessor::setSystemParam(const SystemParam& param)
{
    int32_t changes = 0;
    if (param.sampleRate != systemParam.sampleRate)
        changes |= kSampleRateChanged;
    if (param.channels != systemParam.channels)
        changes |= kChannelsChanged;
    if (changes == 0)
        return;

    systemParam.sampleRate = param.sampleRate;
    systemParam.bufferSize = param.bufferSize;
    systemParam.channels = param.channels;
    systemParam.changes = changes;
    onSystemParamChanged(systemParam);
}

} // namespace vlm::audioprocessor
