/*
 * Builds the generated part of the bundle in one pass, from cleared folders through pictures,
 * fonts and documents to the amp icons. The icons are drawn from the tree itself, so they come
 * after everything they may read, with the bundle path variable pointed at that tree for just that
 * step. One set of impulse responses feeds the library, the default wave and the loader preset, so
 * the three agree.
 */
#include "Bundle/BundleWriter.h"

#include "Bundle/BlockDocuments.h"
#include "Bundle/BundleFiles.h"
#include "Bundle/ConfigFiles.h"
#include "Bundle/FactoryAmps.h"
#include "Bundle/IrLibrary.h"
#include "Bundle/Pictures.h"
#include "Lib/FxRegistry.h"
#include "Webview/NativeHelpers.h"

#include <cstdlib>
#include <string>

namespace bundle
{
namespace
{
// The icon renderer reads the bundle through the product's bundle path.
class BundlePathScope
{
public:
    explicit BundlePathScope(const std::filesystem::path& resources)
    {
        // Copied before setenv, since the pointer from getenv may not outlive a change to the
        // variable. The flag tells a variable set to empty text from one not set at all.
        if (const char* old = std::getenv(kBundlePathVariable))
            previous = old, hadPrevious = true;
        setenv(kBundlePathVariable, resources.c_str(), 1);
    }
    ~BundlePathScope()
    {
        if (hadPrevious)
            setenv(kBundlePathVariable, previous.c_str(), 1);
        else
            unsetenv(kBundlePathVariable);
    }

private:
    std::string previous;
    bool hadPrevious = false;
};

void writeTemplateImages(const std::filesystem::path& resources)
{
    const std::filesystem::path folder = resources / "TemplateImages";
    for (const auto& amp : factoryAmps())
    {
        // Amps sharing a brand or knob style name the same file, which is then drawn again with
        // the same arguments; the three Velmora amps share one cover.
        const Json::Value panel = panelTemplate(amp);
        drawPicture(folder / panel["case_material"].asString(), PictureKind::Case, 1024, 425,
                    panel["case_material"].asString());
        drawPicture(folder / panel["cover"].asString(), PictureKind::Cover, 1024, 425, panel["cover"].asString());
        drawPicture(folder / panel["panel"].asString(), PictureKind::Panel, 1024, 425, panel["panel"].asString());
    }
}
} // namespace

void writeBundle(const std::filesystem::path& resources, const std::string& buildId,
                 const std::filesystem::path& fontFolder, const std::filesystem::path& blockData)
{
    DSPLib::initFactories();
    // A folder that does not exist is no error for remove_all, so a first run works too.
    for (const char* generated : {"HTML", "TemplateImages", "BrandFonts"})
        std::filesystem::remove_all(resources / generated);
    const std::filesystem::path html = resources / "HTML";
    const std::filesystem::path config = html / "Config";

    writeIconPictures(resources);
    writeTemplateImages(resources);
    writeBrandFonts(resources, fontFolder);
    writeCabinetLists(html);
    writeBlockKnobFiles(config);
    writeBlockDocuments(config, blockCatalog(blockData));
    writeSettingsMenu(config);

    const std::vector<FactoryResponse> responses = factoryResponses();
    writeIrLibrary(html, responses);
    // The page's default wave: the first factory response.
    writeWave(config / "Wav" / "Default.wav", responses.front().samples, 48000.0, 24);

    writeFactoryAmps(html);
    writeLocalPresets(html, responses.front().samples, responses.front().fileName.substr(0, responses.front().fileName.size() - 4));
    writeDefaultAppModel(config);
    {
        const BundlePathScope scope(resources);
        writeAmpIcons(resources);
    }

    std::filesystem::create_directories(html / "Preset");
    // Written last: a run that throws after the clearing leaves no res.id behind.
    writeText(html / "res.id", buildId + "\n");
}
} // namespace bundle
