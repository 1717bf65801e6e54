/*
 * Builds the path of the bundled default state and accepts the parsed result only if it is an
 * object.
 */
#include "VlmModel/DefaultStateDocument.h"

#include "VlmModel/DocumentText.h"

#include "Helper/ProductHelper.h"

bool readDefaultStateDocument(Json::Value& state)
{
    const std::string path = ProductHelper::pathConcatV2(ProductHelper::bundlePath(), {"HTML", "Config", "defaultAppModel.json"});
    return parseDocumentFile(path, state) && state.isObject();
}
