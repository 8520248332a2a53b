#pragma once
// The main window's design: its geometry table, the numbers that more than
// one place reads (the window, the drawing, the tests), and its layout
// table, one row per control.

#include <span>

#include "ui/Layout.h"
#include "ui/PlotPlan.h"

namespace varenko::ui {

// In twips; the plot's are within Picture1, y downwards.
struct Form1Geometry {
    Place window{225, 1455, 14730, 9330};  // outer position and size
    // The axes of the plot, Line1 and Line2: x = 0 at left, their corner on
    // the baseline, the x axis axisSpan long, the y axis axisHeight high.
    double left = 120;
    double baseline = 3720;
    double axisSpan = 6480;
    double axisHeight = 3600;
    // The curves of the profile plot: a span a little longer than the axis,
    // so x = l falls just right of its end.
    PlotGeometry curves{left, 6495, baseline, 3500, 3000, Black, Red};
};
inline constexpr Form1Geometry form1Geometry{};

namespace form1 {

// The main window's controls, in the order of its design tables: the line
// data fields with their captions and units, the presets, the buttons, the
// result boxes, the plot with its labels, and the rest. Positions and sizes
// are twips; "MS Sans Serif" 8.25 pt bold is the default style of a row.
inline constexpr int fieldW = 1695, fieldH = 285;     // input fields
inline constexpr int resultW = 1695, resultH = 255;   // result boxes
inline constexpr int ohmW = 495, labelH = 255;        // the [ohm] unit labels
inline constexpr Style right{.align = Align::Right};
inline constexpr Style centre{.align = Align::Centre};
inline constexpr Style red{.colour = Red};
inline constexpr Style redRight{.colour = Red, .align = Align::Right};
inline constexpr Style small{.pt = 9.75};             // "l/" and "x/" before a lambda
inline constexpr Style symbol{.pt = 9.75};            // lambda and [ohm], designed in the Symbol font
inline constexpr Style lambdaAfter{.pt = 9.75, .silent = true};  // the lambda of "l/" or "x/", which tells it
inline constexpr Style plain{.bold = false};          // the window's default font

inline constexpr Row rows[] = {
    // Line data fields.
    {Kind::TextBox, "Text1", 8520, 360, fieldW, fieldH, "0", {}, "Re(Zl), parte reale dell'impedenza di carico, in ohm", "Label1"},
    {Kind::Label, "Label1", 7560, 360, 735, labelH, "Re[Zl]", right},
    {Kind::Label, "Label40", 10320, 360, ohmW, labelH, "[Ω]", symbol},
    {Kind::TextBox, "Text2", 12120, 360, fieldW, fieldH, "0", {}, "Im(Zl), parte immaginaria dell'impedenza di carico, in ohm", "Label2"},
    {Kind::Label, "Label2", 11400, 360, 615, labelH, "Im[Zl]", right},
    {Kind::Label, "Label42", 13920, 360, ohmW, labelH, "[Ω]", symbol},
    {Kind::TextBox, "Text3", 8520, 840, fieldW, fieldH, "50", {}, "Re(Zs), parte reale dell'impedenza interna del generatore, in ohm", "Label3"},
    {Kind::Label, "Label3", 7680, 840, 615, labelH, "Re[Zs]", right},
    {Kind::Label, "Label41", 10320, 840, ohmW, labelH, "[Ω]", symbol},
    {Kind::TextBox, "Text4", 12120, 840, fieldW, fieldH, "0", {}, "Im(Zs), parte immaginaria dell'impedenza interna del generatore, in ohm", "Label4"},
    {Kind::Label, "Label4", 11400, 840, 735, labelH, "Im[Zs]"},
    {Kind::Label, "Label43", 13920, 840, ohmW, labelH, "[Ω]", symbol},
    {Kind::TextBox, "Text5", 8520, 1320, fieldW, fieldH, "100", {}, "Vs, tensione a vuoto del generatore, in volt efficaci", "Label5"},
    {Kind::Label, "Label5", 8040, 1320, 375, labelH, "Vs", right},
    {Kind::Label, "Label33", 10320, 1320, 615, labelH, "[Veff]"},
    {Kind::TextBox, "Text6", 12120, 1320, fieldW, fieldH, "1", {}, "l/λ, lunghezza della linea in lunghezze d'onda", "Label6"},
    {Kind::Label, "Label6", 11400, 1320, 255, labelH, "l/", small, "l/λ"},
    {Kind::Label, "Label7", 11640, 1320, 375, labelH, "λ", lambdaAfter},
    {Kind::TextBox, "Text8", 8520, 1800, fieldW, fieldH, "50", {}, "Zo, impedenza caratteristica della linea, in ohm", "Label22"},
    {Kind::Label, "Label22", 8040, 1800, 375, labelH, "Zo", right},
    {Kind::Label, "Label44", 10320, 1800, ohmW, labelH, "[Ω]", symbol},
    {Kind::TextBox, "Text7", 12120, 1800, fieldW, fieldH, "0.25", {}, "x/λ, punto della linea contato dal carico, in lunghezze d'onda", "Label8"},
    {Kind::Label, "Label8", 11400, 1800, 255, labelH, "x/", small, "x/λ"},
    {Kind::Label, "Label9", 11640, 1800, 375, labelH, "λ", lambdaAfter},
    {Kind::TextBox, "Text9", 12120, 4680, fieldW, fieldH, "1000", {}, "N, numero di passi del grafico", "Label10"},
    {Kind::Label, "Label10", 11760, 4680, 255, labelH, "N", right},
    {Kind::Label, "Label51", 13920, 4680, 495, labelH, "punti"},
    {Kind::TextBox, "Text10", 8520, 7200, fieldW, fieldH, "0.33", {}, "l, lunghezza fisica della linea, in metri", "Label53"},
    {Kind::Label, "Label53", 8160, 7200, 255, labelH, "l"},
    {Kind::Label, "Label56", 10320, 7200, 375, labelH, "[m]"},
    {Kind::TextBox, "Text11", 12000, 7200, fieldW, fieldH, "0.66", {}, "kv, fattore di velocità della linea", "Label54"},
    {Kind::Label, "Label54", 11640, 7200, 255, labelH, "kv"},
    {Kind::TextBox, "Text12", 10080, 7680, fieldW, fieldH, "300", {}, "f, frequenza, in megahertz", "Label55"},
    {Kind::Label, "Label55", 9840, 7680, 255, labelH, "f"},
    {Kind::Label, "Label57", 11880, 7680, 615, labelH, "[MHz]"},
    {Kind::TextBox, "Text13", 12000, 8280, fieldW, fieldH, "", {}, "l/λ calcolato, lunghezza della linea in lunghezze d'onda", "Label59"},
    {Kind::Label, "Label59", 11400, 8280, 255, labelH, "l/", small, "l/λ"},
    {Kind::Label, "Label58", 11640, 8280, 255, labelH, "λ", lambdaAfter},

    // Presets.
    {Kind::OptionButton, "Option1", 7620, 2220, 1755, 375, "Linea adattata", plain},
    {Kind::OptionButton, "Option2", 9450, 2220, 1695, 375, "Linea chiusa in corto circuito", plain},
    {Kind::OptionButton, "Option3", 11250, 2220, 1575, 345, "Linea aperta", plain},
    {Kind::OptionButton, "Option4", 9450, 2670, 1695, 405, "Caso generico", plain},

    // Buttons.
    {Kind::CommandButton, "Command1", 13110, 2310, 1305, 675, " Calcola |V(x)| e |I(x)|", {}, "Calcola modulo di V(x) e di I(x)"},
    {Kind::CommandButton, "Command2", 9960, 5040, 975, 855, "Grafico di |V(x)| e di |I(x)|", {}, "Grafico del modulo di V(x) e di I(x)"},
    {Kind::CommandButton, "Command6", 2760, 4200, 2895, 375, "Visualizza grafico ingrandito ", {}, "Visualizza grafico ingrandito"},
    {Kind::CommandButton, "Command3", 9000, 8160, 1695, 615, "calcolo di l/lambda"},
    {Kind::CommandButton, "Command4", 9360, 8880, 975, 375, "Azzera"},
    {Kind::CommandButton, "Command5", 10920, 8880, 975, 375, "Esci"},

    // Result boxes.
    {Kind::ResultBox, "Label15", 8520, 3180, resultW, resultH, "", {}, "|V(x)|, modulo della tensione nel punto x, in volt efficaci"},
    {Kind::Label, "Label12", 7920, 3180, 495, labelH, "|V(x)|", right},
    {Kind::Label, "Label45", 10440, 3180, 495, labelH, "[Veff]"},
    {Kind::ResultBox, "Label20", 12120, 3180, resultW, resultH, "", red, "|I(x)|, modulo della corrente nel punto x, in ampere efficaci"},
    {Kind::Label, "Label21", 11400, 3180, 615, labelH, "|I(x)|", redRight},
    {Kind::Label, "Label49", 13920, 3180, 495, labelH, "[Aeff]", red},
    {Kind::ResultBox, "Label34", 8520, 3660, resultW, resultH, "", {}, "Re Z(x), parte reale dell'impedenza nel punto x, in ohm"},
    {Kind::Label, "Label36", 7680, 3660, 735, labelH, "ReZ(x)"},
    {Kind::Label, "Label46", 10440, 3660, ohmW, labelH, "[Ω]", symbol},
    {Kind::ResultBox, "Label35", 12120, 3660, resultW, resultH, "", {}, "Im Z(x), parte immaginaria dell'impedenza nel punto x, in ohm"},
    {Kind::Label, "Label37", 11280, 3660, 735, labelH, "ImZ(x)"},
    {Kind::Label, "Label47", 13920, 3660, ohmW, labelH, "[Ω]", symbol},
    {Kind::ResultBox, "Label32", 10320, 4260, resultW, resultH, "", {}, "Potenza reale nel punto x, in watt"},
    {Kind::Label, "Label38", 7680, 4020, 2535, 615, "Potenza reale dissipata sul carico e transitante lungo la linea"},
    {Kind::Label, "Label39", 12240, 4260, 615, labelH, "[Watt]"},
    {Kind::ResultBox, "Label13", 12120, 5160, resultW, resultH, "", {}, "|V(x)| massimo dell'ultimo grafico, in volt efficaci"},
    {Kind::Label, "Label11", 11040, 5160, 855, labelH, "|V(x)| max", right},
    {Kind::Label, "Label48", 13920, 5160, 495, labelH, "[Veff]"},
    {Kind::ResultBox, "Label14", 12120, 5640, resultW, resultH, "", red, "|I(x)| massimo dell'ultimo grafico, in ampere efficaci"},
    {Kind::Label, "Label16", 11040, 5640, 855, labelH, "|I(x)| max", redRight},
    {Kind::Label, "Label50", 13920, 5640, 495, labelH, "[Aeff]", red},

    // The plot, its axes and its labels. Picture2 holds the empty picture that clears it.
    {Kind::Label, "Label24", 6480, 4680, 255, labelH, "l/", small},  // covered by the plot
    {Kind::Label, "Label23", 6720, 4680, 375, labelH, "λ", symbol},   // covered by the plot
    {Kind::Picture, "Picture1", 240, 4680, 6975, 3855, "", {}, "Grafico di |V(x)| e di |I(x)| lungo la linea"},
    {Kind::PlotLine, "Line1", 120, 3720, 6600, 3720},
    {Kind::PlotLine, "Line2", 120, 120, 120, 3720},
    {Kind::Picture, "Picture2", 7560, 6480, 255, 135, "", {.hidden = true}},
    {Kind::Label, "Label31", 240, 4200, 495, labelH, "|V(x)|"},
    {Kind::Label, "Label30", 240, 4440, 375, labelH, "|I(x)|", red},
    {Kind::Label, "Label60", 7320, 4800, 855, labelH, "|V(x)| max=", {.bold = false, .align = Align::Right, .hidden = true}},
    {Kind::Label, "Label27", 8280, 4800, 1335, labelH, "", {}, "|V(x)| massimo del grafico, in volt efficaci"},
    {Kind::Label, "Label61", 7320, 5280, 855, labelH, "|I(x)| max=", {.bold = false, .colour = Red, .align = Align::Right, .hidden = true}},
    {Kind::Label, "Label18", 8280, 5280, 1455, labelH, "", red, "|I(x)| massimo del grafico, in ampere efficaci"},
    {Kind::Label, "Label28", 0, 8280, 255, labelH, "0"},
    {Kind::Label, "Label29", 360, 8640, 255, 375, "0"},
    {Kind::Label, "Label63", 1500, 8640, 1065, 285, "", centre},
    {Kind::Label, "Label19", 3150, 8670, 1035, labelH, "", centre},
    {Kind::Label, "Label64", 4830, 8640, 975, 285, "", centre},
    {Kind::Label, "Label17", 6840, 8640, 1215, labelH, ""},
    {Kind::Label, "Label26", 7440, 8280, 255, labelH, "l/", small, "l/λ"},
    {Kind::Label, "Label25", 7680, 8280, 375, labelH, "λ", lambdaAfter},

    // The circuit diagram, the title and the program's name.
    {Kind::Image, "Image1", 240, 120, 7005, 3930, "circuito", {}, "Schema del circuito: carico Zl in x = 0, linea lunga l, generatore Vs con impedenza interna Zs"},
    {Kind::Label, "Label52", 8100, 6150, 5895, 765, "Tensione, corrente, impedenza, potenza in una linea in alta  frequenza", {.pt = 13.5}},
    {Kind::Label, "Label62", 12840, 8880, 1815, 375, VARENKO_NAME " " VARENKO_VERSION, {.background = Red, .border = true, .align = Align::Centre}},
};

// Handles of the window's controls: a name the table has not, or a control of
// another kind, does not compile.
using Control = ControlName<rows>;
using Field = ControlName<rows, Kind::TextBox>;
using Label = ControlName<rows, Kind::Label, Kind::ResultBox>;
using Button = ControlName<rows, Kind::OptionButton, Kind::CommandButton>;

}  // namespace form1

// The controls of the main window, one row each.
std::span<const Row> form1Layout();

}  // namespace varenko::ui
