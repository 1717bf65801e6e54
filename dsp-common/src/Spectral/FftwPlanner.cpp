/*
 * Supplies one shared mutex, constructed when lock is first called.
 */
#include "Spectral/FftwPlanner.h"

namespace fftw_planner
{
std::mutex& lock()
{
    static std::mutex planner;
    return planner;
}
} // namespace fftw_planner
