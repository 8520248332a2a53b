#pragma once
// The one fault mechanism of the program. A computation that meets a zero
// divisor, a value beyond the double range, arrays it cannot have, or a
// label text that is not a number throws a Fault naming the kind; the command
// that ran it catches it in one place, shows one message and stops there.
// Nothing in the program uses NaN or an infinity as a signal.

#include <cmath>
#include <exception>

namespace varenko {

enum class FaultKind {
    DivisionByZero,  // a divisor of exactly zero (also c^2 + d^2 underflowing to zero)
    OutOfRange,      // a result that is not a finite double
    OutOfMemory,     // arrays larger than the machine can give, or N + 1 beyond 32 bits
    NotANumber,      // a displayed text that cannot be read back as a number
};

class Fault : public std::exception {
public:
    explicit Fault(FaultKind kind) noexcept : kind_(kind) {}
    FaultKind kind() const noexcept { return kind_; }
    const char* what() const noexcept override;

private:
    FaultKind kind_;
};

// A stop the user asked for (Escape, a close) before a step ended. Not a
// fault: the command that meets it shows no message and keeps what it had.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// v itself, or a Fault(OutOfRange) when v is an infinity or NaN. Inline: the
// sampling loop pays a compare per operation, not a call.
inline double finite(double v) {
    if (std::isfinite(v)) [[likely]]
        return v;
    throw Fault(FaultKind::OutOfRange);
}

// num / den, or a Fault(DivisionByZero) when den == 0 and a Fault(OutOfRange)
// when the quotient is not finite.
inline double quotient(double num, double den) {
    if (den == 0.0) [[unlikely]]
        throw Fault(FaultKind::DivisionByZero);
    return finite(num / den);
}

}  // namespace varenko
