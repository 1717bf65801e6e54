#pragma once

#include <json/json.h>

#include <string>

// Whether an amp's documents load whole as the amp document loads an amp
// pack folder (Amp2Model::loadWithPack): the chain, after the migration of
// the stored version, read by the chain model's own reader (into blocks
// without engine blocks), and a face that is an object (the panel takes what
// it can of one, as a load does). Nothing is played and no document in use
// changes.
namespace vlm::model
{
// Why they would not load, as the player reads it ("its amp chain cannot be
// read"); empty when they load. `chain` (when given) receives the migrated
// chain document.
std::string ampDocumentsRefusal(const Json::Value& data, const Json::Value& face, const std::string& version,
                                Json::Value* chain = nullptr);

// Whether a stored face document (template.json) can be the amp's face: an
// object, or nothing (an amp without a face).
bool isFaceDocument(const Json::Value& face);
} // namespace vlm::model
