#include "Fir/PartitionFft.h"

#include "Spectral/FftwPlanner.h"

#include <fftw3.h>

#include <mutex>
#include <new>

void FftwFloatsFree::operator()(float* p) const
{
    fftwf_free(p);
}

FftwFloats allocateFftwFloats(size_t n)
{
    auto* p = static_cast<float*>(fftwf_malloc(sizeof(float) * (n == 0 ? 1 : n)));
    if (p == nullptr)
        throw std::bad_alloc();
    for (size_t i = 0; i < n; ++i)
        p[i] = 0.0f;
    return FftwFloats(p);
}

PartitionFft::PartitionFft(int partition) : B(partition)
{
    const int n = 2 * B;
    FftwFloats time = allocateFftwFloats(static_cast<size_t>(n));
    FftwFloats re = allocateFftwFloats(static_cast<size_t>(binStride()));
    FftwFloats im = allocateFftwFloats(static_cast<size_t>(binStride()));
    fftwf_iodim dim{n, 1, 1};
    std::lock_guard<std::mutex> guard(fftw_planner::lock());
    // Estimated plans: made in microseconds and the same on every machine, so
    // every run rounds alike.
    forwardPlan = fftwf_plan_guru_split_dft_r2c(1, &dim, 0, nullptr, time.get(), re.get(), im.get(), FFTW_ESTIMATE);
    inversePlan = fftwf_plan_guru_split_dft_c2r(1, &dim, 0, nullptr, re.get(), im.get(), time.get(),
                                                FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    if (forwardPlan == nullptr || inversePlan == nullptr)
    {
        if (forwardPlan != nullptr)
            fftwf_destroy_plan(forwardPlan);
        if (inversePlan != nullptr)
            fftwf_destroy_plan(inversePlan);
        throw std::bad_alloc();
    }
}

PartitionFft::~PartitionFft()
{
    std::lock_guard<std::mutex> guard(fftw_planner::lock());
    fftwf_destroy_plan(forwardPlan);
    fftwf_destroy_plan(inversePlan);
}

void PartitionFft::forward(const float* time, float* re, float* im) const
{
    fftwf_execute_split_dft_r2c(forwardPlan, const_cast<float*>(time), re, im);
}

void PartitionFft::inverse(float* re, float* im, float* time) const
{
    fftwf_execute_split_dft_c2r(inversePlan, re, im, time);
}
