/*
 * Joins the file read to the text parse; either one failing gives false.
 */
#include "VlmModel/DocumentText.h"

#include "Helper/ProductHelper.h"

bool parseDocumentFile(const std::string& path, Json::Value& out)
{
    return parseDocumentText(ProductHelper::dataWithContentsOfFile(path), out);
}
