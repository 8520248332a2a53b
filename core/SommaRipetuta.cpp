// Repeated addition in a few steps per binade. Why it is exact, for s > 0:
//
// Let x lie in the binade [2^(e-1), 2^e), where doubles are the multiples of
// u = ulp = 2^(e-53) (2^-1074 for subnormals). While the exact sum x + s stays
// below 2^e, x + s rounds to a multiple of u, so the addition adds s rounded
// to a multiple of u: a d that is the same for every x of the binade, except
// where s is an odd multiple of u/2 (a tie), which rounds to the even
// multiple and so depends on x. After one such addition x is an even multiple
// of u, and from then on every addition adds the same even step too. So after
// two additions inside the binade the step d is known (the difference of the
// last two values, which is exact), and every further addition adds exactly d
// as long as its sum stays below 2^e, which holds while x + d + u <= 2^e,
// since |s - d| <= u/2. Those additions are made at once, in integers counted
// in u; the last few before 2^e, and the crossing into the next binade, one
// by one. Negative s is the mirror image: rounding to nearest is symmetric.

#include "core/SommaRipetuta.h"

#include <algorithm>
#include <cmath>

namespace varenko {

double repeatedSum(double x, double s, std::uint64_t k) {
    if (k == 0) return x;
    // x + 0 is x (and -0 + 0 is +0, which stays): one addition stands for all.
    if (s == 0) return x + s;
    if (s < 0) return -repeatedSum(-x, -s, k);

    while (k > 0) {
        if (!std::isfinite(x)) return x;  // an infinity stays one
        if (x == 0 || k < 3) {
            x = x + s;
            --k;
            continue;
        }
        int e;
        std::frexp(x, &e);  // 2^(e-1) <= x < 2^e
        const int eu = std::max(e - 53, -1074);
        const double x1 = x + s;
        const double x2 = x1 + s;
        k -= 2;
        if (!(x2 < std::ldexp(1.0, e))) {  // left the binade (or overflowed)
            x = x2;
            continue;
        }
        // x1 and x2 in units of u: integers below 2^53.
        const auto inUnits = [eu](double v) { return static_cast<std::uint64_t>(std::ldexp(v, -eu)); };
        const std::uint64_t end = std::uint64_t{1} << (e - eu);  // 2^e in units of u
        const std::uint64_t j2 = inUnits(x2);
        const std::uint64_t d = j2 - inUnits(x1);
        if (d == 0) return x2;  // s is below half a unit: x no longer moves
        const std::uint64_t jump = std::min(k, (end - j2 - 1) / d);
        x = std::ldexp(static_cast<double>(j2 + jump * d), eu);
        k -= jump;
    }
    return x;
}

}  // namespace varenko
