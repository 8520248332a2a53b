#include "ui/PlotPlan.h"

#include "texts/TestiCampi.h"

namespace varenko::ui {

namespace {

// A reading that rounds to zero is zero, without a sign: the pixel next to
// the axis of a short line, or under the baseline of a small maximum, reads
// "0.000", as the axis does, not "-0.000".
std::string unsignedZero(std::string reading) {
    if (reading.starts_with('-') && reading.find_first_of("123456789") == std::string::npos)
        reading.erase(0, 1);
    return reading;
}

}  // namespace

PointPlan planPoint(const LineData& line, double x, std::string_view separator) {
    // |V(x)| is written as soon as the core knows it, so that a fault of the
    // current leaves it shown.
    std::optional<Step<std::string>> V;
    Step<PointTexts> rest = Step<PointTexts>::of([&] {
        const PointResults r = CalcoloPunto(line, x, [&](double ModuloV) {
            V = Step<std::string>::of([&] { return TestoFormato(ModuloV, PointPattern, separator); });
            V->get();
        });
        return PointTexts{TestoFormato(r.ModuloI, PointPattern, separator),
                          TestoFormato(r.ReZ, PointPattern, separator),
                          TestoFormato(r.ImZ, PointPattern, separator),
                          TestoFormato(r.P, PointPattern, separator)};
    });
    if (!V) V = Step<std::string>(rest.fault());
    return {*V, rest};
}

RatioPlan planRatio(double length, double kv, double f, std::string_view separator) {
    const Step<double> ratio = Step<double>::of([&] { return quotient(finite(f * length), finite(kv * 300)); });
    auto text = [&](auto write) {
        return Step<std::string>::of([&] { return write(ratio.get()); });
    };
    return {ratio,
            text([&](double r) { return TestoFormato(r, RatioPattern, separator); }),
            text([](double r) { return InputText(r, RatioPattern); })};
}

Step<Maxima> samplePlot(const LineData& line, double N, std::vector<double>& V,
                         std::vector<double>& I, const SamplingOptions& options) {
    return Step<Maxima>::of([&] { return CampionaLinea(line, N, V, I, options); });
}

PlotPlan planPlot(const PlotGeometry& g, double l, const Maxima& m, std::string_view separator) {
    auto number = [&](auto value) {
        return Step<std::string>::of([&] { return TestoNumero(value(), separator); });
    };
    auto maximum = [&](double value) {
        return Step<std::string>::of([&] { return TestoFormato(value, MaximaPattern, separator); });
    };
    return {Step<double>::of([&] { return quotient(g.heightV, m.Vmax); }),
            Step<double>::of([&] { return quotient(g.heightI, m.Imax); }),
            number([&] { return l; }),
            number([&] { return l / 4; }),
            number([&] { return l / 2; }),
            number([&] { return finite(3 * l) / 4; }),
            maximum(m.Vmax),
            maximum(m.Imax)};
}

Step<ReadingTexts> planReading(const ReadoutGrid& g, double height, double X, double Y,
                               std::string_view lText, std::string_view maximumText,
                               std::string_view separator) {
    return Step<ReadingTexts>::of([&] {
        const double l = LeggiEtichetta(lText, separator);
        const double position = (X - g.left) * l / g.axisSpan;
        const double maximum = LeggiEtichetta(maximumText, separator);
        const double value = (g.baseline - Y) * maximum / height;
        std::string positionText = unsignedZero(TestoFormato(position, CursorPattern, separator));
        std::string valueText = unsignedZero(TestoFormato(value, CursorPattern, separator));
        return ReadingTexts{std::move(positionText), std::move(valueText)};
    });
}

}  // namespace varenko::ui
