#include "ui/PictureArea.h"

#include "core/Fault.h"
#include "ui/Rasteriser.h"
#include "ui/Twips.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>

namespace varenko::ui {

namespace {

// A rasteriser on the image's pixels; the one detach, if any, happens here.
Rasteriser rasteriserOf(QImage& image, double zoom, double ratio) {
    return Rasteriser(PixelBuffer{reinterpret_cast<std::uint32_t*>(image.bits()),
                                  image.bytesPerLine() / static_cast<qsizetype>(sizeof(std::uint32_t)),
                                  image.width(), image.height()},
                      zoom, ratio);
}

inline std::uint32_t opaque(QColor colour) { return 0xFF000000u | (colour.rgb() & 0x00FFFFFFu); }

void drawDecoration(QImage& image, double zoom, double ratio, const DecorationLine& line) {
    if (image.isNull()) return;
    const float ends[] = {static_cast<float>(line.from().x()), static_cast<float>(line.from().y()),
                          static_cast<float>(line.to().x()), static_cast<float>(line.to().y())};
    rasteriserOf(image, zoom, ratio)
        .drawSegments(ends, opaque(line.colour()),
                      line.style() == DecorationLine::Style::Dotted ? LineStyle::Dotted : LineStyle::Solid);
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
    if (!isSingle(twips)) throw Fault(FaultKind::OutOfRange);
    return static_cast<float>(twips);
}

QImage PictureArea::renderBase(QSize deviceSize, double ratio) const {
    if (deviceSize.isEmpty()) return {};
    QImage base(deviceSize, QImage::Format_RGB32);
    base.setDevicePixelRatio(ratio);
    base.fill(Qt::white);
    for (const QObject* child : children())
        if (const auto* line = qobject_cast<const DecorationLine*>(child))
            drawDecoration(base, zoom_, ratio, *line);
    return base;
}

void PictureArea::follow() const {
    const double ratio = devicePixelRatioF();
    const int logicalW = std::max(0, width() - 2 * borderPx);
    const int logicalH = std::max(0, height() - 2 * borderPx);
    const QSize device(qRound(logicalW * ratio), qRound(logicalH * ratio));
    if (ratio == ratio_ && zoom_ == drawnZoom_ && image_.size() == device) return;

    QImage base = renderBase(device, ratio);
    QImage image = base;
    if (!image.isNull() && !image_.isNull()) {
        // Carry the curves over: a pixel that differs from the old base is a
        // curve pixel; each new pixel takes the old one under its centre.
        // A change of ratio or zoom thus scales the curves (nearest pixel,
        // which keeps a line k device pixels wide for the new k); a size
        // change keeps them where they were.
        const double back = (drawnZoom_ * ratio_) / (zoom_ * ratio);
        auto* bits = reinterpret_cast<std::uint32_t*>(image.bits());
        const qsizetype stride = image.bytesPerLine() / static_cast<qsizetype>(sizeof(std::uint32_t));
        for (int y = 0; y < image.height(); ++y) {
            const int sy = static_cast<int>((y + 0.5) * back);
            if (sy >= image_.height()) break;
            const auto* oldRow = reinterpret_cast<const std::uint32_t*>(image_.constScanLine(sy));
            const auto* oldBase = reinterpret_cast<const std::uint32_t*>(base_.constScanLine(sy));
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
    drawnZoom_ = zoom_;
}

void PictureArea::addDecoration(const DecorationLine& line) {
    follow();
    // Drawing is idempotent, so a line follow() has just drawn with the
    // others may be drawn again.
    drawDecoration(base_, zoom_, ratio_, line);
    drawDecoration(image_, zoom_, ratio_, line);
    update();
}

void PictureArea::setZoom(double zoom) {
    if (zoom == zoom_) return;
    zoom_ = zoom;
    update();
}

void PictureArea::drawSegment(float x0, float y0, float x1, float y1, QColor colour) {
    follow();
    if (image_.isNull()) return;
    const float ends[] = {x0, y0, x1, y1};
    rasteriserOf(image_, zoom_, ratio_).drawSegments(ends, opaque(colour));
    updatePicture();
}

void PictureArea::drawPolyline(std::span<const float> xy, QColor colour) {
    follow();
    if (image_.isNull() || xy.size() < 4) return;
    rasteriserOf(image_, zoom_, ratio_).drawPolyline(xy, opaque(colour));
    updatePicture();
}

std::size_t PictureArea::drawPolyline(std::size_t points, const PointSource& source, QColor colour) {
    follow();
    if (image_.isNull()) return points;
    const std::size_t drawn = rasteriserOf(image_, zoom_, ratio_).drawPolyline(points, source, opaque(colour));
    updatePicture();
    return drawn;
}

void PictureArea::updatePicture() { update(borderPx, borderPx, width() - 2 * borderPx, height() - 2 * borderPx); }

void PictureArea::clear() {
    follow();
    image_ = base_;  // shared until the next drawing detaches it
    update();
}

PictureArea::Draft PictureArea::draft(bool empty) const {
    follow();
    Draft d;
    d.image_ = empty ? base_ : image_;
    // Its own pixels now, on this thread: the draft may be drawn on another.
    d.image_.detach();
    d.zoom_ = drawnZoom_;
    d.ratio_ = ratio_;
    return d;
}

bool PictureArea::put(Draft&& draft) {
    follow();
    if (draft.zoom_ != drawnZoom_ || draft.ratio_ != ratio_ || draft.image_.size() != image_.size())
        return false;
    image_ = std::move(draft.image_);
    update();
    return true;
}

void PictureArea::Draft::drawPolyline(std::span<const float> xy, QColor colour) {
    if (image_.isNull() || xy.size() < 4) return;
    rasteriserOf(image_, zoom_, ratio_).drawPolyline(xy, opaque(colour));
}

std::size_t PictureArea::Draft::drawPolyline(std::size_t points, const PointSource& source, QColor colour) {
    if (image_.isNull()) return points;
    return rasteriserOf(image_, zoom_, ratio_).drawPolyline(points, source, opaque(colour));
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
    // Design twips, whatever the zoom: the readout reads the design.
    emit mouseMoved((at.x() - borderPx) * twipsPerPixel / zoom_,
                    (at.y() - borderPx) * twipsPerPixel / zoom_);
}

}  // namespace varenko::ui
