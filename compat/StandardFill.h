#pragma once
// The standard pieces the program and its tests use that a standard library
// may lack (emscripten 3.1.6's libc++ 13 lacks them all): included before every
// source of a build whose library lacks one (CMake: varenko_compat), each
// piece only where its feature-test macro is missing, so that a complete
// library is always the one used. They stand in std because the program
// names them there; a library that lacks them declares nothing there to clash.

#include <version>

#if !defined(__cpp_lib_jthread)
#include "compat/JThread.h"
#include "compat/StopToken.h"
namespace std {
using stop_token = varenko::compat::StopToken;
using stop_source = varenko::compat::StopSource;
using jthread = varenko::compat::JThread;
}  // namespace std
#endif

#if !defined(__cpp_lib_bit_cast)
#include <type_traits>
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if !defined(__cpp_lib_atomic_ref)
#include "compat/AtomicRef.h"
namespace std {
template <class T>
using atomic_ref = varenko::compat::AtomicRef<T>;
}  // namespace std
#endif

#if !defined(__cpp_lib_to_chars)
#include "compat/Charconv.h"
namespace std {
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
    return varenko::compat::toChars(first, last, value, format, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
    if (format != chars_format::general) return {first, errc::invalid_argument};
    return varenko::compat::fromChars(first, last, value);
}
}  // namespace std
#endif
