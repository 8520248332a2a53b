// The enlarged plot: the main window's command loads, labels, draws into and
// shows the enlarged view; its readout then reads what the command wrote.
#include <QApplication>
#include <QImage>
#include <QRadioButton>
#include <QSignalSpy>

#include "form1_fixture.h"
#include "texts/TestiCampi.h"
#include "ui/Form2/Form2.h"
#include "ui/PictureArea.h"

namespace varenko::ui {
namespace {

class EnlargedPlotTest : public Form1Test {
protected:
    // The row of a height in twips, and the column of x (wavelengths from the
    // load, with l = 1: as designed, x = 0 at 120 twips and x = l at
    // 120 + 11775), on the enlarged plot at the zoom it is shown at.
    int row(double twips) const { return pixel(twips, view()->zoom()); }
    int column(double x) const { return pixel(120 + x * 11775, view()->zoom()); }
    Form2* view() const { return form->form2(); }
    QString text2(const char* name) const { return view()->controls().label(QLatin1String(name))->text(); }
    bool visible2(const char* name) const { return view()->controls().widget(QLatin1String(name))->isVisible(); }
    QImage picture2() const { return view()->picture()->picture(); }
    // A cursor move over the enlarged plot, to a point of the design.
    void moveTo(double xTwips, double yTwips) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view()));
        moveOver(view()->picture(), xTwips, yTwips);
    }
    void unloadView() {
        click2("Command1");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void click2(const char* name) {
        auto* button = qobject_cast<QAbstractButton*>(view()->controls().widget(QLatin1String(name)));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // The main plot as it is when nothing is drawn on it: axes only.
    QImage emptyMainPlot() const {
        PictureArea* plot = form->picture();
        plot->clear();
        return plot->picture();
    }
};

TEST_F(EnlargedPlotTest, MatchedLineLiesOnItsReferenceLines) {
    EXPECT_EQ(view(), nullptr);  // not loaded before the first enlarged plot
    click("Option1");
    click("Command6");
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_NE(view(), nullptr);
    EXPECT_TRUE(view()->isVisible());
    EXPECT_TRUE(view()->isMaximized());
    EXPECT_FALSE(view()->isModal());

    const QImage image = picture2();
    // Voltage along y = 180 (7680 - 7500), on the green dotted line; current
    // along 680 (7680 - 7000), just under the pink one at 660.
    const int from = column(0.05), to = column(0.95);
    EXPECT_EQ(countInRow(image, row(180), black, from, to), to - from + 1);
    EXPECT_EQ(countInRow(image, row(680), red, from, to), to - from + 1);
    EXPECT_EQ(text2("Label27"), QStringLiteral("50.000E+00"));
    EXPECT_EQ(text2("Label18"), QStringLiteral("10.000E-01"));
    EXPECT_EQ(text2("Label17"), QStringLiteral("1"));
    EXPECT_EQ(text2("Label63"), QStringLiteral("0.25"));
    EXPECT_EQ(text2("Label19"), QStringLiteral("0.5"));
    EXPECT_EQ(text2("Label64"), QStringLiteral("0.75"));
    EXPECT_TRUE(visible2("Label60"));
    EXPECT_TRUE(visible2("Label61"));

    // The main window's labels carry the same texts; its plot is left empty.
    for (const char* name : {"Label17", "Label19", "Label63", "Label64", "Label27", "Label18"})
        EXPECT_EQ(text(name), text2(name)) << name;
    EXPECT_EQ(text("Label13"), QStringLiteral("50.000E+00"));
    EXPECT_EQ(text("Label14"), QStringLiteral("10.000E-01"));
    EXPECT_TRUE(label("Label60")->isVisible());
    const QImage mainPlot = form->picture()->picture();
    EXPECT_EQ(mainPlot, emptyMainPlot());
}

TEST_F(EnlargedPlotTest, ShortCircuitPeaksOnTheReferenceLines) {
    click("Command6");
    const QImage image = picture2();
    EXPECT_EQ(image.pixel(column(0), row(7680)), black);  // |V| = 0 at the load
    for (double peak : {0.25, 0.75}) {
        int dark = 0;
        for (int dx = -2; dx <= 2; ++dx) dark += image.pixel(column(peak) + dx, row(180)) == black;
        EXPECT_GT(dark, 0) << peak;
    }
    EXPECT_EQ(countInRow(image, bandStart(180, view()->zoom()) - 1, black, column(0) + 5, column(1)), 0);
    int reds = 0;
    for (int dx = 0; dx <= 3; ++dx) reds += image.pixel(column(0) + dx, row(680)) == red;
    EXPECT_GT(reds, 0);
    EXPECT_EQ(text2("Label18"), QStringLiteral("20.000E-01"));
}

TEST_F(EnlargedPlotTest, ClosedViewComesBackWithOnlyTheNewCurves) {
    click("Command6");  // short circuit
    QPointer<Form2> first = view();
    unloadView();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(view(), nullptr);

    click("Option1");
    click("Command6");
    const QImage afterReopen = picture2();
    // The same as a matched plot in a view that never held another one.
    reopen();
    click("Option1");
    click("Command6");
    EXPECT_EQ(afterReopen, picture2());
}

TEST_F(EnlargedPlotTest, StillLoadedViewIsDrawnOver) {
    click("Command6");  // short circuit: |V| = 0 at the load
    Form2* first = view();
    first->showNormal();  // the user restores it to a smaller size
    click("Option1");
    click("Command6");  // matched, over it
    EXPECT_EQ(view(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isMaximized());  // it keeps the size the user gave it
    const QImage image = picture2();
    // The short circuit's |V| starts on the baseline; pixels that only the old
    // curve marks are checked by the plot guard tests' draw-over case.
    EXPECT_EQ(image.pixel(column(0), row(7680)), black);
    EXPECT_EQ(image.pixel(column(0.5), row(180)), black);  // the new one over it
    EXPECT_EQ(text2("Label27"), QStringLiteral("50.000E+00"));
}

TEST_F(EnlargedPlotTest, MinimisedViewComesBackWithTheNextPlot) {
    click("Command6");
    view()->showMinimized();
    click("Command6");
    EXPECT_FALSE(view()->isMinimized());
    EXPECT_TRUE(view()->isVisible());
}

TEST_F(EnlargedPlotTest, FaultBeforeTheFirstSegmentLeavesTheViewAsItWas) {
    type("Text9", "0");
    click("Command6");
    EXPECT_EQ(messages, QStringList{faultMessage(FaultKind::DivisionByZero)});
    EXPECT_EQ(view(), nullptr);

    messages.clear();
    type("Text9", "1000");
    click("Command6");
    const QImage before = picture2();
    type("Text5", "0");  // Vmax = 0
    click("Command6");
    EXPECT_EQ(messages, QStringList{faultMessage(FaultKind::DivisionByZero)});
    EXPECT_EQ(picture2(), before);
    EXPECT_EQ(text2("Label27"), QStringLiteral("10.000E+01"));
}

TEST_F(EnlargedPlotTest, ReadoutAfterAPlotReadsTheAxes) {
    click("Command6");  // short circuit: Vmax 100, Imax 2, l = 1
    moveTo(3060, 3930);
    EXPECT_EQ(text2("Label36"), QStringLiteral("0.250"));
    EXPECT_EQ(text2("Label35"), QStringLiteral("50.000"));
    auto* current = qobject_cast<QRadioButton*>(view()->controls().widget(QStringLiteral("Option2")));
    QTest::mouseClick(current, Qt::LeftButton, {}, current->rect().center());
    moveTo(120, 660);
    EXPECT_EQ(text2("Label34"), QStringLiteral("0.000"));
    EXPECT_EQ(text2("Label33"), QStringLiteral("2.000"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(EnlargedPlotTest, CommaLocaleReadoutReadsBackCommaLabels) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    click("Command6");
    EXPECT_EQ(text2("Label27"), QStringLiteral("10,000E+01"));
    moveTo(3060, 7680);
    EXPECT_EQ(text2("Label36"), QStringLiteral("0,250"));
    EXPECT_EQ(text2("Label35"), QStringLiteral("0,000"));
}

TEST_F(EnlargedPlotTest, PlotStoppedBeforeTheCurrentLeavesTheCurrentReadoutEmpty) {
    // |I| underflows to 0 everywhere (see the profile plot test): the command
    // stops at the current scale, the view is shown with no current maximum.
    type("Text8", "1E20");
    type("Text5", "1E-159");
    click("Command6");
    EXPECT_EQ(messages, QStringList{faultMessage(FaultKind::DivisionByZero)});
    ASSERT_NE(view(), nullptr);
    EXPECT_TRUE(view()->isVisible());
    EXPECT_TRUE(text2("Label18").isEmpty());
    messages.clear();
    auto* current = qobject_cast<QRadioButton*>(view()->controls().widget(QStringLiteral("Option2")));
    QTest::mouseClick(current, Qt::LeftButton, {}, current->rect().center());
    for (int i = 0; i < 5; ++i) moveTo(1000 + 100 * i, 2000);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(text2("Label33").isEmpty());
    EXPECT_TRUE(text2("Label34").isEmpty());
}

TEST_F(EnlargedPlotTest, ExitAndClosingTheMainWindowEndTheView) {
    click("Command6");
    QPointer<Form2> shown = view();
    click("Command5");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());

    reopen();
    click("Command6");
    shown = view();
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
}

TEST_F(EnlargedPlotTest, MainWindowStaysUsableBesideTheView) {
    click("Command6");
    click("Command1");
    EXPECT_EQ(text("Label15"), QStringLiteral("10.00E+01"));
    EXPECT_TRUE(view()->isVisible());
}

}  // namespace
}  // namespace varenko::ui
