/*
 * Gives each fault kind a constant message that needs no allocation.
 */
#include "core/Fault.h"

namespace varenko {

const char* Fault::what() const noexcept {
    switch (kind_) {
    case FaultKind::DivisionByZero: return "division by zero";
    case FaultKind::OutOfRange: return "value beyond the double range";
    case FaultKind::OutOfMemory: return "not enough memory";
    case FaultKind::NotANumber: return "text is not a number";
    }
    // Reached only when kind_ holds none of the enumerators.
    return "fault";
}

}  // namespace varenko
