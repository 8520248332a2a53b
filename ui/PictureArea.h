#pragma once
// A drawing surface that keeps what is drawn on it, as the plot areas of both
// windows need: straight segments in twips (origin at the top-left corner of
// the drawing area, y downwards), aliased, drawn over fixed decoration lines,
// kept through repaints until clear() removes them (the decoration stays).
// It keeps an image at the screen's resolution and has ui/Rasteriser draw
// into it (the rule is written there), so the picture is the same on every
// platform and large plots stay fast. The design may be shown zoomed: a twip
// is then zoom / 15 logical pixels, for the decoration and the curves alike,
// and the mouse still reports design twips.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QWidget>

#include <cmath>
#include <cstddef>
#include <limits>
#include <span>

#include "ui/Rasteriser.h"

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
    // The same for points made on demand, for curves too long to hold; on
    // several threads when long. Returns how many points it drew: fewer when
    // the source ended early.
    std::size_t drawPolyline(std::size_t points, const PointSource& source, QColor colour);
    // Removes every drawn segment; the decoration lines stay.
    void clear();

    // A copy of the picture to draw on while the picture goes on showing
    // what it shows, also away from the window's thread: a plot draws its
    // curves into one and puts it on once they are done. The copy is of the
    // picture's size, a few MB at most.
    class Draft {
    public:
        // As drawPolyline of the picture, on the draft alone.
        void drawPolyline(std::span<const float> xy, QColor colour);
        std::size_t drawPolyline(std::size_t points, const PointSource& source, QColor colour);

    private:
        friend class PictureArea;
        QImage image_;
        double zoom_ = 1.0;
        double ratio_ = 0.0;
    };
    // A draft of what the picture shows now, or of its decoration alone,
    // as after clear(), when empty.
    Draft draft(bool empty) const;
    // Shows the draft in place of what the picture shows, unless the
    // picture's size, zoom or screen ratio has changed since it was made:
    // false then, and nothing changes.
    bool put(Draft&& draft);

    // Logical pixels per 15 twips of the design (1: as designed). A change
    // draws the decoration afresh and keeps what is drawn, scaled with it.
    void setZoom(double zoom);
    double zoom() const { return zoom_; }

    // What the drawing area shows now (without the frame), at device resolution.
    QImage picture() const;

    // A coordinate computed in double, as the single-precision number the
    // drawing takes (rounded to nearest). Beyond the single range (or not
    // finite) it is a fault of the drawing: Fault(OutOfRange).
    static float toSingle(double twips);
    // Whether toSingle(twips) gives a number rather than a fault.
    static bool isSingle(double twips) {
        return std::fabs(twips) <= static_cast<double>(std::numeric_limits<float>::max());
    }

signals:
    // The cursor moved over the drawing area; position in design twips.
    void mouseMoved(double xTwips, double yTwips);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    friend class DecorationLine;
    void addDecoration(const DecorationLine& line);
    void updatePicture();  // schedules a repaint of the drawing area
    // Brings the images to the widget's present size and screen ratio,
    // keeping the curves drawn so far.
    void follow() const;
    QImage renderBase(QSize deviceSize, double ratio) const;

    // The kept picture follows the widget's size and its screen's ratio
    // lazily, also when only read (picture()), hence mutable.
    mutable QImage base_;   // white and the decoration lines
    mutable QImage image_;  // base_ with the curves drawn on it
    mutable double ratio_ = 0.0;
    mutable double drawnZoom_ = 1.0;  // the zoom the images are drawn at
    double zoom_ = 1.0;
};

}  // namespace varenko::ui
