// Every control of the enlarged view against the design's layout table,
// written out here row by row: place and size, text, text colour,
// background, border, alignment, font and visibility at load. The rows are
// the design's twips, turned into pixels by the design's 15 twips a pixel
// (zoom 1, device ratio 1), not by the program's conversion. The lines of
// the plot's grid and of the legend are read from the pixels.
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

#include "form2_fixture.h"
#include "ui/Form2/Form2.h"
#include "ui/Messages.h"
#include "ui/PictureArea.h"

namespace varenko::ui {
namespace {

enum class What { Label, ResultBox, Option, Button, Picture };
enum class Font { Design, Symbol, Title, SymbolLarge, WindowDefault };
enum class Back { Window, White, Default };  // Default: the toolkit's own, not the window's grey

struct ControlRow {
    const char* name;
    What what;
    int x, y, w, h;  // twips, as designed
    const char* text;
    QRgb colour;  // of the text
    Qt::Alignment align;
    Font font;
    bool visible;  // at load
    Back back = Back::Window;
};

void PrintTo(const ControlRow& row, std::ostream* os) { *os << row.name; }

constexpr QRgb K = qRgb(0, 0, 0), Rd = qRgb(255, 0, 0);
constexpr Qt::Alignment L = Qt::AlignLeft, C = Qt::AlignHCenter, R = Qt::AlignRight;
constexpr auto Lb = What::Label, Box = What::ResultBox;

// The design's table of the enlarged view, every row but the lines, which
// the tests further down take.
const ControlRow designRows[] = {
    {"Picture1", What::Picture, 240, 930, 12135, 7815, "", K, L, Font::Design, true, Back::White},
    {"Option1", What::Option, 12780, 1950, 1395, 585, "Valori della tensione", K, L, Font::Design, true},
    {"Option2", What::Option, 12810, 3450, 1335, 615, "Valori della corrente", K, L, Font::Design, true},
    {"Command1", What::Button, 13020, 6660, 1455, 375, "Chiudi", K, L, Font::Design, true},
    {"Label27", Lb, 13320, 1020, 1455, 255, "", K, L, Font::Design, true},
    {"Label18", Lb, 13320, 1560, 1455, 255, "", Rd, L, Font::Design, true},
    {"Label60", Lb, 12360, 1020, 855, 255, "|V(x)| max=", K, R, Font::WindowDefault, false},
    {"Label61", Lb, 12360, 1560, 855, 255, "|I(x)| max=", Rd, R, Font::WindowDefault, false},
    {"Label32", Lb, 12570, 2730, 285, 225, "l/", K, C, Font::Design, true},
    {"Label22", Lb, 12780, 2700, 225, 285, "λ", K, L, Font::Symbol, true},
    {"Label36", Box, 13080, 2700, 1215, 255, "", K, R, Font::Design, true, Back::White},
    {"Label21", Lb, 12480, 3060, 555, 255, "|V(x)|", K, L, Font::Design, true},
    {"Label35", Box, 13080, 3060, 1215, 255, "", K, R, Font::Design, true, Back::White},
    {"Label16", Lb, 14370, 3060, 555, 255, "[Veff]", K, L, Font::Design, true},
    {"Label20", Lb, 12600, 4200, 285, 225, "l/", K, C, Font::Design, true},
    {"Label39", Lb, 12810, 4170, 225, 285, "λ", K, L, Font::Symbol, true},
    {"Label34", Box, 13080, 4200, 1245, 255, "", K, R, Font::Design, true, Back::White},
    {"Label15", Lb, 12660, 4560, 375, 255, "|I(x)|", Rd, C, Font::Design, true},
    {"Label33", Box, 13080, 4560, 1245, 255, "", Rd, R, Font::Design, true, Back::White},
    {"Label14", Lb, 14400, 4560, 585, 255, "[Aeff]", Rd, C, Font::Design, true},
    {"Label37", Lb, 13470, 5220, 915, 255, "Tensione", K, L, Font::Design, true, Back::Default},
    {"Label38", Lb, 13500, 5670, 915, 225, "Corrente", Rd, L, Font::Design, true, Back::Default},
    {"Label4", Lb, 120, 720, 735, 255, "Carico", K, L, Font::Design, true},
    {"Label3", Lb, 11520, 720, 1095, 255, "Generatore", K, L, Font::Design, true},
    {"Label31", Lb, 240, 120, 495, 255, "|V(x)|", K, L, Font::Design, true},
    {"Label30", Lb, 240, 360, 375, 255, "|I(x)|", Rd, L, Font::Design, true},
    {"Label28", Lb, 0, 8520, 255, 255, "0", K, L, Font::Design, true},
    {"Label29", Lb, 360, 8880, 255, 375, "0", K, L, Font::Design, true},
    {"Label63", Lb, 2730, 8910, 1155, 225, "", K, C, Font::Design, true},
    {"Label19", Lb, 5640, 8880, 1215, 255, "", K, C, Font::Design, true},
    {"Label64", Lb, 8580, 8880, 1335, 285, "", K, C, Font::Design, true},
    {"Label17", Lb, 11640, 8880, 1215, 255, "", K, C, Font::Design, true},
    {"Label1", Lb, 12930, 8790, 285, 345, "l/", K, C, Font::Title, true},
    {"Label2", Lb, 13200, 8820, 495, 315, "λ", K, L, Font::SymbolLarge, true},
    {"Picture2", What::Picture, 12480, 6840, 255, 135, "", K, L, Font::Design, false},
    // Under the plot, where it never shows, but laid out as designed.
    {"Label6", Lb, 450, 3270, 255, 255, ".75", Rd, L, Font::Design, true, Back::White},
};

constexpr int twipsPerPixel = 15;
int pixels(int twips) {
    EXPECT_EQ(twips % twipsPerPixel, 0) << twips << " twips is not a whole pixel";
    return twips / twipsPerPixel;
}
QRect pixels(int x, int y, int w, int h) { return {pixels(x), pixels(y), pixels(w), pixels(h)}; }

using Form2LayoutGuardTest = Form2Fixture;

class Form2DesignRowTest : public Form2LayoutGuardTest,
                           public ::testing::WithParamInterface<ControlRow> {};

TEST_P(Form2DesignRowTest, StandsAndLooksAsDesigned) {
    const ControlRow& row = GetParam();
    QWidget* w = widget(row.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QLatin1String(row.name));
    EXPECT_EQ(w->geometry(), pixels(row.x, row.y, row.w, row.h));
    EXPECT_EQ(w->isVisibleTo(form), row.visible);
    if (row.what == What::Picture) return;

    const QPalette& pal = w->palette();
    EXPECT_EQ(pal.color(row.what == What::Label || row.what == What::ResultBox ? QPalette::WindowText
                                                                              : QPalette::ButtonText)
                  .rgb(),
              row.colour);
    if (auto* label = qobject_cast<QLabel*>(w)) {
        EXPECT_EQ(label->text(), QString::fromUtf8(row.text));
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, row.align);
        // A result box has a border; a caption has none.
        EXPECT_EQ(label->frameShape() != QFrame::NoFrame, row.what == What::ResultBox);
    } else {
        EXPECT_EQ(qobject_cast<QAbstractButton*>(w)->text(), QString::fromUtf8(row.text));
    }
    switch (row.back) {
    case Back::Window:
        // The window's grey shows through.
        EXPECT_TRUE(!w->autoFillBackground() || pal.color(QPalette::Window).rgb() == qRgb(224, 224, 224));
        break;
    case Back::White:
        EXPECT_TRUE(w->autoFillBackground());
        EXPECT_EQ(pal.color(QPalette::Window).rgb(), qRgb(255, 255, 255));
        break;
    case Back::Default:
        // A label's own default background: the toolkit's face colour.
        EXPECT_TRUE(w->autoFillBackground());
        EXPECT_EQ(pal.color(QPalette::Window).rgb(), qRgb(240, 240, 240));
        break;
    }

    const QFont font = w->font();
    switch (row.font) {
    case Font::Design: EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25); EXPECT_TRUE(font.bold()); break;
    case Font::Symbol: EXPECT_DOUBLE_EQ(font.pointSizeF(), 11.25); EXPECT_TRUE(font.bold()); break;
    case Font::Title: EXPECT_DOUBLE_EQ(font.pointSizeF(), 13.5); EXPECT_TRUE(font.bold()); break;
    case Font::SymbolLarge: EXPECT_DOUBLE_EQ(font.pointSizeF(), 14.25); EXPECT_TRUE(font.bold()); break;
    case Font::WindowDefault:
        EXPECT_EQ(font.pointSizeF(), form->font().pointSizeF());
        EXPECT_EQ(font.bold(), form->font().bold());
        EXPECT_EQ(font.family(), form->font().family());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Design, Form2DesignRowTest, ::testing::ValuesIn(designRows),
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
