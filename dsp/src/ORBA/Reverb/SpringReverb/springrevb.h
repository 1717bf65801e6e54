#pragma once

#include "Common/Reverb/Freeverb/revmodel.h"
#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "ORBA/Reverb/SpringReverb/SpringTankTables.h"
#include "ORBA/Reverb/SpringReverb/sprAllPassOrba.h"
#include "Oversampling/AudioUpDn.h"

#include <string>

// The spring tank of the second-generation spring reverbs: one mono
// recirculating loop (input filters, an 8820-sample line, feedback through 30
// dispersion sections) beside a Freeverb tail on the unfiltered input, mixed,
// shaped by two shelves and a tone filter, and added to the dry input. At
// 88200 Hz and above the loop runs at half the rate.
//
// Not an effect of the registry: owners hold tanks by value, set the tank
// parameters through setParameter and call processBlock from their own
// closure (the tank's own power fade is never used). A new tank's tail is
// tuned for 44100 Hz until the tank's first rate change.
class springrevb : public FxBase
{
public:
    enum Parameter
    {
        SpringLevel = 0,
        ReverbLevel = 1,
        Feedback = 2,
        Delay = 3,
        Type = 4,
        Wet = 5,
        Shelf1Low = 6,
        Shelf1High = 7,
        Shelf1Hz = 8,
        Shelf2Low = 9,
        Shelf2High = 10,
        Shelf2Hz = 11,
        ReverbShelfLow = 12,
        ReverbShelfHigh = 13,
        ReverbShelfHz = 14,
        ToneHz = 15,
        TailRoom = 16,
        TailDamping = 17,
        TailWidth = 18,
        TailWet = 19,
        TailDry = 20,
        Count = 21
    };
    static constexpr int kLineLength = 8820;
    // At and above this rate the loop runs at half the rate.
    static constexpr float kHalfRateFrom = 88199.0f;

    springrevb();

    // A blank for an index past the last.
    std::wstring getParameterText(int index) override;
    using FxBase::getParameterText;
    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;

    // One block of one or two channels: each output is its input plus the
    // wet tank signal of the (mean) input. Inputs are only read.
    void processBlock(float* const* in, float* const* out, int channels, int n);
    // Makes room for blocks of up to n samples, so that they allocate nothing.
    void reserve(int n);

    // Empties the line, the block buffers and the tail's lines; positions,
    // filter states, dispersion histories and the previous outputs stay.
    void resetLines();
    // Clears only the recursive states a non-finite sample has broken.
    void clearBrokenStates();
    // Gives the tail the other side's tunings (its one caller passes true).
    void setRevmodelCoefExchange(bool on) { tail.setExchangeFiltCoef(on); }

    // The value a parameter drives the tank with (held to 0..1), for const owners.
    float knob(int index) const { return index >= 0 && index < Count ? value(index) : 0.0f; }
    float springLevelGain() const { return springLevel; }
    float reverbLevelGain() const { return reverbLevel; }
    float feedbackGain() const { return feedback; }
    int delaySamples() const { return delay; }
    bool toneIsHighPass() const { return toneHighPass != 0; }
    float toneFrequency() const { return toneHz; }
    float wetGain() const { return wet; }
    double shelfSetting(int k) const { return shelfSettings[k]; }
    const FiltBiquad& toneFilter() const { return tone; }
    const revmodel& tailCore() const { return tail; }
    // Spring-rate samples the loop ran in the last block.
    int lastLoopLength() const { return loopLength; }

protected:
    // Empties the line and the tail, positions back to 0, the tail tuned for
    // the running rate.
    void prepareForRate() override;
    void applyParameter(int index, float x) override;
    std::wstring customText(int index, float x) override;

private:
    void redesignShelf(int shelf);
    void runLoop(float* work, int m);
    void toSystemRate(const float* work, int m, int n);

    float springLevel = 1.0f, reverbLevel = 1.0f, feedback = 0.0f, typeValue = 0.0f, toneHz = 1000.0f, wet = 0.0f;
    int delay = 0;
    int toneHighPass = 0;
    double line[kLineLength] = {};
    int writePosition = 0, readPosition = 0;
    FiltBiquad inputFilters[springtank::kInputFilters];
    FiltBiquad tone, shelf1, shelf2, reverbShelf;
    // Low gain, high gain, frequency of shelf 1, shelf 2 and the reverb shelf.
    double shelfSettings[9] = {1.0, 1.0, 1000.0, 1.0, 1.0, 1000.0, 1.0, 1.0, 1000.0};
    sprAllPassOrba sections[springtank::kSections];
    revmodel tail;
    AutoBuffer springInput, reverbInput, springOutput, reverbOutput, springWork, feedbackBuffer, previousOutputs;
    AudioUpDn upDown;
    int loopLength = 0;
    float lastLoopSample = 0.0f; // the spring output an odd block's last sample repeats
};
