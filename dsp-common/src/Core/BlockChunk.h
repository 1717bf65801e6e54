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
