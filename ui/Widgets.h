#pragma once
// The kinds of widget a layout table's rows become (ui/Rows.h): labels and
// result boxes, fields, option and command buttons whose captions wrap, the
// picture areas, the circuit diagram, the lines drawn on a window; their
// colours, their fonts and their place at a zoom.

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>

#include "ui/Rows.h"

class QAbstractButton;
class QFontMetrics;
class QWidget;

namespace varenko::ui {

// The family that stands in for the designed "MS Sans Serif": Liberation Sans,
// metric-compatible with Arial and close to it in width. It has the Greek
// letters too, so the labels designed in the "Symbol" font show their lambda
// and Omega in it.
QFont designFont(double pt, bool bold);

// How buttons lay out their captions: the lines, broken at spaces only; the
// distance between their tops in a box height pixels high; the caption's box.
QStringList captionLines(const QString& text, const QFontMetrics& fm, int width);
int captionPitch(const QFontMetrics& fm, qsizetype lines, int height);
QRect captionArea(const QAbstractButton* button);

// The widget of a row, made in window as designed (at zoom 1, not yet placed).
QWidget* makeWidget(const Row& row, QWidget* window);

// The widget of a row at zoom, shifted by origin (logical pixels of the
// window): its geometry, its font, its border and line widths.
void layOut(const Row& row, QWidget* w, double zoom, QPoint origin);

// The design's font at zoom, in whole pixels (see where it is defined).
QFont zoomedFont(double pt, bool bold, double zoom);

// The text and background colours of a widget, in all its roles.
void setColours(QWidget* w, QRgb text, QRgb background);

}  // namespace varenko::ui
