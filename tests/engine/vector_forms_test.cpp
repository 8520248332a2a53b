// Every vector form of the engine's sine and cosine against the core's
// scalar ones, bit for bit.

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "core/Trigonometria.h"
#include "engine/VectorForms.h"
#include "tests/engine/engine_fixture.h"
#include "tests/core/trig_arguments.h"

namespace varenko {
namespace {

// --- The vector forms ----------------------------------------------------------

// Every available form gives the scalar bits, for lengths that are no
// multiple of the lanes, from an address that is no multiple of them, with
// arguments of every kind in every lane (large ones and NaN beside moderate
// ones).
TEST(Trigonometry, EveryFormHasTheScalarBits) {
    std::vector<double> x = testArguments(100003, 7);
    const std::vector<double> hard = hardArguments();
    x.insert(x.end(), hard.begin(), hard.end());
    for (double v : {0.0, -0.0, inf, -inf, nan, 1.0, 1e300, 2.0, -1e22, 0.5, nan, 3.0}) x.push_back(v);
    for (VectorForm form :
         {VectorForm::Scalar, VectorForm::TwoLanes, VectorForm::FourLanes}) {
        if (!formAvailable(form)) {
            std::printf("form %d not available here\n", static_cast<int>(form));
            continue;
        }
        for (std::size_t start : {0u, 1u, 3u}) {
            const std::size_t n = x.size() - start;
            std::vector<double> s(n + 1, -7), c(n + 1, -7);
            sineCosineMany(form, x.data() + start, s.data() + 1, c.data() + 1, n);
            std::size_t different = 0;
            for (std::size_t i = 0; i < n; ++i) {
                double ss, cc;
                sineCosine(x[start + i], ss, cc);
                const bool equal = bit(ss) == bit(s[i + 1]) && bit(cc) == bit(c[i + 1]) &&
                                    bit(ss) == bit(sine(x[start + i])) && bit(cc) == bit(cosine(x[start + i]));
                if (!equal && ++different <= 5)
                    ADD_FAILURE() << "form " << static_cast<int>(form) << ", " << std::hexfloat << x[start + i]
                                  << ": " << s[i + 1] << " " << c[i + 1] << " against " << ss << " " << cc;
            }
            EXPECT_EQ(different, 0u);
            EXPECT_EQ(s[0], -7);  // nothing written before the start
            EXPECT_EQ(c[0], -7);
        }
    }
    // The form chosen is the widest available.
    const VectorForm chosen = chosenForm();
    EXPECT_TRUE(formAvailable(chosen));
    if (formAvailable(VectorForm::FourLanes)) {
        EXPECT_EQ(chosen, VectorForm::FourLanes);
    }
}

}  // namespace
}  // namespace varenko
