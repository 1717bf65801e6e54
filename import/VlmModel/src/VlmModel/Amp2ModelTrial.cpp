// The amp document's trial: a preview or a tone-matching run on the open
// amp, and the player's amp that every store writes meanwhile.
#include "VlmModel/Amp2Model.h"

#include "VlmModel/PanelModel.h"

#include "Log/VlmLog.h"

#include <utility>

// True means a trial of this kind is open afterwards. Asking again for the kind already open keeps
// the first snapshot and drops the new `ended`, while asking for the other kind is refused.
bool Amp2Model::beginTrial(AmpTrialKind kind, std::function<void()> ended)
{
    if (kind == AmpTrialKind::none)
        return false;
    if (trial.kind == kind)
        return true;
    if (trial.kind != AmpTrialKind::none)
    {
        VLM_LOG(kVlmLogError, "a trial is open already; another is refused");
        return false;
    }
    trial = AmpTrial();
    // Taken after the reset above, so it is read from the document and not from what an earlier
    // trial had kept.
    trial.kept = playersAmp();
    trial.kind = kind;
    trial.ended = std::move(ended);
    return true;
}

// Gives the kept copy when the trial stands in for the player's amp, and otherwise reads the
// document. In the second case an open trial may still own one block, which is put back as kept or
// left out.
PlayersAmp Amp2Model::playersAmp() const
{
    if (trialStandsIn())
    {
        PlayersAmp kept = trial.kept;
        // Still the open amp: its record as it is now (renamed meanwhile).
        if (!trial.otherAmpOpen)
            kept.record = openAmp();
        return kept;
    }
    PlayersAmp amp;
    amp.record = openAmp();
    amp.device = getBool("is_remote");
    amp.model = getInt("model");
    amp.type = getInt("type");
    amp.chain = serializeToJson();
    amp.face = panel()->serializeToJson();
    amp.icon = panel()->getStr("iconImage");
    if (trial.kind != AmpTrialKind::none)
        amp.chain = withBlockAsKept(amp.chain, trial.kept.chain, trial.ownBlock);
    return amp;
}

bool Amp2Model::readPlayersAmp(const PlayersAmp& amp)
{
    // The chain goes first because its failure is the one that stops the read: the device fields,
    // face and icon are then still untouched.
    chainRead = deserializePropertiesFromJson({"sigPath"}, amp.chain);
    if (!chainRead)
        return false;
    set("is_remote", __VlmValue__<bool>(amp.device), nullptr);
    set("model", __VlmValue__<int>(amp.model), nullptr);
    set("type", __VlmValue__<int>(amp.type), nullptr);
    panel()->deserializeJson(amp.face);
    // Set after the face, so the separately kept icon wins over one the face document may hold.
    panel()->set("iconImage", __VlmValue__<std::string>(amp.icon), nullptr);
    triggerPropertyChange("controlPanel", {{"newValue", get("controlPanel")}}, nullptr);
    return true;
}

// Puts the icon into the face so that one document carries both; readKeptFace takes them apart
// again. A face that is not an object becomes one holding only "iconImage".
Json::Value Amp2Model::keptFace(const PlayersAmp& amp)
{
    Json::Value face = amp.face.isObject() ? amp.face : Json::Value(Json::objectValue);
    face["iconImage"] = amp.icon;
    return face;
}

// Anything but an object is refused before the panel is touched. An icon that is missing or not a
// string is read as empty, which replaces the panel's present icon.
bool Amp2Model::readKeptFace(const Json::Value& face)
{
    if (!face.isObject())
        return false;
    panel()->deserializeJson(face);
    const Json::Value& icon = face["iconImage"];
    panel()->set("iconImage", __VlmValue__<std::string>(icon.isString() ? icon.asString() : std::string()), nullptr);
    firePanelChanged();
    return true;
}

// Puts the player's amp back but leaves the trial open; endTrial is what closes it. The two flags
// change only after a successful read, so after a failure the trial still counts as standing in.
bool Amp2Model::returnToPlayersAmp()
{
    if (trial.kind == AmpTrialKind::none)
        return false;
    const PlayersAmp kept = trial.kept;
    // Still the open amp: its record as it is now (renamed, moved or deleted
    // meanwhile). Another amp in its place: the record as kept (a name given
    // but not saved stays), listed while the library still lists it.
    const bool open = !trial.otherAmpOpen;
    OpenAmp record = open ? openAmp() : kept.record;
    if (!open)
    {
        const std::string listedIn = listingCategoryOfAmp ? listingCategoryOfAmp(record.id) : std::string();
        // An amp the library has dropped meanwhile comes back unlisted with its kept category; one
        // that was moved comes back under its new category.
        record.listed = record.listed && !listedIn.empty();
        if (record.listed)
            record.category = listedIn;
    }
    bool read = false;
    keepTrialThrough([&] {
        if (open)
            read = readPlayersAmp(kept);
        else
            read = replaceOpenAmp(record, [&] { return readPlayersAmp(kept); });
    });
    if (!read)
    {
        VLM_LOG(kVlmLogError, "the player's amp %s could not be put back", kept.record.id.c_str());
        return false;
    }
    trial.chainIsPlayers = true;
    trial.otherAmpOpen = false;
    return true;
}

void Amp2Model::endTrial(bool putBack)
{
    if (trial.kind == AmpTrialKind::none)
        return;
    if (putBack)
        returnToPlayersAmp();
    // Moved out first because the reset below would destroy it, and called last so that it finds
    // no trial open. It runs whether or not the player's amp could be put back.
    const std::function<void()> ended = std::move(trial.ended);
    trial = AmpTrial();
    if (ended)
        ended();
}

// Restores the earlier value instead of clearing the flag, so a nested call does not end the outer
// one's protection. The catch does the same when the work throws, and passes the exception on.
void Amp2Model::keepTrialThrough(const std::function<void()>& work)
{
    const bool before = keepingTrial;
    keepingTrial = true;
    try
    {
        work();
    }
    catch (...)
    {
        keepingTrial = before;
        throw;
    }
    keepingTrial = before;
}
