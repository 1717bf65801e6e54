/*
 * Gathers audio into overlapping frames and turns each into a spectrum and an autocorrelation. The
 * strongest autocorrelation lag is snapped to a note, which must repeat before it becomes the held
 * frequency; the spectrum helps decide whether that frequency is reported. Samples pass through
 * the ring into the frame, and the last spectrum, the note history and the held note carry over
 * between hops.
 */
#include "Pitch/PvPitchDetector.h"

#include "Core/VectorOps.h"
#include "Pitch/NoteTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

PvPitchDetector::PvPitchDetector()
{
    input.resize(2 * N);
    frame.resizeTo(N);
    fft.status_init(N, VlmFFTWrapper::kRectangular);
    magnitudeA.resizeTo(N / 2);
    magnitudeB.resizeTo(N / 2);
    acf.resizeTo(N);
    note_table::NoteTable_440();
}

float PvPitchDetector::estimate_cent_diff(float f1, float f2)
{
    return note_table::estimate_cent_diff(f1, f2);
}

void PvPitchDetector::reset()
{
    historyIndex = 0;
    std::fill(std::begin(history), std::end(history), 0.0f);
    vops::clear(frame.data, N);
    const int capacity = std::max(10 * currentBlockSize, 2 * static_cast<int>(N));
    // Blocks of up to 409 samples keep the 4096 capacity, while 512 asks for 5120; the ring is
    // resized only when this figure changes.
    if (input.capacity() != capacity)
        input.resize(capacity);
    input.reset();
    vops::clear(magnitudeA.data, magnitudeA.count);
    vops::clear(magnitudeB.data, magnitudeB.count);
    magnitudeSelector = 0;
}

void PvPitchDetector::detect_process(const float* block, int n)
{
    if (!bridge.converts())
    {
        core_process(block, n);
        return;
    }
    const int m = bridge.internalLength(n);
    core_process(bridge.toInternal(block, n), m);
}

void PvPitchDetector::core_process(const float* block, int n)
{
    // Must be set before reset(), which derives the ring capacity from it.
    currentBlockSize = n;
    if (n != previousBlockSize)
        reset();
    // Fed in hops, so that any block size fits the ring.
    for (int done = 0; done < n;)
    {
        const int chunk = std::min(n - done, kHop);
        input.write(block + done, chunk);
        while (input.count() >= kHop)
            analyseHop();
        done += chunk;
    }
    previousBlockSize = n;
}

void PvPitchDetector::analyseHop()
{
    input.read(frame.data + overlap, kHop);
    float* current = magnitudeSelector == 0 ? magnitudeA.data : magnitudeB.data;
    const float* previous = magnitudeSelector == 0 ? magnitudeB.data : magnitudeA.data;

    fft.forward_transform(frame.data);
    fft.get_magnitude(current, N / 2);
    fft.get_acf(acf.data, N);

    // Normalise by the energy. A silent frame has none: its lags are left at
    // 0, so that no period is found, exactly as an undefined ratio would.
    float* r = acf.data;
    // Copied out first, because the loop divides r[0] itself and turns it into 1.
    const float energy = r[0];
    if (energy > 0.0f)
    {
        for (int m = 0; m < N / 2; ++m)
            r[m] /= energy;
    }
    else
    {
        vops::clear(r, N / 2);
    }

    float peak = -100.0f;
    for (int k = 0; k < N / 8; ++k)
        peak = std::max(peak, current[k]);
    flux = 0.0f;
    for (int k = 0; k < N / 2; ++k)
        if (current[k] > previous[k])
            flux += current[k] - previous[k];

    // Runs on every hop, even when the gate below fails, since it fills the note history and sets
    // acfPeak for that gate.
    const float candidate = CurrentFreqAnalysis(r, lastCandidate);
    lastCandidate = candidate;
    if (peak > peakThreshold && flux > 8.0f && acfPeak > 0.7f)
        detectedFrequency = candidate;

    magnitudeSelector ^= 1;
    std::memmove(frame.data, frame.data + kHop, sizeof(float) * static_cast<size_t>(overlap));
}

float PvPitchDetector::CurrentFreqAnalysis(const float* r, float previousCandidate)
{
    // Lags 32..1022: about 43 Hz to 1378 Hz.
    float best = 0.0f;
    int lag = 0;
    // Stops at 1022 because r[m + 1] then reads lag 1023, the last one normalised; between equal
    // peaks the shorter lag wins.
    for (int m = 32; m <= 1022; ++m)
    {
        if (r[m] > r[m - 1] && r[m] > r[m + 1] && r[m] > best)
        {
            best = r[m];
            lag = m;
        }
    }
    acfPeak = best;
    const float f = lag > 0 ? InternalRateBridge::kInternalRate / static_cast<float>(lag) : 0.0f;

    // Lag 100 gives 441 Hz, about 4 cents from 440, so 440 is taken; with no lag f is 0, no note
    // is near and the previous candidate stands.
    const note_table::Nearest note = note_table::nearest(f);
    float candidate = previousCandidate;
    if (note.cents < 50.0f)
        candidate = note_table::NoteTable_440()[static_cast<size_t>(note.index)].frequency;

    history[historyIndex] = candidate;
    historyIndex = (historyIndex + 1) % kHistory;

    // Stable when both neighbouring pairs of the history agree within 30 cents.
    int agreeing = 0;
    // The 10 Hz floor keeps cleared entries from counting; 440, 440, 466.2 gives one agreeing
    // pair, so the held note stays.
    for (int i = 0; i + 1 < kHistory; ++i)
    {
        const float a = history[i], b = history[i + 1];
        if (a > 10.0f && b > 10.0f && std::fabs(estimate_cent_diff(a, b)) < 30.0f)
            ++agreeing;
    }
    if (agreeing == kHistory - 1)
    {
        heldFrequency = candidate;
        return candidate;
    }
    return heldFrequency;
}
