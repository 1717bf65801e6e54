// Draws the magnitude responses of the generated cabinets, for reviewing the
// model by eye (see README.md for what each panel shows).
//
//   cabinet_plot <file.png>
#include "MagnitudePlot.h"
#include "Responses.h"

#include "ampLib/CabCatalog.h"

#include <cstdio>
#include <exception>

namespace
{
using cabgen::PlotPanel;

void addAt44(PlotPanel& panel, const cabgen::PlannedResponse& p)
{
    const auto r = cabgen::renderResponse(p);
    for (size_t i = 0; i < r.arrays.size(); ++i)
        if (r.rateIndices[i] == CabCatalog::kRate44Index)
        {
            panel.responses.push_back(r.arrays[i]);
            panel.rates.push_back(44100.0);
        }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: cabinet_plot <file.png>\n");
        return 2;
    }
    try
    {
        const auto planned = cabgen::planResponses();
        std::vector<PlotPanel> panels(6);
        const size_t mainCount = 47, kind2End = mainCount + CabCatalog::kKind2RowCount;
        for (size_t i = 0; i < planned.size(); ++i)
        {
            const auto& p = planned[i];
            if (i < mainCount)
                addAt44(panels[0], p);
            else if (i < kind2End)
                addAt44(panels[1], p);
            else if (!p.name.ends_with("_Bright_Celestion") || p.name.rfind("G12H_Anni_412C", 0) == 0)
                addAt44(panels[2], p);
            else if (p.name.find("_412_C_SM57_") != std::string::npos)
                addAt44(panels[3], p);
            else if (p.name.rfind("G12M_Greenback_", 0) == 0)
                addAt44(panels[4], p);
        }
        // One response at all six rates: the curves should lie on each other.
        const auto all = cabgen::renderResponse(planned[3]);
        for (size_t i = 0; i < all.arrays.size(); ++i)
        {
            panels[5].responses.push_back(all.arrays[i]);
            panels[5].rates.push_back(CabCatalog::kStoredRates[all.rateIndices[i]].rate);
        }
        cabgen::writeMagnitudePlot(argv[1], panels);
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "cabinet_plot: %s\n", e.what());
        return 1;
    }
}
