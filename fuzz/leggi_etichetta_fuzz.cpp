// Fuzz target: LeggiEtichetta, the reading of displayed numbers, both ways.
// Any bytes, with "." and with ",": the text is accepted exactly when it has
// the form the writers use, [-]digits[sep digits][E(+|-)digits of two or
// more], and then reads as the correctly rounded value (strtod on the same
// digits), as +-DBL_MAX when it lies between DBL_MAX and 10^309, and as
// Fault(NotANumber) otherwise. And the first eight bytes as a double, written
// by every writer: the text reads back as its correctly rounded value.

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/Verifica.h"
#include "texts/TestiCampi.h"

namespace {

using namespace varenko;
using varenko::fuzz::esatto;
using varenko::fuzz::verifica;

struct Forma {
    bool valida = false;
    std::string decimale;      // the number with "." and "e", for strtod
    long long grandezza = 0;   // the value lies in [10^(grandezza-1), 10^grandezza); 0 for zero
};

// The writers' form, checked by hand, and the decimal exponent of the value.
Forma forma(std::string_view t, std::string_view sep) {
    Forma f;
    fuzz::Parti p;
    if (!fuzz::scomponi(t, sep, p)) return f;
    const bool negativo = p.negativo;
    const std::string &intere = p.intere, &frazione = p.frazione, &esponente = p.esponente;
    f.valida = true;
    f.decimale = (negativo ? "-" : "") + intere + (frazione.empty() ? "" : "." + frazione) +
                 (esponente.empty() ? "" : "e" + esponente);
    // Magnitude: position of the first nonzero digit, plus the exponent
    // (saturated: beyond 10^18 it decides nothing).
    const std::string tutte = intere + frazione;
    const std::size_t nz = tutte.find_first_not_of('0');
    if (nz == std::string::npos) return f;
    long long e = 0;
    for (std::size_t k = 1; k < esponente.size(); ++k)
        if (e < 1'000'000'000'000'000'000LL / 10) e = e * 10 + (esponente[k] - '0');
    if (esponente[0] == '-') e = -e;
    f.grandezza = static_cast<long long>(intere.size()) - static_cast<long long>(nz) + e;
    return f;
}

bool stessiBit(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The value LeggiEtichetta must give for a text of the writers' form, or
// false when it must fault.
bool valoreAtteso(const Forma& f, double& atteso) {
    atteso = fuzz::strtodIn(f.decimale, FE_TONEAREST);
    if (!std::isinf(atteso)) return true;
    if (f.grandezza > 309) return false;  // 10^309 or more: written by nobody
    atteso = std::signbit(atteso) ? -DBL_MAX : DBL_MAX;
    return true;
}

void verificaTesto(std::string_view t, std::string_view sep) {
    const Forma f = forma(t, sep);
    double atteso = 0;
    const bool accettato = f.valida && valoreAtteso(f, atteso);
    double letto = 0;
    bool guasto = false;
    try {
        letto = LeggiEtichetta(t, sep);
    } catch (const Fault& g) {
        guasto = true;
        verifica(g.kind() == FaultKind::NotANumber, "LeggiEtichetta faults only with NotANumber");
    }
    verifica(guasto != accettato, "accepted exactly in the writers' form and range",
             std::string(t.substr(0, 80)) + " with '" + std::string(sep) + "'");
    if (accettato)
        verifica(stessiBit(letto, atteso), "the correctly rounded value",
                 std::string(t.substr(0, 80)) + " read " + esatto(letto) + ", expected " +
                     esatto(atteso));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view testo(reinterpret_cast<const char*>(data), size);
    fuzz::ingressoCorrente() = testo;
    for (const std::string_view sep : {std::string_view("."), std::string_view(",")})
        verificaTesto(testo, sep);

    fuzz::Lettore in(data, size);
    const double v = in.doppio();
    if (!std::isfinite(v)) return 0;
    for (const std::string_view sep : {std::string_view("."), std::string_view(",")}) {
        for (const std::string_view pattern : {FormatoPunto, FormatoMassimi, FormatoRapporto, FormatoCursore})
            verificaTesto(TestoFormato(v, pattern, sep), sep);
        verificaTesto(TestoNumero(v, sep), sep);
    }
    return 0;
}
