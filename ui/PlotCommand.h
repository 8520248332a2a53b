#pragma once
// The profile plot command of both windows, apart from the order of what
// they show: the samples, on the step worker when the plot is long; a long
// plot's curves drawn aside meanwhile, so that Escape leaves the windows as
// they were; then, one call per step the window shows, the texts and the
// curves, each call throwing the Fault its step meets.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Linea.h"
#include "engine/MemoryBudget.h"
#include "ui/Commands.h"
#include "ui/LongSteps.h"
#include "ui/PictureArea.h"
#include "ui/Plot.h"

namespace varenko::ui {

class PlotCommand {
public:
    // Samples line in N steps into V and I within budget. A fault after the
    // arrays were dimensioned clears main, the window's own plot, as a fault
    // before the first sample would; a long plot then draws its curves aside
    // in target's picture. The user's input is dropped, and Escape cancels,
    // for as long as this object lives. The pictures keep V and I, shared, to
    // draw long curves again at another zoom: arrays a picture holds are
    // first replaced by arrays of their own (never sampled over), unless the
    // budget is short for new ones; the pictures then let go of them.
    PlotCommand(const LineData& line, double N, SharedModuli& V, SharedModuli& I, const MemoryBudget& budget,
                PictureArea& main, PlotTarget& target);

    // The voltage's steps: its scale, then the tick texts and its maximum's.
    PlotTexts voltageTexts();
    // The voltage curve into the target's picture; a long plot's two curves
    // drawn aside appear together here, drawn again aside at the picture's
    // present size when it changed meanwhile.
    void drawVoltage();
    // The current's steps: its scale, then its maximum's text.
    QString currentMaximum();
    // The current curve, unless it appeared with the voltage's.
    void drawCurrent();

private:
    void drawAside(PictureArea& aside, double kV, std::optional<double> kI);
    KeepingCurveSink into(PictureArea::Draft& draft, std::uint32_t colour);
    KeepingCurveSink onto(PictureArea& picture, std::uint32_t colour);

    WaitCursor wait_;
    LongSteps steps_;
    double N_;
    double l_;
    std::string separator_;
    SharedModuli V_;
    SharedModuli I_;
    PictureArea& main_;
    PlotTarget& target_;
    const PlotGeometry& geometry_;
    Maxima maxima_{};
    double kV_ = 0.0, kI_ = 0.0;
    std::optional<PictureArea::Draft> drawn_;  // a long plot's curves, drawn aside
    PictureArea* shownIn_ = nullptr;            // the picture the curves are drawn in
    bool put_ = false;                           // both curves appeared with the voltage step
};

}  // namespace varenko::ui
