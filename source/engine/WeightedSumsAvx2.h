#pragma once

#include <immintrin.h>

// The samples under a row of weights, both channels (or the left alone), added into two running
// sums per channel sixteen lanes a turn, so that no multiply-add waits on the one before it;
// width is a whole number of groups of eight, an odd group going to the first sums. weight (lane)
// gives the eight weights from lane on. The designed read and the clean read both weigh their
// rows through it. Any thread; only on a processor with AVX2 and FMA.
template <bool stereo, typename Weight>
__attribute__ ((target ("avx2,fma"))) inline void addWeightedSumsAvx2 (Weight&& weight, const float* xl, const float* xr,
                                                                       int width, __m256& l0, __m256& l1, __m256& r0,
                                                                       __m256& r1) noexcept
{
    int lane = 0;
    for (; lane + 16 <= width; lane += 16)
    {
        const auto w0 = weight (lane), w1 = weight (lane + 8);
        l0 = _mm256_fmadd_ps (_mm256_loadu_ps (xl + lane), w0, l0);
        l1 = _mm256_fmadd_ps (_mm256_loadu_ps (xl + lane + 8), w1, l1);
        if (stereo)
        {
            r0 = _mm256_fmadd_ps (_mm256_loadu_ps (xr + lane), w0, r0);
            r1 = _mm256_fmadd_ps (_mm256_loadu_ps (xr + lane + 8), w1, r1);
        }
    }
    if (lane < width)
    {
        const auto w0 = weight (lane);
        l0 = _mm256_fmadd_ps (_mm256_loadu_ps (xl + lane), w0, l0);
        if (stereo)
            r0 = _mm256_fmadd_ps (_mm256_loadu_ps (xr + lane), w0, r0);
    }
}
