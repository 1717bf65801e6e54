#pragma once

#include "ProcessorGraph/ObservableVector.h"

#include <json/json.h>

#include <string>

// An ordered list of JSON entries kept in one file of the impulse-response
// library folder as {<item name>: [entries]}. The list owns its entries;
// entries keep every key they were read with, known or not.
class IrListFileSystem : public ObservableVector<Json::Value*>
{
public:
    IrListFileSystem();
    ~IrListFileSystem() override;

    // Places a category entry (see the .cpp) and takes it in every case (a
    // refused one is deleted); the position, or -1 when refused.
    virtual int add(Json::Value* entry);
    // Reads the file: false when it is missing, unreadable or holds no entry
    // (the held entries are kept then).
    virtual bool loadFromFileSystem();
    virtual Json::Value serializedToJson() const;
    virtual bool updateListToFileSystem();

    void clear();
    void removeIndex(int index);
    void setListFileName(const std::string& name) { listFileName = name; }
    void setJsonItemName(const std::string& name) { jsonItemName = name; }
    const std::string& getListFileName() const { return listFileName; }

    // The list file's full path.
    std::string listFilePath() const;
    // The entry's text member; empty out of range.
    std::string textOf(int index, const char* key) const;

protected:
    // Appends without any check; the list takes the entry.
    void append(Json::Value* entry) { Insert(Size(), entry); }

private:
    // Where a read entry goes, so a list written in order reads back the same.
    int readPositionFor(const Json::Value& entry) const;

    std::string listFileName;
    std::string jsonItemName;
};
