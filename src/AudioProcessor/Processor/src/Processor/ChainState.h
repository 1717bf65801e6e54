#pragma once

#include <json/json.h>

class SigPathModel;

namespace vlm::processor
{
// What the saved state holds while the signal-chain models are the only
// document models of the program: the chain, stored where the amp document
// keeps it ("project"/"amp2"/"sigPath") with the format version it was
// written in ("project"/"ampVersion"). The members that belong to the amp
// document, its control panel, the browse path and the level meters are
// written empty, so the document keeps the form a restore checks and the
// application state model can read it once it owns them.

// The state document of the chain.
Json::Value stateOfChain(const SigPathModel& chain);

// Replaces the chain with the one the state holds. Throws when the state
// holds no chain; false when the chain could not be read (the model then
// keeps its previous chain).
bool restoreChainFromState(SigPathModel& chain, const Json::Value& state);

// The chain the processor starts with: no blocks, the default noise gate.
void resetChainToStartState(SigPathModel& chain);
} // namespace vlm::processor
