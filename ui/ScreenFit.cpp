#include "ui/ScreenFit.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <utility>

#include "ui/Layout.h"
#include "ui/Placement.h"

namespace varenko::ui {

ScreenFit::ScreenFit(QWidget* window, std::function<void(Cause)> fit)
    : window_(window), fit_(std::move(fit)) {
    window->installEventFilter(this);
}

QMargins ScreenFit::frameOf(const QWidget* window) {
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void ScreenFit::watchScreen() {
    // Decided again on another screen, or when this one changes its geometry or scale.
    delete screenWatch_.data();
    screenWatch_ = new QObject(this);
    QScreen* on = window_->screen();
    const auto screen = [this] { fit_(Cause::Screen); };
    connect(on, &QScreen::geometryChanged, screenWatch_, screen);
    connect(on, &QScreen::availableGeometryChanged, screenWatch_, screen);
    connect(on, &QScreen::logicalDotsPerInchChanged, screenWatch_, screen);
    connect(on, &QScreen::physicalDotsPerInchChanged, screenWatch_, [this] { fit_(Cause::Density); });
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
    // Seen before the window's own handlers, which do nothing for these
    // events that the fit depends on; an update request is seen before the
    // widgets are painted, and with them the picture.
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Show:
            if (!screenWatch_) {
                window_->windowHandle()->installEventFilter(this);
                connect(window_->windowHandle(), &QWindow::screenChanged, this, [this] {
                    watchScreen();
                    fit_(Cause::Screen);
                });
                watchScreen();
            }
            fit_(Cause::Screen);
            break;
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            fit_(Cause::Size);
            break;
        case QEvent::Move:
            fit_(Cause::Moved);
            break;
        case QEvent::UpdateRequest:
            fit_(Cause::Painting);
            break;
        default:
            break;
        }
    } else if (watched == window_->windowHandle() && event->type() == QEvent::Expose) {
        fit_(Cause::Exposed);
    }
    return false;
}

void fill(Controls& controls, const Placement& p) {
    if (p.zoom == controls.zoom() && p.topLeft == controls.origin()) return;
    controls.setZoom(p.zoom, p.topLeft);
}

}  // namespace varenko::ui
