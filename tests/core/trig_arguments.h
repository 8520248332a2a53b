#pragma once
// The arguments the tests of sine, cosine and tangent try: those the line
// can make, and the hardest ones for the reduction.

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace varenko {

// Arguments the line can make and their neighbourhood: b = l (pi 2) with
// either pi of the program for line lengths and points a user may type (short
// decimals, quarter and half waves, the sampler's steps), any double times
// 2 pi, doubles of every magnitude, and the doubles nearest multiples of pi/2
// (where sin, cos or tan is smallest or largest and the reduction is hardest).
inline std::vector<double> testArguments(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> oneToTen(0, 10);
    std::uniform_int_distribution<int> exponents(-1074, 1023);
    const double twoPis[2] = {3.141592654 * 2, 3.14159265358979 * 2};
    std::vector<double> x;
    x.reserve(count);
    std::size_t i = 0;
    while (x.size() < count) {
        const double sign = (rng() & 1) ? -1.0 : 1.0;
        const double twoPi = twoPis[rng() & 1];
        switch (i++ % 6) {
            case 0:  // a typed length or point, three decimals
                x.push_back(sign * std::round(oneToTen(rng) * 1000) / 1000 * twoPi);
                break;
            case 1:  // quarter and half waves, and sampler points k l/N
                x.push_back(static_cast<double>(rng() % 4000) / 4 * twoPi);
                x.push_back(static_cast<double>(rng() % 1000000) * (1.3 / 1000000) * twoPi);
                break;
            case 2:  // any double, any magnitude
                x.push_back(sign * std::ldexp(1 + static_cast<double>(rng() >> 12) * 0x1p-52,
                                               exponents(rng)));
                break;
            case 3:  // any line length in wavelengths up to 1e12, times 2 pi
                x.push_back(sign * std::ldexp(1 + static_cast<double>(rng() >> 12) * 0x1p-52,
                                               static_cast<int>(rng() % 41)) * twoPi);
                break;
            case 4: {  // the doubles around k pi/2, k up to 2^22
                const double k = static_cast<double>(rng() % (1u << 22));
                const double v = k * 1.5707963267948966;
                x.push_back(sign * v);
                x.push_back(sign * std::nextafter(v, 0.0));
                x.push_back(sign * std::nextafter(v, 1e300));
                break;
            }
            case 5:  // small arguments
                x.push_back(sign * std::ldexp(1 + static_cast<double>(rng() >> 12) * 0x1p-52,
                                               -static_cast<int>(rng() % 40)));
                break;
        }
    }
    x.resize(count);
    return x;
}

// Hard cases for the reduction and the kernel, besides the random ones.
inline std::vector<double> hardArguments() {
    std::vector<double> x = {
        0x1.921fb54442d18p+0,     // nearest pi/2: tan about 1.6e16
        0x1.921fb54442d19p+0,
        0x1.921fb54442d18p+1,     // nearest pi: sin about 1.2e-16
        0x1.921fb54442d18p+2,     // nearest 2 pi: the MinGW case
        3.14159265358979 * 2,     // 2 pi of the point solution
        3.141592654 * 2,          // 2 pi of the profile
        0.25 * (3.14159265358979 * 2),  // a quarter wave of the point solution
        0.25 * (3.141592654 * 2),
        0x1.6ac5b262ca1ffp+849,   // x mod pi/2 about 2^-61: the hardest double
        6381956970095103.0 * std::ldexp(1.0, 797),
        5.319372648326541e+255,
        0x1p20, std::nextafter(0x1p20, 0.0), std::nextafter(0x1p20, 1e300),  // the two reductions meet
        0x1p21, 0x1p52, 0x1p53, 0x1p63, 0x1p64, 0x1p1000, std::numeric_limits<double>::max(),
        0x1p-26, 0x1p-27, 0x1p-30, 0x1p-1022, 0x1p-1074, 1e-310, 0x1.ffffffffffffp-1023,
        0.7853981633974483, 0.78539816339744840, 0.8, 1.0 / 128, 1.0 / 64, 3.0 / 128,
    };
    const std::size_t n = x.size();
    for (std::size_t i = 0; i < n; ++i) x.push_back(-x[i]);
    // The doubles nearest k pi/2 for the k below 2^20 whose reduction is closest to a multiple.
    for (long k = 1; k < 2000; ++k) x.push_back(static_cast<double>(k) * 1.5707963267948966);
    return x;
}

}  // namespace varenko
