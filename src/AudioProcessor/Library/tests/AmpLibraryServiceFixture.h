/*
 * Builds a small amp library on disk and binds a PresetManager to it, together with a real
 * application model and one gate block that both share. SetUp works in a fixed order: the folders,
 * cate.json, the application model, the gate, and then the category list, which is read from the
 * file just written. The helpers after it make amp documents, file them as packs and read results
 * back, so a test can compare the disk, the manager's lists and the open document.
 */
#pragma once

#include "Library/PresetManager.h"

#include "AmpDocumentJson.h"
#include "Engine/IBlock.h"
#include "Helper/MivoAmp2Helper.h"
#include "ProductFolderFixture.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/AppModel.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/NoiseGateModel.h"
#include "VlmModel/ProjectModel.h"
#include "VlmModel/SigPathModel.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// A temporary amp library with categories "Clean" (folder "Clean") and
// "custom" (folder "Custom"), a manager bound to an application model whose
// noise gate runs on a stand-in for the engine's gate block.
class AmpLibraryServiceFixture : public ProductFolderFixture
{
protected:
    // Both ids have the form of a UUID because the import tests use them as record ids, and a
    // record id of another form is refused.
    static constexpr const char* kAmpA = "AAAAAAAA-1111-2222-3333-444444444444";
    static constexpr const char* kAmpB = "BBBBBBBB-1111-2222-3333-444444444444";

    // Declared ahead of the manager and the model, so it is destroyed after them: both hold a raw
    // pointer to it.
    std::unique_ptr<vlm::mivo::IBlock> engineGate = vlm::mivo::IBlock::createWithId("mivo.noisegate", nullptr);
    PresetManager manager;
    AppModel app;

    void SetUp() override
    {
        ProductFolderFixture::SetUp();
        writeCategoryFile({{"Clean", "Clean", {}}, {"custom", "Custom", {}}});
        app.init();
        if (auto* gate = dynamic_cast<NoiseGateModel*>(chain().noisegate()))
            gate->setCore(engineGate.get());
        // The manager gets the same block as the gate model, so a test sees a change to the gate
        // whichever of the two made it.
        manager._noiseGateBlock = engineGate.get();
        manager.getPresetList().init();
        manager.setAppModel(&app);
    }

    struct Category
    {
        // The name shown in the lists and the folder on disk are separate values; "custom" and
        // "Custom" differ in case, so mixing them up can show.
        std::string name;
        std::string folder;
        std::vector<std::string> ids;
    };

    static void writeCategoryFile(const std::vector<Category>& categories)
    {
        Json::Value list(Json::arrayValue);
        for (const Category& category : categories)
        {
            Json::Value element(Json::objectValue);
            element["category"] = category.name;
            element["category_path"] = category.folder;
            // Set even when no ids follow, so that an empty category still has a list rather than
            // no member.
            element["amps"] = Json::Value(Json::arrayValue);
            for (const std::string& id : category.ids)
            {
                Json::Value amp(Json::objectValue);
                amp["id"] = id;
                element["amps"].append(amp);
            }
            list.append(element);
        }
        write(library() / "cate.json", list.toStyledString());
    }

    static std::filesystem::path library() { return MivoAmp2HelperInstance().docGlobalPresets(); }
    static std::filesystem::path modulePresets() { return MivoAmp2HelperInstance().docModulePresets(); }

    Amp2Model& amp() { return *app.project()->amp2(); }
    SigPathModel& chain() { return *amp().sigPath(); }

    static Json::Value block(const std::string& id, bool active, const std::vector<std::pair<int, double>>& params)
    {
        return testamps::block(id, active, params);
    }

    // An amp document of the given blocks, with the gate threshold (parameter 0).
    static Json::Value chainOf(const std::vector<Json::Value>& blocks, double gateThreshold = 0.06)
    {
        Json::Value data(Json::objectValue);
        // An explicit array, because a chain without blocks must still have an item list; a record
        // without one counts as holding no chain.
        data["sigPath"]["blocks"]["items"] = Json::Value(Json::arrayValue);
        for (const Json::Value& item : blocks)
            data["sigPath"]["blocks"]["items"].append(item);
        // Starts from the default gate so that its other parameters stay complete; only the value
        // of the first entry is replaced.
        Json::Value gate = NoiseGateModel::CreateDefaultParameter();
        gate["params"][0]["value"] = gateThreshold;
        data["sigPath"]["noisegate"] = gate;
        return data;
    }

    // Writes an amp pack folder and lists the amp in the category.
    void addAmp(const std::string& category, const std::string& folder, const std::string& id,
                const std::string& name, const Json::Value& data)
    {
        const std::filesystem::path pack = library() / folder / id;
        write(pack / "data.json", data.toStyledString());
        write(pack / "meta.json",
              "{\"id\": \"" + id + "\", \"displayName\": \"" + name + "\", \"version\": \"2.0\"}");
        write(pack / "template.json", "{\"templateId\": \"t1\", \"elements\": {\"items\": []}}");
        write(pack / "icon.png", "icon");
        // The folder is registered even when no category is named, which gives tests an amp that
        // can be found but that no list holds.
        manager.insertCategoryPath(id, folder);
        if (!category.empty())
            manager.insertAmpToPresetList(id, category);
    }

    static Json::Value readJson(const std::filesystem::path& path)
    {
        Json::Value value;
        std::istringstream(read(path)) >> value;
        return value;
    }

    // Every entry below a folder, for "nothing was written" checks.
    static std::vector<std::string> entriesBelow(const std::filesystem::path& folder)
    {
        std::vector<std::string> entries;
        if (std::filesystem::exists(folder))
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
                entries.push_back(entry.path().string());
        // Directory order is unspecified; sorting lets two listings be compared directly.
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    float gateThreshold(vlm::mivo::IBlock& gate) { return gate.paramValue(0); }
};
