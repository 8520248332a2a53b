// The windows on a real X server with a window manager, where sizes come from
// the window manager, late and in its own order, as the offscreen platform
// never gives them. Not run on the offscreen platform: the short suite under
// Xvfb with openbox (scripts/under-x.sh, registered in this folder's
// CMakeLists.txt) runs it on several screens.
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "form1_fixture.h"
#include "ui/Form1/Form1Layout.h"
#include "ui/Form2/Form2.h"
#include "ui/Form2/Form2Layout.h"
#include "ui/Layout.h"
#include "ui/Placement.h"
#include "ui/Twips.h"

namespace varenko::ui {
namespace {

class DesktopTest : public Form1Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server with a window manager (scripts/under-x.sh)";
        Form1Test::SetUp();
        // The window manager has framed and placed the main window.
        QTest::qWait(300);
    }

    // The enlarged view, once the window manager has maximised it and it is
    // on the screen, with every event that follows taken.
    Form2* shownView() {
        Form2* view = form->form2();
        if (!view) return nullptr;
        const QRect available = view->screen()->availableGeometry();
        (void)QTest::qWaitFor([&] {
            return view->windowHandle() && view->windowHandle()->isExposed() &&
                   view->frameGeometry().width() >= available.width();
        }, 5000);
        QTest::qWait(500);
        return view;
    }

    // The view's design fills its present client area: the zoom and place of
    // the largest proportional fit, and "Chiudi" where that puts it.
    static void expectFills(Form2* view) {
        const QSize area = view->size();
        const QSize design(form2Geometry.window.w, form2Geometry.window.h);
        const Placement fit = fillArea(area, design);
        EXPECT_DOUBLE_EQ(view->zoom(), fit.zoom) << "window " << area.width() << "x" << area.height();
        EXPECT_EQ(view->picture()->zoom(), fit.zoom);
        const Row& closeButton = rowNamed(form2Layout(), "Command1");
        const QRect expected(fit.topLeft.x() + zoomedPx(closeButton.x, fit.zoom),
                             fit.topLeft.y() + zoomedPx(closeButton.y, fit.zoom),
                             zoomedPx(closeButton.w, fit.zoom), zoomedPx(closeButton.h, fit.zoom));
        EXPECT_EQ(view->controls().widget(QStringLiteral("Command1"))->geometry(), expected);
        // Filled: the design reaches two opposite edges of the window.
        const int w = zoomedPx(design.width(), fit.zoom), h = zoomedPx(design.height(), fit.zoom);
        EXPECT_TRUE(std::abs(w - area.width()) <= 1 || std::abs(h - area.height()) <= 1)
            << w << "x" << h << " in " << area.width() << "x" << area.height();
    }

    // The enlarged view shown with no message, maximised, its design filling it.
    void expectAShownViewThatFills() {
        ASSERT_TRUE(messages.isEmpty());
        Form2* view = shownView();
        ASSERT_NE(view, nullptr);
        expectMaximised(view);
        expectFills(view);
    }

    // A plot of N samples past the points a picture keeps (2^21): the main
    // window resized down and back has the picture it had, pixel for pixel
    // (a real fault: at N = 1.1e6 and 1e8, 3 927 pixels differed, the curves
    // scaled up from the small picture, stair-stepped and thick).
    void expectTheSameAfterAResizeDownAndBack(const char* N) {
        type("Text9", QString::fromLatin1(N));
        click("Command2");
        ASSERT_TRUE(messages.isEmpty());
        const QImage before = form->picture()->picture();
        const QSize size = form->size();
        form->resize(400, 260);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() != size; }, 5000));
        QTest::qWait(300);
        ASSERT_LT(form->picture()->picture().width(), before.width());
        form->resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() == size; }, 5000));
        QTest::qWait(300);
        EXPECT_TRUE(form->picture()->picture() == before) << "N = " << N;
    }

    // A matched line of N samples plotted into a fresh enlarged view, whose
    // size the window manager gives after the curves are drawn: they are
    // drawn for the size it gets. The same plot again, into the view already
    // maximised, draws every pixel over one already there. (At N = 2e6 the
    // current curve of a fresh view at 1366 x 768 was on row 55, half over
    // the pink dotted line, where one already maximised has it on 56: a real fault.)
    void expectAFreshViewDrawnForItsSize(const char* N) {
        click("Option1");  // "Linea adattata"
        type("Text9", QString::fromLatin1(N));
        click("Command6");
        ASSERT_TRUE(messages.isEmpty());
        Form2* view = shownView();
        ASSERT_NE(view, nullptr);
        expectFills(view);
        const QImage fresh = view->picture()->picture();
        click("Command6");
        ASSERT_TRUE(messages.isEmpty());
        QTest::qWait(300);
        EXPECT_TRUE(view->picture()->picture() == fresh) << "N = " << N;
    }

    // A plot past the points a picture keeps, then the main window
    // maximised: its curves are drawn again from the plot's samples for the
    // zoom it gets, the picture a plot into the maximised window draws.
    void expectAMaximisedMainWindowDrawnForItsZoom(const char* N) {
        type("Text9", QString::fromLatin1(N));
        click("Command2");
        ASSERT_TRUE(messages.isEmpty());
        const double fitted = form->zoom();
        form->showMaximized();
        const QRect available = form->screen()->availableGeometry();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry().width() >= available.width(); }, 5000));
        QTest::qWait(300);
        ASSERT_NE(form->zoom(), fitted);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->picture()->redrawing(); }, 30000));
        const QImage maximised = form->picture()->picture();
        click("Command2");
        ASSERT_TRUE(messages.isEmpty());
        EXPECT_TRUE(form->picture()->picture() == maximised) << "N = " << N;
    }

    // The window manager has given the maximised view the whole available
    // area of its screen, frame included.
    static void expectMaximised(Form2* view) {
        EXPECT_TRUE(view->isMaximized());
        const QRect available = view->screen()->availableGeometry();
        EXPECT_EQ(view->frameGeometry().width(), available.width());
        EXPECT_GE(view->frameGeometry().height(), available.height() - 1);
    }
};

TEST_F(DesktopTest, RealFaultMainWindowLongPlotIsTheSameAfterAResizeDownAndBack2e6) {
    expectTheSameAfterAResizeDownAndBack("2000000");
}
TEST_F(DesktopTest, RealFaultMainWindowLongPlotIsTheSameAfterAResizeDownAndBack2e7) {
    expectTheSameAfterAResizeDownAndBack("20000000");
}
TEST_F(DesktopTest, RealFaultMainWindowLongPlotIsTheSameAfterAResizeDownAndBack1e8) {
    expectTheSameAfterAResizeDownAndBack("100000000");
}
TEST_F(DesktopTest, MainWindowMaximisedAfterALongPlotDrawsItForItsZoom2e6) {
    expectAMaximisedMainWindowDrawnForItsZoom("2000000");
}
TEST_F(DesktopTest, MainWindowMaximisedAfterALongPlotDrawsItForItsZoom2e7) {
    expectAMaximisedMainWindowDrawnForItsZoom("20000000");
}
TEST_F(DesktopTest, RealFaultFreshEnlargedViewDrawsALongPlotForItsSize2e6) { expectAFreshViewDrawnForItsSize("2000000"); }
TEST_F(DesktopTest, RealFaultFreshEnlargedViewDrawsALongPlotForItsSize2e7) { expectAFreshViewDrawnForItsSize("20000000"); }

// The enlarged plot of the data at start, with nothing drawn before it.
TEST_F(DesktopTest, EnlargedViewFillsItsWindowWithoutAnEarlierPlot) {
    click("Command6");
    expectAShownViewThatFills();
}

// A real fault users met: the profile plot first, then the enlarged plot;
// the view was left at zoom 1 in its top-left corner.
TEST_F(DesktopTest, RealFaultEnlargedViewFillsItsWindowAfterAProfilePlot) {
    click("Command2");
    QTest::qWait(200);
    click("Command6");
    expectAShownViewThatFills();
}

// Restored to its normal size, and maximised again, it fills each time.
TEST_F(DesktopTest, EnlargedViewFillsWhenRestoredAndMaximisedAgain) {
    click("Command2");
    click("Command6");
    Form2* view = shownView();
    ASSERT_NE(view, nullptr);
    view->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isMaximized(); }, 3000));
    QTest::qWait(500);
    expectFills(view);
    view->showMaximized();
    shownView();
    QTest::qWait(300);
    EXPECT_TRUE(view->isMaximized());
    expectFills(view);
}

// The main window maximised by the window manager fills its screen at the
// largest proportional zoom; restored, it is at the zoom that fits it again.
TEST_F(DesktopTest, MainWindowMaximisedFillsAndRestoredFitsAgain) {
    const double fitted = form->zoom();
    const QSize fittedSize = form->size();
    form->showMaximized();
    const QRect available = form->screen()->availableGeometry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry().width() >= available.width(); }, 5000));
    QTest::qWait(500);
    const QSize design(form1Geometry.window.w, form1Geometry.window.h);
    const Placement fit = fillArea(form->size(), design);
    EXPECT_DOUBLE_EQ(form->zoom(), fit.zoom) << form->width() << "x" << form->height();
    EXPECT_GT(form->zoom(), fitted);
    for (const QWidget* w : form->findChildren<QWidget*>()) {
        if (w->parentWidget() != form.get() || !w->isVisibleTo(form.get())) continue;
        EXPECT_TRUE(form->rect().contains(w->geometry())) << w->objectName().toStdString();
    }

    form->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() == fittedSize; }, 5000));
    QTest::qWait(300);
    EXPECT_DOUBLE_EQ(form->zoom(), fitted);
    EXPECT_TRUE(available.contains(form->frameGeometry()));
}

}  // namespace
}  // namespace varenko::ui
