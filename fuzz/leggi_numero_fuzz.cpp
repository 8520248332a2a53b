// Fuzz target: any bytes typed into a field. Both field checks give the
// verdict of the character rule with exactly the right message or none, and
// LeggiNumero gives the correctly rounded value of the longest leading number
// of the grammar (checked against glibc's strtod on the same characters), a
// Fault(OutOfRange) beyond the double range, and no other fault, in any
// rounding mode.

#include <cfenv>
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

// The character rule: the text passes when every byte is a digit 0-9 or one
// of the others given.
bool soloAmmessi(std::string_view q, std::string_view altri) {
    for (const char c : q)
        if (!(c >= '0' && c <= '9') && altri.find(c) == std::string_view::npos) return false;
    return true;
}

template <typename Controllo>
void verificaControllo(Controllo controllo, std::string_view q, std::string_view altri) {
    const std::string_view Frase = "vuoto", Frase1 = "caratteri";
    std::string mostrati;
    int quanti = 0;
    std::int16_t Bandierina = 7;
    controllo(q, Frase, Frase1, Bandierina, [&](std::string_view t) {
        mostrati = std::string(t);
        ++quanti;
    });
    const bool passa = !q.empty() && soloAmmessi(q, altri);
    verifica(Bandierina == (passa ? 0 : 1), "the flag is the verdict of the character rule");
    verifica(quanti == (passa ? 0 : 1), "one message when the text fails, none when it passes");
    if (!passa)
        verifica(mostrati == (q.empty() ? Frase : Frase1), "Frase for an empty text, Frase1 otherwise",
                 mostrati);
}

// The longest leading number of the grammar, after dropping spaces, tabs and
// line feeds, as a text strtod reads; empty when it has no digits.
std::string numeroIniziale(std::string_view testo) {
    std::string t;
    for (const char c : testo)
        if (c != ' ' && c != '\t' && c != '\n') t += c;
    auto cifra = [&](std::size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
    std::size_t p = 0;
    std::string n;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) n += t[p++];
    bool cifre = false;
    while (cifra(p)) n += t[p++], cifre = true;
    if (p < t.size() && t[p] == '.') {
        n += t[p++];
        while (cifra(p)) n += t[p++], cifre = true;
    }
    if (!cifre) return {};
    if (p < t.size() && (t[p] == 'e' || t[p] == 'E')) {
        std::size_t q = p + 1;
        std::string e = "e";
        if (q < t.size() && (t[q] == '+' || t[q] == '-')) e += t[q++];
        if (cifra(q)) {
            while (cifra(q)) e += t[q++];
            n += e;
        }
    }
    return n;
}

bool stessiBit(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

constexpr int modi[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view testo(reinterpret_cast<const char*>(data), size);
    varenko::fuzz::ingressoCorrente() = testo;

    verificaControllo(ControlloCasellaTesto, testo, ".eE-+");
    verificaControllo(ControlloCasellaTesto1, testo, "eE+");

    // The reference, read in the default rounding mode: a value beyond the
    // double range is an infinity there, and only there.
    const std::string numero = numeroIniziale(testo);
    const double atteso = numero.empty() ? 0.0 : varenko::fuzz::strtodIn(numero, FE_TONEAREST);
    const bool oltre = std::isinf(atteso);

    // The caller's rounding mode must not change the reading.
    const int modo = modi[size % 4];
    const int prima = std::fegetround();
    std::fesetround(modo);
    bool guasto = false;
    double letto = 0;
    try {
        letto = LeggiNumero(testo);
    } catch (const Fault& f) {
        guasto = true;
        verifica(f.kind() == FaultKind::OutOfRange, "LeggiNumero faults only with OutOfRange");
    }
    const int dopo = std::fegetround();
    std::fesetround(prima);
    verifica(dopo == modo, "LeggiNumero leaves the caller's rounding mode as it was");

    verifica(guasto == oltre, "a fault exactly when the value is beyond the double range",
             "number '" + numero.substr(0, 80) + "'");
    if (!guasto)
        verifica(stessiBit(letto, atteso), "the correctly rounded value, sign of zero included",
                 "number '" + numero.substr(0, 80) + "' read " + esatto(letto) + ", strtod " +
                     esatto(atteso));
    return 0;
}
