#include "ui/PictureArea.h"

#include "core/Fault.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace varenko::ui {

namespace {

// The image being drawn into, as the rasteriser sees it.
struct Raster {
    quint32* bits;
    qsizetype stride;  // pixels from one row to the next
    int w, h;          // device pixels
    int k;             // line width in device pixels: one logical pixel
    double ratio;      // device pixels per logical pixel
    double half;       // (k - 1) / 2, the offset from a position to its band start
};

// v limited to [lo, hi]; a NaN goes to lo, so that what follows never
// converts a value an int cannot hold.
inline double clampTo(double v, double lo, double hi) {
    return v > lo ? (v < hi ? v : hi) : lo;
}

// floor(v) for a v already limited to a small range (std::floor would be a
// library call on the plain x86-64 instruction set, in the innermost loop).
inline int floorSmall(double v) {
    const int t = static_cast<int>(v);
    return static_cast<double>(t) > v ? t - 1 : t;
}

// An end of a segment in device pixels, with what the rule needs of it as
// integers. Pixel centres lie at c + 1/2; a centre is at or after x exactly
// when c >= ceil(x - 1/2), and at or before it when c <= floor(x - 1/2). The
// values are clamped to a margin just outside the image first: that changes
// no decision about pixels inside it (a clamped range still holds a centre
// exactly when the true one holds a centre inside or next to the image).
struct Vertex {
    double x, y;
    int xCeil, xFloor;  // ceil and floor of x - 1/2
    int yCeil, yFloor;  // ceil and floor of y - 1/2
    int bx, by;         // start of the band of k pixels around the point
    bool finite;
};

inline Vertex vertex(const Raster& r, float xTwips, float yTwips) {
    Vertex v;
    // x * ratio / 15, divided last, so that whole pixels in twips (120 = 8
    // pixels) land exactly on pixel edges.
    v.x = static_cast<double>(xTwips) * r.ratio / PictureArea::twipsPerPixel;
    v.y = static_cast<double>(yTwips) * r.ratio / PictureArea::twipsPerPixel;
    v.finite = std::isfinite(v.x) && std::isfinite(v.y);
    const double cx = clampTo(v.x - 0.5, -2.0, r.w + 1.0);
    const double cy = clampTo(v.y - 0.5, -2.0, r.h + 1.0);
    v.xFloor = floorSmall(cx);
    v.xCeil = v.xFloor + (cx > v.xFloor ? 1 : 0);
    v.yFloor = floorSmall(cy);
    v.yCeil = v.yFloor + (cy > v.yFloor ? 1 : 0);
    v.bx = floorSmall(clampTo(v.x - r.half, -(r.k + 1.0), r.w + 1.0));
    v.by = floorSmall(clampTo(v.y - r.half, -(r.k + 1.0), r.h + 1.0));
    return v;
}

struct Solid {
    static constexpr bool on(int) { return true; }
};

// One logical pixel on, one off, counted from the line's first end.
struct Dotted {
    int k;
    bool on(int step) const { return (std::abs(step) / k) % 2 == 0; }
};

inline void block(const Raster& r, int bx, int by, quint32 colour) {
    const int x0 = std::max(bx, 0), x1 = std::min(bx + r.k, r.w);
    const int y0 = std::max(by, 0), y1 = std::min(by + r.k, r.h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) r.bits[y * r.stride + x] = colour;
}

// The segment a-b by the rule of the header.
template <typename Pattern>
inline void rasterise(const Raster& r, const Vertex& a, const Vertex& b, quint32 colour,
                      Pattern pattern) {
    if (!(a.finite && b.finite)) return;
    const double dx = b.x - a.x, dy = b.y - a.y;
    if (std::fabs(dx) >= std::fabs(dy)) {
        const int cmin = std::min(a.xCeil, b.xCeil), cmax = std::max(a.xFloor, b.xFloor);
        if (cmin > cmax) {
            block(r, a.bx, a.by, colour);
            return;
        }
        const int first = dx >= 0.0 ? cmin : cmax;
        const double slope = dx != 0.0 ? dy / dx : 0.0;
        const int c1 = std::min(cmax, r.w - 1);
        for (int c = std::max(cmin, 0); c <= c1; ++c) {
            if (!pattern.on(c - first)) continue;
            const double y = a.y + ((c + 0.5) - a.x) * slope;
            const int row = floorSmall(clampTo(y - r.half, -(r.k + 1.0), r.h + 1.0));
            const int y1 = std::min(row + r.k, r.h);
            for (int yy = std::max(row, 0); yy < y1; ++yy) r.bits[yy * r.stride + c] = colour;
        }
    } else {
        const int rmin = std::min(a.yCeil, b.yCeil), rmax = std::max(a.yFloor, b.yFloor);
        if (rmin > rmax) {
            block(r, a.bx, a.by, colour);
            return;
        }
        const int first = dy >= 0.0 ? rmin : rmax;
        const double slope = dx / dy;  // dy is not zero: |dy| > |dx| >= 0
        const int r1 = std::min(rmax, r.h - 1);
        for (int row = std::max(rmin, 0); row <= r1; ++row) {
            if (!pattern.on(row - first)) continue;
            const double x = a.x + ((row + 0.5) - a.y) * slope;
            const int col = floorSmall(clampTo(x - r.half, -(r.k + 1.0), r.w + 1.0));
            const int x1 = std::min(col + r.k, r.w);
            quint32* line = r.bits + row * r.stride;
            for (int xx = std::max(col, 0); xx < x1; ++xx) line[xx] = colour;
        }
    }
}

// The image's pixels for writing; the one detach, if any, happens here.
Raster rasterOf(QImage& image, double ratio) {
    const int k = std::max(1, static_cast<int>(std::lround(ratio)));
    return Raster{reinterpret_cast<quint32*>(image.bits()),
                  image.bytesPerLine() / static_cast<qsizetype>(sizeof(quint32)),
                  image.width(),
                  image.height(),
                  k,
                  ratio,
                  (k - 1) / 2.0};
}

inline quint32 opaque(QColor colour) { return 0xFF000000u | (colour.rgb() & 0x00FFFFFFu); }

void drawDecoration(QImage& image, double ratio, const DecorationLine& line) {
    if (image.isNull()) return;
    const Raster r = rasterOf(image, ratio);
    const Vertex a = vertex(r, static_cast<float>(line.from().x()), static_cast<float>(line.from().y()));
    const Vertex b = vertex(r, static_cast<float>(line.to().x()), static_cast<float>(line.to().y()));
    if (line.style() == DecorationLine::Style::Dotted)
        rasterise(r, a, b, opaque(line.colour()), Dotted{r.k});
    else
        rasterise(r, a, b, opaque(line.colour()), Solid{});
}

// The classic sunken edge of a picture box, two rings of one pixel.
constexpr QRgb edgeShadow = qRgb(128, 128, 128);      // outer ring, top and left
constexpr QRgb edgeHighlight = qRgb(255, 255, 255);   // outer ring, bottom and right
constexpr QRgb edgeDarkShadow = qRgb(64, 64, 64);     // inner ring, top and left
constexpr QRgb edgeLight = qRgb(212, 208, 200);       // inner ring, bottom and right

}  // namespace

DecorationLine::DecorationLine(const QString& name, QPoint fromTwips, QPoint toTwips,
                               QColor colour, Style style, PictureArea* parent)
    : QObject(parent), from_(fromTwips), to_(toTwips), colour_(colour), style_(style) {
    setObjectName(name);
    if (parent) parent->addDecoration(*this);
}

PictureArea::PictureArea(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // paintEvent covers every pixel: the frame and the kept image.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

float PictureArea::toSingle(double twips) {
    if (!(std::fabs(twips) <= static_cast<double>(std::numeric_limits<float>::max())))
        throw Fault(FaultKind::OutOfRange);
    return static_cast<float>(twips);
}

QImage PictureArea::renderBase(QSize deviceSize, double ratio) const {
    if (deviceSize.isEmpty()) return {};
    QImage base(deviceSize, QImage::Format_RGB32);
    base.setDevicePixelRatio(ratio);
    base.fill(Qt::white);
    for (const QObject* child : children())
        if (const auto* line = qobject_cast<const DecorationLine*>(child))
            drawDecoration(base, ratio, *line);
    return base;
}

void PictureArea::follow() const {
    const double ratio = devicePixelRatioF();
    const int logicalW = std::max(0, width() - 2 * borderPx);
    const int logicalH = std::max(0, height() - 2 * borderPx);
    const QSize device(qRound(logicalW * ratio), qRound(logicalH * ratio));
    if (ratio == ratio_ && image_.size() == device) return;

    QImage base = renderBase(device, ratio);
    QImage image = base;
    if (!image.isNull() && !image_.isNull()) {
        // Carry the curves over: a pixel that differs from the old base is a
        // curve pixel; each new pixel takes the old one under its centre.
        // A ratio change thus scales the curves (nearest pixel, which keeps a
        // one-pixel line one logical pixel wide); a size change keeps them
        // where they were.
        const double back = ratio_ / ratio;
        quint32* bits = reinterpret_cast<quint32*>(image.bits());
        const qsizetype stride = image.bytesPerLine() / static_cast<qsizetype>(sizeof(quint32));
        for (int y = 0; y < image.height(); ++y) {
            const int sy = static_cast<int>((y + 0.5) * back);
            if (sy >= image_.height()) break;
            const auto* oldRow = reinterpret_cast<const quint32*>(image_.constScanLine(sy));
            const auto* oldBase = reinterpret_cast<const quint32*>(base_.constScanLine(sy));
            for (int x = 0; x < image.width(); ++x) {
                const int sx = static_cast<int>((x + 0.5) * back);
                if (sx >= image_.width()) break;
                if (oldRow[sx] != oldBase[sx]) bits[y * stride + x] = oldRow[sx];
            }
        }
    }
    base_ = std::move(base);
    image_ = std::move(image);
    ratio_ = ratio;
}

void PictureArea::addDecoration(const DecorationLine& line) {
    follow();
    // Drawing is idempotent, so a line follow() has just drawn with the
    // others may be drawn again.
    drawDecoration(base_, ratio_, line);
    drawDecoration(image_, ratio_, line);
    update();
}

void PictureArea::drawSegment(float x0, float y0, float x1, float y1, QColor colour) {
    follow();
    if (image_.isNull()) return;
    const Raster r = rasterOf(image_, ratio_);
    rasterise(r, vertex(r, x0, y0), vertex(r, x1, y1), opaque(colour), Solid{});
    update(borderPx, borderPx, width() - 2 * borderPx, height() - 2 * borderPx);
}

void PictureArea::drawPolyline(std::span<const float> xy, QColor colour) {
    follow();
    const std::size_t points = xy.size() / 2;
    if (image_.isNull() || points < 2) return;
    const Raster r = rasterOf(image_, ratio_);
    const quint32 c = opaque(colour);
    Vertex a = vertex(r, xy[0], xy[1]);
    for (std::size_t i = 1; i < points; ++i) {
        const Vertex b = vertex(r, xy[2 * i], xy[2 * i + 1]);
        rasterise(r, a, b, c, Solid{});
        a = b;
    }
    update(borderPx, borderPx, width() - 2 * borderPx, height() - 2 * borderPx);
}

void PictureArea::clear() {
    follow();
    image_ = base_;  // shared until the next drawing detaches it
    update();
}

QImage PictureArea::picture() const {
    follow();
    return image_;
}

void PictureArea::paintEvent(QPaintEvent*) {
    follow();
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(0, 0, w, 1, QColor(edgeShadow));
    p.fillRect(0, 0, 1, h, QColor(edgeShadow));
    p.fillRect(0, h - 1, w, 1, QColor(edgeHighlight));
    p.fillRect(w - 1, 0, 1, h, QColor(edgeHighlight));
    p.fillRect(1, 1, w - 2, 1, QColor(edgeDarkShadow));
    p.fillRect(1, 1, 1, h - 2, QColor(edgeDarkShadow));
    p.fillRect(1, h - 2, w - 2, 1, QColor(edgeLight));
    p.fillRect(w - 2, 1, 1, h - 2, QColor(edgeLight));
    if (!image_.isNull()) p.drawImage(QPoint(borderPx, borderPx), image_);
}

void PictureArea::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    emit mouseMoved((at.x() - borderPx) * twipsPerPixel, (at.y() - borderPx) * twipsPerPixel);
}

}  // namespace varenko::ui
