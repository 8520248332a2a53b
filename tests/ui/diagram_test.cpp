// The circuit diagram as the program draws it from circuito.svg at scales
// other than 1:1, held against the JPEG that librsvg made from the same file
// (make-assets.sh), and checked for sharp edges when enlarged.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "ui/Diagram.h"
#include "ui/WindowIcon.h"

namespace {

using varenko::ui::drawDiagram;

QByteArray diagramSource() {
    varenko::ui::loadResources();
    QFile svg(QStringLiteral(":/circuito.svg"));
    EXPECT_TRUE(svg.open(QIODevice::ReadOnly));
    return svg.readAll();
}

// The diagram drawn at scale times its 463 x 258 pixels, grey on white.
QImage drawn(double scale, bool* known = nullptr) {
    QImage image(static_cast<int>(std::lround(463 * scale)), static_cast<int>(std::lround(258 * scale)),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const bool ok = drawDiagram(p, diagramSource(), QRectF(0, 0, image.width(), image.height()));
    p.end();
    if (known) *known = ok;
    return image.convertToFormat(QImage::Format_Grayscale8);
}

TEST(Diagram, EveryElementOfTheSourceIsOneTheDrawingKnows) {
    bool known = false;
    drawn(1.0, &known);
    EXPECT_TRUE(known);
    // A source with an element outside the set is reported, not silently dropped.
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter p(&image);
    EXPECT_FALSE(drawDiagram(p, "<svg viewBox=\"0 0 10 10\"><ellipse cx=\"5\" cy=\"5\" rx=\"2\" ry=\"1\"/></svg>",
                             QRectF(0, 0, 10, 10)));
    EXPECT_FALSE(drawDiagram(p, "<svg viewBox=\"0 0 10 10\"><path d=\"M 1 1 C 2 2 3 3 4 4\"/></svg>",
                             QRectF(0, 0, 10, 10)));
}

// At 1:1 the drawing is the picture librsvg made of the same source: the two
// renderers differ only in anti-aliasing and in the letters' hinting, and the
// JPEG's own loss (quality 90) adds a few grey levels.
TEST(Diagram, AtItsOwnSizeItIsThePictureMadeFromTheSameSource) {
    QImage jpeg(QStringLiteral(":/circuito.jpg"));
    ASSERT_EQ(jpeg.size(), QSize(463, 258));
    jpeg = jpeg.convertToFormat(QImage::Format_Grayscale8);
    const QImage ours = drawn(1.0);
    double sum = 0;
    int far = 0;
    for (int y = 0; y < 258; ++y)
        for (int x = 0; x < 463; ++x) {
            const int d = std::abs(int(ours.constScanLine(y)[x]) - int(jpeg.constScanLine(y)[x]));
            sum += d;
            far += d > 96;
        }
    EXPECT_LT(sum / (463.0 * 258.0), 3.0) << "mean grey difference";
    EXPECT_LT(far, 463 * 258 / 200) << "pixels that differ by more than 96 grey levels";
}

// Enlarged, the edges stay one pixel wide: across the top conductor (y = 80,
// 3.5 wide in the source) at a column of the line, the stroke is solid dark
// with at most one grey pixel at each edge, at every scale.
TEST(Diagram, EnlargedTheEdgesStaySharp) {
    for (double scale : {1.5, 2.0, 3.0, 4.5}) {
        const QImage image = drawn(scale);
        const int x = static_cast<int>(std::lround(200 * scale));
        int dark = 0, grey = 0;
        for (int y = static_cast<int>((80 - 4) * scale); y <= static_cast<int>((80 + 4) * scale); ++y) {
            const int v = image.constScanLine(y)[x];
            dark += v < 64;
            grey += v >= 64 && v < 224;
        }
        EXPECT_NEAR(dark, 3.5 * scale, 1.5) << "scale " << scale;
        EXPECT_LE(grey, 2) << "scale " << scale;
    }
}

}  // namespace
