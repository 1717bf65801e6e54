/*
 * Gives tests a disposable amp library on disk and an Amp2Model whose category callbacks read and
 * write three in-memory maps. SetUp points MIVO_BUNDLE_PATH into the temporary home, initialises
 * the document and then wires it. Tests add amps with writePack, which fills both the disk and
 * ampFolders, and fill listedIn themselves. The static builders make block and panel JSON, and
 * eqLevel reads the outcome back from the document.
 */
#pragma once

#include "VlmModel/Amp2Model.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/NoiseGateModel.h"
#include "VlmModel/SigPathModel.h"

#include "Helper/MivoAmp2Helper.h"
#include "JsonTestSupport.h"
#include "LogCapture.h"
#include "ScopedTempHome.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

// A temporary amp library with a hand-made category index, and an amp
// document wired to it the way the amp library service wires it.
// Log lines go to this test program's own collector (LogCapture).
class AmpLibraryFixture : public ::testing::Test
{
protected:
    // Must stay above bundle, whose initialiser calls home.path(); members are initialised in the
    // order of declaration.
    ScopedTempHome home;
    LogCapture log;
    std::filesystem::path bundle = home.path() / "bundle";

    static constexpr const char* kAmpId = "11111111-2222-3333-4444-555555555555";

    std::map<std::string, std::string> ampFolders;      // amp id -> category folder
    std::map<std::string, std::string> categoryFolders; // category -> category folder
    std::map<std::string, std::string> listedIn;        // amp id -> the category listing it
    // Declared after the maps, so it is destroyed before the maps that its callbacks use.
    Amp2Model amp;

    void SetUp() override
    {
        home.set("MIVO_BUNDLE_PATH", bundle);
        amp.init();
        wire(amp);
        // Any other category looks up as an empty string until recordCategoryPath adds it.
        categoryFolders["Clean"] = "Clean";
    }

    // The callbacks capture this fixture by pointer, so they must not run after it is gone. The
    // document is a parameter so that a derived fixture can tie a second one to the same maps.
    void wire(Amp2Model& document)
    {
        document.categoryPathOfAmp = [this](const std::string& id) { return lookUp(ampFolders, id); };
        document.categoryPathOfCategory = [this](const std::string& c) { return lookUp(categoryFolders, c); };
        document.recordAmpCategoryPath = [this](const std::string& id, const std::string& f) {
            // emplace keeps an existing entry, so the first folder recorded for an id stays;
            // writePack overwrites instead.
            ampFolders.emplace(id, f);
        };
        document.recordCategoryPath = [this](const std::string& c, const std::string& f) {
            categoryFolders.emplace(c, f);
        };
        document.listingCategoryOfAmp = [this](const std::string& id) { return lookUp(listedIn, id); };
    }

    // An unknown key gives an empty string, which a caller cannot tell from a stored empty folder.
    static std::string lookUp(const std::map<std::string, std::string>& map, const std::string& key)
    {
        const auto found = map.find(key);
        return found != map.end() ? found->second : std::string();
    }

    static std::filesystem::path library() { return MivoAmp2HelperInstance().docGlobalPresets(); }

    // A chain of one "mivo.eq" block with its level (parameter 1) at `level`.
    static Json::Value eqChain(double level, const char* selected = "false")
    {
        Json::Value block(Json::objectValue);
        block["id"] = "mivo.eq";
        block["name"] = "EQ";
        block["isActive"] = true;
        // Text rather than a boolean, the same form in which BlockModel writes this member.
        block["selected"] = selected;
        // The level migration finds parameter 1 by position.
        for (int index : {0, 1})
        {
            Json::Value param(Json::objectValue);
            param["id"] = index;
            param["value"] = index == 1 ? level : 0.5;
            block["params"].append(param);
        }
        Json::Value data(Json::objectValue);
        data["sigPath"]["blocks"]["items"].append(block);
        data["sigPath"]["noisegate"] = NoiseGateModel::CreateDefaultParameter();
        return data;
    }

    // A panel whose controls drive (block id, parameter) pairs in order.
    static Json::Value panelOf(const std::vector<std::pair<std::string, int>>& controls)
    {
        Json::Value panel(Json::objectValue);
        panel["templateId"] = "t1";
        // Set explicitly so that a panel without controls holds an empty array instead of null.
        panel["elements"]["items"] = Json::Value(Json::arrayValue);
        for (const auto& [block, param] : controls)
        {
            Json::Value control(Json::objectValue);
            control["type"] = "knob";
            control["indexID"] = block;
            // The parameter number is stored as text: 1 becomes "1".
            control["paramID"] = std::to_string(param);
            panel["elements"]["items"].append(control);
        }
        return panel;
    }

    // Writes a pack folder and lists it in the index under `folder`.
    std::filesystem::path writePack(const std::string& folder, const std::string& id, const std::string& version,
                                    const Json::Value& data)
    {
        const std::filesystem::path pack = library() / folder / id;
        write(pack / "data.json", data.toStyledString());
        // The display name takes the first four characters of the id, so kAmpId gives "Pack 1111".
        write(pack / "meta.json", "{\"id\": \"" + id + "\", \"displayName\": \"Pack " + id.substr(0, 4) +
                                      "\", \"version\": \"" + version + "\"}");
        write(pack / "template.json", panelOf({{"mivo.eq", 1}}).toStyledString());
        write(pack / "icon.png", "icon");
        // Records the folder but not a listing; a test that needs the amp listed in a category
        // sets listedIn.
        ampFolders[id] = folder;
        return pack;
    }

    static void write(const std::filesystem::path& path, const std::string& text)
    {
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the next read.
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string read(const std::filesystem::path& path) { return testfiles::contentOf(path); }

    bool logged(const std::string& text) const { return log.count(text) > 0; }

    static Json::Value readJson(const std::filesystem::path& path) { return parseJson(read(path)); }

    float eqLevel() const
    {
        const BlockModel* eq = amp.sigPath()->block("mivo.eq");
        // A missing block gives -1, which no test level here uses, so a comparison fails instead
        // of dereferencing null.
        return eq ? eq->paramValueForIndex(1) : -1.0f;
    }
};
