// Both windows on the screens users have: the main window fits its screen
// (moved first, shrunk only when it cannot fit), the enlarged view fills its
// window at the largest zoom that keeps the design's proportions, and every
// twip of the design, controls, fonts, lines and pictures, follows the zoom.
// The offscreen screens are those of ui_test_main: "desk", 1920 x 1080, and
// "small", 960 x 540 (a 1920 x 1080 screen at a scale of 2); the offscreen
// platform puts a frame of 2 pixels on every side of a window.
#include <QApplication>
#include <QScreen>
#include <QSignalSpy>

#include <ostream>

#include "form1_fixture.h"
#include "ui/Form1/Form1Layout.h"
#include "ui/Form2/Form2.h"
#include "ui/Form2/Form2Layout.h"
#include "ui/Layout.h"
#include "ui/Placement.h"
#include "ui/Twips.h"

namespace varenko::ui {
namespace {

// ---------------------------------------------------------------- the rules

struct PlaceCase {
    const char* name;
    QRect screen, available;
    QMargins frame;
    double zoom;
    QPoint topLeft;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class PlaceOnScreenTest : public ::testing::TestWithParam<PlaceCase> {};

// The main window as designed: 982 x 622 pixels at 15, 97; here with a frame
// of 4 pixels and a title bar of 24, so 990 x 650 outside.
TEST_P(PlaceOnScreenTest, FitsMovedFirstShrunkOnlyWhenItMust) {
    const PlaceCase& c = GetParam();
    const Placement p = placeOnScreen(c.screen, c.available, c.frame, form1Geometry.window);
    EXPECT_DOUBLE_EQ(p.zoom, c.zoom);
    EXPECT_EQ(p.topLeft, c.topLeft);
}

constexpr QMargins frame{4, 24, 4, 4};

INSTANTIATE_TEST_SUITE_P(
    Screens, PlaceOnScreenTest,
    ::testing::Values(
        PlaceCase{"FullHdWithATaskbarStaysAsDesigned", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, frame, 1, {15, 97}},
        // 1920 x 1080 at a scale of 1.5: 97 + 650 would end 27 pixels below 720.
        PlaceCase{"FullHdAtScaleOneAndAHalfMovesUp", {0, 0, 1280, 720}, {0, 0, 1280, 720}, frame, 1, {15, 70}},
        PlaceCase{"PanelOnTopMovesUpToItsEdge", {0, 0, 1280, 720}, {0, 27, 1280, 693}, frame, 1, {15, 70}},
        // 960 x 540 (scale 2): 540 - 28 pixels of client height for 622 designed.
        PlaceCase{"FullHdAtScaleTwoShrinksToTheHeight", {0, 0, 960, 540}, {0, 0, 960, 540}, frame,
                  512.0 / 622, {15, 0}},
        // 1366 x 768 at 1.25 is 1093 x 614 (rounded): 586 pixels of client height.
        PlaceCase{"LaptopAtScaleOneAndAQuarterShrinks", {0, 0, 1093, 614}, {0, 0, 1093, 614}, frame,
                  586.0 / 622, {15, 0}},
        // Width-limited: 792 pixels of client width for 982 designed.
        PlaceCase{"NarrowScreenShrinksToTheWidth", {0, 0, 800, 1200}, {0, 0, 800, 1200}, frame,
                  792.0 / 982, {0, 97}},
        PlaceCase{"SecondScreenCountsFromItsOwnCorner", {1920, 0, 1920, 1080}, {1920, 0, 1920, 1080}, frame,
                  1, {1935, 97}},
        PlaceCase{"NoFrameFitsExactly", {0, 0, 997, 719}, {0, 0, 997, 719}, QMargins(), 1, {15, 97}}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a window may lie: what the screen reports, unless it reports the
// whole screen on a platform that reports no panels (Wayland): then 48
// pixels less in height, for a panel it does not report, at most a quarter.
TEST(UsableGeometry, KeepsAMarginForAPanelOnlyWhereNoneIsReported) {
    const QRect fullHd(0, 0, 1920, 1080), scaled(0, 0, 960, 540);
    EXPECT_EQ(usableGeometry(fullHd, QRect(0, 0, 1920, 1040), true), QRect(0, 0, 1920, 1040));
    EXPECT_EQ(usableGeometry(fullHd, fullHd, true), fullHd);  // X11: no panel at all
    EXPECT_EQ(usableGeometry(fullHd, QRect(0, 32, 1920, 1048), false), QRect(0, 32, 1920, 1048));
    EXPECT_EQ(usableGeometry(scaled, scaled, false), QRect(0, 0, 960, 492));
    EXPECT_EQ(usableGeometry(QRect(960, 0, 960, 540), QRect(960, 0, 960, 540), false), QRect(960, 0, 960, 492));
    EXPECT_EQ(usableGeometry(QRect(0, 0, 320, 160), QRect(0, 0, 320, 160), false), QRect(0, 0, 320, 120));
}

struct FillCase {
    const char* name;
    QSize area;
    double zoom;
    QPoint origin;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillAreaTest : public ::testing::TestWithParam<FillCase> {};

// The enlarged view as designed: 1007 x 629 pixels.
TEST_P(FillAreaTest, LargestZoomThatKeepsTheProportionsMarginsShared) {
    const FillCase& c = GetParam();
    const Placement p = fillArea(c.area, QSize(form2Geometry.window.w, form2Geometry.window.h));
    EXPECT_DOUBLE_EQ(p.zoom, c.zoom);
    EXPECT_EQ(p.topLeft, c.origin);
}

INSTANTIATE_TEST_SUITE_P(
    Areas, FillAreaTest,
    ::testing::Values(
        FillCase{"DesignedSizeIsZoomOne", {1007, 629}, 1, {0, 0}},
        FillCase{"TwiceTheDesignIsZoomTwo", {2014, 1258}, 2, {0, 0}},
        // 1076 / 629 of 1007 is 1722.7, so 1723 pixels wide: (1916 - 1723) / 2 on the left.
        FillCase{"FullHdMaximisedFillsTheHeight", {1916, 1076}, 1076.0 / 629, {96, 0}},
        FillCase{"TallWindowFillsTheWidth", {1007, 1000}, 1, {0, 185}},
        FillCase{"SmallerThanDesignedShrinks", {800, 629}, 800.0 / 1007, {0, 64}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the windows

// Every control of a window lies inside its client area.
void expectEveryControlInside(const QWidget* window) {
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->parentWidget() != window) continue;
        EXPECT_TRUE(window->rect().contains(w->geometry())) << w->objectName().toStdString();
    }
}

class ZoomTest : public Form1Test {
protected:
    void SetUp() override {
        desk = screenNamed("desk");
        small = screenNamed("small");
        ASSERT_NE(desk, nullptr);
        ASSERT_NE(small, nullptr);
        Form1Test::SetUp();
    }
    QScreen* desk = nullptr;
    QScreen* small = nullptr;
};

TEST_F(ZoomTest, MainWindowOnTheDeskIsAsDesigned) {
    EXPECT_EQ(form->screen(), desk);
    EXPECT_DOUBLE_EQ(form->zoom(), 1.0);
    EXPECT_EQ(form->size(), QSize(982, 622));
    EXPECT_EQ(form->pos(), QPoint(15, 97));
}

TEST_F(ZoomTest, MainWindowFitsTheSmallScreenAndEveryControlAnswers) {
    showOn(small);
    EXPECT_EQ(form->screen(), small);
    const QRect available = small->availableGeometry();
    EXPECT_TRUE(available.contains(form->frameGeometry()));
    // The largest zoom at which it fits: 540 - 4 pixels of client height.
    EXPECT_DOUBLE_EQ(form->zoom(), 536.0 / 622);
    EXPECT_EQ(form->frameGeometry().height(), available.height());
    expectEveryControlInside(form.get());

    // The bottom row reached by the mouse, as the user would reach it.
    click("Command4");  // Azzera
    EXPECT_TRUE(text("Text1").isEmpty());
    QSignalSpy exit(form.get(), &Form1::exitRequested);
    click("Command5");
    EXPECT_EQ(exit.count(), 1);
}

TEST_F(ZoomTest, BackOnTheDeskTheMainWindowIsAsDesignedAgain) {
    showOn(small);
    ASSERT_LT(form->zoom(), 1.0);
    form->setScreen(desk);  // moved while shown
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(form->zoom(), 1.0);
    EXPECT_EQ(form->size(), QSize(982, 622));
    EXPECT_EQ(form->pos(), QPoint(15, 97));
}

// The design of the main window in a client area of a size: the largest
// zoom that keeps its proportions, the margin left over shared equally.
void expectMainDesignFills(Form1& form, double zoom) {
    EXPECT_DOUBLE_EQ(form.zoom(), zoom);
    const int w = zoomedPx(form1Geometry.window.w, zoom), h = zoomedPx(form1Geometry.window.h, zoom);
    const QPoint origin((form.width() - w) / 2, (form.height() - h) / 2);
    const Row& exitButton = rowNamed(form1Layout(), "Command5");
    EXPECT_EQ(form.controls().widget(QStringLiteral("Command5"))->geometry(),
              QRect(origin.x() + zoomedPx(exitButton.x, zoom), origin.y() + zoomedPx(exitButton.y, zoom),
                    zoomedPx(exitButton.w, zoom), zoomedPx(exitButton.h, zoom)));
    expectEveryControlInside(&form);
}

// Maximised on 1920 x 1080 (1916 x 1076 inside the offscreen frame), the main
// window is filled to its height, 1076 for 622 designed; restored, it is as
// designed again.
TEST_F(ZoomTest, MainWindowMaximisedFillsItsScreenAndRestoredIsAsDesigned) {
    form->showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->isMaximized());
    ASSERT_EQ(form->size(), QSize(1916, 1076));
    expectMainDesignFills(*form, 1076.0 / 622);
    EXPECT_EQ(form->picture()->zoom(), form->zoom());

    form->showNormal();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(form->zoom(), 1.0);
    EXPECT_EQ(form->size(), QSize(982, 622));
    EXPECT_EQ(form->pos(), QPoint(15, 97));
}

// Resized by the user, wider than the design's proportions: filled to the
// height, centred across. On the small screen, restored, it is back at the
// zoom that fits it.
TEST_F(ZoomTest, MainWindowResizedKeepsTheDesignsProportions) {
    form->resize(1200, 700);
    QCoreApplication::processEvents();
    expectMainDesignFills(*form, 700.0 / 622);
    // Taller than wide: filled to the width, 900 for 982 designed.
    form->resize(900, 800);
    QCoreApplication::processEvents();
    expectMainDesignFills(*form, 900.0 / 982);

    showOn(small);
    const double fitted = form->zoom();
    EXPECT_DOUBLE_EQ(fitted, 536.0 / 622);
    form->showMaximized();
    QCoreApplication::processEvents();
    form->showNormal();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(form->zoom(), fitted);
    EXPECT_TRUE(small->availableGeometry().contains(form->frameGeometry()));
}

// The commands still answer with the window grown.
TEST_F(ZoomTest, PointCalculationInTheMaximisedMainWindow) {
    form->showMaximized();
    QCoreApplication::processEvents();
    click("Option1");
    click("Command1");
    EXPECT_EQ(text("Label15"), QStringLiteral("50.00E+00"));
}

TEST_F(ZoomTest, PointCalculationAtAZoomShowsTheSameTexts) {
    showOn(small);
    click("Option1");
    click("Command1");
    EXPECT_EQ(text("Label15"), QStringLiteral("50.00E+00"));
    EXPECT_EQ(text("Label20"), QStringLiteral("10.00E-01"));
}

TEST_F(ZoomTest, EnlargedViewFillsTheFullHdScreen) {
    click("Option1");
    click("Command6");
    Form2* view = form->form2();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->screen(), desk);
    EXPECT_TRUE(view->isMaximized());
    // Maximised inside the frame: 1916 x 1076, filled to its height.
    EXPECT_EQ(view->size(), QSize(1916, 1076));
    const double zoom = 1076.0 / 629;
    EXPECT_DOUBLE_EQ(view->zoom(), zoom);
    expectEveryControlInside(view);
    // The design spans the height; the margin left over is shared left and
    // right, in the window's grey.
    QWidget* plot = view->picture();
    EXPECT_EQ(plot->geometry(), QRect(96 + zoomedPx(240, zoom), zoomedPx(930, zoom), zoomedPx(12135, zoom),
                                      zoomedPx(7815, zoom)));
    const QImage shown = view->grab().toImage();
    EXPECT_EQ(shown.pixel(48, 538), Grey);
    EXPECT_EQ(shown.pixel(1916 - 48, 538), Grey);
    // The picture is drawn at the zoom, not scaled: the voltage of the matched
    // line on its level, on the rows of its design pixel and on no other:
    // design row 12 (180 twips) covers the rows from ceil(12 z - 1/2) =
    // ceil(20.03) = 21 to one before ceil(13 z - 1/2) = ceil(21.74) = 22.
    const QImage picture = view->picture()->picture();
    EXPECT_EQ(picture.width(), zoomedPx(12135, zoom) - 2 * PictureArea::borderPx);
    const int row = bandStart(180, zoom);
    ASSERT_EQ(row, 21);
    ASSERT_EQ(bandEnd(180, zoom), 22);
    EXPECT_EQ(picture.pixel(picture.width() / 2, row), black);
    EXPECT_NE(picture.pixel(picture.width() / 2, row - 1), black);
    EXPECT_NE(picture.pixel(picture.width() / 2, row + 1), black);
}

TEST_F(ZoomTest, EnlargedViewOpensOnTheScreenOfTheMainWindowAndFillsIt) {
    showOn(small);
    click("Command6");
    Form2* view = form->form2();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->screen(), small);
    EXPECT_TRUE(small->availableGeometry().contains(view->frameGeometry()));
    // 956 x 536 inside the frame: filled to its height, 536 / 629.
    EXPECT_DOUBLE_EQ(view->zoom(), 536.0 / 629);
    expectEveryControlInside(view);
    EXPECT_EQ(view->controls().label(QStringLiteral("Label27"))->text(), QStringLiteral("10.000E+01"));
}

// Restored from maximised on a screen smaller than the design, the view is
// not left hanging off the screen: it lies inside it, the design filling it
// at a smaller zoom.
TEST_F(ZoomTest, EnlargedViewRestoredOnASmallScreenLiesInsideIt) {
    showOn(small);
    click("Command6");
    Form2* view = form->form2();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    view->showNormal();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->isMaximized());
    EXPECT_TRUE(small->availableGeometry().contains(view->frameGeometry()));
    EXPECT_LT(view->zoom(), 1.0);
    expectEveryControlInside(view);
}

TEST_F(ZoomTest, EnlargedViewFollowsEveryResizeAndIsAsDesignedWhenRestored) {
    click("Command6");
    Form2* view = form->form2();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    view->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->size(), QSize(1007, 629));
    EXPECT_DOUBLE_EQ(view->zoom(), 1.0);
    EXPECT_EQ(view->picture()->geometry(), QRect(16, 62, 809, 521));  // 240, 930, 12135 x 7815 twips

    view->resize(1500, 800);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(view->zoom(), 800.0 / 629);
    expectEveryControlInside(view);
}

TEST_F(ZoomTest, FontsLinesAndTheDiagramFollowTheZoom) {
    form->setZoom(2);
    EXPECT_EQ(form->size(), QSize(1964, 1244));
    EXPECT_DOUBLE_EQ(widget("Label1")->font().pointSizeF(), 16.5);   // 8.25 pt designed
    EXPECT_DOUBLE_EQ(widget("Label52")->font().pointSizeF(), 27.0);  // the 13.5 pt title
    EXPECT_DOUBLE_EQ(form->font().pointSizeF(), 16.5);               // the window's own font
    EXPECT_EQ(widget("Text1")->geometry(), QRect(1136, 48, 226, 38));
    // The diagram drawn afresh at twice its size, not the small picture blown up.
    const QPixmap diagram = label("Image1")->pixmap();
    EXPECT_EQ(diagram.size(), QSize(926, 516));
    EXPECT_EQ(diagram.deviceIndependentSize().toSize(), QSize(926, 516));

    form->setZoom(1);
    EXPECT_EQ(label("Image1")->pixmap().size(), QSize(463, 258));  // the JPEG at 1:1
    EXPECT_EQ(widget("Text1")->geometry(), QRect(568, 24, 113, 19));
}

TEST_F(ZoomTest, LegendLinesAreTwoPixelsTimesTheZoom) {
    Form2 view;
    view.resize(2014, 1258);  // zoom 2
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    ASSERT_DOUBLE_EQ(view.zoom(), 2.0);
    const QImage shown = view.grab().toImage();
    int rows = 0;
    const int x = zoomedPx((12630 + 13320) / 2, 2), y = zoomedPx(5340, 2);
    for (int yy = y - 10; yy <= y + 10; ++yy) rows += shown.pixel(x, yy) == black;
    EXPECT_EQ(rows, 4);
}

}  // namespace
}  // namespace varenko::ui
