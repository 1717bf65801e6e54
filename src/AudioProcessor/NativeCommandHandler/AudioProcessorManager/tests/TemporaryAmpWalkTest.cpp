// A seeded random walk over every operation that reads or writes amps,
// against a small model of what the player made: each amp's id, name, chain,
// face and icon; the open amp's record and the player's own chain (with its
// edit), face and icon; the open preview or run and the run's source. A knob
// step may also switch a block away and back. After every step the amps on
// disk and the open amp are the model's, what every store would write is the
// player's amp, and the output is muted only while a run is open.
// A failure prints the seed and the shortest failing sequence found.
// MIVO_AMP_WALK_SEED and MIVO_AMP_WALK_STEPS run any seed, as long as wanted;
// MIVO_AMP_WALK_SHRINK_SECONDS bounds the search for the shortest sequence.
#include "TemporaryAmpStates.h"

#include "Library/AmpPackLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <tuple>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <utility>

namespace temporary_amp_states
{
namespace fs = std::filesystem;

const std::string kDefault = VlmAudioEditor::kDefaultAmpId;
constexpr const char* kCutShort = "C0000000-1111-2222-3333-444444444444";
constexpr const char* kBadChain = "D0000000-1111-2222-3333-444444444444";
constexpr const char* kBadChainText =
    R"({"sigPath": {"blocks": {"items": [{"id": "mivo.nosuchblock", "params": []}]}}})";
// The quick snapshot slot the walk writes with a chain this build cannot read.
constexpr int kBadSnapshotSlot = 2;
// The walks CI runs: seed and steps. Each of the faults this walk was made
// for, put back, is found by one of them.
constexpr std::pair<unsigned, int> kDefaultWalks[] = {{121, 2000}, {2, 1000}};

enum class Op
{
    Load,
    LoadCutShort,
    LoadBadChain,
    Preview,
    StopPreview,
    StartRun,
    SourceFactory,
    SourceCurrent,
    Record,
    Cancel,
    MatchedSave,
    Save,
    SaveAs,
    SnapshotSave,
    SnapshotLoad,
    SnapshotLoadBadChain,
    Rename,
    Move,
    Delete,
    FactoryReset,
    PackImport,
    QuitAndStart,
    StartBadChain,
    PageReload,
    Knob,
    Count,
};

const char* nameOf(Op op)
{
    static const char* const names[] = {"load", "load cut short", "load bad chain", "preview", "stop preview",
                                        "start run", "factory source", "current source", "record", "cancel", "matched save", "save", "save as",
                                        "snapshot save", "snapshot load", "snapshot load bad chain", "rename",
                                        "move", "delete", "factory reset", "pack import", "quit and start",
                                        "start bad chain", "page reload", "knob"};
    return names[static_cast<int>(op)];
}

// One step: the operation, which amp or slot (an index into the amps the
// model has then), and a value (a knob, a preview's level).
struct Step
{
    Op op;
    unsigned pick;
    float value;
};

std::string describe(const std::vector<Step>& steps)
{
    std::ostringstream text;
    for (const Step& step : steps)
        text << "  " << nameOf(step.op) << " (pick " << step.pick << ", value " << step.value << ")\n";
    return text.str();
}

struct ModelAmp
{
    std::string name;
    std::string chain;
    // Face and icon, as lookOf gives them.
    std::string look;
};

struct Snapshot
{
    OpenAmp record;
    std::string chain;
    std::string look;
};

// The icon part of a look ("none" when it has none), and the look with
// another icon.
std::string iconOf(const std::string& look)
{
    return look.substr(look.find(", icon ") + 7);
}
std::string withIcon(const std::string& look, const std::string& icon)
{
    return look.substr(0, look.find(", icon ") + 7) + icon;
}

struct Model
{
    // The amps the player can change (never the factory ones, never the two
    // unreadable ones), and their ids in the order they came, by which a step
    // picks one (ids are new each run; the walk of a seed is not).
    std::map<std::string, ModelAmp> amps;
    std::vector<std::string> order;
    std::map<std::string, ModelAmp> fixed;
    OpenAmp open;
    std::string players;
    std::string look;
    AmpTrialKind trial = AmpTrialKind::none;
    // The run's factory source, playing `standIn` in the player's amp's
    // place; empty while the run is on the player's amp.
    std::string source;
    std::string standIn;
    std::string previewed;
    std::string runFound;
    std::map<int, Snapshot> snapshots;
};

// Drops the matching block of a chain's fingerprint: what a run adds.
std::string withoutMatching(const std::string& chain)
{
    std::string kept;
    std::istringstream parts(chain);
    std::string part;
    while (std::getline(parts, part, '|'))
        if (!part.empty() && part.find("mivo.toneMatching") == std::string::npos)
            kept += "|" + part;
    return kept;
}

// The fingerprint with the eq's level at `value`.
std::string withEq(const std::string& chain, float value)
{
    std::ostringstream level;
    level << "mivo.eq 1=" << value << " ";
    const std::size_t at = chain.find("mivo.eq 1=");
    if (at == std::string::npos)
        return chain;
    const std::size_t end = chain.find(' ', at + 8);
    return chain.substr(0, at) + level.str() + chain.substr(end + 1);
}

int fromEnvironment(const char* name, int otherwise)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : otherwise;
}

struct TemporaryAmpWalkTest : TemporaryAmpFixture
{
    Model model;
    std::string previewChain;
    // Fingerprints of the files read, while they stay as they were: the
    // walk reads every amp after every step.
    struct Seen
    {
        fs::file_time_type written;
        std::uintmax_t size = 0;
        std::string fingerprint;
    };
    std::map<std::string, Seen> seen;
    std::string storedNow(const std::string& id)
    {
        const fs::path file = folderOf(id) / "data.json";
        std::error_code missing;
        const auto written = fs::last_write_time(file, missing);
        const auto size = fs::file_size(file, missing);
        if (missing)
            return "no file";
        Seen& known = seen[file.string()];
        if (known.fingerprint.empty() || known.written != written || known.size != size)
            known = {written, size, stored(id)};
        return known.fingerprint;
    }
    std::mt19937 ids{7};

    std::string newUuid()
    {
        static const char* const hex = "0123456789ABCDEF";
        std::string id = "XXXXXXXX-XXXX-4XXX-8XXX-XXXXXXXXXXXX";
        for (char& c : id)
            if (c == 'X')
                c = hex[ids() % 16];
        return id;
    }

    // The library as a first start has it: "Mine" and "Yours" of the player,
    // the default and one factory amp, an amp cut short and one whose chain
    // cannot be read; "Mine" open, nothing tried.
    void resetWorld()
    {
        amp().endTrial(false);
        processor.ToggleAutoMuteOutputChannel(false);
        std::error_code ignored;
        fs::remove_all(documents(), ignored);
        fs::remove_all(bundle(), ignored);
        fs::create_directories(bundle());
        writeCategories();
        library().getPresetList().init();
        model = Model();
        seen.clear();
        addAmp("Clean", "Clean", kAmpA, "Mine", eqChain(0.25));
        addAmp("Clean", "Clean", kAmpB, "Yours", eqChain(0.5));
        giveLook(folderOf(kAmpA), "mine");
        giveLook(folderOf(kAmpB), "yours");
        using Shipped = std::tuple<std::string, const char*, double>;
        for (const auto& [id, name, level] : {Shipped{kDefault, "Default", 0.3125}, Shipped{kFactory, "Factory", 0.375}})
        {
            addAmp("Clean", "Clean", id, name, eqChain(level));
            giveLook(folderOf(id), name);
            const fs::path shipped = bundle() / "HTML" / "FactoryDefaultAmps" / "Clean" / id;
            for (const char* file : {"data.json", "meta.json", "template.json", "icon.png"})
                write(shipped / file, read(ampLibrary() / "Clean" / id / file));
        }
        const std::string whole = eqChain(0.75).toStyledString();
        addAmp("Clean", "Clean", kCutShort, "Cut short", whole.substr(0, whole.size() / 2));
        addAmp("Clean", "Clean", kBadChain, "Bad chain", std::string(kBadChainText));
        giveLook(folderOf(kCutShort), "cut short");
        giveLook(folderOf(kBadChain), "bad chain");
        for (const char* id : {kAmpA, kAmpB})
            added(id, {id == std::string(kAmpA) ? "Mine" : "Yours", stored(id), storedLook(id)});
        for (const std::string& id : {kDefault, std::string(kFactory), std::string(kCutShort), std::string(kBadChain)})
            model.fixed[id] = {"", read(folderOf(id) / "data.json"), storedLook(id)};
        ASSERT_EQ(load(kAmpA)["response"], 0);
        model.open = {kAmpA, "Mine", "Clean", true};
        model.players = heard();
        model.look = storedLook(kAmpA);
        previewChain = "";
    }

    std::vector<std::string> playersAmpIds() const { return model.order; }
    void added(const std::string& id, const ModelAmp& made)
    {
        model.amps[id] = made;
        model.order.push_back(id);
    }
    void removed(const std::string& id)
    {
        model.amps.erase(id);
        model.order.erase(std::remove(model.order.begin(), model.order.end(), id), model.order.end());
    }
    // One of the player's amps; every third pick the player's open one, the
    // amp a preview or a run is on, however many amps the walk has made.
    std::optional<std::string> pickAmp(unsigned pick) const
    {
        const std::vector<std::string> list = playersAmpIds();
        if (list.empty())
            return std::nullopt;
        if (pick % 3 == 0 && model.amps.count(model.open.id) != 0)
            return model.open.id;
        return list[pick % list.size()];
    }
    // The record a snapshot or the state brings back: the library's own
    // while it lists the amp, else one to keep with "Save as".
    OpenAmp restored(const OpenAmp& kept) const
    {
        OpenAmp record = kept;
        const auto listed = model.amps.find(kept.id);
        const bool factory = kept.id == kDefault || kept.id == kFactory;
        record.listed = kept.listed && (listed != model.amps.end() || factory);
        if (listed != model.amps.end() && record.listed)
            record.name = listed->second.name;
        if (record.name.empty())
            record.name = "Untitled";
        return record;
    }
    void opened(const OpenAmp& record, const std::string& chain, const std::string& look)
    {
        model.open = record;
        model.players = chain;
        model.look = look;
        model.trial = AmpTrialKind::none;
        model.source.clear();
    }

    // Runs one step on the program and the model; "" or what went wrong.
    std::string apply(const Step& step)
    {
        switch (step.op)
        {
        case Op::Load:
        {
            const std::vector<std::string> all = [&] {
                std::vector<std::string> list = playersAmpIds();
                list.push_back(kFactory);
                return list;
            }();
            const std::string id = all[step.pick % all.size()];
            if (load(id)["response"] != 0)
                return "the load of " + id + " was refused";
            const bool factory = id == kFactory;
            const ModelAmp& loaded = factory ? model.fixed[id] : model.amps[id];
            opened({id, factory ? "Factory" : loaded.name, "", true},
                   factory ? fingerprint(readJson(folderOf(id) / "data.json")) : loaded.chain, loaded.look);
            return {};
        }
        case Op::LoadCutShort:
        case Op::LoadBadChain:
            if (load(step.op == Op::LoadCutShort ? kCutShort : kBadChain)["response"] != -1)
                return "an unreadable amp loaded";
            return {};
        case Op::Preview:
        {
            const bool ok = preview(step.value) == true;
            if (model.trial == AmpTrialKind::run)
                return ok ? "a preview started during a run" : "";
            if (!ok)
                return "the preview was refused";
            model.trial = AmpTrialKind::preview;
            model.previewed = heard();
            return {};
        }
        case Op::StopPreview:
            stopPreview();
            if (model.trial == AmpTrialKind::preview)
                model.trial = AmpTrialKind::none;
            return {};
        case Op::StartRun:
        {
            const bool ok = startRun() == true;
            if (model.trial == AmpTrialKind::preview)
                return ok ? "a run started during a preview" : "";
            if (!ok)
                return "the run was refused";
            if (model.trial == AmpTrialKind::none)
                model.runFound = model.players;
            model.trial = AmpTrialKind::run;
            return {};
        }
        case Op::SourceFactory:
        case Op::SourceCurrent:
        {
            const bool factory = step.op == Op::SourceFactory;
            const bool ok = source(factory ? kFactory : "") == true;
            if (ok != (model.trial == AmpTrialKind::run))
                return ok ? "a source was set outside a run" : "the source was refused";
            if (!ok)
                return {};
            // The run keeps the player's amp as it found it: an edit made
            // during the run goes with the run, as a cancel's does.
            // The factory amp opens anew each time, as shipped.
            if (factory)
                model.standIn = fingerprint(readJson(folderOf(kFactory) / "data.json"));
            if (factory && model.source.empty())
                model.players = model.runFound;
            model.source = factory ? kFactory : "";
            return {};
        }
        case Op::Record:
            if (model.trial == AmpTrialKind::run)
                record();
            return {};
        case Op::Cancel:
            finishRun(true);
            if (model.trial == AmpTrialKind::run)
            {
                model.trial = AmpTrialKind::none;
                model.players = model.runFound;
                model.source.clear();
            }
            return {};
        case Op::MatchedSave:
        {
            const std::string made = matchedSave("Matched");
            if (model.trial != AmpTrialKind::run)
                return made.empty() ? "" : "a matched save outside a run";
            if (made.empty())
                return "the matched save failed";
            // The matched amp looks like its source.
            added(made, {"Matched", heard(), model.source.empty() ? model.look : model.fixed[kFactory].look});
            return {};
        }
        case Op::Save:
        {
            const bool ok = save() == true;
            const bool mayWrite = model.open.listed && model.amps.count(model.open.id) != 0;
            if (ok != mayWrite)
                return ok ? "Save wrote an amp it may not write" : "Save was refused";
            if (ok)
            {
                // Without an icon of its own the amp keeps the one on disk.
                ModelAmp& saved = model.amps[model.open.id];
                const std::string icon = iconOf(model.look) == "none" ? iconOf(saved.look) : iconOf(model.look);
                saved = {model.open.name, model.players, withIcon(model.look, icon)};
            }
            return {};
        }
        case Op::SaveAs:
        {
            const std::string made = saveAs("Kept");
            if (made.empty())
                return "Save as failed";
            added(made, {"Kept", model.players, model.look});
            opened({made, "Kept", "custom", true}, model.players, model.look);
            return {};
        }
        case Op::SnapshotSave:
        {
            const int slot = static_cast<int>(step.pick % 2);
            if (snapshot("SaveQuickSnap", slot) != true)
                return "the snapshot was not saved";
            model.snapshots[slot] = {model.open, model.players, model.look};
            return {};
        }
        case Op::SnapshotLoad:
        {
            const int slot = static_cast<int>(step.pick % 2);
            const bool ok = snapshot("LoadQuickSnap", slot)["result"] == true;
            const auto kept = model.snapshots.find(slot);
            if (ok != (kept != model.snapshots.end()))
                return ok ? "an empty slot loaded" : "the snapshot did not load";
            if (ok)
                opened(restored(kept->second.record), kept->second.chain, kept->second.look);
            return {};
        }
        case Op::SnapshotLoadBadChain:
        {
            // A snapshot of another amp (one of the player's, or the factory
            // one) whose chain cannot be read: refused, nothing changes.
            std::vector<std::string> all = playersAmpIds();
            all.push_back(kFactory);
            const std::string id = all[step.pick % all.size()];
            Json::Value document = parseText(kBadChainText);
            writeOpenAmp({id, "Somebody's", "Clean", true}, document);
            write(vlm::filesystem::snapFile(kBadSnapshotSlot), document.toStyledString());
            if (snapshot("LoadQuickSnap", kBadSnapshotSlot)["result"] == true)
                return "a snapshot with an unreadable chain loaded";
            return {};
        }
        case Op::Rename:
        {
            const auto id = pickAmp(step.pick);
            if (!id)
                return {};
            // A name no other amp has: the library refuses a name twice in a category.
            const std::string name = "Renamed " + std::to_string(step.pick);
            Json::Value params = idParams(*id);
            params["name"] = name;
            call("RenamePreset", params);
            model.amps[*id].name = name;
            if (model.open.id == *id && model.open.listed)
                model.open.name = name;
            return {};
        }
        case Op::Move:
        {
            const auto id = pickAmp(step.pick);
            if (!id)
                return {};
            const std::string to = library().getCategoryPath(*id) == "Clean" ? "custom" : "Clean";
            Json::Value params = idParams(*id);
            params["toCategory"] = to;
            const Json::Value moved = call("MovePreset", params);
            if (!moved.isObject() || moved["succeeded"] != true)
                return "the move failed";
            const std::string newId = moved["newAmpId"].asString();
            model.amps[newId] = model.amps[*id];
            model.amps.erase(*id);
            std::replace(model.order.begin(), model.order.end(), *id, newId);
            if (model.open.id == *id && model.open.listed)
            {
                model.open.id = newId;
                model.open.category = to;
            }
            // The quick snapshots of the amp follow it too.
            for (auto& [slot, kept] : model.snapshots)
                if (kept.record.id == *id)
                {
                    kept.record.id = newId;
                    kept.record.category = to;
                }
            return {};
        }
        case Op::Delete:
        {
            const auto id = pickAmp(step.pick);
            if (!id)
                return {};
            call("DeletePreset", idParams(*id));
            removed(*id);
            if (model.open.id == *id)
                model.open.listed = false;
            return {};
        }
        case Op::FactoryReset:
            command("ResetToFactoryDefault", "");
            model.snapshots.clear();
            opened({kDefault, "Default", "Clean", true}, fingerprint(readJson(folderOf(kDefault) / "data.json")),
                   model.fixed[kDefault].look);
            return {};
        case Op::PackImport:
        {
            // One pack in four brings an id the library has (one of the
            // player's amps, the factory one): it comes in under a new one.
            std::vector<std::string> taken = playersAmpIds();
            taken.push_back(kFactory);
            const bool reused = step.pick % 4 == 0;
            const std::string id = reused ? taken[(step.pick / 4) % taken.size()] : newUuid();
            Json::Value amp(Json::objectValue);
            amp["ampId"] = id;
            amp["ampData"] = eqChain(step.value);
            amp["ampPanel"] = parseTemplate();
            amp["ampMeta"]["id"] = id;
            amp["ampMeta"]["displayName"] = "Packed";
            amp["ampMeta"]["version"] = "2.0";
            const std::string text = amp.toStyledString();
            const fs::path pack = documents() / "walk.pack";
            write(pack, vlm::library::kPackStartMarker + "\n" +
                            amp2_base64_encode(reinterpret_cast<const unsigned char*>(text.data()),
                                               static_cast<unsigned int>(text.size())) +
                            "\n" + vlm::library::kPackEndMarker + "\n");
            const Json::Value imported = importPack(pack);
            if (imported["rc"] != true || imported["imported"].size() != 1u)
                return "the pack was not imported: " + imported.toStyledString();
            // "id" is the id the amp was filed under; "newId" says it is not the pack's.
            const Json::Value& entry = imported["imported"][0];
            const std::string filed = entry["id"].asString();
            if (entry["newId"] != reused || (filed == id) == reused)
                return "pack amp " + id + (reused ? " of a taken id" : " of a new id") + " was filed as " +
                       entry.toStyledString();
            added(filed, {"Packed", stored(filed), storedLook(filed)});
            return {};
        }
        case Op::QuitAndStart:
            restart(kFactory);
            opened(restored(model.open), model.players, model.look);
            return {};
        case Op::StartBadChain:
        {
            // The state a quit keeps, with another amp's face and icon and a
            // chain this build cannot read: refused, nothing changes.
            juce::MemoryBlock bytes;
            processor.getStateInformation(bytes);
            Json::Value state = parseText(bytes.toString().toStdString());
            state["project"]["amp2"] = parseText(kBadChainText);
            Json::Value& face = state["project"]["panel"];
            face = readJson(folderOf(kFactory) / "template.json");
            face["iconImage"] = Amp2Model::iconOfAmpWithPack(folderOf(kFactory).string());
            const std::string text = state.toStyledString();
            processor.setStateInformation(text.data(), static_cast<int>(text.size()));
            return {};
        }
        case Op::PageReload:
            reloadPage();
            return {};
        case Op::Knob:
            knob(step.value);
            // A pick of four in four also switches the eq away and back: its
            // kept settings return and the face is read again from the open
            // amp's folder, as the page's block switch does.
            if (step.pick % 4 == 0)
            {
                exchange("mivo.eq", "mivo.poweramp");
                exchange("mivo.poweramp", "mivo.eq");
            }
            if (model.trial == AmpTrialKind::preview)
                model.previewed = withEq(model.previewed, step.value);
            else if (!model.source.empty())
                model.standIn = withEq(model.standIn, step.value);
            else
                model.players = withEq(model.players, step.value);
            return {};
        case Op::Count:
            break;
        }
        return "no such step";
    }

    static Json::Value parseText(const std::string& text)
    {
        Json::Value value;
        Json::Reader().parse(text, value);
        return value;
    }
    static Json::Value parseTemplate() { return parseText(templateText()); }

    // The program against the model; "" or the first difference.
    std::string differences()
    {
        std::set<std::string> onDisk;
        for (const auto& category : fs::directory_iterator(ampLibrary()))
            if (category.is_directory())
                for (const auto& folder : fs::directory_iterator(category.path()))
                    onDisk.insert(folder.path().filename().string());
        std::set<std::string> expected;
        for (const auto& entry : model.amps)
            expected.insert(entry.first);
        for (const auto& entry : model.fixed)
            expected.insert(entry.first);
        if (onDisk != expected)
        {
            std::string text = "the library's folders are not the model's amps:";
            for (const std::string& id : onDisk)
                if (expected.count(id) == 0)
                    text += " " + id + " on disk only;";
            for (const std::string& id : expected)
                if (onDisk.count(id) == 0)
                    text += " " + id + " missing;";
            return text;
        }
        for (const auto& [id, kept] : model.amps)
        {
            if (storedNow(id) != kept.chain)
                return "amp " + kept.name + " holds " + storedNow(id) + " on disk, not " + kept.chain;
            if (readJson(folderOf(id) / "meta.json")["displayName"].asString() != kept.name)
                return "amp " + id + " is not named " + kept.name;
            if (storedLook(id) != kept.look)
                return "amp " + kept.name + " has " + storedLook(id) + " on disk, not " + kept.look;
        }
        for (const auto& [id, kept] : model.fixed)
            if (read(folderOf(id) / "data.json") != kept.chain || storedLook(id) != kept.look)
                return "amp " + id + " changed on disk";
        // The amp the window shows: a run's factory source stands in for the
        // player's amp, which every store writes meanwhile.
        const bool standIn = !model.source.empty();
        const OpenAmp shown = standIn ? OpenAmp{kFactory, "Factory", "", true} : model.open;
        const Json::Value open = call("GetOpenAmp");
        if (open["id"].asString() != shown.id || open["name"].asString() != shown.name ||
            open["listed"].asBool() != shown.listed)
            return "the open amp is " + open.toStyledString() + ", not " + shown.id + " " + shown.name +
                   (shown.listed ? " listed" : " unlisted");
        const PlayersAmp players = amp().playersAmp();
        if (players.record.id != model.open.id || players.record.name != model.open.name)
            return "a store would write amp " + players.record.id + " " + players.record.name + ", not " +
                   model.open.id + " " + model.open.name;
        if (playersLook() != model.look)
            return "a store would write the look " + playersLook() + ", not " + model.look;
        const std::string looks = standIn ? model.fixed[kFactory].look : model.look;
        if (model.trial != AmpTrialKind::preview && shownLook() != looks)
            return "the window shows " + shownLook() + ", not " + looks;
        const std::string now = heard();
        if (model.trial == AmpTrialKind::preview && now != model.previewed)
            return "the preview plays " + now + ", not " + model.previewed;
        const std::string running = standIn ? model.standIn : model.players;
        if (model.trial == AmpTrialKind::run && withoutMatching(now) != withoutMatching(running))
            return "the run plays " + now + " on an amp that is " + running;
        if (model.trial == AmpTrialKind::none && now != model.players)
            return "the open amp plays " + now + ", not the player's " + model.players;
        if (muted() != (model.trial == AmpTrialKind::run))
            return muted() ? "muted outside a run" : "not muted during a run";
        if (runOpen() != (model.trial == AmpTrialKind::run) || previewing() != (model.trial == AmpTrialKind::preview))
            return "the open preview or run is not the model's";
        return {};
    }

    // Runs `steps` from a fresh library; the index of the failing step and why.
    std::optional<std::pair<std::size_t, std::string>> replay(const std::vector<Step>& steps)
    {
        resetWorld();
        for (std::size_t i = 0; i < steps.size(); ++i)
        {
            std::string wrong = apply(steps[i]);
            if (wrong.empty())
                wrong = differences();
            if (!wrong.empty())
                return std::make_pair(i, wrong);
        }
        return std::nullopt;
    }

    // Leaves out runs of steps, halving their length down to one step, while
    // the walk still fails; what is left ends at its failing step.
    std::vector<Step> shrink(std::vector<Step> steps)
    {
        // Enough to shrink a fault found early; a late one is printed as far
        // as it got in the time given.
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::seconds(fromEnvironment("MIVO_AMP_WALK_SHRINK_SECONDS", 120));
        // The last few steps alone, growing: most faults need only those.
        for (std::size_t tail = 1; tail < steps.size() && std::chrono::steady_clock::now() < until; tail *= 2)
        {
            const std::vector<Step> last(steps.end() - static_cast<std::ptrdiff_t>(tail), steps.end());
            if (const auto failed = replay(last))
            {
                steps.assign(last.begin(), last.begin() + static_cast<std::ptrdiff_t>(failed->first + 1));
                break;
            }
        }
        for (std::size_t chunk = std::max<std::size_t>(steps.size() / 2, 1);; chunk /= 2)
        {
            for (std::size_t i = 0; i + chunk <= steps.size();)
            {
                std::vector<Step> fewer = steps;
                fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i),
                            fewer.begin() + static_cast<std::ptrdiff_t>(i + chunk));
                if (std::chrono::steady_clock::now() > until)
                    return steps;
                const auto failed = replay(fewer);
                if (!failed)
                {
                    i += chunk;
                    continue;
                }
                fewer.resize(failed->first + 1);
                steps = fewer;
            }
            if (chunk == 1)
                return steps;
        }
    }
};

std::vector<Step> walkOf(unsigned seed, int count)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> op(0, static_cast<int>(Op::Count) - 1);
    std::uniform_int_distribution<int> level(1, 9);
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i)
    {
        const Op chosen = static_cast<Op>(op(random));
        // Rarer: these take the longest (a page, a pack, the whole library).
        if ((chosen == Op::PageReload || chosen == Op::PackImport || chosen == Op::FactoryReset) && random() % 3 != 0)
        {
            --i;
            continue;
        }
        steps.push_back({chosen, static_cast<unsigned>(random()), static_cast<float>(level(random)) / 10.0f});
    }
    return steps;
}

TEST_F(TemporaryAmpWalkTest, EveryStepLeavesTheAmpsOnDiskAndTheOpenAmpAsThePlayerMadeThem)
{
    std::vector<std::pair<unsigned, int>> walks(std::begin(kDefaultWalks), std::end(kDefaultWalks));
    if (fromEnvironment("MIVO_AMP_WALK_SEED", -1) >= 0)
        walks = {{static_cast<unsigned>(fromEnvironment("MIVO_AMP_WALK_SEED", 0)), kDefaultWalks[0].second}};
    for (auto [seed, count] : walks)
    {
        count = fromEnvironment("MIVO_AMP_WALK_STEPS", count);
        const std::vector<Step> steps = walkOf(seed, count);
        const auto failed = replay(steps);
        if (!failed)
            continue;
        std::cerr << "seed " << seed << ": step " << failed->first + 1 << " went wrong: " << failed->second
                  << "; shrinking" << std::endl;
        std::vector<Step> upTo(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(failed->first + 1));
        const std::vector<Step> shortest = shrink(upTo);
        const auto why = replay(shortest);
        ADD_FAILURE() << "seed " << seed << ": step " << failed->first + 1 << " of " << count << " went wrong: "
                      << failed->second << "\nshortest failing sequence (" << shortest.size() << " steps):\n"
                      << describe(shortest) << "which ends: " << (why ? why->second : std::string("(passes alone)"));
        return;
    }
}
} // namespace temporary_amp_states
