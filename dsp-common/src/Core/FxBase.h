#pragma once

#include "Core/BlockChunk.h"
#include "Core/FxCommon.h"
#include "Core/LightParameters.h"
#include "Core/ParameterLaw.h"
#include "Core/PreparesParameters.h"

#include <string>
#include <vector>

// The general base of an effect with a fixed parameter table. A variant gives
// its table (one constexpr ParameterRow per index, the index enum public in
// its header) and overrides hooks; the base owns the values, the texts and
// the order of everything below.
//
// Protocol (the one order every effect follows):
// - Construction: the most-derived constructor ends with start(). Every value
//   starts at 0 and goes through the rate change below (so each hook has run
//   once, at 0, before any default is seen); then every row's initial value
//   is set in index order.
// - Rate change (fxOnSampleRateChanged): prepareForRate(), then every stored
//   value applied again in index order.
//   (An effect may name its own order instead: setApplicationOrder.)
// - setParameter(i, x): x is stored as given (out-of-range values too, and
//   getParameter returns it) and applyParameter(i, held x) runs at once: the
//   row's law holds x to its range (0..1 unless the law says otherwise, NaN
//   counting as the lower limit), so no value can blow up the signal code.
//
// Threading rule: setParameter never overlaps process(), so a change applies
// directly to the members process() reads: plain members. A light parameter
// (every index unless the effect says otherwise, see isLightParameter) is set
// by the audio thread itself at the start of a block, the value handed over
// without a lock. Every other edit (heavy parameters, power, binary data,
// rate) holds the engine lock, and the engine processes a block only when it
// gets the lock (tried, never waited for: a block that finds an edit running
// is skipped, faded rather than repeated).
// Heavy preparation (response conversion, filter and table design, FFT plans)
// runs inside the hook, on the editing thread, never in process(); it builds
// the complete new object and hands it over whole through RealtimeHandover
// (or RealtimeFir / publishDesign, which wrap one), and the audio thread
// swaps the finished result in at the start of a block. The hook runs with
// the lock held, so a long design costs skipped blocks, never a wait.
// An effect takes it out of the lock through prepareApply: the engine calls
// prepareParameter first, without the engine lock but with edits serialised,
// and the hook designs into a slot the audio thread never reads; then
// applyParameter, under the lock, only adopts that result (or designs inline
// when it no longer matches).
// Texts are read beside process() once every handed value is set: a text
// reads the stored values and what the hooks made of them, never a state
// process() writes.
//
// Block length: processChannel() never sees more than kMaxChunkSamples
// samples at once (a longer host block runs in pieces), so the frames size
// their work buffers when they are made and process() never allocates. A
// switched-off effect does not run its chain at all.
//
// Channels: capability 1 (the default) makes one instance per channel through
// MultiChannelFx, and processChannel() is the whole signal chain; an effect
// that serves every channel itself reports capability 2 and overrides
// process(const ProcessParam&), wrapping its code in processWithFade.
class FxBase : public FxCommon, public PreparesParameters, public LightParameters
{
public:
    int getNumParameters() override { return parameterCount; }
    void setParameter(int index, float value) override;
    void prepareParameter(int index, float value) override;
    // Every index, unless a variant says otherwise: one whose hook allocates
    // or frees, designs more than a few filters, is prepared ahead
    // (prepareApply) or changes which indices are light is not light. The
    // registry test holds every light index to this.
    bool isLightParameter(int index) override { return valid(index); }
    float getParameter(int index) override;
    std::wstring getParameterText(int index) override;
    // The text of a given value: the plain tenths text, or, for an effect
    // that says so (valueTextFollowsRows), the text its row gives that value.
    std::wstring getParameterText(int index, float value) override;
    std::wstring getParameterName(int index) override;
    // Where the index's knob travels (its row's law): what the page offers.
    ParameterRange parameterRange(int index) const { return valid(index) ? rangeOf(table[index].law) : ParameterRange{}; }
    void onSampleRateChanged() final;
    // Per-channel path: one channel through processChannel inside the power fade.
    void process(float** inputs, float** outputs, int samples) override;
    using FxCommon::process;

    // Two channels, one instance each (this one the left): an effect that
    // says it pairs channels runs both chains together, sample-interleaved
    // where that pays. pairsChannels() is the effect's promise that `right`
    // may be any instance of its own class.
    virtual bool pairsChannels() const { return false; }
    // this->process(inputs, outputs, samples) and right.process(inputs + 1,
    // outputs + 1, samples), the same samples to the bit: each instance keeps
    // its own fade, bypass and recovery; the chunks both run go through
    // processChannelPair. The four buffers must be distinct.
    void processPair(FxBase& right, float** inputs, float** outputs, int samples);

protected:
    FxBase(const ParameterRow* table, int count);

    // Ends the most-derived constructor (see Protocol).
    void start();
    // A fixed order (a permutation of every index) in which the initial values
    // are set and the stored values applied again on a rate change, for an
    // effect whose stages must be driven in its own order. Call before start().
    void setApplicationOrder(const int* order) { applicationOrder = order; }

    // Rate-dependent set-up (filter designs, tables for the running rate).
    virtual void prepareForRate() {}
    // Maps one stored value into the effect's settings.
    virtual void applyParameter(int index, float value) = 0;
    // Ahead of applyParameter(index, value), without the engine lock: builds
    // its heavy result into a slot of the effect's own that the audio thread
    // never reads; applyParameter adopts it when it still fits.
    virtual void prepareApply(int /*index*/, float /*value*/) {}
    // One block of one channel (capability 1 effects), at most kMaxChunkSamples long.
    virtual void processChannel(float* in, float* out, int samples);
    // One block of two channels, `right` an instance of the same class: the
    // same samples and states as processChannel on each. The default runs
    // them one after the other.
    virtual void processChannelPair(FxBase& right, float* inL, float* inR, float* outL, float* outR, int samples);
    // The text of a row whose law is Custom.
    virtual std::wstring customText(int index, float value);
    // Set by an effect whose texts of given values read as its stored values' do.
    bool valueTextFollowsRows = false;

    // The stored value as the signal code sees it (held by the row's law).
    float value(int index) const { return table[index].law.held(values[static_cast<size_t>(index)]); }
    const ParameterRow& row(int index) const { return table[index]; }
    // Rewrites a stored value without applying it (a hook that corrects its own input).
    void keepValue(int index, float value) { values[static_cast<size_t>(index)] = value; }

private:
    bool valid(int index) const { return index >= 0 && index < parameterCount; }
    int nthApplied(int k) const { return applicationOrder != nullptr ? applicationOrder[k] : k; }
    void applyAll();
    // The text of value x at a valid index by its row (its law, or customText).
    std::wstring textFor(int index, float value);

    const ParameterRow* table;
    int parameterCount;
    std::vector<float> values;
    const int* applicationOrder = nullptr;
};

// The range of any effect's parameter: its row's for an effect on FxBase,
// else 0..1.
ParameterRange parameterRangeOf(IFxCommon& fx, int index);
