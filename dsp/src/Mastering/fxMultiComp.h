#pragma once

#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Mastering/compressor.h"

// Four-band mastering compressor: three low-pass crossovers whose differences
// make up the bands (they always sum back to the input), one compressor per
// band, per-band mute and solo, and the four band gains as meter data.
class fxMultiComp : public FxBase
{
public:
    static constexpr int kBands = 4;
    static constexpr int kPerBand = 9;
    // Offsets inside a band's nine indices (band b starts at 9 (b - 1)).
    enum BandParameter { Attack = 0, Threshold, Release, Ratio, Makeup, Crossover, MeterSlot, Mute, Solo };
    enum Parameter { SelectedBand = 36, Stored37 = 37, Stored38 = 38, Count = 39 };

    fxMultiComp();

    static constexpr int index(int band, BandParameter k) { return kPerBand * band + k; }

    int realtimeDataSize(int dataId) override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    void reset() override; // finite states survive a power cycle
    int selectedBand() const { return selected; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    static bool isMeterSlot(int dataId);
    void applyBandParameter(int band, int k, float value);

    Mastering::compressor compressors[kBands];
    FiltBiquad crossovers[kBands - 1];
    AutoBuffer bands[kBands];
    bool solo[kBands] = {false, false, false, false};
    bool mute[kBands] = {false, false, false, false};
    int selected = 1;
};
