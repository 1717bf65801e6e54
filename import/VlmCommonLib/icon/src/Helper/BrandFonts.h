#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

// The brand fonts of the bundle's "BrandFonts" folder as JUCE typefaces,
// looked up by family name. A family the folder does not hold falls back to
// the default sans-serif font.
namespace BrandFonts
{
juce::Font fontFor(const std::string& bundle, const std::string& family, float height, bool bold);
}
