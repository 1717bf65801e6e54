/*
 * Writes amp packs as text, runs them through PresetManager::importPack and checks the folders,
 * the custom category and the report of the run. A pack is a row of groups, each a start marker,
 * one line of base64 over a JSON record, and an end marker; the helpers build it from the record
 * outwards, so a test can spoil one layer and leave the others sound. A PackImport carries the
 * callbacks and settings in and the imported and refused amps out. The last tests feed
 * PackLineReader directly, without a library.
 */
#include "AmpLibraryServiceFixture.h"

#include "Files/SafeNames.h"
#include "Library/AmpPackLines.h"
#include "Library/AmpPackRecord.h"
#include "Lib/MultiChannelFx.h"
#include "VlmModel/Amp2Model.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <future>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace amp_pack_import_test
{
namespace fs = std::filesystem;
using vlm::library::kPackIconMaxBytes;
using vlm::library::kPackNameMaxCharacters;

// Each marker fills a line of its own; any other text in its place ends the import with an error.
const std::string kStart = "----VLMPACKVLMPACKSTART----";
const std::string kEnd = "----VLMPACKVLMPACKEND----";

class AmpPackImportTest : public AmpLibraryServiceFixture
{
protected:
    fs::path packFile() const { return home.path() / "import.vlmpack"; }

    static std::string base64(const std::string& text)
    {
        return amp2_base64_encode(reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<unsigned int>(text.size()));
    }

    // The start of a PNG file (signature and header chunk) and then `body`,
    // up to `size` bytes in all when given.
    static std::string png(const std::string& body, std::size_t size = 0)
    {
        // The length is given because the bytes contain zeros: without it the text would end after
        // the eight bytes of the signature. Eight for the signature, four for the chunk length and
        // four for its name make 16.
        std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        bytes += body;
        // Pads up to the size and never cuts, so with an empty body the picture has exactly the
        // size asked for, which the tests at the icon bound rely on.
        if (bytes.size() < size)
            bytes.append(size - bytes.size(), 'x');
        return bytes;
    }

    // One amp record, as its JSON.
    static Json::Value recordJson(const std::string& ampId, bool pictures = true)
    {
        Json::Value amp(Json::objectValue);
        amp["ampId"] = ampId;
        amp["ampData"] = chainOf({block("mivo.eq", true, {{1, 0.5}})});
        amp["ampPanel"]["templateId"] = "t1";
        // The description repeats the record's id; when an amp comes in under a new id, this copy
        // has to change with it.
        amp["ampMeta"]["id"] = ampId;
        amp["ampMeta"]["displayName"] = "Packed";
        amp["ampMeta"]["version"] = "2.0";
        if (pictures)
        {
            amp["ampIcon"] = base64(png("icon"));
            amp["ampBg"] = base64(png("background"));
        }
        return amp;
    }

    // One amp record as a pack line.
    static std::string record(const std::string& ampId, bool pictures = true)
    {
        return base64(recordJson(ampId, pictures).toStyledString());
    }

    static std::string groupOf(const Json::Value& amp)
    {
        return kStart + "\n" + base64(amp.toStyledString()) + "\n" + kEnd + "\n";
    }
    static std::string group(const std::string& ampId) { return groupOf(recordJson(ampId)); }

    fs::path customFolder(const std::string& id) const { return library() / "Custom" / id; }

    std::vector<std::string> customIds() { return manager.getPresetList().ampsOfCategory("custom"); }

    // Overwrites the pack file of an earlier call, so one test can import several packs in turn.
    bool import(const std::string& text)
    {
        write(packFile(), text);
        return manager.importPack(packFile().string());
    }
};

TEST_F(AmpPackImportTest, EveryGroupBecomesATaggedCustomAmp)
{
    // The two groups are expected in the list in the order of the file.
    ASSERT_TRUE(import(group(kAmpA) + group(kAmpB)));
    EXPECT_EQ(customIds(), (std::vector<std::string>{kAmpA, kAmpB}));
    for (const char* id : {kAmpA, kAmpB})
    {
        const fs::path folder = customFolder(id);
        EXPECT_TRUE(fs::exists(folder / Amp2Model::kCustomTag)) << id;
        EXPECT_EQ(readJson(folder / "meta.json")["displayName"], "Packed");
        EXPECT_EQ(readJson(folder / "template.json")["templateId"], "t1");
        EXPECT_TRUE(readJson(folder / "data.json")["sigPath"].isObject());
        EXPECT_EQ(read(folder / "icon.png"), png("icon"));
        EXPECT_EQ(read(folder / "background.png"), png("background"));
    }
    ASSERT_NE(manager.loadAmpWithId(kAmpB), nullptr) << "an imported amp loads";
    EXPECT_EQ(amp().getStr("ampCategory"), "custom");
}

TEST_F(AmpPackImportTest, LineEndingsAndPicturesAsTheRecordGivesThem)
{
    // Two-byte line endings must not leave a carriage return on the markers, or neither would be
    // recognised.
    const std::string crlf = kStart + "\r\n" + record(kAmpA, false) + "\r\n" + kEnd + "\r\n";
    ASSERT_TRUE(import(crlf));
    EXPECT_EQ(entriesBelow(customFolder(kAmpA)).size(), 4u) << "three documents and the tag";

    // An empty picture is no picture.
    const std::string emptyIcon = [&] {
        Json::Value amp = recordJson(kAmpB, false);
        amp["ampIcon"] = "";
        // Bare carriage returns separate the lines here, and nothing follows the end marker; the
        // group still counts as complete.
        return kStart + "\r" + base64(amp.toStyledString()) + "\r" + kEnd;
    }();
    ASSERT_TRUE(import(emptyIcon));
    EXPECT_EQ(customIds(), (std::vector<std::string>{kAmpA, kAmpB}));
    EXPECT_FALSE(fs::exists(customFolder(kAmpB) / "icon.png"));
}

// An id the library has in use would hide one amp behind the other: the
// pack's amp comes in under a new id, and the library's stays as it was.
TEST_F(AmpPackImportTest, AnAmpWhoseIdIsTakenComesInUnderANewId)
{
    const std::string factory = "FFFFFFFF-1111-2222-3333-444444444444";
    // Shipped but neither listed nor in the player's folders (a factory
    // reset puts it back): only the shipped folders know the id.
    const std::string shippedOnly = "DDDDDDDD-1111-2222-3333-444444444444";
    const std::string free = "EEEEEEEE-1111-2222-3333-444444444444";
    // Each amp set up here makes an id taken in a different way: listed in "custom", listed in
    // another category, or shipped and listed. With the one that is only shipped, four of the five
    // ids in the pack are in use.
    addAmp("custom", "Custom", kAmpA, "Mine", chainOf({}));
    addAmp("Clean", "Clean", kAmpB, "Other", chainOf({}));
    write(bundle / "HTML" / "FactoryDefaultAmps" / "Clean" / factory / "meta.json", "{}");
    write(bundle / "HTML" / "FactoryDefaultAmps" / "Clean" / shippedOnly / "meta.json", "{}");
    addAmp("Clean", "Clean", factory, "Shipped", chainOf({}));
    // Guards the premise: if the list knew this id, the case would no longer show that the shipped
    // folders are searched as well.
    ASSERT_FALSE(manager.getPresetList().knowsAmp(shippedOnly));
    const std::vector<std::string> mine = entriesBelow(library() / "Custom" / kAmpA);
    const std::string mineMeta = read(library() / "Custom" / kAmpA / "meta.json");

    std::vector<PresetManager::ImportedAmp> imported;
    write(packFile(), group(kAmpA) + group(kAmpB) + group(factory) + group(shippedOnly) + group(free));
    ASSERT_TRUE(manager.importPack(packFile().string(), &imported));

    EXPECT_EQ(entriesBelow(library() / "Custom" / kAmpA), mine);
    EXPECT_EQ(read(library() / "Custom" / kAmpA / "meta.json"), mineMeta);
    // Importing must not touch other categories, even though two of the pack's ids are listed in
    // this one.
    EXPECT_EQ(manager.getPresetList().ampsOfCategory("Clean"), (std::vector<std::string>{kAmpB, factory}));
    const std::vector<std::string> custom = customIds();
    ASSERT_EQ(custom.size(), 6u) << "the player's amp and the five of the pack";
    EXPECT_EQ(custom[0], kAmpA);
    EXPECT_EQ(custom[5], free) << "a free id is kept";
    // Entry 0 is the player's own amp and entry 5 the one whose id was free, so 1 to 4 are the
    // four that were given new ids, in the order of the pack.
    for (std::size_t i = 1; i < 5; ++i)
    {
        EXPECT_TRUE(vlm::files::isUpperCaseUuid(custom[i])) << custom[i];
        for (const std::string& taken : {std::string(kAmpA), std::string(kAmpB), factory, shippedOnly})
            EXPECT_NE(custom[i], taken);
        EXPECT_EQ(readJson(customFolder(custom[i]) / "meta.json")["id"], custom[i]) << "loads under its folder's id";
        ASSERT_NE(manager.loadAmpWithId(custom[i]), nullptr);
        EXPECT_EQ(amp().getStr("ampName"), "Packed");
    }
    ASSERT_EQ(imported.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
    {
        // The report leaves out the amp that was there before, so its entry i corresponds to entry
        // i + 1 of the category.
        EXPECT_EQ(imported[i].id, custom[i + 1]);
        EXPECT_EQ(imported[i].name, "Packed");
        // Marks only the four amps whose id was replaced; the last kept its own.
        EXPECT_EQ(imported[i].newId, i < 4) << i;
    }
}

// A record that would not load, or whose pictures or name no list shows, is
// named with its reason and not filed; the amps around it are.
TEST_F(AmpPackImportTest, RecordsThatDoNotLoadOrShowAreRefusedByName)
{
    const std::string longName(kPackNameMaxCharacters + 1, 'n');
    struct Case
    {
        // A case starts from a sound record and spoils one thing in it. The reason decides which
        // way the loop checks: text means refused with that reason, empty means filed.
        std::string name;
        std::function<void(Json::Value&)> spoil;
        std::string reason; // empty: filed
        // The name under which a refusal is reported; it is empty where the record was not read or
        // has no description to take a name from.
        std::string shownName = "Spoilt";
        // What the filed amp must hold once loaded.
        std::function<void()> filedCheck = nullptr;
    };
    const std::string spoilt = "CCCCCCCC-1111-2222-3333-444444444444";
    // Every value at 1e30: filed as the player's file has it, and played,
    // and named, as the edge of each parameter's range.
    const auto huge = [](Json::Value& a) {
        Json::Value& params = a["ampData"]["sigPath"]["blocks"]["items"][0]["params"];
        params = Json::Value(Json::arrayValue);
        // Sixty-four entries are enough for every parameter of the block, which the check after
        // loading confirms before it goes through them.
        for (int i = 0; i < 64; ++i)
        {
            Json::Value entry(Json::objectValue);
            entry["id"] = i;
            entry["value"] = 1e30;
            params.append(entry);
        }
    };
    const auto playedAtTheEdge = [&] {
        BlockModel* eq = chain().block("mivo.eq");
        ASSERT_NE(eq, nullptr);
        // A second block of the same kind gives the expected texts: it is set to the value held
        // within the parameter's range, and the document's block must read the same although it
        // still stores 1e30.
        auto edge = vlm::mivo::IBlock::createWithId("mivo.eq", nullptr);
        // A value with no range of its own (a band's switch) goes as it is.
        const DSPLib::MultiChannelFx ranges("mivo.eq");
        ASSERT_LE(eq->paramCount(), 64);
        for (int i = 0; i < eq->paramCount(); ++i)
        {
            EXPECT_EQ(eq->paramValueForIndex(i), 1e30f) << i << ": what the file holds";
            edge->setParam(i, ranges.parameterRange(i).held(1e30f));
            EXPECT_EQ(eq->paramValueString(i), edge->paramValueString(i)) << i;
        }
        // Loading and saving again must not write the limited value back, or opening an amp would
        // quietly change the player's file.
        ASSERT_TRUE(manager.saveAmp(""));
        EXPECT_EQ(readJson(customFolder(spoilt) / "data.json")["sigPath"]["blocks"]["items"][0]["params"][1]["value"]
                      .asFloat(),
                  1e30f)
            << "a Save keeps what the player's file held";
    };
    // The cases spoil the chain, the face, the record as a whole, the pictures and the name, and
    // end with edges that pass. The icon of 4 * kPackIconMaxBytes base64 characters would decode
    // to three times the bound, so the length of the text is enough to refuse it. A reason may be
    // given up to any point, since only the beginning is compared.
    const Case cases[] = {
        {"no chain: text", [](Json::Value& a) { a["ampData"] = "nothing"; }, "it holds no amp chain"},
        {"no chain: empty object", [](Json::Value& a) { a["ampData"] = Json::Value(Json::objectValue); },
         "it holds no amp chain"},
        {"no chain: no blocks", [](Json::Value& a) { a["ampData"]["sigPath"] = Json::Value(Json::objectValue); },
         "it holds no amp chain"},
        {"blocks no list", [](Json::Value& a) { a["ampData"]["sigPath"]["blocks"]["items"] = "x"; },
         "its amp chain cannot be read"},
        {"unknown block", [](Json::Value& a) { a["ampData"]["sigPath"]["blocks"]["items"][0]["id"] = "mivo.nosuch"; },
         "its amp chain holds a block this program does not have (mivo.nosuch)"},
        // What the amp document's own reader refuses.
        {"parameters not a list", [](Json::Value& a) { a["ampData"]["sigPath"]["blocks"]["items"][0]["params"] = "x"; },
         "its amp chain cannot be read"},
        {"a value as text",
         [](Json::Value& a) { a["ampData"]["sigPath"]["blocks"]["items"][0]["params"][0]["value"] = "loud"; },
         "its amp chain cannot be read"},
        {"a gate value as text",
         [](Json::Value& a) { a["ampData"]["sigPath"]["noisegate"]["params"][0]["value"] = "x"; },
         "its amp chain cannot be read"},
        {"face not an object", [](Json::Value& a) { a["ampPanel"] = "face"; },
         "its face (\"ampPanel\") is not an object"},
        {"face a list", [](Json::Value& a) { a["ampPanel"] = Json::Value(Json::arrayValue); },
         "its face (\"ampPanel\") is not an object"},
        {"no face", [](Json::Value& a) { a.removeMember("ampPanel"); }, "its face (\"ampPanel\") is not an object"},
        // A record line past the bound is passed over unread.
        {"record longer than the bound",
         [](Json::Value& a) { a["padding"] = std::string(vlm::library::kPackLineMaxBytes, 'p'); },
         "its record is longer than 16 MB", ""},
        {"no meta", [](Json::Value& a) { a.removeMember("ampMeta"); }, "it has no amp description", ""},
        {"icon not a PNG", [](Json::Value& a) { a["ampIcon"] = base64(std::string(1000, '\x17')); },
         "its icon is not a PNG picture"},
        {"icon too large", [](Json::Value& a) { a["ampIcon"] = base64(png("", kPackIconMaxBytes + 1)); },
         "its icon is larger than 256 KB"},
        {"icon far too large, not decoded",
         [](Json::Value& a) { a["ampIcon"] = std::string(4 * kPackIconMaxBytes, 'A'); },
         "its icon is larger than 256 KB"},
        {"background not a PNG", [](Json::Value& a) { a["ampBg"] = base64("background"); },
         "its background picture is not a PNG picture"},
        {"name too long", [&](Json::Value& a) { a["ampMeta"]["displayName"] = longName; },
         "its name is longer than 64 characters", longName.substr(0, kPackNameMaxCharacters) + "\u2026"},
        // The edges that pass.
        {"icon at the bound", [](Json::Value& a) { a["ampIcon"] = base64(png("", kPackIconMaxBytes)); }, ""},
        {"64 characters of two bytes",
         [](Json::Value& a) {
             std::string name;
             // Each round adds one character of two bytes, so the name is 64 characters but 128
             // bytes long: the limit counts characters.
             for (std::size_t i = 0; i < kPackNameMaxCharacters; ++i)
                 name += "\xc3\xa9";
             a["ampMeta"]["displayName"] = name;
         },
         ""},
        {"no pictures",
         [](Json::Value& a) {
             // One picture is missing and the other is null; both mean that the amp has none.
             a.removeMember("ampIcon");
             a["ampBg"] = Json::Value();
         },
         ""},
        {"every value at 1e30", huge, "", "Spoilt", playedAtTheEdge},
    };
    for (const Case& c : cases)
    {
        // Folders and list entries are both cleared, since an id still known from the previous
        // case would bring its amp in under a new one.
        fs::remove_all(library() / "Custom");
        for (const std::string& id : customIds())
            manager.getPresetList().deleteAmpFromList(id);
        Json::Value bad = recordJson(spoilt);
        // Set before the record is spoilt, so that a case can still replace the name or remove the
        // description.
        bad["ampMeta"]["displayName"] = "Spoilt";
        c.spoil(bad);
        // The spoilt group stands between two sound ones, which shows that reading goes on after a
        // refusal.
        write(packFile(), group(kAmpA) + groupOf(bad) + group(kAmpB));
        PresetManager::PackImport run;
        // A refused record is no failure of the import: the answer stays true and the refusal is
        // found in the report.
        EXPECT_TRUE(manager.importPack(packFile().string(), run)) << c.name;
        if (c.reason.empty())
        {
            EXPECT_EQ(customIds(), (std::vector<std::string>{kAmpA, spoilt, kAmpB})) << c.name;
            EXPECT_TRUE(run.refused.empty()) << c.name;
            // Filing an amp is not enough; whatever the import accepts must also open.
            ASSERT_NE(manager.loadAmpWithId(spoilt), nullptr) << c.name << ": what is filed loads";
            if (c.filedCheck)
                c.filedCheck();
            continue;
        }
        EXPECT_EQ(customIds(), (std::vector<std::string>{kAmpA, kAmpB})) << c.name;
        EXPECT_FALSE(fs::exists(customFolder(spoilt))) << c.name;
        // Checked by hand and not with an assertion, because entry 0 is read next and the
        // remaining cases should still run.
        if (run.refused.size() != 1u)
        {
            ADD_FAILURE() << c.name << ": " << run.refused.size() << " refused";
            continue;
        }
        EXPECT_EQ(run.refused[0].name, c.shownName) << c.name;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the reason begins with the expected text.
        EXPECT_EQ(run.refused[0].reason.rfind(c.reason, 0), 0u) << c.name << ": " << run.refused[0].reason;
        EXPECT_EQ(run.imported.size(), 2u) << c.name;
    }
}

// The library lock is held for one amp at a time, the list is on disk when
// the import ends, and a stop ends it after the amp being filed.
TEST_F(AmpPackImportTest, AnImportGoesAmpByAmpAndStopsWhenAsked)
{
    const std::vector<std::string> ids = {kAmpA, kAmpB, "CCCCCCCC-1111-2222-3333-444444444444",
                                          "DDDDDDDD-1111-2222-3333-444444444444"};
    std::string text;
    for (const std::string& id : ids)
        text += group(id);
    write(packFile(), text);

    PresetManager::PackImport run;
    std::vector<std::size_t> seenByOthers;
    run.onStep = [&](const PresetManager::PackImport& now) {
        EXPECT_GT(now.bytesRead, 0u);
        EXPECT_LE(now.bytesRead, now.bytesTotal);
        // Another thread reads the library between two amps.
        auto other = std::async(std::launch::async, [&] { return customIds().size(); });
        // The assertion leaves only this callback, not the test; the import goes on and the
        // comparison of the collected counts fails later.
        ASSERT_EQ(other.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the library stays locked";
        seenByOthers.push_back(other.get());
    };
    // Becomes true once the third amp is filed, so the fourth group must not be filed at all.
    run.stopRequested = [&] { return run.imported.size() == 3; };
    // With no interval the list is brought up to date after each amp, which is why the other
    // thread sees 1, 2 and 3.
    run.listEvery = std::chrono::milliseconds(0);

    EXPECT_FALSE(manager.importPack(packFile().string(), run)) << "stopped: not the whole file";
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(seenByOthers, (std::vector<std::size_t>{1, 2, 3}));
    const std::vector<std::string> filed(ids.begin(), ids.begin() + 3);
    EXPECT_EQ(customIds(), filed);
    EXPECT_FALSE(fs::exists(customFolder(ids[3])));
    // A separate list that knows nothing but the file, so amps noted only in the manager's memory
    // would be missing from it.
    PresetList onDisk;
    onDisk.init();
    EXPECT_EQ(onDisk.ampsOfCategory("custom"), filed) << "what was filed is listed in the file";

    // The next start says where it stopped, once.
    PresetManager next;
    next.getPresetList().init();
    const Json::Value stopped = next.takeStoppedImport();
    EXPECT_EQ(stopped["state"], "stopped") << stopped;
    // The record holds the bare file name, not the path.
    EXPECT_EQ(stopped["file"], "import.vlmpack");
    EXPECT_EQ(stopped["imported"], 3);
    EXPECT_EQ(stopped["refused"], 0);
    // Three of four equally long groups are filed, so the share read lies beyond a half and short
    // of the whole.
    EXPECT_GT(stopped["percent"].asInt(), 50);
    EXPECT_LT(stopped["percent"].asInt(), 100);
    // Taking the record also removes it, so the message appears once.
    EXPECT_TRUE(next.takeStoppedImport().isNull());

    // An import read whole leaves no record.
    write(packFile(), group("EEEEEEEE-1111-2222-3333-444444444444"));
    ASSERT_TRUE(manager.importPack(packFile().string()));
    EXPECT_TRUE(manager.takeStoppedImport().isNull());
}

// A kill at any point of the filing, in a child process, leaves each amp of
// the pack either listed (whole, tagged, loadable) or not on disk once the
// next start has run, and that start says how far the import got: amps are
// listed a batch at a time or one by one.
TEST_F(AmpPackImportTest, AKillAnywhereLeavesEachAmpListedOrNotOnDisk)
{
    std::vector<std::string> ids;
    std::string text;
    for (const char* first : {"A1", "B2", "C3", "D4", "E5"})
    {
        // The two characters and six more make the first block of eight, so the first id begins
        // "A1AAAAAA".
        ids.push_back(std::string(first) + "AAAAAA-1111-2222-3333-444444444444");
        text += group(ids.back());
    }
    write(packFile(), text);
    const std::filesystem::path custom = library() / "Custom";
    // No interval lists the amps one by one; an hour is longer than the import runs, so the whole
    // pack is listed as one batch.
    for (const std::chrono::milliseconds every : {std::chrono::milliseconds(0), std::chrono::milliseconds(3600000)})
    {
        // Five amps filed, each listed and placed: the points a kill may hit.
        const int points = every.count() == 0 ? 15 : 11;
        // Round 0 is the run without a kill, since the counter starts at 1 when the first point is
        // reached.
        for (int killAt = 0; killAt <= points; ++killAt)
        {
            SCOPED_TRACE("listed every " + std::to_string(every.count()) + " ms, killed at point "
                         + std::to_string(killAt));
            fs::remove_all(custom);
            for (const std::string& id : customIds())
                manager.getPresetList().deleteAmpFromList(id);
            // Saved and not just changed in memory, because the manager that plays the next start
            // reads the list from disk.
            ASSERT_TRUE(manager.getPresetList().saveToFileSystem());
            // A record left by the round before would otherwise be taken for one of this round.
            fs::remove(fs::path(MivoAmp2HelperInstance().docPath()) / MivoAmp2Helper::PACK_IMPORT_FILE_NAME);
            // Output still buffered would be copied into the child and could be printed twice.
            std::fflush(nullptr);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0)
            {
                PresetManager::PackImport run;
                run.listEvery = every;
                int reached = 0;
                run.reached = [&](PresetManager::PackFilingPoint) {
                    // SIGKILL cannot be caught, so no destructor runs and no buffer is flushed:
                    // the disk stays as it was at that point.
                    if (++reached == killAt)
                        raise(SIGKILL);
                };
                manager.importPack(packFile().string(), run);
                // Leaves the child at once, without returning into the test runner or running the
                // exit handlers inherited from the parent.
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // The child must die by a signal in exactly the rounds that name a point. A point that
            // is never reached lets it exit normally and fails here, so the numbers above cannot
            // be too large unnoticed.
            ASSERT_EQ(killAt > 0 && killAt <= points, WIFSIGNALED(status)) << status;

            // The next start.
            PresetManager next;
            // Starting is what puts things right: what the killed import left behind is settled
            // here, before the folders are looked at.
            next.getPresetList().init();
            const std::vector<std::string> listed = next.getPresetList().ampsOfCategory("custom");
            std::vector<std::string> folders;
            if (fs::exists(custom))
                for (const auto& entry : fs::directory_iterator(custom))
                    folders.push_back(entry.path().filename().string());
            std::sort(folders.begin(), folders.end());
            std::vector<std::string> sortedListed = listed;
            std::sort(sortedListed.begin(), sortedListed.end());
            // Sorted copies are compared, because the directory comes in no fixed order; the order
            // of the list has its own check below.
            EXPECT_EQ(folders, sortedListed) << "no amp hidden, none listed without its folder, no leftover";
            for (const std::string& id : listed)
            {
                EXPECT_TRUE(fs::exists(custom / id / Amp2Model::kCustomTag)) << id;
                EXPECT_TRUE(readJson(custom / id / "data.json")["sigPath"].isObject()) << id;
            }
            // Whatever is listed must be the beginning of the pack, without a gap: with three amps
            // listed, they are the first three.
            const std::vector<std::string> inFileOrder(ids.begin(), ids.begin() + static_cast<long>(listed.size()));
            EXPECT_EQ(listed, inFileOrder);
            const Json::Value record = next.takeStoppedImport();
            if (WIFSIGNALED(status))
            {
                EXPECT_EQ(record["state"], "running") << record;
                // The record and the list are separate files, so a kill between writing them could
                // leave them apart; after the start they must agree.
                EXPECT_EQ(record["imported"].asUInt64(), listed.size()) << record;
            }
            else
            {
                EXPECT_TRUE(record.isNull()) << record;
                EXPECT_EQ(listed, ids);
            }
        }
    }
}

// A face that is not an object never opens: the open amp keeps its own face.
TEST_F(AmpPackImportTest, AnAmpWhoseFaceIsNoObjectDoesNotOpen)
{
    addAmp("custom", "Custom", kAmpA, "Faced", chainOf({}));
    // Replaces the face written by addAmp with one that has its own id, so the open face can be
    // recognised after each failed load.
    write(customFolder(kAmpA) / "template.json", "{\"templateId\": \"mine\"}");
    ASSERT_NE(manager.loadAmpWithId(kAmpA), nullptr);
    ASSERT_EQ(amp().panel()->getStr("templateId"), "mine");
    // A text, a list and a number are all valid JSON, so what stops the load is the kind of the
    // value and not the parser.
    for (const char* face : {"\"face\"", "[1, 2]", "7"})
    {
        addAmp("custom", "Custom", kAmpB, "Faceless", chainOf({}));
        write(customFolder(kAmpB) / "template.json", face);
        // The exception has to come before anything in the document changes, which the checks
        // after it confirm for both the id and the face.
        EXPECT_THROW(manager.loadAmpWithId(kAmpB), Amp2ModelExceptionType) << face;
        EXPECT_EQ(amp().getAmpId(), kAmpA) << face;
        EXPECT_EQ(amp().panel()->getStr("templateId"), "mine") << face;
    }
}

TEST_F(AmpPackImportTest, BrokenFilesAnswerFalseAndKeepEarlierAmps)
{
    struct Case
    {
        std::string name;
        std::string text;
        bool result;
        std::vector<std::string> imported;
        std::string logLine;
    };
    // The number that ends a message is the first line of the group, counted from 0; a group takes
    // three lines, so the second starts at 3. Groups before the broken one stay imported. A file
    // that stops in the middle of a group still answers true, and the unfinished group is dropped.
    const Case cases[] = {
        {"only the start marker", kStart + "\n", true, {}, ""},
        {"empty file", "", false, {}, "Not a valid pack: "},
        {"wrong first line", "hello\n" + group(kAmpA), false, {}, "Not a valid pack: hello"},
        {"broken second group", group(kAmpA) + kStart + "\n" + "!!!!\n" + kEnd + "\n", false, {kAmpA},
         "broken pack json data 3"},
        {"missing start of second group", group(kAmpA) + "x\n" + record(kAmpB) + "\n" + kEnd + "\n", false, {kAmpA},
         "Not a valid preset start: x 3"},
        {"bad end marker", kStart + "\n" + record(kAmpA) + "\nEND\n", false, {}, "Not a valid preset end: END 0"},
        {"id outside the library", kStart + "\n" + record("../../x") + "\n" + kEnd, false, {}, "broken pack json data 0"},
        {"id no UUID", kStart + "\n" + record("Custom") + "\n" + kEnd, false, {}, "broken pack json data 0"},
        {"trailing partial group", group(kAmpA) + kStart + "\n" + record(kAmpB), true, {kAmpA}, ""},
    };
    for (const Case& c : cases)
    {
        fs::remove_all(library() / "Custom");
        for (const std::string& id : customIds())
            manager.getPresetList().deleteAmpFromList(id);
        log.taken();
        EXPECT_EQ(import(c.text), c.result) << c.name;
        EXPECT_EQ(customIds(), c.imported) << c.name;
        std::vector<std::string> folders;
        if (fs::exists(library() / "Custom"))
            for (const auto& entry : fs::directory_iterator(library() / "Custom"))
                folders.push_back(entry.path().filename().string());
        // At most one amp is expected in each case, so the order in which the directory is read
        // does not matter.
        EXPECT_EQ(folders, c.imported) << c.name << ": no orphan folder";
        if (!c.logLine.empty())
        {
            EXPECT_TRUE(logged(c.logLine)) << c.name;
        }
    }
    // Joined to a folder of the library, the id "../../x" would climb out of it; no such folder
    // may have appeared.
    EXPECT_FALSE(fs::exists(home.path() / "x"));
}

TEST_F(AmpPackImportTest, AMissingFileOrCustomCategoryWritesNothing)
{
    log.taken();
    EXPECT_FALSE(manager.importPack((home.path() / "none.vlmpack").string()));
    EXPECT_TRUE(logged("Amp pack file not exist"));

    // Takes "custom" out of the file. The fixture's manager read its list earlier and would not
    // notice, so a fresh one is started below.
    writeCategoryFile({{"Clean", "Clean", {}}});
    write(packFile(), group(kAmpA));
    // Taken once the category file is in place, so the comparison sees only what the import does.
    const std::vector<std::string> before = entriesBelow(library());
    PresetManager fresh;
    fresh.getPresetList().init();
    EXPECT_FALSE(fresh.importPack(packFile().string()));
    EXPECT_EQ(entriesBelow(library()), before);
}

// A line past the bound comes empty and marked, its bytes read past, and
// the lines after it come as they are.
TEST(AmpPackLines, ALineLongerThanTheBoundIsPassedOverUnread)
{
    std::istringstream in("abcd\nabcde\r\nab\nabcdefghij");
    // With a bound of 4, "abcd" just fits and "abcde" is one too long.
    vlm::library::PackLineReader reader(in, 4);
    std::vector<std::pair<std::string, bool>> read;
    for (std::string line; reader.next(line);)
        read.emplace_back(line, reader.cut());
    EXPECT_EQ(read,
              (std::vector<std::pair<std::string, bool>>{{"abcd", false}, {"", true}, {"ab", false}, {"", true}}));
    // Lines passed over count in full, and so do line endings: 4 + 1, 5 + 2, 2 + 1 and 10 make 25.
    EXPECT_EQ(reader.bytesRead(), 25u);
}

TEST(AmpPackLines, SplitsAtEveryLineEnding)
{
    // A line ending at the very end opens one more, empty line, while an empty text has no line at
    // all. A carriage return followed by a line feed counts as a single ending.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a", ""}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"\n\n", {"", "", ""}},
        {"a\r", {"a", ""}},
    };
    for (const auto& [text, lines] : cases)
    {
        std::istringstream in(text);
        vlm::library::PackLineReader reader(in);
        std::vector<std::string> read;
        for (std::string line; reader.next(line);)
            read.push_back(line);
        EXPECT_EQ(read, lines) << text;
        // Counts endings as well as text: the mixed case gives four lines of one character but
        // reads 8 bytes.
        EXPECT_EQ(reader.bytesRead(), text.size()) << text;
    }
}
} // namespace amp_pack_import_test
