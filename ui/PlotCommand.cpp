#include "ui/PlotCommand.h"

#include <QApplication>
#include <QColor>
#include <QWidget>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <utility>

#include "core/Fault.h"
#include "engine/Sampler.h"
#include "ui/Messages.h"

namespace varenko::ui {

namespace {

// The scale height / maximum, or nothing when it faults: a step the window
// shows meets that fault again at its own point.
std::optional<double> scaleIfAny(double height, double maximum) {
    try {
        return curveScale(height, maximum);
    } catch (const Fault&) {
        return std::nullopt;
    }
}

// Whether the budget grants the two arrays of a plot of N steps afresh, as
// the sampling counts them (N + 2 doubles each, N + 1 rounded); a count the
// sampling refuses anyway is granted here.
bool grantsNewArrays(const MemoryBudget& budget, double N) {
    const double bytes = 2.0 * (std::nearbyint(N + 1) + 1) * sizeof(double);
    if (!(bytes > 0 && bytes < 0x1p62)) return true;
    return budget.grants(static_cast<std::uint64_t>(bytes));
}

}  // namespace

PlotCommand::PlotCommand(const LineData& line, double N, SharedModuli& V, SharedModuli& I,
                         const MemoryBudget& budget, PictureArea& main, PlotTarget& target)
    : steps_(isLongPlot(N)),
      N_(N),
      l_(line.l),
      separator_(decimalSeparator()),
      main_(main),
      target_(target),
      geometry_(target.geometry()) {
    // A picture that shows the arrays' curves keeps them for as long as it
    // does; this plot samples into arrays of its own. The pictures this plot
    // draws anew let go of them first, so that a plot repeated in the same
    // window samples into the arrays it has, with no fresh pages. Where the
    // memory is short for new arrays, every picture lets go of the old ones,
    // which the sampling then reuses, as it does arrays no picture holds.
    main.forgetSources();
    if (PictureArea* aside = target.picture()) aside->forgetSources();
    const auto held = [&] { return !V || !I || V.use_count() > 1 || I.use_count() > 1; };
    if (held() && !grantsNewArrays(budget, N))
        for (QWidget* w : QApplication::allWidgets())
            if (auto* picture = qobject_cast<PictureArea*>(w)) picture->forgetSources();
    for (SharedModuli* arrays : {&V, &I})
        if (!*arrays || arrays->use_count() > 1) *arrays = std::make_shared<std::vector<double>>();
    V_ = V;
    I_ = I;
    bool dimensioned = false;  // set on the sampling's thread, read once it has ended
    try {
        maxima_ = steps_.run([&](std::stop_token stop) {
            return CampionaLinea(line, N, *V_, *I_,
                                 {.budget = budget,
                                  .stop = stop,
                                  .dimensioned = [&] { dimensioned = true; }});
        });
    } catch (const Fault&) {
        if (dimensioned) main_.clear();
        throw;
    }
    // A long plot draws its curves aside, where the windows do not show
    // them, so that Escape meanwhile leaves the windows as they were. A
    // drawing that faults, or a voltage scale that faults, is left to the
    // steps the window shows, which meet the fault at its own point.
    const std::optional<double> kV = scaleIfAny(geometry_.heightV, maxima_.Vmax);
    if (steps_.offThread() && kV)
        drawAside(*target_.picture(), *kV, scaleIfAny(geometry_.heightI, maxima_.Imax));
}

KeepingCurveSink PlotCommand::into(PictureArea::Draft& draft, std::uint32_t colour) {
    return [&draft, colour](std::size_t points, const PointSource& source, const PointSource& again) {
        return draft.drawPolyline(points, source, QColor(QRgb(colour)), again);
    };
}

KeepingCurveSink PlotCommand::onto(PictureArea& picture, std::uint32_t colour) {
    return [&picture, colour](std::size_t points, const PointSource& source, const PointSource& again) {
        return picture.drawPolyline(points, source, QColor(QRgb(colour)), again);
    };
}

void PlotCommand::drawAside(PictureArea& aside, double kV, std::optional<double> kI) {
    // Both curves into a draft of the picture (the main plot's empty, the
    // view's as it is), as a long step.
    drawn_ = aside.draft(&aside == &main_);
    const PlotGeometry& g = geometry_;
    try {
        steps_.run([&](std::stop_token stop) {
            drawCurve(into(*drawn_, g.colourV), g, N_, V_, kV, stop);
            if (kI) drawCurve(into(*drawn_, g.colourI), g, N_, I_, *kI, stop);
        });
    } catch (const Fault&) {
        drawn_.reset();
    } catch (const Cancelled&) {
        // A cancelled plot gives its memory back: the arrays would hold a
        // profile that was never shown.
        std::vector<double>().swap(*V_);
        std::vector<double>().swap(*I_);
        throw;
    }
}

PlotTexts PlotCommand::voltageTexts() {
    kV_ = curveScale(geometry_.heightV, maxima_.Vmax);
    const TickTexts ticks = tickTexts(l_, separator_);
    return {.l = toQString(ticks.l),
            .quarter = toQString(ticks.quarter),
            .half = toQString(ticks.half),
            .threeQuarters = toQString(ticks.threeQuarters),
            .maxV = toQString(maximumText(maxima_.Vmax, separator_)),
            .maxI = {}};
}

void PlotCommand::drawVoltage() {
    PictureArea* plot = shownIn_ = target_.picture();
    // Both curves at once when they were drawn aside; the picture cannot
    // show the one before the other in between.
    put_ = drawn_ && plot->put(std::move(*drawn_));
    // The picture was resized or zoomed meanwhile: the curves are drawn
    // again aside at what it is now, still off the window's thread, until
    // they fit.
    while (drawn_ && !put_) {
        drawAside(*plot, kV_, scaleIfAny(geometry_.heightI, maxima_.Imax));
        put_ = drawn_ && plot->put(std::move(*drawn_));
    }
    if (!put_) drawCurve(onto(*plot, geometry_.colourV), geometry_, N_, V_, kV_);
}

QString PlotCommand::currentMaximum() {
    kI_ = curveScale(geometry_.heightI, maxima_.Imax);
    return toQString(maximumText(maxima_.Imax, separator_));
}

void PlotCommand::drawCurrent() {
    if (!put_) drawCurve(onto(*shownIn_, geometry_.colourI), geometry_, N_, I_, kI_);
}

}  // namespace varenko::ui
