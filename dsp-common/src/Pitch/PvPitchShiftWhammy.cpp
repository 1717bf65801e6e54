/*
 * Shifts pitch by resynthesising the low bins with a gliding synthesis hop and resampling that hop
 * back to 64 samples, either by a set amount or by a harmony chosen from the note heard. In
 * harmony mode a frame passes two gates, a loud enough peak and enough rise in the spectrum,
 * before its scale degree picks a new target. Two magnitude buffers swap with phaseSelector, so
 * that rise is measured against the frame before.
 */
#include "Pitch/PvPitchShiftWhammy.h"

#include "Core/VectorOps.h"
#include "Pitch/HarmonyTables.h"
#include "Pitch/NoteTable.h"

#include <algorithm>

PvPitchShiftWhammy::PvPitchShiftWhammy() : PvShifterFrame(64, 1 << 30)
{
    magnitudeB.resizeTo(kBins);
    acfFft.status_init(N, VlmFFTWrapper::kRectangular);
    acf.resizeTo(N);
    note_table::NoteTable_440();
    for (int p = 0; p < 12; ++p)
        chromaticRow[p] = p;
}

int PvPitchShiftWhammy::ringCapacity() const
{
    // Small blocks still get 2048 samples: a block of 128 asks for 1280 and is raised, while 512
    // gets 5120.
    return std::max(10 * currentBlockSize, 2 * static_cast<int>(N));
}

void PvPitchShiftWhammy::reset()
{
    PvShifterFrame::reset();
    // The base clears just one of the two magnitude buffers. With phaseSelector back at 0 the
    // first frame's flux is measured against magnitudeB, so it must be zero too.
    vops::clear(magnitudeB.data, magnitudeB.count);
}

void PvPitchShiftWhammy::setSemitone(float semitones)
{
    targetSemitone = std::clamp(semitones, -24.0f, 24.0f);
    harmonizer = false;
}

void PvPitchShiftWhammy::setHarmonizer(int newKey, int newScale, int newInterval, int newOctave, float sensitivity)
{
    harmonizer = true;
    if (newKey != key || newScale != scale)
    {
        key = newKey;
        scale = newScale;
        // Runs before the lines below because it sets smoothed to 0, which would undo the
        // immediate start of the harmony.
        reset();
    }
    interval = newInterval;
    // Adding 12 keeps a negative key in range: key -1 gives 11 for p = 0, and key 9 wraps to 0 at
    // p = 3.
    for (int p = 0; p < 12; ++p)
        chromaticRow[p] = ((key + p) % 12 + 12) % 12;

    harmonyOctave = std::clamp(newOctave, -2, 2);
    const float start = static_cast<float>(harmony::startingShift(interval, scale == 1));
    targetSemitone = std::clamp(start + 12.0f * static_cast<float>(harmonyOctave), -24.0f, 24.0f);
    lastHarmonyShift = static_cast<int>(targetSemitone);
    smoothed = targetSemitone; // a chosen harmony starts at once, without a glide
    peakThresholdValue = sensitivity * 60.0f + 0.5f;
}

float PvPitchShiftWhammy::estimate_cent_diff(float f1, float f2)
{
    return note_table::estimate_cent_diff(f1, f2);
}

float PvPitchShiftWhammy::periodFrequency() const
{
    // The strongest local maximum of the autocorrelation over lags 1..N/2-2.
    const float* r = acf.data;
    float best = 0.0f;
    int lag = 0;
    for (int m = 1; m <= N / 2 - 2; ++m)
    {
        // Lag 100 gives 441 Hz; of equal peaks the shorter lag stays.
        if (r[m] > r[m - 1] && r[m] > r[m + 1] && r[m] > best)
        {
            best = r[m];
            lag = m;
        }
    }
    // No period in range: report no frequency (0) rather than an infinite one.
    return lag > 0 ? InternalRateBridge::kInternalRate / static_cast<float>(lag) : 0.0f;
}

void PvPitchShiftWhammy::updateCurrentPitchClass()
{
    float f = detectedFrequency;
    if (harmonizerMode == kMaster)
        f = periodFrequency();
    else if (harmonizerMode == kSlave)
        f = slaveFrequency;
    detectedFrequency = f;

    pitchClass = note_table::NoteTable_440()[static_cast<size_t>(note_table::nearest(f).index)].pitchClass;
    // Degree 0 stands for the tonic, so the search starts at 1: in key 7, pitch class 11 is found
    // at p = 4.
    degree = 0;
    for (int p = 1; p < 12; ++p)
    {
        if (chromaticRow[p] == pitchClass)
        {
            degree = p;
            break;
        }
    }
}

void PvPitchShiftWhammy::updateHarmonizer(int heardDegree)
{
    float value = targetSemitone;
    if (scale == 0 || scale == 1)
        value = static_cast<float>(harmony::diatonicShift(scale == 1, interval, heardDegree));
    float target = std::clamp(value + 12.0f * static_cast<float>(harmonyOctave), -24.0f, 24.0f);
    if (target == 0.0f && interval != 0)
        target = static_cast<float>(lastHarmonyShift); // a note outside the scale keeps the harmony
    targetSemitone = target;
    lastHarmonyShift = static_cast<int>(target);
    glideStep();
}

void PvPitchShiftWhammy::findPeak(const float* mag)
{
    peakMagnitude = -100.0f;
    peakBin = 0;
    for (int k = 0; k < kTrackedBins; ++k)
    {
        if (mag[k] > peakMagnitude)
        {
            peakMagnitude = mag[k];
            peakBin = k;
        }
    }
}

float PvPitchShiftWhammy::fluxAgainst(const float* current, const float* previous) const
{
    float sum = 0.0f;
    for (int k = 0; k < kBins; ++k)
        if (current[k] > previous[k])
            sum += current[k] - previous[k];
    return sum;
}

void PvPitchShiftWhammy::runIteration()
{
    glideStep();
    readHopIntoFrame();

    float* mag = currentMagnitude();
    // Passing fewer than kBins bins makes wholeHopFor() return 0, so this shifter stays on the
    // angle path.
    analyseFrame(mag, kTrackedBins);
    findPeak(mag);

    if (harmonizer)
    {
        if (harmonizerMode == kMaster)
        {
            // A transform of its own leaves the spectrum in fft intact, which synthesise() still
            // needs for the bins from kTrackedBins up.
            acfFft.forward_transform(analysisFrameData());
            acfFft.get_acf(acf.data, N);
        }
        if (peakMagnitude > peakThresholdValue)
        {
            updateCurrentPitchClass();
            flux = fluxAgainst(mag, previousMagnitude());
            if (flux > fluxThreshold)
                updateHarmonizer(degree);
        }
    }

    // Only the tracked bins are resynthesised; the rest keep the analysis.
    synthesise(mag, kTrackedBins);
    crossfadeWithPrevious();

    seamBegin();
    if (gliding())
    {
        // At exactly 0 both ramps run; the first reloads s[16], so the second is left with almost
        // no correction.
        if (smoothed <= 0.0f)
            seamRamp(32);
        if (smoothed >= 0.0f)
            seamRamp(6);
    }
    seamEnd();

    emitResampledHop();
}
