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

// The smallest positive double, 2^-1074 or about 4.94e-324. Nothing lies between it and zero, so a
// text such as "3e-324" has to round to one of the two. The tables use it both as an expected
// reading and as an input to the writers.
constexpr double Denorm = std::numeric_limits<double>::denorm_min();
constexpr double Inf = std::numeric_limits<double>::infinity();
// Serves as an input here, not as an expected value: NaN compares unequal to itself, so an
// EXPECT_EQ against it would fail even for a correct result. Rows that pass it expect a fault
// instead.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The count goes first in this string constructor. With the arguments swapped the call would still
// compile, because char and size_t convert to each other: Repeat('0', 5) would then give 48
// characters of code 5 instead of five zeros.
std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// ---------------------------------------------------------------------------
// Message table: each field's two messages are those of the one oracle of
// the tests (tests/design_messages.h), written out there.

struct MessagesRow {
    // Becomes the last part of the test's name through the lambda at the end of the suite.
    // GoogleTest wants letters, digits and underscores there, and no name twice within a suite.
    const char* name;
    FieldKind field;
    // A reference, so the copies of the row that ::testing::Values makes stay bound to the same
    // object. That object must live until the tests have run: a temporary written into a row would
    // be gone by then.
    const ui::design::FieldMessages& expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the row type. Without it a failure would show the row as a dump of its bytes rather than by its
// case name. The other row types have one for the same reason.
void PrintTo(const MessagesRow& r, std::ostream* os) { *os << r.name; }

// Carries no state of its own; it gives the TEST_P body its GetParam. The same class name has to
// stand in TEST_P and in INSTANTIATE_TEST_SUITE_P, since that is how rows and body are joined.
class MessageTableTest : public ::testing::TestWithParam<MessagesRow> {};

// Both comparisons are EXPECT, not ASSERT, so a wrong message for the empty field does not hide a
// wrong message for the forbidden character.
TEST_P(MessageTableTest, FraseAndFrase1NameTheField) {
    const MessagesRow& r = GetParam();
    const FieldMessages& m = messagesOf(r.field);
    EXPECT_EQ(m.Frase, r.expected.empty);
    EXPECT_EQ(m.Frase1, r.expected.wrong);
}

namespace d = ui::design;

// A row joins a FieldKind to the expected messages of the same name, so swapped messages of two
// fields show up under the names of both. A field that gets no row here is not compared with the
// expected messages at all.
INSTANTIATE_TEST_SUITE_P(
    Fields, MessageTableTest,
    ::testing::Values(MessagesRow{"ReZl", FieldKind::ReZl, d::ReZl},
                      MessagesRow{"ImZl", FieldKind::ImZl, d::ImZl},
                      MessagesRow{"ReZs", FieldKind::ReZs, d::ReZs},
                      MessagesRow{"ImZs", FieldKind::ImZs, d::ImZs},
                      MessagesRow{"Vs", FieldKind::Vs, d::Vs},
                      MessagesRow{"l", FieldKind::l, d::l},
                      MessagesRow{"Zo", FieldKind::Zo, d::Zo},
                      MessagesRow{"x", FieldKind::x, d::x},
                      MessagesRow{"N", FieldKind::N, d::N},
                      MessagesRow{"lMetres", FieldKind::lMetres, d::lMetres},
                      MessagesRow{"kv", FieldKind::kv, d::kv},
                      MessagesRow{"f", FieldKind::f, d::f}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected text is spelled out in this test, apart from the table of expected messages, so the
// bytes of the accented letter are fixed here too. In the literal the space after \xA0 matters: a
// hex escape runs on as long as hex digits follow, and the space ends it.
TEST(MessageTable, TheMessageOfNIsUtf8WithTheAccentedA) {
    // "sarà": a, then U+00E0 as the two bytes C3 A0; apostrophes are ASCII.
    EXPECT_EQ(messagesOf(FieldKind::N).Frase,
              "Hai dimenticato di scrivere N (numero di punti di cui sar\xC3\xA0 costituito il "
              "grafico)");
    // The literal holds the one-byte ASCII apostrophe. With a typographic apostrophe in the
    // message, three bytes in UTF-8, find would return npos and the test would fail.
    EXPECT_NE(messagesOf(FieldKind::ReZl).Frase.find("dell'impedenza"), std::string_view::npos);
}

// ---------------------------------------------------------------------------
// The checks.

enum class Shown { Nothing, Frase, Frase1 };
// Chooses two things at once in CheckTest: the function under test and the field whose messages
// are passed to it. Box goes with the messages of ReZl and Box1 with those of N.
enum class CheckKind { Box, Box1 };

// The rows fill these members by position, so their order here is the order of the values in the
// table below.
struct CheckRow {
    const char* name;
    CheckKind verify;
    // A std::string and not a char pointer, because a text may contain a zero byte. The row
    // NulByte builds "5\0" with an explicit length of 2; taken as a C string it would end after
    // the 5 and pass as a plain number.
    std::string Q;
    Shown expected;
};

void PrintTo(const CheckRow& r, std::ostream* os) { *os << r.name; }

class CheckTest : public ::testing::TestWithParam<CheckRow> {};

// One body covers both checks and all three outcomes. The callback stands in for the message box
// and records what is shown and the state of the flag at that moment, so the order of the steps is
// tested as well as the result.
TEST_P(CheckTest, ShowsTheRightMessageThenRaisesTheFlag) {
    const CheckRow& r = GetParam();
    const FieldMessages& m =
        messagesOf(r.verify == CheckKind::Box ? FieldKind::ReZl : FieldKind::N);
    // Starting from 1 gives the accepted texts something to prove: the check has to clear the flag
    // itself. Starting from 0, a check that did not write the flag would pass those rows. For a
    // refused text the expected course is 1, then 0 while the message shows, then 1 again.
    std::int16_t Bandierina = 1;  // left by an earlier failed check
    std::vector<std::string> shownTexts;
    std::vector<std::int16_t> flagWhileShowing;
    // Captures by reference, so Bandierina is read when the message is shown and not when the
    // lambda is made. The text is copied into a string, as the view need not stay valid after the
    // call. The conversion from string_view is explicit, which is why it is emplace_back and not
    // push_back.
    const ShowMessage show = [&](std::string_view text) {
        shownTexts.emplace_back(text);
        flagWhileShowing.push_back(Bandierina);
    };
    // The arguments are the same for both functions; they differ in the characters they permit.
    // For example "1.5" is refused by ControlloCasellaTesto1, which permits no point, while
    // ControlloCasellaTesto permits even "1.2.3".
    if (r.verify == CheckKind::Box)
        ControlloCasellaTesto(r.Q, m.Frase, m.Frase1, Bandierina, show);
    else
        ControlloCasellaTesto1(r.Q, m.Frase, m.Frase1, Bandierina, show);

    switch (r.expected) {
    case Shown::Nothing:
        // Nothing may be shown for an accepted text: a message together with a cleared flag is a
        // failure too.
        EXPECT_TRUE(shownTexts.empty());
        EXPECT_EQ(Bandierina, 0);
        break;
    case Shown::Frase:
    case Shown::Frase1:
        // Has to be an ASSERT, since the lines below index element 0 of both vectors, which is
        // undefined when they are empty. The exact count also catches a check that shows both
        // messages, or one message for each forbidden character.
        ASSERT_EQ(shownTexts.size(), 1u);
        EXPECT_EQ(shownTexts[0], r.expected == Shown::Frase ? m.Frase : m.Frase1);
        // The flag becomes 1 only once the box is closed.
        EXPECT_EQ(flagWhileShowing[0], 0);
        EXPECT_EQ(Bandierina, 1);
        break;
    }
}

// A text accepted here need not be a number: "--5", "e" and "+" pass, and LeggiNumero then reads
// as far as its grammar goes, giving 0 for "--5". In the other direction the checks are the
// stricter ones: "1D5" and " 5" are refused here although LeggiNumero has a reading for a D
// exponent (1) and for spaces. An empty text has its own message, so the rows Empty and N_Empty
// expect Frase and not Frase1.
INSTANTIATE_TEST_SUITE_P(
    Texts, CheckTest,
    ::testing::Values(
        // ControlloCasellaTesto looks at characters, not at the shape of the number.
        CheckRow{"Dots123", CheckKind::Box, "1.2.3", Shown::Nothing},
        CheckRow{"DoubleMinus", CheckKind::Box, "--5", Shown::Nothing},
        CheckRow{"LoneE", CheckKind::Box, "e", Shown::Nothing},
        CheckRow{"LonePlus", CheckKind::Box, "+", Shown::Nothing},
        CheckRow{"LoneMinus", CheckKind::Box, "-", Shown::Nothing},
        CheckRow{"LonePoint", CheckKind::Box, ".", Shown::Nothing},
        CheckRow{"EveryPermitted", CheckKind::Box, "0123456789.eE-+", Shown::Nothing},
        CheckRow{"Exponent", CheckKind::Box, "1E-5", Shown::Nothing},
        CheckRow{"Empty", CheckKind::Box, "", Shown::Frase},
        CheckRow{"LeadingSpace", CheckKind::Box, " 5", Shown::Frase1},
        CheckRow{"Comma", CheckKind::Box, "1,5", Shown::Frase1},
        CheckRow{"Unit", CheckKind::Box, "5V", Shown::Frase1},
        CheckRow{"LoneSpace", CheckKind::Box, " ", Shown::Frase1},
        CheckRow{"Tab", CheckKind::Box, "5\t", Shown::Frase1},
        CheckRow{"Hex", CheckKind::Box, "0x10", Shown::Frase1},
        CheckRow{"DExponent", CheckKind::Box, "1D5", Shown::Frase1},
        CheckRow{"NulByte", CheckKind::Box, std::string("5\0", 2), Shown::Frase1},
        // U+0663 ARABIC-INDIC DIGIT THREE: only the code points of 0-9 are digits.
        CheckRow{"ArabicIndicThree", CheckKind::Box, "\xD9\xA3", Shown::Frase1},
        // U+FF13 FULLWIDTH DIGIT THREE.
        CheckRow{"FullwidthThree", CheckKind::Box, "1\xEF\xBC\x93", Shown::Frase1},
        // ControlloCasellaTesto1: digits, e, E and + only.
        CheckRow{"N_Exponent", CheckKind::Box1, "1e3", Shown::Nothing},
        CheckRow{"N_SignedExponent", CheckKind::Box1, "1E+3", Shown::Nothing},
        CheckRow{"N_Integer", CheckKind::Box1, "10000", Shown::Nothing},
        CheckRow{"N_LonePlus", CheckKind::Box1, "+", Shown::Nothing},
        CheckRow{"N_Decimal", CheckKind::Box1, "1.5", Shown::Frase1},
        CheckRow{"N_Negative", CheckKind::Box1, "-3", Shown::Frase1},
        CheckRow{"N_NegativeExponent", CheckKind::Box1, "1e-3", Shown::Frase1},
        CheckRow{"N_Space", CheckKind::Box1, "1 000", Shown::Frase1},
        CheckRow{"N_ArabicIndicThree", CheckKind::Box1, "\xD9\xA3", Shown::Frase1},
        CheckRow{"N_Empty", CheckKind::Box1, "", Shown::Frase}),
    [](const auto& info) { return std::string(info.param.name); });

// CheckTest takes its expected message from messagesOf, so it would not notice wrong wording. This
// case writes the sentence out and follows it through the check. The flag starts at 0 here, so the
// final 1 must come from the check.
TEST(ControlloCasellaTesto1, EmptyText9ShowsTheNMessage) {
    std::int16_t flag = 0;
    std::string shown;
    const FieldMessages& m = messagesOf(FieldKind::N);
    ControlloCasellaTesto1("", m.Frase, m.Frase1, flag,
                           [&](std::string_view t) { shown = std::string(t); });
    EXPECT_EQ(shown,
              "Hai dimenticato di scrivere N (numero di punti di cui sar\xC3\xA0 costituito il "
              "grafico)");
    EXPECT_EQ(flag, 1);
}

// ---------------------------------------------------------------------------
// A value, a text, or a fault of a named kind.

template <class T>
using Outcome = std::variant<T, FaultKind>;

// Turns a call into a value that can be compared with a row: its result, or the kind of the Fault
// it threw. The result type follows from f and must be exactly the type in the row, because
// ExpectOutcome deduces a single T from both of its arguments.
template <class F>
auto Trial(F f) -> Outcome<decltype(f())> {
    try {
        // The conversion to the variant happens here: a double or a string fills the first
        // alternative, and a FaultKind can come only from the handler below.
        return f();
    } catch (const Fault& e) {
        // Only Fault is turned into an outcome. Another kind of exception leaves Trial and is
        // reported by GoogleTest as a failure of the test, so it cannot pass for an expected
        // fault.
        return e.kind();
    }
}

// ExpectOutcome compares kinds through these names, so they must all differ and a new kind needs
// its own case. Two kinds that both fell through to "?" would compare as equal.
const char* Name(FaultKind k) {
    switch (k) {
    case FaultKind::DivisionByZero: return "DivisionByZero";
    case FaultKind::OutOfRange: return "OutOfRange";
    case FaultKind::OutOfMemory: return "OutOfMemory";
    case FaultKind::NotANumber: return "NotANumber";
    }
    // Reached when k matches no case. There is no default label, so a compiler that warns about
    // switches over enums can point out a missing kind.
    return "?";
}

// ASSERT macros return from the function they stand in, so it has to return void. The return
// leaves this helper only, not the calling test, which is harmless while the call is the last
// statement of the test.
template <class T>
void ExpectOutcome(const Outcome<T>& got, const Outcome<T>& expected) {
    if (std::holds_alternative<FaultKind>(expected)) {
        // Checked before std::get, which throws std::bad_variant_access when the variant holds the
        // other alternative. A call that returned a value where a fault was due is thus reported
        // with the name of the missing fault.
        ASSERT_TRUE(std::holds_alternative<FaultKind>(got))
            << "expected Fault(" << Name(std::get<FaultKind>(expected)) << ")";
        EXPECT_STREQ(Name(std::get<FaultKind>(got)), Name(std::get<FaultKind>(expected)));
    } else {
        // The std::get in the message is evaluated only when the assertion fails, and got then
        // holds the other alternative, a FaultKind, so it cannot throw.
        ASSERT_TRUE(std::holds_alternative<T>(got))
            << "unexpected Fault(" << Name(std::get<FaultKind>(got)) << ")";
        // For doubles this is plain == without a tolerance: a result one unit off in the last
        // place fails. Since 0.0 == -0.0, rows that expect 0.0, such as "-" or "--5", say nothing
        // about the sign of the zero.
        EXPECT_EQ(std::get<T>(got), std::get<T>(expected));
    }
}

// ---------------------------------------------------------------------------
// LeggiNumero.

struct ReadingRow {
    const char* name;
    // Owns its characters, which the rows with Repeat need: they build texts of 100000 characters
    // and more in temporaries that are gone before the tests run.
    std::string text;
    Outcome<double> expected;
};

void PrintTo(const ReadingRow& r, std::ostream* os) { *os << r.name; }

class LeggiNumeroTest : public ::testing::TestWithParam<ReadingRow> {};

// A text that does not start with a number is no error for LeggiNumero: it reads as 0. The one
// fault these rows expect is OutOfRange, for values that round beyond DBL_MAX.
TEST_P(LeggiNumeroTest, ReadsTheLongestLeadingNumber) {
    const ReadingRow& r = GetParam();
    ExpectOutcome(Trial([&] { return LeggiNumero(r.text); }), r.expected);
}

// 1 + 2^-53, the exact midpoint between 1 and the next double.
const std::string HalfAfterOne = "1.00000000000000011102230246251565404236316680908203125";

// An exponent marker counts only when digits follow: "1e-x5" is 1, and "1e5" would be 100000. A
// comma ends the number, so "50,0E-02" gives 50 where "50.0E-02" gives 0.5. Range can be judged
// only from digits and exponent together: 1 with 99999 zeros is out of range alone, but with
// "e-99999" it is exactly 1, and "0e99999999999" is 0. That exponent does not fit in 32 bits, and
// the rows with 100000 nines fit in no integer type, so the exponent must be held without
// overflow.
INSTANTIATE_TEST_SUITE_P(
    Texts, LeggiNumeroTest,
    ::testing::Values(
        ReadingRow{"Exponent1E8", "1E8", 1e8},
        ReadingRow{"Decimal", "0.25", 0.25},
        ReadingRow{"NoIntegerDigits", ".5", 0.5},
        ReadingRow{"NegativeNoIntegerDigits", "-.5", -0.5},
        ReadingRow{"PlusSign", "+5", 5.0},
        ReadingRow{"SecondPointEnds", "1.2.3", 1.2},
        ReadingRow{"TrailingMinusEnds", "5-", 5.0},
        ReadingRow{"DoubleMinusIsZero", "--5", 0.0},
        ReadingRow{"ExponentWithoutMantissa", "e5", 0.0},
        ReadingRow{"MarkerWithoutDigits", "1e", 1.0},
        ReadingRow{"MarkerAndSignWithoutDigits", "1E+", 1.0},
        ReadingRow{"MarkerAndMinusWithoutDigits", "1e-", 1.0},
        ReadingRow{"MarkerThenJunk", "1e-x5", 1.0},
        ReadingRow{"Thousands", "12e3", 12000.0},
        ReadingRow{"NegativeExponent", "1E-5", 1e-5},
        ReadingRow{"Empty", "", 0.0},
        ReadingRow{"CommaEnds", "0,5", 0.0},
        ReadingRow{"PointBeforeExponent", "1.e2", 100.0},
        ReadingRow{"LonePoint", ".", 0.0},
        ReadingRow{"LoneSign", "-", 0.0},
        ReadingRow{"ScientificFormatTextWithComma", "50,0E-02", 50.0},
        ReadingRow{"ScientificFormatTextWithPoint", "50.0E-02", 0.5},
        // White space is ignored wherever it stands.
        ReadingRow{"SpacesEverywhere", " 1 2 . 5 e 1 ", 125.0},
        ReadingRow{"TabAndLineFeed", "\t-\n2\t", -2.0},
        ReadingRow{"CarriageReturnEndsTheNumber", "1\r5", 1.0},
        ReadingRow{"SpaceInsideExponent", "1e\n-\t3", 1e-3},
        ReadingRow{"OnlySpaces", " \t\n", 0.0},
        // Nothing but the grammar: no hex, no D exponent, no inf or nan words.
        ReadingRow{"HexPrefix", "0x10", 0.0},
        ReadingRow{"DExponent", "1D5", 1.0},
        ReadingRow{"LowerDExponent", "1d5", 1.0},
        ReadingRow{"InfWord", "inf", 0.0},
        ReadingRow{"InfinityWord", "-infinity", 0.0},
        ReadingRow{"NanWord", "nan", 0.0},
        ReadingRow{"OtherScriptDigit", "\xD9\xA3", 0.0},
        // The double range: DBL_MAX = 1.7976931348623157e308; texts round to it
        // up to the midpoint 2^1024 - 2^970 = 1.797693134862315807937...e308.
        ReadingRow{"Beyond1E999", "1E999", FaultKind::OutOfRange},
        ReadingRow{"BeyondNegative", "-1E999", FaultKind::OutOfRange},
        ReadingRow{"DblMax", "1.7976931348623157e308", DBL_MAX},
        ReadingRow{"BelowOverflowMidpoint", "1.7976931348623158e308", DBL_MAX},
        ReadingRow{"AboveOverflowMidpoint", "1.7976931348623159e308", FaultKind::OutOfRange},
        ReadingRow{"DblMin", "2.2250738585072014e-308", DBL_MIN},
        ReadingRow{"SmallestDenormal", "4.9406564584124654e-324", Denorm},
        // Half the smallest double is 2.47e-324: above it rounds up, below to 0.
        ReadingRow{"AboveHalfSmallest", "3e-324", Denorm},
        ReadingRow{"BelowHalfSmallest", "2e-324", 0.0},
        ReadingRow{"FarBelowSmallest", "1e-400", 0.0},
        // Very long texts.
        ReadingRow{"HugeExponent", "1e99999999999", FaultKind::OutOfRange},
        ReadingRow{"HugeNegativeExponent", "1e-99999999999", 0.0},
        ReadingRow{"ZeroWithHugeExponent", "0e99999999999", 0.0},
        ReadingRow{"ManyExponentNines", "1e" + Repeat('9', 100000), FaultKind::OutOfRange},
        ReadingRow{"ManyNegativeExponentNines", "1e-" + Repeat('9', 100000), 0.0},
        ReadingRow{"ManyExponentLeadingZeros", "1e" + Repeat('0', 100000) + "5", 1e5},
        ReadingRow{"HundredThousandDigits", "1" + Repeat('0', 99999), FaultKind::OutOfRange},
        ReadingRow{"HundredThousandDigitsScaledBack", "1" + Repeat('0', 99999) + "e-99999", 1.0},
        ReadingRow{"HundredThousandZeroDigits", Repeat('0', 100000), 0.0},
        // 0.(400 zeros)1 x 10^400 = 0.1
        ReadingRow{"ManyLeadingZerosLargeExponent", "0." + Repeat('0', 400) + "1e400", 0.1},
        // 0.(350 zeros)1 x 10^400 = 10^49
        ReadingRow{"LeadingZerosThenE400", "0." + Repeat('0', 350) + "1e400", 1e49},
        // 10^-100001 x 10^100005 = 10^4
        ReadingRow{"HundredThousandLeadingZeros", "0." + Repeat('0', 100000) + "1e100005", 1e4},
        ReadingRow{"HundredThousandThrees", "0." + Repeat('3', 100000), 1.0 / 3.0},
        ReadingRow{"HundredThousandZerosAfterOne", "1." + Repeat('0', 100000), 1.0},
        // The exact midpoint rounds to even (1); anything above it, however
        // far down the text, rounds up.
        ReadingRow{"ExactMidpointAfterOne", HalfAfterOne, 1.0},
        ReadingRow{"JustAboveMidpointAfterOne", HalfAfterOne + Repeat('0', 1000) + "1",
                    1.0 + DBL_EPSILON}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// TestoFormato.

struct PatternRow {
    const char* name;
    double value;
    // Only a view, so a row must name characters that last for the whole run, as the pattern
    // constants or a literal do. The separator beside it is a std::string and keeps its own bytes.
    std::string_view pattern;
    std::string separator;
    Outcome<std::string> expected;
};

void PrintTo(const PatternRow& r, std::ostream* os) { *os << r.name; }

class TestoFormatoTest : public ::testing::TestWithParam<PatternRow> {};

// The writers return a text or throw, so both outcomes go through Trial: a non-finite value in a
// row expects OutOfRange, not a text such as "inf".
TEST_P(TestoFormatoTest, WritesThePattern) {
    const PatternRow& r = GetParam();
    ExpectOutcome(Trial([&] { return TestoFormato(r.value, r.pattern, r.separator); }),
                r.expected);
}

// The scientific patterns keep two digits before the separator, so the exponent is one less than
// in the usual notation: 1 is 10.00E-01 and 1e5 is 10.00E+04. The sign comes from the value and
// not from the digits shown: -0.0001 gives "-0.000", while -0.0, which is not below zero, gives
// "0.000". In MultiByteSeparator the literal is split after \xAB because the next characters, 0
// and E, are hex digits and would be taken into the escape.
INSTANTIATE_TEST_SUITE_P(
    SampleValues, TestoFormatoTest,
    ::testing::Values(
        PatternRow{"Fifty", 50.0, PointPattern, ".", std::string("50.00E+00")},
        PatternRow{"One", 1.0, PointPattern, ".", std::string("10.00E-01")},
        PatternRow{"TwoThirdsish", 0.66667, PointPattern, ".", std::string("66.67E-02")},
        PatternRow{"Fours", 44.444, PointPattern, ".", std::string("44.44E+00")},
        PatternRow{"Zero", 0.0, PointPattern, ".", std::string("00.00E+00")},
        PatternRow{"NegativeZeroHasNoSign", -0.0, PointPattern, ".", std::string("00.00E+00")},
        PatternRow{"Negative", -0.123, PointPattern, ".", std::string("-12.30E-02")},
        PatternRow{"HundredMaxima", 100.0, MaximaPattern, ".", std::string("10.000E+01")},
        PatternRow{"HalfRatio", 0.5, RatioPattern, ".", std::string("50.0E-02")},
        PatternRow{"RatioRounded", 1.2345, RatioPattern, ".", std::string("12.3E-01")},
        PatternRow{"NegativeHalfRatio", -0.5, RatioPattern, ".", std::string("-50.0E-02")},
        PatternRow{"HalfRatioComma", 0.5, RatioPattern, ",", std::string("50,0E-02")},
        PatternRow{"ZeroComma", 0.0, MaximaPattern, ",", std::string("00,000E+00")},
        // U+066B ARABIC DECIMAL SEPARATOR, two bytes.
        PatternRow{"MultiByteSeparator", 0.5, RatioPattern, "\xD9\xAB",
                    std::string("50\xD9\xAB" "0E-02")},
        // 1.2345 is 1.23449999999999993072... in binary: exact-value rounding.
        PatternRow{"BinaryBelowHalf", 1.2345, PointPattern, ".", std::string("12.34E-01")},
        // Exact halves (these doubles are exact), away from zero.
        PatternRow{"ExactHalfUp", 12.25, RatioPattern, ".", std::string("12.3E+00")},
        PatternRow{"ExactHalfNegative", -12.25, RatioPattern, ".", std::string("-12.3E+00")},
        PatternRow{"ExactHalfEvenWouldGoDown", 1.0625, PointPattern, ".",
                    std::string("10.63E-01")},
        PatternRow{"AlreadyExact", 0.125, RatioPattern, ".", std::string("12.5E-02")},
        // Carries to 100 are renormalised.
        PatternRow{"CarryTo100", 99.996, PointPattern, ".", std::string("10.00E+01")},
        PatternRow{"CarryTo100Ratio", 99.95, RatioPattern, ".", std::string("10.0E+01")},
        PatternRow{"NoCarryWithMoreDecimals", 99.996, MaximaPattern, ".",
                    std::string("99.996E+00")},
        PatternRow{"CarryTo100Maxima", 9.99996, MaximaPattern, ".", std::string("10.000E+00")},
        PatternRow{"NegativeCarry", -99.996, PointPattern, ".", std::string("-10.00E+01")},
        // Exponents: two digits, three when needed.
        PatternRow{"ThreeDigitNegativeExponent", 1e-300, PointPattern, ".",
                    std::string("10.00E-301")},
        PatternRow{"ThreeDigitExponent", 1e300, PointPattern, ".", std::string("10.00E+299")},
        PatternRow{"DblMax", DBL_MAX, PointPattern, ".", std::string("17.98E+307")},
        PatternRow{"DblMaxMaxima", DBL_MAX, MaximaPattern, ".", std::string("17.977E+307")},
        PatternRow{"DblMaxRatio", DBL_MAX, RatioPattern, ".", std::string("18.0E+307")},
        PatternRow{"DblMin", DBL_MIN, PointPattern, ".", std::string("22.25E-309")},
        // 4.9406564584124654e-324
        PatternRow{"SmallestDenormal", Denorm, PointPattern, ".", std::string("49.41E-325")},
        PatternRow{"SmallestDenormalMaxima", Denorm, MaximaPattern, ".",
                    std::string("49.407E-325")},
        PatternRow{"HundredThousand", 1e5, PointPattern, ".", std::string("10.00E+04")},
        // Non-finite values never become texts.
        PatternRow{"Infinity", Inf, PointPattern, ".", FaultKind::OutOfRange},
        PatternRow{"MinusInfinity", -Inf, MaximaPattern, ".", FaultKind::OutOfRange},
        PatternRow{"NaNRatio", NaN, RatioPattern, ".", FaultKind::OutOfRange},
        PatternRow{"NaNCursor", NaN, CursorPattern, ",", FaultKind::OutOfRange},
        PatternRow{"InfinityCursor", Inf, CursorPattern, ".", FaultKind::OutOfRange},
        // "0.000"
        PatternRow{"Quarter", 0.25, CursorPattern, ".", std::string("0.250")},
        PatternRow{"RoundedThirdDecimal", 12.3456, CursorPattern, ".", std::string("12.346")},
        PatternRow{"NegativeCursor", -1.5, CursorPattern, ".", std::string("-1.500")},
        PatternRow{"CursorComma", -1.5, CursorPattern, ",", std::string("-1,500")},
        PatternRow{"CursorZero", 0.0, CursorPattern, ".", std::string("0.000")},
        PatternRow{"CursorNegativeZero", -0.0, CursorPattern, ".", std::string("0.000")},
        PatternRow{"NegativeRoundingToZeroKeepsItsSign", -0.0001, CursorPattern, ".", std::string("-0.000")},
        // 0.0005 is 0.000500000000000000010408... in binary
        PatternRow{"JustAboveHalfThousandth", -0.0005, CursorPattern, ".",
                    std::string("-0.001")},
        PatternRow{"ExactHalfThousandth", 0.0625, CursorPattern, ".", std::string("0.063")},
        PatternRow{"CarryIntoIntegerDigit", 0.9995, CursorPattern, ".", std::string("1.000")},
        PatternRow{"CarryIntoNewIntegerDigit", 999.9995, CursorPattern, ".",
                    std::string("1000.000")},
        PatternRow{"BelowHalfThousandth", 0.00049, CursorPattern, ".", std::string("0.000")},
        PatternRow{"TinyCursor", Denorm, CursorPattern, ".", std::string("0.000")},
        PatternRow{"NoGrouping", 1180591620717411303424.0 /* 2^70 */, CursorPattern, ".",
                    std::string("1180591620717411303424.000")},
        PatternRow{"LargeExactInteger", 1e22, CursorPattern, ",",
                    std::string("10000000000000000000000,000")},
        // The double nearest 10^300, every digit written.
        PatternRow{"AllIntegerDigits", 1e300, CursorPattern, ".",
                    std::string("1000000000000000052504760255204420248704468581108159154915854115"
                                "5118024579889081957863713750804478640437044438328838781769425232"
                                "3536043057564479218478670698284838720092657580373783023379478809"
                                "0059368953234970799945081119038967640880074652742780142494579258"
                                "788820056842838115669472196386865459400540160.000")}),
    [](const auto& info) { return std::string(info.param.name); });

// A wrong pattern or separator is a mistake in the calling code, not in what the user typed, so it
// raises std::invalid_argument rather than a Fault with a message. EXPECT_THROW accepts that type
// and types derived from it; a different exception fails the test.
TEST(TestoFormato, ProgrammingErrorsAreNotFaults) {
    EXPECT_THROW(TestoFormato(1.0, "0.00", "."), std::invalid_argument);
    EXPECT_THROW(TestoFormato(1.0, "", "."), std::invalid_argument);
    EXPECT_THROW(TestoFormato(1.0, PointPattern, ""), std::invalid_argument);
    // A digit as separator could not be told from the digits around it: 1 would be written
    // 10500E-01, which no longer shows where the decimals begin.
    EXPECT_THROW(TestoFormato(1.0, PointPattern, "5"), std::invalid_argument);
    EXPECT_THROW(TestoNumero(1.0, ""), std::invalid_argument);
    EXPECT_THROW(LeggiEtichetta("1", ""), std::invalid_argument);
}

// Fixes the position that code counting characters would rely on. It holds because two integer
// digits are written even for zero ("00,00E+00") and after a carry (99.996 gives "10,00E+01" with
// four digits). CursorPattern is left out, as its number of integer digits varies.
TEST(TestoFormato, TheSeparatorIsTheThirdCharacterOfNonNegativeScientificTexts) {
    for (const double v : {0.0, 1.0, 0.5, 99.996, 1e-300, DBL_MAX, Denorm}) {
        for (const std::string_view p : {PointPattern, MaximaPattern, RatioPattern}) {
            const std::string t = TestoFormato(v, p, ",");
            EXPECT_EQ(t[2], ',') << t;
            // The minus sign moves the separator from index 2 to index 3. Zero is the exception:
            // -v is then -0.0, which is written without a sign, so its separator stays at index 2.
            EXPECT_EQ(TestoFormato(-v, p, ",")[v == 0.0 ? 2 : 3], ',') << t;
        }
    }
}

// InputText: the text TestoFormato shows in any locale, with "." where its
// separator stands, which LeggiNumero reads as the number shown. The calculator
// enters its ratio into the l/lambda field this way.
TEST(InputText, IsTheShownTextWithAPointReadAsTheShownNumber) {
    const std::string_view separators[] = {",", ".", "\xD9\xAB" /* U+066B, two bytes */};
    for (const double v : {0.5, -0.5, 0.41133, -0.41133, 0.0, -0.0, 1e-300, -1e300, DBL_MAX,
                           -Denorm, 12.25, -99.95}) {
        for (const std::string_view p : {PointPattern, MaximaPattern, RatioPattern, CursorPattern}) {
            // Computed once for each value and pattern and then compared with the text under all
            // three separators, which shows that the input text does not depend on the separator
            // on display.
            const std::string input = InputText(v, p);
            for (const std::string_view sep : separators) {
                std::string shown = TestoFormato(v, p, sep);
                const double readValue = LeggiEtichetta(shown, sep);
                // The first match is the separator itself, as only a sign and digits can stand
                // before it. The assertion matters because substr would throw on npos + size if it
                // ran past the end, and would otherwise cut at a wrong place.
                const auto where = shown.find(sep);
                ASSERT_NE(where, std::string::npos) << shown;
                // Skips sep.size() bytes, not one. In "-50", U+066B, "0E-02" the separator starts
                // at index 3 and takes two bytes, so the rest is taken from index 5 and the result
                // is "-50.0E-02". Skipping one byte would leave half of the character in the text.
                shown = shown.substr(0, where) + "." + shown.substr(where + sep.size());
                EXPECT_EQ(input, shown) << v << " " << p;
                // DBL_MAX is shown as 17.98E+307, which is more than the largest double:
                // LeggiEtichetta reads it as DBL_MAX, while LeggiNumero would throw OutOfRange.
                // The absolute value lets the condition cover the negative side as well.
                if (std::fabs(readValue) < DBL_MAX) {  // LeggiNumero has no image rule above DBL_MAX
                    EXPECT_EQ(LeggiNumero(input), readValue) << input;
                }
            }
        }
    }
    // Three digits of 0.41133 give "41.1E-02", hence 0.411 and not the original value. With a
    // comma, LeggiNumero would stop after 41.
    EXPECT_EQ(LeggiNumero(InputText(0.41133, RatioPattern)), 0.411);
    EXPECT_THROW(InputText(NaN, RatioPattern), Fault);
}

// A real fault: a negative ratio (-50.0E-02, its separator fourth) was
// entered as -5..0E-02 and read as -5.
TEST(InputText, RealFaultANegativeRatioReadsAsItself) {
    EXPECT_EQ(InputText(-0.5, RatioPattern), "-50.0E-02");
    // Compared with the original value, not a rounded one: three significant digits hold -0.5
    // exactly, so nothing is lost on the way.
    EXPECT_EQ(LeggiNumero(InputText(-0.5, RatioPattern)), -0.5);
}

// ---------------------------------------------------------------------------
// TestoNumero.

struct NumberRow {
    const char* name;
    double value;
    std::string separator;
    Outcome<std::string> expected;
};

void PrintTo(const NumberRow& r, std::ostream* os) { *os << r.name; }

class TestoNumeroTest : public ::testing::TestWithParam<NumberRow> {};

// The expected texts are compared whole, so a trailing zero, a missing exponent digit or a sign on
// zero is a failure even where the number would read back the same.
TEST_P(TestoNumeroTest, WritesAtMostFifteenSignificantDigits) {
    const NumberRow& r = GetParam();
    ExpectOutcome(Trial([&] { return TestoNumero(r.value, r.separator); }), r.expected);
}

// Rounding to 15 digits comes first, and the form is chosen from the result. The double just below
// 1e-5 has decimal exponent -6, but rounds to 1.00000000000000e-5 and so stays in fixed form;
// 999999999999999.5 rounds up to 1E+15 and leaves it. Trailing zeros go afterwards: 0.1 + 0.2 is
// 0.30000000000000004, rounds to 0.300000000000000 and is written 0.3, and DBL_MIN,
// 2.2250738585072014e-308, shows 14 digits because the fifteenth is 0.
INSTANTIATE_TEST_SUITE_P(
    SampleValues, TestoNumeroTest,
    ::testing::Values(
        NumberRow{"One", 1.0, ".", std::string("1")},
        NumberRow{"Quarter", 0.25, ".", std::string("0.25")},
        NumberRow{"Half", 0.5, ".", std::string("0.5")},
        NumberRow{"ThreeQuarters", 0.75, ".", std::string("0.75")},
        NumberRow{"TwoAndAHalf", 2.5, ".", std::string("2.5")},
        NumberRow{"QuarterComma", 0.25, ",", std::string("0,25")},
        NumberRow{"MultiByteSeparator", 2.5, "\xD9\xAB", std::string("2\xD9\xAB" "5")},
        // 3*0.1/4 is 0.07500000000000001 in binary; 15 digits hide it.
        NumberRow{"BinaryNoiseHidden", 3 * 0.1 / 4, ".", std::string("0.075")},
        NumberRow{"PointOnePlusPointTwo", 0.1 + 0.2, ".", std::string("0.3")},
        NumberRow{"Zero", 0.0, ".", std::string("0")},
        NumberRow{"NegativeZeroHasNoSign", -0.0, ".", std::string("0")},
        NumberRow{"Negative", -0.75, ".", std::string("-0.75")},
        NumberRow{"Integer", 100.0, ".", std::string("100")},
        NumberRow{"NoTrailingZeros", 123.456, ",", std::string("123,456")},
        NumberRow{"OneThird", 1.0 / 3.0, ".", std::string("0.333333333333333")},
        NumberRow{"TwoThirdsRoundsUp", 2.0 / 3.0, ".", std::string("0.666666666666667")},
        // Fixed form for decimal exponents -5 to 14 (after rounding).
        NumberRow{"SmallestFixed", 0.00001, ".", std::string("0.00001")},
        NumberRow{"SmallFixedDigits", 0.000012345, ".", std::string("0.000012345")},
        NumberRow{"RoundsUpIntoFixed", std::nextafter(1e-5, 0.0), ".", std::string("0.00001")},
        NumberRow{"FirstScientificBelow", 0.000001, ".", std::string("1E-06")},
        NumberRow{"ScientificBelowDigits", 0.0000012345, ".", std::string("1.2345E-06")},
        NumberRow{"ScientificSmall", 1.5e-7, ".", std::string("1.5E-07")},
        NumberRow{"LargestFixed", 999999999999999.0, ".", std::string("999999999999999")},
        NumberRow{"FixedHundredTrillion", 1e14, ".", std::string("100000000000000")},
        NumberRow{"FirstScientificAbove", 1e15, ".", std::string("1E+15")},
        // 999999999999999.5 and 1000000000000005 are exact doubles, exact halves
        // at the 16th digit: away from zero.
        NumberRow{"HalfCarriesToScientific", 999999999999999.5, ".", std::string("1E+15")},
        NumberRow{"ExactHalfAwayFromZero", 1000000000000005.0, ".",
                   std::string("1.00000000000001E+15")},
        NumberRow{"ExactHalfAwayFromZeroNegative", -1000000000000005.0, ",",
                   std::string("-1,00000000000001E+15")},
        NumberRow{"ScientificLarge", -2.5e300, ".", std::string("-2.5E+300")},
        NumberRow{"Large", 123456789012345678.0, ".", std::string("1.23456789012346E+17")},
        NumberRow{"DblMax", DBL_MAX, ".", std::string("1.79769313486232E+308")},
        NumberRow{"DblMin", DBL_MIN, ".", std::string("2.2250738585072E-308")},
        // 4.94065645841246544e-324: the 16th digit is 5 followed by 44.
        NumberRow{"SmallestDenormal", Denorm, ".", std::string("4.94065645841247E-324")},
        NumberRow{"Infinity", Inf, ".", FaultKind::OutOfRange},
        NumberRow{"NaN", NaN, ",", FaultKind::OutOfRange}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// LeggiEtichetta.

struct LabelRow {
    const char* name;
    std::string text;
    std::string separator;
    Outcome<double> expected;
};

void PrintTo(const LabelRow& r, std::ostream* os) { *os << r.name; }

class LeggiEtichettaTest : public ::testing::TestWithParam<LabelRow> {};

// Unlike LeggiNumero, which reads what it can from the front, LeggiEtichetta must account for the
// whole text. An empty text is 0 for LeggiNumero and a NotANumber fault here, and the same holds
// for a separator other than the one passed in.
TEST_P(LeggiEtichettaTest, ReadsOnlyTheShownNumbers) {
    const LabelRow& r = GetParam();
    ExpectOutcome(Trial([&] { return LeggiEtichetta(r.text, r.separator); }), r.expected);
}

// A fault kind, not to be confused with the double NaN above: these rows expect an exception and
// not a not-a-number value.
constexpr FaultKind NaNum = FaultKind::NotANumber;

// The upper limit is 10^309 and not DBL_MAX, since rounding for display can go past DBL_MAX:
// "99.99E+307" is 9.999e308 and reads as DBL_MAX, while "100.00E+307" is exactly 10^309 and is
// refused. At the small end nothing is refused: "10.00E-401" reads as 0. An exponent needs a
// capital E, a sign and at least two digits, the way the writers produce it.
// PartOfMultiByteSeparator has only the first byte of the separator, which must not count as a
// match.
INSTANTIATE_TEST_SUITE_P(
    Texts, LeggiEtichettaTest,
    ::testing::Values(
        LabelRow{"Scientific", "50.00E+00", ".", 50.0},
        LabelRow{"ScientificNegative", "-12.30E-02", ".", -0.123},
        LabelRow{"ScientificComma", "50,0E-02", ",", 0.5},
        LabelRow{"ScientificZero", "00.00E+00", ".", 0.0},
        LabelRow{"ThreeDigitExponent", "10.00E-301", ".", 1e-300},
        LabelRow{"Cursor", "0.250", ".", 0.25},
        LabelRow{"CursorNegativeComma", "-1,500", ",", -1.5},
        LabelRow{"Integer", "1", ".", 1.0},
        LabelRow{"Fixed", "0.075", ".", 0.075},
        LabelRow{"FixedComma", "0,25", ",", 0.25},
        LabelRow{"TestoNumeroScientific", "1E+15", ".", 1e15},
        LabelRow{"TestoNumeroScientificMantissa", "1.5E-07", ".", 1.5e-7},
        LabelRow{"MultiByteSeparator", "50\xD9\xAB" "0E-02", "\xD9\xAB", 0.5},
        // Images of large doubles above DBL_MAX read as DBL_MAX.
        LabelRow{"DblMaxImage", "17.98E+307", ".", DBL_MAX},
        LabelRow{"DblMaxImageNegative", "-17.98E+307", ".", -DBL_MAX},
        LabelRow{"DblMaxRatioImage", "18,0E+307", ",", DBL_MAX},
        LabelRow{"DblMaxTestoNumeroImage", "1.79769313486232E+308", ".", DBL_MAX},
        LabelRow{"JustBelow1E309", "99.99E+307", ".", DBL_MAX},
        LabelRow{"SmallestDenormalImage", "49.41E-325", ".", Denorm},
        LabelRow{"BelowSmallestReadsZero", "10.00E-401", ".", 0.0},
        // Nothing else.
        LabelRow{"Empty", "", ".", NaNum},
        LabelRow{"Space", " ", ".", NaNum},
        LabelRow{"LeadingSpace", " 1", ".", NaNum},
        LabelRow{"TrailingSpace", "1 ", ".", NaNum},
        LabelRow{"TrailingJunk", "5V", ".", NaNum},
        LabelRow{"PointWhenSeparatorIsComma", "0.25", ",", NaNum},
        LabelRow{"CommaWhenSeparatorIsPoint", "0,25", ".", NaNum},
        LabelRow{"PlusSign", "+5", ".", NaNum},
        LabelRow{"LoneMinus", "-", ".", NaNum},
        LabelRow{"DoubleMinus", "--5", ".", NaNum},
        LabelRow{"NoIntegerDigits", ".5", ".", NaNum},
        LabelRow{"TrailingSeparator", "1.", ".", NaNum},
        LabelRow{"TrailingSeparatorBeforeExponent", "1.E+05", ".", NaNum},
        LabelRow{"TwoSeparators", "1.2.3", ".", NaNum},
        LabelRow{"LowercaseE", "1e+15", ".", NaNum},
        LabelRow{"UnsignedExponent", "1E15", ".", NaNum},
        LabelRow{"OneExponentDigit", "1E+5", ".", NaNum},
        LabelRow{"NoExponentDigits", "1E+", ".", NaNum},
        LabelRow{"ExponentOnly", "E+05", ".", NaNum},
        LabelRow{"Hex", "0x10", ".", NaNum},
        LabelRow{"InfWord", "inf", ".", NaNum},
        LabelRow{"NanWord", "nan", ".", NaNum},
        LabelRow{"LineFeed", "1\n", ".", NaNum},
        LabelRow{"OtherScriptDigit", "\xD9\xA3", ".", NaNum},
        LabelRow{"PartOfMultiByteSeparator", "50\xD9" "0E-02", "\xD9\xAB", NaNum},
        // Nobody writes a text of 10^309 or more.
        LabelRow{"From1E309", "100.00E+307", ".", NaNum},
        LabelRow{"FarBeyond", "1E+99999999999", ".", NaNum}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Fault messages.

struct FaultRow {
    const char* name;
    FaultKind kind;
    // Refers to string literals, which last for the whole program, so the view stays valid in the
    // copies of the row.
    std::string_view text;
};

void PrintTo(const FaultRow& r, std::ostream* os) { *os << r.name; }

class FaultMessageTest : public ::testing::TestWithParam<FaultRow> {};

// The messages are compared byte for byte with sentences written out in the rows, so any change of
// wording has to be made in both places.
TEST_P(FaultMessageTest, TheExactItalianText) {
    EXPECT_EQ(FaultMessage(GetParam().kind), GetParam().text);
}

// One row for each kind that Name lists; a new kind needs a row here as well. Adjacent literals
// are joined with nothing between them, so the space at the end of a piece belongs to the
// sentence. In the OutOfMemory text \xC3\xB9 is the accented u in UTF-8, and the space after it
// ends the escape.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FaultMessageTest,
    ::testing::Values(
        FaultRow{"DivisionByZero", FaultKind::DivisionByZero,
                   "Errore di calcolo: divisione per zero. Controlla i dati inseriti."},
        FaultRow{"OutOfRange", FaultKind::OutOfRange,
                   "Errore di calcolo: un valore supera l'intervallo dei numeri "
                   "rappresentabili. Controlla i dati inseriti."},
        FaultRow{"OutOfMemory", FaultKind::OutOfMemory,
                   "Memoria insufficiente per il grafico: scegli un valore di N pi\xC3\xB9 "
                   "piccolo."},
        FaultRow{"NotANumber", FaultKind::NotANumber,
                   "Errore di lettura: un'etichetta non contiene un numero."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varenko
