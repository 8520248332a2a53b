#pragma once
// Field texts: the character checks of the input fields with their message
// table, and the reading and writing of numbers in window texts.
// Input texts always use "." as decimal point; display texts use the decimal
// separator that the caller hands in (the user's locale, chosen by the UI).
// Texts are UTF-8.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/Fault.h"

namespace varenko {

// The checked fields, in the order of the message table: the line fields,
// N, and the three fields of the wavelength-ratio calculator (the physical
// length l in metres, the velocity factor kv, the frequency f in MHz).
enum class FieldKind { ReZl, ImZl, ReZs, ImZs, Vs, l, Zo, x, N, lMetres, kv, f };

struct FieldMessages {
    std::string_view Frase;   // the field is empty
    std::string_view Frase1;  // the field holds characters a number may not contain
};

// The two messages of a field, exactly as the user reads them.
const FieldMessages& messagesOf(FieldKind field);

// How a check shows its message; it returns once the user has closed it.
using ShowMessage = std::function<void(std::string_view text)>;

// Bandierina = 0 when Q passes; otherwise shows Frase (empty Q) or Frase1
// (a character other than 0-9 . e E - +) and sets Bandierina = 1.
void ControlloCasellaTesto(std::string_view Q, std::string_view Frase, std::string_view Frase1,
                           std::int16_t& Bandierina, const ShowMessage& show);

// The same check for N: only 0-9 e E + pass.
void ControlloCasellaTesto1(std::string_view Q, std::string_view Frase, std::string_view Frase1,
                            std::int16_t& Bandierina, const ShowMessage& show);

// The value of an input text: white space ignored, the longest leading
// [sign] digits [. digits] [(e|E) [sign] digits], 0 when it has no digits.
// Fault(OutOfRange) for a value beyond the double range; a value below the
// smallest double reads as 0 or the nearest double.
double LeggiNumero(std::string_view text);

// The display patterns.
inline constexpr std::string_view PointPattern = "00.00E+00";     // point results
inline constexpr std::string_view MaximaPattern = "00.000E+00";  // profile maxima
inline constexpr std::string_view RatioPattern = "00.0E+00";   // wavelength ratio
inline constexpr std::string_view CursorPattern = "0.000";       // cursor readout

// value written with one of the four patterns above; Fault(OutOfRange) when
// value is not finite. (The rounding rules are stated where it is defined.)
std::string TestoFormato(double value, std::string_view pattern, std::string_view separator);

// value written with a pattern as an input text: the very text TestoFormato
// shows with any separator, with "." in the separator's place wherever it
// stands (the fourth character of a negative number), so that LeggiNumero
// reads it as the value shown in every locale. Faults as TestoFormato.
std::string InputText(double value, std::string_view pattern);

// value with at most 15 significant digits, no trailing zeros; fixed form for
// decimal exponents -5 to 14, scientific otherwise. Fault(OutOfRange) when
// value is not finite.
std::string TestoNumero(double value, std::string_view separator);

// The value of a text written by TestoNumero or TestoFormato with separator;
// Fault(NotANumber) for any other text, the empty one included. The image of
// a double near DBL_MAX that lies above it reads as +-DBL_MAX.
double LeggiEtichetta(std::string_view text, std::string_view separator);
// An empty separator, an unknown pattern, or a separator holding digits,
// "E", "+" or "-" is a programming error: std::invalid_argument.

// The Italian message the user reads when a command stops on a fault.
std::string_view FaultMessage(FaultKind kind);

// The message of the point calculation for a point beyond the end of the
// line, x/lambda above l/lambda.
inline constexpr std::string_view pointBeyondLineMessage = "x/lambda non può essere maggiore di l/lambda!";

}  // namespace varenko
