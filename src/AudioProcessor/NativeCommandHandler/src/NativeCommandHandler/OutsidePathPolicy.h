#pragma once

#include <mutex>
#include <string>
#include <vector>

// Which paths sent by the page (or a local program) a command may touch. A
// path is accepted only inside the product's own folders, inside the
// application's resources for reading, or when the user picked it in a file
// dialog during this run (the file-system commands record each pick). Paths
// are judged after resolving "..", "." and symbolic links, so no spelling
// leads out of a root. Thread-safe.
class OutsidePathPolicy
{
public:
    // `productFolders`: readable and writable roots; `readOnlyFolders`:
    // readable roots (the resources).
    OutsidePathPolicy(std::vector<std::string> productFolders, std::vector<std::string> readOnlyFolders);

    // The product's documents, application-data and cache folders, and the
    // resource folder for reading.
    static OutsidePathPolicy forThisProduct();

    // The user chose this file or folder in a dialog: it, and everything
    // inside a picked folder, is accepted from now on.
    void recordPick(const std::string& path);

    bool mayRead(const std::string& path) const;
    bool mayWrite(const std::string& path) const;

private:
    bool isPicked(const std::string& path) const;

    std::vector<std::string> productFolders;
    std::vector<std::string> readOnlyFolders;
    mutable std::mutex lock;
    std::vector<std::string> picks;
};
