// Writes deterministic firmware images with valid information records and
// checksums, for the simulated device and manual command tests. They are not
// firmware: the product ships no image of its own.
//
//   firmware-image-gen <output file> [name] [length] [seed] [version a.b.c.d]

#include "FirmwareImageMaker.h"
#include "firmware/FirmwareImageCheck.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: firmware-image-gen <output file> [name] [length] [seed] [version a.b.c.d]\n";
        return 2;
    }
    FirmwareImageRecipe recipe;
    try
    {
        if (argc > 2)
            recipe.name = argv[2];
        if (argc > 3)
            recipe.length = static_cast<uint32_t>(std::stoul(argv[3]));
        if (argc > 4)
            recipe.seed = static_cast<uint32_t>(std::stoul(argv[4]));
        if (argc > 5)
        {
            unsigned v[4] = {};
            if (std::sscanf(argv[5], "%u.%u.%u.%u", &v[0], &v[1], &v[2], &v[3]) != 4)
                throw std::invalid_argument("version");
            for (int i = 0; i < 4; ++i)
                recipe.firmwareVersion[i] = static_cast<uint8_t>(v[i]);
        }
    }
    catch (const std::exception&)
    {
        std::cerr << "firmware-image-gen: bad argument\n";
        return 2;
    }
    const auto image = MakeFirmwareImage(recipe);
    const auto verdict = CheckFirmwareImage(image, recipe.name);
    if (!verdict.accepted)
    {
        std::cerr << "firmware-image-gen: " << verdict.failure << "\n";
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    return out ? 0 : 1;
}
