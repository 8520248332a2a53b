/*
 * Formats computed line results with the caller's separator and keeps no state between calls, so
 * each function stands alone. Values flow from the line model or plain arithmetic into
 * TestoFormato or TestoNumero. readingTexts first goes the other way: it parses the shown labels
 * back into numbers, so it needs the separator they were written with.
 */
#include "ui/PlotPlan.h"

#include <utility>

#include "texts/TestiCampi.h"

namespace varenko::ui {

namespace {

// A reading that rounds to zero is zero, without a sign: the pixel next to
// the axis of a short line, or under the baseline of a small maximum, reads
// "0.000", as the axis does, not "-0.000".
std::string unsignedZero(std::string reading) {
    // Looking for a digit from 1 to 9 works whatever the separator is: "-0.001" has one and keeps
    // its sign.
    if (reading.starts_with('-') && reading.find_first_of("123456789") == std::string::npos)
        reading.erase(0, 1);
    return reading;
}

}  // namespace

PointTexts pointTexts(const LineData& line, double x, std::string_view separator,
                      const std::function<void(const std::string& V)>& showV) {
    const PointResults r = CalcoloPunto(line, x, [&](double ModulusV) {
        showV(TestoFormato(ModulusV, PointPattern, separator));
    });
    // A braced list is evaluated left to right, so the first fault among these texts is met in the
    // order I, ReZ, ImZ, P.
    return PointTexts{TestoFormato(r.ModulusI, PointPattern, separator),
                      TestoFormato(r.ReZ, PointPattern, separator),
                      TestoFormato(r.ImZ, PointPattern, separator),
                      TestoFormato(r.P, PointPattern, separator)};
}

double wavelengthRatio(double length, double kv, double f) {
    // For example, length 1, kv 1 and f 150 give 150 / 300 = 0.5.
    return quotient(finite(f * length), finite(kv * 300));
}

std::string ratioShown(double ratio, std::string_view separator) {
    return TestoFormato(ratio, RatioPattern, separator);
}

std::string ratioInput(double ratio) { return InputText(ratio, RatioPattern); }

double curveScale(double height, double maximum) { return quotient(height, maximum); }

TickTexts tickTexts(double l, std::string_view separator) {
    TickTexts t;
    t.l = TestoNumero(l, separator);
    t.quarter = TestoNumero(l / 4, separator);
    t.half = TestoNumero(l / 2, separator);
    // The product is checked before the division: for l near 1e308, 3 * l overflows although three
    // quarters of l would still fit.
    t.threeQuarters = TestoNumero(finite(3 * l) / 4, separator);
    return t;
}

std::string maximumText(double maximum, std::string_view separator) {
    return TestoFormato(maximum, MaximaPattern, separator);
}

ReadingTexts readingTexts(const ReadoutGrid& g, double height, double X, double Y,
                          std::string_view lText, std::string_view maxText,
                          std::string_view separator) {
    const double l = LeggiEtichetta(lText, separator);
    // Halfway along the axis with a label reading 0.5, the position is 0.25; the label's rounding
    // carries into it.
    const double position = (X - g.left) * l / g.axisSpan;
    const double maximum = LeggiEtichetta(maxText, separator);
    // Y grows downwards, hence baseline - Y: a point below the baseline gives a negative value.
    const double value = (g.baseline - Y) * maximum / height;
    std::string positionText = unsignedZero(TestoFormato(position, CursorPattern, separator));
    std::string valueText = unsignedZero(TestoFormato(value, CursorPattern, separator));
    return ReadingTexts{std::move(positionText), std::move(valueText)};
}

}  // namespace varenko::ui
