// How many of the core's sin, cos and tan differ from glibc's, on many
// arguments the line can make (10^8 unless a count is given). Not a test of
// CTest, which counts on 10^6 (tests/core/trigonometria_test.cpp); run it by
// hand: build/tests/core/confronto_glibc [COUNT].

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/Trigonometria.h"
#include "tests/core/riferimento_mpfr.h"

int main(int argc, char** argv) {
    const double quanti = argc > 1 ? std::atof(argv[1]) : 1e8;
    const std::size_t blocco = 1000000;
    std::uint64_t diversi[3] = {}, contati = 0;
    auto bit = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (std::uint64_t seme = 1000; static_cast<double>(contati) < quanti; ++seme) {
        const std::vector<double> x = varenko::argomentiDiProva(blocco, seme);
        for (double v : x) {
            diversi[0] += bit(varenko::sine(v)) != bit(std::sin(v));
            diversi[1] += bit(varenko::cosine(v)) != bit(std::cos(v));
            diversi[2] += bit(varenko::tangent(v)) != bit(std::tan(v));
        }
        contati += x.size();
    }
    const char* nomi[3] = {"sin", "cos", "tan"};
    for (int f = 0; f < 3; ++f)
        std::printf("%s: %llu of %llu differ from glibc (%.3g)\n", nomi[f],
                    static_cast<unsigned long long>(diversi[f]), static_cast<unsigned long long>(contati),
                    static_cast<double>(diversi[f]) / static_cast<double>(contati));
    return 0;
}
