/*
 * Draws PNG pictures in memory, taking colours and some of the shapes from a hash of a name, so
 * that a name gives the same picture on each run. drawPicture fills backgrounds itself and passes
 * cabinets to drawCabinet and amp head layers to drawHeadLayer, while drawKnobFrames makes one
 * image for each pointer position. Both hand the finished image to savePng, which encodes it fully
 * before a file is written.
 */
#include "Bundle/Pictures.h"

#include "Bundle/BundleFiles.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace bundle
{
namespace
{
// 32-bit FNV-1a. Unsigned overflow wraps by the rules of the language, so the value is the same on
// every platform, which std::hash does not promise.
uint32_t hashOf(const std::string& name)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    return hash;
}

juce::Colour colourFrom(uint32_t hash, float brightness)
{
    // A hash of 725 gives 725 % 360 = 5, a hue of 5 degrees. Callers shift the hash by 8 or 16
    // bits to get further hues from one name.
    return juce::Colour::fromHSV(static_cast<float>(hash % 360) / 360.0f, 0.55f, brightness, 1.0f);
}

void savePng(const juce::Image& image, const std::filesystem::path& file)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat png;
    if (!png.writeImageToStream(image, stream))
        throw std::runtime_error("cannot encode " + file.string());
    writeBytes(file, stream.getData(), stream.getDataSize());
}

void drawCabinet(juce::Graphics& g, float w, float h, uint32_t hash)
{
    g.setColour(colourFrom(hash, 0.25f));
    g.fillRoundedRectangle(4.0f, 4.0f, w - 8.0f, h - 8.0f, 12.0f);
    g.setColour(colourFrom(hash >> 8, 0.45f));
    g.fillRect(16.0f, 16.0f, w - 32.0f, h - 32.0f);
    // One to four speakers in a row, told apart by the name.
    const int speakers = 1 + static_cast<int>(hash % 4);
    // A width of 320 with four speakers gives cells of (320 - 32) / 4 = 72. The smaller of cell
    // and inner height sets the diameter, so speakers neither overlap nor leave the front.
    const float cell = (w - 32.0f) / static_cast<float>(speakers);
    const float diameter = std::min(cell, h - 32.0f) * 0.8f;
    for (int i = 0; i < speakers; ++i)
    {
        const float cx = 16.0f + cell * (static_cast<float>(i) + 0.5f), cy = h * 0.5f;
        g.setColour(juce::Colours::black.withAlpha(0.8f));
        g.fillEllipse(cx - diameter / 2, cy - diameter / 2, diameter, diameter);
        g.setColour(colourFrom(hash >> 16, 0.8f));
        g.fillEllipse(cx - diameter / 6, cy - diameter / 6, diameter / 3, diameter / 3);
    }
}

void drawHeadLayer(juce::Graphics& g, PictureKind kind, float w, float h, uint32_t hash)
{
    switch (kind)
    {
    case PictureKind::Case:
        g.setColour(colourFrom(hash, 0.3f));
        g.fillRoundedRectangle(0.0f, 0.0f, w, h, 40.0f);
        g.setColour(colourFrom(hash >> 8, 0.5f));
        for (float y = 20.0f; y < h; y += 24.0f + static_cast<float>(hash % 16))
            g.drawLine(0.0f, y, w, y, 2.0f);
        break;
    case PictureKind::Cover:
        g.setColour(colourFrom(hash, 0.6f).withAlpha(0.7f));
        g.fillRect(40.0f, 40.0f, w - 80.0f, h * 0.4f);
        g.setColour(colourFrom(hash >> 8, 0.9f).withAlpha(0.5f));
        for (float x = 48.0f; x < w - 48.0f; x += 16.0f + static_cast<float>(hash % 12))
            g.drawLine(x, 40.0f, x, 40.0f + h * 0.4f, 3.0f);
        break;
    case PictureKind::Panel:
        g.setColour(colourFrom(hash, 0.85f));
        // At a height of 400 the strip runs from 220 to 360, clear of the cover, which ends at
        // 200. Below a height of about 267 the two would overlap.
        g.fillRect(40.0f, h * 0.55f, w - 80.0f, h * 0.35f);
        g.setColour(colourFrom(hash >> 8, 0.2f));
        g.drawRect(40.0f, h * 0.55f, w - 80.0f, h * 0.35f, 4.0f);
        break;
    // Background and Cabinet are handled in drawPicture and do not come here.
    default:
        break;
    }
}
} // namespace

void drawPicture(const std::filesystem::path& file, PictureKind kind, int width, int height, const std::string& name)
{
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        // The inner block ends the Graphics object, and with it the drawing, before the image is
        // encoded.
        juce::Graphics g(image);
        const uint32_t hash = hashOf(name);
        const auto w = static_cast<float>(width), h = static_cast<float>(height);
        if (kind == PictureKind::Background)
        {
            g.setGradientFill(juce::ColourGradient(colourFrom(hash, 0.35f), 0.0f, 0.0f, colourFrom(hash >> 8, 0.1f),
                                                   0.0f, h, false));
            g.fillAll();
        }
        else if (kind == PictureKind::Cabinet)
            drawCabinet(g, w, h, hash);
        else
            drawHeadLayer(g, kind, w, h, hash);
    }
    savePng(image, file);
}

void drawKnobFrames(const std::filesystem::path& folder, const std::string& style, int frames)
{
    const uint32_t hash = hashOf(style);
    for (int frame = 0; frame < frames; ++frame)
    {
        juce::Image image(juce::Image::ARGB, 60, 68, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            g.setColour(colourFrom(hash, 0.7f));
            g.fillEllipse(4.0f, 8.0f, 52.0f, 52.0f);
            // With 61 frames, frame 0 stands at -150 degrees, frame 30 at 0 and frame 60 at 150.
            // The max keeps a single frame from dividing by zero; it shows -150.
            const float turn = juce::degreesToRadians(-150.0f + 300.0f * static_cast<float>(frame) /
                                                                    static_cast<float>(std::max(1, frames - 1)));
            g.setColour(juce::Colours::white);
            const float cx = 30.0f, cy = 34.0f;
            // Zero degrees points straight up; y grows downwards, hence the minus before the
            // cosine.
            g.drawLine(cx, cy, cx + 22.0f * std::sin(turn), cy - 22.0f * std::cos(turn), 4.0f);
        }
        char name[16];
        std::snprintf(name, sizeof name, "%04d.png", frame);
        savePng(image, folder / name);
    }
}
} // namespace bundle
