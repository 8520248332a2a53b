#include "ui/Placement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include "ui/Twips.h"

namespace varenko::ui {

namespace {

// Below this the texts are no longer legible; a window is never made smaller.
constexpr double minimumZoom = 0.25;

// The largest zoom at which length twips take at most pixels: zoomedPx is
// then exactly pixels or less.
double zoomFor(int pixels, int twips) { return double(pixels) * twipsPerPixel / twips; }

// v moved just enough that [v, v + length) lies in [lo, lo + room), or to lo
// when it is too long for that.
int clampInto(int v, int length, int lo, int room) { return std::max(lo, std::min(v, lo + room - length)); }

}  // namespace

Placement placeOnScreen(QRect screen, QRect available, QMargins frame, const Place& design) {
    const int frameW = frame.left() + frame.right(), frameH = frame.top() + frame.bottom();
    double zoom = 1.0;
    if (px(design.w) + frameW > available.width() || px(design.h) + frameH > available.height())
        zoom = std::max(minimumZoom, std::min(zoomFor(available.width() - frameW, design.w),
                                              zoomFor(available.height() - frameH, design.h)));
    const int outerW = zoomedPx(design.w, zoom) + frameW, outerH = zoomedPx(design.h, zoom) + frameH;
    const QPoint designed = screen.topLeft() + QPoint(px(design.x), px(design.y));
    return {zoom, QPoint(clampInto(designed.x(), outerW, available.left(), available.width()),
                         clampInto(designed.y(), outerH, available.top(), available.height()))};
}

QRect usableGeometry(QRect screen, QRect available, bool panelsReported) {
    if (panelsReported || available != screen) return available;
    return available.adjusted(0, 0, 0, -std::min(unreportedPanelPx, available.height() / 4));
}

QRect usableGeometry(const QScreen* screen) {
    return usableGeometry(screen->geometry(), screen->availableGeometry(),
                          !QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
}

Placement fillArea(QSize area, QSize designTwips) {
    const double zoom = std::max(minimumZoom, std::min(zoomFor(area.width(), designTwips.width()),
                                                       zoomFor(area.height(), designTwips.height())));
    return {zoom, QPoint((area.width() - zoomedPx(designTwips.width(), zoom)) / 2,
                         (area.height() - zoomedPx(designTwips.height(), zoom)) / 2)};
}

}  // namespace varenko::ui
