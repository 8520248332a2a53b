// The profile plot of the main window, read from the pixels of its picture
// and from the labels around it.
#include <QImage>

#include "form1_fixture.h"
#include "tests/ui/picture_drawing.h"
#include "texts/TestiCampi.h"
#include "ui/PictureArea.h"

namespace varenko::ui {
namespace {

// The column of x (wavelengths from the load) on the main plot, with l = 1:
// as designed, x = 0 at 120 twips and x = l at 120 + 6495.
int column(double x) { return pixel(120 + x * 6495); }

class ProfilePlotTest : public Form1Test {
protected:
    QImage picture() const { return form->picture()->picture(); }
};

TEST_F(ProfilePlotTest, MatchedLineGivesTwoFlatCurvesAtTheirMaxima) {
    click("Option1");
    click("Command2");
    EXPECT_TRUE(messages.isEmpty());
    const QImage image = picture();
    // Voltage 50 of 50 at 3720 - 3500 = 220 twips, current 1 of 1 at 3720 - 3000 = 720.
    const int from = column(0.02), to = column(0.98);
    EXPECT_EQ(countInRow(image, pixel(220), black, from, to), to - from + 1);
    EXPECT_EQ(countInRow(image, pixel(720), red, from, to), to - from + 1);
    EXPECT_EQ(countInRow(image, pixel(1500), black, from, to), 0);

    EXPECT_EQ(text("Label13"), QStringLiteral("50.000E+00"));
    EXPECT_EQ(text("Label27"), QStringLiteral("50.000E+00"));
    EXPECT_EQ(text("Label14"), QStringLiteral("10.000E-01"));
    EXPECT_EQ(text("Label18"), QStringLiteral("10.000E-01"));
    EXPECT_EQ(text("Label17"), QStringLiteral("1"));
    EXPECT_EQ(text("Label63"), QStringLiteral("0.25"));
    EXPECT_EQ(text("Label19"), QStringLiteral("0.5"));
    EXPECT_EQ(text("Label64"), QStringLiteral("0.75"));
    EXPECT_TRUE(label("Label60")->isVisible());
    EXPECT_TRUE(label("Label61")->isVisible());
    EXPECT_EQ(form->moduliV().size(), 1002u);
}

TEST_F(ProfilePlotTest, ShortCircuitStartsOnTheBaselineAndPeaksAtTheTop) {
    click("Command2");  // the start-up data are the short-circuited line
    const QImage image = picture();
    // |V| = 0 at the load, on the baseline; its peaks, a quarter wave away, at y = 220.
    EXPECT_EQ(image.pixel(column(0), pixel(3720)), black);
    for (double peak : {0.25, 0.75}) {
        int dark = 0;
        for (int dx = -2; dx <= 2; ++dx) dark += image.pixel(column(peak) + dx, pixel(220)) == black;
        EXPECT_GT(dark, 0) << peak;
    }
    EXPECT_EQ(countInRow(image, pixel(220) - 1, black, column(0) + 2, column(1)), 0);
    // The current: 2 A at the short and every half wave, drawn at y = 720.
    for (double peak : {0.0, 0.5}) {
        int reds = 0;
        for (int dx = -2; dx <= 2; ++dx) reds += image.pixel(column(peak) + dx + 2, pixel(720)) == red;
        EXPECT_GT(reds, 0) << peak;
    }
    EXPECT_EQ(text("Label13"), QStringLiteral("10.000E+01"));
    EXPECT_EQ(text("Label14"), QStringLiteral("20.000E-01"));
}

TEST_F(ProfilePlotTest, OneStepDrawsTwoSegmentsTheSecondClipped) {
    click("Option1");
    type("Text9", "1");
    click("Command2");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(form->moduliV().size(), 3u);
    const QImage image = picture();
    // The flat voltage runs from x = 120 through 120 + 6495 and on to the picture's edge.
    EXPECT_EQ(countInRow(image, pixel(220), black, column(0), image.width() - 1),
              image.width() - column(0));
}

TEST_F(ProfilePlotTest, SecondPressRedrawsCleanly) {
    click("Command2");  // short circuit
    click("Option1");
    click("Command2");  // matched
    const QImage redrawn = picture();
    reopen();
    click("Option1");
    click("Command2");
    EXPECT_EQ(redrawn, picture());
}

TEST_F(ProfilePlotTest, PictureEqualsTheSegmentsDrawnOneByOne) {
    click("Option2");
    type("Text9", "37");
    click("Command2");
    const QImage drawn = picture();

    // The same curves, one segment at a time, on an empty plot.
    auto* plot = form->picture();
    plot->clear();
    // The design's plot geometry, in twips: origin, span, baseline, heights.
    const struct {
        double left, span, baseline, heightV, heightI;
    } g{120, 6495, 3720, 3500, 3000};
    const double N = 37;
    const auto& V = form->moduliV();
    const auto& I = form->moduliI();
    const double kV = g.heightV / *std::max_element(V.begin(), V.end());
    const double kI = g.heightI / *std::max_element(I.begin(), I.end());
    for (const auto& [moduli, k, colour] : {std::tuple{&V, kV, black}, std::tuple{&I, kI, red}})
        for (std::size_t i = 0; i + 1 < moduli->size(); ++i)
            drawSegment(*plot, float(g.left + double(i) * g.span / N), float(g.baseline - (*moduli)[i] * k),
                              float(g.left + double(i + 1) * g.span / N),
                              float(g.baseline - (*moduli)[i + 1] * k), QColor(colour));
    EXPECT_EQ(drawn, plot->picture());
}

TEST_F(ProfilePlotTest, AWrongNChangesNothingButItsMessage) {
    click("Command2");
    const QImage before = picture();
    const QString max = text("Label13");
    const QString n1 = wrongMessage(FieldKind::N);
    const QString n0 = emptyMessage(FieldKind::N);
    for (const auto& [typed, message] : {std::pair{"1.5", n1}, {"-3", n1}, {"1e-3", n1}, {"", n0}}) {
        SCOPED_TRACE(typed);
        messages.clear();
        type("Text9", QString::fromLatin1(typed));
        click("Command2");
        EXPECT_EQ(messages, QStringList{message});
        EXPECT_EQ(picture(), before);
        EXPECT_EQ(text("Label13"), max);
    }
}

TEST_F(ProfilePlotTest, PointFieldIsNotRead) {
    type("Text7", "anything at all");
    click("Command2");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(text("Label13"), QStringLiteral("10.000E+01"));
}

TEST_F(ProfilePlotTest, EachFaultIsOneMessageAndTheNextPressWorks) {
    struct FaultCase {
        const char* name;
        const char* control;
        const char* value;
        FaultKind kind;
    };
    const FaultCase cases[] = {
        {"N = 0", "Text9", "0", FaultKind::DivisionByZero},
        {"N = e reads as 0", "Text9", "e", FaultKind::DivisionByZero},
        {"N + 1 beyond 32 bits", "Text9", "99999999999", FaultKind::OutOfMemory},
        {"N = 1e10", "Text9", "1e10", FaultKind::OutOfMemory},
        {"arrays larger than the machine", "Text9", "2E9", FaultKind::OutOfMemory},
        {"Zo = 0 while sampling", "Text8", "0", FaultKind::DivisionByZero},
        {"Vs = 0: no maximum to scale to", "Text5", "0", FaultKind::DivisionByZero},
        {"a value beyond the double range", "Text3", "1E400", FaultKind::OutOfRange},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        messages.clear();
        type(c.control, QString::fromLatin1(c.value));
        click("Command2");
        EXPECT_EQ(messages, QStringList{faultMessage(c.kind)});
        EXPECT_TRUE(text("Label13").isEmpty());
        EXPECT_FALSE(label("Label60")->isVisible());
    }
    // After the last fault the same window plots as usual.
    type("Text3", "50");
    messages.clear();
    click("Command2");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(text("Label13"), QStringLiteral("10.000E+01"));
}

TEST_F(ProfilePlotTest, ZeroCurrentStopsAfterTheVoltageCurve) {
    // With |V| about 1E-150 and Zo = 1E20, the parts of I = (V+ - V-)/Zo are
    // about 1E-170 and their squares underflow to 0, while those of |V| do
    // not: Imax = 0 is a zero divisor at the current scale. The voltage curve
    // and its labels stay; the current's do not appear.
    type("Text8", "1E20");
    type("Text5", "1E-159");
    click("Command2");
    EXPECT_EQ(messages, QStringList{faultMessage(FaultKind::DivisionByZero)});
    EXPECT_FALSE(text("Label13").isEmpty());
    EXPECT_TRUE(label("Label60")->isVisible());
    EXPECT_TRUE(text("Label14").isEmpty());
    EXPECT_FALSE(label("Label61")->isVisible());
    int black_pixels = 0;
    const QImage image = picture();
    for (int y = 0; y < pixel(3700); ++y)
        for (int x = column(0) + 1; x < image.width(); ++x) black_pixels += image.pixel(x, y) == black;
    EXPECT_GT(black_pixels, 100);
}

TEST_F(ProfilePlotTest, CommaLocaleLabels) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    click("Option1");
    click("Command2");
    EXPECT_EQ(text("Label13"), QStringLiteral("50,000E+00"));
    EXPECT_EQ(text("Label18"), QStringLiteral("10,000E-01"));
    EXPECT_EQ(text("Label63"), QStringLiteral("0,25"));
    EXPECT_EQ(text("Label19"), QStringLiteral("0,5"));
    EXPECT_EQ(text("Label64"), QStringLiteral("0,75"));
}

}  // namespace
}  // namespace varenko::ui
