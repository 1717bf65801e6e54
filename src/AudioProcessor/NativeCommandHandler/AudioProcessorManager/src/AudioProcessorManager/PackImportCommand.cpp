// "ImportPackFile": a pack of thousands of amps is filed on a worker, one amp
// at a time, so the page, local programs and a quit go on meanwhile. The
// page hears how far it got and gets the whole answer through its promise.
#include "AudioProcessorManager/AudioProcessorManagerNativeCommandHandler.h"
#include "AudioProcessorManager/CommandParams.h"

#include "Library/PresetManager.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/CommandEditor.h"
#include "NativeCommandHandler/CommandGuard.h"
#include "NativeCommandHandler/PageScript.h"
#include "Processor/VlmAudioProcessor.h"

#include <algorithm>
#include <chrono>

using vlm::ampcommands::textParam;

namespace
{
// Refused amps named in the answer; the rest are counted.
constexpr std::size_t kRefusedNamed = 10;
// Progress notices at most this often.
constexpr std::chrono::milliseconds kProgressEvery{100};

Json::Value refusal(const char* description)
{
    Json::Value result(Json::objectValue);
    result["rc"] = false;
    result["imported"] = Json::Value(Json::arrayValue);
    result["description"] = description;
    return result;
}

// {"imported", "refused", "percent"}: how far the import got.
Json::Value progressOf(const PresetManager::PackImport& run)
{
    Json::Value progress(Json::objectValue);
    progress["imported"] = static_cast<Json::UInt64>(run.imported.size());
    progress["refused"] = static_cast<Json::UInt64>(run.refused.size());
    progress["percent"] =
        run.bytesTotal == 0 ? 100 : static_cast<int>(std::min<std::uint64_t>(100, run.bytesRead * 100 / run.bytesTotal));
    return progress;
}

// {"rc", "imported": [{"id", "name", "newId"}], "refused": [{"name",
// "reason"}] (the first few), "refusedCount"}.
Json::Value answerOf(bool read, const PresetManager::PackImport& run)
{
    Json::Value answer(Json::objectValue);
    answer["rc"] = read;
    Json::Value amps(Json::arrayValue);
    for (const PresetManager::ImportedAmp& amp : run.imported)
    {
        Json::Value entry(Json::objectValue);
        entry["id"] = amp.id;
        entry["name"] = amp.name;
        entry["newId"] = amp.newId;
        amps.append(entry);
    }
    answer["imported"] = amps;
    Json::Value refused(Json::arrayValue);
    for (std::size_t i = 0; i < std::min(kRefusedNamed, run.refused.size()); ++i)
    {
        Json::Value entry(Json::objectValue);
        entry["name"] = run.refused[i].name;
        entry["reason"] = run.refused[i].reason;
        refused.append(entry);
    }
    answer["refused"] = refused;
    answer["refusedCount"] = static_cast<Json::UInt64>(run.refused.size());
    answer["refusedListPath"] = run.refusedListPath;
    return answer;
}
} // namespace

void AudioProcessorManagerNativeCommandHandler::importPackFile(NativeContext& c)
{
    const std::string path = textParam(*c.params, "filePath");
    if (editor == nullptr || !editor->pathPolicy().mayRead(path))
    {
        VLM_LOG(kVlmLogError, "ImportPackFile: the path %s may not be read", path.c_str());
        *c.result = refusal("The pack file may not be read from there.");
        return;
    }
    if (importing->exchange(true))
    {
        *c.result = refusal("A pack is being imported: try again when it is done.");
        return;
    }
    joinFinishedWorkers();
    PresetManager* amps = &library();
    ICommandEditor::LaterCall later = editor->laterOnMessageThread();
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread worker([amps, later = std::move(later), done, path, promiseId = textParam(*c.params, "promiseId"),
                        closing = closing, importing = importing, outcome = importOutcome]() {
        vlm::commands::runGuardedThread("ImportPackFile", [&] {
            PresetManager::PackImport run;
            run.stopRequested = [&] { return closing->load(); };
            // The first amp is told at once.
            std::chrono::steady_clock::time_point lastTold;
            run.onStep = [&](const PresetManager::PackImport& now) {
                const auto time = std::chrono::steady_clock::now();
                if (time - lastTold < kProgressEvery)
                    return;
                lastTold = time;
                const std::string script = vlm::page::notify("packImportProgress", progressOf(now));
                later([script](ICommandEditor& page) { page.notifyPage(script); });
            };
            const bool read = amps->importPack(path, run);
            // Nobody waits for the answer of an import the quit stopped: the
            // next start tells it from the import's record.
            if (run.stopped)
                return;
            const Json::Value result = answerOf(read, run);
            {
                const std::lock_guard<std::mutex> scope(outcome->lock);
                outcome->answer = result;
            }
            const std::string answer = promiseId.empty() ? std::string() : vlm::page::resolve(promiseId, result);
            const bool filed = !run.imported.empty();
            // Over before the page hears so: a page that asks when told
            // "packImportDone" must not hear the import still runs.
            importing->store(false);
            later([answer, filed](ICommandEditor& page) {
                if (!answer.empty())
                    page.notifyPage(answer);
                // A page loaded since the import began has no promise: it takes the outcome.
                page.notifyPage(vlm::page::notify("packImportDone"));
                if (filed)
                    page.notifyPage(vlm::page::notify("refreshCustomAmp"));
            });
        });
        importing->store(false); // a stopped or failed import too
        done->store(true);
    });
    {
        const std::lock_guard<std::mutex> scope(workersLock);
        workers.push_back({std::move(worker), done});
    }
    (*c.result)["rc"] = true;
    (*c.result)["started"] = true;
}

void AudioProcessorManagerNativeCommandHandler::takePackImportOutcome(NativeContext& c)
{
    Json::Value result(Json::objectValue);
    result["running"] = importing->load();
    {
        const std::lock_guard<std::mutex> scope(importOutcome->lock);
        result["outcome"] = std::move(importOutcome->answer);
        importOutcome->answer = Json::Value();
    }
    // An import an earlier run did not end (a kill, a crash, a quit).
    if (result["outcome"].isNull() && !result["running"].asBool())
    {
        const Json::Value stopped = library().takeStoppedImport();
        if (!stopped.isNull())
        {
            Json::Value answer(Json::objectValue);
            answer["rc"] = false;
            answer["stopped"] = stopped;
            result["outcome"] = answer;
        }
    }
    *c.result = result;
}
