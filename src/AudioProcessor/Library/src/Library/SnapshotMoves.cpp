/*
 * Walks the snapshot folder and rewrites, one file at a time, the snapshots whose record names the
 * amp's old id, so a file that cannot be written is logged and the rest are still tried.
 */
#include "Library/SnapshotMoves.h"

#include "Files/AtomicFile.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"
#include "VlmModel/DocumentText.h"
#include "VlmModel/OpenAmp.h"

#include <filesystem>

namespace vlm::library
{
int followMoveInSnapshots(const std::string& ampId, const std::string& newId, const std::string& category)
{
    namespace fs = std::filesystem;
    const fs::path folder(
        ProductHelper::pathConcat(MivoAmp2HelperInstance().docPath(), MivoAmp2Helper::SNAP_FOLDER_NAME));
    // With an error code, a snapshot folder that cannot be opened gives an empty walk and the
    // answer 0 instead of an exception.
    std::error_code code;
    int followed = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, code))
    {
        if (entry.path().extension() != ".json" || !entry.is_regular_file(code))
            continue;
        Json::Value snapshot;
        OpenAmp record;
        if (!parseDocumentFile(entry.path().string(), snapshot) || !readOpenAmp(snapshot, record) || record.id != ampId)
            continue;
        // Id and category change together in the record just read, which then goes back into the
        // document it came from.
        record.id = newId;
        record.category = category;
        writeOpenAmp(record, snapshot);
        std::string why;
        if (vlm::files::writeJsonFileAtomically(snapshot, entry.path().string(), &why))
            ++followed;
        else
            VLM_LOG(kVlmLogError, "snapshot %s does not follow its amp's move: %s",
                    entry.path().filename().string().c_str(), why.c_str());
    }
    return followed;
}
} // namespace vlm::library
