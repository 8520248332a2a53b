// How many of the core's sin, cos and tan differ from glibc's, on many
// arguments the line can make (10^8 unless a count is given). Not a test of
// CTest, which counts on 10^6 (tests/core/trigonometry_test.cpp); run it by
// hand: build/tests/core/glibc_comparison [COUNT].

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/Trigonometria.h"
#include "tests/core/mpfr_reference.h"

int main(int argc, char** argv) {
    const double count = argc > 1 ? std::atof(argv[1]) : 1e8;
    const std::size_t block = 1000000;
    std::uint64_t different[3] = {}, counted = 0;
    auto bit = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (std::uint64_t seed = 1000; static_cast<double>(counted) < count; ++seed) {
        const std::vector<double> x = varenko::testArguments(block, seed);
        for (double v : x) {
            different[0] += bit(varenko::sine(v)) != bit(std::sin(v));
            different[1] += bit(varenko::cosine(v)) != bit(std::cos(v));
            different[2] += bit(varenko::tangent(v)) != bit(std::tan(v));
        }
        counted += x.size();
    }
    const char* names[3] = {"sin", "cos", "tan"};
    for (int f = 0; f < 3; ++f)
        std::printf("%s: %llu of %llu differ from glibc (%.3g)\n", names[f],
                    static_cast<unsigned long long>(different[f]), static_cast<unsigned long long>(counted),
                    static_cast<double>(different[f]) / static_cast<double>(counted));
    return 0;
}
