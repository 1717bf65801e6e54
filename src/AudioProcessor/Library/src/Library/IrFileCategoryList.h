#pragma once

#include "Library/IrListFileSystem.h"

#include <string>

// The library's categories ("IrCategory.json"): each entry names a category
// and the folder, under the library folder, that holds its waves.
class IrFileCategoryList : public IrListFileSystem
{
public:
    IrFileCategoryList();

    std::string getCategoryName(int index) const;
    std::string getFolderName(int index) const;
    // With no list file on disk: writes the held list, or when there is none,
    // copies the factory library in and reads the list again.
    void validateListFile();
};
