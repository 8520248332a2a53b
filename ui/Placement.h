#pragma once
// Where a window of fixed design goes on a screen, at what zoom, and how its
// design fills a window of another size.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "ui/Layout.h"

class QScreen;

namespace varenko::ui {

// Where a window of the design goes on a screen, and at what zoom.
struct Placement {
    double zoom;
    QPoint topLeft;  // of the frame, in the screen's logical pixels
};

// A window of fixed layout on a screen (its whole geometry, which the designed
// position counts from, and the part of it available to windows): its client
// area is the design's size at the zoom, inside frame. Where it fits at zoom 1
// at its designed place it stays there; where it fits only elsewhere it moves
// just enough to lie inside; where it cannot fit at all the zoom is the
// largest at which it does, and it lies inside.
Placement placeOnScreen(QRect screen, QRect available, QMargins frame, const Place& design);

// The part of a screen where a window may lie, in its logical pixels: what
// the screen reports as available to windows, less a margin for a panel where
// the screen reports none although the desktop may show one. Wayland
// compositors report the whole screen, then put their panels on it and the
// windows beside them (weston's and GNOME's top bar is 32 pixels, KDE's
// bottom panel 44): the margin keeps a window that fits it whole on the
// screen, wherever the compositor places it along the panel.
QRect usableGeometry(const QScreen* screen);
inline constexpr int unreportedPanelPx = 48;
// The same from the screen's whole and available geometry, and whether the
// platform reports its panels (not on Wayland). The margin is at most a
// quarter of the screen's height.
QRect usableGeometry(QRect screen, QRect available, bool panelsReported);

// The design filling an area (logical pixels): the largest zoom that keeps its
// proportions, and where its top-left corner goes so that the margin left over
// is shared equally. An area of the design's size is zoom 1, origin (0, 0).
Placement fillArea(QSize area, QSize designTwips);

}  // namespace varenko::ui
