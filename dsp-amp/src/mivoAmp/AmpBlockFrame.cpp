#include "mivoAmp/AmpBlockFrame.h"

#include "Core/VectorOps.h"

AmpBlockFrame::AmpBlockFrame(const AmpParameter* parameters, int count)
    : table(parameters), parameterCount(count < AmpParameterMailbox::kCapacity ? count : AmpParameterMailbox::kCapacity)
{
}

void AmpBlockFrame::setParameter(int index, float value)
{
    if (index < 0 || index >= parameterCount)
        return;
    mailbox.post(index, value);
}

float AmpBlockFrame::getParameter(int index)
{
    if (index < 0 || index >= parameterCount)
        return 0.0f;
    return mailbox.value(index);
}

std::wstring AmpBlockFrame::getParameterText(int index)
{
    if (index < 0 || index >= parameterCount)
        return {};
    const float x = mailbox.value(index);
    if (table[index].text == AmpText::Custom)
        return customText(index, x);
    return ampParameterText(table[index], x);
}

std::wstring AmpBlockFrame::customText(int, float value)
{
    return ampTenthsText(value);
}

void AmpBlockFrame::applyPendingParameters()
{
    mailbox.drain([this](int index, float value) { applyParameter(index, value); });
}

void AmpBlockFrame::process(float** inputs, float** outputs, int samples)
{
    applyPendingParameters();
    if (samples <= 0)
        return;
    if (samples > longestPrepared)
    {
        // The work buffers grow to the longest block they meet. While the block
        // is switched off its chain does not run, so a length first met then
        // would make the chain grow later, in steady state; run it once now on
        // a copy of this block, into a scratch output.
        longestPrepared = samples;
        if (isBypassed())
        {
            float* scratch = warmUpIn.growTo(samples);
            vops::copy(inputs[0], scratch, samples);
            processChannel(scratch, warmUpOut.growTo(samples), samples);
        }
    }
    processWithFade(inputs, outputs, samples, 1, [&] { processChannel(inputs[0], outputs[0], samples); });
}

void AmpBlockFrame::setNow(int index, float value)
{
    if (index < 0 || index >= parameterCount)
        return;
    mailbox.store(index, value);
    applyParameter(index, value);
}

void AmpBlockFrame::reapplyAll()
{
    mailbox.discardPending();
    for (int i = 0; i < parameterCount; ++i)
        applyParameter(i, mailbox.value(i));
}

void AmpBlockFrame::applyInitialValues()
{
    for (int i = 0; i < parameterCount; ++i)
        setNow(i, table[i].initial);
}
