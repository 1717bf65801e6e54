/*
 * Gives one category's impulse-response files their names, uuids and display orders on top of the
 * JSON list in IrListFileSystem. The constructor only sets which file and root key that base reads
 * and writes; loading is a separate call.
 */
#include "Library/IrFileList.h"

#include "Helper/ProductHelper.h"
#include "Library/IrFileLibMgr.h"

namespace
{
using Names = IrFileLibMgr::PropertyNames;
}

IrFileList::IrFileList(const std::string& categoryFolder)
{
    setListFileName(categoryFolder + "/" + Names::IR_LIBRARY_IR_LIST_FILE_NAME);
    setJsonItemName(Names::IR_LIST_ROOT_NAME);
}

std::string IrFileList::getIrFileName(int index) const
{
    return textOf(index, Names::IR_FILE_NAME);
}

std::string IrFileList::getIrFileUuid(int index) const
{
    return textOf(index, Names::IR_FILE_UUID);
}

std::string IrFileList::getIrFileUuidByName(const std::string& name) const
{
    std::string uuid;
    for (int i = 0; i < Size(); ++i)
        if (getIrFileName(i) == name)
            uuid = getIrFileUuid(i);
    return uuid;
}

std::vector<std::string> IrFileList::AddMultipleItem(const std::vector<std::string>& names)
{
    std::vector<std::string> uuids;
    for (const std::string& name : names)
    {
        // The order is the size before the append: two names added to a list of 3 get 3 and 4.
        auto* entry = new Json::Value(Json::objectValue);
        (*entry)[Names::IR_FILE_NAME] = name;
        (*entry)[Names::IR_FILE_UUID] = ProductHelper::getUUID();
        (*entry)[Names::IR_DISPLAY_ORDER] = Size();
        // Read before append, which gives the entry to the list.
        uuids.push_back((*entry)[Names::IR_FILE_UUID].asString());
        append(entry);
    }
    if (!uuids.empty())
        updateListToFileSystem();
    return uuids;
}
