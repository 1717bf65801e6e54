#pragma once

#include "Files/AtomicFile.h"

#include <filesystem>
#include <string>

// Makes every atomic write to a file of the given name fail, as a full disk
// would, for the object's life.
class FailingWrites
{
public:
    explicit FailingWrites(std::string fileName)
    {
        failingName() = std::move(fileName);
        vlm::files::setWriteFailureForTests(&fails);
    }
    ~FailingWrites()
    {
        vlm::files::setWriteFailureForTests(nullptr);
        failingName().clear();
    }
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

private:
    static std::string& failingName()
    {
        static std::string name;
        return name;
    }
    static bool fails(const std::string& path) { return std::filesystem::path(path).filename() == failingName(); }
};
