#pragma once

#include <optional>
#include <string>
#include <vector>

// What one run of the renderer does, from its command line.
struct RenderOptions
{
    std::string chainPath;
    std::string inputPath;
    std::string outputPath;
    int blockLength = 512;
    float inputLevelDb = 0.0f;
    float outputLevelDb = 0.0f;
    double tailSeconds = 0.0;
    int outputBits = 32; // 32 writes floats, so nothing is rounded or clipped
    bool verbose = false;
};

// The options of the arguments after the program name, or nothing with the
// reason in `error`.
std::optional<RenderOptions> parseRenderOptions(const std::vector<std::string>& args, std::string& error);

std::string renderUsage();
