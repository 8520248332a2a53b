// Field texts: the character checks with their message table, and the
// reading and writing of numbers in window texts.
//
// Numbers are read and written without the C library's locale or rounding
// mode: std::from_chars reads, std::to_chars gives the exact decimal digits of
// a double, and every rounding below is done on those exact digits as text.
// So a text never depends on the user's locale (other than through the
// separator handed in) nor on the floating-point environment.

#include "texts/TestiCampi.h"

#include <array>
#include <cfenv>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <system_error>

namespace varenko {

namespace {

// One row per field, in the order of FieldKind: Frase (empty field), then Frase1
// (characters a number may not contain).
constexpr std::array<FieldMessages, 12> MessageTable{{
    {"Hai dimenticato di scrivere la parte reale dell'impedenza di carico Re(Zl)",
     "Errore di inserimento dati per la parte reale dell'impedenza di carico Re(Zl). Puoi "
     "scrivere soltanto numeri razionali con il punto come separatore decimale, anche in forma "
     "esponenziale. Ad es: 1.23 , 1E-5 , 5E3"},
    {"Hai dimenticato di scrivere la parte immaginaria dell'impedenza di carico Im(Zl)",
     "Errore di inserimento dati per la parte immaginaria dell'impedenza di carico Im(Zl). Puoi "
     "scrivere soltanto numeri razionali con il punto come separatore decimale, anche in forma "
     "esponenziale. Ad es: 1.23 , 1E-5 , 5E3"},
    {"Hai dimenticato di scrivere la parte reale dell'impedenza interna del generatore Re(Zs)",
     "Errore di inserimento dati per la parte reale dell'impedenza interna del generatore Re(Zs). "
     "Puoi scrivere soltanto numeri razionali con il punto come separatore decimale, anche in "
     "forma esponenziale. Ad es: 1.23 , 1E-5 , 5E3"},
    {"Hai dimenticato di scrivere la parte immaginaria dell'impedenza interna del generatore "
     "Im(Zs)",
     "Errore di inserimento dati per la parte immaginaria dell'impedenza interna del generatore "
     "Im(Zs). Puoi scrivere soltanto numeri razionali con il punto come separatore decimale, "
     "anche in forma esponenziale. Ad es: 1.23 , 1E-5 , 5E3"},
    {"Hai dimenticato di scrivere la tensione a vuoto del generatore Vs",
     "Errore di inserimento dati per la tensione a vuoto del generatore Vs. Puoi scrivere "
     "soltanto numeri razionali con il punto come separatore decimale, anche in forma "
     "esponenziale. Ad es: 1.23 , 1E-5 , 5E3"},
    {"Hai dimenticato di scrivere l/lambda (lunghezza linea/lunghezza d'onda)",
     "Errore di inserimento dati per l/lambda (lunghezza linea/lunghezza d'onda). Puoi scrivere "
     "soltanto numeri razionali con il punto come separatore decimale, anche in forma "
     "esponenziale. Ad es: 1.23 , 1E-5 , 5E3"},
    {"Hai dimenticato di scrivere l'impedenza caratteristica della linea in ohm",
     "Errore di inserimento dati per l'impedenza caratteristica della linea in ohm. Puoi "
     "scrivere soltanto numeri razionali con il punto come separatore decimale, anche in forma "
     "esponenziale. Ad es: 1.23 , 1E-5 , 5E3"},
    {"Hai dimenticato di scrivere x/lambda (punto generico sulla linea/lunghezza d'onda)",
     "Errore di inserimento dati per x/lambda (punto generico sulla linea/lunghezza d'onda). "
     "Puoi scrivere soltanto numeri razionali con il punto come separatore decimale, anche in "
     "forma esponenziale. Ad es: 1.23 , 1E-5 , 5E3"},
    {"Hai dimenticato di scrivere N (numero di punti di cui sarà costituito il grafico)",
     "Errore di inserimento dati per N (numero di punti di cui sarà costituito il grafico). "
     "Puoi scrivere soltanto numeri interi, anche in forma esponenziale ma con esponente "
     "positivo ad es: 1000, 10000, 1e3, 1E+3, 1e4, 1E+4"},
    // The calculator's fields, each named as its caption names it (l, kv, f).
    {"Hai dimenticato di scrivere la lunghezza fisica della linea l in metri",
     "Errore di inserimento dati per la lunghezza fisica della linea l in metri. Puoi scrivere "
     "soltanto numeri razionali con il punto come separatore decimale, anche in forma "
     "esponenziale. Ad es: 1.23 , 1E-5 , 5E3"},
    {"Hai dimenticato di scrivere il fattore di velocità della linea kv",
     "Errore di inserimento dati per il fattore di velocità della linea kv. Puoi scrivere "
     "soltanto numeri razionali con il punto come separatore decimale, anche in forma "
     "esponenziale. Ad es: 1.23 , 1E-5 , 5E3"},
    {"Hai dimenticato di scrivere la frequenza f in MHz",
     "Errore di inserimento dati per la frequenza f in MHz. Puoi scrivere soltanto numeri "
     "razionali con il punto come separatore decimale, anche in forma esponenziale. Ad es: "
     "1.23 , 1E-5 , 5E3"},
}};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The steps shared by both checks; `allowed` are the characters passed over
// besides the digits 0-9. Text is UTF-8: every byte of a multi-byte character
// is outside the ASCII set, so such a character is always collected.
void check(std::string_view Q, std::string_view Frase, std::string_view Frase1,
               std::int16_t& Bandierina, const ShowMessage& show,
               std::string_view allowed) {
    Bandierina = 0;
    if (Q.empty()) {
        show(Frase);
        Bandierina = 1;
        return;
    }
    Bandierina = 0;
    std::string gathered;
    for (const char c : Q) {
        if (isDigit(c) || allowed.find(c) != std::string_view::npos) continue;
        gathered += c;
    }
    if (gathered.empty()) return;
    show(Frase1);
    Bandierina = 1;
}

// ---------------------------------------------------------------------------
// Decimal digits of a number: 0.d1 d2 d3 ... x 10^exponent, d1 != '0', no
// trailing zeros. No digits at all is zero (exponent is then 0).
struct Decimal {
    bool negative = false;
    std::string digits;
    long long exponent = 0;
};

void dropTrailingZeros(Decimal& d) {
    const auto last = d.digits.find_last_not_of('0');
    d.digits.resize(last == std::string::npos ? 0 : last + 1);
    if (d.digits.empty()) d.exponent = 0;
}

// The exact decimal value of a finite double. A double has at most 767
// significant decimal digits, so 781 digits from to_chars are all exact, with
// zeros after the last one.
Decimal exactDigits(double v) {
    Decimal d;
    d.negative = std::signbit(v);
    if (v == 0.0) return d;
    std::array<char, 1024> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(v),
                                 std::chars_format::scientific, 780);
    // "d.ddd...e+XX" or "d.ddd...e-XXX"
    const std::string_view s(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
    const auto e = s.find('e');
    d.digits.reserve(e);
    d.digits += s[0];
    d.digits.append(s.substr(2, e - 2));
    int x = 0;
    std::from_chars(s.data() + e + 2, s.data() + s.size(), x);
    if (s[e + 1] == '-') x = -x;
    d.exponent = x + 1;
    dropTrailingZeros(d);
    return d;
}

// Keeps the first `kept` significant digits (none when kept <= 0),
// rounding an exact half away from zero: the dropped digits are exact, so the
// first of them being 5 or more means the dropped part is at least one half.
// A carry out of the leading digit gives "1" with the exponent one higher.
void roundTo(Decimal& d, long long kept) {
    if (d.digits.empty() || static_cast<long long>(d.digits.size()) <= kept) return;
    if (kept < 0) {  // the value is below half a unit of the kept place
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    const auto n = static_cast<std::size_t>(kept);
    const bool up = d.digits[n] >= '5';
    d.digits.resize(n);
    if (up) {
        std::size_t i = n;
        while (i > 0 && d.digits[i - 1] == '9') --i;
        if (i == 0) {
            d.digits.assign(1, '1');
            ++d.exponent;
        } else {
            ++d.digits[i - 1];
            d.digits.resize(i);
        }
    }
    dropTrailingZeros(d);
}

void writeExponent(std::string& s, long long e) {
    s += 'E';
    s += e < 0 ? '-' : '+';
    const long long a = e < 0 ? -e : e;
    if (a < 10) s += '0';
    s += std::to_string(a);
}

// The separator must not be confused with the other characters of a number.
void checkSeparator(std::string_view separator) {
    if (separator.empty() ||
        separator.find_first_of("0123456789E+-") != std::string_view::npos)
        throw std::invalid_argument("decimal separator: empty or made of number characters");
}

// ---------------------------------------------------------------------------
// Reading. Both readers reduce a text to integer digits, fraction digits and a
// decimal exponent, then convert here.

// A decimal exponent beyond this is saturated while it is read: it decides
// nothing more, and long runs of exponent digits cannot overflow.
constexpr long long LargestExponent = 1'000'000'000'000'000LL;

void addDigit(long long& exponent, char c) {
    if (exponent < LargestExponent) exponent = exponent * 10 + (c - '0');
}

struct Reading {
    double value = 0.0;
    bool beyond = false;         // beyond the double range
    long long exponent = 0;    // the value lies in [10^(exponent-1), 10^exponent)
};

// Digits the converter is given; with one more nonzero "sticky" digit in
// place of any that follow, rounding to a double is exactly that of the full
// text (a midpoint between two doubles has fewer than 770 significant digits).
constexpr std::size_t UsefulDigits = 800;

// Round-to-nearest for the life of the object, the caller's mode after it.
class RoundToNearestMode {
public:
    RoundToNearestMode() : mode_(std::fegetround()) {
        if (mode_ != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    }
    ~RoundToNearestMode() {
        if (mode_ != FE_TONEAREST) std::fesetround(mode_);
    }
    RoundToNearestMode(const RoundToNearestMode&) = delete;
    RoundToNearestMode& operator=(const RoundToNearestMode&) = delete;

private:
    int mode_;
};

Reading convert(bool negative, std::string_view integer, std::string_view fraction,
                 long long exponent10) {
    Reading l;
    const double zero = negative ? -0.0 : 0.0;
    l.value = zero;

    // value = 0.(integer fraction) x 10^(size(integer) + exponent10)
    long long E = static_cast<long long>(integer.size()) + exponent10;
    std::string digits = "0.";
    bool start = false, tail = false;
    auto take = [&](std::string_view part) {
        for (const char c : part) {
            if (!start) {
                if (c == '0') {
                    --E;
                    continue;
                }
                start = true;
            }
            if (digits.size() < UsefulDigits + 2) {
                digits += c;
            } else if (c != '0') {
                tail = true;
                return;
            }
        }
    };
    take(integer);
    if (!tail) take(fraction);
    if (!start) return l;  // no nonzero digit
    if (tail) digits += '1';
    l.exponent = E;

    // 10^309 > DBL_MAX; below 10^-330 lies less than half the smallest double.
    if (E > 310) {
        l.beyond = true;
        return l;
    }
    if (E < -330) return l;

    digits += 'e';
    digits += std::to_string(E);
    double v = 0.0;
    std::from_chars_result r{};
    {
        // The library's fast path multiplies in floating point, so it follows
        // the rounding mode; a text reads as its nearest double only in the
        // default mode.
        const RoundToNearestMode nearest;
        r = std::from_chars(digits.data(), digits.data() + digits.size(), v,
                            std::chars_format::general);
    }
    if (r.ec == std::errc::result_out_of_range) {
        if (E > 0) l.beyond = true;
        return l;  // underflow: zero
    }
    if (r.ec != std::errc{} || !std::isfinite(v)) {  // cannot happen for this text
        l.beyond = E > 0;
        return l;
    }
    l.value = negative ? -v : v;
    return l;
}

}  // namespace

const FieldMessages& messagesOf(FieldKind field) {
    return MessageTable.at(static_cast<std::size_t>(field));
}

void ControlloCasellaTesto(std::string_view Q, std::string_view Frase, std::string_view Frase1,
                           std::int16_t& Bandierina, const ShowMessage& show) {
    check(Q, Frase, Frase1, Bandierina, show, ".eE-+");
}

void ControlloCasellaTesto1(std::string_view Q, std::string_view Frase, std::string_view Frase1,
                            std::int16_t& Bandierina, const ShowMessage& show) {
    check(Q, Frase, Frase1, Bandierina, show, "eE+");
}

// The grammar, after dropping spaces, tabs and line feeds (a carriage return,
// like any other character, ends the number):
//   [+|-] digits-with-at-most-one-"." [(e|E) [+|-] digits]
// taken as the longest leading part; an exponent marker without digits is not
// part of it. Nothing else is a number here: no "0x", no "D" exponent, no
// "inf" or "nan" (they read as 0, having no leading digits). A value beyond the
// double range is Fault(OutOfRange); one below the smallest double reads as the
// nearest double, which may be 0. "-0" reads as -0.0; a text without digits as
// +0.0.
double LeggiNumero(std::string_view text) {
    std::string t;
    t.reserve(text.size());
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\n') t += c;
    const std::string_view s = t;

    std::size_t p = 0;
    bool negative = false;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) negative = s[p++] == '-';
    const std::size_t integerStart = p;
    while (p < s.size() && isDigit(s[p])) ++p;
    const std::string_view integer = s.substr(integerStart, p - integerStart);
    std::string_view fraction;
    if (p < s.size() && s[p] == '.') {
        const std::size_t start = ++p;
        while (p < s.size() && isDigit(s[p])) ++p;
        fraction = s.substr(start, p - start);
    }
    if (integer.empty() && fraction.empty()) return 0.0;

    long long exponent = 0;
    if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
        std::size_t q = p + 1;
        bool negativeExponent = false;
        if (q < s.size() && (s[q] == '+' || s[q] == '-')) negativeExponent = s[q++] == '-';
        while (q < s.size() && isDigit(s[q])) addDigit(exponent, s[q++]);
        if (negativeExponent) exponent = -exponent;
    }
    const Reading l = convert(negative, integer, fraction, exponent);
    if (l.beyond) throw Fault(FaultKind::OutOfRange);
    return l.value;
}

// Scientific patterns, 10 <= m < 100 with 2, 3 or 1 decimals: the exact value
// rounded to 4, 5 or 3 significant digits, an exact half away from zero
// (12.25 with "00.0E+00" gives 12.3E+00, 1.0625 with "00.00E+00" gives
// 10.63E-01). A carry that takes m to 100 is written renormalised, 10.0...
// with the exponent one higher (99.996 gives 10.00E+01), never with three
// integer digits. Zero, -0.0 included, is 00.00E+00 without a sign. The
// exponent has two digits, three when it needs them (1e-300 gives 10.00E-301).
//
// "0.000": the exact value rounded at the third decimal, an exact half away
// from zero (0.0625 gives 0.063); every integer digit is written, with no
// grouping (1e300 gives all 301 of them). A negative number has its "-" even
// when it rounds to zero (-0.0001 gives -0.000: the cursor is left of the
// axis); -0.0 is zero and has none.
//
// Non-finite values never reach a text: Fault(OutOfRange).
std::string TestoFormato(double value, std::string_view pattern, std::string_view separator) {
    long long decimals = 0;
    bool scientific = true;
    if (pattern == PointPattern) {
        decimals = 2;
    } else if (pattern == MaximaPattern) {
        decimals = 3;
    } else if (pattern == RatioPattern) {
        decimals = 1;
    } else if (pattern == CursorPattern) {
        decimals = 3;
        scientific = false;
    } else {
        throw std::invalid_argument("TestoFormato: unknown pattern");
    }
    checkSeparator(separator);
    if (!std::isfinite(value)) throw Fault(FaultKind::OutOfRange);

    Decimal d = exactDigits(value);
    std::string s;
    if (scientific) {
        roundTo(d, 2 + decimals);
        std::string m = d.digits;
        m.resize(static_cast<std::size_t>(2 + decimals), '0');
        const long long e = d.digits.empty() ? 0 : d.exponent - 2;
        if (d.negative && !d.digits.empty()) s += '-';
        s.append(m, 0, 2);
        s += separator;
        s.append(m, 2);
        writeExponent(s, e);
        return s;
    }

    // The digit at index i weighs 10^(exponent - 1 - i); keep down to 10^-3.
    roundTo(d, d.exponent + decimals);
    if (value < 0) s += '-';  // a negative number keeps its sign even when it rounds to 0.000
    const long long E = d.exponent;  // 0 for zero
    auto digit = [&](long long i) {
        return i >= 0 && i < static_cast<long long>(d.digits.size())
                   ? d.digits[static_cast<std::size_t>(i)]
                   : '0';
    };
    if (E <= 0) s += '0';
    for (long long i = 0; i < E; ++i) s += digit(i);
    s += separator;
    for (long long i = E; i < E + decimals; ++i) s += digit(i);
    return s;
}

std::string InputText(double value, std::string_view pattern) {
    // The separator takes no part in the digits or the rounding.
    return TestoFormato(value, pattern, ".");
}

// The exact value rounded to 15 significant digits, an exact half away from
// zero (1000000000000005 gives 1.00000000000001E+15). With X the decimal
// exponent of the rounded value (d.ddd x 10^X):
//   -5 <= X <= 14  fixed: "0" before the separator below 1, no trailing zeros,
//                  no trailing separator (0.00001, 0.075, 999999999999999);
//   otherwise      scientific: the mantissa d[.ddd] without trailing zeros,
//                  "E", the sign of X, at least two exponent digits
//                  (1E-06, 1.5E-07, 1E+15, -2.5E+300).
// Zero, -0.0 included, is "0". Non-finite values: Fault(OutOfRange).
std::string TestoNumero(double value, std::string_view separator) {
    checkSeparator(separator);
    if (!std::isfinite(value)) throw Fault(FaultKind::OutOfRange);
    Decimal d = exactDigits(value);
    roundTo(d, 15);
    if (d.digits.empty()) return "0";

    std::string s;
    if (d.negative) s += '-';
    const long long X = d.exponent - 1;
    const auto n = static_cast<long long>(d.digits.size());
    if (X >= -5 && X <= 14) {
        if (d.exponent <= 0) {
            s += '0';
            s += separator;
            s.append(static_cast<std::size_t>(-d.exponent), '0');
            s += d.digits;
        } else {
            const auto integer = static_cast<std::size_t>(d.exponent);
            s.append(d.digits, 0, integer);
            if (n > d.exponent) {
                s += separator;
                s.append(d.digits, integer);
            } else {
                s.append(integer - d.digits.size(), '0');
            }
        }
        return s;
    }
    s += d.digits[0];
    if (n > 1) {
        s += separator;
        s.append(d.digits, 1);
    }
    writeExponent(s, X);
    return s;
}

// The forms TestoNumero and TestoFormato write, and nothing else:
//   [-] digits [separator digits] [E (+|-) digit digit {digit}]
// with no spaces, no "+" before the number, no lowercase "e". Only the given
// separator counts: "0.25" is not a number when the separator is ",".
// A text above DBL_MAX but below 10^309 is the rounded image of a large double
// (TestoFormato(DBL_MAX, "00.00E+00") is 17.98E+307) and reads as +-DBL_MAX;
// a larger one was written by nobody: Fault(NotANumber). A text below the
// smallest double reads as the nearest double, which may be 0.
double LeggiEtichetta(std::string_view text, std::string_view separator) {
    checkSeparator(separator);
    const auto notANumber = [] { return Fault(FaultKind::NotANumber); };
    std::size_t p = 0;
    const bool negative = p < text.size() && text[p] == '-';
    if (negative) ++p;

    const std::size_t integerStart = p;
    while (p < text.size() && isDigit(text[p])) ++p;
    const std::string_view integer = text.substr(integerStart, p - integerStart);
    if (integer.empty()) throw notANumber();

    std::string_view fraction;
    if (text.substr(p).starts_with(separator)) {
        p += separator.size();
        const std::size_t start = p;
        while (p < text.size() && isDigit(text[p])) ++p;
        fraction = text.substr(start, p - start);
        if (fraction.empty()) throw notANumber();
    }

    long long exponent = 0;
    if (p < text.size() && text[p] == 'E') {
        ++p;
        if (p >= text.size() || (text[p] != '+' && text[p] != '-')) throw notANumber();
        const bool negativeExponent = text[p++] == '-';
        const std::size_t start = p;
        while (p < text.size() && isDigit(text[p])) addDigit(exponent, text[p++]);
        if (p - start < 2) throw notANumber();
        if (negativeExponent) exponent = -exponent;
    }
    if (p != text.size()) throw notANumber();

    const Reading l = convert(negative, integer, fraction, exponent);
    if (l.beyond) {
        if (l.exponent > 309) throw notANumber();
        return negative ? -DBL_MAX : DBL_MAX;
    }
    return l.value;
}

std::string_view FaultMessage(FaultKind kind) {
    switch (kind) {
    case FaultKind::DivisionByZero:
        return "Errore di calcolo: divisione per zero. Controlla i dati inseriti.";
    case FaultKind::OutOfRange:
        return "Errore di calcolo: un valore supera l'intervallo dei numeri rappresentabili. "
               "Controlla i dati inseriti.";
    case FaultKind::OutOfMemory:
        return "Memoria insufficiente per il grafico: scegli un valore di N più piccolo.";
    case FaultKind::NotANumber:
        return "Errore di lettura: un'etichetta non contiene un numero.";
    }
    return "Errore.";
}

}  // namespace varenko
