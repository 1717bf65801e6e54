// mivo_bundle <Resources folder> <build id> <font folder> <block data folder>
// Writes the application's factory content into the Resources folder; see
// README.md. Every run with the same arguments gives the same bytes.
#include "Bundle/BundleWriter.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::cerr << "usage: mivo_bundle <Resources folder> <build id> <font folder> <block data folder>\n";
        return 2;
    }
    try
    {
        bundle::writeBundle(argv[1], argv[2], argv[3], argv[4]);
    }
    catch (const std::exception& e)
    {
        std::cerr << "mivo_bundle: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
