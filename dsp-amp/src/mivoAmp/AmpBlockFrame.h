#pragma once

#include "Core/FxCommon.h"
#include "mivoAmp/AmpParameterMailbox.h"
#include "mivoAmp/AmpParameterText.h"

#include <string>

// What every amplifier-building block shares: a mono effect (one instance per
// channel) with a fixed table of parameters. The page's changes reach the
// signal code between blocks through the mailbox; construction and rate
// changes apply values at once.
class AmpBlockFrame : public FxCommon
{
public:
    AmpBlockFrame(const AmpParameter* table, int count);

    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    std::wstring getParameterText(int index) override;
    int getNumParameters() override { return parameterCount; }
    void reset() override {}
    void process(float** inputs, float** outputs, int samples) override;

    // Applies every change posted since the last block (the audio thread does
    // this at the start of each block; tests call it to see a change at once).
    void applyPendingParameters();

protected:
    // Maps one value into the block's settings.
    virtual void applyParameter(int index, float value) = 0;
    // The signal chain of one block of one channel.
    virtual void processChannel(float* in, float* out, int samples) = 0;
    // The text of a row marked Custom.
    virtual std::wstring customText(int index, float value);

    float value(int index) const { return mailbox.value(index); }
    // Stores and applies at once.
    void setNow(int index, float value);
    // Applies every stored value again, in index order (after a rate change).
    void reapplyAll();
    // The table's values, in index order: the state of a new block.
    void applyInitialValues();

private:
    const AmpParameter* table;
    int parameterCount;
    AmpParameterMailbox mailbox;
    int longestPrepared = 0;
    AutoBuffer warmUpIn, warmUpOut;
};
