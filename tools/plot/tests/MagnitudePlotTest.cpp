// The plot file opens in JUCE's own image reader, at the size promised, with
// the curves drawn on it.
#include "MagnitudePlot.h"
#include "ScopedTempHome.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
magplot::Panel flatPanel(const std::string& title, double db, int colour)
{
    magplot::Panel panel{title, {}};
    magplot::Curve curve{"flat", magplot::plotFrequencies(), {}, colour};
    curve.db.assign(curve.hz.size(), db);
    panel.curves.push_back(curve);
    return panel;
}

// Pixels of a colour's hue: a thin curve is blended with the white behind it
// by antialiasing, so "near" allows that much; the grid and text are grey.
int pixelsNear(const juce::Image& image, juce::Colour c)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const juce::Colour p = image.getPixelAt(x, y);
            const int spread =
                std::max({p.getRed(), p.getGreen(), p.getBlue()}) - std::min({p.getRed(), p.getGreen(), p.getBlue()});
            if (spread > 40
                && std::abs(p.getRed() - c.getRed()) + std::abs(p.getGreen() - c.getGreen())
                           + std::abs(p.getBlue() - c.getBlue())
                       < 120)
                ++count;
        }
    return count;
}

int whitePixels(const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt(x, y) == juce::Colours::white ? 1 : 0;
    return count;
}
} // namespace

TEST(MagnitudePlot, WrittenFileOpensAtItsSizeWithItsCurves)
{
    ScopedTempHome home;
    const std::string path = (home.path() / "plot.png").string();
    // Three panels in two columns; written twice, so a second run replaces the file.
    const std::vector<magplot::Panel> panels = {flatPanel("one", 0.0, 0), flatPanel("two", -10.0, 1),
                                                flatPanel("three", 10.0, 2)};
    magplot::writeMagnitudePlot(path, {flatPanel("old", 0.0, 0)});
    magplot::writeMagnitudePlot(path, panels);

    const juce::Image image = juce::ImageFileFormat::loadFrom(juce::File(path));
    ASSERT_TRUE(image.isValid());
    const magplot::PlotSize size = magplot::plotSize(panels.size());
    EXPECT_EQ(image.getWidth(), size.width);
    EXPECT_EQ(image.getHeight(), size.height);

    // A flat curve spans the plot's width: hundreds of pixels of its colour.
    for (int colour : {0x1f77b4, 0xd62728, 0x2ca02c})
        EXPECT_GT(pixelsNear(image, juce::Colour(0xff000000u | juce::uint32(colour))), 300) << std::hex << colour;
    // Grid, frames and text: more than a few per cent of the image is not background.
    const int white = whitePixels(image);
    EXPECT_GT(white, 0);
    EXPECT_LT(white, image.getWidth() * image.getHeight() * 97 / 100);
}

TEST(MagnitudePlot, UnwritablePathIsAnError)
{
    ScopedTempHome home;
    const std::string path = (home.path() / "missing" / "plot.png").string();
    EXPECT_THROW(magplot::writeMagnitudePlot(path, {flatPanel("one", 0.0, 0)}), std::runtime_error);
}
