#include "ui/LongSteps.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QObject>

#include <atomic>
#include <semaphore>
#include <system_error>
#include <thread>
#include <utility>

namespace varenko::ui {

namespace {

LongStepProbe& installedProbe() {
    static LongStepProbe probe;
    return probe;
}

// What the user does with the mouse, the keyboard, a pen or a finger, or
// with the desktop's close button: nothing of it may reach a window while a
// long step runs.
bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Drops the user's input to every window of the program, and turns Escape
// into a stop. Paint, expose, resize and the desktop's requests pass.
class LongSteps::InputFilter final : public QObject {
public:
    explicit InputFilter(std::stop_source stop) : stop_(std::move(stop)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (!isUserInput(event->type())) return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            stop_.request_stop();
        // A close refused, as a window that will not close answers.
        event->ignore();
        return true;
    }

private:
    std::stop_source stop_;
};

LongSteps::LongSteps(bool offThread) {
    if (offThread) filter_ = std::make_unique<InputFilter>(stop_);
}

LongSteps::~LongSteps() = default;  // the filter leaves with its object

void LongSteps::runStep(const std::function<void(std::stop_token)>& work) {
    if (!filter_) {
        work(stop_.get_token());
        return;
    }
    const LongStepProbe probe = installedProbe();
    std::binary_semaphore held(probe ? 0 : 1);
    std::exception_ptr failure;
    std::atomic<bool> finished{false};
    QEventLoop loop;
    auto step = [&] {
        held.acquire();
        try {
            work(stop_.get_token());
        } catch (...) {
            failure = std::current_exception();
        }
        finished.store(true, std::memory_order_release);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    };
    std::thread worker;
    try {
        worker = std::thread(step);
    } catch (const std::system_error&) {
        // No thread to be had: the step runs here, as a short one would.
        if (probe) held.release();
        step();
    }
    bool released = false;  // go() may be called more than once
    if (probe) {
        QMetaObject::invokeMethod(
            &loop,
            [&] {
                probe([&] {
                    if (!std::exchange(released, true)) held.release();
                });
            },
            Qt::QueuedConnection);
    }
    // The loop also ends when the program is asked to quit; the step goes on.
    while (!finished.load(std::memory_order_acquire)) loop.exec();
    if (worker.joinable()) worker.join();
    if (stop_.stop_requested()) throw Cancelled();
    if (failure) std::rethrow_exception(failure);
}

void setLongStepProbe(LongStepProbe probe) { installedProbe() = std::move(probe); }

}  // namespace varenko::ui
