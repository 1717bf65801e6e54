#pragma once

#include "VlmModel/OpenAmp.h"

#include <json/json.h>

#include <functional>
#include <string>

// What the player only tries on the open amp: a preset preview or a
// tone-matching run. At most one is open at a time; none is ever stored.
enum class AmpTrialKind
{
    none,
    preview,
    run,
};

// The player's amp as every store writes it (Save, Save as, a quick
// snapshot, the state kept for the next start): its record, its chain
// ({"sigPath": ...}), its face and icon, and the device slot of a device's amp.
struct PlayersAmp
{
    OpenAmp record;
    bool device = false;
    int model = 0;
    int type = 0;
    Json::Value chain;
    Json::Value face;
    std::string icon;
};

// The open trial, kept by the amp document beside the open amp's record.
struct AmpTrial
{
    AmpTrialKind kind = AmpTrialKind::none;
    // The player's amp as the trial found it.
    PlayersAmp kept;
    // Whether the document's chain is still the player's (a run on its own
    // amp, a preview played on a device) or stands in for it (a previewed
    // chain, a run's factory source amp).
    bool chainIsPlayers = true;
    // The trial's own work opened another amp in the player's amp's place
    // (a run's factory source): the record is that amp's until the player's
    // comes back.
    bool otherAmpOpen = false;
    // A block of the chain that is the trial's own (the run's matching
    // block): stored as the player's amp had it, or left out.
    std::string ownBlock;
    // What its starter undoes when the trial ends, however it ends.
    std::function<void()> ended;
};

// `chain` with the item of block `blockId` as `kept` has it; without it when
// `kept` has none.
Json::Value withBlockAsKept(const Json::Value& chain, const Json::Value& kept, const std::string& blockId);
