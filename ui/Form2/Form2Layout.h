#pragma once
// The enlarged view's design: its geometry table, the numbers that more than
// one place reads (the window, the enlarged plot, the readout, the tests),
// and its layout table, one row per control.

#include <span>

#include "ui/Layout.h"
#include "ui/PlotPlan.h"

namespace varenko::ui {

// In twips; the plot's are within Picture1, y downwards.
struct Form2Geometry {
    Place window{135, 1515, 15105, 9435};  // outer position and size when not maximised
    // The grid the readout reads values off: x = 0 at left and x = l at
    // left + axisSpan; the value 0 on the baseline, the largest |V| on its
    // pale green line referenceV above it and the largest |I| on its pink
    // line referenceI above it.
    double left = 120;
    double baseline = 7680;
    double axisSpan = 11760;
    double referenceV = 7500;
    double referenceI = 7020;
    // The curves of the enlarged plot: the voltage maximum on its line, but
    // a span a little longer than the axis and the current maximum 20 twips
    // under its line, as designed; a point on a curve thus reads a little off.
    PlotGeometry curves{left, 11775, baseline, referenceV, 7000, Black, Red};
};
inline constexpr Form2Geometry form2Geometry{};

namespace form2 {

// The enlarged view as designed, one row per control, in twips within the
// window (decoration lines: in twips within the plot, from one end to the
// other). The grid of the plot is checked against the geometry table, which
// the readout and the enlarged plot read, where the table is handed out.
// The sizes of the designed fonts: "Symbol" shows lambda, in Liberation Sans.
inline constexpr double Symbol = 11.25;
inline constexpr double SymbolLarge = 14.25;
inline constexpr double Title = 13.5;
inline constexpr double Small = 9.75;  // the "l/" and lambda of the labels under the plot

inline constexpr Row rows[] = {
    // The plot area and its fixed grid.
    {Kind::Picture, "Picture1", 240, 930, 12135, 7815, "", {},
     "Grafico ingrandito di |V(x)| e |I(x)| lungo la linea"},
    {Kind::PlotLine, "Line1", 120, 7680, 11880, 7680},  // x axis
    {Kind::PlotLine, "Line2", 120, 7680, 120, 120},     // y axis
    {Kind::PlotLine, "Line6", 3060, 7560, 3060, 7800},  // tick x = l/4
    {Kind::PlotLine, "Line3", 6000, 7560, 6000, 7800},  // tick x = l/2
    {Kind::PlotLine, "Line7", 8940, 7590, 8940, 7830},  // tick x = 3l/4
    {Kind::PlotLine, "Line5", 11880, 7560, 11880, 7800},  // tick x = l
    {Kind::PlotLine, "Line11", 30, 5820, 210, 5820},   // voltage tick 1/4
    {Kind::PlotLine, "Line9", 60, 3930, 240, 3930},    // voltage tick 1/2
    {Kind::PlotLine, "Line10", 30, 2070, 210, 2070},   // voltage tick 3/4
    {Kind::PlotLine, "Line8", 30, 180, 210, 180},      // voltage tick 1 (maximum)
    {Kind::PlotLine, "Line16", 30, 5940, 180, 5940, "", {.colour = Red}},  // current tick 1/4
    {Kind::PlotLine, "Line15", 60, 4170, 210, 4170, "", {.colour = Red}},  // current tick 1/2
    {Kind::PlotLine, "Line14", 60, 2430, 210, 2430, "", {.colour = Red}},  // current tick 3/4
    {Kind::PlotLine, "Line12", 60, 660, 210, 660, "", {.colour = Red}},    // current tick 1
    {Kind::PlotLine, "Line13", 480, 180, 11820, 180, "", {.colour = PaleGreen, .dotted = true}},
    {Kind::PlotLine, "Line17", 420, 660, 11940, 660, "", {.colour = Pink, .dotted = true}},

    // The view choice and the close button, in this tab order.
    {Kind::OptionButton, "Option1", 12780, 1950, 1395, 585, "Valori della tensione"},
    {Kind::OptionButton, "Option2", 12810, 3450, 1335, 615, "Valori della corrente"},
    {Kind::CommandButton, "Command1", 13020, 6660, 1455, 375, "Chiudi"},

    // The two maxima, written by the enlarged plot command.
    {Kind::Label, "Label27", 13320, 1020, 1455, 255, "", {},
     "Massimo di |V(x)|, in volt efficaci"},
    {Kind::Label, "Label18", 13320, 1560, 1455, 255, "", {.colour = Red},
     "Massimo di |I(x)|, in ampere efficaci"},
    {Kind::Label, "Label60", 12360, 1020, 855, 255, "|V(x)| max=",
     {.bold = false, .align = Align::Right, .hidden = true}},
    {Kind::Label, "Label61", 12360, 1560, 855, 255, "|I(x)| max=",
     {.bold = false, .colour = Red, .align = Align::Right, .hidden = true}},

    // Readout of the voltage view.
    {Kind::Label, "Label32", 12570, 2730, 285, 225, "l/", {.align = Align::Centre}, "l/λ"},
    {Kind::Label, "Label22", 12780, 2700, 225, 285, "λ", {.pt = Symbol, .silent = true}},
    {Kind::ResultBox, "Label36", 13080, 2700, 1215, 255, "", {},
     "Posizione x/λ sotto il cursore, in lunghezze d'onda (tensione)"},
    {Kind::Label, "Label21", 12480, 3060, 555, 255, "|V(x)|"},
    {Kind::ResultBox, "Label35", 13080, 3060, 1215, 255, "", {},
     "Tensione |V(x)| sotto il cursore, in volt efficaci"},
    {Kind::Label, "Label16", 14370, 3060, 555, 255, "[Veff]"},

    // Readout of the current view.
    {Kind::Label, "Label20", 12600, 4200, 285, 225, "l/", {.align = Align::Centre}, "l/λ"},
    {Kind::Label, "Label39", 12810, 4170, 225, 285, "λ", {.pt = Symbol, .silent = true}},
    {Kind::ResultBox, "Label34", 13080, 4200, 1245, 255, "", {.colour = Black},
     "Posizione x/λ sotto il cursore, in lunghezze d'onda (corrente)"},
    {Kind::Label, "Label15", 12660, 4560, 375, 255, "|I(x)|",
     {.colour = Red, .align = Align::Centre}},
    {Kind::ResultBox, "Label33", 13080, 4560, 1245, 255, "", {.colour = Red},
     "Corrente |I(x)| sotto il cursore, in ampere efficaci"},
    {Kind::Label, "Label14", 14400, 4560, 585, 255, "[Aeff]",
     {.colour = Red, .align = Align::Centre}},

    // Legend.
    {Kind::FormLine, "Line22", 12630, 5340, 13320, 5340, "", {.width = 2}},
    {Kind::Label, "Label37", 13470, 5220, 915, 255, "Tensione", {.background = ButtonFace}},
    {Kind::FormLine, "Line18", 12660, 5790, 13380, 5790, "", {.colour = Red, .width = 2}},
    {Kind::Label, "Label38", 13500, 5670, 915, 225, "Corrente",
     {.colour = Red, .background = ButtonFace}},

    // Around the plot: its ends, the axis titles, the zeros and the tick values
    // of the x axis (written by the enlarged plot command; Label17, the line
    // length, is read back by the readout).
    {Kind::Label, "Label4", 120, 720, 735, 255, "Carico"},
    {Kind::Label, "Label3", 11520, 720, 1095, 255, "Generatore"},
    {Kind::Label, "Label31", 240, 120, 495, 255, "|V(x)|"},
    {Kind::Label, "Label30", 240, 360, 375, 255, "|I(x)|", {.colour = Red}},
    {Kind::Label, "Label28", 0, 8520, 255, 255, "0"},
    {Kind::Label, "Label29", 360, 8880, 255, 375, "0"},
    {Kind::Label, "Label63", 2730, 8910, 1155, 225, "", {.align = Align::Centre}},
    {Kind::Label, "Label19", 5640, 8880, 1215, 255, "", {.align = Align::Centre}},
    {Kind::Label, "Label64", 8580, 8880, 1335, 285, "", {.align = Align::Centre}},
    {Kind::Label, "Label17", 11640, 8880, 1215, 255, "", {.align = Align::Centre}},
    {Kind::Label, "Label1", 12930, 8790, 285, 345, "l/", {.pt = Title, .align = Align::Centre}, "l/λ"},
    {Kind::Label, "Label2", 13200, 8820, 495, 315, "λ", {.pt = SymbolLarge, .silent = true}},
    {Kind::Picture, "Picture2", 12480, 6840, 255, 135, "", {.hidden = true}},  // unused

    // Left over from the design, lying inside the plot's rectangle and covered
    // by it: they never show. The pairs "l/" and lambda have the sizes of the
    // same captions of the main window, 240 twips lower.
    {Kind::Label, "Label6", 450, 3270, 255, 255, ".75", {.colour = Red, .background = White}},
    {Kind::Label, "Label23", 6480, 4920, 255, 255, "l/", {.pt = Small}},
    {Kind::Label, "Label24", 6720, 4920, 375, 255, "λ", {.pt = Small}},
    {Kind::Label, "Label25", 7440, 8520, 255, 255, "l/", {.pt = Small}},
    {Kind::Label, "Label26", 7680, 8520, 375, 255, "λ", {.pt = Small}},
    {Kind::FormLine, "Line4", 12120, 8520, 12120, 8760},
};

// Handles of the window's controls: a name the table has not, or a control of
// another kind, does not compile.
using Control = ControlName<rows>;
using Field = ControlName<rows, Kind::TextBox>;
using Label = ControlName<rows, Kind::Label, Kind::ResultBox>;
using Button = ControlName<rows, Kind::OptionButton, Kind::CommandButton>;

}  // namespace form2

// Every control of Form2, one row each, with the decoration lines of its plot
// right after the plot and the controls that the plot covers at the end.
std::span<const Row> form2Layout();

}  // namespace varenko::ui
