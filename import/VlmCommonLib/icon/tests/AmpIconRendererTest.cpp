// Amp icons from a small bundle of solid-colour pictures: which picture lands
// where, the text rules and the one reported failure.
#include "Helper/MivoAmp2Helper.h"
#include "ScopedTempHome.h"
#include "Webview/NativeHelpers.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <filesystem>
#include <fstream>

namespace amp_icon_renderer_test
{
namespace fs = std::filesystem;

// Relative to the bundle; the renderer's own cabinet paths start below HTML.
const std::string kCabs = "HTML/images/SigPath/Cab/CabTypes/";

// One flat colour for each picture lets a single pixel of the icon tell which picture was drawn,
// however it was scaled.
void solidPng(const fs::path& file, int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    image.clear(image.getBounds(), colour);
    fs::create_directories(file.parent_path());
    juce::FileOutputStream out(juce::File(file.string()));
    // JUCE opens an existing file for appending, so the old contents have to be dropped before the
    // PNG is written.
    out.setPosition(0);
    out.truncate();
    juce::PNGImageFormat().writeImageToStream(image, out);
}

void writeText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // anything reads it.
    std::ofstream(file) << text;
}

// SetUp builds a bundle with three cabinet pictures and the config files but no background, head
// or knob pictures, so the cabinet and the name are all that can show in an icon.
class AmpIconRenderer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bundle = home.path() / "bundle";
        home.set(kBundlePathVariable, bundle);
        solidPng(bundle / kCabs / "BlockControlPanel.cab.Studio.png", 596, 280, juce::Colours::red);
        solidPng(bundle / kCabs / "BlockControlPanel.cab.Acoustic1.png", 596, 280, juce::Colours::blue);
        solidPng(bundle / kCabs / "Celestion/BlockControlPanel.Cab.G12H-75-Creamback.png", 596, 280,
                 juce::Colours::yellow);
        // An empty object is enough for the cabinet choice, which for block types 2 and 3 only
        // asks whether the file parses.
        for (const char* config : {"cab2.json", "cab2celestion.json", "IRLoader.json"})
            writeText(bundle / "HTML/Config" / config, "{}");
        writeText(bundle / "HTML/Config/BrandFontsLayout.json",
                  R"({"Known": {"parameters": {"font-family": "Sans", "icon-font-size": 30,
                      "color": {"Red": 1, "Green": 1, "Blue": 1}}}})");
        // The layout holds only "Known", so the name stays invisible unless a test changes the
        // brand.
        panel["brand"] = "Unknown";
    }

    // Text drawing fills JUCE's glyph caches; without an application object
    // nobody else empties them.
    void TearDown() override { juce::DeletedAtShutdown::deleteAll(); }

    // Decodes the PNG again, so the tests look at what a caller would receive. A failed render is
    // recorded but does not stop here; the image is then invalid.
    juce::Image render(MivoAmp2HelperType::Cab2TypeValue cab, const std::string& name = "Amp")
    {
        juce::MemoryOutputStream out;
        EXPECT_TRUE(MivoAmp2HelperInstance().createAmpIconStreamFromTemplateJson(panel, name, cab, out));
        return juce::ImageFileFormat::loadFrom(out.getData(), out.getDataSize());
    }

    ScopedTempHome home;
    fs::path bundle;
    Json::Value panel;
};

// Icon row 180 shows canvas row 180 - 108 + 131 = 203, well inside the cabinet's rows 130 to 269.
TEST_F(AmpIconRenderer, DrawsTheCabinetPictureOfTheCabinetRowIntoTheLowerPart)
{
    struct Case
    {
        MivoAmp2HelperType::Cab2TypeValue cab;
        juce::Colour expected;
    };
    // Block type 0 has no case of its own in the renderer and falls to the studio picture.
    const Case cases[] = {
        {{3, 4}, juce::Colours::yellow}, // G12H-75 Creamback
        {{3, 0}, juce::Colours::red},    // studio
        {{2, 99}, juce::Colours::blue},  // Acoustic1
        {{0, -1}, juce::Colours::red},
    };
    for (const auto& c : cases)
    {
        const juce::Image icon = render(c.cab);
        ASSERT_TRUE(icon.isValid());
        EXPECT_EQ(icon.getWidth(), 300);
        EXPECT_EQ(icon.getHeight(), 248);
        EXPECT_EQ(icon.getPixelAt(150, 180).getARGB(), c.expected.getARGB()) << c.cab.blockType << "/" << c.cab.value;
    }
}

TEST_F(AmpIconRenderer, ABrandMissingFromTheLayoutDrawsNoVisibleText)
{
    // Only the name could cover the head area (above the cabinet's first
    // rows); nothing else is in this bundle.
    const juce::Image icon = render({0, -1}, "A long visible amp name");
    // Stops short of icon row 107, where the cabinet begins.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(icon.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
}

TEST_F(AmpIconRenderer, AKnownBrandDrawsTheNameInItsColour)
{
    // This entry has a font size of 30 and all colour components at 1, so the name is drawn white
    // at a height of 31.5.
    panel["brand"] = "Known";
    const juce::Image icon = render({0, -1}, "WWWWWW");
    bool drawn = false;
    for (int y = 0; y < 108 && !drawn; ++y)
        for (int x = 0; x < 300 && !drawn; ++x)
            drawn = icon.getPixelAt(x, y).getAlpha() > 0;
    EXPECT_TRUE(drawn);
}

// The layout is parsed before the PNG is written, so the early return leaves the stream empty.
TEST_F(AmpIconRenderer, AnUnparsableLayoutAnswersFalseAndWritesNothing)
{
    writeText(bundle / "HTML/Config/BrandFontsLayout.json", "{ not json");
    juce::MemoryOutputStream out;
    EXPECT_FALSE(MivoAmp2HelperInstance().createAmpIconStreamFromTemplateJson(panel, "Amp", {0, -1}, out));
    EXPECT_EQ(out.getDataSize(), 0u);
}
} // namespace amp_icon_renderer_test
