// Fuzz target: any double written for display, with "." and with ",", in each
// of the four patterns of TestoFormato and by TestoNumero, and for input in
// the scientific patterns by TestoIngresso. For a finite value
// every text has the form of its pattern and a bounded length, lies within
// half a unit of its last digit of the value (checked exactly, on decimal
// bounds), reads back through LeggiEtichetta and is written again as the same
// text (in the scientific patterns, where the double read back is not
// subnormal); it never says nan or inf. A value that is not finite is a
// Fault(OutOfRange) and never a text.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/Verifica.h"
#include "texts/TestiCampi.h"

namespace {

using namespace varenko;
using varenko::fuzz::esatto;
using varenko::fuzz::verifica;

using varenko::fuzz::Parti;
using varenko::fuzz::scomponi;

// |v| lies within half a unit of the digit of weight 10^ultima of the text:
// (T - 5 10^(ultima-1)) <= |v| <= (T + 5 10^(ultima-1)), exactly. T is the
// digit string `cifre` (no point) times 10^ultima.
bool entroMezzaUnita(double v, const std::string& cifre, long long ultima) {
    // T*10 -+ 5, as digit strings, at weight 10^(ultima-1).
    auto piuMeno = [&](bool piu) {
        std::string s = cifre + "0";
        if (piu) {
            s.back() = '5';
            return s;
        }
        // cifre*10 - 5: borrow from the digits of cifre.
        std::size_t i = s.size() - 1;
        s[i] = '5';
        --i;
        for (;;) {
            if (s[i] > '0') {
                --s[i];
                break;
            }
            s[i] = '9';
            if (i == 0) return std::string("-5");  // cifre is zero: the bound is below 0
            --i;
        }
        return s;
    };
    const std::string su = piuMeno(true) + "e" + std::to_string(ultima - 1);
    const std::string giu = piuMeno(false) + "e" + std::to_string(ultima - 1);
    const double a = std::fabs(v);
    return fuzz::almeno(a, giu) && fuzz::alPiu(a, su);
}

void nienteNanInf(const std::string& t) {
    for (const char c : t)
        verifica(!(c == 'n' || c == 'N' || c == 'i' || c == 'I' || c == 'f' || c == 'F'),
                 "a number text never says nan or inf", t);
}

struct Scientifico {
    std::string_view pattern;
    int decimali;
};
constexpr Scientifico scientifici[] = {
    {FormatoPunto, 2}, {FormatoMassimi, 3}, {FormatoRapporto, 1}};

void verificaScientifico(double v, const Scientifico& s, std::string_view sep) {
    const std::string t = TestoFormato(v, s.pattern, sep);
    nienteNanInf(t);
    Parti p;
    verifica(scomponi(t, sep, p), "a scientific text has the form of its pattern", t);
    verifica(p.intere.size() == 2 && p.frazione.size() == std::size_t(s.decimali) &&
                 p.esponente.size() >= 3 && p.esponente.size() <= 4,
             "two integer digits, the pattern's decimals, a signed exponent of two or three digits", t);
    verifica(t.size() <= 1 + 2 + sep.size() + std::size_t(s.decimali) + 5, "bounded length", t);
    const std::string m = p.intere + p.frazione;
    const bool zero = m.find_first_not_of('0') == std::string::npos;
    verifica(zero == (v == 0), "the mantissa is zero exactly for zero", t + " of " + esatto(v));
    if (zero) {
        verifica(t == "00" + std::string(sep) + std::string(std::size_t(s.decimali), '0') + "E+00",
                 "zero is written without a sign and with the exponent +00", t);
    } else {
        verifica(p.intere[0] != '0', "10 <= m < 100", t);
        verifica(p.negativo == (v < 0), "'-' exactly for a negative value", t);
        const long long e = std::stoll(p.esponente);
        verifica(entroMezzaUnita(v, m, e - s.decimali),
                 "the text lies within half a unit of its last digit of the value",
                 t + " of " + esatto(v));
    }
    // Read back and written again: the same text, where doubles are denser
    // than the text's digits. Below DBL_MIN they are not: the double nearest
    // 10.0E-322 is 9.98E-322 (202 times the smallest one), just under the
    // power of ten, where the pattern shows one more decimal place, so it is
    // written 99.8E-323. Each text is still correctly rounded (checked above).
    const double r = LeggiEtichetta(t, sep);
    if (std::fabs(r) >= DBL_MIN || r == 0)
        verifica(TestoFormato(r, s.pattern, sep) == t, "read back and written again: the same text",
                 t + " read " + esatto(r));
    // The same number for input: the text shown with "." for its separator,
    // which LeggiNumero reads as the number shown (below DBL_MAX: above it
    // the text shown is the image of DBL_MAX, an input text is beyond range).
    std::string perIngresso = t;
    perIngresso.replace(perIngresso.find(sep), sep.size(), ".");
    const std::string ingresso = TestoIngresso(v, s.pattern);
    verifica(ingresso == perIngresso, "the input text is the text shown with \".\" for its separator",
             ingresso + " beside " + t);
    if (std::fabs(r) < DBL_MAX)
        verifica(LeggiNumero(ingresso) == r, "the input text reads as the number shown",
                 ingresso + " read " + esatto(LeggiNumero(ingresso)));
}

void verificaCursore(double v, std::string_view sep) {
    const std::string t = TestoFormato(v, FormatoCursore, sep);
    nienteNanInf(t);
    Parti p;
    verifica(scomponi(t, sep, p) && p.esponente.empty() && p.frazione.size() == 3,
             "\"0.000\": digits, the separator, three decimals", t);
    verifica(p.intere.size() == 1 || p.intere[0] != '0', "no leading zeros", t);
    verifica(t.size() <= 1 + 309 + sep.size() + 3, "bounded length", t);
    verifica(p.negativo == (v < 0), "'-' exactly for a negative value, even one shown as 0.000", t);
    verifica(entroMezzaUnita(v, p.intere + p.frazione, -3),
             "the text lies within half a unit of its last digit of the value",
             t + " of " + esatto(v));
    const double r = LeggiEtichetta(t, sep);
    // A negative value that rounds to zero shows "-0.000" (left of the axis),
    // which reads back as -0, written without a sign: the one text that comes
    // back different, by design.
    const std::string meno0 = "-0" + std::string(sep) + "000";
    verifica(TestoFormato(r, FormatoCursore, sep) == (t == meno0 ? t.substr(1) : t),
             "read back and written again: the same text", t + " read " + esatto(r));
}

void verificaNumero(double v, std::string_view sep) {
    const std::string t = TestoNumero(v, sep);
    nienteNanInf(t);
    Parti p;
    verifica(scomponi(t, sep, p), "TestoNumero writes [-]digits[sep digits][E(+|-)digits]", t);
    verifica(t.size() <= 1 + 1 + sep.size() + 4 + 15 + 5, "bounded length", t);
    if (v == 0) {
        verifica(t == "0", "zero, -0 included, is 0", t);
        return;
    }
    verifica(p.negativo == (v < 0), "'-' exactly for a negative value", t);
    verifica(p.frazione.empty() || p.frazione.back() != '0', "no trailing zeros after the separator", t);
    // The significant digits and the weight of the first of them.
    std::string cifre = p.intere + p.frazione;
    long long primo = static_cast<long long>(p.intere.size()) - 1;  // weight of cifre[0]
    if (!p.esponente.empty()) {
        verifica(p.intere.size() == 1 && p.intere[0] != '0', "a scientific mantissa d[.ddd]", t);
        primo = std::stoll(p.esponente);
        verifica(primo < -5 || primo > 14, "the scientific form only outside 1E-05 ... 1E+15", t);
    } else {
        verifica(p.intere.size() == 1 || p.intere[0] != '0', "no leading zeros", t);
        const std::size_t nz = cifre.find_first_not_of('0');
        primo -= static_cast<long long>(nz);
        cifre.erase(0, nz);
        verifica(primo >= -5 && primo <= 14, "the fixed form for decimal exponents -5 to 14", t);
    }
    verifica(cifre.size() <= 15, "at most 15 significant digits", t);
    // Within half a unit of the 15th significant digit: the trailing zeros
    // that are not written are digits too.
    cifre.resize(15, '0');
    verifica(entroMezzaUnita(v, cifre, primo - 14),
             "the text lies within half a unit of its 15th significant digit of the value",
             t + " of " + esatto(v));
    const double r = LeggiEtichetta(t, sep);
    verifica(TestoNumero(r, sep) == t, "read back and written again: the same text",
             t + " read " + esatto(r));
}

void verificaNonFinito(double v, std::string_view sep) {
    auto guasto = [&](auto scrivi) {
        try {
            scrivi();
        } catch (const Fault& f) {
            return f.kind() == FaultKind::OutOfRange;
        }
        return false;
    };
    for (const auto& s : scientifici)
        verifica(guasto([&] { TestoFormato(v, s.pattern, sep); }), "no text for a non-finite value");
    verifica(guasto([&] { TestoFormato(v, FormatoCursore, sep); }), "no text for a non-finite value");
    verifica(guasto([&] { TestoNumero(v, sep); }), "no text for a non-finite value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    varenko::fuzz::ingressoCorrente() = {reinterpret_cast<const char*>(data), size};
    varenko::fuzz::Lettore in(data, size);
    // Each 8 bytes are one value, four at most; a short input is padded with zeros.
    int valori = 0;
    do {
        const double v = in.doppio();
        for (const std::string_view sep : {std::string_view("."), std::string_view(",")}) {
            if (!std::isfinite(v)) {
                verificaNonFinito(v, sep);
                continue;
            }
            for (const auto& s : scientifici) verificaScientifico(v, s, sep);
            verificaCursore(v, sep);
            verificaNumero(v, sep);
        }
    } while (in.restanti() >= 8 && ++valori < 4);
    return 0;
}
