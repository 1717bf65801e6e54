/*
 * Sets up the list of IR categories by giving the shared list base its file name and item name,
 * reads entries by index, and restores a missing list file.
 */
#include "Library/IrFileCategoryList.h"

#include "Helper/MivoAmp2Helper.h"
#include "Library/IrFileLibMgr.h"

#include <juce_core/juce_core.h>

namespace
{
using Names = IrFileLibMgr::PropertyNames;
}

IrFileCategoryList::IrFileCategoryList()
{
    setListFileName(Names::IR_LIBRARY_CATEGORY_LIST_FILE_NAME);
    setJsonItemName("IrFileCategory");
}

std::string IrFileCategoryList::getCategoryName(int index) const
{
    return textOf(index, Names::IR_CATEGORY_NAME);
}

std::string IrFileCategoryList::getFolderName(int index) const
{
    return textOf(index, Names::IR_CATEGORY_FOLDER);
}

void IrFileCategoryList::validateListFile()
{
    if (juce::File(juce::String::fromUTF8(listFilePath().c_str())).existsAsFile())
        return;
    // Entries held in memory take precedence: they are written back, and the factory files are set
    // up only when there are none.
    if (Size() > 0)
    {
        updateListToFileSystem();
        return;
    }
    MivoAmp2HelperInstance().setupFactoryIrFiles(false);
    loadFromFileSystem();
}
