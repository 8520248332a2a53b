// Every control of the enlarged view against the view's one layout table:
// place and size, text, text colour, background, border, alignment, font
// and visibility at load. The rows' twips are turned into pixels by the
// design's 15 twips a pixel (zoom 1, device ratio 1), not by the program's
// conversion. The lines of the plot's grid and of the legend, and the
// controls the plot covers, are read from the pixels and written out here.
#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "form2_fixture.h"
#include "ui/Form2/Form2.h"
#include "ui/Form2/Form2Layout.h"
#include "ui/Messages.h"
#include "ui/PictureArea.h"

namespace varenko::ui {
namespace {

constexpr QRgb K = qRgb(0, 0, 0), Rd = qRgb(255, 0, 0);

// The rows of the view's one table (ui/Form2/Form2Layout.h) that are
// controls, not lines: the lines are read from the pixels further down.
std::vector<Row> controlRows() {
    std::vector<Row> rows;
    for (const Row& row : form2Layout())
        if (row.kind != Kind::PlotLine && row.kind != Kind::FormLine) rows.push_back(row);
    return rows;
}

constexpr int twipsPerPixel = 15;
int pixels(int twips) {
    EXPECT_EQ(twips % twipsPerPixel, 0) << twips << " twips is not a whole pixel";
    return twips / twipsPerPixel;
}
QRect pixels(int x, int y, int w, int h) { return {pixels(x), pixels(y), pixels(w), pixels(h)}; }

using Form2LayoutGuardTest = Form2Fixture;

class Form2DesignRowTest : public Form2LayoutGuardTest, public ::testing::WithParamInterface<Row> {};

// Each control where its row puts it and as its row says it looks, in the
// design's own terms: 15 twips a pixel at zoom 1, the designed point sizes,
// the palette's colours.
TEST_P(Form2DesignRowTest, StandsAndLooksAsDesigned) {
    const Row& row = GetParam();
    const Style& style = row.style;
    QWidget* w = widget(row.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QLatin1String(row.name));
    EXPECT_EQ(w->geometry(), pixels(row.x, row.y, row.w, row.h));
    EXPECT_EQ(w->isVisibleTo(form), !style.hidden);
    if (row.kind == Kind::Picture) return;

    const bool label = row.kind == Kind::Label || row.kind == Kind::ResultBox;
    const QPalette& pal = w->palette();
    EXPECT_EQ(pal.color(label ? QPalette::WindowText : QPalette::ButtonText).rgb(), style.colour);
    if (label) {
        auto* l = qobject_cast<QLabel*>(w);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->text(), QString::fromUtf8(row.text));
        // A result box is right-aligned and has a border; a caption has none.
        const Qt::Alignment align = row.kind == Kind::ResultBox  ? Qt::AlignRight
                                    : style.align == Align::Centre ? Qt::AlignHCenter
                                    : style.align == Align::Right  ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
        EXPECT_EQ(l->alignment() & Qt::AlignHorizontal_Mask, align);
        EXPECT_EQ(l->frameShape() != QFrame::NoFrame, row.kind == Kind::ResultBox || style.border);
    } else {
        ASSERT_NE(qobject_cast<QAbstractButton*>(w), nullptr);
        EXPECT_EQ(qobject_cast<QAbstractButton*>(w)->text(), QString::fromUtf8(row.text));
    }
    const QRgb back = row.kind == Kind::ResultBox ? White : label ? style.background : Grey;
    if (back == Grey) {
        // The window's grey shows through.
        EXPECT_TRUE(!w->autoFillBackground() || pal.color(QPalette::Window).rgb() == qRgb(224, 224, 224));
    } else {
        // White, or a label's own default background: the toolkit's face colour.
        EXPECT_TRUE(w->autoFillBackground());
        EXPECT_EQ(pal.color(QPalette::Window).rgb(), back);
    }

    // "MS Sans Serif" 8.25 pt bold unless the row says otherwise; the
    // window's default font is the same size, not bold.
    const QFont font = w->font();
    EXPECT_DOUBLE_EQ(font.pointSizeF(), style.pt);
    EXPECT_EQ(font.bold(), style.bold);
    if (!style.bold) {
        EXPECT_EQ(font.family(), form->font().family());
    }
}

INSTANTIATE_TEST_SUITE_P(Design, Form2DesignRowTest, ::testing::ValuesIn(controlRows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Form2LayoutGuardTest, VoltageViewIsSelectedAtLoad) {
    EXPECT_TRUE(qobject_cast<QRadioButton*>(widget("Option1"))->isChecked());
    EXPECT_FALSE(qobject_cast<QRadioButton*>(widget("Option2"))->isChecked());
}

TEST_F(Form2LayoutGuardTest, PlotIsWhiteWithACrossHair) {
    EXPECT_EQ(widget("Picture1")->cursor().shape(), Qt::CrossCursor);
    // Away from every grid line the drawing area is white.
    const QImage image = form->picture()->picture();
    for (const QPoint p : {QPoint(400, 300), QPoint(100, 480), QPoint(700, 100), QPoint(800, 510)})
        EXPECT_EQ(image.pixel(p), qRgb(255, 255, 255)) << p.x() << ", " << p.y();
}

// The controls the design leaves inside the plot's rectangle: at their
// designed place, with their texts, and covered by the plot.
TEST_F(Form2LayoutGuardTest, CoveredControlsLieUnderThePlotWhereDesigned) {
    const struct {
        const char* name;
        int x, y;  // twips
        const char* text;
    } covered[] = {
        {"Label6", 450, 3270, ".75"}, {"Label23", 6480, 4920, "l/"}, {"Label24", 6720, 4920, "λ"},
        {"Label25", 7440, 8520, "l/"}, {"Label26", 7680, 8520, "λ"},
    };
    for (const auto& c : covered) {
        SCOPED_TRACE(c.name);
        auto* label = qobject_cast<QLabel*>(widget(c.name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->pos(), QPoint(pixels(c.x), pixels(c.y)));
        EXPECT_EQ(label->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(form->childAt(label->geometry().center()), widget("Picture1"));
    }
    auto* label6 = widget("Label6");
    EXPECT_EQ(label6->palette().color(QPalette::WindowText).rgb(), Rd);
    EXPECT_EQ(label6->palette().color(QPalette::Window).rgb(), qRgb(255, 255, 255));

    // Line4, from (12120, 8520) to (12120, 8760), lies under the plot too
    // (its last 15 twips pass the plot's bottom edge at 8745).
    QWidget* line4 = widget("Line4");
    ASSERT_NE(line4, nullptr);
    for (const QPoint p : {QPoint(pixels(12120), pixels(8520)), QPoint(pixels(12120), pixels(8640))}) {
        EXPECT_TRUE(line4->geometry().contains(p));
        EXPECT_EQ(form->childAt(p), widget("Picture1"));
    }
}

// The sixteen lines of the plot's grid, read from its pixels: each in its
// colour from one designed end to the other, solid or dotted, and in none
// of the pixels just beyond its ends.
TEST_F(Form2LayoutGuardTest, GridLinesShowWhereDesigned) {
    const QRgb paleGreen = qRgb(192, 255, 192), pink = qRgb(255, 192, 255);
    const struct {
        const char* name;
        int x0, y0, x1, y1;  // twips of the plot area
        QRgb colour;
        bool dotted;
    } grid[] = {
        {"Line1", 120, 7680, 11880, 7680, K, false},  {"Line2", 120, 7680, 120, 120, K, false},
        {"Line6", 3060, 7560, 3060, 7800, K, false},  {"Line3", 6000, 7560, 6000, 7800, K, false},
        {"Line7", 8940, 7590, 8940, 7830, K, false},  {"Line5", 11880, 7560, 11880, 7800, K, false},
        {"Line11", 30, 5820, 210, 5820, K, false},    {"Line9", 60, 3930, 240, 3930, K, false},
        {"Line10", 30, 2070, 210, 2070, K, false},    {"Line8", 30, 180, 210, 180, K, false},
        {"Line16", 30, 5940, 180, 5940, Rd, false},   {"Line15", 60, 4170, 210, 4170, Rd, false},
        {"Line14", 60, 2430, 210, 2430, Rd, false},   {"Line12", 60, 660, 210, 660, Rd, false},
        {"Line13", 480, 180, 11820, 180, paleGreen, true},
        {"Line17", 420, 660, 11940, 660, pink, true},
    };
    const QImage image = form->picture()->picture();
    for (const auto& line : grid) {
        SCOPED_TRACE(line.name);
        const bool horizontal = line.y0 == line.y1;
        const int a = pixels(horizontal ? std::min(line.x0, line.x1) : std::min(line.y0, line.y1));
        const int b = pixels(horizontal ? std::max(line.x0, line.x1) : std::max(line.y0, line.y1));
        const int across = pixels(horizontal ? line.y0 : line.x0);
        // Beyond the drawing area (the ticks under the x axis reach past
        // its bottom edge) nothing shows: white.
        auto at = [&](int along) {
            const QPoint p = horizontal ? QPoint(along, across) : QPoint(across, along);
            return image.rect().contains(p) ? image.pixel(p) : qRgb(255, 255, 255);
        };
        // The ends lie on pixel edges: pixel a is the first the line covers
        // and b - 1 the last whole one; b itself is the pixel holding the
        // end, which the drawing may or may not mark.
        EXPECT_NE(at(a - 1), line.colour) << "before its first end";
        EXPECT_NE(at(b + 1), line.colour) << "past its last end";
        EXPECT_EQ(at(a), line.colour) << "at its first end";
        if (line.dotted) {
            int on = 0, last = a;
            for (int v = a; v < b; ++v) {
                if (at(v) != line.colour) continue;
                ++on;
                last = v;
            }
            EXPECT_NEAR(double(on) / (b - a), 0.5, 0.01) << "one pixel on, one off";
            EXPECT_GE(last, b - 2) << "dotted up to its last end";
        } else {
            EXPECT_EQ(at((a + b) / 2), line.colour) << "in the middle";
            if (b - 1 < (horizontal ? image.width() : image.height())) {
                EXPECT_EQ(at(b - 1), line.colour) << "at its last end";
            }
        }
    }
}

// The two legend samples, read from the window's pixels: a band two pixels
// high, in its colour, from one designed end to the other.
TEST_F(Form2LayoutGuardTest, LegendLinesRunFromEndToEndTwoPixelsWide) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    const QImage window = form->grab().toImage();
    const struct {
        const char* name;
        int x0, x1, y;  // twips
        QRgb colour;
    } legend[] = {{"Line22", 12630, 13320, 5340, K}, {"Line18", 12660, 13380, 5790, Rd}};
    for (const auto& line : legend) {
        SCOPED_TRACE(line.name);
        const int x0 = pixels(line.x0), x1 = pixels(line.x1), y = pixels(line.y);
        int first = -1, last = -1, rows = 0;
        for (int yy = y - 4; yy <= y + 4; ++yy) {
            bool any = false;
            for (int x = x0 - 6; x <= x1 + 6; ++x) {
                if (window.pixel(x, yy) != line.colour) continue;
                any = true;
                if (first < 0 || x < first) first = x;
                last = std::max(last, x);
            }
            rows += any;
        }
        EXPECT_EQ(rows, 2);
        EXPECT_NEAR(first, x0, 1);
        EXPECT_NEAR(last, x1, 1);
    }
}

}  // namespace
}  // namespace varenko::ui
