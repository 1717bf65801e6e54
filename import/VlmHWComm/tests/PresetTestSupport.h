#pragma once

#include "PresetJsonKinds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// "7a f4 02" -> {0x7a, 0xf4, 0x02}
inline Bytes hexBytes(const std::string& text)
{
    Bytes bytes;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair)
        bytes.push_back(static_cast<unsigned char>(std::stoul(pair, nullptr, 16)));
    return bytes;
}

inline Bytes textBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

inline void appendU32(Bytes& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

// A whole Uniform binary preset: 12-byte header, then the given sections.
inline Bytes uniformPreset(const std::vector<Bytes>& sections)
{
    Bytes body;
    for (const Bytes& section : sections)
        body.insert(body.end(), section.begin(), section.end());
    Bytes preset{0, 0, 1, 0};
    appendU32(preset, static_cast<uint32_t>(body.size()));
    appendU32(preset, static_cast<uint32_t>(sections.size()));
    preset.insert(preset.end(), body.begin(), body.end());
    return preset;
}

// A JSON text the test wrote, parsed; a text that does not parse fails the test.
inline Json::Value parsed(const std::string& text)
{
    Json::Value document;
    EXPECT_TRUE(vlmhw::parsePresetJson(text, document)) << text;
    return document;
}
