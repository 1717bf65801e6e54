#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The factory impulse-response library (24-bit 48 kHz waves of the cabinet
// model's responses) and the page's default wave.
namespace bundle
{
struct FactoryResponse
{
    std::string fileName; // at most 20 characters with ".wav"
    std::vector<float> samples;
};

std::vector<FactoryResponse> factoryResponses();
void writeIrLibrary(const std::filesystem::path& html, const std::vector<FactoryResponse>& responses);
void writeWave(const std::filesystem::path& file, const std::vector<float>& samples, double rate, int bits);
} // namespace bundle
