#include "ui/PictureArea.h"

#include "core/Fault.h"
#include "ui/LongSteps.h"
#include "ui/Rasteriser.h"
#include "ui/Twips.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stop_token>
#include <utility>
#include <vector>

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

// The old pixels [begin, end) along one axis that each new pixel takes its
// colour from, back old pixels to a new one. Scaling down, those whose
// centres lie in it: neighbouring old pixels then fall into the same or
// neighbouring new ones, so a connected curve stays connected, with no
// holes. Otherwise the one under its centre.
struct Footprints {
    std::vector<int> begin, end;
};
Footprints footprints(int count, int oldCount, double back) {
    Footprints f{std::vector<int>(static_cast<std::size_t>(count)), std::vector<int>(static_cast<std::size_t>(count))};
    const auto edge = [&](int i) { return std::clamp(static_cast<int>(std::ceil(i * back - 0.5)), 0, oldCount); };
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (back > 1) {
            f.begin[at] = edge(i);
            f.end[at] = edge(i + 1);
        } else {
            f.begin[at] = std::min(static_cast<int>((i + 0.5) * back), oldCount);
            f.end[at] = std::min(f.begin[at] + 1, oldCount);
        }
    }
    return f;
}

// The curves of an old picture scaled onto a new base: a pixel that differs
// from the old base is a curve pixel, and each new pixel takes the first
// curve pixel of its footprint, rows from the top, each from the left.
void carryOver(QImage& image, const QImage& oldImage, const QImage& oldBase, double back) {
    const Footprints cols = footprints(image.width(), oldImage.width(), back);
    const Footprints rows = footprints(image.height(), oldImage.height(), back);
    auto* bits = reinterpret_cast<std::uint32_t*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / static_cast<qsizetype>(sizeof(std::uint32_t));
    for (int y = 0; y < image.height(); ++y) {
        const auto ry = static_cast<std::size_t>(y);
        for (int x = 0; x < image.width(); ++x) {
            const auto cx = static_cast<std::size_t>(x);
            bool found = false;
            for (int sy = rows.begin[ry]; sy < rows.end[ry] && !found; ++sy) {
                const auto* oldRow = reinterpret_cast<const std::uint32_t*>(oldImage.constScanLine(sy));
                const auto* oldBaseRow = reinterpret_cast<const std::uint32_t*>(oldBase.constScanLine(sy));
                for (int sx = cols.begin[cx]; sx < cols.end[cx] && !found; ++sx)
                    if (oldRow[sx] != oldBaseRow[sx]) {
                        bits[y * stride + x] = oldRow[sx];
                        found = true;
                    }
            }
        }
    }
}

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
    Shown& s = shown_;
    if (ratio == s.ratio && zoom_ == s.zoom && s.image.size() == device) return;

    QImage base = renderBase(device, ratio);
    QImage image = base;
    const bool rescaled = ratio != s.ratio || zoom_ != s.zoom || s.image.isNull();
    const double m = zoom_ * ratio;
    bool behind = behind_;
    if (!image.isNull() && (rescaled || behind_) && kept_.whole() && kept_.drawableAt(m)) {
        // The kept polylines drawn afresh, in order, as drawing them now
        // would; long ones from their sources off the window's thread, the
        // decoration alone shown meanwhile.
        behind = kept_.drawsLongAt(m);
        if (!behind) kept_.redraw(rasteriserOf(image, zoom_, ratio));
    } else if (!image.isNull() && !s.image.isNull() && !behind_) {
        // The pixels carried over: a size change keeps them where they were,
        // a change of ratio or zoom scales them.
        carryOver(image, s.image, s.base, (s.zoom * s.ratio) / (zoom_ * ratio));
    }
    s = Shown{std::move(base), std::move(image), ratio, zoom_};
    behind_ = behind;
    if (behind_ && !s.image.isNull()) scheduleRedraw();
}

void PictureArea::scheduleRedraw() const {
    if (std::exchange(scheduled_, true)) return;
    // Once the window's thread is back in its event loop: follow() may be
    // called from a paint.
    auto* self = const_cast<PictureArea*>(this);
    QTimer::singleShot(0, self, [self] { self->drawBehindAside(); });
}

void PictureArea::drawBehindAside() {
    scheduled_ = false;
    follow();
    if (!behind_ || drawingBehind_ || shown_.image.isNull()) return;
    if (LongSteps::running()) {
        // Another command's steps: input is dropped until they end, and a
        // plot or a clear may come with them.
        scheduled_ = true;
        QTimer::singleShot(50, this, [this] { drawBehindAside(); });
        return;
    }
    drawingBehind_ = true;
    const QPointer<PictureArea> alive(this);
    try {
        LongSteps steps(true);
        // An empty picture (hidden, or of no size) has nothing to draw on:
        // its next size draws the curves.
        while (alive && behind_ && !shown_.image.isNull()) {
            Draft d = draft(false);
            steps.run([&](std::stop_token stop) { d.catchUp(stop); });
            // Refused when the picture changed meanwhile: drawn again for
            // what it is now, unless a clear or a plot made it needless.
            if (alive) put(std::move(d));
        }
    } catch (const Cancelled&) {
        // Escape: the decoration alone, until a change of size, zoom or
        // ratio draws the curves again.
    }
    if (alive) drawingBehind_ = false;
}

void PictureArea::addDecoration(const DecorationLine& line) {
    follow();
    // Drawing is idempotent, so a line follow() has just drawn with the
    // others may be drawn again.
    drawDecoration(shown_.base, zoom_, shown_.ratio, line);
    drawDecoration(shown_.image, zoom_, shown_.ratio, line);
    update();
}

void PictureArea::setZoom(double zoom) {
    if (zoom == zoom_) return;
    zoom_ = zoom;
    update();
}

std::size_t PictureArea::drawPolyline(std::size_t points, const PointSource& source, QColor colour,
                                      const PointSource& again) {
    follow();
    if (shown_.image.isNull()) return points;
    const std::size_t drawn = kept_.draw(rasteriserOf(shown_.image, zoom_, shown_.ratio), spares_, points, source,
                                         opaque(colour), again);
    ++generation_;
    // Behind, the curves come back in their order, this one with them.
    if (behind_) scheduleRedraw();
    updatePicture();
    return drawn;
}

void PictureArea::updatePicture() { update(borderPx, borderPx, width() - 2 * borderPx, height() - 2 * borderPx); }

void PictureArea::clear() {
    follow();
    shown_.image = shown_.base;  // shared until the next drawing detaches it
    kept_.clear(spares_);
    behind_ = false;
    ++generation_;
    update();
}

PictureArea::Draft PictureArea::draft(bool empty) const {
    follow();
    Draft d;
    // Behind, the curves are drawn on the decoration, in their order.
    d.image_ = empty || behind_ ? shown_.base : shown_.image;
    // Its own pixels now, on this thread: the draft may be drawn on another.
    d.image_.detach();
    if (!empty) d.kept_ = kept_;
    d.spares_ = std::exchange(spares_, {});
    d.zoom_ = shown_.zoom;
    d.ratio_ = shown_.ratio;
    d.empty_ = empty;
    d.behind_ = !empty && behind_;
    d.generation_ = generation_;
    return d;
}

bool PictureArea::put(Draft&& draft) {
    follow();
    if (draft.zoom_ != shown_.zoom || draft.ratio_ != shown_.ratio || draft.image_.size() != shown_.image.size())
        return false;
    if (!draft.empty_ && draft.generation_ != generation_) return false;
    shown_.image = std::move(draft.image_);
    kept_ = std::move(draft.kept_);
    behind_ = draft.behind_;
    ++generation_;
    // What the draft did not take goes back beside what clear() kept, within
    // the same bound.
    spares_.keepAll(std::move(draft.spares_));
    if (behind_ && !shown_.image.isNull()) scheduleRedraw();
    update();
    return true;
}

bool PictureArea::Draft::catchUp(std::stop_token stop) {
    if (!behind_ || image_.isNull()) return true;
    if (!kept_.redraw(rasteriserOf(image_, zoom_, ratio_), stop)) return false;
    behind_ = false;
    return true;
}

std::size_t PictureArea::Draft::drawPolyline(std::size_t points, const PointSource& source, QColor colour,
                                             const PointSource& again) {
    if (image_.isNull()) return points;
    catchUp();
    return kept_.draw(rasteriserOf(image_, zoom_, ratio_), spares_, points, source, opaque(colour), again);
}

QImage PictureArea::picture() const {
    follow();
    return shown_.image;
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
    if (!shown_.image.isNull()) p.drawImage(QPoint(borderPx, borderPx), shown_.image);
}

void PictureArea::mouseMoveEvent(QMouseEvent* event) {
    // The twips of the design pixel under the cursor, by the mapping the
    // drawing uses (DesignPixels, ui/Twips.h): whatever the zoom and the
    // screen's ratio, a reading is one of the design's, and on a line it is
    // the line's. The device pixel under the cursor is the one its exact
    // position falls in, as the window system places a pointer.
    const QPointF at = event->position();
    const double ratio = devicePixelRatioF();
    const DesignPixels grid{zoom_ * ratio};
    // The design columns of the vertical lines and the rows of the
    // horizontal ones.
    std::vector<int> columns, rows;
    const auto designPixel = [](int twips) { return static_cast<int>(std::floor(twips / double(twipsPerPixel))); };
    for (const QObject* child : children())
        if (const auto* line = qobject_cast<const DecorationLine*>(child)) {
            if (line->from().x() == line->to().x()) columns.push_back(designPixel(line->from().x()));
            if (line->from().y() == line->to().y()) rows.push_back(designPixel(line->from().y()));
        }
    const auto read = [&](double logical, const std::vector<int>& lines) {
        return grid.read(static_cast<int>(std::floor((logical - borderPx) * ratio)), lines);
    };
    emit mouseMoved(twipsPerPixel * read(at.x(), columns), twipsPerPixel * read(at.y(), rows));
}

}  // namespace varenko::ui
