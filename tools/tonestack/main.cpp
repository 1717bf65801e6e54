// tonestack-gen <output.cpp>: fits every tonestack type's network to the
// three-band stage and writes the per-rate databases as C++ source.
#include "TonestackFit.h"
#include "TonestackTableWriter.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: tonestack-gen <output.cpp>\n");
        return 2;
    }
    // The types are fitted apart from each other, so they share out over the
    // cores; each type's result does not depend on which thread fits it.
    std::array<tonegen::TypeFit, tonegen::kTonestackTypes> fits;
    std::atomic<int> nextType{0};
    auto work = [&] {
        for (int type = nextType++; type < tonegen::kTonestackTypes; type = nextType++)
            fits[size_t(type)] = tonegen::fitType(tonegen::voicings()[size_t(type)]);
    };
    const unsigned cores = std::max(1u, std::min(std::thread::hardware_concurrency(), unsigned(tonegen::kTonestackTypes)));
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < cores; ++i)
        workers.emplace_back(work);
    work();
    for (std::thread& t : workers)
        t.join();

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
