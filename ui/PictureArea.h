#pragma once
// A drawing surface that keeps what is drawn on it, as the plot areas of both
// windows need: straight segments in twips (origin at the top-left corner of
// the drawing area, y downwards), aliased, drawn over fixed decoration lines,
// kept through repaints until clear() removes them (the decoration stays).
// It rasterises the segments itself into an image at the screen's resolution,
// so the picture is the same on every platform and large plots stay fast.
//
// Rasterisation rule. A point (x, y) in twips is at (x * r / 15, y * r / 15)
// device pixels, r the screen's device pixel ratio, computed in double; a
// line is k = max(1, round(r)) device pixels wide (one logical pixel), and
// the band of k pixels at a position v starts at floor(v - (k - 1) / 2) (for
// k = 1, the pixel containing v). Pixel c has its centre at c + 1/2.
// - A segment with |dx| >= |dy| (x-major) marks, for every pixel column whose
//   centre lies in its closed x range, the band of rows at the segment's
//   height there, y0 + (c + 1/2 - x0) * (dy / dx); a y-major segment does the
//   same by rows.
// - A segment whose range along its major axis holds no pixel centre marks
//   the k x k block at its first end (for k = 1, the pixel containing it).
// - Pixels outside the image are dropped; the work is at most one image
//   width or height per segment, whatever its coordinates. A segment with an
//   end that is not finite draws nothing.
// The colour is written as it is, opaque, over what was there.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QWidget>

#include <span>

namespace varenko::ui {

class PictureArea;

// A fixed line of the picture's decoration, a child object with its name
// (Line1, Line2 ...), so that a test can find it. Ends in twips.
class DecorationLine : public QObject {
    Q_OBJECT
public:
    enum class Style { Solid, Dotted };
    DecorationLine(const QString& name, QPoint fromTwips, QPoint toTwips, QColor colour,
                   Style style, PictureArea* parent);
    QPoint from() const { return from_; }
    QPoint to() const { return to_; }
    QColor colour() const { return colour_; }
    Style style() const { return style_; }

private:
    QPoint from_, to_;
    QColor colour_;
    Style style_;
};

class PictureArea : public QWidget {
    Q_OBJECT
public:
    static constexpr int borderPx = 2;  // sunken frame around the drawing area

    explicit PictureArea(QWidget* parent = nullptr);

    // One segment, in twips. Coordinates outside the area are clipped.
    void drawSegment(float x0, float y0, float x1, float y1, QColor colour);
    // Segments between successive points (x0, y0, x1, y1, ...): the same
    // pixels as drawSegment on each pair, in one call.
    void drawPolyline(std::span<const float> xy, QColor colour);
    // Removes every drawn segment; the decoration lines stay.
    void clear();

    // What the drawing area shows now (without the frame), at device resolution.
    QImage picture() const;

    // A coordinate computed in double, as the single-precision number the
    // drawing takes (rounded to nearest). Beyond the single range (or not
    // finite) it is a fault of the drawing: Fault(OutOfRange).
    static float toSingle(double twips);

signals:
    // The cursor moved over the drawing area; position in twips.
    void mouseMoved(double xTwips, double yTwips);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    friend class DecorationLine;
    void addDecoration(const DecorationLine& line);
    // Brings the images to the widget's present size and screen ratio,
    // keeping the curves drawn so far.
    void follow() const;
    QImage renderBase(QSize deviceSize, double ratio) const;

    // The kept picture follows the widget's size and its screen's ratio
    // lazily, also when only read (picture()), hence mutable.
    mutable QImage base_;   // white and the decoration lines
    mutable QImage image_;  // base_ with the curves drawn on it
    mutable double ratio_ = 0.0;
};

}  // namespace varenko::ui
