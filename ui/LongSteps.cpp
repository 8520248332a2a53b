#include "ui/LongSteps.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <utility>

#include "core/Squadra.h"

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
        const std::lock_guard<std::mutex> lock(m_);
        raised_ = true;
        raisedCv_.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(m_);
        raisedCv_.wait(lock, [&] { return raised_; });
    }

private:
    std::mutex m_;
    std::condition_variable raisedCv_;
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
                worker.thread_ = std::make_unique<Filo>([] { worker.serve(); }, pilaPasso);
            } catch (const std::system_error&) {
            } catch (const std::bad_alloc&) {
            }
        }
        return worker.thread_ ? &worker : nullptr;
    }

    ~StepThread() {
        {
            const std::lock_guard<std::mutex> lock(m_);
            closing_ = true;
        }
        wake_.notify_all();
        thread_.reset();  // joins it
    }

    // Hands step over to the worker; it is run there at once.
    void start(std::function<void()> step) {
        {
            const std::lock_guard<std::mutex> lock(m_);
            step_ = std::move(step);
        }
        wake_.notify_all();
    }

private:
    StepThread() = default;

    void serve() {
        std::unique_lock<std::mutex> lock(m_);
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

    std::mutex m_;
    std::condition_variable wake_;
    std::function<void()> step_;
    bool closing_ = false;
    std::unique_ptr<Filo> thread_;
};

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
