/*
 * Turns the cabinet tables, the effect registry and a few fixed lists into the JSON documents of
 * HTML/Config, and draws the pictures those documents name. A cabinet is known throughout by its
 * row number, stored as a small fraction that the list, the choices and the factory amps share.
 * The knob files are made by creating a block and probing the text of its parameters, so the
 * registry must be filled before they are written. The cabinet pictures rely on a cleared HTML
 * folder, because some are drawn only when their file is absent.
 */
#include "Bundle/ConfigFiles.h"

#include "Bundle/BundleFiles.h"
#include "Bundle/Pictures.h"
#include "Lib/FxRegistry.h"
#include "VlmModel/KnobStopAtLibrary.h"
#include "ampLib/CabCatalog.h"
#include "mivoAmp/CabListOnUI.h"

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace bundle
{
namespace
{
// These paths are relative to the HTML folder and serve twice: as the url in the documents and,
// joined to the HTML path, as the place where the picture is drawn.
const std::string kCabPictures = "images/SigPath/Cab/CabTypes/";
const std::string kStudio = kCabPictures + "BlockControlPanel.cab.Studio.png";
const std::string kIrLoaderPicture = kCabPictures + "BlockControlPanel.cab.IRLoader.png";

// The "mivo.cab2" picture of each cabinet row, as the icon table names them.
constexpr const char* kCab2Pictures[kCabListCount] = {
    "Studio.png",         "65Deluxe.png",       "TweedDeluxe.png",  "Match.png",        "JC120.png",
    "Twin.png",           "AC30.png",           "DrZ.png",          "Bassman.png",      "Orange.png",
    "Marshall.png",       "Bogner.png",         "Hiwatt.png",       "Rect.png",         "5150.png",
    "Acoustic.png",       "Acoustic1.png",      "RedHead.png",      "GK700.png",        "SVT.png",
    "SuperBassman.png",   "65DeluxeReverb.png", "66Bassman.png",    "VibroKing.png",    "1965A.png",
    "VHT212.png",         "Orange212.png",      "RandallThrasher.png", "Soldano412.png", "Engl.png",
    "BluesLux.png",       "HotRod.png",         "VibroLux.png",     "SoloStar.png",     "BigBass.png",
    "BassGKCX.png",       "BassSuperbDuo.png",  "BassGKNeo.png",    "British900.png",   "HiwayFane.png",
    "Rectifier.png",      "BritishCarbon.png",  "MetalV.png",       "BritishG12V.png",  "BassSuperbSix.png",
    "BassSuperbEight.png",
};

// Speakers 0-9 have pictures (three rows each); the others show the studio cabinet.
constexpr int kPicturedSpeakers = 10;
// Indexed by speaker number, not by row, so the order must follow the speaker numbering of
// CabCatalog.
constexpr const char* kCelestionPictures[kPicturedSpeakers] = {
    "G12M-Greenback.png", "G12H-75-Creamback.png", "G12M-65-Creamback.png", "G12-65.png",
    "Vintage30.png",      "CelestionBlue.png",     "Neo-Creamback.png",     "G12H-150-Redback.png",
    "G12H-Anniversary.png", "A-Type.png",
};

// The row indexes the picture table directly and must be below kCabListCount. If that count grows,
// the table needs a name for each new row, or its last entries are null pointers.
std::string cab2Picture(int row)
{
    return kCabPictures + "BlockControlPanel.cab." + kCab2Pictures[row];
}

// Row 0 is tested first because it stands for no speaker, so it is never split into size and
// speaker. The other rows choose their picture by speaker alone, so the sizes of one speaker share
// a file.
std::string celestionPicture(int row)
{
    if (row == 0 || CabCatalog::celestionSpeakerOfRow(row) >= kPicturedSpeakers)
        return kStudio;
    return kCabPictures + "Celestion/BlockControlPanel.Cab." + kCelestionPictures[CabCatalog::celestionSpeakerOfRow(row)];
}

// Row 0 has a name of its own; any other row joins its size name and its speaker name with a
// space.
std::string celestionName(int row)
{
    if (row == 0)
        return CabCatalog::kCelestionNoneName;
    return std::string(CabCatalog::kCelestionSizeNames[CabCatalog::celestionSizeOfRow(row)]) + " " +
           CabCatalog::kCelestionSpeakers[CabCatalog::celestionSpeakerOfRow(row)];
}

// Row 4 becomes 0.004, the same form as parameter 0 of the cabinet blocks in the factory amps.
// cabTypeOf there turns it back by multiplying by 1000 and rounding down after a small allowance,
// so a change of scale must be made in both places.
double rowValue(int row)
{
    return static_cast<double>(row) / 1000.0;
}

Json::Value cabinet(int row, const std::string& name, const std::string& url)
{
    Json::Value cab;
    cab["value"] = rowValue(row);
    cab["name"] = name;
    cab["title"] = name;
    cab["url"] = url;
    cab["grid_size"] = 1;
    return cab;
}

// All cabinets go into a single group under the subtitle. Passing an array value, even an empty
// one, keeps "cabs" an array in the file instead of null.
Json::Value subCategory(const std::string& subtitle, const Json::Value& cabs)
{
    Json::Value group;
    group["cabs"] = cabs;
    Json::Value sub;
    sub["subtitle"] = subtitle;
    sub["groupList"].append(group);
    return sub;
}

// Guitar rows of the cabinet list, then the bass and acoustic ones.
bool isBassOrAcoustic(const std::string& name)
{
    return name.find("Bass") != std::string::npos || name.find("Acoustic") != std::string::npos;
}

// A knob file control for parameter `index`: a setting with few distinct
// texts over its range is a choice, with its stops; any other is a knob.
Json::Value controlOf(IFxCommon& fx, int index)
{
    Json::Value control;
    control["pid"] = index;
    control["name"] = juce::String(fx.getParameterName(index).c_str()).toStdString();
    control["range"].append(0.0);
    control["range"].append(1.0);
    // Both are set to empty arrays up front, so a plain knob still has the two keys.
    control["stopAt"] = Json::Value(Json::arrayValue);
    control["choices"] = Json::Value(Json::arrayValue);
    // Eleven probes give the values 0.0, 0.1 and so on up to 1.0. A text shown only between two
    // neighbouring probes is not seen.
    constexpr int kProbes = 11;
    std::map<std::wstring, double> firstValueOfText;
    std::vector<std::wstring> order;
    for (int i = 0; i < kProbes; ++i)
    {
        const double value = static_cast<double>(i) / (kProbes - 1);
        const std::wstring text = fx.getParameterText(index, static_cast<float>(value));
        // emplace succeeds only for a text not met before, so the map keeps the lowest probed
        // value of each text, while the vector keeps the order of appearance, which the map,
        // sorted by text, would lose.
        if (firstValueOfText.emplace(text, value).second)
            order.push_back(text);
    }
    // A single text offers nothing to choose, and five or more are taken as a continuous setting.
    // A switch that shows "Off" below 0.5 and "On" from there gives two texts and becomes a choice
    // with stops at 0.0 and 0.5.
    const bool isChoice = order.size() >= 2 && order.size() <= 4;
    control["kind"] = isChoice ? "choice" : "knob";
    if (isChoice)
        for (const auto& text : order)
        {
            Json::Value choice;
            // The stop is the first probe that showed the text, not the exact switching point: a
            // three-way setting that changes at 1/3 and 2/3 gets 0.0, 0.4 and 0.7.
            choice["value"] = firstValueOfText[text];
            choice["text"] = juce::String(text.c_str()).toStdString();
            control["choices"].append(choice);
            control["stopAt"].append(firstValueOfText[text]);
        }
    return control;
}
} // namespace

// Each row goes out in two shapes, as a cabinet of the browsable list and as a choice of the
// block's control. Both take value, name and picture from the same helpers, which keeps them in
// step.
void writeCabinetLists(const std::filesystem::path& html)
{
    const std::filesystem::path config = html / "Config";
    Json::Value guitar(Json::arrayValue), bass(Json::arrayValue), celestion(Json::arrayValue);
    Json::Value cabChoices(Json::arrayValue), celestionChoices(Json::arrayValue);
    for (int row = 0; row < kCabListCount; ++row)
    {
        // The value comes from the row in the full table, so splitting the rows between guitar and
        // bass does not change which cabinet an entry selects.
        const Json::Value cab = cabinet(row, CabListOnUI[row].name, cab2Picture(row));
        (isBassOrAcoustic(CabListOnUI[row].name) ? bass : guitar).append(cab);
        Json::Value choice;
        choice["value"] = rowValue(row);
        choice["text"] = CabListOnUI[row].name;
        choice["url"] = cab2Picture(row);
        cabChoices.append(choice);
        drawPicture(html / cab2Picture(row), PictureKind::Cabinet, 596, 280, CabListOnUI[row].name);
    }
    for (int row = 0; row < CabCatalog::kCelestionRowCount; ++row)
    {
        celestion.append(cabinet(row, celestionName(row), celestionPicture(row)));
        Json::Value choice;
        choice["value"] = rowValue(row);
        choice["text"] = celestionName(row);
        choice["url"] = celestionPicture(row);
        celestionChoices.append(choice);
        // Several rows share a picture, so the first row to name a file draws it, with its own
        // name as the last argument. The studio picture was already drawn for row 0 of the loop
        // above and is kept.
        if (!std::filesystem::exists(html / celestionPicture(row)))
            drawPicture(html / celestionPicture(row), PictureKind::Cabinet, 596, 280, celestionName(row));
    }
    drawPicture(html / kIrLoaderPicture, PictureKind::Cabinet, 596, 280, "Impulse Response");

    Json::Value list(Json::arrayValue);
    Json::Value mivo;
    mivo["type"] = "cab";
    mivo["title"] = "MIVO Amp";
    mivo["subCategories"].append(subCategory("Guitar", guitar));
    mivo["subCategories"].append(subCategory("Bass & Acoustic", bass));
    list.append(mivo);
    Json::Value speakers;
    speakers["type"] = "cab";
    speakers["title"] = "Celestion";
    speakers["subCategories"].append(subCategory("Speakers", celestion));
    list.append(speakers);
    // The impulse-response loader's sub-categories stand for the library's
    // first two categories.
    Json::Value loader;
    loader["type"] = "IRLoader";
    loader["title"] = "IR Loader";
    loader["subCategories"].append(subCategory("Factory", Json::Value(Json::arrayValue)));
    loader["subCategories"].append(subCategory("Custom", Json::Value(Json::arrayValue)));
    list.append(loader);
    writeJson(config / "cab2List.json", list);

    // Built by hand because controlOf could not find these choices: neighbouring rows lie 0.001
    // apart, while its probes lie 0.1 apart. The stops stay empty; each choice carries its own
    // value.
    auto controlsWith = [](const Json::Value& choices) {
        Json::Value control;
        control["pid"] = 0;
        control["name"] = "Cabinet";
        control["kind"] = "choice";
        control["range"].append(0.0);
        control["range"].append(1.0);
        control["stopAt"] = Json::Value(Json::arrayValue);
        control["choices"] = choices;
        Json::Value doc;
        doc["data"]["controls"].append(control);
        return doc;
    };
    // The two blocks share the cabinet table, so their files have the same content.
    writeJson(config / "cab.json", controlsWith(cabChoices));
    writeJson(config / "cab2.json", controlsWith(cabChoices));
    writeJson(config / "cab2celestion.json", controlsWith(celestionChoices));
    Json::Value irLoader;
    irLoader["data"]["cabImage"] = kIrLoaderPicture;
    writeJson(config / "IRLoader.json", irLoader);
}

void writeBlockKnobFiles(const std::filesystem::path& config)
{
    // The first block naming a file writes it (the glassy power amp shares
    // the glassy preamp's file, which lists the preamp's parameters).
    std::set<std::string> written;
    for (const auto& id : DSPLib::GetFxIds())
    {
        const std::string fileName = KnobStopAtLibrary::fileNameForBlockId(id);
        // The order of the tests matters: the insert comes last, so a skipped block does not claim
        // the file name. The glassy preamp can therefore still write the shared file when the
        // power amp is listed before it.
        if (fileName.empty() || id == "mivo.glassypoweramp" || !written.insert(fileName).second)
            continue;
        std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(id));
        Json::Value doc;
        doc["data"]["blockId"] = id;
        // Set explicitly so that a block without parameters gets an empty array, not a missing
        // key.
        doc["data"]["controls"] = Json::Value(Json::arrayValue);
        for (int index = 0; index < fx->getNumParameters(); ++index)
            doc["data"]["controls"].append(controlOf(*fx, index));
        writeJson(config / fileName, doc);
    }
}

void writeSettingsMenu(const std::filesystem::path& config)
{
    // Each item says what it takes ("kind"), so the page shows the control
    // it needs and the application refuses a value that does not fit.
    auto item = [](const char* name, const char* value, const char* kind) {
        // The value is text for every kind, even a number such as "512", whereas limits like "min"
        // and "max" are stored as JSON numbers.
        Json::Value entry;
        entry["name"] = name;
        entry["value"] = value;
        entry["kind"] = kind;
        return entry;
    };
    // The value has to repeat one of the choices letter for letter, as "Normal" does for the
    // latency; the lambda takes it as given.
    auto choice = [&item](const char* name, const char* value, std::initializer_list<const char*> choices) {
        Json::Value entry = item(name, value, "choice");
        entry["choices"] = Json::arrayValue;
        for (const char* text : choices)
            entry["choices"].append(text);
        return entry;
    };
    // The groups are object keys, which are written in sorted order whatever the order here. The
    // items are arrays and keep the order in which they are appended.
    Json::Value menu;
    menu["Settings"]["items"].append(choice("Input Channel", "1", {"1", "2"}));
    menu["Settings"]["items"].append(
        choice("Knob Gesture", "Vertical", {"Vertical", "Horizontal", "Circular", "Auto Detect"}));
    menu["Settings"]["items"].append(choice("Latency", "Normal", {"Low", "Normal", "High"}));
    // The rates the program has tables for; the page offers those the device has.
    Json::Value rate = choice("Sample Rate", "44100", {"22050", "32000", "44100", "48000", "88200", "96000"});
    rate["unit"] = "Hz";
    rate["deviceRates"] = true;
    menu["Audio"]["items"].append(rate);
    Json::Value buffer = item("Buffer Size", "512", "number");
    buffer["min"] = 32;
    buffer["max"] = 4096;
    buffer["unit"] = "samples";
    menu["Audio"]["items"].append(buffer);
    menu["Help"]["items"].append(item("About", "about", "action"));
    menu["Help"]["items"].append(item("Check for Updates", "update", "action"));
    writeJson(config / "settingsMenu.json", menu);
}

void writeBrandFonts(const std::filesystem::path& resources, const std::filesystem::path& fontFolder)
{
    // The name becomes the key in the layout and is the same text as the brand of a factory amp,
    // so a new brand there needs a row here to get a font and colours.
    struct Brand
    {
        const char* name;
        const char* file;
        const char* family;
        int size;
        bool shadow;
    };
    const Brand brands[] = {
        {"Velmora", "DejaVuSans-Bold.ttf", "DejaVu Sans-Bold", 26, false},
        {"Cadet", "DejaVuSerif.ttf", "DejaVu Serif", 28, true},
        {"Ironside", "DejaVuSansMono-Bold.ttf", "DejaVu Sans Mono-Bold", 24, true},
    };
    Json::Value layout;
    for (const auto& brand : brands)
    {
        const std::filesystem::path target = resources / "BrandFonts" / brand.file;
        // copy_file does not create folders, so this must come first. A font absent from the font
        // folder makes the copy throw, which ends the run.
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(fontFolder / brand.file, target, std::filesystem::copy_options::overwrite_existing);
        Json::Value& p = layout[brand.name]["parameters"];
        p["font-family"] = brand.family;
        p["icon-font-size"] = brand.size;
        p["color"]["Red"] = 0.95;
        p["color"]["Green"] = 0.9;
        p["color"]["Blue"] = 0.8;
        // This copies the colour as it stands, so it has to follow the three components.
        p["color-preview"] = p["color"];
        // A brand without a shadow gets no shadow keys at all, not an offset of zero.
        if (brand.shadow)
        {
            p["shadow-offset"].append(2);
            p["shadow-offset"].append(2);
            p["shadow-color"]["Red"] = 0.0;
            p["shadow-color"]["Green"] = 0.0;
            p["shadow-color"]["Blue"] = 0.0;
        }
    }
    writeJson(resources / "HTML" / "Config" / "BrandFontsLayout.json", layout);
}

void writeIconPictures(const std::filesystem::path& resources)
{
    const std::filesystem::path html = resources / "HTML";
    drawPicture(html / "images" / "Share.BG.png", PictureKind::Background, 400, 384, "share");
    // The styles are the knobStyle texts of the factory amps, which their panel templates give as
    // "res"; a new style there needs its frames drawn here.
    for (const char* style : {"knob_chrome", "knob_gold", "knob_black"})
        drawKnobFrames(html / "images" / "ControlResource" / "knob" / style, style, 16);
}
} // namespace bundle
