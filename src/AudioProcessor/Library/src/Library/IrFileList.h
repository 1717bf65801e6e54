#pragma once

#include "Library/IrListFileSystem.h"

#include <string>
#include <vector>

// An impulse-response file list ("<folder>/IRList.json") of one category.
class IrFileList : public IrListFileSystem
{
public:
    explicit IrFileList(const std::string& categoryFolder);

    std::string getIrFileName(int index) const;
    std::string getIrFileUuid(int index) const;
    // The uuid of the last entry of that name; empty when none.
    std::string getIrFileUuidByName(const std::string& name) const;
    // Appends one entry per name with a new uuid, writes the list when any
    // was added, and answers the new uuids in order.
    std::vector<std::string> AddMultipleItem(const std::vector<std::string>& names);
};
