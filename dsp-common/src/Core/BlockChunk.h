#pragma once

// The longest piece of a host block an effect's chain runs at once. Longer
// blocks are run in pieces of this length, so work buffers are sized once,
// when they are made, and no buffer depends on the host's block length.
constexpr int kMaxChunkSamples = 512;

// Calls piece(offset, n) for consecutive pieces of a block of `samples`,
// each at most kMaxChunkSamples long.
template <typename Piece>
void forEachPiece(int samples, Piece&& piece)
{
    for (int done = 0; done < samples; done += kMaxChunkSamples)
        piece(done, samples - done < kMaxChunkSamples ? samples - done : kMaxChunkSamples);
}

// forEachPiece for a block of one or two channels: calls piece(in, out, n)
// with the piece's start in each channel (a mono block's one channel twice).
template <typename Piece>
void forEachPairPiece(float* const* inputs, float* const* outputs, int channels, int samples, Piece&& piece)
{
    forEachPiece(samples, [&](int at, int n) {
        float* in[2] = {inputs[0] + at, inputs[channels - 1] + at};
        float* out[2] = {outputs[0] + at, outputs[channels - 1] + at};
        piece(in, out, n);
    });
}
