// The amp icon of a device preset: the amp head drawn from its panel
// template's pictures, its name in the brand's font, and its cabinet.
#include "Files/DocumentText.h"
#include "Helper/BrandFonts.h"
#include "Helper/MivoAmp2Helper.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace
{
// The icon is composed on a square canvas and then cut down to 300 x 248: 108 rows of head above
// 140 rows of cabinet.
constexpr int kCanvasSize = 300;
constexpr int kIconWidth = 300;
constexpr int kIconHeight = 248;
constexpr const char* kStudioCab = "images/SigPath/Cab/CabTypes/BlockControlPanel.cab.Studio.png";

// False covers both a file that cannot be read and text that does not parse; callers do not tell
// them apart.
bool parseFile(const std::string& path, Json::Value& out)
{
    std::string text;
    return ProductHelper::readFileAsData(path, text) && parseDocumentText(text, out);
}

// A missing or undecodable picture draws nothing.
void drawPicture(juce::Graphics& g, const std::string& path, juce::Rectangle<int> source, juce::Rectangle<int> target)
{
    const juce::Image picture = juce::ImageFileFormat::loadFrom(juce::File(juce::String::fromUTF8(path.c_str())));
    if (!picture.isValid())
        return;
    // This overload takes the target first and the source second, the reverse of drawPicture's own
    // parameters. The picture is scaled when the two sizes differ.
    g.drawImage(picture, target.getX(), target.getY(), target.getWidth(), target.getHeight(), source.getX(),
                source.getY(), source.getWidth(), source.getHeight());
}

// A component c in 0..1 becomes the low byte of trunc(c x 255); always opaque.
juce::Colour colourOf(const Json::Value& rgb)
{
    // 0.5 gives 127.5 and so 127. Values above 1 wrap instead of being clamped: 1.5 gives 382,
    // whose low byte is 126. A missing or non-numeric component counts as 0, so a missing colour
    // is black.
    auto component = [&rgb](const char* key) {
        const Json::Value& c = rgb.isObject() ? rgb[key] : Json::Value::nullSingleton();
        return static_cast<juce::uint8>(static_cast<int>(c.isNumeric() ? c.asDouble() * 255.0 : 0.0) & 0xff);
    };
    return juce::Colour(component("Red"), component("Green"), component("Blue"));
}

// Numbers and booleans come back as their text; a missing key, null, an array or an object gives
// an empty string. The isObject test comes first because JsonCpp does not allow a key lookup on
// other kinds of value, null aside.
std::string textOf(const Json::Value& object, const char* key)
{
    const Json::Value& value = object.isObject() ? object[key] : Json::Value::nullSingleton();
    return value.isConvertibleTo(Json::stringValue) && !value.isNull() ? value.asString() : std::string();
}

int intOf(const Json::Value& value)
{
    return value.isNumeric() ? value.asInt() : 0;
}

// "Sans-Bold" becomes the family "Sans" in bold, and an icon-font-size of 30 becomes a height of
// 31.5. Without parameters the family is Arial and the height 0.
juce::Font brandFont(const Json::Value& parameters, const std::string& bundle)
{
    std::string family = textOf(parameters, "font-family");
    if (family.empty())
        family = "Arial";
    // Runs before the bold test, so "Arial-Bold" is reduced to plain "Arial" and is not drawn
    // bold.
    if (family.find("Arial") != std::string::npos)
        family = "Arial";
    const bool bold = family.find("Bold") != std::string::npos;
    const auto dash = family.find('-');
    if (dash != std::string::npos)
        family = family.substr(0, dash);
    const Json::Value& size = parameters.isObject() ? parameters["icon-font-size"] : Json::Value::nullSingleton();
    const float height = static_cast<float>(intOf(size)) * 1.05f;
    return BrandFonts::fontFor(bundle, family, height, bold);
}

// For block types 3 and 2 the config file only has to parse; the picture itself comes from the
// helper. Type 1 takes the picture from the file, and a missing cabImage gives an empty path, for
// which the caller draws no cabinet. A file that does not parse gives the studio cabinet.
std::string cabinetPicture(const MivoAmp2Helper& helper, const std::string& config,
                           const MivoAmp2HelperType::Cab2TypeValue& cabType)
{
    Json::Value parsed;
    switch (cabType.blockType)
    {
    case 3:
        return parseFile(config + "/cab2celestion.json", parsed) ? helper.getCabIconData(cabType) : kStudioCab;
    case 2:
        return parseFile(config + "/cab2.json", parsed) ? helper.getCabIconData(cabType) : kStudioCab;
    case 1:
        return parseFile(config + "/IRLoader.json", parsed) ? textOf(parsed["data"], "cabImage") : kStudioCab;
    default:
        return kStudioCab;
    }
}
} // namespace

// Missing pictures are skipped and do not fail the icon; false means that the font layout could
// not be parsed or the PNG could not be written. The stream is first touched in the last
// statement, so a layout failure leaves it as it was.
bool MivoAmp2Helper::createAmpIconStreamFromTemplateJson(const Json::Value& panelTemplate,
                                                         const std::string& displayName,
                                                         const MivoAmp2HelperType::Cab2TypeValue& cabType,
                                                         juce::OutputStream& out) const
{
    const std::string bundle = bundlePath();
    const std::string html = pathConcat(bundle, "HTML");
    const std::string config = pathConcat(html, "Config");
    const std::string templates = pathConcat(bundle, "TemplateImages");

    juce::Image canvas(juce::Image::ARGB, kCanvasSize, kCanvasSize, true, juce::SoftwareImageType());
    {
        juce::Graphics g(canvas);
        drawPicture(g, pathConcat(html, "images/Share.BG.png"), {12, 0, 379, 384}, {0, 0, 300, 300});
        // 1024 x 425 shrinks to 280 x 116 at nearly the same ratio both ways. The three layers
        // share these rectangles, so their order in the loop decides what covers what.
        const juce::Rectangle<int> headSource{0, 0, 1024, 425}, headTarget{10, 15, 280, 116};
        for (const char* layer : {"case_material", "cover", "panel"})
            drawPicture(g, pathConcat(templates, textOf(panelTemplate, layer)), headSource, headTarget);

        // The first element's picture stands for all six knobs, whatever the other items name.
        const Json::Value& elements = panelTemplate.isObject() ? panelTemplate["elements"] : Json::Value::nullSingleton();
        const Json::Value& items = elements.isObject() ? elements["items"] : Json::Value::nullSingleton();
        const std::string res = items.isArray() && !items.empty() ? textOf(items[0], "res") : std::string();
        const juce::Image knob = juce::ImageFileFormat::loadFrom(
            juce::File(juce::String::fromUTF8(pathConcat(html, "images/ControlResource/knob/" + res + "/0000.png").c_str())));
        if (knob.isValid())
            for (int x : {32, 73, 114, 156, 197, 238})
                g.drawImage(knob, {static_cast<float>(x), 75.0f, 30.0f, 34.0f});

        Json::Value layout;
        if (!parseFile(pathConcat(config, "BrandFontsLayout.json"), layout))
            return false;
        // A brand without an entry leaves the parameters null, and the name is then drawn at
        // height 0, which is not treated as a failure.
        const Json::Value& brand = layout.isObject() ? layout[textOf(panelTemplate, "brand")] : Json::Value::nullSingleton();
        const Json::Value& parameters = brand.isObject() ? brand["parameters"] : Json::Value::nullSingleton();

        g.setFont(brandFont(parameters, bundle));
        const juce::String name = juce::String::fromUTF8(displayName.c_str());
        // The shadow goes first so that the name covers it. An offset of [1, 2] puts it at 19, 39
        // against the name's 18, 37; a value that is not an array draws it with no offset.
        const Json::Value& shadow = parameters.isObject() ? parameters["shadow-offset"] : Json::Value::nullSingleton();
        if (!shadow.isNull())
        {
            const int x = shadow.isArray() ? intOf(shadow[0]) : 0;
            const int y = shadow.isArray() ? intOf(shadow[1]) : 0;
            g.setColour(colourOf(parameters["shadow-color"]));
            g.drawText(name, 18 + x, 37 + y, 264, 34, juce::Justification::centred, false);
        }
        // "color" wins over "color-preview"; with neither, colourOf makes the name black.
        const Json::Value& colour = parameters.isObject() && !parameters["color"].isNull() ? parameters["color"]
                                    : parameters.isObject() ? parameters["color-preview"]
                                                            : Json::Value::nullSingleton();
        g.setColour(colourOf(colour));
        g.drawText(name, 18, 37, 264, 34, juce::Justification::centred, false);

        const std::string cabinet = cabinetPicture(*this, config, cabType);
        if (!cabinet.empty())
            drawPicture(g, pathConcat(html, cabinet), {0, 0, 596, 280}, {0, 130, 298, 140});
    }

    // Canvas rows 23 to 130 become the head part, narrowed from 300 to 280 pixels with a margin of
    // 10 on each side. Rows 131 to 270 are copied unscaled below it. The cabinet starts at canvas
    // row 130, so its first row lands in icon row 107, the last of the head part.
    juce::Image icon(juce::Image::ARGB, kIconWidth, kIconHeight, true, juce::SoftwareImageType());
    {
        juce::Graphics g(icon);
        g.drawImage(canvas, 10, 0, 280, 108, 0, 23, 300, 108);
        g.drawImage(canvas, 0, 108, 300, 140, 0, 131, 300, 140);
    }
    juce::PNGImageFormat png;
    return png.writeImageToStream(icon, out);
}
