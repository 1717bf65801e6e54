#pragma once

// What the tests of the open amp's temporary states (a preset preview, a
// tone-matching run) share: the commands as the page sends them and the
// chains as the player hears them.
#include "AmpCommandsFixture.h"

#include "FileSystem/QuickSnaps.h"
#include "VlmModel/Amp2Base64.h"
#include "VlmModel/PanelModel.h"

#include <sstream>
#include <string>

namespace temporary_amp_states
{
// A factory amp: shipped in the bundle, listed in the library.
inline constexpr const char* kFactory = "FFFFFFFF-1111-2222-3333-444444444444";

// A chain as the player hears it, in short: the blocks in order, with the
// eq's level (parameter 1) and the matching block's command (parameter 0),
// the settings these tests change ("mivo.eq 1=0.25 | mivo.toneMatching 100=0.202";
// the matching block keeps its command as entry 100).
inline std::string fingerprint(const Json::Value& document)
{
    const Json::Value& items = document["sigPath"]["blocks"]["items"];
    if (!items.isArray())
        return "no chain";
    std::ostringstream text;
    for (const Json::Value& item : items)
    {
        const std::string id = item.isObject() && item["id"].isString() ? item["id"].asString() : "?";
        text << "| " << id << " ";
        const int shown = id == "mivo.eq" ? 1 : id == "mivo.toneMatching" ? 100 : -1;
        if (shown >= 0)
            for (const Json::Value& param : item["params"])
                if (param.isObject() && param["id"].asInt() == shown && param["value"].isNumeric())
                    text << shown << "=" << static_cast<float>(param["value"].asDouble()) << " ";
    }
    return text.str();
}

// An amp's look in short: its face (the template's id) and its icon (the
// bytes of icon.png), "face mine, icon mine".
inline std::string lookOf(const Json::Value& face, const std::string& iconUrl)
{
    const std::string prefix = "data:image/png;base64,";
    std::string icon = "none";
    if (iconUrl.rfind(prefix, 0) == 0)
    {
        const std::vector<unsigned char> bytes = amp2_base64_decode(iconUrl.substr(prefix.size()));
        icon.assign(bytes.begin(), bytes.end());
    }
    const std::string id = face.isObject() && face["templateId"].isString() ? face["templateId"].asString() : "none";
    return "face " + id + ", icon " + icon;
}

struct TemporaryAmpFixture : AmpCommandsFixture
{
    void TearDown() override
    {
        amp().endTrial(false);
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(vlm::filesystem::snapFolder()), ignored);
        AmpCommandsFixture::TearDown();
    }

    // Any command with its whole name ("AmpMatch.Start").
    Json::Value command(const std::string& name, const Json::Value& params = Json::Value(Json::objectValue))
    {
        Json::Value result;
        editor->executeNativeCommand(name, params, result);
        return result;
    }
    static Json::Value eqChain(double value) { return chainOf({block("mivo.eq", true, {{1, value}})}); }
    // A preset file as "Preview a preset file..." sends it: another amp's
    // chain (an eq at `value` and a cabinet).
    static Json::Value presetFile(double value)
    {
        Json::Value preset(Json::objectValue);
        preset["meta"]["version"] = "2.0";
        preset["meta"]["displayName"] = "Deep Bass";
        preset["data"] = chainOf({block("mivo.eq", true, {{1, value}}), block("mivo.cab2", true, {{0, 0.5}})});
        return preset.toStyledString();
    }

    Json::Value load(const std::string& id) { return call("LoadPreset", idParams(id)); }
    Json::Value preview(double value) { return call("PreviewPreset", presetFile(value)); }
    void stopPreview() { call("StopPreviewPreset"); }
    bool previewing() { return call("isPreviewingPreset") == true; }
    Json::Value startRun() { return command("AmpMatch.Start"); }
    // "Record source" as the page does it: the block's capture codes.
    void record()
    {
        Json::Value params(Json::objectValue);
        params["id"] = "mivo.toneMatching";
        params["index"] = 0;
        params["value"] = 0.1;
        command("Fx.SetParameter", params);
        params["value"] = 0.101;
        command("Fx.SetParameter", params);
    }
    void finishRun(bool cancel)
    {
        Json::Value params(Json::objectValue);
        params["bCancel"] = cancel;
        command("AmpMatch.Finish", params);
    }
    bool runOpen() { return command("AmpMatch.IsRunOpen") == true; }
    bool muted() { return processor.getEngine().getOutputMuteState(); }
    // The icon the page sends with Save and "Save as": the one the library
    // gives for the open amp's id.
    std::string pageIcon()
    {
        const Json::Value url = call("DataUrlOfAmpIcon", idParams(call("idOfCurrentPreset").asString()));
        const std::string prefix = "data:image/png;base64,";
        return url.isString() && url.asString().rfind(prefix, 0) == 0 ? url.asString().substr(prefix.size()) : "";
    }
    Json::Value save()
    {
        Json::Value params(Json::objectValue);
        params["smallIconData"] = pageIcon();
        return call("SavePreset", params);
    }
    std::string saveAs(const std::string& name)
    {
        Json::Value params(Json::objectValue);
        params["name"] = name;
        params["category"] = "custom";
        params["smallIconData"] = pageIcon();
        return call("SaveAsPreset", params).asString();
    }
    // "SetSourceType": the open amp ("current") or a factory amp ("genre").
    Json::Value source(const std::string& factoryId)
    {
        Json::Value params(Json::objectValue);
        params["type"] = factoryId.empty() ? "current" : "genre";
        params["ampId"] = factoryId;
        return command("AmpMatch.SetSourceType", params);
    }
    void rename(const std::string& id, const std::string& name)
    {
        Json::Value params = idParams(id);
        params["name"] = name;
        call("RenamePreset", params);
    }
    std::string matchedSave(const std::string& name)
    {
        Json::Value params(Json::objectValue);
        params["name"] = name;
        params["category"] = "custom";
        const Json::Value made = command("AmpMatch.GenerateMatchedPreset", params);
        return made.isString() ? made.asString() : std::string();
    }
    Json::Value snapshot(const std::string& which, int index)
    {
        Json::Value params(Json::objectValue);
        params["index"] = index;
        return command("FileSystem." + which, params);
    }
    // A quit and a start: the state a quit keeps, read back as a start does,
    // with `meanwhile` open in between so that only the state decides.
    void restart(const std::string& meanwhile)
    {
        juce::MemoryBlock state;
        processor.getStateInformation(state);
        load(meanwhile);
        processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    }
    // The page closed and opened again: the editor and its handlers anew,
    // the processor and its amp as they were.
    void reloadPage()
    {
        editor.reset();
        editor = std::make_unique<VlmAudioEditor>(processor, services());
        ASSERT_TRUE(pumpUntil([&] { return editor->webview() != nullptr; }));
        page = static_cast<RecordingWebview*>(editor->webview());
    }
    void knob(float value) { chain().block("mivo.eq")->setParamValueTo(value, 1, nullptr); }

    // Null for a file that is missing or no JSON.
    static Json::Value readJson(const std::filesystem::path& path)
    {
        Json::Value value;
        if (!Json::Reader().parse(read(path), value))
            return Json::Value();
        return value;
    }
    std::filesystem::path folderOf(const std::string& id) { return ampLibrary() / library().getCategoryPath(id) / id; }
    std::string stored(const std::string& id) { return fingerprint(readJson(folderOf(id) / "data.json")); }
    std::string heard() { return fingerprint(amp().serializeToJson()); }
    // A face and an icon of the amp's own, both called `look`, in `folder`.
    static void giveLook(const std::filesystem::path& folder, const std::string& look)
    {
        std::string face = templateText();
        face.replace(face.find("\"t1\""), 4, "\"" + look + "\"");
        write(folder / "template.json", face);
        write(folder / "icon.png", look);
    }
    std::string storedLook(const std::string& id)
    {
        return lookOf(readJson(folderOf(id) / "template.json"), Amp2Model::iconOfAmpWithPack(folderOf(id).string()));
    }
    // What the window shows, and what every store writes.
    std::string shownLook() { return lookOf(amp().panel()->serializeToJson(), amp().panel()->getStr("iconImage")); }
    std::string playersLook()
    {
        const PlayersAmp players = amp().playersAmp();
        return lookOf(players.face, players.icon);
    }
    std::string snapshotChain(int index)
    {
        return fingerprint(readJson(std::filesystem::path(vlm::filesystem::snapFile(index))));
    }
};
} // namespace temporary_amp_states
