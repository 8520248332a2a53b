#include "ui/LongSteps.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/Lock.h"
#include "engine/Team.h"

#if defined(Q_OS_WASM)
#include <emscripten.h>

#include "compat/StopToken.h"
#endif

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

// A flag one thread waits on until another raises it.
class Flag {
public:
    explicit Flag(bool raised = false) : raised_(raised) {}
    void raise() {
        // Notified under the lock: the waiter may destroy the flag as soon as
        // it sees it raised.
        const std::lock_guard<Lock> lock(m_);
        raised_ = true;
        raisedCv_.notify_all();
    }
    void wait() {
        std::unique_lock<Lock> lock(m_);
        raisedCv_.wait(lock, [&] { return raised_; });
    }

private:
    Lock m_;
    Condition raisedCv_;
    bool raised_;
};

// The one worker the long steps run on, for the program's life: started by
// the first long step, so that a plot starts no thread after the first. The
// sampling and the drawing it runs ask the program's team for helpers.
class StepThread {
public:
    // The worker, or nothing when the system will not start it (asked again
    // by the next step).
    static StepThread* get() {
        static StepThread worker;
        if (!worker.thread_) {
            try {
                worker.thread_ = std::make_unique<Thread>([] { worker.serve(); }, stepStack);
            } catch (const std::system_error&) {
            } catch (const std::bad_alloc&) {
            }
        }
        return worker.thread_ ? &worker : nullptr;
    }

    ~StepThread() {
        {
            const std::lock_guard<Lock> lock(m_);
            closing_ = true;
        }
        wake_.notify_all();
        thread_.reset();  // joins it
    }

    // Hands step over to the worker; it is run there at once.
    void start(std::function<void()> step) {
        {
            const std::lock_guard<Lock> lock(m_);
            step_ = std::move(step);
        }
        wake_.notify_all();
    }

private:
    StepThread() = default;

    void serve() {
        std::unique_lock<Lock> lock(m_);
        for (;;) {
            wake_.wait(lock, [&] { return closing_ || step_; });
            if (closing_) return;
            const std::function<void()> step = std::move(step_);
            step_ = nullptr;
            lock.unlock();
            step();
            lock.lock();
        }
    }

    Lock m_;
    Condition wake_;
    std::function<void()> step_;
    bool closing_ = false;
    std::unique_ptr<Thread> thread_;
};
// The property of a control whose click closes its window.
constexpr char closesWindow[] = "varenkoClosesWindow";

// The widget of a top-level window of the program.
QWidget* widgetOf(QWindow* window) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return w;
    return nullptr;
}

// The widget an event to object is for: the object, or the widget of its window.
QWidget* widgetFor(QObject* object) {
    if (auto* w = qobject_cast<QWidget*>(object)) return w;
    if (auto* window = qobject_cast<QWindow*>(object)) return widgetOf(window);
    return nullptr;
}

// The window a click at the mouse event's place closes, if any: it is on a
// control marked so.
QWidget* closedByClick(QObject* object, const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton) return nullptr;
    QWidget* on = widgetFor(object);
    if (!on) return nullptr;
    if (QWidget* child = on->childAt(event.position().toPoint())) on = child;
    for (QWidget* w = on; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->property(closesWindow).toBool()) return w->window();
    return nullptr;
}

// The window a key closes: Space released on a control marked so (the
// focused one of a window the key goes to), as a button takes it.
QWidget* closedByKey(QObject* object, const QKeyEvent& event) {
    if (event.key() != Qt::Key_Space || event.isAutoRepeat()) return nullptr;
    QWidget* on = widgetFor(object);
    if (on && on->isWindow() && on->focusWidget()) on = on->focusWidget();
    return on && on->property(closesWindow).toBool() ? on->window() : nullptr;
}

// Tells the widget under the mouse where the mouse is: moves that came
// while input was dropped left it, or another, drawn as under the mouse.
void followMouse() {
    const QPoint at = QCursor::pos();
    QWidget* under = QApplication::widgetAt(at);
    QWindow* window = under ? under->window()->windowHandle() : nullptr;
    if (!window) return;
    // Only the entering and leaving: the move itself reaches no widget, so
    // that nothing but the hover follows it (the readout waits for a move).
    struct EnterLeaveOnly final : QObject {
        bool eventFilter(QObject* object, QEvent* event) override {
            return event->type() == QEvent::MouseMove && object->isWidgetType();
        }
    } enterLeaveOnly;
    QCoreApplication::instance()->installEventFilter(&enterLeaveOnly);
    QMouseEvent move(QEvent::MouseMove, window->mapFromGlobal(QPointF(at)), QPointF(at), Qt::NoButton,
                     QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(window, &move);
}

#if defined(Q_OS_WASM)
// A page has one thread, so a long step runs on it; between its blocks,
// where the step asks for a stop, it hands the page back to the browser
// every few tens of milliseconds (emscripten_sleep, through asyncify), then
// takes the input that came meanwhile, so that the page keeps painting and
// Escape is read, as the desktop's loop does while a worker runs the step.
class PageBreaks {
public:
    PageBreaks() : outer_(varenko::compat::StopToken::onAsk) {
        last = emscripten_get_now();
        varenko::compat::StopToken::onAsk = &between;
    }
    ~PageBreaks() { varenko::compat::StopToken::onAsk = outer_; }
    PageBreaks(const PageBreaks&) = delete;
    PageBreaks& operator=(const PageBreaks&) = delete;

private:
    static void between() noexcept {
        if (emscripten_get_now() - last < interval) return;
        varenko::compat::StopToken::onAsk = nullptr;  // no break inside a break
        emscripten_sleep(0);
        try {
            QCoreApplication::processEvents();
        } catch (...) {
        }
        varenko::compat::StopToken::onAsk = &between;
        last = emscripten_get_now();
    }
    static constexpr double interval = 30;  // ms of work between two breaks
    static inline double last = 0;
    varenko::compat::StopToken::Hook outer_;
};
#endif

}  // namespace

// Drops the user's input to every window of the program, turns Escape into
// a stop and a close request into a stop and a close to come. Paint,
// expose, resize and the desktop's other requests pass.
class LongSteps::InputFilter final : public QObject {
public:
    explicit InputFilter(std::stop_source stop) : stop_(std::move(stop)), outer_(active) {
        QCoreApplication::instance()->installEventFilter(this);
        active = this;
    }
    ~InputFilter() override { active = outer_; }

    // The steps running off the window's thread now, if any.
    static inline InputFilter* active = nullptr;

    void closeAfterCancel(QWidget* window) {
        stop_.request_stop();
        if (window && std::find(closing_.begin(), closing_.end(), window) == closing_.end())
            closing_.emplace_back(window);
    }
    const std::vector<QPointer<QWidget>>& closing() const { return closing_; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (!isUserInput(event->type())) return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) stop_.request_stop();
            break;
        case QEvent::KeyRelease:
            if (QWidget* window = closedByKey(object, *static_cast<QKeyEvent*>(event))) closeAfterCancel(window);
            break;
        case QEvent::MouseButtonRelease:
            if (QWidget* window = closedByClick(object, *static_cast<QMouseEvent*>(event)))
                closeAfterCancel(window);
            break;
        case QEvent::Close:
            if (QWidget* window = widgetFor(object)) closeAfterCancel(window->window());
            break;
        default:
            break;
        }
        // Not taken now; a close is refused, as a window that will not close
        // answers, and comes once the command has ended.
        event->ignore();
        return true;
    }

private:
    std::stop_source stop_;
    InputFilter* outer_;
    std::vector<QPointer<QWidget>> closing_;  // in the order asked
};

LongSteps::LongSteps(bool offThread) {
    if (offThread) filter_ = std::make_unique<InputFilter>(stop_);
}

LongSteps::~LongSteps() {
    if (!filter_) return;
    const std::vector<QPointer<QWidget>> closing = filter_->closing();
    filter_.reset();  // input is taken again
    if (closing.empty()) {
        followMouse();
        return;
    }
    // Once the command has returned to the event loop.
    for (const QPointer<QWidget>& window : closing)
        if (window) QMetaObject::invokeMethod(window.data(), &QWidget::close, Qt::QueuedConnection);
}

bool LongSteps::running() { return InputFilter::active != nullptr; }

bool LongSteps::closeAfterCancel(QWidget* window) {
    if (!InputFilter::active) return false;
    InputFilter::active->closeAfterCancel(window ? window->window() : nullptr);
    return true;
}

void LongSteps::setClosesWindow(QWidget* control) { control->setProperty(closesWindow, true); }

void LongSteps::runStep(const std::function<void(std::stop_token)>& work) {
    if (!filter_) {
        work(stop_.get_token());
        return;
    }
    const LongStepProbe probe = installedProbe();
    Flag held(!probe);
    Flag done;
    std::exception_ptr failure;
    std::atomic<bool> finished{false};
    QEventLoop loop;
    auto step = [&] {
        held.wait();
        try {
            work(stop_.get_token());
        } catch (...) {
            failure = std::current_exception();
        }
        finished.store(true, std::memory_order_release);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        done.raise();  // the last touch of this frame's objects
    };
    if (StepThread* worker = StepThread::get()) {
        worker->start(step);
    } else {
        // No thread to be had: the step runs here, as a short one would.
        if (probe) held.raise();
#if defined(Q_OS_WASM)
        const PageBreaks breaks;
#endif
        step();
    }
    bool released = false;  // go() may be called more than once
    if (probe) {
        QMetaObject::invokeMethod(
            &loop,
            [&] {
                probe([&] {
                    if (!std::exchange(released, true)) held.raise();
                });
            },
            Qt::QueuedConnection);
    }
    // The loop also ends when the program is asked to quit; the step goes on.
    while (!finished.load(std::memory_order_acquire)) loop.exec();
    done.wait();
    if (stop_.stop_requested()) throw Cancelled();
    if (failure) std::rethrow_exception(failure);
}

void setLongStepProbe(LongStepProbe probe) { installedProbe() = std::move(probe); }

}  // namespace varenko::ui
