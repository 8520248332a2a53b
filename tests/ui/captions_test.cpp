// No caption of either window is clipped at 96 DPI with the font that stands
// in for the designed one: every text fits its control's box, wrapped at
// spaces where the control wraps; at zoom 1 and at the zooms the windows take
// on small and large screens, where fonts and boxes grow by the zoom each.
#include <QAbstractButton>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ui/Form1/Form1.h"
#include "ui/Form2/Form2.h"
#include "ui/Form2/Form2Layout.h"
#include "ui/Layout.h"
#include "ui/Twips.h"
#include "ui/Widgets.h"
#include "ui/WindowIcon.h"

namespace varenko::ui {
namespace {

// The longest texts the commands write into the result and tick labels.
const QString longestResult = QStringLiteral("-88.888E-888");

void expectEveryCaptionFits(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;
        SCOPED_TRACE(label->objectName().toStdString());
        const QFontMetrics fm = label->fontMetrics();
        const QRect box = label->contentsRect();
        const QRect needed = fm.boundingRect(box, int(label->alignment()) | Qt::TextWordWrap, label->text());
        EXPECT_LE(needed.width(), box.width()) << label->text().toStdString();
        if (needed.height() < 2 * fm.height()) {
            // One line, drawn from the top: its ink must lie inside the box.
            const QRect ink = fm.tightBoundingRect(label->text());
            EXPECT_LE(fm.ascent() + ink.bottom(), box.height()) << label->text().toStdString();
        } else {
            EXPECT_LE(needed.height(), box.height()) << label->text().toStdString();
        }
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        const QFontMetrics fm = button->fontMetrics();
        const QRect box = captionArea(button);
        const QStringList lines = captionLines(button->text(), fm, box.width());
        for (const QString& line : lines) EXPECT_LE(fm.horizontalAdvance(line), box.width()) << line.toStdString();
        const int height = captionPitch(fm, lines.size(), box.height()) * int(lines.size() - 1) + fm.height();
        EXPECT_LE(height, box.height()) << button->text().toStdString();
        // Lines may close up a little, never so much that they overlap.
        EXPECT_GE(captionPitch(fm, lines.size(), box.height()), fm.ascent() + 1);
    }
}

TEST(Captions, DesignFontIsTheLiberationSansStandIn) {
    Form1 form;
    EXPECT_EQ(QFontInfo(form.controls().widget(QStringLiteral("Label1"))->font()).family(),
              QStringLiteral("Liberation Sans"));
}

// The program carries both faces it lays out with, so whatever fonts the
// system has (none of Liberation, as on Windows, or when CTest runs this test
// again with them hidden from fontconfig) the bold captions are bold
// Liberation Sans and the plain ones regular.
TEST(Captions, BoldAndRegularFacesAreThoseTheProgramCarries) {
    ASSERT_TRUE(loadFonts());
    Form1 form;
    const QFontInfo bold(form.controls().widget(QStringLiteral("Label1"))->font());
    const QFontInfo regular(form.controls().widget(QStringLiteral("Label60"))->font());
    EXPECT_EQ(bold.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(regular.family(), QStringLiteral("Liberation Sans"));
    EXPECT_TRUE(bold.bold());
    EXPECT_FALSE(regular.bold());
    EXPECT_EQ(bold.style(), QFont::StyleNormal);
}

// Bold is drawn with the bold face's strokes, not only its wider spacing (as
// Wine's native font engines drew it): Liberation Sans Bold puts about 1.4
// times the ink of the regular face on the page at the designed 8.25 pt.
TEST(Captions, BoldCaptionsAreDrawnWithTheBoldStrokes) {
    ASSERT_TRUE(loadFonts());
    auto ink = [](bool bold) {
        QImage image(300, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(designFont(8.25, bold));
        p.drawText(5, 25, QStringLiteral("Re[Zl] Visualizza grafico ingrandito"));
        p.end();
        double sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) sum += 255 - qGray(image.pixel(x, y));
        return sum;
    };
    EXPECT_GT(ink(true), 1.25 * ink(false));
}

void expectMainWindowFits(Form1& form) {
    expectEveryCaptionFits(&form);
    // Nor the longest numbers the commands write.
    for (const char* name : {"Label15", "Label20", "Label34", "Label35", "Label32", "Label13", "Label14"}) {
        QLabel* box = form.controls().label(QLatin1String(name));
        EXPECT_LE(box->fontMetrics().horizontalAdvance(longestResult), box->contentsRect().width()) << name;
    }
}

TEST(Captions, NoCaptionOfTheMainWindowIsClipped) {
    Form1 form;
    expectMainWindowFits(form);
}

TEST(Captions, NoCaptionOfTheEnlargedViewIsClipped) {
    Form2 form;
    expectEveryCaptionFits(&form);
}

struct ZoomCase {
    const char* name;
    double zoom;
};

void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name << " (" << c.zoom << ")"; }

class CaptionsAtZoom : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(CaptionsAtZoom, NoCaptionOfTheMainWindowIsClipped) {
    Form1 form;
    form.setZoom(GetParam().zoom);
    expectMainWindowFits(form);
}

TEST_P(CaptionsAtZoom, NoCaptionOfTheEnlargedViewIsClipped) {
    // The enlarged view takes its zoom from its size, as when the user resizes it.
    const double zoom = GetParam().zoom;
    Form2 form;
    form.resize(zoomedPx(form2Geometry.window.w, zoom), zoomedPx(form2Geometry.window.h, zoom));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_NEAR(form.zoom(), zoom, 0.01);
    expectEveryCaptionFits(&form);
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, CaptionsAtZoom,
    ::testing::Values(
        ZoomCase{"Zoom0Point8", 0.8}, ZoomCase{"Zoom1", 1.0}, ZoomCase{"Zoom1Point7", 1.7},
        ZoomCase{"Zoom2", 2.0},
        // The main window on 960 x 540 (1920 x 1080 at a scale of 2) behind a 4-pixel frame.
        ZoomCase{"MainWindowOnAScaleTwoScreen", 536.0 / 622},
        // A real fault: "|V(x)| max=" wrapped out of sight in the enlarged view
        // maximised on 1920 x 1080 under a window manager (1061 pixels high),
        // when font sizes were rounded up to whole pixels.
        ZoomCase{"RealFaultEnlargedViewMaximisedOnFullHd", 1061.0 / 629},
        // The main window maximised on 1920 x 1080, under openbox (1061
        // pixels high) and on the offscreen platform (1076).
        ZoomCase{"MainWindowMaximisedOnFullHdUnderAWindowManager", 1061.0 / 622},
        ZoomCase{"MainWindowMaximisedOnFullHdOffscreen", 1076.0 / 622}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varenko::ui
