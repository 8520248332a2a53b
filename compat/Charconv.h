#pragma once
// std::to_chars and std::from_chars for double, for a standard library that
// has them only for integers.
//
// toChars writes the exact decimal digits of the double (a big integer of
// it, m·2^e or m·5^-e, written out in base 10), rounded to the precision
// asked, ties to even on those exact digits: the digits std::to_chars gives
// in the scientific and fixed formats with a precision. fromChars reads the
// text std::from_chars takes in the general format (no leading spaces, no
// '+', no hexadecimal) with the C library's strtod, which rounds correctly,
// in the rounding mode in force, as the standard one does.

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace varenko::compat {

namespace detail {

// The decimal digits of m·2^e2 (e2 >= 0) or of m·5^-e2 (e2 < 0), most
// significant first.
inline std::string exactDigits(std::uint64_t m, int e2) {
    std::vector<std::uint32_t> n;  // base 10^9, least significant first
    while (m) {
        n.push_back(static_cast<std::uint32_t>(m % 1000000000u));
        m /= 1000000000u;
    }
    const auto times = [&](std::uint32_t f) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : n) {
            const std::uint64_t t = std::uint64_t{limb} * f + carry;
            limb = static_cast<std::uint32_t>(t % 1000000000u);
            carry = t / 1000000000u;
        }
        while (carry) {
            n.push_back(static_cast<std::uint32_t>(carry % 1000000000u));
            carry /= 1000000000u;
        }
    };
    for (int k = e2 >= 0 ? e2 : -e2; k > 0;) {
        const int step = e2 >= 0 ? (k < 29 ? k : 29) : (k < 13 ? k : 13);
        std::uint32_t f = 1;
        for (int i = 0; i < step; ++i) f *= e2 >= 0 ? 2u : 5u;
        times(f);
        k -= step;
    }
    std::string s = std::to_string(n.back());
    for (std::size_t i = n.size() - 1; i-- > 0;) {
        const std::string limb = std::to_string(n[i]);
        s.append(9 - limb.size(), '0');
        s += limb;
    }
    return s;
}

// Keeps the first `kept` digits of d (kept >= 0), rounded to nearest, ties to
// even, on the exact digits; true when the rounding carried into a new
// leading digit (d is then "1" followed by zeros, one digit longer).
inline bool roundDigits(std::string& d, std::size_t kept) {
    if (d.size() <= kept) {
        d.append(kept - d.size(), '0');
        return false;
    }
    const char next = d[kept];
    const bool rest = d.find_first_not_of('0', kept + 1) != std::string::npos;
    const bool odd = kept > 0 && (d[kept - 1] - '0') % 2 == 1;
    const bool up = next > '5' || (next == '5' && (rest || odd));
    d.resize(kept);
    if (!up) return false;
    for (std::size_t i = kept; i-- > 0;) {
        if (d[i] != '9') {
            ++d[i];
            return false;
        }
        d[i] = '0';
    }
    d.insert(d.begin(), '1');
    return true;
}

inline std::to_chars_result put(char* first, char* last, const std::string& s) {
    if (static_cast<std::size_t>(last - first) < s.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, s.data(), s.size());
    return {first + s.size(), std::errc{}};
}

}  // namespace detail

// The scientific and fixed formats with a precision (digits after the point).
inline std::to_chars_result toChars(char* first, char* last, double v, std::chars_format format, int precision) {
    if (format != std::chars_format::scientific && format != std::chars_format::fixed)
        return {last, std::errc::invalid_argument};
    if (precision < 0) precision = 6;
    const auto p = static_cast<std::size_t>(precision);
    std::string out = std::signbit(v) ? "-" : "";
    if (std::isnan(v)) return detail::put(first, last, out + "nan");
    if (std::isinf(v)) return detail::put(first, last, out + "inf");
    v = std::fabs(v);

    std::string digits = "0";
    int point = 1;  // digits before the decimal point of 0.ddd... × 10^point, read as d.dd × 10^(point-1)
    if (v != 0.0) {
        int e = 0;
        const double f = std::frexp(v, &e);  // v = f·2^e, 0.5 <= f < 1
        auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
        int e2 = e - 53;
        while (m % 2 == 0) {
            m /= 2;
            ++e2;
        }
        digits = detail::exactDigits(m, e2);
        // m·5^-e2 is v·10^-e2.
        point = static_cast<int>(digits.size()) + (e2 < 0 ? e2 : 0);
    }

    if (format == std::chars_format::scientific) {
        int exponent = v == 0.0 ? 0 : point - 1;
        if (detail::roundDigits(digits, p + 1)) {
            digits.pop_back();
            ++exponent;
        }
        out += digits[0];
        if (p > 0) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        out += exponent < 0 ? "e-" : "e+";
        const std::string x = std::to_string(exponent < 0 ? -exponent : exponent);
        if (x.size() < 2) out += '0';
        out += x;
        return detail::put(first, last, out);
    }
    // Fixed: the digits from the units on, with zeros in front where v < 1.
    if (v != 0.0 && point < 1) {
        digits.insert(0, static_cast<std::size_t>(1 - point), '0');
        point = 1;
    }
    const auto whole = static_cast<std::size_t>(point);
    if (digits.size() < whole) digits.append(whole - digits.size(), '0');
    if (detail::roundDigits(digits, whole + p)) ++point;
    const auto units = static_cast<std::size_t>(point);
    out.append(digits, 0, units);
    if (p > 0) {
        out += '.';
        out.append(digits, units, std::string::npos);
    }
    return detail::put(first, last, out);
}

// The general format: [-]digits[.digits][(e|E)[+|-]digits], or inf, infinity
// or nan (any case). A value beyond the double range, or one that reads as
// zero from nonzero digits, gives result_out_of_range and leaves value as it was.
inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    const auto word = [&](const char* w) {
        const std::size_t n = std::strlen(w);
        if (static_cast<std::size_t>(last - p) < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if ((p[i] | 0x20) != w[i]) return false;
        return true;
    };
    if (word("inf")) {
        p += word("infinity") ? 8 : 3;
        value = negative ? -HUGE_VAL : HUGE_VAL;
        return {p, std::errc{}};
    }
    if (word("nan")) {
        p += 3;
        value = negative ? -std::nan("") : std::nan("");
        return {p, std::errc{}};
    }
    std::string text = negative ? "-" : "";
    bool anyDigit = false, nonzero = false;
    const auto digitsRun = [&] {
        while (p != last && *p >= '0' && *p <= '9') {
            anyDigit = true;
            nonzero = nonzero || *p != '0';
            text += *p++;
        }
    };
    digitsRun();
    if (p != last && *p == '.') {
        ++p;
        // The C library's own decimal point, whatever the locale.
        text += std::localeconv()->decimal_point;
        digitsRun();
    }
    if (!anyDigit) return {first, std::errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && *q >= '0' && *q <= '9') {
            text += 'e';
            text.append(p + 1, q);
            p = q;
            while (p != last && *p >= '0' && *p <= '9') text += *p++;
        }
    }
    const int saved = errno;
    const double v = std::strtod(text.c_str(), nullptr);
    errno = saved;
    if (std::isinf(v) || (v == 0.0 && nonzero)) return {p, std::errc::result_out_of_range};
    value = v;
    return {p, std::errc{}};
}

}  // namespace varenko::compat
