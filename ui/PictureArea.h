#pragma once
// A drawing surface that keeps what is drawn on it, as the plot areas of both
// windows need: straight segments in twips (origin at the top-left corner of
// the drawing area, y downwards), aliased, drawn over fixed decoration lines,
// kept through repaints until clear() removes them (the decoration stays).
// It keeps an image at the screen's resolution and has ui/Rasteriser draw
// into it (the rule is written there), so the picture is the same on every
// platform and large plots stay fast. The design may be shown zoomed: each
// pixel of the design then covers the device pixels DesignPixels (ui/Twips.h)
// gives it, for the decoration and the curves alike, and the mouse reports
// the twips of the design pixel under it.
// It also keeps the points of every polyline drawn since clear(), in order,
// so that a change of zoom or screen ratio draws them afresh: the picture is
// then the one drawing at the new zoom gives. The points it keeps are
// bounded (recordCapPoints, ui/Drawing/KeptPoints.h); beyond that it keeps a
// curve's runs of design rows, which draw the same pixels at the m = zoom *
// ratio they were drawn at, and the curve's source, which it draws from at
// any other m. A long curve (engine/LongRule.h) is drawn so off the window's
// thread, as a long step (ui/LongSteps.h): meanwhile the picture shows its
// decoration alone, never pixels scaled from another size. Only where the
// runs too would pass the bound, a curve goes back in x, or a curve kept by
// its runs came with no source, a change of zoom or ratio scales the pixels
// drawn so far instead.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QWidget>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stop_token>

#include "ui/Drawing/KeptPoints.h"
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
    // The most points a picture keeps to draw afresh (ui/Drawing/KeptPoints.h).
    static constexpr std::size_t recordCapPoints = drawing::KeptPoints::capPoints;

    explicit PictureArea(QWidget* parent = nullptr);

    // Segments in twips between successive points of a polyline, made on
    // demand (ui/Rasteriser.h; coordinates outside the area are clipped), on
    // several threads when long. Returns how many points it drew: fewer when
    // the source ended early. again, where given, makes the same points and
    // may be kept and called after this call, from any thread (it shares
    // what it reads): the picture keeps it to draw a curve whose points it
    // does not keep at another zoom or ratio.
    std::size_t drawPolyline(std::size_t points, const PointSource& source, QColor colour,
                             const PointSource& again = {});
    // Removes every drawn segment; the decoration lines stay.
    void clear();
    // Whether clear() keeps the storage of a polyline of that many points
    // for the next one of the same length: a long one's (engine/LongRule.h).
    static bool keepsStorageOf(std::size_t points) { return drawing::KeptPoints::keepsStorageOf(points); }

    // A copy of the picture to draw on while the picture goes on showing
    // what it shows, also away from the window's thread: a plot draws its
    // curves into one and puts it on once they are done. The copy is of the
    // picture's size, a few MB at most.
    class Draft {
    public:
        // As drawPolyline of the picture, on the draft alone. A draft of a
        // picture whose curves are still to be drawn from their sources
        // (showing its decoration alone) draws them first.
        std::size_t drawPolyline(std::size_t points, const PointSource& source, QColor colour,
                                 const PointSource& again = {});

    private:
        friend class PictureArea;
        // Draws the curves the picture was still to draw, if any; false when
        // a stop ended it early.
        bool catchUp(std::stop_token stop = {});
        QImage image_;
        drawing::KeptPoints kept_;
        drawing::SpareStorage spares_;  // the picture's, taken for this draft's curves
        double zoom_ = 1.0;
        double ratio_ = 0.0;
        bool empty_ = true;          // made of the decoration alone
        bool behind_ = false;        // its kept curves are not yet drawn on it
        std::uint64_t generation_ = 0;  // the picture's when it was made
    };
    // A draft of what the picture shows now, or of its decoration alone,
    // as after clear(), when empty.
    Draft draft(bool empty) const;
    // Shows the draft in place of what the picture shows, unless the
    // picture's size, zoom or screen ratio has changed since it was made,
    // or, for a draft of what it showed, its curves: false then, and nothing
    // changes.
    bool put(Draft&& draft);
    // Lets go of the sources of the long curves it keeps, and of the sample
    // arrays they hold: for a plot that draws this picture anew, or one the
    // memory is short for. At a zoom or ratio their runs were not drawn at,
    // those curves are then scaled (until the next plot draws them).
    void forgetSources() { kept_.forgetSources(); }
    // Whether the picture shows its decoration alone while its curves are
    // drawn again from their sources, off the window's thread.
    bool redrawing() const {
        follow();
        return behind_;
    }

    // Logical pixels per 15 twips of the design (1: as designed). A change
    // draws the decoration and the kept polylines afresh (or scales what is
    // drawn, when they were too many to keep).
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
    // The cursor moved over the drawing area; position in design twips, a
    // whole design pixel (a multiple of 15).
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
    // The long curves drawn again from their sources, as a long step, into
    // a draft put on once done; again while the picture changes meanwhile.
    // Dropped when a plot or a clear comes first.
    void drawBehindAside();
    void scheduleRedraw() const;
    QImage renderBase(QSize deviceSize, double ratio) const;

    // What the drawing area shows, as last brought to the widget's size and
    // its screen's ratio. It follows them lazily, also when only read
    // (picture()), hence mutable.
    struct Shown {
        QImage base;   // white and the decoration lines
        QImage image;  // base with the curves drawn on it
        double ratio = 0.0;
        double zoom = 1.0;  // the zoom the images are drawn at
    };
    mutable Shown shown_;
    // The curves of shown_.image; follow() keeps there the runs it draws at
    // a new m, hence mutable.
    mutable drawing::KeptPoints kept_;
    // kept_ not yet drawn on shown_.image, which shows the decoration alone
    // until drawBehindAside() has drawn them.
    mutable bool behind_ = false;
    mutable bool scheduled_ = false;  // drawBehindAside() is to come
    bool drawingBehind_ = false;      // drawBehindAside() runs
    std::uint64_t generation_ = 0;    // counts the changes of kept_ by a drawing, a clear or a put
    // Storage of cleared curves, for the next ones; handed to a draft, hence
    // mutable: it is not part of what the picture shows.
    mutable drawing::SpareStorage spares_;
    double zoom_ = 1.0;
};

}  // namespace varenko::ui
