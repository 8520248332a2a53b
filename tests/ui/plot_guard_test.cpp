// Guards of both plot commands against faults that tests computed from the
// program's own constants cannot see: the order and the messages of their
// eight checks, where the curves lie across each picture (origin and span
// read from the pixels against the design's numbers), the old curves kept
// when a loaded enlarged view is drawn over, and the enlarged view's
// "|I(x)| max=" shown only with the first current segment.
#include <QImage>
#include <QPointer>

#include <cmath>
#include <ostream>
#include <string>

#include "design_messages.h"
#include "form1_fixture.h"
#include "ui/Form2/Form2.h"
#include "ui/PictureArea.h"

namespace varenko::ui {
namespace {

// ---------------------------------------------------------------- checks

using design::FieldMessages;

// The fields both plot commands check, in their order: seven line fields,
// then N. x/lambda (Text7) is not checked.
const FieldMessages plotCheckOrder[] = {design::ReZl, design::ImZl, design::ReZs, design::ImZs,
                                        design::Vs,   design::l,    design::Zo,   design::N};

class PlotGuardTest : public Form1Test {
protected:
    // On the screen where the enlarged view, maximised, has its designed size:
    // both pictures at zoom 1, one pixel for 15 twips.
    PlotGuardTest() { screenName = "design"; }
    Form2* view() const { return form->form2(); }
    QImage mainPicture() const { return form->picture()->picture(); }
    QImage viewPicture() const { return view()->picture()->picture(); }
    QWidget* widget2(const char* name) const { return view()->controls().widget(QLatin1String(name)); }
};

// Field k is empty, or holds "5V"; every field checked after it is wrong as
// well, with the other kind of fault, and Text7 holds letters that neither
// command reads. Only field k's own message shows, and nothing is plotted.
TEST_F(PlotGuardTest, BothCommandsCheckTheirEightFieldsInTurnWithTheirOwnMessages) {
    const std::size_t fields = std::size(plotCheckOrder);
    for (const char* command : {"Command2", "Command6"}) {
        for (std::size_t k = 0; k < fields; ++k) {
            for (const bool empty : {true, false}) {
                const FieldMessages& f = plotCheckOrder[k];
                SCOPED_TRACE(std::string(command) + ", " + f.control + (empty ? " empty" : " wrong (5V)"));
                reopen();
                messages.clear();
                form->l = 7;
                type("Text7", QStringLiteral("x?"));
                type(f.control, empty ? QString() : QStringLiteral("5V"));
                for (std::size_t later = k + 1; later < fields; ++later)
                    type(plotCheckOrder[later].control, empty ? QStringLiteral("5V") : QString());
                const QImage before = mainPicture();
                click(command);
                EXPECT_EQ(messages, QStringList{QString::fromUtf8(empty ? f.empty : f.wrong)});
                // N has a flag of the command's own: the line fields' flag says they passed.
                EXPECT_EQ(form->Bandierina, std::string(f.control) == "Text9" ? 0 : 1);
                EXPECT_EQ(form->l, 7) << "a refused check reads no field";
                EXPECT_EQ(text("Label13"), QString());
                EXPECT_EQ(mainPicture(), before);
                EXPECT_EQ(view(), nullptr) << "the enlarged view is not loaded";
            }
        }
    }
}

// ---------------------------------------------------------------- geometry

// The design's plot geometry in twips, written here, not taken from the program.
struct DesignPlot {
    const char* window;
    const char* command;
    double left;      // x = 0
    double span;      // x = 0 to x = l
    double baseline;  // value 0
    double heightV;   // voltage maximum above the baseline
    double heightI;   // current maximum above the baseline
};
void PrintTo(const DesignPlot& plot, std::ostream* os) { *os << plot.window; }

const DesignPlot mainPlot{"Form1", "Command2", 120, 6495, 3720, 3500, 3000};
const DesignPlot enlargedPlot{"Form2", "Command6", 120, 11775, 7680, 7500, 7000};

// 15 twips are one pixel at zoom 1 and device ratio 1 (offscreen).
constexpr double twipsPerPixel = 15;
int pixelOf(double twips) { return int(std::floor(twips / twipsPerPixel)); }

class PlotGeometryGuardTest : public PlotGuardTest, public ::testing::WithParamInterface<DesignPlot> {
protected:
    QImage plotted() {
        click("Option1");  // matched line: both curves flat at their maxima
        type("Text9", QString::number(N));
        click(GetParam().command);
        EXPECT_TRUE(messages.isEmpty());
        return std::string(GetParam().window) == "Form1" ? mainPicture() : viewPicture();
    }
    // N = 500 puts the end of the last segment in the right half of its pixel
    // in both windows: that pixel is marked whether a segment marks the
    // columns whose centre it covers or also the pixel holding its end.
    static constexpr double N = 500;
};

// The first segment starts at x = 120 twips (pixel column 8); the last one
// ends one step past x = l, at 120 + span (N + 1) / N. The current curve lies
// on no decoration line, so both of its ends show; the voltage curve starts
// on the y axis's column and, in the enlarged view, over the maximum tick, so
// only where it ends shows.
TEST_P(PlotGeometryGuardTest, MatchedLineCurvesStartAtTheOriginAndEndOneStepPastTheLine) {
    const DesignPlot& g = GetParam();
    const QImage image = plotted();
    const double end = g.left + g.span * (N + 1) / N;
    ASSERT_GE(end / twipsPerPixel - std::floor(end / twipsPerPixel), 0.5) << "see N";
    const int first = pixelOf(g.left), last = pixelOf(end);
    ASSERT_LT(last + 1, image.width());

    const int rowI = pixelOf(g.baseline - g.heightI);
    EXPECT_EQ(image.pixel(first - 1, rowI), qRgb(255, 255, 255)) << "left of the origin";
    EXPECT_EQ(countInRow(image, rowI, red, first, last), last - first + 1);
    EXPECT_EQ(image.pixel(last + 1, rowI), qRgb(255, 255, 255)) << "past the last segment";

    const int rowV = pixelOf(g.baseline - g.heightV);
    EXPECT_EQ(countInRow(image, rowV, black, first, last), last - first + 1);
    EXPECT_EQ(image.pixel(last + 1, rowV), qRgb(255, 255, 255)) << "past the last segment";
    if (std::string(g.window) == "Form1") {
        EXPECT_EQ(image.pixel(first - 1, rowV), qRgb(255, 255, 255)) << "left of the origin";
    }
}

INSTANTIATE_TEST_SUITE_P(Design, PlotGeometryGuardTest, ::testing::Values(mainPlot, enlargedPlot),
                         [](const auto& info) { return std::string(info.param.window); });

// One step, a matched line: the flat voltage goes from x = 120 through
// 120 + span and on to the picture's right edge; nothing left of 120.
TEST_F(PlotGuardTest, OneStepRunsFromTheOriginToThePictureEdge) {
    for (const DesignPlot& g : {mainPlot, enlargedPlot}) {
        SCOPED_TRACE(g.window);
        reopen();
        click("Option1");
        type("Text9", QStringLiteral("1"));
        click(g.command);
        const QImage image = std::string(g.window) == "Form1" ? mainPicture() : viewPicture();
        const int rowI = pixelOf(g.baseline - g.heightI);
        const int first = pixelOf(g.left);
        EXPECT_EQ(image.pixel(first - 1, rowI), qRgb(255, 255, 255));
        EXPECT_EQ(countInRow(image, rowI, red, first, image.width() - 1), image.width() - first);
    }
}

// ---------------------------------------------------------------- draw-over

// A short-circuited line, then a matched one into the still loaded view. The
// pixels that only the old curves marked, white in the empty grid and in a
// view that shows the matched line alone, must keep the old curves' colours;
// wherever the new curves lie they are on top.
TEST_F(PlotGuardTest, LoadedViewKeepsTheOldCurvesUnderTheNewOnes) {
    click("Command6");  // short circuit, alone
    const QImage oldAlone = viewPicture();

    reopen();
    click("Option1");
    click("Command6");  // matched, alone
    const QImage newAlone = viewPicture();
    view()->picture()->clear();
    const QImage grid = viewPicture();

    reopen();
    click("Command6");
    QPointer<Form2> loaded = view();
    click("Option1");
    click("Command6");  // drawn over
    ASSERT_EQ(view(), loaded.data());
    const QImage over = viewPicture();
    ASSERT_EQ(over.size(), grid.size());

    const QRgb white = qRgb(255, 255, 255);
    int onlyOld = 0, oldKept = 0, newOnTop = 0, newCurve = 0;
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x) {
            if (grid.pixel(x, y) != white) continue;
            if (newAlone.pixel(x, y) != white) {
                ++newCurve;
                newOnTop += over.pixel(x, y) == newAlone.pixel(x, y);
            } else if (oldAlone.pixel(x, y) != white) {
                ++onlyOld;
                oldKept += over.pixel(x, y) == oldAlone.pixel(x, y);
            }
        }
    EXPECT_GT(onlyOld, 1000) << "the short circuit's curves leave many pixels of their own";
    EXPECT_EQ(oldKept, onlyOld);
    EXPECT_GT(newCurve, 1000);
    EXPECT_EQ(newOnTop, newCurve);
}

// ---------------------------------------------------------------- Label61

// |V| about 1E-150 with Zo = 1E20: the parts of I = (V+ - V-)/Zo square to
// 0, so Imax = 0 and the command stops at the current scale, after the whole
// voltage curve and before the first current segment. "|V(x)| max=" shows,
// "|I(x)| max=" stays hidden, in both windows.
TEST_F(PlotGuardTest, CurrentMaximumCaptionWaitsForTheFirstCurrentSegment) {
    type("Text8", "1E20");
    type("Text5", "1E-159");
    click("Command6");
    ASSERT_EQ(messages.size(), 1);
    ASSERT_NE(view(), nullptr);
    EXPECT_TRUE(view()->isVisible());
    EXPECT_TRUE(widget2("Label60")->isVisible());
    EXPECT_FALSE(widget2("Label61")->isVisible());
    EXPECT_TRUE(widget("Label60")->isVisible());
    EXPECT_FALSE(widget("Label61")->isVisible());

    // With a current curve both captions show.
    messages.clear();
    type("Text8", "50");
    type("Text5", "100");
    click("Command6");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(widget2("Label61")->isVisible());
    EXPECT_TRUE(widget("Label61")->isVisible());
}

}  // namespace
}  // namespace varenko::ui
