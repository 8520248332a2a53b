#pragma once
// A window of fixed design kept fitted to its screen: what tells it that its
// screen, its size or its frame has changed, and the design filling it.
// The events that report a size or a frame come late and in the window
// manager's own order, so each window decides again from what it has now.

#include <QMargins>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace varenko::ui {

class Controls;
struct Placement;

class ScreenFit final : public QObject {
public:
    // Why the window is to fit again.
    enum class Cause {
        Screen,    // shown, on another screen, or its screen changed its geometry or logical scale
        Density,   // its screen changed its physical dots per inch
        Size,      // resized, or its state changed (maximised, restored)
        Moved,     // moved: the window manager's frame is known from the first move on
        Exposed,   // exposed, painted at once with no update request; on Wayland the
                   // toolkit draws the frame itself and it is known from then on
        Painting,  // an update request: the widgets are about to be painted
    };

    // Watches window, its native window once it is shown and the screen it
    // is on, calling fit with each cause. A member of the window: it stops
    // before the window's other members go.
    ScreenFit(QWidget* window, std::function<void(Cause)> fit);

    // The frame the window manager puts around window's client area.
    static QMargins frameOf(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchScreen();

    QWidget* window_;
    std::function<void(Cause)> fit_;
    QPointer<QObject> screenWatch_;  // the connections to the screen it is on
};

// Lays the design out at p's zoom and origin, unless it is so already.
void fill(Controls& controls, const Placement& p);

}  // namespace varenko::ui
