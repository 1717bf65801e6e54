#pragma once

#include <filesystem>
#include <string>

// The bundle's pictures: simple drawings made here (no outside art), each
// coloured from its name so that every picture looks different.
namespace bundle
{
enum class PictureKind
{
    Background, // the icon background
    Case,       // the amp head's covering
    Cover,      // the grille cover, partly transparent
    Panel,      // the control panel strip, partly transparent
    Cabinet,    // a speaker cabinet seen from the front
};

void drawPicture(const std::filesystem::path& file, PictureKind kind, int width, int height, const std::string& name);

// Frames 0000.png .. of one knob style, the pointer turning over 300 degrees.
void drawKnobFrames(const std::filesystem::path& folder, const std::string& style, int frames);
} // namespace bundle
