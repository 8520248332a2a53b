// Long plots as a window manager meets them: a close request during one
// stops it and closes once the command has ended, the hover then follows the
// mouse, and a resize while drawing draws the curves again off the window's
// thread. These run headless and, whole, under a real X server with a window
// manager (the x label), where the requests and sizes come as a desktop
// sends them.
#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <string>

#include "long_plot_fixture.h"
#include "ui/CloseRequests.h"
#include "ui/PictureArea.h"

namespace varenko::ui {
namespace {

// A view resized or zoomed while a long plot draws its curves aside: the
// curves are drawn again at the view's new size as one more step off the
// window's thread, never on it, and the view then shows what a plot at
// that size shows.
TEST_F(LongPlotTest, AResizeWhileDrawingDrawsTheCurvesAgainOffTheWindowsThread) {
    click("Option1");
    click("Command6");
    ASSERT_NE(view(), nullptr);
    view()->showNormal();
    view()->resize(1000, 620);
    QCoreApplication::processEvents();
    const double zoomBefore = view()->zoom();
    click("Option2");
    type("Text9", longN);
    onEachStep([&](int step, const auto&) {
        if (step == Drawing) view()->resize(900, 560);
        return true;
    });
    click("Command6");
    EXPECT_EQ(steps, 3) << "sampling, drawing, and drawing again at the new size";
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_NE(view()->zoom(), zoomBefore);
    const QImage resized = view()->picture()->picture();

    // The same plot again at that size, with nothing resized: drawn over
    // the same curves, it changes no pixel.
    click("Command6");
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(view()->picture()->picture(), resized);
    EXPECT_EQ(view()->controls().label(QStringLiteral("Label18"))->text(), QStringLiteral("20.000E-01"));
}

// A close request during a long plot is not dropped: it stops the plot at
// once, as Escape does, and is carried out once the command has ended. The
// main window's close (its frame's button, "Esci", SIGTERM) ends the program
// as "Esci" does; the view's ("Chiudi", its frame's button) closes the view
// alone. Each case asks during one step of an enlarged plot drawn over a
// loaded view; these run headless and under a real X server alike.
enum class Request { MainFrame, ExitButton, Terminate, ViewFrame, ViewCloseButton };

struct CloseCase {
    const char* name;
    Request request;
    LongStep step;
    bool ends;  // the program ends; otherwise the view closes and the program goes on
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseDuringLongPlot : public LongPlotTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseDuringLongPlot, StopsThePlotAndCloses) {
    const CloseCase& c = GetParam();
#if !defined(Q_OS_UNIX)
    if (c.request == Request::Terminate)
        GTEST_SKIP() << "Windows sends no SIGTERM: a session's end comes as the close requests of the other cases";
#endif
    closeOnTerminate(form.get());
    click("Option1");
    click("Command6");  // a matched line in both windows
    ASSERT_NE(view(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view()));
    QPointer<Form2> loaded = view();
    QSignalSpy exits(form.get(), &Form1::exitRequested);
    click("Option2");
    type("Text9", longN);
    const Shown before = shown();

    onEachStep([&](int step, const auto&) {
        if (step != c.step) return true;
        switch (c.request) {
        case Request::MainFrame: {
            QCloseEvent close;
            QCoreApplication::sendEvent(form->windowHandle(), &close);
            break;
        }
        case Request::ExitButton:
            click("Command5");
            break;
        case Request::Terminate:
            std::raise(SIGTERM);
            break;
        case Request::ViewFrame: {
            QCloseEvent close;
            QCoreApplication::sendEvent(loaded->windowHandle(), &close);
            break;
        }
        case Request::ViewCloseButton: {
            auto* closeButton = qobject_cast<QAbstractButton*>(loaded->controls().widget(QStringLiteral("Command1")));
            QTest::mouseClick(closeButton, Qt::LeftButton, {}, closeButton->rect().center());
            break;
        }
        }
        return true;
    });
    click("Command6");
    EXPECT_EQ(steps, int(c.step)) << "no step after the one asked to stop";
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(exits.count(), 0) << "nothing closes before the command has ended";
    EXPECT_EQ(text("Label13"), before.texts[QStringLiteral("Form1.Label13")]) << "the plot was stopped";

    // The request, carried out once the command has returned to the event
    // loop (a SIGTERM's byte may still be on its way: wait for it).
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (c.ends) {
        EXPECT_TRUE(exits.count() == 1 || exits.wait(5000));
    }
    EXPECT_EQ(exits.count(), c.ends ? 1 : 0);
    EXPECT_EQ(form->isVisible(), !c.ends);
    EXPECT_TRUE(loaded.isNull()) << "the view is closed and unloaded";
    EXPECT_EQ(view(), nullptr);
    if (!c.ends) {
        // Input is taken again, and the next press plots as usual.
        setLongStepProbe({});
        click("Command2");
        EXPECT_EQ(text("Label18"), QStringLiteral("20.000E-01"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, CloseDuringLongPlot,
    ::testing::Values(CloseCase{"MainFrameWhileSampling", Request::MainFrame, Sampling, true},
                      CloseCase{"MainFrameWhileDrawing", Request::MainFrame, Drawing, true},
                      CloseCase{"ExitButtonWhileSampling", Request::ExitButton, Sampling, true},
                      CloseCase{"ExitButtonWhileDrawing", Request::ExitButton, Drawing, true},
                      CloseCase{"SigtermWhileSampling", Request::Terminate, Sampling, true},
                      CloseCase{"SigtermWhileDrawing", Request::Terminate, Drawing, true},
                      CloseCase{"ViewFrameWhileDrawing", Request::ViewFrame, Drawing, false},
                      CloseCase{"ViewCloseButtonWhileSampling", Request::ViewCloseButton, Sampling, false},
                      CloseCase{"ViewCloseButtonWhileDrawing", Request::ViewCloseButton, Drawing, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Gives window that size, as the window manager does it: at once headless,
// a little later on a desktop.
bool resizedTo(QWidget* window, QSize size) {
    window->resize(size);
    return QTest::qWaitFor([&] { return window->size() == size; }, 5000);
}

// Whether the picture is drawn to the end: it no longer shows its decoration
// alone while its long curves are drawn again.
bool drawnToTheEnd(PictureArea* picture) {
    return QTest::qWaitFor([&] { return !picture->redrawing(); }, 30000);
}

struct RedrawCase {
    const char* name;
    const char* command;  // Command2: the main window's plot; Command6: the enlarged view's
    const char* N;
};

void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.name; }

class RedrawAfterPlot : public LongPlotTest, public ::testing::WithParamInterface<RedrawCase> {
protected:
    bool mainWindow() const { return GetParam().command == std::string("Command2"); }
    QWidget* window() const { return mainWindow() ? static_cast<QWidget*>(form.get()) : view(); }
    PictureArea* picture() const { return mainWindow() ? form->picture() : view()->picture(); }

    // A matched line plotted in the case's window, left at a size it can
    // be given a quarter less of.
    void plot() {
        click("Option1");  // "Linea adattata"
        type("Text9", QString::fromLatin1(GetParam().N));
        onEachStep([](int, const auto&) { return true; });
        click(GetParam().command);
        ASSERT_EQ(steps, 2);
        ASSERT_TRUE(messages.isEmpty());
        if (!mainWindow()) {
            view()->showNormal();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !view()->isMaximized(); }, 5000));
            QTest::qWait(100);
        }
        ASSERT_TRUE(drawnToTheEnd(picture()));
    }
};

// Past the points a picture keeps (2^21 for both curves): the current curve
// of a plot of 2e6, and both of 2e7, are kept by their runs, which draw only
// at the zoom they were drawn at. A change of zoom after the plot draws them
// again from the plot's samples, as a long step off the window's thread;
// the picture is then what the same plot at that zoom draws (over the same
// curves, in the view).
TEST_P(RedrawAfterPlot, AZoomAfterTheLongPlotDrawsItsCurvesAgainFromTheSamples) {
    plot();
    if (HasFatalFailure()) return;
    const QImage before = picture()->picture();
    const double zoom = picture()->zoom();
    const int stepsBefore = steps;
    ASSERT_TRUE(resizedTo(window(), window()->size() * 3 / 4));
    ASSERT_NE(picture()->zoom(), zoom);
    ASSERT_TRUE(drawnToTheEnd(picture()));
    EXPECT_GT(steps, stepsBefore) << "drawn again as a long step";
    const QImage redrawn = picture()->picture();
    ASSERT_NE(redrawn.size(), before.size());
    const int stepsAfter = steps;
    click(GetParam().command);
    EXPECT_EQ(steps, stepsAfter + 2);
    EXPECT_EQ(picture()->picture(), redrawn);
}

// Escape while the curves are drawn again leaves the decoration alone; the
// next change of zoom draws them, here back at the plot's zoom, at once from
// the runs kept there.
TEST_P(RedrawAfterPlot, EscapeDuringTheRedrawLeavesTheGridUntilTheNextZoom) {
    plot();
    if (HasFatalFailure()) return;
    const QImage before = picture()->picture();
    const QSize size = window()->size();
    onEachStep([&](int, const auto&) {
        QTest::keyClick(window(), Qt::Key_Escape);
        return true;
    });
    ASSERT_TRUE(resizedTo(window(), size * 3 / 4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps > 0; }, 5000));
    QTest::qWait(100);
    EXPECT_TRUE(picture()->redrawing());
    // The current curve of a matched line crosses the whole plot; only the
    // view's current ticks, at its left edge, are red too.
    const auto redOnTheRight = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = image.width() / 2; x < image.width(); ++x) n += image.pixel(x, y) == red;
        return n;
    };
    ASSERT_GT(redOnTheRight(before), 0);
    EXPECT_EQ(redOnTheRight(picture()->picture()), 0);
    EXPECT_TRUE(messages.isEmpty());

    setLongStepProbe({});
    ASSERT_TRUE(resizedTo(window(), size));
    ASSERT_TRUE(drawnToTheEnd(picture()));
    EXPECT_EQ(picture()->picture(), before);
}

// The view's long curves keep the samples they were plotted from: the main
// window's next plot samples into arrays of its own, and a change of the
// view's zoom after it draws the view's curves from the old ones (read
// after their release, they would fail under AddressSanitizer).
TEST_F(LongPlotTest, TheViewsLongCurvesOutliveTheMainWindowsNextPlot) {
    click("Option1");
    type("Text9", QStringLiteral("2000000"));
    click("Command6");
    ASSERT_TRUE(messages.isEmpty());
    view()->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view()->isMaximized(); }, 5000));
    ASSERT_TRUE(drawnToTheEnd(view()->picture()));

    click("Option2");
    type("Text9", shortN);
    click("Command2");
    ASSERT_EQ(form->moduliV().size(), 1002u);
    ASSERT_TRUE(resizedTo(view(), view()->size() * 3 / 4));
    ASSERT_TRUE(drawnToTheEnd(view()->picture()));
    const QImage redrawn = view()->picture()->picture();

    // The same plot again, over the same curves, changes no pixel.
    click("Option1");
    type("Text9", QStringLiteral("2000000"));
    click("Command6");
    ASSERT_TRUE(messages.isEmpty());
    EXPECT_EQ(view()->picture()->picture(), redrawn);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, RedrawAfterPlot,
    ::testing::Values(RedrawCase{"MainWindow2e6", "Command2", "2000000"},
                      RedrawCase{"MainWindow2e7", "Command2", "20000000"},
                      RedrawCase{"EnlargedView2e6", "Command6", "2000000"},
                      RedrawCase{"EnlargedView2e7", "Command6", "20000000"}),
    [](const auto& info) { return std::string(info.param.name); });

// After a long plot the widgets drawn as under the mouse are those under it
// now: the moves made while the plot ran were dropped, but the button that
// started it does not stay hovered, and what the mouse went to is.
TEST_F(LongPlotTest, HoverFollowsTheMouseAfterALongPlot) {
    QWidget* plotButton = widget("Command2");
    QWidget* resetButton = widget("Command4");
    QTest::mouseMove(plotButton, plotButton->rect().center());
    ASSERT_TRUE(plotButton->underMouse());
    type("Text9", longN);
    bool hoverDuring = false;
    onEachStep([&](int step, const auto&) {
        if (step == Sampling) {
            QTest::mouseMove(resetButton, resetButton->rect().center());
            hoverDuring = resetButton->underMouse();
        }
        return true;
    });
    click("Command2");
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(hoverDuring) << "no move is taken while the plot runs";
    EXPECT_FALSE(plotButton->underMouse());
    EXPECT_TRUE(resetButton->underMouse());
    EXPECT_EQ(text("Label13"), QStringLiteral("10.000E+01"));
}

}  // namespace
}  // namespace varenko::ui
