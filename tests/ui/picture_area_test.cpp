// The picture area both windows draw their plots on: which pixels a segment
// marks (read from the kept picture), that a polyline is exactly its
// segments, that the picture survives repaints and screen changes and is
// drawn afresh at a new zoom or screen ratio (past the points it keeps, from
// the curves' sources off the window's thread; scaled, with no holes, where
// it keeps nothing to draw them from), the decoration lines, the
// single-precision gate and the mouse report.
#include "ui/PictureArea.h"

#include "core/Fault.h"
#include "engine/LongRule.h"
#include "ui/Plot.h"
#include "ui/PlotPlan.h"
#include "ui/Rasteriser.h"
#include "tests/ui/offscreen_screens.h"
#include "tests/ui/picture_drawing.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <stop_token>
#include <utility>
#include <vector>

namespace varenko::ui {
namespace {

// The offscreen platform gets screens at 1.5 and twice the pixel ratio, so
// that the high-DPI drawing and a move between screens can be tried. It must
// be in place before the QApplication of ui_test_main starts; the first
// screen (ratio 1) stays the primary one for every other test.
// The file with the screens is read when the application starts and removed
// when the program ends.
struct ScreensFile {
    QString path;
    ~ScreensFile() {
        if (!path.isEmpty()) QFile::remove(path);
    }
} screensFile;

const bool twoScreens = [] {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen") return false;
    const QString path = platformFilePath(
        QStringLiteral("picture_area_test_screens_%1.json").arg(QCoreApplication::applicationPid()));
    screensFile.path = path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(R"({"screens": [
        {"name": "one", "x": 0, "y": 0, "width": 1920, "height": 1080,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "two", "x": 1920, "y": 0, "width": 1920, "height": 1080,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2},
        {"name": "three", "x": 3840, "y": 0, "width": 1920, "height": 1080,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1.5}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
    return true;
}();

// Form1's plot area: 6975 x 3855 twips outside, 465 x 257 pixels, so the
// drawing area inside the two-pixel frame is 461 x 253.
constexpr int innerW = 461, innerH = 253;

std::unique_ptr<PictureArea> makeArea(int w = innerW, int h = innerH, QScreen* screen = nullptr) {
    auto area = std::make_unique<PictureArea>();
    const QPoint at = screen ? screen->geometry().topLeft() + QPoint(40, 40) : QPoint(40, 40);
    if (screen) area->setScreen(screen);
    area->setGeometry(QRect(at, QSize(w + 2 * PictureArea::borderPx, h + 2 * PictureArea::borderPx)));
    return area;
}

using Pixels = std::set<std::pair<int, int>>;  // (column, row)

// Every pixel of the picture that is not white, checking on the way that it
// holds the colour expected.
Pixels marked(const QImage& picture, QRgb colour) {
    Pixels found;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (p == 0xFFFFFFFFu) continue;
            EXPECT_EQ(p, colour) << "pixel " << x << ", " << y;
            found.emplace(x, y);
        }
    return found;
}

// Two pictures pixel by pixel, naming the first difference.
::testing::AssertionResult samePicture(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes " << a.width() << "x" << a.height() << " and "
                                             << b.width() << "x" << b.height();
    int differ = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && differ++ == 0) first = {x, y};
    if (differ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ, the first at " << first.x()
                                         << ", " << first.y() << ": "
                                         << QString::number(a.pixel(first), 16).toStdString() << " and "
                                         << QString::number(b.pixel(first), 16).toStdString();
}

Pixels columnsOfRow(int c0, int c1, int row) {
    Pixels p;
    for (int c = c0; c <= c1; ++c) p.emplace(c, row);
    return p;
}

Pixels rowsOfColumn(int r0, int r1, int column) {
    Pixels p;
    for (int r = r0; r <= r1; ++r) p.emplace(column, r);
    return p;
}

constexpr QRgb red = 0xFFFF0000u;
constexpr float huge = 3e38f;

struct SegmentCase {
    const char* name;
    float x0, y0, x1, y1;  // twips
    std::function<Pixels()> expected;
};

// Pixel centres lie at c + 1/2 pixels, 7.5 twips into each pixel of 15.
const SegmentCase segmentCases[] = {
    // y = 220 twips is 14.67 px: row 14; x from 8 px to 441 px takes the
    // columns whose centres lie in [8, 441] and the pixels of the two ends,
    // columns 8 and 441.
    {"HorizontalAtY220CoversRow14", 120, 220, 6615, 220, [] { return columnsOfRow(8, 441, 14); }},
    {"HorizontalRightToLeftSamePixels", 6615, 220, 120, 220, [] { return columnsOfRow(8, 441, 14); }},
    // Form1's y axis: column 8, row centres in [8, 248], and its ends' rows 8 and 248.
    {"VerticalAxis", 120, 120, 120, 3720, [] { return rowsOfColumn(8, 248, 8); }},
    // 0 to 10 px: the centres of columns 0 to 9, and the end pixel (10, 10).
    {"Diagonal45", 0, 0, 150, 150,
     [] {
         Pixels p;
         for (int c = 0; c <= 10; ++c) p.emplace(c, c);
         return p;
     }},
    // y = x/2: at the centre c + 1/2 the segment is at (c + 1/2)/2, row c/2;
    // the end (20, 10) px is a pixel of its own.
    {"ShallowSlopeOneHalf", 0, 0, 300, 150,
     [] {
         Pixels p{{20, 10}};
         for (int c = 0; c < 20; ++c) p.emplace(c, c / 2);
         return p;
     }},
    {"SteepSlopeTwo", 0, 0, 150, 300,
     [] {
         Pixels p{{10, 20}};
         for (int r = 0; r < 20; ++r) p.emplace(r / 2, r);
         return p;
     }},
    // 6.67 to 6.93 px: no centre (6.5, 7.5) in between, both ends in pixel 6.
    {"TinyInsideOnePixel", 100, 100, 104, 103, [] { return Pixels{{6, 6}}; }},
    // 7.87 to 8.13 px crosses the edge between columns 7 and 8 but no centre:
    // the pixels of its two ends.
    {"TinyAcrossAnEdgeMarksBothEnds", 118, 100, 122, 100, [] { return Pixels{{7, 6}, {8, 6}}; }},
    {"TinyAcrossAnEdgeBackwards", 122, 100, 118, 100, [] { return Pixels{{7, 6}, {8, 6}}; }},
    {"ZeroLength", 200, 200, 200, 200, [] { return Pixels{{13, 13}}; }},
    // x from -100 to 100 px: the columns 0 to 99 whose centres are inside,
    // and the pixel of the right end, column 100.
    {"ClippedAtTheLeftEdge", -1500, 220, 1500, 220, [] { return columnsOfRow(0, 100, 14); }},
    {"LeftOfTheAreaDrawsNothing", -300, 220, -15, 220, [] { return Pixels{}; }},
    {"BelowTheAreaDrawsNothing", 0, 5000, 1000, 5000, [] { return Pixels{}; }},
    {"TinyJustOutsideDrawsNothing", -1, 100, -2, 100, [] { return Pixels{}; }},
    {"HugeHorizontalSpansTheRow", -huge, 220, huge, 220, [] { return columnsOfRow(0, innerW - 1, 14); }},
    {"HugeVerticalSpansTheColumn", 220, huge, 220, -huge, [] { return rowsOfColumn(0, innerH - 1, 14); }},
    {"FloatMaxBothWays", -FLT_MAX, 220, FLT_MAX, 220, [] { return columnsOfRow(0, innerW - 1, 14); }},
    {"HugeAndFarLeftDrawsNothing", -huge, -huge, -huge, huge, [] { return Pixels{}; }},
    {"HugeAndFarBelowDrawsNothing", -huge, huge, huge, huge, [] { return Pixels{}; }},
    // Not finite: nothing, also where the finite end alone would mark a pixel.
    {"InfiniteEndDrawsNothing", 100, 100, std::numeric_limits<float>::infinity(), 100,
     [] { return Pixels{}; }},
    {"NaNEndOfATinySegmentDrawsNothing", 100, 100, 101, std::numeric_limits<float>::quiet_NaN(),
     [] { return Pixels{}; }},
    {"NaNFirstEndDrawsNothing", std::numeric_limits<float>::quiet_NaN(), 100, 101, 100,
     [] { return Pixels{}; }},
};

class SegmentPixels : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentPixels, MarksThePixelsOfTheRule) {
    const SegmentCase& c = GetParam();
    auto area = makeArea();
    drawSegment(*area, c.x0, c.y0, c.x1, c.y1, QColor(255, 0, 0));
    const QImage picture = area->picture();
    ASSERT_EQ(picture.size(), QSize(innerW, innerH));
    EXPECT_EQ(marked(picture, red), c.expected());
}

INSTANTIATE_TEST_SUITE_P(PictureArea, SegmentPixels, ::testing::ValuesIn(segmentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureArea, WritesTheColourAsGivenAndOpaque) {
    auto area = makeArea();
    drawSegment(*area, 0, 0, 0, 0, QColor(10, 20, 30, 40));
    drawSegment(*area, 15, 0, 15, 0, QColor(192, 255, 192));
    EXPECT_EQ(area->picture().pixel(0, 0), 0xFF0A141Eu);
    EXPECT_EQ(area->picture().pixel(1, 0), 0xFFC0FFC0u);
}

TEST(PictureArea, LaterSegmentsDrawOverEarlierOnes) {
    auto area = makeArea();
    drawSegment(*area, 0, 220, 1500, 220, Qt::black);
    drawSegment(*area, 750, 0, 750, 1500, QColor(255, 0, 0));
    EXPECT_EQ(area->picture().pixel(50, 14), red);
    EXPECT_EQ(area->picture().pixel(49, 14), 0xFF000000u);
}

// Coordinates for polylines that visit every kind of segment: long and
// tiny, both majors, off the area and far beyond it.
std::vector<float> randomPolyline(std::mt19937& rng, int points) {
    std::uniform_real_distribution<float> anywhere(-600.0f, innerW * 15.0f + 600.0f);
    std::uniform_real_distribution<float> step(-20.0f, 20.0f);
    std::uniform_int_distribution<int> kind(0, 9);
    std::vector<float> xy{anywhere(rng), anywhere(rng)};
    for (int i = 1; i < points; ++i) {
        const float x = xy[xy.size() - 2], y = xy.back();
        switch (kind(rng)) {
        case 0: xy.insert(xy.end(), {anywhere(rng), anywhere(rng)}); break;
        case 1: xy.insert(xy.end(), {huge * (kind(rng) < 5 ? 1.0f : -1.0f), anywhere(rng)}); break;
        case 2: xy.insert(xy.end(), {std::round(x / 7.5f) * 7.5f, std::round(y / 7.5f) * 7.5f}); break;
        case 3:
            if (kind(rng) == 0) {
                xy.insert(xy.end(), {std::numeric_limits<float>::quiet_NaN(), y});
                break;
            }
            [[fallthrough]];
        default: xy.insert(xy.end(), {x + step(rng), y + step(rng) * 0.1f}); break;
        }
    }
    return xy;
}

QScreen* screenAtRatio(double ratio) {
    if (!twoScreens) return nullptr;
    for (QScreen* s : QGuiApplication::screens())
        if (s->devicePixelRatio() == ratio) return s;
    return nullptr;
}

QScreen* doubleRatioScreen() { return screenAtRatio(2.0); }

// Random polylines long enough to be drawn in several pieces, on a screen at
// ratio 1 and (where there is one) at ratio 2.
TEST(PictureArea, PolylineIsExactlyItsSegments) {
    std::mt19937 rng(20240611);
    for (QScreen* screen : {QGuiApplication::primaryScreen(), screenAtRatio(1.5), doubleRatioScreen()}) {
        if (!screen) continue;
        for (int trial = 0; trial < 10; ++trial) {
            const std::vector<float> xy = randomPolyline(rng, 1500);
            auto whole = makeArea(innerW, innerH, screen), bySegment = makeArea(innerW, innerH, screen);
            drawPolyline(*whole, xy, QColor(255, 0, 0));
            for (std::size_t i = 0; i + 3 < xy.size(); i += 2)
                drawSegment(*bySegment, xy[i], xy[i + 1], xy[i + 2], xy[i + 3], QColor(255, 0, 0));
            ASSERT_TRUE(samePicture(whole->picture(), bySegment->picture()))
                << "ratio " << screen->devicePixelRatio() << ", trial " << trial;
            ASSERT_FALSE(marked(whole->picture(), red).empty());
        }
    }
}

TEST(PictureArea, PolylineOfOnePointDrawsNothing) {
    auto area = makeArea();
    const float xy[] = {200, 200, 999};  // one point and a stray coordinate
    drawPolyline(*area, xy, QColor(255, 0, 0));
    EXPECT_TRUE(marked(area->picture(), red).empty());
}

// Form1's axes, as the main window lays them out.
void addForm1Axes(PictureArea& area) {
    new DecorationLine("Line1", {120, 3720}, {6600, 3720}, Qt::black, DecorationLine::Style::Solid, &area);
    new DecorationLine("Line2", {120, 120}, {120, 3720}, Qt::black, DecorationLine::Style::Solid, &area);
}

TEST(PictureArea, DecorationLinesAreNamedChildrenDrawnByTheRule) {
    auto area = makeArea();
    addForm1Axes(*area);
    const auto* line1 = area->findChild<DecorationLine*>("Line1");
    ASSERT_NE(line1, nullptr);
    EXPECT_EQ(line1->from(), QPoint(120, 3720));
    EXPECT_EQ(line1->to(), QPoint(6600, 3720));
    ASSERT_NE(area->findChild<DecorationLine*>("Line2"), nullptr);
    // x axis: row 248, columns 8 .. 440 (the centres up to 439.5 and the end
    // at 440 px); y axis: column 8, rows 8 .. 248.
    Pixels axes = columnsOfRow(8, 440, 248);
    axes.merge(rowsOfColumn(8, 248, 8));
    EXPECT_EQ(marked(area->picture(), 0xFF000000u), axes);
}

TEST(PictureArea, DottedLinesAlternateFromTheirFirstEnd) {
    // Form2's plot area, 12135 x 7815 twips outside, and its two reference lines.
    auto area = makeArea(805, 517);
    new DecorationLine("Line13", {480, 180}, {11820, 180}, QColor(192, 255, 192),
                       DecorationLine::Style::Dotted, area.get());
    new DecorationLine("Line17", {11940, 660}, {420, 660}, QColor(255, 192, 255),
                       DecorationLine::Style::Dotted, area.get());
    const QImage picture = area->picture();
    // Line13: row 12, columns 32 .. 787, a dot on every other from 32.
    for (int c = 32; c <= 787; ++c)
        EXPECT_EQ(picture.pixel(c, 12), (c - 32) % 2 == 0 ? 0xFFC0FFC0u : 0xFFFFFFFFu) << c;
    // Line17 runs right to left: row 44, columns 795 down to 28, from 795.
    for (int c = 28; c <= 795; ++c)
        EXPECT_EQ(picture.pixel(c, 44), (795 - c) % 2 == 0 ? 0xFFFFC0FFu : 0xFFFFFFFFu) << c;
    EXPECT_EQ(picture.pixel(31, 12), 0xFFFFFFFFu);
    EXPECT_EQ(picture.pixel(796, 44), 0xFFFFFFFFu);
}

TEST(PictureArea, CurvesGoOverTheDecorationAndClearKeepsOnlyTheDecoration) {
    auto area = makeArea(), axesOnly = makeArea();
    addForm1Axes(*area);
    addForm1Axes(*axesOnly);
    drawSegment(*area, 1500, 0, 1500, 3855, QColor(255, 0, 0));  // crosses the x axis at column 100
    drawSegment(*area, 0, 3000, 6975, 3000, QColor(255, 0, 0));  // crosses the y axis at row 200
    EXPECT_EQ(area->picture().pixel(100, 248), red);
    EXPECT_EQ(area->picture().pixel(8, 200), red);
    area->clear();
    EXPECT_TRUE(samePicture(area->picture(), axesOnly->picture()));
    drawSegment(*area, 1500, 0, 1500, 3855, QColor(255, 0, 0));
    EXPECT_EQ(area->picture().pixel(100, 248), red);
}

TEST(PictureArea, APictureTakenEarlierDoesNotChangeWithLaterDrawing) {
    auto area = makeArea();
    drawSegment(*area, 0, 220, 1500, 220, QColor(255, 0, 0));
    const QImage before = area->picture();
    area->clear();
    drawSegment(*area, 0, 720, 1500, 720, QColor(255, 0, 0));
    EXPECT_EQ(marked(before, red), columnsOfRow(0, 100, 14));
}

// The drawing area as the screen shows it: the widget rendered through its
// paint event, without the frame.
QImage shown(PictureArea& area) {
    const QImage all = area.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = all.devicePixelRatio();
    const int b = static_cast<int>(std::lround(PictureArea::borderPx * ratio));
    return all.copy(b, b, all.width() - 2 * b, all.height() - 2 * b);
}

TEST(PictureArea, CurvesStayThroughHideShowAndRepaint) {
    auto area = makeArea();
    addForm1Axes(*area);
    area->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(area.get()));
    drawSegment(*area, 120, 220, 6615, 220, QColor(255, 0, 0));
    drawSegment(*area, 120, 720, 6615, 2000, Qt::black);
    const QImage drawn = area->picture();
    area->hide();
    QApplication::processEvents();
    area->showMinimized();
    QApplication::processEvents();
    area->showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(area.get()));
    area->repaint();
    EXPECT_TRUE(samePicture(area->picture(), drawn));
    EXPECT_TRUE(samePicture(shown(*area), drawn));
    EXPECT_EQ(shown(*area).pixel(100, 14), red);
}

TEST(PictureArea, FrameIsTwoPixelsAroundTheDrawingArea) {
    auto area = makeArea(20, 10);
    const QImage all = area->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(all.size(), QSize(24, 14));
    for (int x = 0; x < 24; ++x)
        for (int y = 0; y < 14; ++y) {
            const bool inside = x >= 2 && y >= 2 && x < 22 && y < 12;
            // A sunken edge is shaded on its top and left sides.
            const bool shaded = !inside && (x < 2 || y < 2) && x < 22 && y < 12;
            if (inside) {
                EXPECT_EQ(all.pixel(x, y), 0xFFFFFFFFu) << x << ", " << y;
            } else if (shaded) {
                EXPECT_NE(all.pixel(x, y), 0xFFFFFFFFu) << x << ", " << y;
            }
        }
}

struct SingleCase {
    const char* name;
    double twips;
    bool faults;  // else it gives static_cast<float>(twips)
};

const SingleCase singleCases[] = {
    {"Zero", 0.0, false},
    {"PlotCoordinate", 3720.0 - 0.123456789, false},
    {"RoundsToNearest", 0.1, false},
    {"FloatMaxItself", static_cast<double>(FLT_MAX), false},
    {"MinusFloatMax", -static_cast<double>(FLT_MAX), false},
    {"JustBeyondFloatMax", std::nextafter(static_cast<double>(FLT_MAX), 1e300), true},
    {"JustBelowMinusFloatMax", -std::nextafter(static_cast<double>(FLT_MAX), 1e300), true},
    {"FarBeyond", 1e39, true},
    {"DoubleMax", -DBL_MAX, true},
    {"Infinity", std::numeric_limits<double>::infinity(), true},
    {"NaN", std::numeric_limits<double>::quiet_NaN(), true},
};

class ToSingle : public ::testing::TestWithParam<SingleCase> {};

TEST_P(ToSingle, RoundsOrFaults) {
    const SingleCase& c = GetParam();
    if (c.faults) {
        try {
            PictureArea::toSingle(c.twips);
            ADD_FAILURE() << "no fault for " << c.twips;
        } catch (const Fault& f) {
            EXPECT_EQ(f.kind(), FaultKind::OutOfRange);
        }
    } else {
        EXPECT_EQ(PictureArea::toSingle(c.twips), static_cast<float>(c.twips));
    }
}

INSTANTIATE_TEST_SUITE_P(PictureArea, ToSingle, ::testing::ValuesIn(singleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureArea, MouseMoveReportsTwipsFromTheDrawingAreaOrigin) {
    auto area = makeArea();
    EXPECT_TRUE(area->hasMouseTracking());
    QSignalSpy spy(area.get(), &PictureArea::mouseMoved);
    // Widget position (10.5, 20) is (8.5, 18) pixels inside the frame, in
    // pixel (8, 18): the design pixel there, 8 x 15 and 18 x 15 twips.
    QMouseEvent move(QEvent::MouseMove, QPointF(10.5, 20), QPointF(10.5, 20), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(area.get(), &move);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toDouble(), 120.0);
    EXPECT_EQ(spy.at(0).at(1).toDouble(), 270.0);
}

TEST(PictureArea, MouseMoveThroughTheWindowSystem) {
    auto area = makeArea();
    area->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(area.get()));
    QSignalSpy spy(area.get(), &PictureArea::mouseMoved);
    QTest::mouseMove(area.get(), QPoint(2 + 8, 2 + 248));  // on the x axis at x = 120 twips
    ASSERT_GE(spy.count(), 1);
    EXPECT_EQ(spy.last().at(0).toDouble(), 120.0);
    EXPECT_EQ(spy.last().at(1).toDouble(), 3720.0);
}

TEST(PictureArea, HighDpiDrawsOneLogicalPixelAtDeviceResolution) {
    QScreen* screen = doubleRatioScreen();
    if (!screen) GTEST_SKIP() << "no screen at ratio 2 on this platform";
    auto area = makeArea(innerW, innerH, screen);
    area->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(area.get()));
    ASSERT_EQ(area->devicePixelRatioF(), 2.0);
    drawSegment(*area, 120, 220, 6615, 220, QColor(255, 0, 0));
    const QImage picture = area->picture();
    ASSERT_EQ(picture.size(), QSize(2 * innerW, 2 * innerH));
    // Each design pixel i is device pixels 2i and 2i + 1. y = 220 twips is in
    // design row 14: rows 28 and 29. x from 120 (design column 8: 16, 17) to
    // 6615 (441: 882, 883), over the columns whose centres lie in between.
    Pixels band = columnsOfRow(16, 883, 28);
    band.merge(columnsOfRow(16, 883, 29));
    EXPECT_EQ(marked(picture, red), band);
    // 1.8 to 1.93 px logical is 3.6 to 3.87 device px: no centre; both ends
    // lie in design pixel (1, 1), device pixels 2 and 3 both ways.
    area->clear();
    drawSegment(*area, 27, 24, 29, 24, QColor(255, 0, 0));
    EXPECT_EQ(marked(area->picture(), red), (Pixels{{2, 2}, {3, 2}, {2, 3}, {3, 3}}));
}

// Beyond the points a picture keeps: a polyline of one point more than it
// keeps, all at one place off the picture, so that it marks no pixel.
void overflowRecord(PictureArea& area) {
    const std::vector<float> xy(2 * (PictureArea::recordCapPoints + 1), -1000.0f);
    drawPolyline(area, xy, Qt::black);
}

TEST(PictureArea, BeyondTheKeptPointsAScreenChangeScalesTheDrawing) {
    QScreen* screen = doubleRatioScreen();
    if (!screen) GTEST_SKIP() << "no screen at ratio 2 on this platform";
    const auto decorate = [](PictureArea& area) {
        addForm1Axes(area);
        new DecorationLine("Line13", {480, 180}, {6000, 180}, QColor(192, 255, 192),
                           DecorationLine::Style::Dotted, &area);
    };
    const auto draw = [](PictureArea& area) {
        drawSegment(area, 120, 220, 6615, 220, QColor(255, 0, 0));
        drawSegment(area, 1500, 0, 1500, 3855, QColor(255, 0, 0));
    };
    auto moving = makeArea();
    decorate(*moving);
    moving->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(moving.get()));
    overflowRecord(*moving);
    draw(*moving);
    const QImage atOne = moving->picture();

    // At ratio 2 the decoration is drawn afresh for the new resolution and
    // each curve pixel becomes the 2 x 2 device pixels of its logical pixel.
    auto there = makeArea(innerW, innerH, screen);
    decorate(*there);
    QImage expected = there->picture();
    ASSERT_EQ(expected.size(), QSize(2 * innerW, 2 * innerH));
    for (int r = 0; r < innerH; ++r)
        for (int c = 0; c < innerW; ++c)
            if (atOne.pixel(c, r) == red)
                for (int d = 0; d < 4; ++d) expected.setPixel(2 * c + d % 2, 2 * r + d / 2, red);

    moving->windowHandle()->setScreen(screen);
    QApplication::processEvents();
    ASSERT_EQ(moving->devicePixelRatioF(), 2.0);
    moving->repaint();
    EXPECT_TRUE(samePicture(moving->picture(), expected));
    EXPECT_TRUE(samePicture(shown(*moving), expected));

    moving->windowHandle()->setScreen(QGuiApplication::primaryScreen());
    QApplication::processEvents();
    moving->repaint();
    EXPECT_TRUE(samePicture(moving->picture(), atOne));
}

TEST(PictureArea, ResizeKeepsTheCurvesWhereTheyWere) {
    auto area = makeArea(100, 50);
    drawSegment(*area, 0, 220, 6000, 220, QColor(255, 0, 0));
    area->resize(innerW + 4, innerH + 4);
    EXPECT_EQ(marked(area->picture(), red), columnsOfRow(0, 99, 14));
}

// The zoom of the design: the decoration and the curves at twips x zoom / 15
// logical pixels, decoration lines round(zoom x ratio) device pixels wide and
// curves max(1, floor(zoom x ratio)), as the rasteriser draws them on a bare
// buffer of the same size.
TEST(PictureArea, ZoomDrawsDecorationAndCurvesAtTheZoom) {
    for (const double ratio : {1.0, 1.5, 2.0}) {
        QScreen* screen = ratio == 1.0 ? QGuiApplication::primaryScreen() : screenAtRatio(ratio);
        if (!screen) continue;
        for (const double zoom : {1.0, 1.5, 1.7, 2.0}) {
            const int w = int(std::lround(innerW * zoom)), h = int(std::lround(innerH * zoom));
            auto area = makeArea(w, h, screen);
            area->setZoom(zoom);
            addForm1Axes(*area);
            drawSegment(*area, 120, 220, 6615, 1500, QColor(255, 0, 0));
            const QImage picture = area->picture();
            ASSERT_EQ(area->devicePixelRatioF(), ratio);
            QImage expected(QSize(int(std::lround(w * ratio)), int(std::lround(h * ratio))), QImage::Format_RGB32);
            expected.fill(Qt::white);
            const Rasteriser r(PixelBuffer{reinterpret_cast<std::uint32_t*>(expected.bits()),
                                           expected.bytesPerLine() / 4, expected.width(), expected.height()},
                               zoom, ratio);
            const float line1[] = {120, 3720, 6600, 3720}, line2[] = {120, 120, 120, 3720};
            const float curve[] = {120, 220, 6615, 1500};
            r.drawSegments(line1, 0xFF000000u);
            r.drawSegments(line2, 0xFF000000u);
            r.drawPolyline(curve, red);
            EXPECT_TRUE(samePicture(picture, expected)) << "zoom " << zoom << ", ratio " << ratio;
        }
    }
}

TEST(PictureArea, ZoomOneChangesNothing) {
    auto area = makeArea(), untouched = makeArea();
    for (PictureArea* a : {area.get(), untouched.get()}) {
        addForm1Axes(*a);
        drawSegment(*a, 120, 220, 6615, 1500, QColor(255, 0, 0));
    }
    EXPECT_EQ(area->zoom(), 1.0);
    area->setZoom(1.0);
    EXPECT_TRUE(samePicture(area->picture(), untouched->picture()));
}

// As a window zooms its design, with more points drawn than the picture
// keeps: the area grows with the zoom, the decoration is drawn afresh at the
// new zoom and each curve pixel becomes the 2 x 2 pixels of its place in the
// design; back at zoom 1 the picture is as it was.
TEST(PictureArea, BeyondTheKeptPointsAZoomChangeScalesTheDrawing) {
    auto area = makeArea();
    addForm1Axes(*area);
    overflowRecord(*area);
    drawSegment(*area, 120, 220, 6615, 220, QColor(255, 0, 0));
    drawSegment(*area, 1500, 0, 1500, 3855, QColor(255, 0, 0));
    const QImage atOne = area->picture();

    auto fresh = makeArea(2 * innerW, 2 * innerH);
    fresh->setZoom(2.0);
    addForm1Axes(*fresh);
    QImage expected = fresh->picture();
    for (int r = 0; r < innerH; ++r)
        for (int c = 0; c < innerW; ++c)
            if (atOne.pixel(c, r) == red)
                for (int d = 0; d < 4; ++d) expected.setPixel(2 * c + d % 2, 2 * r + d / 2, red);

    area->resize(2 * innerW + 2 * PictureArea::borderPx, 2 * innerH + 2 * PictureArea::borderPx);
    area->setZoom(2.0);
    EXPECT_TRUE(samePicture(area->picture(), expected));

    area->resize(innerW + 2 * PictureArea::borderPx, innerH + 2 * PictureArea::borderPx);
    area->setZoom(1.0);
    EXPECT_TRUE(samePicture(area->picture(), atOne));
}

TEST(PictureArea, MouseReportsDesignTwipsAtAnyZoom) {
    struct Case {
        double zoom;
        double x, y;  // expected twips for the widget position (10.5, 20)
    };
    // (8.5, 18) logical pixels inside the frame are in pixel (8, 18). Design
    // pixel i covers the pixels from ceil(i zoom - 1/2) to one before
    // ceil((i + 1) zoom - 1/2); the one covering a pixel gives its twips, 15 i.
    // At 1.5, 5 covers 7 and 8, 12 covers 18 alone; at 2, i covers 2i and
    // 2i + 1; at 1.7, 5 covers 8 and 9, 10 covers 17 and 18. Below 1 by the
    // same mapping: at 0.8, pixel 8 is design pixel 10's alone, and 22 and 23
    // share pixel 18, which reads the last, the one under its centre (with no
    // line drawn at either).
    for (const Case c : {Case{1.0, 120.0, 270.0}, Case{1.5, 75.0, 180.0}, Case{2.0, 60.0, 135.0},
                         Case{1.7, 75.0, 150.0}, Case{0.8, 150.0, 345.0}}) {
        auto area = makeArea();
        area->setZoom(c.zoom);
        QSignalSpy spy(area.get(), &PictureArea::mouseMoved);
        QMouseEvent move(QEvent::MouseMove, QPointF(10.5, 20), QPointF(10.5, 20), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(area.get(), &move);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_DOUBLE_EQ(spy.at(0).at(0).toDouble(), c.x) << "zoom " << c.zoom;
        EXPECT_DOUBLE_EQ(spy.at(0).at(1).toDouble(), c.y) << "zoom " << c.zoom;
    }
}

// Where design pixels share a device pixel (below zoom 1), the device pixel
// reads the one a line is drawn at: every pixel of a line reads the line's
// position. At 0.8, design rows 22 and 23 share device row 18 and columns
// 9 and 10 do not share; a horizontal line at row 22 (330 twips) makes row
// 18 read 22 rather than 23; a vertical one at column 9 changes nothing at
// column 8.
TEST(PictureArea, BelowZoomOneAPixelReadsTheLineDrawnThere) {
    auto area = makeArea();
    area->setZoom(0.8);
    new DecorationLine("Line1", QPoint(0, 330), QPoint(6000, 330), QColor(0, 0, 0),
                       DecorationLine::Style::Solid, area.get());
    new DecorationLine("Line2", QPoint(135, 0), QPoint(135, 3000), QColor(0, 0, 0),
                       DecorationLine::Style::Dotted, area.get());
    QSignalSpy spy(area.get(), &PictureArea::mouseMoved);
    QMouseEvent move(QEvent::MouseMove, QPointF(10.5, 20), QPointF(10.5, 20), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(area.get(), &move);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_DOUBLE_EQ(spy.at(0).at(0).toDouble(), 150.0);
    EXPECT_DOUBLE_EQ(spy.at(0).at(1).toDouble(), 330.0);
    // And the line is drawn in that device row.
    EXPECT_EQ(area->picture().pixel(50, 18), 0xFF000000u);
}

// drawCurve(), as both plot commands draw a curve: the main window's plot
// geometry from the design (x = 120 + i * 6495 / N, y = 3720 - moduli(i) * k).
const PlotGeometry designPlot{120, 6495, 3720, 3500, 3000, 0xFF000000u, 0xFFFF0000u};

CurveSink onto(PictureArea& area) {
    return [&area](std::size_t points, const PointSource& source) {
        return area.drawPolyline(points, source, QColor(255, 0, 0));
    };
}

// The segments of a curve one by one, as the design computes them: in
// double, then as single-precision numbers.
template <class Target>
void drawSegmentsOf(Target& target, double N, const std::vector<double>& moduli, double k, std::size_t points) {
    const auto x = [&](std::size_t i) { return float(designPlot.left + double(i) * designPlot.span / N); };
    const auto y = [&](std::size_t i) { return float(designPlot.baseline - moduli[i] * k); };
    for (std::size_t i = 0; i + 1 < points; ++i) drawSegment(target, x(i), y(i), x(i + 1), y(i + 1), QColor(255, 0, 0));
}

std::vector<double> randomModuli(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> value(0.0, 1.0);
    std::vector<double> m(n);
    for (double& v : m) v = value(rng);
    return m;
}

// --- Drawn afresh at a new zoom or screen ratio --------------------------------

// A picture area laid out at a zoom, as a window zooms its design; where
// asked, the picture is read between the resize and the zoom, as a repaint
// may.
void zoomTo(PictureArea& area, double zoom, bool readBetween = false) {
    area.resize(int(std::lround(innerW * zoom)) + 2 * PictureArea::borderPx,
                int(std::lround(innerH * zoom)) + 2 * PictureArea::borderPx);
    if (readBetween) (void)area.picture();
    area.setZoom(zoom);
}

std::unique_ptr<PictureArea> atZoom(double zoom, QScreen* screen = nullptr, bool axes = true) {
    auto area = makeArea(innerW, innerH, screen);
    zoomTo(*area, zoom);
    if (axes) addForm1Axes(*area);
    return area;
}

// A plot's curve as the plot commands draw it, with a source the picture may
// keep: it holds the arrays it reads.
void drawKept(PictureArea& area, QRgb colour, const SharedModuli& moduli, double k) {
    drawCurve([&](std::size_t points, const PointSource& source, const PointSource& again) {
        return area.drawPolyline(points, source, QColor(colour), again);
    }, designPlot, double(moduli->size() - 2), moduli, k);
}

// The two curves of a plot past the points a picture keeps (N above about
// 10^6): |sin| and |cos| over five radians.
struct LongPlot {
    SharedModuli V = std::make_shared<std::vector<double>>();
    SharedModuli I = std::make_shared<std::vector<double>>();
    explicit LongPlot(std::size_t samples = PictureArea::recordCapPoints + 1000) {
        for (std::size_t k = 0; k < samples; ++k) {
            const double t = 5.0 * double(k) / double(samples);
            V->push_back(std::fabs(std::sin(t)));
            I->push_back(std::fabs(std::cos(t)));
        }
    }
    void drawOn(PictureArea& area) const {
        drawKept(area, 0xFF000000u, V, 3500);
        drawKept(area, red, I, 3000);
    }
};

// The picture once the curves it is drawing again off the window's thread
// are on it.
QImage redrawn(PictureArea& area) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !area.redrawing(); }, 20000));
    return area.picture();
}

// Curves past the points a picture keeps are kept by their runs, which draw
// them only at the zoom and ratio they were drawn at; at any other, they
// are drawn again from their source, off the window's thread, the picture
// showing its decoration alone meanwhile, never the curves scaled. The
// picture is then the one plotting there gives. Back at the first zoom the
// runs draw it at once, pixel for pixel what it was.
TEST(PictureArea, LongCurvesAreDrawnAgainFromTheirSourceAtAnotherZoom) {
    const LongPlot plot;
    auto area = atZoom(1.0);
    plot.drawOn(*area);
    const QImage atOne = area->picture();
    for (const double zoom : {0.4, 1.19, 1.72, 2.0}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        zoomTo(*area, zoom);
        EXPECT_TRUE(area->redrawing());
        EXPECT_TRUE(samePicture(area->picture(), atZoom(zoom)->picture()));
        auto fresh = atZoom(zoom);
        plot.drawOn(*fresh);
        EXPECT_TRUE(samePicture(redrawn(*area), fresh->picture()));
    }
    zoomTo(*area, 1.0);
    EXPECT_FALSE(area->redrawing());
    EXPECT_TRUE(samePicture(area->picture(), atOne));
}

TEST(PictureArea, LongCurvesAreDrawnAgainFromTheirSourceAtAnotherScreenRatio) {
    QScreen* screen = doubleRatioScreen();
    if (!screen) GTEST_SKIP() << "no screen at ratio 2 on this platform";
    const LongPlot plot;
    auto area = atZoom(1.0);
    area->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(area.get()));
    plot.drawOn(*area);
    const QImage atOne = area->picture();
    area->windowHandle()->setScreen(screen);
    QApplication::processEvents();
    ASSERT_EQ(area->devicePixelRatioF(), 2.0);
    auto fresh = atZoom(1.0, screen);
    plot.drawOn(*fresh);
    EXPECT_TRUE(samePicture(redrawn(*area), fresh->picture()));
    area->windowHandle()->setScreen(QGuiApplication::primaryScreen());
    QApplication::processEvents();
    EXPECT_FALSE(area->redrawing());
    EXPECT_TRUE(samePicture(area->picture(), atOne));
}

// The source holds the arrays it reads: they outlive the plot that made
// them, as the main window's arrays are replaced by the next plot's.
TEST(PictureArea, AKeptSourceHoldsItsArrays) {
    auto area = atZoom(1.0);
    QImage expected;
    {
        LongPlot plot;
        plot.drawOn(*area);
        auto fresh = atZoom(1.5);
        plot.drawOn(*fresh);
        expected = fresh->picture();
    }  // the plot's own hold on the arrays let go
    zoomTo(*area, 1.5);
    EXPECT_TRUE(samePicture(redrawn(*area), expected));
}

// Sources let go of (memory short for a plot): at another zoom the long
// curves are scaled, with nothing drawn off the window's thread; back at
// their own zoom their runs draw them as they were.
TEST(PictureArea, ForgottenSourcesLeaveTheLongCurvesToTheirRuns) {
    const LongPlot plot;
    auto area = atZoom(1.0);
    plot.drawOn(*area);
    const QImage atOne = area->picture();
    area->forgetSources();
    zoomTo(*area, 2.0);
    EXPECT_FALSE(area->redrawing());
    EXPECT_FALSE(samePicture(area->picture(), atZoom(2.0)->picture())) << "the curves are there, scaled";
    zoomTo(*area, 1.0);
    EXPECT_TRUE(samePicture(area->picture(), atOne));
}

// A picture with a long plot drawn at zoom 1, laid out at another zoom,
// where it is to draw the plot again from its source.
std::unique_ptr<PictureArea> zoomedAfter(const LongPlot& plot, double zoom) {
    auto area = atZoom(1.0);
    plot.drawOn(*area);
    zoomTo(*area, zoom);
    return area;
}

// A clear before the curves are drawn again drops the drawing; a curve drawn
// meanwhile comes back after them, in its order.
TEST(PictureArea, AClearBeforeTheRedrawDropsIt) {
    const LongPlot plot;
    auto area = zoomedAfter(plot, 1.7);
    ASSERT_TRUE(area->redrawing());
    area->clear();
    EXPECT_FALSE(area->redrawing());
    QTest::qWait(100);
    EXPECT_TRUE(samePicture(area->picture(), atZoom(1.7)->picture()));
}

TEST(PictureArea, ACurveDrawnBeforeTheRedrawComesBackAfterTheLongCurves) {
    const LongPlot plot;
    auto area = zoomedAfter(plot, 1.7);
    ASSERT_TRUE(area->redrawing());
    drawSegment(*area, 120, 3720, 6615, 120, QColor(0, 0, 255));
    auto fresh = atZoom(1.7);
    plot.drawOn(*fresh);
    drawSegment(*fresh, 120, 3720, 6615, 120, QColor(0, 0, 255));
    EXPECT_TRUE(samePicture(redrawn(*area), fresh->picture()));
}

// A picture left with no size before its curves are drawn again (a window
// minimised, a layout squeezed to nothing) draws them at its next size.
TEST(PictureArea, APictureOfNoSizeDrawsItsLongCurvesAtItsNextSize) {
    const LongPlot plot;
    auto area = zoomedAfter(plot, 1.7);
    ASSERT_TRUE(area->redrawing());
    area->resize(2 * PictureArea::borderPx, 2 * PictureArea::borderPx);
    ASSERT_TRUE(area->picture().isNull());
    QTest::qWait(100);
    zoomTo(*area, 1.5);
    auto fresh = atZoom(1.5);
    plot.drawOn(*fresh);
    EXPECT_TRUE(samePicture(redrawn(*area), fresh->picture()));
}

// A short curve kept by its runs (the points kept before it fill the
// record) is drawn again from its source at once, on the window's thread.
TEST(PictureArea, AShortCurveKeptByItsRunsIsDrawnAgainAtOnce) {
    const auto draw = [](PictureArea& area) {
        // Room left for 2 000 points, 4 000 numbers of runs: a curve of
        // 5 000 points over the plot's 433 columns takes about 1 300.
        const std::vector<float> filler(2 * (PictureArea::recordCapPoints - 2000), -1000.0f);
        drawPolyline(area, filler, Qt::black);
        const LongPlot shortPlot(5000);
        drawKept(area, red, shortPlot.V, 3500);
    };
    auto area = atZoom(1.0);
    draw(*area);
    zoomTo(*area, 1.7);
    EXPECT_FALSE(area->redrawing());
    auto fresh = atZoom(1.7);
    draw(*fresh);
    EXPECT_TRUE(samePicture(area->picture(), fresh->picture()));
}

// A plot in one colour, by every way there is to draw: a steep random curve
// of points made on demand (one segment every 1.5 pixels, each across much of
// the height), a polyline of points held and a lone segment.
template <class Target>
void plot(Target& target, QRgb colour, unsigned seed) {
    const std::size_t N = 300;
    const std::vector<double> moduli = randomModuli(N + 2, seed);
    drawCurve([&](std::size_t points, const PointSource& source) { return target.drawPolyline(points, source, QColor(colour)); },
              designPlot, double(N), moduli, 3500);
    const float line[] = {200, 300, 3000, 3500, 6000, float(900 + 100 * seed)};
    drawPolyline(target, line, QColor(colour));
    drawSegment(target, 120, float(3000 - 200 * seed), 6615, 200, QColor(colour));
}

constexpr QRgb blue = 0xFF0000FFu;

// What a script draws: a plot (above); a long curve (engine/LongRule.h),
// whose storage a clear keeps for the next one; or a curve's segments one by
// one, as the design draws them, with one of another colour across them.
struct Drawing {
    enum class Kind { Plot, LongCurve, Segments } kind;
    QRgb colour;
    unsigned seed;
};

template <class Target>
void draw(Target& target, const Drawing& d) {
    switch (d.kind) {
    case Drawing::Kind::Plot:
        plot(target, d.colour, d.seed);
        break;
    case Drawing::Kind::LongCurve: {
        const std::size_t N = longSamples;
        const std::vector<double> moduli = randomModuli(N + 2, d.seed);
        drawCurve([&](std::size_t points, const PointSource& source) {
            return target.drawPolyline(points, source, QColor(d.colour));
        }, designPlot, double(N), moduli, 3500);
        break;
    }
    case Drawing::Kind::Segments: {
        const std::size_t N = 10000;
        const std::vector<double> moduli = randomModuli(N + 2, d.seed);
        drawSegmentsOf(target, double(N), moduli, 3500, N / 2);
        drawSegment(target, 120, 3720, 6615, 120, QColor(blue));
        drawSegmentsOf(target, double(N), moduli, 3500, N + 2);
        break;
    }
    }
}

// One step of a script. A drawing goes into the draft taken aside while
// there is one, else onto the picture. A zoom lays the picture out at it, as
// a window zooms its design, reading the picture in between where asked (as
// a repaint may), and checks it. The check of the order: drawing what the
// picture shows in the other order gives another picture.
struct Step {
    enum class Kind { Draw, AsideOver, AsideAlone, Put, Clear, Show, Screen, Zoom, ZoomReadBetween, OrderShows } kind;
    Drawing drawing{};
    double value = 0;  // a zoom, a screen's ratio
};

Step drawn(Drawing::Kind kind, QRgb colour, unsigned seed) { return {Step::Kind::Draw, {kind, colour, seed}}; }
Step plotted(QRgb colour, unsigned seed) { return drawn(Drawing::Kind::Plot, colour, seed); }
Step longCurve(QRgb colour, unsigned seed) { return drawn(Drawing::Kind::LongCurve, colour, seed); }
Step zoomed(double zoom) { return {Step::Kind::Zoom, {}, zoom}; }
Step zoomedReadBetween(double zoom) { return {Step::Kind::ZoomReadBetween, {}, zoom}; }
Step onScreen(double ratio) { return {Step::Kind::Screen, {}, ratio}; }
Step just(Step::Kind kind) { return {kind}; }

struct RedrawCase {
    const char* name;
    std::vector<Step> script;
};
void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.name; }

std::vector<RedrawCase> redrawCases() {
    using K = Step::Kind;
    std::vector<RedrawCase> cases = {
        // A row from a real fault: the enlarged view restored from its
        // maximised zoom (1.7 to 2.28 on common screens) to 1, or maximised
        // again, scaled its curves pixel by pixel, with holes going down and
        // uneven widths going up. Now the picture is that of drawing at the
        // new zoom.
        {"ZoomChangeDrawsTheCurvesAsDrawingAtTheNewZoomDoes",
         {plotted(red, 1), zoomedReadBetween(1.5), zoomed(1.7), zoomedReadBetween(2.0), zoomed(2.28),
          zoomedReadBetween(1.0), zoomed(2.28), zoomedReadBetween(1.7), zoomed(1.0)}},
        {"ScreenRatioChangeDrawsTheCurvesAsDrawingThereDoes",
         {plotted(red, 2), just(K::Show), onScreen(2.0), zoomed(1.0), zoomed(1.7), zoomed(1.0), onScreen(1.5),
          zoomed(1.0), zoomed(1.7), zoomed(1.0), onScreen(1.0), zoomed(1.0), zoomed(1.7), zoomed(1.0)}},
        // The enlarged view draws plot over plot: both come back, the later
        // over the earlier.
        {"DrawOverOfTwoPlotsIsDrawnAfreshInItsOrder",
         {plotted(red, 3), plotted(blue, 4), zoomed(2.28), just(K::OrderShows)}},
        {"AfterClearAZoomChangeBringsNoCurveBack",
         {plotted(red, 5), just(K::Clear), zoomed(2.0), plotted(red, 6), zoomed(1.7)}},
        // A long plot draws into a draft and puts it on: what it drew comes
        // back with what the draft was made of, the picture so far or the
        // decoration.
        {"APutDraftIsDrawnAfreshWithWhatItWasMadeOf",
         {plotted(red, 7), just(K::AsideOver), plotted(blue, 8), just(K::Put), zoomed(2.0), just(K::AsideAlone),
          plotted(blue, 9), just(K::Put), zoomed(1.5)}},
        // Segments drawn one by one, as a curve's are, and one of another
        // colour across them come back exact.
        {"SegmentsOneByOneAreDrawnAfreshInTheirOrder",
         {drawn(Drawing::Kind::Segments, red, 11), zoomed(2.28)}},
    };
    // Long curves plotted again at the same N, as a plot does (aside into a
    // draft, the picture cleared, the draft put on) and straight onto the
    // picture: the storage a clear kept for them holds the new points, never
    // the old, when they are drawn afresh at a new zoom.
    RedrawCase again{"LongCurvesPlottedAgainAreDrawnAfreshAsTheNewOnes", {longCurve(red, 21), longCurve(blue, 22)}};
    double zoom = 1.0;
    for (const unsigned seed : {23u, 25u, 27u}) {
        for (const Step& s : {just(K::AsideAlone), longCurve(red, seed), longCurve(blue, seed + 1), just(K::Clear),
                              just(K::Put), zoomed(zoom += 0.3), just(K::Clear), longCurve(blue, seed + 10),
                              longCurve(red, seed + 11), zoomed(zoom += 0.2)})
            again.script.push_back(s);
    }
    cases.push_back(again);
    return cases;
}

// A picture drawn afresh at a new zoom or screen ratio is the picture that
// drawing what it shows there gives.
class DrawnAfresh : public ::testing::TestWithParam<RedrawCase> {};

TEST_P(DrawnAfresh, AsDrawingAtTheNewZoomOrRatio) {
    auto area = atZoom(1.0);
    QScreen* screen = nullptr;  // the area's, where it was moved
    double zoom = 1.0;
    std::vector<Drawing> shows;    // what the picture shows, in drawing order
    std::optional<PictureArea::Draft> aside;
    std::vector<Drawing> drafted;  // what the draft shows
    const auto drawnThere = [&](const auto& drawings) {
        auto fresh = atZoom(zoom, screen);
        for (const Drawing& d : drawings) draw(*fresh, d);
        return fresh->picture();
    };
    bool skipping = false;  // the steps on a screen this platform does not have
    const std::vector<Step>& script = GetParam().script;
    for (std::size_t i = 0; i < script.size(); ++i) {
        const Step& s = script[i];
        if (skipping && s.kind != Step::Kind::Screen) continue;
        SCOPED_TRACE(testing::Message() << "step " << i << ", zoom " << zoom << ", ratio " << area->devicePixelRatioF());
        switch (s.kind) {
        case Step::Kind::Draw:
            if (aside) {
                draw(*aside, s.drawing);
                drafted.push_back(s.drawing);
            } else {
                draw(*area, s.drawing);
                shows.push_back(s.drawing);
            }
            break;
        case Step::Kind::AsideOver:
        case Step::Kind::AsideAlone: {
            const bool alone = s.kind == Step::Kind::AsideAlone;
            aside = area->draft(alone);
            drafted = alone ? std::vector<Drawing>{} : shows;
            break;
        }
        case Step::Kind::Put:
            ASSERT_TRUE(area->put(std::move(*aside)));
            aside.reset();
            shows = drafted;
            break;
        case Step::Kind::Clear:
            area->clear();
            shows.clear();
            break;
        case Step::Kind::Show:
            area->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(area.get()));
            break;
        case Step::Kind::Screen:
            screen = s.value == 1.0 ? QGuiApplication::primaryScreen() : screenAtRatio(s.value);
            if ((skipping = !screen)) break;
            area->windowHandle()->setScreen(screen);
            QApplication::processEvents();
            ASSERT_EQ(area->devicePixelRatioF(), s.value);
            break;
        case Step::Kind::Zoom:
        case Step::Kind::ZoomReadBetween:
            zoom = s.value;
            zoomTo(*area, zoom, s.kind == Step::Kind::ZoomReadBetween);
            EXPECT_TRUE(samePicture(area->picture(), drawnThere(shows)));
            break;
        case Step::Kind::OrderShows:
            ASSERT_FALSE(samePicture(drawnThere(shows), drawnThere(std::vector<Drawing>(shows.rbegin(), shows.rend()))))
                << "the drawings must cross";
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PictureArea, DrawnAfresh, ::testing::ValuesIn(redrawCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The 8-connected pieces of a set of pixels.
int pieces(const Pixels& pixels) {
    Pixels left = pixels;
    int count = 0;
    while (!left.empty()) {
        ++count;
        std::vector<std::pair<int, int>> next{*left.begin()};
        left.erase(left.begin());
        while (!next.empty()) {
            const auto [x, y] = next.back();
            next.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (const auto it = left.find({x + dx, y + dy}); it != left.end()) {
                        next.push_back(*it);
                        left.erase(it);
                    }
        }
    }
    return count;
}

// Beyond the points a picture keeps, the pixels are scaled: going down from
// the enlarged view's 2.28 to 1, a steep zigzag two pixels wide keeps no
// hole. After clear() the picture keeps its points again.
TEST(PictureArea, BeyondTheKeptPointsAZoomDownLeavesNoHoles) {
    auto area = atZoom(2.28, nullptr, false);
    overflowRecord(*area);
    std::vector<float> zigzag;
    for (int i = 0; i <= 80; ++i) {
        zigzag.push_back(float(120 + 80 * i));
        zigzag.push_back(i % 2 ? 200.0f : 3600.0f);
    }
    drawPolyline(*area, zigzag, QColor(red));
    ASSERT_EQ(pieces(marked(area->picture(), red)), 1);
    zoomTo(*area, 1.0);
    const Pixels down = marked(area->picture(), red);
    EXPECT_EQ(pieces(down), 1);
    // Every column the curve crosses at zoom 1 still has its pixels: from
    // design column 8 (120 twips) to 434 (6520 twips).
    std::set<int> columns;
    for (const auto& [column, row] : down) columns.insert(column);
    EXPECT_EQ(columns.size(), std::size_t(434 - 8 + 1));

    area->clear();
    plot(*area, red, 10);
    zoomTo(*area, 2.0);
    auto fresh = atZoom(2.0, nullptr, false);
    plot(*fresh, red, 10);
    EXPECT_TRUE(samePicture(area->picture(), fresh->picture()));
}

// What is long, where each room asks it, on both sides of 2^17 samples: the
// commands (a plot of N steps has N + 2 samples) go off the window's thread,
// the rasteriser draws a curve (a point a sample) on threads, and a clear
// keeps the curve's storage, all three from the same length on.
TEST(LongRule, CommandsRasteriserAndPictureAgreeAtTwoToTheSeventeenSamples) {
    std::uint32_t pixel = 0;
    Rasteriser r(PixelBuffer{&pixel, 1, 1, 1}, 1.0, 1.0);
    r.setThreads(8);
    for (const auto& [samples, isLong] : {std::pair{std::size_t{131071}, false}, std::pair{std::size_t{131072}, true},
                                          std::pair{std::size_t{131073}, true}}) {
        SCOPED_TRACE(testing::Message() << samples << " samples");
        EXPECT_EQ(isLongPlot(double(samples) - 2), isLong);
        EXPECT_EQ(r.threadsFor(samples) > 1, isLong);
        EXPECT_EQ(PictureArea::keepsStorageOf(samples), isLong);
    }
}

// Up to long enough to be drawn on several threads.
TEST(DrawCurve, IsItsSegmentsDrawnOneByOne) {
    for (const std::size_t N : {std::size_t{1}, std::size_t{7}, std::size_t{1000}, std::size_t{300000}}) {
        const std::vector<double> moduli = randomModuli(N + 2, unsigned(N));
        auto curve = makeArea(), bySegment = makeArea();
        drawCurve(onto(*curve), designPlot, double(N), moduli, 3500);
        drawSegmentsOf(*bySegment, double(N), moduli, 3500, N + 2);
        EXPECT_TRUE(samePicture(curve->picture(), bySegment->picture())) << "N = " << N;
    }
}

// A coordinate beyond the single range is a fault of the drawing: what was
// drawn before it stays, nothing after it is drawn.
TEST(DrawCurve, BeyondTheSingleRangeFaultsAfterTheSegmentsBefore) {
    for (const std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{5000}, std::size_t{250000}}) {
        const std::size_t N = 300000;
        std::vector<double> moduli = randomModuli(N + 2, 9);
        moduli[at] = -1e39;  // y = 3720 + 3500e39 twips
        auto curve = makeArea(), bySegment = makeArea();
        try {
            drawCurve(onto(*curve), designPlot, double(N), moduli, 3500);
            ADD_FAILURE() << "no fault for a point at " << at;
        } catch (const Fault& f) {
            EXPECT_EQ(f.kind(), FaultKind::OutOfRange);
        }
        drawSegmentsOf(*bySegment, double(N), moduli, 3500, at);
        EXPECT_TRUE(samePicture(curve->picture(), bySegment->picture())) << "fault at point " << at;
    }
}

// A stop ends the drawing with no fault: before it starts, nothing is drawn;
// in the middle, part of the curve.
TEST(DrawCurve, StopEndsTheDrawingEarlyWithNoFault) {
    const std::size_t N = 20000;
    const std::vector<double> moduli = randomModuli(N + 2, 4);
    auto whole = makeArea(), blank = makeArea();
    drawCurve(onto(*whole), designPlot, double(N), moduli, 3500);

    std::stop_source before;
    before.request_stop();
    auto stopped = makeArea();
    drawCurve(onto(*stopped), designPlot, double(N), moduli, 3500, before.get_token());
    EXPECT_TRUE(samePicture(stopped->picture(), blank->picture()));

    std::stop_source midway;
    auto part = makeArea();
    const CurveSink stopAtHalf = [&](std::size_t points, const PointSource& source) {
        return part->drawPolyline(
            points,
            [&](std::size_t first, std::size_t count, float* xy) {
                if (first >= N / 2) midway.request_stop();
                return source(first, count, xy);
            },
            QColor(255, 0, 0));
    };
    drawCurve(stopAtHalf, designPlot, double(N), moduli, 3500, midway.get_token());
    const std::size_t drawn = marked(part->picture(), red).size();
    EXPECT_GT(drawn, 0u);
    EXPECT_LT(drawn, marked(whole->picture(), red).size());
}

}  // namespace
}  // namespace varenko::ui
