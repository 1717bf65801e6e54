#pragma once

#include <json/json.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <sstream>
#include <string>

// The engine's fixed attenuation of its output (-12 dB), which every render
// carries on top of its levels.
inline float engineGain(float extraDb = 0.0f)
{
    return static_cast<float>(std::pow(10.0, (extraDb - 12.0) / 20.0));
}

// Sines of a different pitch per channel, so a swap or a copy shows.
inline juce::AudioBuffer<float> sineClip(int channels, int frames, double rate)
{
    juce::AudioBuffer<float> clip(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            clip.setSample(c, i, 0.5f * static_cast<float>(std::sin(2.0 * M_PI * (220.0 * (c + 1)) * i / rate)));
    return clip;
}

// Two pass-through blocks with parameters; the noise gate on or off.
inline std::string dummyChainText(bool gateOn)
{
    return std::string(R"({"blocks": {"items": [
        {"id": "Dummy", "name": "first", "isActive": true, "selected": "false",
         "params": [{"id": 0, "value": 0.25}, {"id": 3, "value": 1.0}]},
        {"id": "Dummy", "name": "second", "isActive": true, "selected": "true", "params": []}]},
      "noisegate": {"id": "mivo.noisegate", "isActive": )")
           + (gateOn ? "true" : "false") + R"(, "name": "Untitled", "selected": "false",
         "params": [{"id": 0, "value": 0.06}, {"id": 1, "value": 0.16}, {"id": 2, "value": 1}]}})";
}

// The typical designed amplifier with its cabinet, every block at its
// defaults, behind the noise gate.
inline std::string designedAmpChainText()
{
    std::string items;
    for (const char* id : {"mivo.preamp", "mivo.tonestack", "mivo.poweramp", "mivo.transformer", "mivo.cab2"})
        items += std::string(items.empty() ? "" : ", ") + R"({"id": ")" + id
                 + R"(", "name": "b", "isActive": true, "selected": "false", "params": []})";
    return R"({"blocks": {"items": [)" + items + R"(]},
      "noisegate": {"id": "mivo.noisegate", "isActive": true, "name": "Untitled", "selected": "false",
         "params": [{"id": 0, "value": 0.06}, {"id": 1, "value": 0.16}, {"id": 2, "value": 1}]}})";
}

inline Json::Value parseJsonText(const std::string& text)
{
    Json::Value value;
    std::istringstream in(text);
    Json::CharReaderBuilder builder;
    std::string errors;
    Json::parseFromStream(builder, in, &value, &errors);
    return value;
}

// Largest difference between a rendered channel and the input channel times a gain.
inline float largestDeviation(const juce::AudioBuffer<float>& rendered, int renderedChannel,
                              const juce::AudioBuffer<float>& input, int inputChannel, float gain)
{
    float worst = 0.0f;
    for (int i = 0; i < input.getNumSamples(); ++i)
        worst =
            std::max(worst, std::abs(rendered.getSample(renderedChannel, i) - gain * input.getSample(inputChannel, i)));
    return worst;
}
