#pragma once

#include <cstdint>
#include <string>

// What a WAV file's header says, as far as the renderer needs it before it
// lets a decoder near the file.
struct WavLayout
{
    int channels = 0;
    int64_t audioBytes = 0; // the data chunk's payload
};

// Walks the header of a RIFF (or RF64) WAVE file of `fileBytes` bytes and
// refuses, with the reason in `error`, what no decoder should be handed: no
// RIFF/WAVE magic, a chunk that claims more bytes than the file holds (a
// decoder would read or allocate that much), a format chunk too short or
// naming no channel or more than the engine's two, no format or no audio.
// Reads the header only, a few bytes per chunk, with at most kMaxWavChunks
// chunks before the audio.
bool checkWavHeader(const std::string& path, WavLayout& layout, std::string& error);

inline constexpr int kMaxWavChunks = 1024;
