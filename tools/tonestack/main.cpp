// tonestack-gen <output.cpp>: fits every tonestack type's network to the
// three-band stage and writes the per-rate databases as C++ source.
#include "TonestackFit.h"
#include "TonestackTableWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: tonestack-gen <output.cpp>\n");
        return 2;
    }
    std::array<tonegen::TypeFit, tonegen::kTonestackTypes> fits;
    for (int type = 0; type < tonegen::kTonestackTypes; ++type)
        fits[size_t(type)] = tonegen::fitType(tonegen::voicings()[size_t(type)]);

    std::ostringstream text;
    tonegen::writeTonestackTables(text, fits);
    // Written whole at the end, so an interrupted run leaves no half file behind
    // that the build would take as up to date.
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text.str();
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "tonestack-gen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
