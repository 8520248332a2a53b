// Field texts: the message table, the two character checks, LeggiNumero,
// TestoFormato, TestoNumero, LeggiEtichetta and the fault messages, as tables
// of named cases. Each row says what it expects: a value, a text, or a fault
// of a named kind. Exact binary values quoted in comments are those of the
// double nearest to the literal.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "design_messages.h"
#include "texts/TestiCampi.h"

namespace varenko {
namespace {

// The smallest positive double, about 4.94e-324. It serves both as an input to the formatters and
// as the expected result of the readers. Half of it is the boundary below which a text reads as 0.
constexpr double Denorm = std::numeric_limits<double>::denorm_min();
constexpr double Inf = std::numeric_limits<double>::infinity();
// Used only as an input. A NaN never equals itself, so no row could expect one as a value: the
// rows that pass it expect a Fault instead.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The parentheses matter: they pick the constructor that makes n copies of c, while braces would
// select the initializer-list one. The tables use it to build texts of 100000 characters, so that
// length itself is put to the test.
std::string Ripeti(char c, std::size_t n) { return std::string(n, c); }

// ---------------------------------------------------------------------------
// Message table: each field's two messages are those of the one oracle of
// the tests (tests/design_messages.h), written out there.

struct RigaMessaggi {
    // Becomes the last part of the gtest case name, so it must be unique within its table and hold
    // only letters, digits and underscores.
    const char* name;
    Campo campo;
    // A reference, not a copy: the oracle entry named in the row must live as long as the test
    // parameters do. It also makes the struct non-assignable, though it can still be
    // copy-constructed.
    const ui::design::FieldMessages& atteso;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of the row type.
// Without it a failing case would dump the bytes of the struct instead of a readable name.
void PrintTo(const RigaMessaggi& r, std::ostream* os) { *os << r.name; }

// Holds no state; its name ties the TEST_P body to the rows instantiated below. The plain TEST
// cases use a suite name without the final "Test", because gtest wants all tests of one suite to
// share the same fixture class.
class TabellaMessaggiTest : public ::testing::TestWithParam<RigaMessaggi> {};

// Pairs Frase with the oracle's empty message and Frase1 with its wrong message. ControlloTest
// relies on the same roles: Frase for a field left empty, Frase1 for one with a character that is
// not permitted.
TEST_P(TabellaMessaggiTest, FraseEFrase1NominanoIlCampo) {
    const RigaMessaggi& r = GetParam();
    const MessaggiCampo& m = MessaggiDi(r.campo);
    EXPECT_EQ(m.Frase, r.atteso.empty);
    EXPECT_EQ(m.Frase1, r.atteso.wrong);
}

namespace d = ui::design;

// The rows are listed by hand and nothing walks the enum, so a new Campo value is tested only once
// it gets a row here and an entry in the oracle.
INSTANTIATE_TEST_SUITE_P(
    Campi, TabellaMessaggiTest,
    ::testing::Values(RigaMessaggi{"ReZl", Campo::ReZl, d::ReZl},
                      RigaMessaggi{"ImZl", Campo::ImZl, d::ImZl},
                      RigaMessaggi{"ReZs", Campo::ReZs, d::ReZs},
                      RigaMessaggi{"ImZs", Campo::ImZs, d::ImZs},
                      RigaMessaggi{"Vs", Campo::Vs, d::Vs},
                      RigaMessaggi{"l", Campo::l, d::l},
                      RigaMessaggi{"Zo", Campo::Zo, d::Zo},
                      RigaMessaggi{"x", Campo::x, d::x},
                      RigaMessaggi{"N", Campo::N, d::N},
                      RigaMessaggi{"lMetri", Campo::lMetri, d::lMetri},
                      RigaMessaggi{"kv", Campo::kv, d::kv},
                      RigaMessaggi{"f", Campo::f, d::f}),
    [](const auto& info) { return std::string(info.param.name); });

// Spells the whole sentence out instead of going through the oracle, so a wrong encoding shared by
// table and oracle would still show. A hex escape swallows every hex digit after it; here the
// space after A0 ends it.
TEST(TabellaMessaggi, IlMessaggioDiNEUtf8ConLaAAccentata) {
    // "sarà": a, then U+00E0 as the two bytes C3 A0; apostrophes are ASCII.
    EXPECT_EQ(MessaggiDi(Campo::N).Frase,
              "Hai dimenticato di scrivere N (numero di punti di cui sar\xC3\xA0 costituito il "
              "grafico)");
    // The search text has a straight apostrophe, a single byte. A typographic one in the message
    // would be three bytes in UTF-8, and find would return npos.
    EXPECT_NE(MessaggiDi(Campo::ReZl).Frase.find("dell'impedenza"), std::string_view::npos);
}

// ---------------------------------------------------------------------------
// The checks.

enum class Mostrato { Nulla, Frase, Frase1 };
// Selects both the function under test and the field whose messages it is given: ReZl for Casella,
// N for Casella1.
enum class Verifica { Casella, Casella1 };

struct RigaControllo {
    const char* name;
    Verifica verifica;
    // An owning string with its own length, so that a row can hold a NUL byte. That row passes the
    // length 2 explicitly, because construction from a plain literal would stop at the NUL and
    // leave "5", which is a permitted text.
    std::string Q;
    Mostrato atteso;
};

void PrintTo(const RigaControllo& r, std::ostream* os) { *os << r.name; }

class ControlloTest : public ::testing::TestWithParam<RigaControllo> {};

// Runs one check on one text and records every message along with the flag's value at that moment.
// This pins the order of events: the flag is cleared, the message is shown, and only then is the
// flag raised.
TEST_P(ControlloTest, MostraIlMessaggioGiustoPoiAlzaLaBandierina) {
    const RigaControllo& r = GetParam();
    // The field matters only through its two messages. They must differ from each other, or the
    // test could not tell Frase from Frase1.
    const MessaggiCampo& m =
        MessaggiDi(r.verifica == Verifica::Casella ? Campo::ReZl : Campo::N);
    // Starting from 1 instead of 0 gives the passing rows their force: they expect 0 at the end,
    // so a check that merely left the flag alone on a good text would fail.
    std::int16_t Bandierina = 1;  // left by an earlier failed check
    std::vector<std::string> mostrati;
    std::vector<std::int16_t> bandierinaMentreMostra;
    // Captures by reference, so it reads the flag as it stands while the check is still running.
    // The text is copied into a string, because the view need not stay valid after the call
    // returns.
    const MostraMessaggio mostra = [&](std::string_view testo) {
        mostrati.emplace_back(testo);
        bandierinaMentreMostra.push_back(Bandierina);
    };
    if (r.verifica == Verifica::Casella)
        ControlloCasellaTesto(r.Q, m.Frase, m.Frase1, Bandierina, mostra);
    else
        ControlloCasellaTesto1(r.Q, m.Frase, m.Frase1, Bandierina, mostra);

    switch (r.atteso) {
    case Mostrato::Nulla:
        // A permitted text must be silent as well as clear the flag; either half alone would not
        // be enough.
        EXPECT_TRUE(mostrati.empty());
        EXPECT_EQ(Bandierina, 0);
        break;
    case Mostrato::Frase:
    case Mostrato::Frase1:
        // Exactly one message is expected, not one for each bad character. The ASSERT also stops
        // the test here when nothing was shown, since the lines below index element 0 of both
        // vectors.
        ASSERT_EQ(mostrati.size(), 1u);
        EXPECT_EQ(mostrati[0], r.atteso == Mostrato::Frase ? m.Frase : m.Frase1);
        // The flag becomes 1 only once the box is closed.
        EXPECT_EQ(bandierinaMentreMostra[0], 0);
        // Together with the 0 recorded during the message, this shows the flag going from 1 to 0
        // to 1 in a failing check.
        EXPECT_EQ(Bandierina, 1);
        break;
    }
}

// Passing the check does not make a text a number: "--5" shows no message here, and LeggiNumero
// reads it as 0. Only the empty text gets Frase; a lone space is not empty and gets Frase1. The
// check for N also refuses the point and the minus, so "1.5" and "1e-3" fail there although both
// are readable numbers. A character of several bytes, such as an Arabic digit, is refused because
// none of its bytes is a permitted ASCII character.
INSTANTIATE_TEST_SUITE_P(
    Testi, ControlloTest,
    ::testing::Values(
        // ControlloCasellaTesto looks at characters, not at the shape of the number.
        RigaControllo{"Dots123", Verifica::Casella, "1.2.3", Mostrato::Nulla},
        RigaControllo{"DoubleMinus", Verifica::Casella, "--5", Mostrato::Nulla},
        RigaControllo{"LoneE", Verifica::Casella, "e", Mostrato::Nulla},
        RigaControllo{"LonePlus", Verifica::Casella, "+", Mostrato::Nulla},
        RigaControllo{"LoneMinus", Verifica::Casella, "-", Mostrato::Nulla},
        RigaControllo{"LonePoint", Verifica::Casella, ".", Mostrato::Nulla},
        RigaControllo{"EveryPermitted", Verifica::Casella, "0123456789.eE-+", Mostrato::Nulla},
        RigaControllo{"Exponent", Verifica::Casella, "1E-5", Mostrato::Nulla},
        RigaControllo{"Empty", Verifica::Casella, "", Mostrato::Frase},
        RigaControllo{"LeadingSpace", Verifica::Casella, " 5", Mostrato::Frase1},
        RigaControllo{"Comma", Verifica::Casella, "1,5", Mostrato::Frase1},
        RigaControllo{"Unit", Verifica::Casella, "5V", Mostrato::Frase1},
        RigaControllo{"LoneSpace", Verifica::Casella, " ", Mostrato::Frase1},
        RigaControllo{"Tab", Verifica::Casella, "5\t", Mostrato::Frase1},
        RigaControllo{"Hex", Verifica::Casella, "0x10", Mostrato::Frase1},
        RigaControllo{"DExponent", Verifica::Casella, "1D5", Mostrato::Frase1},
        RigaControllo{"NulByte", Verifica::Casella, std::string("5\0", 2), Mostrato::Frase1},
        // U+0663 ARABIC-INDIC DIGIT THREE: only the code points of 0-9 are digits.
        RigaControllo{"ArabicIndicThree", Verifica::Casella, "\xD9\xA3", Mostrato::Frase1},
        // U+FF13 FULLWIDTH DIGIT THREE.
        RigaControllo{"FullwidthThree", Verifica::Casella, "1\xEF\xBC\x93", Mostrato::Frase1},
        // ControlloCasellaTesto1: digits, e, E and + only.
        RigaControllo{"N_Exponent", Verifica::Casella1, "1e3", Mostrato::Nulla},
        RigaControllo{"N_SignedExponent", Verifica::Casella1, "1E+3", Mostrato::Nulla},
        RigaControllo{"N_Integer", Verifica::Casella1, "10000", Mostrato::Nulla},
        RigaControllo{"N_LonePlus", Verifica::Casella1, "+", Mostrato::Nulla},
        RigaControllo{"N_Decimal", Verifica::Casella1, "1.5", Mostrato::Frase1},
        RigaControllo{"N_Negative", Verifica::Casella1, "-3", Mostrato::Frase1},
        RigaControllo{"N_NegativeExponent", Verifica::Casella1, "1e-3", Mostrato::Frase1},
        RigaControllo{"N_Space", Verifica::Casella1, "1 000", Mostrato::Frase1},
        RigaControllo{"N_ArabicIndicThree", Verifica::Casella1, "\xD9\xA3", Mostrato::Frase1},
        RigaControllo{"N_Empty", Verifica::Casella1, "", Mostrato::Frase}),
    [](const auto& info) { return std::string(info.param.name); });

// The flag starts at 0 here, the opposite of ControlloTest, so the final 1 can only come from this
// call. The expected sentence is written out in full, which ties the message table and the check
// together in one step.
TEST(ControlloCasellaTesto1, EmptyText9ShowsTheNMessage) {
    std::int16_t flag = 0;
    std::string mostrato;
    const MessaggiCampo& m = MessaggiDi(Campo::N);
    // The callback makes its own copy, because the comparison happens after the check has
    // returned.
    ControlloCasellaTesto1("", m.Frase, m.Frase1, flag,
                           [&](std::string_view t) { mostrato = std::string(t); });
    EXPECT_EQ(mostrato,
              "Hai dimenticato di scrivere N (numero di punti di cui sar\xC3\xA0 costituito il "
              "grafico)");
    EXPECT_EQ(flag, 1);
}

// ---------------------------------------------------------------------------
// A value, a text, or a fault of a named kind.

template <class T>
using Esito = std::variant<T, FaultKind>;

// Runs f and turns a thrown Fault into an ordinary value, so that a row can expect either outcome
// in one field. The result type follows f: a lambda returning double gives Esito<double>. Other
// exceptions, such as std::invalid_argument, are not caught and make gtest fail the case.
template <class F>
auto Prova(F f) -> Esito<decltype(f())> {
    try {
        return f();
    } catch (const Fault& e) {
        return e.kind();
    }
}

// ExpectEsito compares fault kinds through these names, so each kind needs its own distinct text.
// Kinds without a case here would all become "?" and compare equal.
const char* Nome(FaultKind k) {
    switch (k) {
    case FaultKind::DivisionByZero: return "DivisionByZero";
    case FaultKind::OutOfRange: return "OutOfRange";
    case FaultKind::OutOfMemory: return "OutOfMemory";
    case FaultKind::NotANumber: return "NotANumber";
    }
    return "?";
}

// Checks first that both sides hold the same alternative and then compares the contents. T is
// deduced from both arguments, so a row's expected type must match what the tested function
// returns.
template <class T>
void ExpectEsito(const Esito<T>& ottenuto, const Esito<T>& atteso) {
    if (std::holds_alternative<FaultKind>(atteso)) {
        // An ASSERT, because std::get on the wrong alternative would throw
        // std::bad_variant_access. It returns from this helper only, not from the calling test,
        // and it needs a function that returns void.
        ASSERT_TRUE(std::holds_alternative<FaultKind>(ottenuto))
            << "expected Fault(" << Nome(std::get<FaultKind>(atteso)) << ")";
        EXPECT_STREQ(Nome(std::get<FaultKind>(ottenuto)), Nome(std::get<FaultKind>(atteso)));
    } else {
        // The fault name in the message is evaluated only when the assertion fails, and then the
        // variant does hold a FaultKind.
        ASSERT_TRUE(std::holds_alternative<T>(ottenuto))
            << "unexpected Fault(" << Nome(std::get<FaultKind>(ottenuto)) << ")";
        // For doubles this is exact equality with no tolerance, so a reader that is off by one
        // unit in the last place fails. Since -0.0 equals 0.0, the sign of a zero read is not told
        // apart; in formatted texts the sign is a character and is compared.
        EXPECT_EQ(std::get<T>(ottenuto), std::get<T>(atteso));
    }
}

// ---------------------------------------------------------------------------
// LeggiNumero.

struct RigaLettura {
    const char* name;
    std::string testo;
    // A row writes either a double or a FaultKind, and the variant takes the matching alternative.
    // Overflow is expected as a fault, while underflow is expected as the plain value 0.
    Esito<double> atteso;
};

void PrintTo(const RigaLettura& r, std::ostream* os) { *os << r.name; }

class LeggiNumeroTest : public ::testing::TestWithParam<RigaLettura> {};

// The reader takes the longest start of the text that forms a number and ignores the rest, so junk
// is not a fault: it ends the number, or gives 0 when no number came before it.
TEST_P(LeggiNumeroTest, LeggeIlNumeroInizialePiuLungo) {
    const RigaLettura& r = GetParam();
    ExpectEsito(Prova([&] { return LeggiNumero(r.testo); }), r.atteso);
}

// 1 + 2^-53, the exact midpoint between 1 and the next double.
const std::string MetaDopoUno = "1.00000000000000011102230246251565404236316680908203125";

// An exponent marker counts only with digits after it: "1e-x5" is 1. "50,0E-02" stops at the comma
// and gives 50, never reaching its exponent. With blanks dropped, " 1 2 . 5 e 1 " is 12.5e1 = 125,
// but a carriage return ends the number. The long rows require mantissa and exponent to be weighed
// together: a 1 with 99999 zeros overflows alone, yet with e-99999 it is exactly 1. They also
// require an exponent of 100000 nines to be handled without wrapping round, and zero to stay zero
// whatever its exponent.
INSTANTIATE_TEST_SUITE_P(
    Testi, LeggiNumeroTest,
    ::testing::Values(
        RigaLettura{"Exponent1E8", "1E8", 1e8},
        RigaLettura{"Decimal", "0.25", 0.25},
        RigaLettura{"NoIntegerDigits", ".5", 0.5},
        RigaLettura{"NegativeNoIntegerDigits", "-.5", -0.5},
        RigaLettura{"PlusSign", "+5", 5.0},
        RigaLettura{"SecondPointEnds", "1.2.3", 1.2},
        RigaLettura{"TrailingMinusEnds", "5-", 5.0},
        RigaLettura{"DoubleMinusIsZero", "--5", 0.0},
        RigaLettura{"ExponentWithoutMantissa", "e5", 0.0},
        RigaLettura{"MarkerWithoutDigits", "1e", 1.0},
        RigaLettura{"MarkerAndSignWithoutDigits", "1E+", 1.0},
        RigaLettura{"MarkerAndMinusWithoutDigits", "1e-", 1.0},
        RigaLettura{"MarkerThenJunk", "1e-x5", 1.0},
        RigaLettura{"Thousands", "12e3", 12000.0},
        RigaLettura{"NegativeExponent", "1E-5", 1e-5},
        RigaLettura{"Empty", "", 0.0},
        RigaLettura{"CommaEnds", "0,5", 0.0},
        RigaLettura{"PointBeforeExponent", "1.e2", 100.0},
        RigaLettura{"LonePoint", ".", 0.0},
        RigaLettura{"LoneSign", "-", 0.0},
        RigaLettura{"ScientificFormatTextWithComma", "50,0E-02", 50.0},
        RigaLettura{"ScientificFormatTextWithPoint", "50.0E-02", 0.5},
        // White space is ignored wherever it stands.
        RigaLettura{"SpacesEverywhere", " 1 2 . 5 e 1 ", 125.0},
        RigaLettura{"TabAndLineFeed", "\t-\n2\t", -2.0},
        RigaLettura{"CarriageReturnEndsTheNumber", "1\r5", 1.0},
        RigaLettura{"SpaceInsideExponent", "1e\n-\t3", 1e-3},
        RigaLettura{"OnlySpaces", " \t\n", 0.0},
        // Nothing but the grammar: no hex, no D exponent, no inf or nan words.
        RigaLettura{"HexPrefix", "0x10", 0.0},
        RigaLettura{"DExponent", "1D5", 1.0},
        RigaLettura{"LowerDExponent", "1d5", 1.0},
        RigaLettura{"InfWord", "inf", 0.0},
        RigaLettura{"InfinityWord", "-infinity", 0.0},
        RigaLettura{"NanWord", "nan", 0.0},
        RigaLettura{"OtherScriptDigit", "\xD9\xA3", 0.0},
        // The double range: DBL_MAX = 1.7976931348623157e308; texts round to it
        // up to the midpoint 2^1024 - 2^970 = 1.797693134862315807937...e308.
        RigaLettura{"Beyond1E999", "1E999", FaultKind::OutOfRange},
        RigaLettura{"BeyondNegative", "-1E999", FaultKind::OutOfRange},
        RigaLettura{"DblMax", "1.7976931348623157e308", DBL_MAX},
        RigaLettura{"BelowOverflowMidpoint", "1.7976931348623158e308", DBL_MAX},
        RigaLettura{"AboveOverflowMidpoint", "1.7976931348623159e308", FaultKind::OutOfRange},
        RigaLettura{"DblMin", "2.2250738585072014e-308", DBL_MIN},
        RigaLettura{"SmallestDenormal", "4.9406564584124654e-324", Denorm},
        // Half the smallest double is 2.47e-324: above it rounds up, below to 0.
        RigaLettura{"AboveHalfSmallest", "3e-324", Denorm},
        RigaLettura{"BelowHalfSmallest", "2e-324", 0.0},
        RigaLettura{"FarBelowSmallest", "1e-400", 0.0},
        // Very long texts.
        RigaLettura{"HugeExponent", "1e99999999999", FaultKind::OutOfRange},
        RigaLettura{"HugeNegativeExponent", "1e-99999999999", 0.0},
        RigaLettura{"ZeroWithHugeExponent", "0e99999999999", 0.0},
        RigaLettura{"ManyExponentNines", "1e" + Ripeti('9', 100000), FaultKind::OutOfRange},
        RigaLettura{"ManyNegativeExponentNines", "1e-" + Ripeti('9', 100000), 0.0},
        RigaLettura{"ManyExponentLeadingZeros", "1e" + Ripeti('0', 100000) + "5", 1e5},
        RigaLettura{"HundredThousandDigits", "1" + Ripeti('0', 99999), FaultKind::OutOfRange},
        RigaLettura{"HundredThousandDigitsScaledBack", "1" + Ripeti('0', 99999) + "e-99999", 1.0},
        RigaLettura{"HundredThousandZeroDigits", Ripeti('0', 100000), 0.0},
        // 0.(400 zeros)1 x 10^400 = 0.1
        RigaLettura{"ManyLeadingZerosLargeExponent", "0." + Ripeti('0', 400) + "1e400", 0.1},
        // 0.(350 zeros)1 x 10^400 = 10^49
        RigaLettura{"LeadingZerosThenE400", "0." + Ripeti('0', 350) + "1e400", 1e49},
        // 10^-100001 x 10^100005 = 10^4
        RigaLettura{"HundredThousandLeadingZeros", "0." + Ripeti('0', 100000) + "1e100005", 1e4},
        RigaLettura{"HundredThousandThrees", "0." + Ripeti('3', 100000), 1.0 / 3.0},
        RigaLettura{"HundredThousandZerosAfterOne", "1." + Ripeti('0', 100000), 1.0},
        // The exact midpoint rounds to even (1); anything above it, however
        // far down the text, rounds up.
        RigaLettura{"ExactMidpointAfterOne", MetaDopoUno, 1.0},
        RigaLettura{"JustAboveMidpointAfterOne", MetaDopoUno + Ripeti('0', 1000) + "1",
                    1.0 + DBL_EPSILON}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// TestoFormato.

struct RigaFormato {
    const char* name;
    double valore;
    // A view that owns nothing, so the characters must outlive the row. The rows use the named
    // Formato constants.
    std::string_view pattern;
    // A string and not a char, because a separator may take several bytes in UTF-8. In the rows
    // the literal is split after \xAB, since the 0 that follows is a hex digit and would be taken
    // into the escape.
    std::string separatore;
    Esito<std::string> atteso;
};

void PrintTo(const RigaFormato& r, std::ostream* os) { *os << r.name; }

class TestoFormatoTest : public ::testing::TestWithParam<RigaFormato> {};

// The lambda delays the call until it is inside Prova's try block; calling TestoFormato directly
// as an argument would let the Fault escape.
TEST_P(TestoFormatoTest, ScriveIlFormato) {
    const RigaFormato& r = GetParam();
    ExpectEsito(Prova([&] { return TestoFormato(r.valore, r.pattern, r.separatore); }),
                r.atteso);
}

// The scientific patterns keep two integer digits, so the exponent is one less than in the usual
// notation: 1.0 is "10.00E-01" and DBL_MAX is 17.98E+307. Rounding comes before the exponent is
// settled: 99.996 becomes 100.00 with two decimals and is rewritten as "10.00E+01", while three
// decimals keep "99.996E+00". Ties are judged on the exact binary value: 12.25 is a true half and
// goes to 12.3, 1.2345 lies just below one and goes to 12.34E-01. Minus zero loses its sign, but
// -0.0001 rounded to three decimals keeps it.
INSTANTIATE_TEST_SUITE_P(
    Valori, TestoFormatoTest,
    ::testing::Values(
        RigaFormato{"Fifty", 50.0, FormatoPunto, ".", std::string("50.00E+00")},
        RigaFormato{"One", 1.0, FormatoPunto, ".", std::string("10.00E-01")},
        RigaFormato{"TwoThirdsish", 0.66667, FormatoPunto, ".", std::string("66.67E-02")},
        RigaFormato{"Fours", 44.444, FormatoPunto, ".", std::string("44.44E+00")},
        RigaFormato{"Zero", 0.0, FormatoPunto, ".", std::string("00.00E+00")},
        RigaFormato{"NegativeZeroHasNoSign", -0.0, FormatoPunto, ".", std::string("00.00E+00")},
        RigaFormato{"Negative", -0.123, FormatoPunto, ".", std::string("-12.30E-02")},
        RigaFormato{"HundredMaxima", 100.0, FormatoMassimi, ".", std::string("10.000E+01")},
        RigaFormato{"HalfRatio", 0.5, FormatoRapporto, ".", std::string("50.0E-02")},
        RigaFormato{"RatioRounded", 1.2345, FormatoRapporto, ".", std::string("12.3E-01")},
        RigaFormato{"NegativeHalfRatio", -0.5, FormatoRapporto, ".", std::string("-50.0E-02")},
        RigaFormato{"HalfRatioComma", 0.5, FormatoRapporto, ",", std::string("50,0E-02")},
        RigaFormato{"ZeroComma", 0.0, FormatoMassimi, ",", std::string("00,000E+00")},
        // U+066B ARABIC DECIMAL SEPARATOR, two bytes.
        RigaFormato{"MultiByteSeparator", 0.5, FormatoRapporto, "\xD9\xAB",
                    std::string("50\xD9\xAB" "0E-02")},
        // 1.2345 is 1.23449999999999993072... in binary: exact-value rounding.
        RigaFormato{"BinaryBelowHalf", 1.2345, FormatoPunto, ".", std::string("12.34E-01")},
        // Exact halves (these doubles are exact), away from zero.
        RigaFormato{"ExactHalfUp", 12.25, FormatoRapporto, ".", std::string("12.3E+00")},
        RigaFormato{"ExactHalfNegative", -12.25, FormatoRapporto, ".", std::string("-12.3E+00")},
        RigaFormato{"ExactHalfEvenWouldGoDown", 1.0625, FormatoPunto, ".",
                    std::string("10.63E-01")},
        RigaFormato{"AlreadyExact", 0.125, FormatoRapporto, ".", std::string("12.5E-02")},
        // Carries to 100 are renormalised.
        RigaFormato{"CarryTo100", 99.996, FormatoPunto, ".", std::string("10.00E+01")},
        RigaFormato{"CarryTo100Ratio", 99.95, FormatoRapporto, ".", std::string("10.0E+01")},
        RigaFormato{"NoCarryWithMoreDecimals", 99.996, FormatoMassimi, ".",
                    std::string("99.996E+00")},
        RigaFormato{"CarryTo100Maxima", 9.99996, FormatoMassimi, ".", std::string("10.000E+00")},
        RigaFormato{"NegativeCarry", -99.996, FormatoPunto, ".", std::string("-10.00E+01")},
        // Exponents: two digits, three when needed.
        RigaFormato{"ThreeDigitNegativeExponent", 1e-300, FormatoPunto, ".",
                    std::string("10.00E-301")},
        RigaFormato{"ThreeDigitExponent", 1e300, FormatoPunto, ".", std::string("10.00E+299")},
        RigaFormato{"DblMax", DBL_MAX, FormatoPunto, ".", std::string("17.98E+307")},
        RigaFormato{"DblMaxMaxima", DBL_MAX, FormatoMassimi, ".", std::string("17.977E+307")},
        RigaFormato{"DblMaxRatio", DBL_MAX, FormatoRapporto, ".", std::string("18.0E+307")},
        RigaFormato{"DblMin", DBL_MIN, FormatoPunto, ".", std::string("22.25E-309")},
        // 4.9406564584124654e-324
        RigaFormato{"SmallestDenormal", Denorm, FormatoPunto, ".", std::string("49.41E-325")},
        RigaFormato{"SmallestDenormalMaxima", Denorm, FormatoMassimi, ".",
                    std::string("49.407E-325")},
        RigaFormato{"HundredThousand", 1e5, FormatoPunto, ".", std::string("10.00E+04")},
        // Non-finite values never become texts.
        RigaFormato{"Infinity", Inf, FormatoPunto, ".", FaultKind::OutOfRange},
        RigaFormato{"MinusInfinity", -Inf, FormatoMassimi, ".", FaultKind::OutOfRange},
        RigaFormato{"NaNRatio", NaN, FormatoRapporto, ".", FaultKind::OutOfRange},
        RigaFormato{"NaNCursor", NaN, FormatoCursore, ",", FaultKind::OutOfRange},
        RigaFormato{"InfinityCursor", Inf, FormatoCursore, ".", FaultKind::OutOfRange},
        // "0.000"
        RigaFormato{"Quarter", 0.25, FormatoCursore, ".", std::string("0.250")},
        RigaFormato{"RoundedThirdDecimal", 12.3456, FormatoCursore, ".", std::string("12.346")},
        RigaFormato{"NegativeCursor", -1.5, FormatoCursore, ".", std::string("-1.500")},
        RigaFormato{"CursorComma", -1.5, FormatoCursore, ",", std::string("-1,500")},
        RigaFormato{"CursorZero", 0.0, FormatoCursore, ".", std::string("0.000")},
        RigaFormato{"CursorNegativeZero", -0.0, FormatoCursore, ".", std::string("0.000")},
        RigaFormato{"NegativeRoundingToZeroKeepsItsSign", -0.0001, FormatoCursore, ".", std::string("-0.000")},
        // 0.0005 is 0.000500000000000000010408... in binary
        RigaFormato{"JustAboveHalfThousandth", -0.0005, FormatoCursore, ".",
                    std::string("-0.001")},
        RigaFormato{"ExactHalfThousandth", 0.0625, FormatoCursore, ".", std::string("0.063")},
        RigaFormato{"CarryIntoIntegerDigit", 0.9995, FormatoCursore, ".", std::string("1.000")},
        RigaFormato{"CarryIntoNewIntegerDigit", 999.9995, FormatoCursore, ".",
                    std::string("1000.000")},
        RigaFormato{"BelowHalfThousandth", 0.00049, FormatoCursore, ".", std::string("0.000")},
        RigaFormato{"TinyCursor", Denorm, FormatoCursore, ".", std::string("0.000")},
        RigaFormato{"NoGrouping", 1180591620717411303424.0 /* 2^70 */, FormatoCursore, ".",
                    std::string("1180591620717411303424.000")},
        RigaFormato{"LargeExactInteger", 1e22, FormatoCursore, ",",
                    std::string("10000000000000000000000,000")},
        // The double nearest 10^300, every digit written.
        RigaFormato{"AllIntegerDigits", 1e300, FormatoCursore, ".",
                    std::string("1000000000000000052504760255204420248704468581108159154915854115"
                                "5118024579889081957863713750804478640437044438328838781769425232"
                                "3536043057564479218478670698284838720092657580373783023379478809"
                                "0059368953234970799945081119038967640880074652742780142494579258"
                                "788820056842838115669472196386865459400540160.000")}),
    [](const auto& info) { return std::string(info.param.name); });

// A wrong pattern or separator is a mistake of the caller, not of the user's data, so it throws
// std::invalid_argument and never a Fault. An empty separator is refused, and so is "5", which
// could not be told from the digits around it.
TEST(TestoFormato, GliErroriDiProgrammazioneNonSonoGuasti) {
    EXPECT_THROW(TestoFormato(1.0, "0.00", "."), std::invalid_argument);
    EXPECT_THROW(TestoFormato(1.0, "", "."), std::invalid_argument);
    EXPECT_THROW(TestoFormato(1.0, FormatoPunto, ""), std::invalid_argument);
    EXPECT_THROW(TestoFormato(1.0, FormatoPunto, "5"), std::invalid_argument);
    EXPECT_THROW(TestoNumero(1.0, ""), std::invalid_argument);
    EXPECT_THROW(LeggiEtichetta("1", ""), std::invalid_argument);
}

// Code that looks for the separator at a fixed place may do so only for these texts.
// FormatoCursore is left out because its integer part has no fixed width: "0.250" has the
// separator at index 1 and "12.346" at index 2.
TEST(TestoFormato, IlSeparatoreEIlTerzoCarattereDeiTestiScientificiNonNegativi) {
    // Includes zero, a value that carries to 100 and both ends of the range, the cases where the
    // number of integer digits could most easily slip from two.
    for (const double v : {0.0, 1.0, 0.5, 99.996, 1e-300, DBL_MAX, Denorm}) {
        for (const std::string_view p : {FormatoPunto, FormatoMassimi, FormatoRapporto}) {
            const std::string t = TestoFormato(v, p, ",");
            EXPECT_EQ(t[2], ',') << t;
            // A minus sign pushes the separator to index 3, as in "-50,0E-02". For v equal to 0.0
            // the argument is -0.0, which is written without a sign, so the index stays 2.
            EXPECT_EQ(TestoFormato(-v, p, ",")[v == 0.0 ? 2 : 3], ',') << t;
        }
    }
}

// TestoIngresso: the text TestoFormato shows in any locale, with "." where its
// separator stands, which LeggiNumero reads as the number shown. The calculator
// enters its ratio into the l/lambda field this way; a negative ratio
// (-50.0E-02, separator fourth) once read as -5 there.
TEST(TestoIngresso, EIlTestoMostratoColPuntoLettoComeIlNumeroMostrato) {
    // The separator "." makes the replacement below change nothing, and the two-byte one proves
    // that the whole separator is replaced, not just one byte of it.
    const std::string_view separatori[] = {",", ".", "\xD9\xAB" /* U+066B, two bytes */};
    // Both signs matter, because the minus moves the separator one place. -99.95 also carries with
    // one decimal, giving "-10.0E+01", and the extremes exercise exponents of three digits.
    for (const double v : {0.5, -0.5, 0.41133, -0.41133, 0.0, -0.0, 1e-300, -1e300, DBL_MAX,
                           -Denorm, 12.25, -99.95}) {
        for (const std::string_view p : {FormatoPunto, FormatoMassimi, FormatoRapporto, FormatoCursore}) {
            // Computed once, outside the separator loop, and then compared with every variant: the
            // entry text must not depend on the separator in use.
            const std::string ingresso = TestoIngresso(v, p);
            for (const std::string_view sep : separatori) {
                std::string mostrato = TestoFormato(v, p, sep);
                // Must come before mostrato is rewritten below: LeggiEtichetta accepts only the
                // separator it is given, so it needs the text still in its displayed form.
                const double letto = LeggiEtichetta(mostrato, sep);
                const auto dove = mostrato.find(sep);
                // Without this stop, npos would reach the substr calls below, and adding
                // sep.size() to it would wrap round to a small index.
                ASSERT_NE(dove, std::string::npos) << mostrato;
                // Skips sep.size() bytes, not one: "50", the two separator bytes and "0E-02"
                // become "50.0E-02".
                mostrato = mostrato.substr(0, dove) + "." + mostrato.substr(dove + sep.size());
                EXPECT_EQ(ingresso, mostrato) << v << " " << p;
                // DBL_MAX is shown as "17.98E+307", which is 1.798e308 and beyond the double
                // range. LeggiEtichetta gives DBL_MAX for it, while LeggiNumero throws OutOfRange,
                // so the two readers are compared only below that limit.
                if (std::fabs(letto) < DBL_MAX) {  // LeggiNumero has no image rule above DBL_MAX
                    EXPECT_EQ(LeggiNumero(ingresso), letto) << ingresso;
                }
            }
        }
    }
    EXPECT_EQ(TestoIngresso(-0.5, FormatoRapporto), "-50.0E-02");
    // 0.5 survives the round trip exactly because one decimal is enough to write it.
    EXPECT_EQ(LeggiNumero(TestoIngresso(-0.5, FormatoRapporto)), -0.5);
    // What is read back is the number shown, not the one computed: 0.41133 is written "41.1E-02",
    // and the digits after the third are gone.
    EXPECT_EQ(LeggiNumero(TestoIngresso(0.41133, FormatoRapporto)), 0.411);
    // Checks only that a Fault is thrown, not its kind. A value that has no text must not reach
    // the entry field.
    EXPECT_THROW(TestoIngresso(NaN, FormatoRapporto), Fault);
}

// ---------------------------------------------------------------------------
// TestoNumero.

struct RigaNumero {
    const char* name;
    double valore;
    std::string separatore;
    Esito<std::string> atteso;
};

void PrintTo(const RigaNumero& r, std::ostream* os) { *os << r.name; }

class TestoNumeroTest : public ::testing::TestWithParam<RigaNumero> {};

// Unlike TestoFormato there is no pattern: the function itself chooses between the fixed and the
// scientific form, and the number of digits follows from the value.
TEST_P(TestoNumeroTest, ScriveAlPiuQuindiciCifreSignificative) {
    const RigaNumero& r = GetParam();
    ExpectEsito(Prova([&] { return TestoNumero(r.valore, r.separatore); }), r.atteso);
}

// The value is first rounded to 15 significant digits, and the form is chosen from the result. The
// double just below 1e-5 rounds up to 1e-5 and is written "0.00001"; 999999999999999.5 carries to
// 1e15 and becomes "1E+15". Trailing zeros are then dropped: DBL_MIN rounds to
// 2.22507385850720E-308 and loses its last 0. The separator appears only when decimals remain, so
// "1E-06" has none. The exponent has a sign and at least two digits, which is the form
// LeggiEtichetta demands.
INSTANTIATE_TEST_SUITE_P(
    Valori, TestoNumeroTest,
    ::testing::Values(
        RigaNumero{"One", 1.0, ".", std::string("1")},
        RigaNumero{"Quarter", 0.25, ".", std::string("0.25")},
        RigaNumero{"Half", 0.5, ".", std::string("0.5")},
        RigaNumero{"ThreeQuarters", 0.75, ".", std::string("0.75")},
        RigaNumero{"TwoAndAHalf", 2.5, ".", std::string("2.5")},
        RigaNumero{"QuarterComma", 0.25, ",", std::string("0,25")},
        RigaNumero{"MultiByteSeparator", 2.5, "\xD9\xAB", std::string("2\xD9\xAB" "5")},
        // 3*0.1/4 is 0.07500000000000001 in binary; 15 digits hide it.
        RigaNumero{"BinaryNoiseHidden", 3 * 0.1 / 4, ".", std::string("0.075")},
        RigaNumero{"PointOnePlusPointTwo", 0.1 + 0.2, ".", std::string("0.3")},
        RigaNumero{"Zero", 0.0, ".", std::string("0")},
        RigaNumero{"NegativeZeroHasNoSign", -0.0, ".", std::string("0")},
        RigaNumero{"Negative", -0.75, ".", std::string("-0.75")},
        RigaNumero{"Integer", 100.0, ".", std::string("100")},
        RigaNumero{"NoTrailingZeros", 123.456, ",", std::string("123,456")},
        RigaNumero{"OneThird", 1.0 / 3.0, ".", std::string("0.333333333333333")},
        RigaNumero{"TwoThirdsRoundsUp", 2.0 / 3.0, ".", std::string("0.666666666666667")},
        // Fixed form for decimal exponents -5 to 14 (after rounding).
        RigaNumero{"SmallestFixed", 0.00001, ".", std::string("0.00001")},
        RigaNumero{"SmallFixedDigits", 0.000012345, ".", std::string("0.000012345")},
        RigaNumero{"RoundsUpIntoFixed", std::nextafter(1e-5, 0.0), ".", std::string("0.00001")},
        RigaNumero{"FirstScientificBelow", 0.000001, ".", std::string("1E-06")},
        RigaNumero{"ScientificBelowDigits", 0.0000012345, ".", std::string("1.2345E-06")},
        RigaNumero{"ScientificSmall", 1.5e-7, ".", std::string("1.5E-07")},
        RigaNumero{"LargestFixed", 999999999999999.0, ".", std::string("999999999999999")},
        RigaNumero{"FixedHundredTrillion", 1e14, ".", std::string("100000000000000")},
        RigaNumero{"FirstScientificAbove", 1e15, ".", std::string("1E+15")},
        // 999999999999999.5 and 1000000000000005 are exact doubles, exact halves
        // at the 16th digit: away from zero.
        RigaNumero{"HalfCarriesToScientific", 999999999999999.5, ".", std::string("1E+15")},
        RigaNumero{"ExactHalfAwayFromZero", 1000000000000005.0, ".",
                   std::string("1.00000000000001E+15")},
        RigaNumero{"ExactHalfAwayFromZeroNegative", -1000000000000005.0, ",",
                   std::string("-1,00000000000001E+15")},
        RigaNumero{"ScientificLarge", -2.5e300, ".", std::string("-2.5E+300")},
        RigaNumero{"Large", 123456789012345678.0, ".", std::string("1.23456789012346E+17")},
        RigaNumero{"DblMax", DBL_MAX, ".", std::string("1.79769313486232E+308")},
        RigaNumero{"DblMin", DBL_MIN, ".", std::string("2.2250738585072E-308")},
        // 4.94065645841246544e-324: the 16th digit is 5 followed by 44.
        RigaNumero{"SmallestDenormal", Denorm, ".", std::string("4.94065645841247E-324")},
        RigaNumero{"Infinity", Inf, ".", FaultKind::OutOfRange},
        RigaNumero{"NaN", NaN, ",", FaultKind::OutOfRange}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// LeggiEtichetta.

struct RigaEtichetta {
    const char* name;
    std::string testo;
    // The only separator accepted for this text. A point is refused when the separator is a comma,
    // and the other way round.
    std::string separatore;
    Esito<double> atteso;
};

void PrintTo(const RigaEtichetta& r, std::ostream* os) { *os << r.name; }

class LeggiEtichettaTest : public ::testing::TestWithParam<RigaEtichetta> {};

// The strict counterpart of LeggiNumero: the whole text must be a number in a form the program
// writes. "1.2.3", "+5" and the empty text read as 1.2, 5 and 0 there, and are faults here.
TEST_P(LeggiEtichettaTest, LeggeSoloINumeriMostrati) {
    const RigaEtichetta& r = GetParam();
    ExpectEsito(Prova([&] { return LeggiEtichetta(r.testo, r.separatore); }), r.atteso);
}

// A short name for the fault kind, to keep the rows readable. It is not the floating-point NaN
// above: the reader throws, it does not return a NaN.
constexpr FaultKind NaNum = FaultKind::NotANumber;

// The rows accept an optional minus, integer digits, an optional separator with at least one digit
// after it, and an optional capital E with a sign and two or more digits. Rounding can lift the
// image of DBL_MAX above DBL_MAX itself, so texts beyond the range but under 1e309 read as
// DBL_MAX: "99.99E+307" is 9.999e308 and is accepted, "100.00E+307" is 1e309 and is refused. That
// refusal is NotANumber, not OutOfRange. At the other end, a text too small for a double reads as
// 0 without a fault.
INSTANTIATE_TEST_SUITE_P(
    Testi, LeggiEtichettaTest,
    ::testing::Values(
        RigaEtichetta{"Scientific", "50.00E+00", ".", 50.0},
        RigaEtichetta{"ScientificNegative", "-12.30E-02", ".", -0.123},
        RigaEtichetta{"ScientificComma", "50,0E-02", ",", 0.5},
        RigaEtichetta{"ScientificZero", "00.00E+00", ".", 0.0},
        RigaEtichetta{"ThreeDigitExponent", "10.00E-301", ".", 1e-300},
        RigaEtichetta{"Cursor", "0.250", ".", 0.25},
        RigaEtichetta{"CursorNegativeComma", "-1,500", ",", -1.5},
        RigaEtichetta{"Integer", "1", ".", 1.0},
        RigaEtichetta{"Fixed", "0.075", ".", 0.075},
        RigaEtichetta{"FixedComma", "0,25", ",", 0.25},
        RigaEtichetta{"NumeroScientific", "1E+15", ".", 1e15},
        RigaEtichetta{"NumeroScientificMantissa", "1.5E-07", ".", 1.5e-7},
        RigaEtichetta{"MultiByteSeparator", "50\xD9\xAB" "0E-02", "\xD9\xAB", 0.5},
        // Images of large doubles above DBL_MAX read as DBL_MAX.
        RigaEtichetta{"DblMaxImage", "17.98E+307", ".", DBL_MAX},
        RigaEtichetta{"DblMaxImageNegative", "-17.98E+307", ".", -DBL_MAX},
        RigaEtichetta{"DblMaxRatioImage", "18,0E+307", ",", DBL_MAX},
        RigaEtichetta{"DblMaxNumeroImage", "1.79769313486232E+308", ".", DBL_MAX},
        RigaEtichetta{"JustBelow1E309", "99.99E+307", ".", DBL_MAX},
        RigaEtichetta{"SmallestDenormalImage", "49.41E-325", ".", Denorm},
        RigaEtichetta{"BelowSmallestReadsZero", "10.00E-401", ".", 0.0},
        // Nothing else.
        RigaEtichetta{"Empty", "", ".", NaNum},
        RigaEtichetta{"Space", " ", ".", NaNum},
        RigaEtichetta{"LeadingSpace", " 1", ".", NaNum},
        RigaEtichetta{"TrailingSpace", "1 ", ".", NaNum},
        RigaEtichetta{"TrailingJunk", "5V", ".", NaNum},
        RigaEtichetta{"PointWhenSeparatorIsComma", "0.25", ",", NaNum},
        RigaEtichetta{"CommaWhenSeparatorIsPoint", "0,25", ".", NaNum},
        RigaEtichetta{"PlusSign", "+5", ".", NaNum},
        RigaEtichetta{"LoneMinus", "-", ".", NaNum},
        RigaEtichetta{"DoubleMinus", "--5", ".", NaNum},
        RigaEtichetta{"NoIntegerDigits", ".5", ".", NaNum},
        RigaEtichetta{"TrailingSeparator", "1.", ".", NaNum},
        RigaEtichetta{"TrailingSeparatorBeforeExponent", "1.E+05", ".", NaNum},
        RigaEtichetta{"TwoSeparators", "1.2.3", ".", NaNum},
        RigaEtichetta{"LowercaseE", "1e+15", ".", NaNum},
        RigaEtichetta{"UnsignedExponent", "1E15", ".", NaNum},
        RigaEtichetta{"OneExponentDigit", "1E+5", ".", NaNum},
        RigaEtichetta{"NoExponentDigits", "1E+", ".", NaNum},
        RigaEtichetta{"ExponentOnly", "E+05", ".", NaNum},
        RigaEtichetta{"Hex", "0x10", ".", NaNum},
        RigaEtichetta{"InfWord", "inf", ".", NaNum},
        RigaEtichetta{"NanWord", "nan", ".", NaNum},
        RigaEtichetta{"LineFeed", "1\n", ".", NaNum},
        RigaEtichetta{"OtherScriptDigit", "\xD9\xA3", ".", NaNum},
        RigaEtichetta{"PartOfMultiByteSeparator", "50\xD9" "0E-02", "\xD9\xAB", NaNum},
        // Nobody writes a text of 10^309 or more.
        RigaEtichetta{"From1E309", "100.00E+307", ".", NaNum},
        RigaEtichetta{"FarBeyond", "1E+99999999999", ".", NaNum}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Fault messages.

struct RigaGuasto {
    const char* name;
    FaultKind kind;
    // A view of a string literal, which lives for the whole program, so the row needs no copy of
    // its own.
    std::string_view testo;
};

void PrintTo(const RigaGuasto& r, std::ostream* os) { *os << r.name; }

class MessaggioGuastoTest : public ::testing::TestWithParam<RigaGuasto> {};

// Compares byte for byte, so a change of wording, punctuation or accent encoding in a user message
// must be made here too.
TEST_P(MessaggioGuastoTest, IlTestoItalianoEsatto) {
    EXPECT_EQ(MessaggioGuasto(GetParam().kind), GetParam().testo);
}

// One row for each kind that Nome knows; a new FaultKind needs an entry in both places. The
// accented letter in the memory message is given as the UTF-8 bytes C3 B9, and the space after it
// ends the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Tipi, MessaggioGuastoTest,
    ::testing::Values(
        RigaGuasto{"DivisionByZero", FaultKind::DivisionByZero,
                   "Errore di calcolo: divisione per zero. Controlla i dati inseriti."},
        RigaGuasto{"OutOfRange", FaultKind::OutOfRange,
                   "Errore di calcolo: un valore supera l'intervallo dei numeri "
                   "rappresentabili. Controlla i dati inseriti."},
        RigaGuasto{"OutOfMemory", FaultKind::OutOfMemory,
                   "Memoria insufficiente per il grafico: scegli un valore di N pi\xC3\xB9 "
                   "piccolo."},
        RigaGuasto{"NotANumber", FaultKind::NotANumber,
                   "Errore di lettura: un'etichetta non contiene un numero."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varenko
