/*
 * Answers the page's commands about IR waves: what the IR loader block plays, which files the
 * library holds in each category, and imports and re-scans. The constructor ties command names to
 * methods, which read context.params and write their answer to context.result. Import and both
 * refreshes do their work on a thread from startWorker, so their "rc" says only whether the work
 * was started; the refreshes announce their end with a script sent to the page. The destructor
 * waits for these threads.
 */
#include "IRLoader/IRLoaderNativeCommandHandler.h"

#include "Helper/MivoAmp2Helper.h"
#include "IRLoader/IrBlockLoad.h"
#include "IRLoader/IrWaveChecks.h"
#include "Library/IrFileLibMgr.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/CommandEditor.h"
#include "NativeCommandHandler/CommandGuard.h"
#include "NativeCommandHandler/CommandParams.h"
#include "NativeCommandHandler/PageScript.h"
#include "Processor/VlmAudioProcessor.h"
#include "VlmModel/BlockModel.h"
#include "Webview/IWebview.h"

#include <optional>

namespace
{
using Names = IrFileLibMgr::PropertyNames;

// A category index; -1, which no category has, when it is missing or no
// whole number (1.9 and true are no category 1).
int categoryOf(const Json::Value& params, const char* key)
{
    return vlm::commands::indexParam(params, key).value_or(-1);
}

// A missing key and a value that is no text both give an empty string. The object test comes first
// because jsoncpp throws when a key is looked up in an array or a number.
std::string textOf(const Json::Value& params, const char* key)
{
    return params.isObject() && params[key].isString() ? params[key].asString() : std::string();
}

// The file of an absolute path; a null file for anything else.
juce::File fileOf(const std::string& path)
{
    // Decoded as UTF-8 explicitly, since a juce::String built straight from a char pointer expects
    // plain ASCII.
    const juce::String text = juce::String::fromUTF8(path.c_str());
    return juce::File::isAbsolutePath(text) ? juce::File(text) : juce::File();
}

std::string compact(const Json::Value& value)
{
    return vlm::page::encode(value);
}
} // namespace

IRLoaderNativeCommandHandler::IRLoaderNativeCommandHandler()
{
    // Wraps a member function in a callable that keeps a raw "this", so the table's entries are
    // valid only while this handler lives at the same address.
    const auto bind = [this](void (IRLoaderNativeCommandHandler::*command)(NativeContext&)) {
        return [this, command](NativeContext& context) { (this->*command)(context); };
    };
    functions.append({
        {"DisplayInfoOfCurrentWavFile", bind(&IRLoaderNativeCommandHandler::displayInfoOfCurrentWavFile)},
        {"LoadCurrentWavForIR", bind(&IRLoaderNativeCommandHandler::loadCurrentWavForIR)},
        {"LoadWavFileForIR", bind(&IRLoaderNativeCommandHandler::loadWavFileForIR)},
        {"GetIRLoaderCategory", bind(&IRLoaderNativeCommandHandler::getIRLoaderCategory)},
        {"AddIRLoaderCategory", bind(&IRLoaderNativeCommandHandler::addIRLoaderCategory)},
        {"GetCurrentIRLoader", bind(&IRLoaderNativeCommandHandler::getCurrentIRLoader)},
        {"GetIRFileListByCategory", bind(&IRLoaderNativeCommandHandler::getIRFileListByCategory)},
        {"LoadIrByUuid", bind(&IRLoaderNativeCommandHandler::loadIrByUuid)},
        {"parseIrFileAndImport", bind(&IRLoaderNativeCommandHandler::parseIrFileAndImport)},
        {"CheckIrFileFormatByCategory", bind(&IRLoaderNativeCommandHandler::checkIrFileFormatByCategory)},
        {"CheckIrFileFormatByFileList", bind(&IRLoaderNativeCommandHandler::checkIrFileFormatByFileList)},
        {"refreshIrFileList", bind(&IRLoaderNativeCommandHandler::refreshIrFileList)},
        {"refreshAllIrFileList", bind(&IRLoaderNativeCommandHandler::refreshAllIrFileList)},
        {"OpenIrLocation", bind(&IRLoaderNativeCommandHandler::openIrLocation)},
    });
}

// The worker bodies use this object, and destroying a std::thread that was not joined ends the
// program, so the wait has to come before the members are destroyed.
IRLoaderNativeCommandHandler::~IRLoaderNativeCommandHandler()
{
    joinWorkers();
}

// ---- workers ----

void IRLoaderNativeCommandHandler::startWorker(const std::string& name, std::function<void()> body)
{
    // Held until the new thread has been stored. A short body may set done before the assignment
    // to started.thread is complete; without the lock another caller could see that flag and join
    // a thread that is not there yet.
    std::lock_guard<std::mutex> scope(workersLock);
    // Clears out finished workers so the list does not grow with each command. Those still running
    // are skipped, so starting a new worker does not wait for an old one's work.
    for (auto it = workers.begin(); it != workers.end();)
    {
        if (!(*it)->done)
        {
            ++it;
            continue;
        }
        (*it)->thread.join();
        it = workers.erase(it);
    }
    auto worker = std::make_unique<Worker>();
    // The reference stays good after the move, because the Worker itself lives on the heap and
    // only the pointer to it goes into the list.
    Worker& started = *worker;
    workers.push_back(std::move(worker));
    started.thread = std::thread([name, body = std::move(body), &started] {
        vlm::commands::runGuardedThread(name, body);
        // Set as the last step, so a join in the sweep above has next to nothing left to wait for.
        started.done = true;
    });
}

void IRLoaderNativeCommandHandler::joinWorkers()
{
    // The list is taken out under the lock and joined without it, so the lock is not held during a
    // long import. A worker started after the swap is not among those waited for.
    std::list<std::unique_ptr<Worker>> running;
    {
        std::lock_guard<std::mutex> scope(workersLock);
        running.swap(workers);
    }
    for (const auto& worker : running)
        worker->thread.join();
}

bool IRLoaderNativeCommandHandler::mayRead(const std::string& path) const
{
    // Without an editor there is no policy to ask, and the path is accepted.
    return editor == nullptr || editor->pathPolicy().mayRead(path);
}

// ---- the block's wave ----

void IRLoaderNativeCommandHandler::displayInfoOfCurrentWavFile(NativeContext& context)
{
    // With no such block in the chain the result is left as it came in, and the log has the
    // reason.
    BlockModel* block = vlm::irloader::irLoaderBlock(processor->getSigPathModel());
    if (block == nullptr)
    {
        VLM_LOG(kVlmLogLog, "Fail to get cab block model");
        return;
    }
    Json::Value& result = *context.result;
    const std::string name = block->getStr("name");
    // The block's own name goes first; while that is still the untitled one, the wave's file name
    // is shown in its place.
    result["wavFileName"] = name == vlm::irloader::kUntitled ? block->getStr("wavFileName") : name;
    result["wavSampleRate"] = static_cast<double>(block->getFloat("wavSampleRate"));
    result["wavBitDepth"] = block->getUInt32("wavBitDepth");
}

void IRLoaderNativeCommandHandler::loadCurrentWavForIR(NativeContext&)
{
    BlockModel* block = vlm::irloader::irLoaderBlock(processor->getSigPathModel());
    if (block == nullptr)
        return;
    // The wave counts as loaded only when name, depth and rate are all set; if one is empty or
    // zero, the default wave is loaded.
    if (!block->getStr("wavFileName").empty() && block->getUInt32("wavBitDepth") != 0
        && block->getFloat("wavSampleRate") != 0.0f)
    {
        VLM_LOG(kVlmLogLog, "the current wav already load in the memory.");
        return;
    }
    vlm::irloader::Wave wave;
    if (!vlm::irloader::readWave(ProductHelper::bundlePath() + "/HTML/Config/Wav/Default.wav", wave))
    {
        VLM_LOG(kVlmLogLog, "fail to set impulse value to DSP!");
        return;
    }
    // The bundled wave goes by the untitled name, not by its file name. These properties are
    // written after the read has succeeded, so a failed read leaves the block unchanged.
    block->set("wavFileName", __VlmValue__<std::string>(vlm::irloader::kUntitled), nullptr);
    block->set("wavSampleRate", __VlmValue__<float>(wave.sampleRate), nullptr);
    block->set("wavBitDepth", __VlmValue__<unsigned int>(wave.bitDepth), nullptr);
    vlm::irloader::handSamplesToBlock(*block, wave);
}

void IRLoaderNativeCommandHandler::loadWavFileForIR(NativeContext& context)
{
    // A missing "filePath" goes on as an empty string. "rc" is false for a refused path and for a
    // failed load alike; the refusal is logged here.
    const std::string path = textOf(*context.params, "filePath");
    bool loaded = false;
    if (!mayRead(path))
        VLM_LOG(kVlmLogError, "LoadWavFileForIR, path not allowed: %s", path.c_str());
    else
        loaded = vlm::irloader::loadWaveFileIntoBlock(processor->getSigPathModel(), path);
    (*context.result)["rc"] = loaded;
}

void IRLoaderNativeCommandHandler::loadIrByUuid(NativeContext& context)
{
    const std::string uuid = textOf(*context.params, "uuid");
    // The path comes from the library, not from the page, so mayRead is not asked. An empty path
    // skips the load and gives "rc" false.
    const std::string path = library->getIrFileFullPathByUuid(uuid);
    const bool loaded = !path.empty() && vlm::irloader::loadWaveFileIntoBlock(processor->getSigPathModel(), path);
    // The current entry moves only after a successful load, so that it does not name a wave the
    // block never received.
    if (loaded)
        library->setCurrentIrFileIndexInfo(uuid);
    (*context.result)["rc"] = loaded;
}

// ---- the library ----

void IRLoaderNativeCommandHandler::getIRLoaderCategory(NativeContext& context)
{
    const Json::Value& params = *context.params;
    // Only a real true asks for the check of the folders on disk; 1 or "true" does not.
    if (params.isObject() && params["loadFromDisk"].isBool() && params["loadFromDisk"].asBool())
        library->validateCategoryFolder();
    const Json::Value factory = MivoAmp2HelperInstance().getCabIrCategory("IRLoader");
    const Json::Value names = library->getIrCategoryList();
    if (!factory.isArray())
    {
        VLM_LOG(kVlmLogError, "josnFactoryCategory is not a json array !!!");
        VLM_LOG(kVlmLogLog, "result: %s", compact(*context.result).c_str());
        return;
    }
    // If the cabinet list has subCategories [F, C] and the library names are [f, c, mine], the
    // page gets [F, C, mine]. Without a usable subCategories array, the answer holds just the
    // library names from index 2 on.
    Json::Value result = factory.empty() ? Json::Value(Json::arrayValue) : factory[0]["subCategories"];
    if (!result.isArray())
        result = Json::Value(Json::arrayValue);
    // The first two categories (factory and custom) are listed by the cabinet list's names.
    for (Json::ArrayIndex i = 2; i < names.size(); ++i)
        result.append(names[i]);
    *context.result = result;
    VLM_LOG(kVlmLogLog, "result: %s", compact(result).c_str());
}

// The library's answer goes back unchanged; a missing name, or one that is no text, reaches it as
// an empty string.
void IRLoaderNativeCommandHandler::addIRLoaderCategory(NativeContext& context)
{
    *context.result = library->addIrCategory(textOf(*context.params, "categoryName"));
}

// The library's file the block plays: the current one when it still holds
// the block's response, else a file of the block's file name that does (the
// last category holding one decides), else none. A file of that name that
// holds another response is not it: its Load would change the sound.
void IRLoaderNativeCommandHandler::getCurrentIRLoader(NativeContext& context)
{
    // Kept for the whole method, so the current entry, the lists and the paths are read as one
    // state while a worker may be importing.
    const auto held = library->lock();
    Json::Value record = library->getCurrentIrFileIndexInfo();
    const BlockModel* block = vlm::irloader::irLoaderBlock(processor->getSigPathModel());
    const std::string fileName = block != nullptr ? block->getStr("wavFileName") : std::string();
    // The name is compared first, which spares comparing the response for files of other names.
    // Without a block the wanted name is empty and no response is compared, so only an entry with
    // an empty name matches.
    const auto plays = [&](const Json::Value& entry) {
        return entry[Names::IR_FILE_NAME].asString() == fileName
               && (block == nullptr
                   || vlm::irloader::blockPlaysWaveFile(
                       *block, library->getIrFileFullPathByUuid(entry[Names::IR_FILE_UUID].asString())));
    };
    if (plays(record))
    {
        *context.result = record;
        return;
    }
    // Counting down makes a match in the highest category win. A match also has to be accepted as
    // the current entry, with an answer of 1; if it is not, the search goes on.
    for (int category = library->getIrCategoryCount() - 1; category >= 0; --category)
        for (const auto& entry : library->getIrFileList(category))
            if (plays(entry) && library->setCurrentIrFileIndexInfo(entry[Names::IR_FILE_UUID].asString()) == 1)
            {
                *context.result = library->getCurrentIrFileIndexInfo();
                return;
            }
    // Nothing matches: the page gets the record with name, uuid and category blanked. This changes
    // the local copy, not the library's current entry.
    record[Names::IR_FILE_NAME] = "";
    record[Names::IR_FILE_UUID] = "";
    record["category_idx"] = -1;
    *context.result = record;
}

void IRLoaderNativeCommandHandler::getIRFileListByCategory(NativeContext& context)
{
    // A missing or fractional index has become -1 and is answered with null, the same as a
    // negative one.
    const int index = categoryOf(*context.params, "index");
    if (index < 0)
    {
        VLM_LOG(kVlmLogError, "categoryIndex < 0 !!!");
        *context.result = Json::Value();
    }
    else
    {
        *context.result = library->getIrFileList(index);
    }
    VLM_LOG(kVlmLogLog, "result: %s", compact(*context.result).c_str());
}

void IRLoaderNativeCommandHandler::openIrLocation(NativeContext& context)
{
    const int index = categoryOf(*context.params, "index");
    // The library is asked even for -1; an empty path is its sign that there is no folder to open.
    const std::string folderPath = library->getIrCategoryFolderPath(index);
    if (folderPath.empty())
    {
        VLM_LOG(kVlmLogError, "categoryIndex is not availabe: %d", index);
        *context.result = false;
        return;
    }
    // The folder is created when it is not there, so the file manager has something to show.
    const juce::File folder(juce::String::fromUTF8(folderPath.c_str()));
    if (!folder.isDirectory())
        folder.createDirectory();
    // An argument vector: the folder's name never passes through a shell.
    const bool opened =
        editor != nullptr && editor->startProcess(juce::StringArray("xdg-open", folder.getFullPathName()));
    // A failed start is only logged and the answer stays true; false is kept for an index without
    // a folder.
    if (!opened)
        VLM_LOG(kVlmLogError, "OpenIrLocation, could not open %s", folderPath.c_str());
    *context.result = true;
}

// ---- name checks ----

void IRLoaderNativeCommandHandler::checkIrFileFormatByCategory(NativeContext& context)
{
    const int index = categoryOf(*context.params, "category_idx");
    const std::string folder = library->getIrCategoryFolderPath(index);
    // Null tells the page that the category is not available, as opposed to an object whose flag
    // tells whether a name is too long.
    if (index < 0 || index >= library->getIrCategoryCount() || folder.empty())
    {
        VLM_LOG(kVlmLogError, "categoryIndex is not available: %d", index);
        *context.result = Json::Value();
        VLM_LOG(kVlmLogLog, "result: %s", compact(*context.result).c_str());
        return;
    }
    Json::Value result;
    result["isFileNameOver20Letter"] = vlm::irloader::anyNameTooLong(
        vlm::irloader::wavesIn(juce::File(juce::String::fromUTF8(folder.c_str()))));
    *context.result = result;
    VLM_LOG(kVlmLogLog, "result: %s", compact(result).c_str());
}

void IRLoaderNativeCommandHandler::checkIrFileFormatByFileList(NativeContext& context)
{
    const Json::Value& params = *context.params;
    const Json::Value paths = params.isObject() ? params["filesPath"] : Json::Value();
    if (!paths.isArray())
    {
        VLM_LOG(kVlmLogError, "filesPathList is empty, %s", compact(paths).c_str());
        *context.result = Json::Value();
        VLM_LOG(kVlmLogLog, "result: %s", compact(*context.result).c_str());
        return;
    }
    juce::Array<juce::File> files;
    for (const Json::Value& path : paths)
    {
        const std::string text = path.isString() ? path.asString() : std::string();
        const juce::File file = fileOf(text);
        // Unusable paths are logged and skipped, and the rest are still checked. The null file is
        // tested first, so a relative path does not get as far as the path policy.
        if (file == juce::File() || !mayRead(text) || !file.existsAsFile())
        {
            VLM_LOG(kVlmLogError, "file doesn't exist, %s", text.c_str());
            continue;
        }
        files.add(file);
    }
    Json::Value result;
    result["isFileNameOver20Letter"] = vlm::irloader::anyNameTooLong(files);
    *context.result = result;
    VLM_LOG(kVlmLogLog, "result: %s", compact(result).c_str());
}

// ---- imports and re-scans ----

namespace
{
// The files of an import, or why there are none to import: each must be a
// file that exists, named by its absolute path.
std::optional<juce::Array<juce::File>> importedFiles(const Json::Value& params, std::string& why)
{
    // All or nothing: a single entry that is no existing file refuses the whole import, unlike
    // checkIrFileFormatByFileList, which skips such entries. "why" is filled on each refusal.
    const Json::Value& paths = vlm::commands::member(params, "filesPath");
    if (!paths.isArray() || paths.empty())
    {
        why = "\"filesPath\" names no file";
        return std::nullopt;
    }
    juce::Array<juce::File> files;
    for (const Json::Value& path : paths)
    {
        // An entry that is no text and a relative path both become the null file, which does not
        // exist, so one test covers them all.
        const juce::File file = path.isString() ? fileOf(path.asString()) : juce::File();
        if (!file.existsAsFile())
        {
            why = "no file to import at " + (path.isString() ? "\"" + path.asString() + "\"" : compact(path));
            return std::nullopt;
        }
        files.add(file);
    }
    return files;
}
} // namespace

void IRLoaderNativeCommandHandler::parseIrFileAndImport(NativeContext& context)
{
    const Json::Value& params = *context.params;
    std::string why;
    // Valid indexes run from 0 to the count less one. With no categories the upper end is -1 and
    // no index fits.
    const std::optional<int> category =
        vlm::commands::indexParam(params, "category_idx", 0, library->getIrCategoryCount() - 1, &why);
    // The files are looked at only once the category is good; otherwise "why" keeps the reason
    // given for the category.
    const std::optional<juce::Array<juce::File>> chosen = category ? importedFiles(params, why) : std::nullopt;
    if (!chosen)
    {
        // Nothing starts, so no notice follows: the answer says why.
        VLM_LOG(kVlmLogError, "parseIrFileAndImport refused: %s", why.c_str());
        (*context.result)["rc"] = false;
        (*context.result)["description"] = why;
        return;
    }
    const int index = *category;
    const juce::Array<juce::File>& files = *chosen;
    // The folder of the first file stands for the whole choice, even when the others come from
    // elsewhere.
    if (!files.isEmpty() && files[0].getParentDirectory().isDirectory())
        library->setPreviousImportIRFolderPathToConfig(files[0].getParentDirectory().getFullPathName().toStdString());
    IWebview* page = context.webview;
    // The worker gets its own copies of the index and the file list and does not capture context,
    // because it may still run after this call has returned.
    startWorker("parseIrFileAndImport", [this, index, files, page] { importFiles(index, files, page); });
    (*context.result)["rc"] = true;
}

void IRLoaderNativeCommandHandler::refreshIrFileList(NativeContext& context)
{
    // A missing or fractional category is passed on as -1 and not refused here, so "rc" is true
    // and the notice follows later.
    const int index = categoryOf(*context.params, "category_idx");
    IWebview* page = context.webview;
    startWorker("refreshIrFileList", [this, index, page] {
        const bool changed = refreshIrFileListByCategory(index, page);
        // Sent whether or not something changed, with the outcome inside, so the page can stop
        // waiting in both cases.
        if (page != nullptr)
            page->evaluateScript(vlm::page::notify("IRLoader.refreshIrFileListDone", vlm::irloader::reloadNotice(changed)));
    });
    (*context.result)["rc"] = true;
}

void IRLoaderNativeCommandHandler::refreshAllIrFileList(NativeContext& context)
{
    // Counted when the command arrives; a category added while the worker runs is not visited.
    const int count = library->getIrCategoryCount();
    IWebview* page = context.webview;
    startWorker("refreshAllIrFileList", [this, count, page] {
        bool changed = false;
        // The call must stay on the left of "||". Written the other way round, the first change
        // would short-circuit the rest and leave the later categories unscanned.
        for (int index = 0; index < count; ++index)
            changed = refreshIrFileListByCategory(index, page) || changed;
        // One closing notice after the last category, reporting a change if at least one of them
        // changed.
        if (page != nullptr)
            page->evaluateScript(
                vlm::page::notify("IRLoader.refreshAllIrFileListDone", vlm::irloader::reloadNotice(changed)));
    });
    (*context.result)["rc"] = true;
}
