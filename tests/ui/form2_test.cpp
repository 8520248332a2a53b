// The enlarged view as the user meets it: its layout against the design, the
// cursor readout driven by real mouse moves over the plot area, and its
// lifecycle from "Chiudi" or the frame's close to its deletion.
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

#include "form1_fixture.h"
#include "form2_fixture.h"
#include "ui/Form2/Form2.h"
#include "ui/Form2/Form2Layout.h"
#include "ui/Messages.h"
#include "ui/PictureArea.h"
#include "ui/Twips.h"

namespace varenko::ui {
namespace {

constexpr QRgb White = qRgb(255, 255, 255);

class Form2Test : public Form2Fixture {
protected:
    QLabel* label(const char* name) const { return form->controls().label(QLatin1String(name)); }
    QString text(const char* name) const { return label(name)->text(); }
    QRadioButton* option(const char* name) const { return qobject_cast<QRadioButton*>(widget(name)); }

    // The labels as the enlarged plot of a line 1 wavelength long, with a
    // largest |V| of 50 Veff and a largest |I| of 2 Aeff, writes them.
    void plotted(const char* l, const char* vmax, const char* imax) {
        label("Label17")->setText(QString::fromUtf8(l));
        label("Label27")->setText(QString::fromUtf8(vmax));
        label("Label18")->setText(QString::fromUtf8(imax));
    }
    void showPlain() {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    // A real mouse move over the plot, to (X, Y) twips of its drawing area.
    void moveTo(int xTwips, int yTwips) {
        PictureArea* plot = form->picture();
        QTest::mouseMove(plot, QPoint(xTwips / twipsPerPixel + PictureArea::borderPx,
                                      yTwips / twipsPerPixel + PictureArea::borderPx));
    }
};

// ---------------------------------------------------------------- layout

TEST_F(Form2Test, WindowHasItsCaptionSizePlaceAndIcon) {
    EXPECT_EQ(form->objectName(), "Form2");
    EXPECT_EQ(form->windowTitle(), "Grafico ingrandito della tensione e della corrente lungo la linea");
    EXPECT_TRUE(form->isWindow());
    EXPECT_EQ(form->parentWidget(), nullptr);
    EXPECT_EQ(form->windowModality(), Qt::NonModal);
    EXPECT_FALSE(form->isVisible());  // loaded hidden
    EXPECT_EQ(form->size(), QSize(1007, 629));  // 15105 x 9435 twips
    EXPECT_EQ(form->pos(), QPoint(9, 101));     // 135, 1515 twips
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(224, 224, 224));
    const QList<QSize> sizes = form->windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(256, 256)));
}

// Every control against the design's table: form2_layout_guard_test.cpp,
// which holds the one copy of it.

constexpr QRgb K = qRgb(0, 0, 0), Rd = qRgb(255, 0, 0);

TEST_F(Form2Test, PlotIsWhiteWithCrossHairAndAName) {
    PictureArea* plot = form->picture();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->objectName(), "Picture1");
    EXPECT_EQ(plot->geometry(), QRect(px(240), px(930), px(12135), px(7815)));
    EXPECT_EQ(plot->cursor().shape(), Qt::CrossCursor);
    EXPECT_FALSE(plot->accessibleName().isEmpty());
    EXPECT_FALSE(widget("Picture2")->isVisibleTo(form));
}

struct DecorationRow {
    const char* name;
    QPoint from, to;  // twips of the plot area
    QRgb colour;
    DecorationLine::Style style;
};

constexpr auto Solid = DecorationLine::Style::Solid;
constexpr auto Dotted = DecorationLine::Style::Dotted;

// The whole grid of the design: axes, ticks and the two maximum levels.
const DecorationRow grid[] = {
    {"Line1", {120, 7680}, {11880, 7680}, K, Solid},
    {"Line2", {120, 7680}, {120, 120}, K, Solid},
    {"Line6", {3060, 7560}, {3060, 7800}, K, Solid},
    {"Line3", {6000, 7560}, {6000, 7800}, K, Solid},
    {"Line7", {8940, 7590}, {8940, 7830}, K, Solid},
    {"Line5", {11880, 7560}, {11880, 7800}, K, Solid},
    {"Line11", {30, 5820}, {210, 5820}, K, Solid},
    {"Line9", {60, 3930}, {240, 3930}, K, Solid},
    {"Line10", {30, 2070}, {210, 2070}, K, Solid},
    {"Line8", {30, 180}, {210, 180}, K, Solid},
    {"Line16", {30, 5940}, {180, 5940}, Rd, Solid},
    {"Line15", {60, 4170}, {210, 4170}, Rd, Solid},
    {"Line14", {60, 2430}, {210, 2430}, Rd, Solid},
    {"Line12", {60, 660}, {210, 660}, Rd, Solid},
    {"Line13", {480, 180}, {11820, 180}, qRgb(192, 255, 192), Dotted},
    {"Line17", {420, 660}, {11940, 660}, qRgb(255, 192, 255), Dotted},
};

TEST_F(Form2Test, PlotCarriesTheSixteenGridLines) {
    PictureArea* plot = form->picture();
    EXPECT_EQ(plot->findChildren<DecorationLine*>().size(), std::size(grid));
    for (const DecorationRow& row : grid) {
        SCOPED_TRACE(row.name);
        auto* line = plot->findChild<DecorationLine*>(QLatin1String(row.name));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->from(), row.from);
        EXPECT_EQ(line->to(), row.to);
        EXPECT_EQ(line->colour().rgb(), row.colour);
        EXPECT_EQ(line->style(), row.style);
    }
}

TEST_F(Form2Test, LegendLinesAreTwoPixelsWide) {
    const QImage window = form->grab().toImage();
    for (auto [name, x0, x1, y, colour] : {std::tuple{"Line22", 12630, 13320, 5340, K},
                                           std::tuple{"Line18", 12660, 13380, 5790, Rd}}) {
        SCOPED_TRACE(name);
        ASSERT_NE(widget(name), nullptr);
        // Down the middle of the sample, the rows in the line's colour.
        const int x = px((x0 + x1) / 2);
        int rows = 0;
        for (int yy = px(y) - 5; yy <= px(y) + 5; ++yy)
            if (window.pixel(x, yy) == colour) ++rows;
        EXPECT_EQ(rows, 2);
    }
}

TEST_F(Form2Test, CoveredControlsLieUnderThePlot) {
    for (const char* name : {"Label6", "Label23", "Label24", "Label25", "Label26", "Line4"}) {
        SCOPED_TRACE(name);
        QWidget* w = widget(name);
        ASSERT_NE(w, nullptr);
        QWidget* top = form->childAt(w->geometry().topLeft() + QPoint(1, 1));
        EXPECT_EQ(top, form->picture());
    }
    EXPECT_EQ(text("Label23"), "l/");
    EXPECT_EQ(text("Label24"), "λ");
    EXPECT_EQ(text("Label25"), "l/");
    EXPECT_EQ(text("Label26"), "λ");
}

TEST_F(Form2Test, VoltageViewIsChosenAtLoadAndTabGoesOptionsThenCloseButton) {
    EXPECT_TRUE(option("Option1")->isChecked());
    EXPECT_FALSE(option("Option2")->isChecked());
    EXPECT_EQ(option("Option1")->nextInFocusChain(), widget("Option2"));
    EXPECT_EQ(widget("Option2")->nextInFocusChain(), widget("Command1"));
}

TEST_F(Form2Test, ReadoutBoxesAndMaximaHaveSpokenNames) {
    using P = std::pair<const char*, const char*>;
    for (auto [name, unit] : {P{"Label36", "lunghezze d'onda"}, P{"Label34", "lunghezze d'onda"},
                              P{"Label35", "volt"}, P{"Label27", "volt"}, P{"Label33", "ampere"},
                              P{"Label18", "ampere"}}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(widget(name)->accessibleName().contains(QString::fromUtf8(unit)));
    }
}

// ---------------------------------------------------------------- readout

struct ReadoutRow {
    const char* name;
    bool currentView;
    int X, Y;           // twips of the plot area
    const char* box;    // where the reading shows
    const char* shows;
};

void PrintTo(const ReadoutRow& row, std::ostream* os) { *os << row.name; }

class Form2ReadoutTest : public Form2Test, public ::testing::WithParamInterface<ReadoutRow> {};

// With l = 1, a largest |V| of 50 and a largest |I| of 2:
// x/lambda = (X - 120) * 1 / 11760, V = (7680 - Y) * 50 / 7500, I = (7680 - Y) * 2 / 7020.
TEST_P(Form2ReadoutTest, ReadsOffTheGrid) {
    const ReadoutRow& row = GetParam();
    plotted("1", "50.000E+00", "20.000E-01");
    showPlain();
    if (row.currentView) option("Option2")->setChecked(true);
    moveTo(row.X, row.Y);
    EXPECT_EQ(text(row.box), QString::fromUtf8(row.shows));
}

const ReadoutRow readoutExamples[] = {
    ReadoutRow{"LoadEndIsZero", false, 120, 3930, "Label36", "0.000"},
    ReadoutRow{"GeneratorEndIsTheLength", false, 11880, 3930, "Label36", "1.000"},
    ReadoutRow{"QuarterTickIsAQuarter", false, 3060, 3930, "Label36", "0.250"},
    ReadoutRow{"VoltageMaximumLevel", false, 3060, 180, "Label35", "50.000"},
    ReadoutRow{"VoltageHalfTick", false, 3060, 3930, "Label35", "25.000"},
    ReadoutRow{"VoltageBaselineIsZero", false, 3060, 7680, "Label35", "0.000"},
    ReadoutRow{"LeftOfTheAxisIsNegative", false, 60, 3930, "Label36", "-0.005"},
    ReadoutRow{"BelowTheBaselineIsNegative", false, 3060, 7725, "Label35", "-0.300"},
    ReadoutRow{"CurrentMaximumLevel", true, 3060, 660, "Label33", "2.000"},
    ReadoutRow{"CurrentBaselineIsZero", true, 3060, 7680, "Label33", "0.000"},
        // (7680 - 4170) * 2 / 7020 = 1: the red half tick.
    ReadoutRow{"CurrentHalfTick", true, 3060, 4170, "Label33", "1.000"},
    ReadoutRow{"CurrentViewPosition", true, 3060, 660, "Label34", "0.250"},
    ReadoutRow{"CurrentViewLeftOfTheAxis", true, 60, 660, "Label34", "-0.005"}
};

INSTANTIATE_TEST_SUITE_P(Examples, Form2ReadoutTest, ::testing::ValuesIn(readoutExamples),
                         [](const auto& info) { return std::string(info.param.name); });

// The same examples with the view at a zoom: the mouse position is turned
// back into twips of the design before the readout's steps, so each reads the
// same text at the same place of the design, at a position between pixels
// where the zoom puts it there.
class Form2AtZoomTest : public Form2Test {
protected:
    // The matched line plotted, in a window of the design's size times the
    // zoom: the design fills it at about that zoom.
    void plottedAtZoom(double zoom) {
        plotted("1", "50.000E+00", "20.000E-01");
        form->resize(zoomedPx(form2Geometry.window.w, zoom), zoomedPx(form2Geometry.window.h, zoom));
        showPlain();
        QCoreApplication::processEvents();
        ASSERT_NEAR(form->zoom(), zoom, 0.01);
    }
};

class Form2ZoomedReadoutTest : public Form2AtZoomTest,
                               public ::testing::WithParamInterface<std::tuple<ReadoutRow, double>> {};

TEST_P(Form2ZoomedReadoutTest, ReadsTheSameAtTheSamePlaceOfTheDesign) {
    const auto& [row, zoom] = GetParam();
    ASSERT_NO_FATAL_FAILURE(plottedAtZoom(zoom));
    ASSERT_NE(form->zoom(), std::round(form->zoom()));  // a zoom between whole numbers
    ASSERT_EQ(form->picture()->zoom(), form->zoom());
    if (row.currentView) option("Option2")->setChecked(true);
    moveOver(form->picture(), row.X, row.Y);
    EXPECT_EQ(text(row.box), QString::fromUtf8(row.shows));
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, Form2ZoomedReadoutTest,
    ::testing::Combine(::testing::ValuesIn(readoutExamples), ::testing::Values(0.8, 1.5, 1.7)),
    [](const auto& info) {
        const double zoom = std::get<1>(info.param);
        return std::string(std::get<0>(info.param).name) + "AtZoom" + std::to_string(int(zoom * 10));
    });

// Every pixel of a line drawn at a zoom that is not whole reads, under the
// mouse, the value the design gives the line at zoom 1; the pixels beside it
// read the design pixels beside it. (At zoom 1.72 the cursor on the y axis
// read -0.001, on the baseline 0.065, on the dotted maximum 50.035: bug.)
// With l = 1, a largest |V| of 50 and a largest |I| of 2.
struct LineSweep {
    const char* name;
    const char* line;    // the decoration line
    bool currentView;
    int x0, y0, x1, y1;  // twips: the part of the plot swept, around the line
    const char* box;
    const char* reads;   // what every pixel of the line reads
    bool dotted;         // the gaps between dots read the same
};

void PrintTo(const LineSweep& row, std::ostream* os) { *os << row.name; }

const LineSweep lineSweeps[] = {
    // Across the y axis (x = 120), between the ticks of the voltage scale.
    {"YAxisIsTheLoadEnd", "Line2", false, 45, 2700, 195, 3300, "Label36", "0.000", false},
    // Across the tick at x = l (11880), under the baseline, down to the edge
    // of the drawing area (7755 twips at zoom 1).
    {"RightEndIsTheLength", "Line5", false, 11805, 7710, 11955, 7740, "Label36", "1.000", false},
    // Across the ticks at l/4, l/2 and 3l/4, under the baseline.
    {"QuarterTickIsAQuarter", "Line6", false, 2985, 7710, 3135, 7740, "Label36", "0.250", false},
    {"HalfTickIsAHalf", "Line3", false, 5925, 7710, 6075, 7740, "Label36", "0.500", false},
    {"ThreeQuarterTick", "Line7", false, 8865, 7710, 9015, 7740, "Label36", "0.750", false},
    // Across the half ticks of both scales, right of the y axis.
    {"VoltageHalfTick", "Line9", false, 150, 3855, 225, 4005, "Label35", "25.000", false},
    {"CurrentHalfTick", "Line15", true, 150, 4095, 195, 4245, "Label33", "1.000", false},
    // Across the baseline (7680) between the ticks, in both views.
    {"BaselineIsZeroVolts", "Line1", false, 4000, 7605, 5500, 7755, "Label35", "0.000", false},
    {"BaselineIsZeroAmperes", "Line1", true, 4000, 7605, 5500, 7755, "Label33", "0.000", false},
    // Across the dotted maximum levels, along their whole length.
    {"DottedVoltageMaximum", "Line13", false, 480, 105, 11820, 255, "Label35", "50.000", true},
    {"DottedCurrentMaximum", "Line17", true, 420, 585, 11940, 735, "Label33", "2.000", true},
};

class Form2LineSweepTest
    : public Form2AtZoomTest,
      public ::testing::WithParamInterface<std::tuple<LineSweep, double, double>> {};

// At the positions a mouse gives: whole logical pixels, and at a device
// pixel ratio of 2 the half positions between them too, one for each device
// pixel. (Below zoom 1 the cursor on the y axis read -0.001, on the tick at
// l 0.999 and on the dotted half maximum 25.100, by a second mapping of
// device pixels to the design's: bug.)
TEST_P(Form2LineSweepTest, EveryPixelOfTheLineReadsItsValue) {
    const auto& [row, zoom, ratio] = GetParam();
    if (ratio != 1.0) {
        QScreen* screen = screenNamed("double");
        ASSERT_NE(screen, nullptr);
        form->setScreen(screen);
        form->move(screen->geometry().topLeft());
    }
    ASSERT_NO_FATAL_FAILURE(plottedAtZoom(zoom));
    if (row.currentView) option("Option2")->setChecked(true);
    PictureArea* plot = form->picture();
    const QImage picture = plot->picture();
    ASSERT_EQ(plot->devicePixelRatioF(), ratio);
    const auto* line = plot->findChild<DecorationLine*>(QLatin1String(row.line));
    ASSERT_NE(line, nullptr);
    const QRgb colour = line->colour().rgb();

    // The device pixels of the part swept, at the zoom the view has.
    const double m = form->zoom() * ratio;
    const int c0 = int(row.x0 * m / twipsPerPixel), c1 = int(std::ceil(row.x1 * m / twipsPerPixel));
    const int r0 = int(row.y0 * m / twipsPerPixel);
    const int r1 = std::min(int(std::ceil(row.y1 * m / twipsPerPixel)), picture.height() - 1);
    const QString reads = QString::fromUtf8(row.reads);
    int onLine = 0;
    for (int y = r0; y <= r1; ++y)
        for (int x = c0; x <= c1; ++x) {
            // The logical position whose device pixel is (x, y): its top left corner.
            const QPointF at(PictureArea::borderPx + x / ratio, PictureArea::borderPx + y / ratio);
            QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(plot, &move);
            const bool isLine = picture.pixel(x, y) == colour;
            onLine += isLine;
            const QString shown = text(row.box);
            EXPECT_NE(shown, QStringLiteral("-0.000")) << "pixel " << x << ", " << y;
            if (isLine) {
                ASSERT_EQ(shown, reads) << "pixel " << x << ", " << y << " of " << row.line;
            } else if (!row.dotted) {
                ASSERT_NE(shown, reads) << "pixel " << x << ", " << y << " beside " << row.line;
            }
        }
    EXPECT_GT(onLine, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, Form2LineSweepTest,
    ::testing::Combine(::testing::ValuesIn(lineSweeps), ::testing::Values(0.79, 0.95, 1.0, 1.19, 1.72, 2.29),
                       ::testing::Values(1.0, 2.0)),
    [](const auto& info) {
        const double zoom = std::get<1>(info.param);
        const int ratio = int(std::get<2>(info.param));
        return std::string(std::get<0>(info.param).name) + "AtZoom" + std::to_string(int(std::lround(zoom * 100))) +
               "Ratio" + std::to_string(ratio);
    });

// A reading that rounds to zero shows no sign: a line a tenth of a wavelength
// long reads (105 - 120) * 0.1 / 11760 = -0.00013 one pixel left of its axis.
TEST_F(Form2Test, AReadingThatRoundsToZeroHasNoSign) {
    plotted("0.1", "50.000E+00", "20.000E-01");
    showPlain();
    moveTo(105, 3000);
    EXPECT_EQ(text("Label36"), "0.000");
    moveTo(90, 3000);  // -0.00026
    EXPECT_EQ(text("Label36"), "0.000");
    moveTo(0, 3000);  // -0.001
    EXPECT_EQ(text("Label36"), "-0.001");
}

TEST_F(Form2Test, CommaLocaleReadsCommasAndWritesThem) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    plotted("1", "50,000E+00", "20,000E-01");
    showPlain();
    moveTo(3060, 3930);
    EXPECT_EQ(text("Label36"), "0,250");
    EXPECT_EQ(text("Label35"), "25,000");
    option("Option2")->setChecked(true);
    moveTo(3060, 4170);
    EXPECT_EQ(text("Label34"), "0,250");
    EXPECT_EQ(text("Label33"), "1,000");
}

// The readout captions and boxes of each view; "[Veff]" belongs to neither.
const char* const voltageGroup[] = {"Label32", "Label36", "Label22", "Label21", "Label35"};
const char* const currentGroup[] = {"Label20", "Label39", "Label34", "Label15", "Label33", "Label14"};

TEST_F(Form2Test, ViewsSwitchOnlyWhenTheMouseMoves) {
    plotted("1", "50.000E+00", "20.000E-01");
    showPlain();
    auto expectShown = [this](bool voltage, bool current) {
        for (const char* name : voltageGroup) EXPECT_EQ(widget(name)->isVisible(), voltage) << name;
        for (const char* name : currentGroup) EXPECT_EQ(widget(name)->isVisible(), current) << name;
        EXPECT_TRUE(widget("Label16")->isVisible());
    };
    SCOPED_TRACE("before any move both groups show, the boxes empty");
    expectShown(true, true);
    for (const char* box : {"Label36", "Label35", "Label34", "Label33"}) EXPECT_EQ(text(box), "");

    moveTo(3060, 3930);
    expectShown(true, false);
    EXPECT_EQ(text("Label35"), "25.000");

    QTest::mouseClick(option("Option2"), Qt::LeftButton);
    ASSERT_TRUE(option("Option2")->isChecked());
    expectShown(true, false);
    EXPECT_EQ(text("Label33"), "");

    moveTo(3060, 4170);
    expectShown(false, true);
    EXPECT_EQ(text("Label33"), "1.000");
    EXPECT_EQ(text("Label35"), "25.000");  // the hidden voltage reading stays as it was

    QTest::mouseClick(option("Option1"), Qt::LeftButton);
    expectShown(false, true);
    moveTo(3060, 180);
    expectShown(true, false);
    EXPECT_EQ(text("Label35"), "50.000");
}

struct UnreadableRow {
    const char* name;
    bool currentView;
    const char* l;
    const char* vmax;
    const char* imax;
    const char* positionBox;
    const char* valueBox;
};

void PrintTo(const UnreadableRow& row, std::ostream* os) { *os << row.name; }

class Form2UnreadableTest : public Form2Test, public ::testing::WithParamInterface<UnreadableRow> {};

// A label that is not a number empties the boxes of the view that reads it,
// silently (the fixture fails on any message), and the window stays usable.
TEST_P(Form2UnreadableTest, EmptiesTheBoxesOfItsView) {
    const UnreadableRow& row = GetParam();
    plotted("1", "50.000E+00", "20.000E-01");
    showPlain();
    if (row.currentView) option("Option2")->setChecked(true);
    moveTo(3060, 4170);
    ASSERT_NE(text(row.positionBox), "");
    plotted(row.l, row.vmax, row.imax);
    moveTo(3075, 4185);
    EXPECT_EQ(text(row.positionBox), "");
    EXPECT_EQ(text(row.valueBox), "");
    EXPECT_TRUE(form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Form2UnreadableTest,
    ::testing::Values(
        // The enlarged plot stopped before its current curve: Label18 never written.
        UnreadableRow{"CurrentMaximumEmpty", true, "1", "50.000E+00", "", "Label34", "Label33"},
        UnreadableRow{"VoltageMaximumEmpty", false, "1", "", "20.000E-01", "Label36", "Label35"},
        UnreadableRow{"LengthNotANumber", false, "uno", "50.000E+00", "20.000E-01", "Label36", "Label35"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Form2Test, EmptyCurrentMaximumLeavesTheVoltageViewWorking) {
    plotted("1", "50.000E+00", "");
    showPlain();
    option("Option2")->setChecked(true);
    moveTo(3060, 660);
    EXPECT_EQ(text("Label33"), "");
    option("Option1")->setChecked(true);
    moveTo(3060, 180);
    EXPECT_EQ(text("Label36"), "0.250");
    EXPECT_EQ(text("Label35"), "50.000");
}

// ---------------------------------------------------------------- lifecycle

TEST_F(Form2Test, ShownMaximisedAndNotModal) {
    form->showEnlarged();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

void deferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST_F(Form2Test, CloseButtonHidesUnloadsAndDeletes) {
    form->showEnlarged();
    QSignalSpy unloaded(form.data(), &Form2::unloaded);
    QTest::mouseClick(qobject_cast<QAbstractButton*>(widget("Command1")), Qt::LeftButton);
    ASSERT_EQ(unloaded.count(), 1);
    EXPECT_FALSE(form->isVisible());
    deferredDeletes();
    EXPECT_TRUE(form.isNull());
}

TEST_F(Form2Test, ClosingFromTheFrameUnloadsOnce) {
    form->showEnlarged();
    QSignalSpy unloaded(form.data(), &Form2::unloaded);
    EXPECT_TRUE(form->close());
    // A second request before the deletion, as when the program ends at once.
    qobject_cast<QAbstractButton*>(widget("Command1"))->click();
    EXPECT_TRUE(form->close());
    EXPECT_EQ(unloaded.count(), 1);
    deferredDeletes();
    EXPECT_TRUE(form.isNull());
}

}  // namespace
}  // namespace varenko::ui
