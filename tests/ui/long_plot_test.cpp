// Long plots: a plot of a million points samples the line and draws its
// curves away from the window's thread. While it runs the windows go on
// repainting, the user's input is dropped, and Escape cancels it with both
// windows left as they were; its faults come at the steps of a short one.
// What a window manager delivers during one (a close request, the mouse, a
// resize) is in long_plot_window_manager_test.cpp.
#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>

#include <functional>
#include <string>

#include "engine/Team.h"
#include "long_plot_fixture.h"
#include "tests/ui/picture_drawing.h"
#include "ui/Form1/Form1Layout.h"
#include "ui/Form2/Form2.h"
#include "ui/Form2/Form2Layout.h"
#include "ui/PictureArea.h"

namespace varenko::ui {
namespace {

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};


// Calls then() once done() holds. Each look is a call posted to the
// window's thread, so it is the command's own event loop that runs in
// between; after many looks then() is called anyway, and the test fails.
void once(std::function<bool()> done, std::function<void()> then, int looks = 0) {
    if (done() || looks > 100000) {
        then();
        return;
    }
    QMetaObject::invokeMethod(
        qApp, [done, then, looks] { once(done, then, looks + 1); }, Qt::QueuedConnection);
}

TEST_F(LongPlotTest, AShortPlotRunsOnTheWindowsThreadWithNoLongStep) {
    onEachStep([](int, const auto&) { return true; });
    for (const char* command : {"Command2", "Command6"}) {
        type("Text9", shortN);
        click(command);
        EXPECT_EQ(steps, 0) << command;
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(text("Label13"), QStringLiteral("10.000E+01"));
    }
}

// Each of the two long steps holds its worker until both windows have been
// repainted by the command's own loop; the main plot still shows the old
// curves meanwhile, then the new ones once the command has ended.
TEST_F(LongPlotTest, BothWindowsRepaintWhileALongPlotRuns) {
    click("Option1");
    click("Command6");  // a matched line in both windows
    click("Command2");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view()));
    const Shown before = shown();

    click("Option2");  // a short circuit, a million samples
    type("Text9", longN);
    PaintCounter mainPaints(form->picture());
    PaintCounter viewPaints(view()->picture());
    QList<int> painted;
    QList<bool> oldPlotShown;
    onEachStep([&](int step, const std::function<void()>& go) {
        oldPlotShown << (form->picture()->picture() == before.plot &&
                         view()->picture()->picture() == before.viewPlot);
        // As an expose from the desktop would ask.
        form->picture()->update();
        view()->picture()->update();
        const int main0 = mainPaints.paints, view0 = viewPaints.paints;
        auto bothPainted = [&, main0, view0] { return mainPaints.paints > main0 && viewPaints.paints > view0; };
        once(bothPainted, [&, step, bothPainted, go] {
            if (bothPainted()) painted << step;
            go();
        });
        return false;
    });
    click("Command6");

    EXPECT_EQ(steps, 2);
    EXPECT_EQ(painted, (QList<int>{Sampling, Drawing}));
    EXPECT_EQ(oldPlotShown, (QList<bool>{true, true}));
    EXPECT_TRUE(waitCursorSeen);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(text("Label13"), QStringLiteral("10.000E+01"));
    EXPECT_EQ(view()->controls().label(QStringLiteral("Label18"))->text(), QStringLiteral("20.000E-01"));
    EXPECT_NE(view()->picture()->picture(), before.viewPlot);
    EXPECT_EQ(form->moduliV().size(), 1000002u);
}

struct CancelCase {
    const char* name;
    const char* command;
    bool viewLoaded;  // the enlarged view is loaded (with a plot) before the press
    LongStep step;    // Escape during this step
    bool escapeToView;  // Escape pressed in the enlarged view, not the main window
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class CancelTest : public LongPlotTest, public ::testing::WithParamInterface<CancelCase> {};

// Before the press the windows show a matched line, or nothing yet. Escape
// during either long step leaves every pixel, text and visibility of both
// windows as it was, loads no view, shows no message; the command runs no
// further step, and the next press plots as usual.
TEST_P(CancelTest, EscapeLeavesBothWindowsAsTheyWere) {
    const CancelCase& c = GetParam();
    if (c.viewLoaded) {
        click("Option1");
        click("Command6");
        click("Command2");
        ASSERT_NE(view(), nullptr);
    }
    click("Option2");
    type("Text9", longN);
    const Shown before = shown();
    const std::size_t heldBefore = form->moduliV().capacity() + form->moduliI().capacity();

    onEachStep([&](int step, const auto&) {
        if (step == c.step) QTest::keyClick(c.escapeToView ? static_cast<QWidget*>(view()) : form.get(), Qt::Key_Escape);
        return true;
    });
    click(c.command);
    EXPECT_EQ(steps, int(c.step)) << "no step after the cancelled one";
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    const Shown after = shown();
    EXPECT_EQ(after.plot, before.plot);
    EXPECT_EQ(after.texts, before.texts);
    EXPECT_EQ(after.visible, before.visible);
    EXPECT_EQ(after.viewLoaded, before.viewLoaded);
    EXPECT_EQ(after.viewVisible, before.viewVisible);
    EXPECT_EQ(after.viewPlot, before.viewPlot);
    // The memory of the cancelled plot is given back: the arrays hold no more
    // than the profile shown before, or nothing.
    EXPECT_LE(form->moduliV().capacity() + form->moduliI().capacity(), heldBefore);

    setLongStepProbe({});
    click(c.command);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(text("Label13"), QStringLiteral("10.000E+01"));
    EXPECT_EQ(text("Label18"), QStringLiteral("20.000E-01"));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CancelTest,
    ::testing::Values(CancelCase{"ProfileFirstPlotWhileSampling", "Command2", false, Sampling, false},
                      CancelCase{"ProfileFirstPlotWhileDrawing", "Command2", false, Drawing, false},
                      CancelCase{"ProfileWhileSampling", "Command2", true, Sampling, false},
                      CancelCase{"ProfileWhileDrawing", "Command2", true, Drawing, false},
                      CancelCase{"EnlargedNoViewWhileSampling", "Command6", false, Sampling, false},
                      CancelCase{"EnlargedNoViewWhileDrawing", "Command6", false, Drawing, false},
                      CancelCase{"EnlargedOverViewWhileSampling", "Command6", true, Sampling, true},
                      CancelCase{"EnlargedOverViewWhileDrawing", "Command6", true, Drawing, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The program's threads are started by its first plot, long or short, and
// by none after it: plots of every size, in both windows, on the threads
// that are already there.
TEST_F(LongPlotTest, NoPlotStartsAThreadAfterTheFirst) {
    type("Text9", longN);
    click("Command6");
    ASSERT_TRUE(messages.isEmpty());
    const std::uint64_t started = threadsStarted();
    for (const QString& N : {shortN, longN, QStringLiteral("3000000"), QStringLiteral("1"), longN}) {
        for (const char* command : {"Command2", "Command6"}) {
            type("Text9", N);
            click(command);
            EXPECT_TRUE(messages.isEmpty());
            EXPECT_EQ(threadsStarted(), started) << command << " N = " << N.toStdString();
        }
    }
}

// A long plot whose helper threads the system refused, all or all but one,
// samples and draws on the threads it has: the plot is whole, the same
// samples and pixels as with every thread.
TEST_F(LongPlotTest, RefusedThreadsLeaveThePlotWhole) {
    click("Option2");
    type("Text9", longN);
    click("Command2");
    const QImage whole = form->picture()->picture();
    const std::vector<double> V = form->moduliV();
    ASSERT_TRUE(messages.isEmpty());
    for (const int granted : {0, 1}) {
        int asked = 0;
        refuseThreads([&] { return ++asked > granted; });
        Team team(4);
        const TeamReplaced used(team);
        form->picture()->clear();
        click("Command2");
        refuseThreads({});
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(form->moduliV(), V) << granted;
        EXPECT_EQ(form->picture()->picture(), whole) << granted;
    }
}

// Clicks on buttons and presets, keys typed into a field, the mouse over the
// enlarged plot: all dropped while the plot samples; the plot then ends as
// it would have. (Close requests are not dropped: see CloseDuringLongPlot.)
TEST_F(LongPlotTest, NoInputIsTakenWhileALongPlotRuns) {
    click("Command6");
    ASSERT_NE(view(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view()));
    form->move(5000, 5000);  // the cursor's moves then go to the view (offscreen)
    QPointer<Form2> loaded = view();
    QSignalSpy exits(form.get(), &Form1::exitRequested);
    type("Text9", longN);
    const Shown before = shown();

    onEachStep([&](int step, const auto&) {
        if (step != Sampling) return true;
        click("Command4");  // reset: would empty the fields
        click("Option1");   // preset: would write the matched line
        click("Command1");  // the point calculation: would write Label15
        QTest::keyClicks(field("Text9"), QStringLiteral("7"));
        QTest::keyClick(field("Text9"), Qt::Key_Enter);
        auto* plot = loaded->picture();
        QTest::mouseMove(plot, QPoint(100, 100));  // the readout would write its boxes
        QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(100, 100));
        // A press on "Chiudi" and "Esci" released elsewhere is no click.
        auto* closeButton = qobject_cast<QAbstractButton*>(loaded->controls().widget(QStringLiteral("Command1")));
        QTest::mousePress(closeButton, Qt::LeftButton, {}, closeButton->rect().center());
        QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::keyClick(field("Text9"), Qt::Key_Space);
        return true;
    });
    click("Command6");

    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(exits.count(), 0);
    EXPECT_TRUE(form->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(view(), loaded.data()) << "the view stays loaded";
    EXPECT_TRUE(view()->isVisible());
    // The plot of the short circuit again, now with a million samples: the
    // same texts in both windows, and nothing else changed.
    const Shown after = shown();
    EXPECT_EQ(after.texts, before.texts);
    EXPECT_EQ(after.visible, before.visible);
    EXPECT_EQ(form->moduliV().size(), 1000002u);
    EXPECT_EQ(text("Label13"), QStringLiteral("10.000E+01"));
}

// The segments of the moduli, drawn one by one into plot as the design
// says: segment i from (left + i span/N, baseline - moduli(i) k) to i + 1.
QImage segmentsOneByOne(PictureArea* plot, const PlotGeometry& g, double N, const std::vector<double>& V,
                        const std::vector<double>& I) {
    const double kV = g.heightV / *std::max_element(V.begin(), V.end());
    const double kI = g.heightI / *std::max_element(I.begin(), I.end());
    for (const auto& [moduli, k, colour] : {std::tuple{&V, kV, g.colourV}, std::tuple{&I, kI, g.colourI}})
        for (std::size_t i = 0; i + 1 < moduli->size(); ++i)
            drawSegment(*plot, float(g.left + double(i) * g.span / N), float(g.baseline - (*moduli)[i] * k),
                              float(g.left + double(i + 1) * g.span / N),
                              float(g.baseline - (*moduli)[i + 1] * k), QColor(colour));
    return plot->picture();
}

// The curves a long plot draws aside are exactly its segments drawn one by
// one into the picture: on the empty main plot, and over the old curves of
// a loaded view. A short circuit of 123456.7 wavelengths in 150000 steps:
// most segments cross the plot's height.
TEST_F(LongPlotTest, ALongPlotDrawsItsSegmentsAsIfOneByOne) {
    const double N = 150000;  // just above the long plots' threshold: a segment-by-segment reference is slow
    auto steepLine = [&] {
        click("Option2");
        type("Text6", "123456.7");
        type("Text9", QString::number(N, 'f', 0));
    };
    onEachStep([](int, const auto&) { return true; });

    // The main plot, and what the view would show drawn over by hand.
    click("Option1");
    click("Command6");
    steepLine();
    click("Command2");
    ASSERT_EQ(steps, 2);
    const QImage drawnMain = form->picture()->picture();
    form->picture()->clear();
    EXPECT_EQ(drawnMain,
              segmentsOneByOne(form->picture(), form1Geometry.curves, N, form->moduliV(), form->moduliI()));
    const QImage expectedView =
        segmentsOneByOne(view()->picture(), form2Geometry.curves, N, form->moduliV(), form->moduliI());

    // The same two plots into a view of a new window, the second one long.
    reopen();
    click("Option1");
    click("Command6");
    steepLine();
    click("Command6");
    ASSERT_EQ(steps, 4);
    EXPECT_EQ(view()->picture()->picture(), expectedView);
}


// How many pixels of image have the colour.
int countOf(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
}

struct LongFaultCase {
    const char* name;
    const char* command;
    const char* Zo;  // Text8
    const char* Vs;  // Text5
    FaultKind kind;
    bool voltageDrawn;  // the fault comes at the current scale, after the voltage curve
};

void PrintTo(const LongFaultCase& c, std::ostream* os) { *os << c.name; }

class LongFaultTest : public LongPlotTest, public ::testing::WithParamInterface<LongFaultCase> {};

// A long plot meets its faults at the same steps as a short one: one
// message; a fault while sampling (Zo = 0) or at the voltage scale (Vs = 0)
// leaves the main plot cleared and every label as it was; a zero current
// maximum leaves the voltage curve and its labels, and neither the current's
// labels nor its curve. The view is loaded and shown only with the voltage
// curve. The windows show a matched line before the press.
TEST_P(LongFaultTest, FaultsComeAtTheirSteps) {
    const LongFaultCase& c = GetParam();
    const QImage empty = form->picture()->picture();
    click("Option1");
    click("Command2");
    const Shown before = shown();
    type("Text8", QLatin1String(c.Zo));
    type("Text5", QLatin1String(c.Vs));
    type("Text9", longN);
    onEachStep([](int, const auto&) { return true; });
    click(c.command);

    EXPECT_EQ(messages, QStringList{faultMessage(c.kind)});
    EXPECT_EQ(steps, c.voltageDrawn ? 2 : 1);
    const Shown after = shown();
    const bool enlarged = std::string(c.command) == "Command6";
    for (const char* name : {"Label14", "Label18"})
        EXPECT_EQ(after.texts[QStringLiteral("Form1.") + QLatin1String(name)],
                  before.texts[QStringLiteral("Form1.") + QLatin1String(name)]) << name;
    EXPECT_EQ(text("Label13") != before.texts[QStringLiteral("Form1.Label13")], c.voltageDrawn);
    EXPECT_EQ(text("Label27") != before.texts[QStringLiteral("Form1.Label27")], c.voltageDrawn);
    EXPECT_EQ(after.viewLoaded, enlarged && c.voltageDrawn);
    EXPECT_EQ(after.viewVisible, enlarged && c.voltageDrawn);
    if (!c.voltageDrawn || enlarged) {
        EXPECT_EQ(after.plot, empty) << "the main plot is cleared";
    } else {
        EXPECT_GT(countOf(after.plot, black), countOf(empty, black) + 100) << "the voltage curve";
        EXPECT_EQ(countOf(after.plot, red), 0) << "no current curve";
    }
    if (after.viewLoaded) {
        EXPECT_TRUE(after.visible[QStringLiteral("Form2.Label60")]);
        EXPECT_FALSE(after.visible[QStringLiteral("Form2.Label61")]);
        // The view's grid alone, at the zoom the view is shown at.
        PictureArea* viewPicture = form->form2()->picture();
        viewPicture->clear();
        const QImage grid = viewPicture->picture();
        EXPECT_GT(countOf(after.viewPlot, black), countOf(grid, black) + 100);
        EXPECT_EQ(countOf(after.viewPlot, red), countOf(grid, red));
    }
}

// |V| about 1E-150 with Zo = 1E20: the parts of the current square to 0
// (see the profile plot test), so Imax = 0.
INSTANTIATE_TEST_SUITE_P(
    Faults, LongFaultTest,
    ::testing::Values(
        LongFaultCase{"ProfileZo0WhileSampling", "Command2", "0", "100", FaultKind::DivisionByZero, false},
        LongFaultCase{"ProfileVs0NoVoltageScale", "Command2", "50", "0", FaultKind::DivisionByZero, false},
        LongFaultCase{"ProfileZeroCurrent", "Command2", "1E20", "1E-159", FaultKind::DivisionByZero, true},
        LongFaultCase{"EnlargedZo0WhileSampling", "Command6", "0", "100", FaultKind::DivisionByZero, false},
        LongFaultCase{"EnlargedVs0NoVoltageScale", "Command6", "50", "0", FaultKind::DivisionByZero, false},
        LongFaultCase{"EnlargedZeroCurrent", "Command6", "1E20", "1E-159", FaultKind::DivisionByZero, true}),
    [](const auto& info) { return std::string(info.param.name); });



}  // namespace
}  // namespace varenko::ui
