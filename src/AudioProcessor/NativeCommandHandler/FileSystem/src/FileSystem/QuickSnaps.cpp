#include "FileSystem/QuickSnaps.h"

#include "Files/AtomicFile.h"
#include "Files/DocumentText.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"
#include "VlmModel/Amp2Model.h"

#include <filesystem>
#include <system_error>

namespace vlm::filesystem
{
std::string snapFolder()
{
    return ProductHelper::pathConcat(MivoAmp2HelperInstance().docPath(), MivoAmp2Helper::SNAP_FOLDER_NAME);
}

std::string snapFile(int index)
{
    return ProductHelper::pathConcat(snapFolder(), std::to_string(index) + ".json");
}

bool saveSnap(const Amp2Model& amp, int index)
{
    // The player's amp, never a previewed chain or a run's settings.
    const PlayersAmp players = amp.playersAmp();
    Json::Value document = players.chain;
    writeOpenAmp(players.record, document);
    document["panel"] = Amp2Model::keptFace(players);
    std::error_code ignored;
    std::filesystem::create_directories(snapFolder(), ignored);
    std::string error;
    if (vlm::files::writeJsonFileAtomically(document, snapFile(index), &error))
        return true;
    VLM_LOG(kVlmLogError, "snapshot %d not written: %s", index, error.c_str());
    return false;
}

std::vector<bool> snapStatus()
{
    std::vector<bool> status;
    for (int i = 0; i < kShownSnapSlots; ++i)
        status.push_back(std::filesystem::is_regular_file(snapFile(i)));
    return status;
}

bool loadSnap(Amp2Model& amp, int index)
{
    std::string text;
    if (!ProductHelper::readFileAsData(snapFile(index), text))
    {
        VLM_LOG(kVlmLogError, "load fail.");
        return false;
    }
    Json::Value document;
    if (!parseDocumentText(text, document) || !document.isObject())
    {
        VLM_LOG(kVlmLogError, "load json fail.");
        return false;
    }
    OpenAmp saved;
    if (!readOpenAmp(document, saved))
    {
        VLM_LOG(kVlmLogError, "amp id is empty");
        return false;
    }
    if (!document["sigPath"].isObject())
    {
        // The chain reader would throw; the current amp stays as it is.
        VLM_LOG(kVlmLogError, "snapshot %d holds no chain", index);
        return false;
    }
    // The whole record as it was stored: an amp deleted since is open as
    // one to keep with "Save as", never as the amp that was open before.
    // Its face and icon as kept; a snapshot that kept none takes the amp's
    // folder's.
    const auto read = [&] {
        if (!amp.readChainAndFace(document, saved.id))
            return false;
        amp.readKeptFace(document["panel"]);
        return true;
    };
    if (!amp.replaceOpenAmp(amp.restoredRecord(saved), read))
    {
        VLM_LOG(kVlmLogError, "snapshot %d: its chain could not be read", index);
        return false;
    }
    return true;
}
} // namespace vlm::filesystem
