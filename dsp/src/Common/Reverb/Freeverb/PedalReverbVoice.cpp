/*
 * Mixes early reflections and a room tail with the dry signal. process cuts a block into pieces,
 * and runPiece copies the input, ticks the reflections from its mono mean, runs the room on the
 * copies, then shelves, sums, low-passes and adds the dry copy back. The piece buffers are
 * members, so one voice can't run two blocks at the same time.
 */
#include "Common/Reverb/Freeverb/PedalReverbVoice.h"

#include "Core/VectorOps.h"

PedalReverbVoice::PedalReverbVoice()
{
    early.setLength(kLineLength);
    // These three go through vDSP_process in runPiece; the output shelves use process.
    for (FiltBiquad* f : {&earlyShelf, &lowPasses[0], &lowPasses[1]})
        f->reserveBlock(kMaxChunkSamples);
}

void PedalReverbVoice::setSampleRate(float rate)
{
    early.reset();
    core.setSampleRate(static_cast<int>(rate));
}

void PedalReverbVoice::applyRow(const PedalReverbRow& row, float room, float damp)
{
    // The row's own room range and damp aren't read here; the caller picks both values.
    core.setroomsize(room);
    earlyShare = row.earlyGain;
    reverbShare = row.reverbGain;
    core.setdamp(damp);
    core.setwet(row.wet);
    core.setdry(row.dry);
    earlyShelf.setHS(row.earlyShelf.gainDb, row.earlyShelf.hz, row.earlyShelf.slope);
    for (FiltBiquad& shelf : outputShelves)
        shelf.setHS(row.outputShelf.gainDb, row.outputShelf.hz, row.outputShelf.slope);
}

void PedalReverbVoice::setToneCorner(float hz)
{
    for (FiltBiquad& lowPass : lowPasses)
        lowPass.setLP(0.0f, hz, 0.7f);
}

void PedalReverbVoice::reset()
{
    early.reset();
    core.reset();
    for (FiltBiquad* f : {&outputShelves[0], &outputShelves[1], &earlyShelf, &lowPasses[0], &lowPasses[1]})
        f->reset();
}

void PedalReverbVoice::process(float* const* in, float* const* out, int channels, int samples, float wetScale,
                               float outputGain)
{
    // With one channel, index channels - 1 is 0, so both pointers name the same buffer and in[1]
    // is never touched.
    channels = channels >= 2 ? 2 : 1;
    forEachPiece(samples, [&](int at, int n) {
        float* pieceIn[2] = {in[0] + at, in[channels - 1] + at};
        float* pieceOut[2] = {out[0] + at, out[channels - 1] + at};
        runPiece(pieceIn, pieceOut, channels, n, wetScale, outputGain);
    });
}

void PedalReverbVoice::runPiece(float* const* in, float* const* out, int channels, int n, float wetScale,
                                float outputGain)
{
    for (int ch = 0; ch < channels; ++ch)
        vops::copy(in[ch], dry[ch], n);
    for (int j = 0; j < n; ++j)
    {
        const double input = channels == 2 ? 0.5 * (static_cast<double>(dry[0][j]) + dry[1][j])
                                           : static_cast<double>(dry[0][j]);
        earlySignal[j] = early.tick(input);
    }
    earlyShelf.vDSP_process(earlySignal, earlySignal, n);
    float* roomIn[2] = {dry[0], dry[1]};
    float* roomOut[2] = {out[0], out[channels - 1]};
    core.vDSP_process(roomIn, roomOut, channels, n);
    for (int ch = 0; ch < channels; ++ch)
    {
        float* o = out[ch];
        outputShelves[ch].process(o, o, n);
        for (int j = 0; j < n; ++j)
            o[j] = (o[j] * reverbShare + earlySignal[j] * earlyShare) * wetScale;
        lowPasses[ch].vDSP_process(o, o, n);
        // Dry joins after the low-pass, so neither wetScale nor the tone corner alters it.
        for (int j = 0; j < n; ++j)
            o[j] = (o[j] + dry[ch][j]) * outputGain;
    }
}
