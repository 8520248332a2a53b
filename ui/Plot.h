#pragma once
// What both profile plots share: the labels around a plot, named alike in
// both windows, the target a plot command draws into, and the drawing of one
// curve from the sampled moduli. How a curve lies in its picture is in
// ui/PlotPlan.h; each window's numbers stand in its own layout header.

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

#include "ui/Layout.h"
#include "ui/PlotPlan.h"
#include "ui/Rasteriser.h"

class QLabel;
class QWidget;

namespace varenko::ui {

class PictureArea;

// The texts a plot command writes around its curves: the tick values of the
// x axis and the two maxima (maxI is known from the current curve on).
struct PlotTexts {
    QString l, quarter, half, threeQuarters;
    QString maxV, maxI;
};

// The labels of a plot, named alike in both windows: the tick values Label17
// (l), Label63 (l/4), Label19 (l/2) and Label64 (3l/4); the maxima Label27
// and Label18, each with its caption Label60 or Label61 ("max="), hidden
// until the maximum is written.
struct PlotLabels {
    QLabel *l, *quarter, *half, *threeQuarters;
    QLabel *maxV, *maxI;
    QWidget *captionV, *captionI;
};
// Those of a window, by its table's handles (form1::Label, form2::Label): a
// name its table has not, or a control of another kind there, does not compile.
template <class Label>
PlotLabels plotLabels(const Controls& c) {
    return {c.label(Label("Label17")), c.label(Label("Label63")), c.label(Label("Label19")),
            c.label(Label("Label64")), c.label(Label("Label27")), c.label(Label("Label18")),
            c.widget(Label("Label60")), c.widget(Label("Label61"))};
}
void writeTicks(const PlotLabels& labels, const PlotTexts& texts);
void writeMaximumV(const PlotLabels& labels, const PlotTexts& texts);
void writeMaximumI(const PlotLabels& labels, const PlotTexts& texts);

// What a plot command draws into: the geometry of its curves, the picture
// and what else happens with the first segment of each curve. A long plot
// asks for the picture before any step it shows, to draw its curves aside.
class PlotTarget {
public:
    virtual const PlotGeometry& geometry() const = 0;
    virtual PictureArea* picture() = 0;
    virtual void firstVoltageSegment(const PlotTexts&) {}
    virtual void firstCurrentSegment(const PlotTexts&) {}

protected:
    ~PlotTarget() = default;
};

// Where a curve goes: a polyline of points in twips, made on demand by the
// source as the drawing takes them (ui/Rasteriser.h); returns how many points
// it drew.
using CurveSink = std::function<std::size_t(std::size_t points, const PointSource& source)>;
// The same, also given again: the same points from a source that shares what
// it reads, which may be kept and called after the drawing, from any thread
// (PictureArea::drawPolyline).
using KeepingCurveSink =
    std::function<std::size_t(std::size_t points, const PointSource& source, const PointSource& again)>;

// The sample arrays of a plot, shared by the curves that pictures keep:
// they outlive the plot command and any later plot, which samples into
// arrays of its own while a picture still shows these.
using SharedModuli = std::shared_ptr<std::vector<double>>;

// Draws the N + 1 segments joining moduli(0) ... moduli(N + 1): segment i
// from (left + i*span/N, baseline - moduli(i)*k) to the same at i + 1, as
// one polyline: by pixel columns, on all cores when long, with no copy of
// its points. A coordinate beyond the single-precision range is a
// Fault(OutOfRange), once the segments before it are drawn. A stop asked
// through stop ends the drawing early, with part of the curve drawn.
void drawCurve(const CurveSink& draw, const PlotGeometry& geometry, double N,
               const std::vector<double>& moduli, double k, std::stop_token stop = {});
// The same, handing draw also the curve's points from a source that holds
// moduli and a copy of the geometry, N and k.
void drawCurve(const KeepingCurveSink& draw, const PlotGeometry& geometry, double N,
               std::shared_ptr<const std::vector<double>> moduli, double k, std::stop_token stop = {});

}  // namespace varenko::ui
