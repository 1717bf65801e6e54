#pragma once

#include <mutex>

// FFTW's planner (plan creation and destruction, in both precisions) keeps
// global state and is not thread-safe; executing a finished plan is. Every
// plan of the library is made and destroyed under this one lock, always
// outside the audio thread (constructors, set-up calls, design functions).
namespace fftw_planner
{
std::mutex& lock();
} // namespace fftw_planner
