#include "core/Fault.h"

#include <cmath>

namespace varenko {

const char* Fault::what() const noexcept {
    switch (kind_) {
    case FaultKind::DivisionByZero: return "division by zero";
    case FaultKind::OutOfRange: return "value beyond the double range";
    case FaultKind::OutOfMemory: return "not enough memory";
    case FaultKind::NotANumber: return "text is not a number";
    }
    return "fault";
}

double finite(double v) {
    if (!std::isfinite(v)) throw Fault(FaultKind::OutOfRange);
    return v;
}

double quotient(double num, double den) {
    if (den == 0.0) throw Fault(FaultKind::DivisionByZero);
    return finite(num / den);
}

}  // namespace varenko
