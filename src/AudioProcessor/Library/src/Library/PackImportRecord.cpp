/*
 * Stores, reads and removes the JSON record of a pack import's progress, and writes the separate
 * list of refused amps. Both files lie under docPath(). A failed write is logged, and only the
 * refusal list also reports it to the caller, by an empty path.
 */
#include "Library/PackImportRecord.h"

#include "Files/AtomicFile.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"
#include "VlmModel/DocumentText.h"

#include <filesystem>

namespace vlm::library
{
namespace
{
std::string recordPath()
{
    return ProductHelper::pathConcat(MivoAmp2HelperInstance().docPath(), MivoAmp2Helper::PACK_IMPORT_FILE_NAME);
}
} // namespace

void writePackImportRecord(const PackImportProgress& progress, bool stopped)
{
    Json::Value record(Json::objectValue);
    record["file"] = progress.file;
    // The cast picks one Json::Value constructor, as std::size_t can be ambiguous between its
    // integer types.
    record["imported"] = static_cast<Json::UInt64>(progress.imported);
    record["refused"] = static_cast<Json::UInt64>(progress.refused);
    record["percent"] = progress.percent;
    record["state"] = stopped ? "stopped" : "running";
    std::string why;
    if (!vlm::files::writeJsonFileAtomically(record, recordPath(), &why))
        VLM_LOG(kVlmLogError, "the pack import's progress could not be written: %s", why.c_str());
}

void removePackImportRecord()
{
    // With an error_code, a record that is already gone or cannot be removed raises no exception.
    std::error_code code;
    std::filesystem::remove(recordPath(), code);
}

Json::Value readPackImportRecord()
{
    Json::Value record;
    std::error_code code;
    // A document that parses but is no object counts as no record, so callers can look up keys in
    // what they get.
    if (!std::filesystem::exists(recordPath(), code) || !parseDocumentFile(recordPath(), record) || !record.isObject())
        return Json::Value();
    return record;
}

std::string writePackRefusalList(const std::string& lines)
{
    const std::string path =
        ProductHelper::pathConcat(MivoAmp2HelperInstance().docPath(), MivoAmp2Helper::PACK_IMPORT_REFUSED_FILE_NAME);
    std::string why;
    if (vlm::files::writeFileAtomically(path, lines, &why))
        return path;
    VLM_LOG(kVlmLogError, "the list of refused pack amps could not be written: %s", why.c_str());
    return {};
}
} // namespace vlm::library
