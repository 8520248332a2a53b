#pragma once
// The circuit diagram drawn by the program itself, from its SVG source, at any
// size: the few SVG elements the diagram is made of (rect, line, circle, path
// of M, L, Q, T and Z, text) and the presentation attributes they inherit
// through groups. No SVG library is needed, and the picture is the same on
// every system: its letters are outlines of the fonts the program carries.

#include <QByteArray>
#include <QRectF>

class QPainter;

namespace varenko::ui {

// Draws svg's viewBox stretched over target. Returns false, having drawn what
// it could, if svg holds an element or path command outside that set.
bool drawDiagram(QPainter& p, const QByteArray& svg, QRectF target);

}  // namespace varenko::ui
