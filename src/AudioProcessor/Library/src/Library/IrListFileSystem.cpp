/*
 * Holds JSON entries in display order and moves them between memory and one list file. Loading
 * parses and checks the document before it drops the held entries, then places each new one
 * through readPositionFor; saving writes the entries as they stand, without renumbering them.
 * Entries are raw pointers the list owns, so a pointer given to add or append is no longer the
 * caller's to delete.
 */
#include "Library/IrListFileSystem.h"

#include "Files/DocumentText.h"
#include "Helper/MivoAmp2Helper.h"
#include "Library/IrFileLibMgr.h"
#include "Log/VlmLog.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace
{
using Names = IrFileLibMgr::PropertyNames;

// Orders are numbers; anything else falls back on JSON's own ordering.
bool orderLess(const Json::Value& a, const Json::Value& b)
{
    if (a.isNumeric() && b.isNumeric())
        return a.asDouble() < b.asDouble();
    // Values of different types compare by type, with null lowest, so a missing order sorts before
    // a number.
    return a < b;
}
} // namespace

IrListFileSystem::IrListFileSystem()
{
    ownsItems = true;
}

IrListFileSystem::~IrListFileSystem()
{
    clear();
}

std::string IrListFileSystem::listFilePath() const
{
    return ProductHelper::pathConcat(MivoAmp2HelperInstance().docIRWavLibs(), listFileName);
}

std::string IrListFileSystem::textOf(int index, const char* key) const
{
    if (index < 0 || index >= Size())
        return {};
    const Json::Value& member = (*At(index))[key];
    return member.isString() ? member.asString() : std::string();
}

void IrListFileSystem::clear()
{
    // Taken from the end, so the indexes of the remaining entries hold.
    while (Size() > 0)
        Remove(Size() - 1);
}

void IrListFileSystem::removeIndex(int index)
{
    if (index < 0 || index >= Size())
    {
        VLM_LOG(kVlmLogError, "over index. index = %d, count = %d", index, Size());
        return;
    }
    Remove(index);
}

int IrListFileSystem::add(Json::Value* entry)
{
    if (entry == nullptr)
    {
        VLM_LOG(kVlmLogError, "newEntry == nullptr !!!");
        return -1;
    }
    // Owns the entry through the checks, so an early return deletes it; release hands it to the
    // list.
    std::unique_ptr<Json::Value> owned(entry);
    const auto text = [&](const char* key) {
        const Json::Value& member = (*entry)[key];
        return member.isString() ? member.asString() : std::string();
    };
    if (text(Names::IR_CATEGORY_NAME).empty())
    {
        VLM_LOG(kVlmLogError, "empty category_name: %s", entry->toStyledString().c_str());
        return -1;
    }
    if (text(Names::IR_CATEGORY_FOLDER).empty())
    {
        VLM_LOG(kVlmLogError, "empty category_folder: %s", entry->toStyledString().c_str());
        return -1;
    }
    const Json::Value& orderValue = (*entry)[Names::IR_DISPLAY_ORDER];
    // A missing order or one given as text becomes 0, which puts the category first.
    const int order = orderValue.isConvertibleTo(Json::intValue) ? orderValue.asInt() : 0;
    if (order < 0)
    {
        VLM_LOG(kVlmLogError, "wrong order: %d", order);
        append(owned.release());
        return Size() - 1;
    }
    if (order < Size())
    {
        Insert(order, owned.release());
        return order;
    }
    append(owned.release());
    return order;
}

// Places by position and is not a full sort. With orders 0, 2 and 3 held, order 1 is below the
// count 3 and lands before the 2, at position 1. An order at or above the count goes straight to
// the end, so 5 followed by 3 stays 5, 3. The scan passes entries of equal order.
int IrListFileSystem::readPositionFor(const Json::Value& entry) const
{
    const Json::Value& order = entry[Names::IR_DISPLAY_ORDER];
    if (!orderLess(order, Json::Value(Size())))
        return Size();
    for (int i = 0; i < Size(); ++i)
        if (orderLess(order, (*At(i))[Names::IR_DISPLAY_ORDER]))
            return i;
    return Size();
}

bool IrListFileSystem::loadFromFileSystem()
{
    const std::string path = listFilePath();
    const juce::File file(juce::String::fromUTF8(path.c_str()));
    if (!file.existsAsFile())
        return false;
    const std::string text = file.loadFileAsString().toStdString();
    Json::Value root;
    if (!parseDocumentText(text, root))
    {
        VLM_LOG(kVlmLogError, "%s is no JSON document", listFileName.c_str());
        return false;
    }
    const Json::Value items = root.isObject() ? root[jsonItemName] : Json::Value();
    if (!items.isArray() || items.empty())
        return false;
    clear();
    for (const Json::Value& item : items)
        Insert(readPositionFor(item), new Json::Value(item));
    return true;
}

Json::Value IrListFileSystem::serializedToJson() const
{
    Json::Value items(Json::arrayValue);
    for (int i = 0; i < Size(); ++i)
        items.append(*At(i));
    Json::Value root(Json::objectValue);
    root[jsonItemName] = items;
    return root;
}

bool IrListFileSystem::updateListToFileSystem()
{
    const std::string path = listFilePath();
    const juce::File parent = juce::File(juce::String::fromUTF8(path.c_str())).getParentDirectory();
    // The list lies in a category folder, which may not exist yet.
    if (!parent.isDirectory())
        parent.createDirectory();
    // Write failures are logged by the writer; the answer stays true.
    ProductHelper::writeJsonToFile(serializedToJson(), path);
    return true;
}
