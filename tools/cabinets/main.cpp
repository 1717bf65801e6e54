// Generates the cabinet impulse responses of the program from a parametric
// model of cabinet, speaker and microphone (see README.md).
//
//   cabinet_generator <output folder> <files>   writes the data sources
//                                               into that many files
//   cabinet_generator --list                    prints each response with its voicing
#include "DataWriter.h"
#include "Responses.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

int main(int argc, char** argv)
{
    const bool list = argc == 2 && std::strcmp(argv[1], "--list") == 0;
    if (!list && argc != 3)
    {
        std::fprintf(stderr, "usage: cabinet_generator <output folder> <files> | --list\n");
        return 2;
    }
    try
    {
        const auto planned = cabgen::planResponses();
        if (list)
        {
            for (const auto& p : planned)
                std::printf("%s: %s\n", p.name.c_str(), cabgen::voice(p.description).summary.c_str());
            return 0;
        }
        std::vector<cabgen::RenderedResponse> rendered;
        rendered.reserve(planned.size());
        for (const auto& p : planned)
            rendered.push_back(cabgen::renderResponse(p));
        const int written = cabgen::writeData(argv[1], rendered, std::atoi(argv[2]));
        std::printf("cabinet_generator: %zu responses, %d files updated\n", rendered.size(), written);
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "cabinet_generator: %s\n", e.what());
        return 1;
    }
}
