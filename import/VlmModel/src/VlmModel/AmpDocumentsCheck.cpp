/*
 * Tries an amp's documents on a throwaway chain model and reports the first reason they would not
 * load. Cheap shape checks come before the migration and the actual read, and the caller's `chain`
 * is filled only after all of them have passed.
 */
#include "VlmModel/AmpDocumentsCheck.h"

#include "VlmModel/Amp2BlockMigrator/PresetMigrator.h"
#include "VlmModel/SigPathModel.h"

#include <exception>

namespace vlm::model
{
std::string ampDocumentsRefusal(const Json::Value& data, const Json::Value& face, const std::string& version,
                                Json::Value* chain)
{
    // The order matters: each keyed lookup relies on the test before it having found an object.
    if (!data.isObject() || !data["sigPath"].isObject() || data["sigPath"]["blocks"].isNull())
        return "it holds no amp chain";
    if (!face.isObject())
        return "its face (\"ampPanel\") is not an object";
    Json::Value document = data;
    try
    {
        Json::Value migrated = MivoAmp2::PresetMigratorFactory().Create()->Migrate(version, data);
        // A null result from the migration leaves the document as it was given.
        if (!migrated.isNull())
            document = std::move(migrated);
        SigPathModel reader;
        reader.init();
        reader.readDocumentsOnly();
        if (!document.isObject() || !reader.deserializeJson(document["sigPath"]))
            return "its amp chain cannot be read";
    }
    catch (const std::exception&)
    {
        return "its amp chain cannot be read";
    }
    if (chain != nullptr)
        *chain = std::move(document);
    return {};
}

bool isFaceDocument(const Json::Value& face)
{
    return face.isNull() || face.isObject();
}
} // namespace vlm::model
